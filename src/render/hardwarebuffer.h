// The owner of one OpenGL buffer object: the constructor generates its
// name, the destructor deletes it. Every operation is one GL call on the
// GL_ARB_vertex_buffer_object entry points, with no checking and no
// caching; size, map and unmap act on the buffer currently bound to the
// target, so the order is bind, set_size or map, fill, unmap, unbind. When
// the GL lacks the extension every operation does nothing (no name, map
// gives null, unmap false). Used by the effect engine (client and editor),
// main thread only.
#ifndef QV_RENDER_HARDWAREBUFFER_H
#define QV_RENDER_HARDWAREBUFFER_H

#include <cstdint>

#include <GL/gl.h>
#include <GL/glext.h>

namespace quorvane
{

enum HardwareBufferType : GLenum {
	hbt_vertex = GL_ARRAY_BUFFER_ARB,
	hbt_index = GL_ELEMENT_ARRAY_BUFFER_ARB
};

enum HardwareBufferUsageType : GLenum {
	hbut_dynamic_draw = GL_DYNAMIC_DRAW_ARB
};

enum HardwareBufferAccessType : GLenum {
	hbat_write_only = GL_WRITE_ONLY_ARB
};

class HardwareBuffer
{
public:
	HardwareBuffer();
	~HardwareBuffer();
	HardwareBuffer(const HardwareBuffer &) = delete;
	HardwareBuffer &operator=(const HardwareBuffer &) = delete;

	// New storage of `size` bytes, contents undefined, for the bound buffer.
	void set_size(HardwareBufferType type, uint64_t size, HardwareBufferUsageType usage);
	// After the GL context was replaced: the old name belonged to the lost
	// context, so it is forgotten (not deleted, which could hit a buffer of
	// the new one) and a new name generated; the size is 0 again.
	void renew();
	// Bytes given to the last set_size, 0 before it.
	uint64_t get_size() const { return buffer_size; }
	void bind(HardwareBufferType type);
	static void unbind(HardwareBufferType type);
	// The bound buffer's memory, null when the driver refuses.
	static void *map(HardwareBufferType type, HardwareBufferAccessType access);
	// False when the contents were lost and must be filled again.
	static bool unmap(HardwareBufferType type);

private:
	uint64_t buffer_size;
	GLuint buffer_id;
};

} // namespace quorvane

#endif

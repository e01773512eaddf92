/*
 * Forwards each buffer operation to its ARB entry point, testing the extension bit on every call
 * rather than once. The object keeps just the buffer's name and the last size. What is bound to a
 * target is the GL's own state, which is why set_size, map and unmap never use buffer_id.
 */
#include "render/hardwarebuffer.h"

#include "render/load_gl_extensions.h"

namespace quorvane
{

namespace
{

// GLX hands out entry points even for what the driver lacks: the bit says
// whether they may be called.
bool buffers_available()
{
	return have_extension(arb_vertex_buffer_object) != 0;
}

} // namespace

HardwareBuffer::HardwareBuffer() : buffer_size(0), buffer_id(0)
{
	if (buffers_available())
		QVglGenBuffersARB(1, &buffer_id);
}

HardwareBuffer::~HardwareBuffer()
{
	if (buffers_available())
		QVglDeleteBuffersARB(1, &buffer_id);
}

void HardwareBuffer::renew()
{
	buffer_size = 0;
	buffer_id = 0;
	if (buffers_available())
		QVglGenBuffersARB(1, &buffer_id);
}

void HardwareBuffer::set_size(HardwareBufferType type, uint64_t size, HardwareBufferUsageType usage)
{
	// The size is recorded even without the extension, so a non-zero get_size does not prove that
	// storage exists.
	buffer_size = size;
	if (buffers_available())
		QVglBufferDataARB(type, static_cast<GLsizeiptrARB>(size), nullptr, usage);
}

void HardwareBuffer::bind(HardwareBufferType type)
{
	if (buffers_available())
		QVglBindBufferARB(type, buffer_id);
}

void HardwareBuffer::unbind(HardwareBufferType type)
{
	if (buffers_available())
		QVglBindBufferARB(type, 0);
}

void *HardwareBuffer::map(HardwareBufferType type, HardwareBufferAccessType access)
{
	if (!buffers_available())
		return nullptr;
	return QVglMapBufferARB(type, access);
}

bool HardwareBuffer::unmap(HardwareBufferType type)
{
	if (!buffers_available())
		return false;
	return QVglUnmapBufferARB(type) == GL_TRUE;
}

} // namespace quorvane

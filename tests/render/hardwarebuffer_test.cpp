/*
 * Checks HardwareBuffer against a live OpenGL context by asking GL itself for bindings, sizes,
 * usage and contents after each step. The fixture opens the window, sets the driver source to null
 * and reads the extensions again before and after each test, because the last test swaps in a
 * driver description without buffer objects. Bindings belong to the context and not to the
 * wrapper, so the tests bind first, then size, map or query, and unbind again. Errors are
 * collected the same way: whatever GL error a test leaves unread fails it in TearDown.
 */
#include "render/hardwarebuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/load_gl_extensions.h"
#include "support/gl_window.h"

namespace
{

using quorvane::HardwareBuffer;

GLint binding(GLenum which)
{
	// GL never reports -1 as a bound name, so a query that wrote nothing can't pass for 0,
	// "nothing bound".
	GLint name = -1;
	glGetIntegerv(which, &name);
	return name;
}

// GL answers for whichever buffer is bound to target, so bind first; with none bound the query
// raises a GL error and the result stays -1.
GLint bound_buffer_parameter(GLenum target, GLenum name)
{
	GLint value = -1;
	QVglGetBufferParameterivARB(target, name, &value);
	return value;
}

class HardwareBufferTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(qvtest::open_gl_window());
		// The source has to be set before init_opengl_extensions runs, or the extension flags
		// would still describe the previous source.
		set_gl_driver_source(nullptr, nullptr);
		init_opengl_extensions();
		// A fatal failure in SetUp skips the test body, though TearDown still runs.
		ASSERT_EQ(have_extension(arb_vertex_buffer_object), 1);
	}
	void TearDown() override
	{
		// Also runs when a test stopped at an ASSERT, so substituted driver strings don't reach
		// the next test.
		set_gl_driver_source(nullptr, nullptr);
		init_opengl_extensions();
		// GL holds an error until it is read. A test that provokes one on purpose must fetch it
		// itself, or it fails here.
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}
};

TEST_F(HardwareBufferTest, EnumeratorsAreTheGlConstants)
{
	EXPECT_EQ(quorvane::hbt_vertex, 0x8892u);
	EXPECT_EQ(quorvane::hbt_index, 0x8893u);
	EXPECT_EQ(quorvane::hbut_dynamic_draw, 0x88E8u);
	EXPECT_EQ(quorvane::hbat_write_only, 0x88B9u);
}

TEST_F(HardwareBufferTest, NewBufferHasANameButNoStorage)
{
	HardwareBuffer buffer;
	EXPECT_EQ(buffer.get_size(), 0u);

	// A generated name becomes a buffer object only when first bound; glIsBuffer would answer
	// false before this.
	buffer.bind(quorvane::hbt_vertex);
	const GLint name = binding(GL_ARRAY_BUFFER_BINDING_ARB);
	EXPECT_NE(name, 0);
	EXPECT_EQ(QVglIsBufferARB(name), GL_TRUE);
	EXPECT_EQ(bound_buffer_parameter(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB), 0);
	HardwareBuffer::unbind(quorvane::hbt_vertex);
	EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING_ARB), 0);
}

TEST_F(HardwareBufferTest, SetSizeGivesTheBoundBufferItsStorage)
{
	HardwareBuffer buffer;
	buffer.bind(quorvane::hbt_vertex);
	buffer.set_size(quorvane::hbt_vertex, 4096, quorvane::hbut_dynamic_draw);

	EXPECT_EQ(buffer.get_size(), 4096u);
	EXPECT_EQ(bound_buffer_parameter(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB), 4096);
	EXPECT_EQ(bound_buffer_parameter(GL_ARRAY_BUFFER_ARB, GL_BUFFER_USAGE_ARB), GL_DYNAMIC_DRAW_ARB);

	// Shrinking must replace the storage too: 4096 bytes become 12 both in the wrapper and in GL.
	buffer.set_size(quorvane::hbt_vertex, 12, quorvane::hbut_dynamic_draw);
	EXPECT_EQ(buffer.get_size(), 12u);
	EXPECT_EQ(bound_buffer_parameter(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB), 12);
	HardwareBuffer::unbind(quorvane::hbt_vertex);
}

TEST_F(HardwareBufferTest, MappedWritesReachTheBuffer)
{
	HardwareBuffer buffer;
	buffer.bind(quorvane::hbt_index);
	buffer.set_size(quorvane::hbt_index, 6 * sizeof(uint16_t), quorvane::hbut_dynamic_draw);
	const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
	void *memory = HardwareBuffer::map(quorvane::hbt_index, quorvane::hbat_write_only);
	ASSERT_NE(memory, nullptr);
	memcpy(memory, indices, sizeof(indices));
	// Unmapping comes before the read below, since GL refuses to read back a buffer that is still
	// mapped.
	EXPECT_TRUE(HardwareBuffer::unmap(quorvane::hbt_index));

	uint16_t stored[6] = {};
	QVglGetBufferSubDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0, sizeof(stored), stored);
	EXPECT_EQ(memcmp(stored, indices, sizeof(indices)), 0);
	HardwareBuffer::unbind(quorvane::hbt_index);
}

TEST_F(HardwareBufferTest, UnmappingWhatIsNotMappedIsFalse)
{
	HardwareBuffer buffer;
	buffer.bind(quorvane::hbt_vertex);
	buffer.set_size(quorvane::hbt_vertex, 16, quorvane::hbut_dynamic_draw);

	EXPECT_FALSE(HardwareBuffer::unmap(quorvane::hbt_vertex));
	// Reading the error also clears it, which keeps the check in TearDown from failing.
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
	HardwareBuffer::unbind(quorvane::hbt_vertex);
}

TEST_F(HardwareBufferTest, ElementTargetLeavesTheArrayBindingAlone)
{
	HardwareBuffer vertices, indices;
	vertices.bind(quorvane::hbt_vertex);
	indices.bind(quorvane::hbt_index);
	indices.set_size(quorvane::hbt_index, 8, quorvane::hbut_dynamic_draw);
	// Taken after the index buffer was bound and sized, so a non-zero name already shows that
	// those two steps left the vertex binding in place.
	const GLint array_name = binding(GL_ARRAY_BUFFER_BINDING_ARB);
	ASSERT_NE(array_name, 0);

	ASSERT_NE(HardwareBuffer::map(quorvane::hbt_index, quorvane::hbat_write_only), nullptr);
	EXPECT_TRUE(HardwareBuffer::unmap(quorvane::hbt_index));
	HardwareBuffer::unbind(quorvane::hbt_index);

	EXPECT_EQ(binding(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB), 0);
	EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING_ARB), array_name);
	HardwareBuffer::unbind(quorvane::hbt_vertex);
}

TEST_F(HardwareBufferTest, RenewForgetsTheOldNameWithoutDeletingIt)
{
	HardwareBuffer buffer;
	buffer.bind(quorvane::hbt_vertex);
	buffer.set_size(quorvane::hbt_vertex, 64, quorvane::hbut_dynamic_draw);
	const GLint old_name = binding(GL_ARRAY_BUFFER_BINDING_ARB);
	// With nothing bound before renew, the name read further down can only come from the new bind.
	HardwareBuffer::unbind(quorvane::hbt_vertex);

	buffer.renew();
	EXPECT_EQ(buffer.get_size(), 0u);
	buffer.bind(quorvane::hbt_vertex);
	const GLint new_name = binding(GL_ARRAY_BUFFER_BINDING_ARB);
	HardwareBuffer::unbind(quorvane::hbt_vertex);
	EXPECT_NE(new_name, 0);
	// GL doesn't hand out a name still in use, so the two differ as long as the old buffer lives.
	EXPECT_NE(new_name, old_name);
	// In a context that lived on, the old name is still there: renew is for
	// a lost context, where deleting it could hit a buffer of the new one.
	EXPECT_EQ(QVglIsBufferARB(old_name), GL_TRUE);
	// After renew the wrapper no longer knows this name, so the test has to delete the buffer or
	// it would stay in the context.
	const GLuint leftover = static_cast<GLuint>(old_name);
	QVglDeleteBuffersARB(1, &leftover);
}

TEST_F(HardwareBufferTest, DestructorDeletesTheBuffer)
{
	// Declared outside the block so that the name can still be queried once the wrapper is
	// destroyed.
	GLint name = 0;
	{
		HardwareBuffer buffer;
		buffer.bind(quorvane::hbt_vertex);
		name = binding(GL_ARRAY_BUFFER_BINDING_ARB);
		HardwareBuffer::unbind(quorvane::hbt_vertex);
		ASSERT_EQ(QVglIsBufferARB(name), GL_TRUE);
	}
	EXPECT_EQ(QVglIsBufferARB(name), GL_FALSE);
}

TEST_F(HardwareBufferTest, WithoutTheExtensionNothingIsCalled)
{
	// Version 1.4 is one short of 1.5, which took buffer objects into core GL, and the one
	// extension listed is unrelated, so nothing in these strings offers them.
	const gl_driver_strings strings = {"Vendor", "Renderer", "1.4", "GL_ARB_multitexture"};
	set_gl_driver_source(nullptr, &strings);
	init_opengl_extensions();
	ASSERT_EQ(have_extension(arb_vertex_buffer_object), 0);

	HardwareBuffer buffer;
	buffer.bind(quorvane::hbt_vertex);
	// The query is a plain GL call that the real driver still answers, so 0 shows that bind never
	// reached it.
	EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING_ARB), 0);
	buffer.set_size(quorvane::hbt_vertex, 64, quorvane::hbut_dynamic_draw);
	// The requested size is recorded even though no storage exists behind it.
	EXPECT_EQ(buffer.get_size(), 64u);
	EXPECT_EQ(HardwareBuffer::map(quorvane::hbt_vertex, quorvane::hbat_write_only), nullptr);
	EXPECT_FALSE(HardwareBuffer::unmap(quorvane::hbt_vertex));
	// The earlier test got false from unmap together with a GL error; here false comes without
	// one.
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

// Frame buffers on Mesa's software renderer under Xvfb, through the entry
// points the extension loader fetched.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL/SDL.h>

#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "text/translate_fixtures.h"
#include "io/qvpathwrapper.h"
#include "render/framebuffer.h"
#include "render/load_gl_extensions.h"
#include "support/main_log.h"
#include "support/sdl_video.h"
#include "support/test_support.h"

namespace
{

// Gives a test a small double-buffered window with a current GL context. The helpers bind an
// object, query it and bind 0 again, so a test that checks which bindings a call left behind has
// to do so before it uses them.
class Framebuffer : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(0, qvtest::start_sdl_video()) << SDL_GetError();
		// SDL applies GL attributes when the mode is set, so this has to come first. The extension
		// entry points can be fetched only once that context exists.
		SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
		ASSERT_NE(nullptr, SDL_SetVideoMode(64, 64, 0, SDL_OPENGL)) << SDL_GetError();
		init_opengl_extensions();
		ASSERT_EQ(1, have_extension(ext_framebuffer_object));
		init_translatables();
	}
	void TearDown() override
	{
		// Checked while the context is still alive. A test that provokes GL errors on purpose must
		// read them all before it ends, or it fails here.
		EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
		trtest::release_all();
		qvtest::stop_sdl_video();
	}
	GLenum status_of(GLuint framebuffer)
	{
		QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
		GLenum status = QVglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
		QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
		return status;
	}
	GLint bound(GLenum binding)
	{
		// -1 is no object name, so a query that fails is not mistaken for the default binding 0.
		GLint name = -1;
		glGetIntegerv(binding, &name);
		return name;
	}
	GLint texture_parameter(GLuint texture, GLenum parameter)
	{
		GLint value = 0;
		glBindTexture(GL_TEXTURE_2D, texture);
		glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
		glBindTexture(GL_TEXTURE_2D, 0);
		return value;
	}
	GLint level_parameter(GLuint texture, GLenum parameter)
	{
		GLint value = 0;
		glBindTexture(GL_TEXTURE_2D, texture);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
		glBindTexture(GL_TEXTURE_2D, 0);
		return value;
	}
};

TEST_F(Framebuffer, ColourTargetWithDepthIsCompleteAndFreesToZero)
{
	GLuint framebuffer = 0, depth = 0, texture = 0;
	make_color_framebuffer(128, 128, &framebuffer, &depth, NULL, &texture);

	ASSERT_NE(0u, framebuffer);
	ASSERT_NE(0u, depth);
	ASSERT_NE(0u, texture);
	// These two come before status_of and the parameter helpers, which would reset both bindings
	// to 0 and hide a target left bound.
	EXPECT_EQ(0, bound(GL_FRAMEBUFFER_BINDING_EXT));
	EXPECT_EQ(0, bound(GL_TEXTURE_BINDING_2D));
	EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT), status_of(framebuffer));
	EXPECT_EQ(GL_RGB8, level_parameter(texture, GL_TEXTURE_INTERNAL_FORMAT));
	EXPECT_EQ(128, level_parameter(texture, GL_TEXTURE_WIDTH));
	EXPECT_EQ(GL_LINEAR, texture_parameter(texture, GL_TEXTURE_MIN_FILTER));
	EXPECT_EQ(GL_LINEAR, texture_parameter(texture, GL_TEXTURE_MAG_FILTER));
	EXPECT_EQ(GL_CLAMP_TO_EDGE, texture_parameter(texture, GL_TEXTURE_WRAP_S));
	EXPECT_EQ(GL_CLAMP_TO_EDGE, texture_parameter(texture, GL_TEXTURE_WRAP_T));
	QVglBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
	GLint depth_format = 0;
	QVglGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_INTERNAL_FORMAT_EXT, &depth_format);
	QVglBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
	EXPECT_EQ(GL_DEPTH_COMPONENT24, depth_format);

	// Freeing writes 0 into the variables, so the names are copied first to ask GL whether the
	// objects themselves are gone.
	GLuint old_framebuffer = framebuffer, old_depth = depth, old_texture = texture;
	free_color_framebuffer(&framebuffer, &depth, NULL, &texture);
	EXPECT_EQ(0u, framebuffer);
	EXPECT_EQ(0u, depth);
	EXPECT_EQ(0u, texture);
	EXPECT_FALSE(QVglIsFramebufferEXT(old_framebuffer));
	EXPECT_FALSE(QVglIsRenderbufferEXT(old_depth));
	EXPECT_FALSE(glIsTexture(old_texture));
}

TEST_F(Framebuffer, ColourTargetWithoutRenderBuffersIsTextureOnly)
{
	GLuint framebuffer = 0, texture = 0;
	make_color_framebuffer(32, 16, &framebuffer, NULL, NULL, &texture);
	EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT), status_of(framebuffer));

	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
	// GL_NONE is 0; starting from -1 proves that the query wrote the answer.
	GLint depth_type = -1;
	QVglGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
						   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &depth_type);
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	EXPECT_EQ(GL_NONE, depth_type);

	free_color_framebuffer(&framebuffer, NULL, NULL, &texture);
	EXPECT_EQ(0u, framebuffer);
	EXPECT_EQ(0u, texture);
}

TEST_F(Framebuffer, ColourTargetWithStencilGetsItsRenderBuffer)
{
	GLuint framebuffer = 0, depth = 0, stencil = 0, texture = 0;
	make_color_framebuffer(64, 64, &framebuffer, &depth, &stencil, &texture);
	ASSERT_NE(0u, stencil);
	EXPECT_TRUE(QVglIsRenderbufferEXT(stencil));
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
	GLint name = 0;
	QVglGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT,
						   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	EXPECT_EQ(static_cast<GLint>(stencil), name);

	free_color_framebuffer(&framebuffer, &depth, &stencil, &texture);
	EXPECT_EQ(0u, stencil);
	EXPECT_EQ(0u, depth);
}

TEST_F(Framebuffer, DepthTargetIsCompleteWithShadowComparison)
{
	GLuint framebuffer = 0, texture = 0;
	make_depth_framebuffer(256, 256, &framebuffer, &texture);

	ASSERT_NE(0u, framebuffer);
	ASSERT_NE(0u, texture);
	EXPECT_EQ(0, bound(GL_FRAMEBUFFER_BINDING_EXT));
	EXPECT_EQ(0, bound(GL_TEXTURE_BINDING_2D));
	EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT), status_of(framebuffer));
	EXPECT_EQ(GL_COMPARE_R_TO_TEXTURE, texture_parameter(texture, GL_TEXTURE_COMPARE_MODE));
	EXPECT_EQ(GL_LEQUAL, texture_parameter(texture, GL_TEXTURE_COMPARE_FUNC));
	EXPECT_EQ(GL_CLAMP_TO_EDGE, texture_parameter(texture, GL_TEXTURE_WRAP_S));
	EXPECT_GT(level_parameter(texture, GL_TEXTURE_DEPTH_SIZE), 0);
	// The draw and read buffers belong to the bound frame buffer object, so they are read while it
	// is bound. With no colour attachment both must be GL_NONE, or the extension calls the target
	// incomplete.
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
	EXPECT_EQ(GL_NONE, bound(GL_DRAW_BUFFER));
	EXPECT_EQ(GL_NONE, bound(GL_READ_BUFFER));
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

	GLuint old_texture = texture;
	free_depth_framebuffer(&framebuffer, &texture);
	EXPECT_EQ(0u, framebuffer);
	EXPECT_EQ(0u, texture);
	EXPECT_FALSE(glIsTexture(old_texture));
}

TEST_F(Framebuffer, EmptySizesMakeNothingAndLeaveTheNames)
{
	// Arbitrary marks, not names made by GL. A width or height of zero or less must return before
	// the variables are written.
	GLuint framebuffer = 5, depth = 6, texture = 7;
	make_color_framebuffer(0, 64, &framebuffer, &depth, NULL, &texture);
	make_color_framebuffer(64, -1, &framebuffer, &depth, NULL, &texture);
	make_depth_framebuffer(0, 0, &framebuffer, &texture);
	EXPECT_EQ(5u, framebuffer);
	EXPECT_EQ(6u, depth);
	EXPECT_EQ(7u, texture);
}

TEST_F(Framebuffer, FreeingZeroNamesDeletesNothingButStoresZero)
{
	GLuint kept_texture = 0;
	glGenTextures(1, &kept_texture);
	GLuint framebuffer = 0, depth = 0, stencil = 0, texture = 0;
	free_color_framebuffer(&framebuffer, &depth, &stencil, &texture);
	free_depth_framebuffer(NULL, NULL);
	free_color_framebuffer(NULL, NULL, NULL, NULL);
	EXPECT_EQ(0u, framebuffer);
	EXPECT_EQ(0u, texture);
	// A name from glGenTextures becomes a texture at its first bind; without this glIsTexture
	// would answer false even for a name that was kept.
	glBindTexture(GL_TEXTURE_2D, kept_texture);
	glBindTexture(GL_TEXTURE_2D, 0);
	EXPECT_TRUE(glIsTexture(kept_texture));
	glDeleteTextures(1, &kept_texture);
}

TEST_F(Framebuffer, ResizingMakesANewTargetOfTheNewSize)
{
	GLuint framebuffer = 0, depth = 0, texture = 0;
	make_color_framebuffer(64, 64, &framebuffer, &depth, NULL, &texture);
	change_color_framebuffer_size(100, 50, &framebuffer, &depth, NULL, &texture);
	ASSERT_NE(0u, texture);
	EXPECT_EQ(100, level_parameter(texture, GL_TEXTURE_WIDTH));
	EXPECT_EQ(50, level_parameter(texture, GL_TEXTURE_HEIGHT));
	EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT), status_of(framebuffer));
	free_color_framebuffer(&framebuffer, &depth, NULL, &texture);

	GLuint shadow = 0, shadow_texture = 0;
	make_depth_framebuffer(64, 64, &shadow, &shadow_texture);
	GLuint old_shadow = shadow;
	// An empty size still frees the old target and then makes nothing, so the names end at 0.
	// Making a target of that size directly leaves the variables as they were.
	change_depth_framebuffer_size(0, 0, &shadow, &shadow_texture);
	EXPECT_EQ(0u, shadow);
	EXPECT_EQ(0u, shadow_texture);
	EXPECT_FALSE(QVglIsFramebufferEXT(old_shadow));
}

TEST_F(Framebuffer, DepthAndStencilProbeAnswersForTheBoundTarget)
{
	GLuint framebuffer = 0, texture = 0;
	make_color_framebuffer(16, 16, &framebuffer, NULL, NULL, &texture);
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
	// The probe answers 1 when the bound target is complete with the given depth and stencil
	// formats, 0 standing for no such buffer. The colour texture alone is complete, so the first
	// call succeeds. Afterwards the depth attachment must be empty again, even after a failed
	// format.
	EXPECT_EQ(1, check_fbo_depth_stencil(0, 0));
	EXPECT_EQ(1, check_fbo_depth_stencil(GL_DEPTH_COMPONENT24, 0));
	// A format that is no depth format leaves the target incomplete.
	EXPECT_EQ(0, check_fbo_depth_stencil(GL_RGBA8, 0));
	GLint name = -1;
	QVglGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
						   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &name);
	EXPECT_EQ(GL_NONE, name);
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	free_color_framebuffer(&framebuffer, NULL, NULL, &texture);
	// The refused format can leave errors behind. glGetError hands back one at a time, so it is
	// read until none is left for the check in TearDown.
	while (glGetError() != GL_NO_ERROR)
		;
}

class FramebufferLog : public Framebuffer
{
protected:
	void SetUp() override
	{
		// The folder and the log must exist before the base fixture starts video, so that messages
		// from the start-up land in this log. TearDown goes the opposite way.
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		Framebuffer::SetUp();
	}
	void TearDown() override
	{
		Framebuffer::TearDown();
		exit_logging();
	}
	std::string log_text() { return qvtest::take_main_log(); }
};

TEST_F(FramebufferLog, StatusOfAnIncompleteTargetIsLoggedWithTheCallersPlace)
{
	GLuint empty = 0;
	QVglGenFramebuffersEXT(1, &empty);
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, empty);
	// A frame buffer without attachments is incomplete, and the file name and number passed in
	// must reach the log. The second call runs with the default frame buffer bound, which is
	// complete, so its place must not appear.
	check_framebuffer_status("water.cpp", 321);
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	check_framebuffer_status("complete.cpp", 9);
	QVglDeleteFramebuffersEXT(1, &empty);

	std::string log = log_text();
	EXPECT_NE(std::string::npos, log.find("Framebuffer: missing attachment")) << log;
	EXPECT_NE(std::string::npos, log.find("water.cpp")) << log;
	EXPECT_NE(std::string::npos, log.find("321")) << log;
	EXPECT_EQ(std::string::npos, log.find("complete.cpp")) << log;
}

TEST_F(FramebufferLog, FormatSurveyLogsWorkingCombinationsAndRestoresTheBuffers)
{
	// A double-buffered context starts with GL_BACK. Choosing GL_FRONT tells a real restore from a
	// reset to the default.
	glDrawBuffer(GL_FRONT);
	glReadBuffer(GL_FRONT);
	check_fbo_formats();
	while (glGetError() != GL_NO_ERROR)
		;

	GLint draw = 0, read = 0;
	glGetIntegerv(GL_DRAW_BUFFER, &draw);
	glGetIntegerv(GL_READ_BUFFER, &read);
	EXPECT_EQ(GL_FRONT, draw);
	EXPECT_EQ(GL_FRONT, read);
	EXPECT_EQ(0, bound(GL_FRAMEBUFFER_BINDING_EXT));

	std::string log = log_text();
	EXPECT_NE(std::string::npos, log.find("Checking supported framebuffe formats....")) << log;
	EXPECT_NE(std::string::npos,
		  log.find("Frame buffer format: RGBA8, depth bits: 24, stencil bits: 0 is supported"))
		<< log;
	// NONE is a target without a colour format, so the survey covers depth-only targets too.
	EXPECT_NE(std::string::npos, log.find("Frame buffer format: NONE, depth bits: 16, stencil bits: 0 is supported"))
		<< log;
}

} // namespace

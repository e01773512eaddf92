/*
 * Creates, resizes and deletes off-screen frame buffers for colour and depth, and finds out which
 * buffer formats the driver accepts. The make functions write new GL names through the caller's
 * pointers, and the free functions delete them and store 0, so that a resize is a free followed by
 * a make. For the survey, check_fbo_formats tries each colour format in a small frame buffer of
 * its own and has check_fbo_depth_stencil test the depth and stencil pairs on it. The functions
 * work on whatever is bound in the current GL context, so the order of the binds matters
 * throughout.
 */
#include "render/framebuffer.h"

#ifndef MAP_EDITOR

#include <cstddef>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "render/load_gl_extensions.h"

// Option.
int use_frame_buffer = 0;

namespace
{

// The edge in pixels of the trial buffers; the texture and the render buffers of one trial share
// it.
const int probe_size = 16;
const size_t message_size = 256;

// The status without a registered text of its own.
const char incomplete_dimensions_text[] = "Framebuffer: dimensions error";

// A colour format and the word that stands for it in the log.
struct named_format {
	GLenum format;
	const char *word;
};

// The colour formats of the survey, in the order they are tried; NONE is a
// target without colour buffer.
const named_format survey_colour_formats[] = {
	{GL_NONE, "NONE"},
	{GL_RGBA4, "RGBA4"},
	{GL_RGB8, "RGB8"},
	{GL_RGB5, "RGB5"},
	{GL_RGBA8, "RGBA8"},
	{GL_RGB5_A1, "RGB5_A1"},
	{GL_LUMINANCE8, "LUMINANCE8"},
	{GL_LUMINANCE8_ALPHA8, "LUMINANCE8_ALPHA8"},
	{GL_LUMINANCE16, "LUMINANCE16"},
	{GL_LUMINANCE16_ALPHA16, "LUMINANCE16_ALPHA16"},
	{GL_RGB32F_ARB, "RGB32F"},
	{GL_RGBA32F_ARB, "RGBA32F"},
	{GL_LUMINANCE32F_ARB, "LUMINANCE32F"},
	{GL_LUMINANCE_ALPHA32F_ARB, "LUMINANCE_ALPHA32F"},
	{GL_RGB16F_ARB, "RGB16F"},
	{GL_RGBA16F_ARB, "RGBA16F"},
	{GL_LUMINANCE16F_ARB, "LUMINANCE16F"},
	{GL_LUMINANCE_ALPHA16F_ARB, "LUMINANCE_ALPHA16F"},
};

// A depth or stencil format with its bits, which are used for the log only. Format 0 means the
// buffer is left out.
struct sized_format {
	GLenum format;
	int bits;
};

// Four depth choices against five stencil choices make 20 trials for each usable colour format.
const sized_format survey_depth_formats[] = {
	{0, 0},
	{GL_DEPTH_COMPONENT16, 16},
	{GL_DEPTH_COMPONENT24, 24},
	{GL_DEPTH_COMPONENT32, 32},
};

const sized_format survey_stencil_formats[] = {
	{0, 0},
	{GL_STENCIL_INDEX1_EXT, 1},
	{GL_STENCIL_INDEX4_EXT, 4},
	{GL_STENCIL_INDEX8_EXT, 8},
	{GL_STENCIL_INDEX16_EXT, 16},
};

// Works on the bound 2D texture. The filter must be one without mipmaps, as these textures have
// level 0 only and would be incomplete under the GL's default minifying filter.
void set_texture_clamped(GLint filter)
{
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// A render buffer of that format and size attached to the bound frame buffer.
void attach_new_renderbuffer(GLuint *name, GLenum format, int width, int height, GLenum attachment)
{
	// The storage call applies to the bound render buffer, so the bind must come before it. The
	// new render buffer stays bound afterwards.
	QVglGenRenderbuffersEXT(1, name);
	QVglBindRenderbufferEXT(GL_RENDERBUFFER_EXT, *name);
	QVglRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width, height);
	QVglFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, *name);
}

// Storing 0 after the delete makes a second call harmless, and a null pointer is accepted for an
// object the caller does not have.
void free_framebuffer_name(GLuint *name)
{
	if (!name)
		return;
	if (*name != 0)
		QVglDeleteFramebuffersEXT(1, name);
	*name = 0;
}

void free_renderbuffer_name(GLuint *name)
{
	if (!name)
		return;
	if (*name != 0)
		QVglDeleteRenderbuffersEXT(1, name);
	*name = 0;
}

void free_texture_name(GLuint *name)
{
	if (!name)
		return;
	if (*name != 0)
		glDeleteTextures(1, name);
	*name = 0;
}

// Empties the queue of old errors, so that the next glGetError speaks only of the calls made after
// this.
void clear_gl_errors()
{
	while (glGetError() != GL_NO_ERROR)
		;
}

// The text for a status, or null for one not listed, which check_framebuffer_status then reports
// by its number.
const char *status_text(GLenum status)
{
	switch (status) {
	case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
		return fboattachmenterror;
	case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
		return fbomissingattachmenterror;
	case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
		return fboformatserror;
	case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
		return fbodrawbuffererror;
	case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
		return fboreadbuffererror;
	case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
		return fbounsupportedfromaterror;
	case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
		return incomplete_dimensions_text;
	default:
		return NULL;
	}
}

// Logs every depth and stencil pair that completes the bound frame buffer.
void survey_depth_stencil_pairs(const char *colour_word)
{
	for (const sized_format &depth : survey_depth_formats) {
		for (const sized_format &stencil : survey_stencil_formats) {
			// The check removes its render buffers again, so each pair starts from the colour
			// attachment alone.
			if (!check_fbo_depth_stencil(depth.format, stencil.format))
				continue;
			char text[message_size];
			safe_snprintf(text, sizeof(text), fbosupportedfromat, colour_word, depth.bits, stencil.bits);
			LOG_INFO("%s", text);
		}
	}
}

// Builds a frame buffer with this colour format, runs the depth and stencil pairs on it and
// deletes everything it made.
void survey_colour_format(const named_format &colour)
{
	GLuint framebuffer = 0;
	GLuint texture = 0;
	QVglGenFramebuffersEXT(1, &framebuffer);
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
	if (colour.format == GL_NONE) {
		// Without a colour attachment the frame buffer can't be complete while a draw or read
		// buffer is still selected.
		glDrawBuffer(GL_NONE);
		glReadBuffer(GL_NONE);
	} else {
		glGenTextures(1, &texture);
		glBindTexture(GL_TEXTURE_2D, texture);
		glTexImage2D(GL_TEXTURE_2D, 0, colour.format, probe_size, probe_size, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
		// Declares level 0 to be the last one, so no further levels are expected.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
		set_texture_clamped(GL_NEAREST);
		QVglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
	}

	// With NONE nothing is attached yet, and an empty frame buffer is never complete, so the test
	// is left to the pairs with a depth or stencil buffer.
	bool usable = colour.format == GL_NONE ||
		      QVglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
	if (usable)
		survey_depth_stencil_pairs(colour.word);

	// Back to the window's frame buffer before the trial one is deleted.
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	QVglDeleteFramebuffersEXT(1, &framebuffer);
	if (texture != 0) {
		glBindTexture(GL_TEXTURE_2D, 0);
		glDeleteTextures(1, &texture);
	}
}

} // namespace

// Makes a texture as the colour target, plus render buffers for depth and stencil where a pointer
// is given. The old names are overwritten without being deleted, so free them first.
void make_color_framebuffer(int width, int height, GLuint *framebuffer, GLuint *depth_buffer,
			    GLuint *stencil_buffer, GLuint *texture)
{
	if (width <= 0 || height <= 0)
		return;

	glGenTextures(1, texture);
	QVglGenFramebuffersEXT(1, framebuffer);
	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, *framebuffer);
	glBindTexture(GL_TEXTURE_2D, *texture);
	set_texture_clamped(GL_LINEAR);
	// No pixels are passed, so the contents are undefined until something is drawn or cleared.
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
	QVglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, *texture, 0);

	if (depth_buffer)
		attach_new_renderbuffer(depth_buffer, GL_DEPTH_COMPONENT24, width, height, GL_DEPTH_ATTACHMENT_EXT);
	if (stencil_buffer)
		attach_new_renderbuffer(stencil_buffer, GL_STENCIL_INDEX8_EXT, width, height,
					GL_STENCIL_ATTACHMENT_EXT);

	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	glBindTexture(GL_TEXTURE_2D, 0);
}

// Makes a frame buffer whose sole attachment is a depth texture, which can be sampled afterwards.
void make_depth_framebuffer(int width, int height, GLuint *framebuffer, GLuint *texture)
{
	if (width <= 0 || height <= 0)
		return;

	QVglGenFramebuffersEXT(1, framebuffer);
	glGenTextures(1, texture);
	glBindTexture(GL_TEXTURE_2D, *texture);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, NULL);
	set_texture_clamped(GL_LINEAR);
	// With the comparison on, sampling gives the result of "r is at most the stored depth" instead
	// of the depth itself.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, *framebuffer);
	QVglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, *texture, 0);
	// There is no colour attachment, so drawing and reading colour must be off for the frame
	// buffer to be complete. This has to happen while it is bound.
	glDrawBuffer(GL_NONE);
	glReadBuffer(GL_NONE);

	QVglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	glBindTexture(GL_TEXTURE_2D, 0);
}

void free_color_framebuffer(GLuint *framebuffer, GLuint *depth_buffer, GLuint *stencil_buffer, GLuint *texture)
{
	free_framebuffer_name(framebuffer);
	free_renderbuffer_name(depth_buffer);
	free_renderbuffer_name(stencil_buffer);
	free_texture_name(texture);
}

void free_depth_framebuffer(GLuint *framebuffer, GLuint *texture)
{
	free_framebuffer_name(framebuffer);
	free_texture_name(texture);
}

// With a size of 0 or less the old target is freed and no new one is made, so the names end up as
// 0.
void change_color_framebuffer_size(int width, int height, GLuint *framebuffer, GLuint *depth_buffer,
				   GLuint *stencil_buffer, GLuint *texture)
{
	free_color_framebuffer(framebuffer, depth_buffer, stencil_buffer, texture);
	make_color_framebuffer(width, height, framebuffer, depth_buffer, stencil_buffer, texture);
}

void change_depth_framebuffer_size(int width, int height, GLuint *framebuffer, GLuint *texture)
{
	free_depth_framebuffer(framebuffer, texture);
	make_depth_framebuffer(width, height, framebuffer, texture);
}

// Judges the frame buffer bound at the time of the call, so call it before going back to frame
// buffer 0.
void check_framebuffer_status(const char *file, int line)
{
	GLenum status = QVglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
	if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
		return;
	const char *text = status_text(status);
	if (text) {
		log_error(file, line, "%s", text);
		return;
	}
	char unknown[message_size];
	safe_snprintf(unknown, sizeof(unknown), fbounknownerror, static_cast<int>(status));
	log_error(file, line, "%s", unknown);
}

int check_fbo_depth_stencil(GLenum depth_format, GLenum stencil_format)
{
	GLuint depth = 0;
	GLuint stencil = 0;
	bool stencil_good = true;

	if (depth_format != 0)
		attach_new_renderbuffer(&depth, depth_format, probe_size, probe_size, GL_DEPTH_ATTACHMENT_EXT);
	if (stencil_format != 0) {
		QVglGenRenderbuffersEXT(1, &stencil);
		QVglBindRenderbufferEXT(GL_RENDERBUFFER_EXT, stencil);
		// Errors left from earlier calls would otherwise be blamed on the stencil format.
		clear_gl_errors();
		QVglRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, stencil_format, probe_size, probe_size);
		// A driver may refuse a stencil format with a GL error, so the error is checked as well as
		// the completeness.
		if (glGetError() != GL_NO_ERROR)
			stencil_good = false;
		QVglFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
					       stencil);
		if (glGetError() != GL_NO_ERROR)
			stencil_good = false;
	}

	// Must be read while the render buffers are still attached.
	GLenum status = QVglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
	// Both are detached before they are deleted, which leaves the caller's frame buffer as it was
	// for the next pair.
	QVglFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
	QVglFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
	if (depth != 0)
		QVglDeleteRenderbuffersEXT(1, &depth);
	if (stencil != 0)
		QVglDeleteRenderbuffersEXT(1, &stencil);

	return stencil_good && status == GL_FRAMEBUFFER_COMPLETE_EXT ? 1 : 0;
}

// Runs the whole survey and then puts back the draw and read buffers, which the trial without
// colour sets to none.
void check_fbo_formats()
{
	GLint draw_buffer = GL_BACK;
	GLint read_buffer = GL_BACK;
	glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
	glGetIntegerv(GL_READ_BUFFER, &read_buffer);
	LOG_INFO("Checking supported framebuffe formats....");

	for (const named_format &colour : survey_colour_formats)
		survey_colour_format(colour);

	glDrawBuffer(static_cast<GLenum>(draw_buffer));
	glReadBuffer(static_cast<GLenum>(read_buffer));
}

#endif

// Off-screen render targets through GL_EXT_framebuffer_object: a colour
// target (an RGB texture with optional depth and stencil render buffers) for
// the water reflection, and a depth target (a depth texture set up for
// shadow comparison) for the shadow map.
//
// The world scene keeps the GL names in its own variables and passes their
// addresses: a make routine writes the new names there, a free routine
// deletes what a non-zero name holds and stores 0; a null address means the
// caller has no such object. Sizes of 0 or less make nothing and leave the
// names untouched. Every make routine leaves frame buffer 0 and texture 0
// bound. The callers test the extension bit before using any of this; the
// make routines do not test completeness (check_framebuffer_status does).
// Client only; main thread, the GL context's.
#ifndef QV_RENDER_FRAMEBUFFER_H
#define QV_RENDER_FRAMEBUFFER_H

#include <GL/gl.h>

// Option: the shadow map and the reflection use frame buffers.
extern int use_frame_buffer;

void make_color_framebuffer(int width, int height, GLuint *framebuffer, GLuint *depth_buffer,
			    GLuint *stencil_buffer, GLuint *texture);
void make_depth_framebuffer(int width, int height, GLuint *framebuffer, GLuint *texture);
void free_color_framebuffer(GLuint *framebuffer, GLuint *depth_buffer, GLuint *stencil_buffer, GLuint *texture);
void free_depth_framebuffer(GLuint *framebuffer, GLuint *texture);
// Free, then make at the new size (so the names usually change).
void change_color_framebuffer_size(int width, int height, GLuint *framebuffer, GLuint *depth_buffer,
				   GLuint *stencil_buffer, GLuint *texture);
void change_depth_framebuffer_size(int width, int height, GLuint *framebuffer, GLuint *texture);

// Logs under the caller's file and line why the bound frame buffer is
// incomplete; nothing when it is complete.
void check_framebuffer_status(const char *file, int line);
// With a frame buffer bound: 1 when 16x16 render buffers of these formats
// (0 for none) complete it, else 0. The render buffers are removed again.
int check_fbo_depth_stencil(GLenum depth_format, GLenum stencil_format);
// Logs every supported combination of colour, depth and stencil formats.
void check_fbo_formats();

#endif

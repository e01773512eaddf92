// An OpenGL context for the GL tests: one SDL 1.2 window per test program
// (64x64 pixels unless the first call asks for another size), opened on
// first use and kept until the program ends. Run the programs under Xvfb;
// Mesa's software renderer is asked for unless the environment says
// otherwise. read_rgb_rows() reads the window's pixels back, save_rgb_png()
// keeps them as a PNG file (a screen under build/screens/: screen_path()).
#ifndef QV_TESTS_SUPPORT_GL_WINDOW_H
#define QV_TESTS_SUPPORT_GL_WINDOW_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#ifdef MAP_EDITOR
#include "png_writer.h"
#else
#include "render/misc_gl.h"
#endif
#include "test_support.h"

namespace qvtest
{

// True when the window's context is current.
inline bool open_gl_window(int width = 64, int height = 64)
{
	static const bool open = [width, height] {
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
		if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) {
			fprintf(stderr, "No OpenGL window: %s\n", SDL_GetError());
			return false;
		}
		return true;
	}();
	return open;
}

// The lower left width x height pixels of the frame buffer as RGB bytes,
// top row first (GL reads them bottom row first).
inline std::vector<unsigned char> read_rgb_rows(int width, int height)
{
	const size_t row_bytes = static_cast<size_t>(width) * 3;
	std::vector<unsigned char> bottom_up(row_bytes * height);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
	std::vector<unsigned char> rows(bottom_up.size());
	for (int y = 0; y < height; y++)
		memcpy(&rows[y * row_bytes], &bottom_up[(height - 1 - y) * row_bytes], row_bytes);
	return rows;
}

// Writes width x height RGB bytes (top row first) as a PNG file: 0 when
// written.
inline int save_rgb_png(const unsigned char *rows, int width, int height, const std::string &path)
{
#ifdef MAP_EDITOR
	// The editor's build has no PNG saver of its own: the tools' writer.
	std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
	for (size_t i = 0; i < static_cast<size_t>(width) * height; i++) {
		memcpy(&rgba[i * 4], rows + i * 3, 3);
		rgba[i * 4 + 3] = 255;
	}
	return qvtools::write_rgba_png(path.c_str(), width, height, rgba.data()) ? 0 : -1;
#else
	SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
	if (!surface)
		return -1;
	const size_t row_bytes = static_cast<size_t>(width) * 3;
	for (int y = 0; y < height; y++)
		memcpy(static_cast<unsigned char *>(surface->pixels) + y * surface->pitch, rows + y * row_bytes, row_bytes);
	const int result = save_surface_png_file(surface, path.c_str());
	SDL_FreeSurface(surface);
	return result;
#endif
}

// build/screens/<file_name>, the folder made.
inline std::string screen_path(const std::string &file_name)
{
	const std::string folder = QV_BUILD_DIR "/screens";
	make_dirs(folder);
	return folder + "/" + file_name;
}

} // namespace qvtest

#endif

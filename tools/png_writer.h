// The one PNG writer of the data generators: 8-bit RGBA, no interlacing,
// libpng's default compression and filters, no time stamp or text chunks,
// so the same pixels always give the same bytes. Header only: every tool
// that includes it links libpng.
#ifndef QV_TOOLS_PNG_WRITER_H
#define QV_TOOLS_PNG_WRITER_H

#include <csetjmp>
#include <cstdio>

#include <png.h>

namespace qvtools
{

// Writes width x height RGBA pixels (rows from the top, 4 bytes a pixel,
// no padding) to path; false, with a line on standard error, when the file
// cannot be created or written.
inline bool write_rgba_png(const char *path, int width, int height, const void *rgba)
{
	FILE *file = fopen(path, "wb");
	if (!file) {
		fprintf(stderr, "cannot create %s\n", path);
		return false;
	}
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	if (!info || setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		fclose(file);
		fprintf(stderr, "cannot write %s\n", path);
		return false;
	}
	png_init_io(png, file);
	png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
		     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	const png_byte *rows = static_cast<const png_byte *>(rgba);
	for (int y = 0; y < height; y++)
		png_write_row(png, rows + static_cast<size_t>(y) * width * 4);
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	return fclose(file) == 0;
}

} // namespace qvtools

#endif

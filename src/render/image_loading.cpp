/*
 * Finds an image by its name without extension, decodes it into an image_record and, for files
 * that are not DDS, lays a separate "_alpha" mask over it. DDS content goes to the DDS reader;
 * everything else goes through SDL_image and comes out as a single RGBA8 level. The choice between
 * the two is made from the file's content, not its extension. load_image_data opens the file and
 * passes it to load_image_data_file, which closes it, while get_image_information leaves it open
 * for its caller. Decoded surfaces stay locked from decode_surface until release_surface.
 */
#include "render/image_loading.h"

#include <climits>
#include <cstring>
#include <mutex>

#include <SDL.h>
#include <SDL_image.h>

#include "base/asc.h"
#include "base/memory.h"
#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "render/dds.h"

namespace
{

// The order every lookup tries.
const char *const image_extensions[] = {".dds", ".jpeg", ".jpg", ".png", ".bmp"};
const char alpha_suffix[] = "_alpha";
// Room a candidate name needs beyond the stem: the longest extension, and
// "_alpha" with it.
const int extension_room = 5;
const int alpha_room = 11;

const uint32_t rgba_bytes = 4;
const uint64_t image_alignment = 16;
const int dds_magic_size = 4;
const int palette_entries = 256;

// The first "<stem><suffix><ext>" that exists goes to dest.
bool find_image_file(const char *file_name, const char *suffix, int room, int (*exists)(const char *), int size,
	char *dest)
{
	int stem = get_file_name_len(file_name);
	// Equality is refused too, because the terminating null needs a byte. The test uses the
	// longest extension, so a stem that would fit only with a shorter one is turned down before
	// any lookup.
	if (stem + room >= IMAGE_NAME_SIZE) {
		LOG_ERROR("Buffer too small! %d bytes needed, but buffer is only %d bytes big!", stem + room, size);
		return false;
	}
	char candidate[IMAGE_NAME_SIZE];
	for (const char *extension : image_extensions) {
		// Rebuilt from the stem in each round, since the round before has already appended its
		// extension.
		safe_strncpy2(candidate, file_name, sizeof(candidate), stem);
		safe_strcat(candidate, suffix, sizeof(candidate));
		safe_strcat(candidate, extension, sizeof(candidate));
		if (!exists(candidate))
			continue;
		// With a size of 0 the function only answers whether a file exists and leaves dest alone.
		if (size > 0)
			safe_strncpy(dest, candidate, static_cast<size_t>(size));
		return true;
	}
	return false;
}

// A file from disk reports the path it was read from: folder, name and the
// ".xz" or ".gz" it was found with. Its mask must be searched under the
// name the file system knows it by, or files from the updates, per-user or
// an absolute data folder would never find their mask.
void searched_name_of(const qv_file *file, char *dest, size_t size)
{
	const char *name = qv_file_name(file);
	char data_folder[QV_MAX_PATH];
	copy_datadir(data_folder, sizeof(data_folder));
	const char *folders[] = {get_path_config(), get_path_updates(), get_path_config_base(), data_folder};
	for (const char *folder : folders) {
		// An empty folder has to be skipped: strncmp over 0 characters matches any name and would
		// end the search before the real folder is tried. Only the first matching folder is cut
		// off.
		size_t len = strlen(folder);
		if (len > 0 && strncmp(name, folder, len) == 0) {
			name += len;
			break;
		}
	}
	safe_strncpy(dest, name, size);
	// Without this cut, "wall.png.xz" would lose only ".xz" when the mask's stem is taken, and the
	// search would look for "wall.png_alpha.dds" instead of "wall_alpha.dds".
	size_t len = strlen(dest);
	if (len > 3 && (strcmp(dest + len - 3, ".xz") == 0 || strcmp(dest + len - 3, ".gz") == 0))
		dest[len - 3] = '\0';
}

bool is_dds_file(const qv_file *file)
{
	// The size is tested first so that check_dds is not given fewer than the 4 bytes of the magic.
	return qv_get_size(file) >= dds_magic_size && check_dds(static_cast<const uint8_t *>(qv_get_pointer(file)));
}

// SDL_image loads its decoders on first use; doing it once here keeps two
// threads from doing it at the same time.
void init_decoders()
{
	static std::once_flag once;
	std::call_once(once, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG); });
}

// The file's whole content decoded, locked; null (logged) when it is not an
// image or its rows are not where its size says.
SDL_Surface *decode_surface(qv_file *file)
{
	init_decoders();
	int64_t size = qv_get_size(file);
	SDL_Surface *surface = nullptr;
	// SDL takes the length as an int, so a larger file is refused here rather than cut by the
	// cast; it ends in the same error path as undecodable content.
	if (size > 0 && size <= INT_MAX) {
		SDL_RWops *rw = SDL_RWFromConstMem(qv_get_pointer(file), static_cast<int>(size));
		// The 1 makes SDL_image close the stream whether or not decoding succeeds, so rw must not
		// be freed here.
		if (rw)
			surface = IMG_Load_RW(rw, 1);
	}
	if (!surface) {
		LOG_ERROR("load_image() error: [%s] [%s]", qv_file_name(file), SDL_GetError());
		return nullptr;
	}
	SDL_LockSurface(surface);
	const SDL_PixelFormat *format = surface->format;
	// The pixel loops rely on this check: they read w * BytesPerPixel bytes from each row without
	// testing again. A 100-pixel row of 3-byte pixels needs a pitch of at least 300. The limit of
	// 4 bytes matches the 32-bit word that read_pixel assembles.
	bool fits = surface->w > 0 && surface->h > 0 && format->BytesPerPixel >= 1 && format->BytesPerPixel <= 4
		&& static_cast<uint64_t>(surface->pitch) >= static_cast<uint64_t>(surface->w) * format->BytesPerPixel;
	if (!fits) {
		LOG_ERROR("load_image() error: [%s] [%s]", qv_file_name(file), "surface rows too short for its width");
		SDL_UnlockSurface(surface);
		SDL_FreeSurface(surface);
		return nullptr;
	}
	return surface;
}

void release_surface(SDL_Surface *surface)
{
	SDL_UnlockSurface(surface);
	SDL_FreeSurface(surface);
}

bool is_palettised(const SDL_Surface *surface)
{
	return surface->format->BitsPerPixel == 8 && surface->format->palette;
}

uint8_t surface_alpha(const SDL_Surface *surface)
{
	// The palette's own alpha is not used: copy_surface_pixels writes 255 for each palettised
	// pixel, so such an image counts as having none.
	if (is_palettised(surface))
		return 0;
	return surface->format->Amask != 0 ? 1 : 0;
}

// One channel of a pixel word as the surface describes it; the low bits are
// not replicated (a 5-bit 31 gives 248).
struct surface_channel {
	uint32_t mask;
	uint32_t shift;
	uint32_t loss;
};

inline uint8_t channel_value(const surface_channel &c, uint32_t pixel)
{
	// A broken header can leave shifts past the word: no such channel.
	if (c.shift >= 32 || c.loss >= 32)
		return 0;
	// For a 5-6-5 red with mask 0xF800, shift 11 and loss 3, the word 0x8000 gives 16, then 16 <<
	// 3 = 128. An empty mask gives 0.
	return static_cast<uint8_t>(((pixel & c.mask) >> c.shift) << c.loss);
}

inline uint32_t read_pixel(const uint8_t *p, uint32_t bytes)
{
	uint32_t v = 0;
	for (uint32_t i = 0; i < bytes; i++)
		v |= static_cast<uint32_t>(p[i]) << (8 * i);
	return v;
}

struct surface_channels {
	surface_channel red, green, blue, alpha;
};

surface_channels channels_of(const SDL_PixelFormat *f)
{
	surface_channels c;
	c.red = {f->Rmask, f->Rshift, f->Rloss};
	c.green = {f->Gmask, f->Gshift, f->Gloss};
	c.blue = {f->Bmask, f->Bshift, f->Bloss};
	c.alpha = {f->Amask, f->Ashift, f->Aloss};
	return c;
}

// The palette as R, G, B bytes per index; indices past its end are black.
void palette_table(const SDL_Palette *palette, uint8_t (*table)[3])
{
	// All 256 entries are cleared first because pixels index the table with an unchecked byte,
	// while a palette may hold fewer colours.
	memset(table, 0, palette_entries * sizeof(*table));
	int count = palette->ncolors < palette_entries ? palette->ncolors : palette_entries;
	for (int i = 0; i < count; i++) {
		table[i][0] = palette->colors[i].r;
		table[i][1] = palette->colors[i].g;
		table[i][2] = palette->colors[i].b;
	}
}

// RGBA rows, top row first, no padding.
void copy_surface_pixels(const SDL_Surface *surface, uint8_t *dest)
{
	const uint8_t *rows = static_cast<const uint8_t *>(surface->pixels);
	uint32_t width = static_cast<uint32_t>(surface->w);
	if (is_palettised(surface)) {
		uint8_t table[palette_entries][3];
		palette_table(surface->format->palette, table);
		for (int y = 0; y < surface->h; y++) {
			// Rows start pitch bytes apart, which can be more than width * bytes because of
			// padding. The destination has no padding, so dest simply runs on from row to row.
			const uint8_t *src = rows + static_cast<size_t>(y) * surface->pitch;
			for (uint32_t x = 0; x < width; x++, dest += rgba_bytes) {
				const uint8_t *rgb = table[src[x]];
				dest[0] = rgb[0];
				dest[1] = rgb[1];
				dest[2] = rgb[2];
				dest[3] = 255;
			}
		}
		return;
	}
	surface_channels c = channels_of(surface->format);
	uint32_t bytes = surface->format->BytesPerPixel;
	bool opaque = c.alpha.mask == 0;
	for (int y = 0; y < surface->h; y++) {
		const uint8_t *src = rows + static_cast<size_t>(y) * surface->pitch;
		for (uint32_t x = 0; x < width; x++, src += bytes, dest += rgba_bytes) {
			uint32_t v = read_pixel(src, bytes);
			dest[0] = channel_value(c.red, v);
			dest[1] = channel_value(c.green, v);
			dest[2] = channel_value(c.blue, v);
			dest[3] = opaque ? 255 : channel_value(c.alpha, v);
		}
	}
}

int load_image_SDL(qv_file *file, image_record *image)
{
	if (!image) {
		LOG_ERROR("Invalid image for file '%s'!", qv_file_name(file));
		return 0;
	}
	SDL_Surface *surface = decode_surface(file);
	if (!surface)
		return 0;
	// Computed in 64 bits because the record stores sizes in 32. A 32768 x 32768 image needs
	// 4294967296 bytes, one more than UINT32_MAX; data then stays null and the case ends in the
	// allocation error below.
	uint64_t size = static_cast<uint64_t>(surface->w) * surface->h * rgba_bytes;
	uint8_t *data = nullptr;
	if (size <= UINT32_MAX)
		data = static_cast<uint8_t *>(malloc_aligned(size, image_alignment));
	if (!data) {
		LOG_ERROR("Can't allocate %llu bytes for image '%s'.", static_cast<unsigned long long>(size),
			qv_file_name(file));
		release_surface(surface);
		return 0;
	}
	// The record is written only once nothing can fail any more, so an error return leaves it
	// untouched. offsets[0] is not set here and relies on the zero-filled record.
	image->width = static_cast<uint32_t>(surface->w);
	image->height = static_cast<uint32_t>(surface->h);
	image->mipmaps = 1;
	image->format = IMAGE_RGBA8;
	image->sizes[0] = static_cast<uint32_t>(size);
	image->alpha = surface_alpha(surface);
	image->data = data;
	copy_surface_pixels(surface, data);
	release_surface(surface);
	return 1;
}

// A mask without an alpha channel is fully transparent; a palettised one
// gives the mean of its colour's channels.
void merge_mask_pixels(const SDL_Surface *mask, image_record *image)
{
	// The caller must have checked that the mask has the image's width and height and that the
	// image is RGBA8; no index is tested here.
	const uint8_t *rows = static_cast<const uint8_t *>(mask->pixels);
	size_t image_stride = static_cast<size_t>(image->width) * rgba_bytes;
	bool palettised = is_palettised(mask);
	uint8_t table[palette_entries][3];
	if (palettised)
		palette_table(mask->format->palette, table);
	surface_channel alpha = channels_of(mask->format).alpha;
	uint32_t bytes = mask->format->BytesPerPixel;
	for (uint32_t r = 0; r < image->height; r++) {
		const uint8_t *src = rows + static_cast<size_t>(r) * mask->pitch;
		// Mask row 0 goes to the image's last row: with a height of 4, rows 0 to 3 land in 3, 2,
		// 1, 0. The + 3 points at the alpha byte, and steps of 4 keep it there, leaving the
		// colours alone.
		uint8_t *dest = image->data + (image->height - 1 - r) * image_stride + 3;
		for (uint32_t c = 0; c < image->width; c++, src += bytes, dest += rgba_bytes) {
			if (palettised) {
				// A palette colour of 255, 128, 0 gives 383 / 3 = 127.
				const uint8_t *rgb = table[*src];
				*dest = static_cast<uint8_t>((rgb[0] + rgb[1] + rgb[2]) / 3);
			} else {
				*dest = alpha.mask ? channel_value(alpha, read_pixel(src, bytes)) : 0;
			}
		}
	}
}

// Replaces the alpha bytes of an RGBA image by the mask file, upside down.
// An unusable mask is logged and leaves the image as it was.
void load_image_SDL_alpha(qv_file *mask_file, image_record *image)
{
	const char *name = qv_file_name(mask_file);
	if (image->format != IMAGE_RGBA8) {
		LOG_ERROR("Alpha map '%s' can't be used for formats other than RGBA8.", name);
		return;
	}
	SDL_Surface *mask = decode_surface(mask_file);
	if (!mask)
		return;
	// Sizes must match exactly, as nothing is scaled. A mismatch is only logged, and the surface
	// is still released below.
	if (static_cast<uint32_t>(mask->w) != image->width) {
		LOG_ERROR("Alpha map '%s' had wrong width %i, expected width is %i.", name, mask->w,
			static_cast<int>(image->width));
	} else if (static_cast<uint32_t>(mask->h) != image->height) {
		LOG_ERROR("Alpha map '%s' had wrong height %i, expected height is %i.", name, mask->h,
			static_cast<int>(image->height));
	} else {
		image->alpha = 1;
		merge_mask_pixels(mask, image);
	}
	release_surface(mask);
}

} // namespace

int get_file_name_len(const char *file_name)
{
	if (!file_name)
		return 0;
	const char *dot = strrchr(file_name, '.');
	const char *slash = strrchr(file_name, '/');
	// A dot counts only after the last slash: "textures/wall.png" gives 13, while "v1.2/wall" has
	// its dot in the folder and gives the full 9.
	if (dot && (!slash || dot > slash))
		return static_cast<int>(dot - file_name);
	return static_cast<int>(strlen(file_name));
}

int check_image_name(const char *file_name, int size, char *dest)
{
	if (!dest) {
		LOG_ERROR("Buffer is zero!");
		return 0;
	}
	if (!file_name) {
		LOG_ERROR("Zero file name!");
		return 0;
	}
	// The extension in file_name is ignored: "wall.png" yields "wall.dds" when that exists,
	// because .dds is tried first.
	return find_image_file(file_name, "", extension_room, qv_custom_file_exists, size, dest) ? 1 : 0;
}

int check_alpha_image_name(const char *file_name, int size, char *dest)
{
	if (!file_name) {
		LOG_ERROR("Zero file name!");
		return 0;
	}
	if (!dest) {
		LOG_ERROR("Buffer is zero!");
		return 0;
	}
	return find_image_file(file_name, alpha_suffix, alpha_room, qv_file_exists, size, dest) ? 1 : 0;
}

int load_image_data(const char *file_name, uint32_t compression, int unpack, int single_level,
	uint32_t base_level, image_record *image)
{
	char found[IMAGE_NAME_SIZE];
	if (!file_name || !find_image_file(file_name, "", extension_room, qv_custom_file_exists, sizeof(found), found)) {
		LOG_ERROR("File '%s' not found!", file_name ? file_name : "");
		return 0;
	}
	qv_file *file = qv_open_custom(found);
	if (!file) {
		LOG_ERROR("Can't load file '%s'!", file_name);
		return 0;
	}
	// Ownership of the open file passes on here; closing it again afterwards would be a double
	// close.
	return load_image_data_file(file, compression, unpack, single_level, base_level, image);
}

// Closes the file on every path once it is known not to be null, so the caller must not use it
// after the call. The record must arrive zero-filled: when decoding fails, free_image releases
// whatever image->data holds, and a stale pointer would be freed.
int load_image_data_file(qv_file *file, uint32_t compression, int unpack, int single_level,
	uint32_t base_level, image_record *image)
{
	if (!file) {
		LOG_ERROR("Invalid file!");
		return 0;
	}
	bool dds = is_dds_file(file);
	int loaded = dds ? load_dds(file, compression, unpack, single_level, base_level, image)
	                 : load_image_SDL(file, image);
	if (!loaded || !image || !image->data) {
		LOG_ERROR("Can't load file '%s'!", qv_file_name(file));
		if (image)
			free_image(image);
		qv_close(file);
		return 0;
	}
	char searched[IMAGE_NAME_SIZE];
	char mask_name[IMAGE_NAME_SIZE];
	if (!dds)
		searched_name_of(file, searched, sizeof(searched));
	// searched is filled only for files that are not DDS, and the short circuit keeps it from
	// being read otherwise. Finding no mask is a normal success.
	if (dds || !check_alpha_image_name(searched, sizeof(mask_name), mask_name)) {
		qv_close(file);
		return 1;
	}
	qv_file *mask = qv_open_custom(mask_name);
	// A mask that exists but cannot be opened fails the whole load and gives the pixels back,
	// whereas one that opens but does not decode or fit still returns 1 with the image unchanged.
	if (!mask) {
		LOG_ERROR("Can't load file '%s'!", mask_name);
		free_image(image);
		qv_close(file);
		return 0;
	}
	load_image_SDL_alpha(mask, image);
	qv_close(mask);
	qv_close(file);
	return 1;
}

int get_image_information(qv_file *file, image_record *image)
{
	if (!file) {
		LOG_ERROR("Invalid file!");
		return 0;
	}
	if (!image) {
		LOG_ERROR("Invalid image!");
		return 0;
	}
	if (is_dds_file(file)) {
		int result = get_dds_information(file, image);
		// The position is put back to the start so that the caller can go on to read the same
		// file. The SDL branch works on the file's memory through its own stream.
		qv_seek(file, 0, 0);
		return result;
	}
	SDL_Surface *surface = decode_surface(file);
	if (!surface)
		return 0;
	// Clears the whole record, data included, so one that still owns pixels would leak them. The
	// surface is decoded in full just for its size and alpha; no mask is looked up, and sizes[0]
	// stays 0.
	memset(image, 0, sizeof(*image));
	image->width = static_cast<uint32_t>(surface->w);
	image->height = static_cast<uint32_t>(surface->h);
	image->mipmaps = 1;
	image->format = IMAGE_RGBA8;
	image->alpha = surface_alpha(surface);
	release_surface(surface);
	return 1;
}

void free_image(image_record *image)
{
	if (!image) {
		LOG_ERROR("Invalid image!");
		return;
	}
	free_aligned(image->data);
	// Only data is reset; the dimensions and sizes keep their old values, so data alone tells
	// whether the record still holds pixels.
	image->data = nullptr;
}

/*
 * Turns the palette indexes of one BMP strip into {data, mask} pairs and cuts SDL cursors out of
 * them. read_cursor_bitmap fills the shared picture, make_cursors packs it into cursors_table, and
 * set_current_cursor hands an entry to SDL, so the calls belong in that order. During a frame
 * requested_cursor collects a wish, which apply_requested_cursor consumes at the end. The rest
 * reads two object name lists into sorted arrays, which is_entrable and is_harvestable search by
 * bisection.
 */
#include "gui/cursors.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"

// Whole run.
cursor_entry cursors_table[CURSORS_TABLE_SIZE];
int current_cursor = -1;
// Per frame.
int requested_cursor = -1;
// Whole run, filled at start-up.
object_name_list entrable_list;
object_name_list harvestable_list;

namespace
{

const char cursor_file[] = "textures/cursors.bmp";

// The BMP fields the picture is read by.
const int64_t bmp_width_offset = 18;
const int64_t bmp_height_offset = 22;
const int64_t bmp_palette_count_offset = 46;
const int64_t bmp_header_size = 54;
const int64_t bmp_palette_entry_size = 4;

// Palette index -> the {data, mask} pair of SDL's cursor bits.
const unsigned char pixel_pairs[4][2] = {
	{0, 0}, // transparent
	{0, 1}, // white
	{1, 1}, // black
	{1, 0}, // inverted where the system can, else black
};

struct hot_spot {
	int x, y;
};

// One click point per made cursor, in the order of cursor_type: the fifth, CURSOR_PICK, points at
// the bottom row of its cell. A type added before CURSORS_MADE needs an entry here, or it gets 0,
// 0.
const hot_spot hot_spots[CURSORS_MADE] = {
	{3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 15}, {3, 0}, {3, 0},
	{3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 3},
};

// Whole run: the picture, two bytes (data bit, mask bit) per pixel, top row
// first; replaced by every read that succeeds.
struct cursor_picture {
	int width;
	int height;
	unsigned char *pairs;
};
cursor_picture picture = {0, 0, NULL};

// Assembles the value byte by byte, so neither alignment nor the machine's byte order matters: D0
// 00 00 00 gives 208. The casts precede the shifts because a top byte of 128 or more would
// overflow an int.
uint32_t read_le32(const unsigned char *bytes, int64_t offset)
{
	const unsigned char *p = bytes + offset;
	return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
	       static_cast<uint32_t>(p[3]) << 24;
}

// 1 when the header's sizes fit the file; logs the refusal otherwise.
int picture_fits(const unsigned char *bytes, int64_t size, int32_t *width, int32_t *height,
		 int64_t *pixels_offset)
{
	if (size < bmp_header_size) {
		LOG_ERROR("%s: %s (%lld bytes, too short for a picture) [%s]\n", reg_error_str, cursors_str,
			  static_cast<long long>(size), cursor_file);
		return 0;
	}
	*width = static_cast<int32_t>(read_le32(bytes, bmp_width_offset));
	*height = static_cast<int32_t>(read_le32(bytes, bmp_height_offset));
	// Kept in 64 bits, so even a huge count cannot wrap the sums below. A 208 x 16 strip with 256
	// palette entries has its pixels at 54 + 4 * 256 = 1078 and needs 1078 + 3328 = 4406 bytes.
	int64_t palette_count = read_le32(bytes, bmp_palette_count_offset);
	*pixels_offset = bmp_header_size + bmp_palette_entry_size * palette_count;
	if (*width <= 0 || *height <= 0 ||
	    *pixels_offset + static_cast<int64_t>(*width) * *height > size) {
		LOG_ERROR("%s: %s (%d x %d pixels, %lld palette entries, %lld bytes) [%s]\n", reg_error_str,
			  cursors_str, *width, *height, static_cast<long long>(palette_count),
			  static_cast<long long>(size), cursor_file);
		return 0;
	}
	return 1;
}

void store_picture(const unsigned char *pixels, int width, int height)
{
	size_t pair_bytes = 2 * static_cast<size_t>(width) * height;
	// A few spare bytes past the pairs, as the cursor cutting has always had.
	unsigned char *pairs = static_cast<unsigned char *>(calloc(pair_bytes + 32, 1));
	// Returning before the old pairs are freed keeps the previous picture usable.
	if (!pairs) {
		LOG_ERROR("%s: %s (%d x %d pixels) [%s]\n", reg_error_str, cursors_str, width, height, cursor_file);
		return;
	}
	for (int y = 0; y < height; y++) {
		// Rows are stored bottom row first.
		const unsigned char *row = pixels + static_cast<size_t>(height - 1 - y) * width;
		unsigned char *out = pairs + 2 * static_cast<size_t>(y) * width;
		for (int x = 0; x < width; x++) {
			// Indexes of 4 and up keep calloc's zeros, the transparent pair; the test also keeps
			// the lookup inside pixel_pairs.
			if (row[x] < 4) {
				out[2 * x] = pixel_pairs[row[x]][0];
				out[2 * x + 1] = pixel_pairs[row[x]][1];
			}
		}
	}
	free(picture.pairs);
	picture.pairs = pairs;
	picture.width = width;
	picture.height = height;
}

// The {data, mask} pair of a picture pixel; transparent outside it.
const unsigned char *picture_pair(int x, int y)
{
	static const unsigned char transparent[2] = {0, 0};
	if (!picture.pairs || x < 0 || y < 0 || x >= picture.width || y >= picture.height)
		return transparent;
	return picture.pairs + 2 * (static_cast<size_t>(y) * picture.width + x);
}

void free_cursor(int cursor_type)
{
	if (cursors_table[cursor_type].cursor) {
		SDL_FreeCursor(cursors_table[cursor_type].cursor);
		cursors_table[cursor_type].cursor = NULL;
	}
}

// Serves both qsort and bsearch: an element is a whole char array, so its address is that of its
// first character.
int compare_names(const void *a, const void *b)
{
	return strcmp(static_cast<const char *>(a), static_cast<const char *>(b));
}

// Skips what is left of the current line.
void skip_line(FILE *file)
{
	int c;
	do
		c = fgetc(file);
	while (c != EOF && c != '\n');
}

// Replaces the list; a file that cannot be opened leaves it empty. Names are lower-cased and cut
// before the sort, since list_holds needs the stored bytes in strcmp order.
void read_name_list(object_name_list *list, const char *file_name, bool drop_leading_slash)
{
	list->count = 0;
	FILE *file = open_file_data(file_name, "rb");
	if (!file) {
		char reason[128];
		// Copied at once, before another library call can change errno.
		int error = errno;
		safe_strncpy(reason, strerror(error), sizeof(reason));
		LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, file_name, reason);
		return;
	}
	char word[255];
	// The count is tested first, so a full list reads no further word. The width of 254 leaves
	// room for the terminator.
	while (list->count < CURSOR_LIST_SIZE && fscanf(file, "%254s", word) == 1) {
		my_tolower(word);
		const char *name = drop_leading_slash && word[0] == '/' ? word + 1 : word;
		safe_strncpy(list->names[list->count++], name, CURSOR_LIST_NAME_SIZE);
		// Drops further words, and the tail of a word over 254 characters, which would otherwise
		// be read as names of their own.
		skip_line(file);
	}
	fclose(file);
	qsort(list->names, list->count, CURSOR_LIST_NAME_SIZE, compare_names);
}

int list_holds(const object_name_list *list, const char *name)
{
	if (!name)
		return 0;
	return bsearch(name, list->names, list->count, CURSOR_LIST_NAME_SIZE, compare_names) != NULL;
}

} // namespace

void read_cursor_bitmap()
{
	qv_file *file = qv_open(cursor_file);
	if (!file) {
		LOG_ERROR("%s: %s [%s]\n", reg_error_str, cursors_str, cursor_file);
		return;
	}
	const unsigned char *bytes = static_cast<const unsigned char *>(qv_get_pointer(file));
	int64_t size = qv_get_size(file);
	if (!bytes) {
		LOG_ERROR("%s: %s (read) [%s]\n", reg_error_str, cursors_str, cursor_file);
		qv_close(file);
		return;
	}
	int32_t width, height;
	int64_t pixels_offset;
	if (picture_fits(bytes, size, &width, &height, &pixels_offset))
		store_picture(bytes + pixels_offset, width, height);
	qv_close(file);
}

void make_cursor(int cursor_type)
{
	if (cursor_type < 0 || cursor_type >= CURSORS_MADE)
		return;
	// One bit per pixel, the leftmost pixel in the most significant bit.
	Uint8 data[CURSOR_SIZE * CURSOR_SIZE / 8] = {0};
	Uint8 mask[CURSOR_SIZE * CURSOR_SIZE / 8] = {0};
	for (int y = 0; y < CURSOR_SIZE; y++) {
		for (int x = 0; x < CURSOR_SIZE; x++) {
			const unsigned char *pair = picture_pair(cursor_type * CURSOR_SIZE + x, y);
			// For type 2, x 5, y 3: picture column 37, byte 3 * 2 + 0 = 6, bit 0x80 >> 5 = 0x04.
			int byte = y * (CURSOR_SIZE / 8) + x / 8;
			Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
			if (pair[0])
				data[byte] |= bit;
			if (pair[1])
				mask[byte] |= bit;
		}
	}
	// If SDL fails after this, the entry holds null, which set_current_cursor and free_cursor both
	// accept.
	free_cursor(cursor_type);
	cursor_entry &entry = cursors_table[cursor_type];
	entry.hot_x = hot_spots[cursor_type].x;
	entry.hot_y = hot_spots[cursor_type].y;
	entry.cursor = SDL_CreateCursor(data, mask, CURSOR_SIZE, CURSOR_SIZE, entry.hot_x, entry.hot_y);
	if (!entry.cursor)
		LOG_ERROR("%s: %s (%d: %s)\n", reg_error_str, cursors_str, cursor_type, SDL_GetError());
}

void make_cursors()
{
	// SDL makes cursors only for a running video system.
	if (!SDL_WasInit(SDL_INIT_VIDEO)) {
		LOG_ERROR("%s: %s (no video)\n", reg_error_str, cursors_str);
		return;
	}
	for (int i = 0; i < CURSORS_MADE; i++)
		make_cursor(i);
}

void set_current_cursor(int cursor_type)
{
	if (cursor_type < 0 || cursor_type >= CURSORS_TABLE_SIZE)
		return;
	// A type without a cursor leaves the system's cursor alone but is still remembered, so
	// apply_requested_cursor does not retry it each frame.
	if (cursors_table[cursor_type].cursor)
		SDL_SetCursor(cursors_table[cursor_type].cursor);
	current_cursor = cursor_type;
}

void apply_requested_cursor()
{
	if (requested_cursor >= 0 && requested_cursor != current_cursor)
		set_current_cursor(requested_cursor);
	// A request lasts one frame; without a new one the current cursor stays.
	requested_cursor = -1;
}

void free_cursors()
{
	for (int i = 0; i < CURSORS_TABLE_SIZE; i++)
		free_cursor(i);
	// With the picture emptied too, make_cursors would build transparent cursors until the strip
	// is read again.
	free(picture.pairs);
	picture = {0, 0, NULL};
}

void read_entrable_list()
{
	read_name_list(&entrable_list, "entrable.lst", true);
}

void read_harvestable_list()
{
	read_name_list(&harvestable_list, "harvestable.lst", false);
}

int is_entrable(const char *name)
{
	return list_holds(&entrable_list, name);
}

int is_harvestable(const char *name)
{
	return list_holds(&harvestable_list, name);
}

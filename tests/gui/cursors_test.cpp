// Mouse cursors, for real under Xvfb: the SDL 1.2 cursors cut from a cursor
// picture (bits, masks and click points read back from SDL's cursor
// records), the pictures that are refused, the frame's cursor request, the
// demo data tree's strip checked by ImageMagick, and the enter and harvest
// lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL/SDL.h>

#include "text/translate.h"
#include "gui/cursors.h"
#include "gui/gui_fixture.h"
#include "support/gl_window.h"

namespace
{

void put32(std::string &out, size_t offset, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// An 8-bit paletted BMP: pixels[y][x] with y = 0 the top row; the header's
// sizes can be given apart from the pixels to make lying files.
std::string bmp(const std::vector<std::vector<uint8_t>> &pixels, int palette_count = 4)
{
	int height = static_cast<int>(pixels.size());
	int width = height ? static_cast<int>(pixels[0].size()) : 0;
	std::string out(54, '\0');
	out[0] = 'B';
	out[1] = 'M';
	put32(out, 10, 54 + 4 * palette_count);
	put32(out, 14, 40);
	put32(out, 18, width);
	put32(out, 22, height);
	out[26] = 1;
	out[28] = 8;
	put32(out, 46, palette_count);
	for (int i = 0; i < palette_count; i++)
		out += std::string("\x80\x80\x80\0", 4);
	for (int y = height - 1; y >= 0; y--)
		out.append(pixels[y].begin(), pixels[y].end());
	put32(out, 2, static_cast<uint32_t>(out.size()));
	return out;
}

typedef std::vector<std::vector<uint8_t>> pixel_rows;

pixel_rows blank(int width, int height)
{
	return pixel_rows(height, std::vector<uint8_t>(width, 0));
}

// A strip in which cursor n has palette index 1 + n % 3 at (n % 16, row n)
// and index 2 at its top-left pixel, so every cursor differs.
pixel_rows numbered_strip()
{
	pixel_rows rows = blank(208, 16);
	for (int n = 0; n < 13; n++) {
		rows[n][n * 16 + n % 16] = static_cast<uint8_t>(1 + n % 3);
		rows[0][n * 16] = 2;
	}
	return rows;
}

// SDL's record of a cursor: data and mask bits, 2 bytes a row.
bool bit(const Uint8 *bits, int x, int y)
{
	return bits[y * 2 + x / 8] & (0x80 >> (x % 8));
}

struct pair {
	bool data, mask;
	bool operator==(const pair &other) const { return data == other.data && mask == other.mask; }
};

pair cursor_pixel(int cursor_type, int x, int y)
{
	const SDL_Cursor *cursor = cursors_table[cursor_type].cursor;
	return {bit(cursor->data, x, y), bit(cursor->mask, x, y)};
}

int set_pixels(int cursor_type)
{
	int count = 0;
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 16; x++)
			count += cursor_pixel(cursor_type, x, y).mask || cursor_pixel(cursor_type, x, y).data;
	return count;
}

std::string cursor_bits(int cursor_type)
{
	const SDL_Cursor *cursor = cursors_table[cursor_type].cursor;
	return std::string(reinterpret_cast<const char *>(cursor->data), 32) +
	       std::string(reinterpret_cast<const char *>(cursor->mask), 32);
}

class CursorsTest : public guitest::DataFileTest
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(qvtest::open_gl_window());
		guitest::DataFileTest::SetUp();
	}

	void read_and_make(const std::string &file)
	{
		put_data("textures/cursors.bmp", file);
		read_cursor_bitmap();
		make_cursors();
	}
};

TEST_F(CursorsTest, APictureNeverReadGivesTransparentCursors)
{
	free_cursors();
	make_cursors();
	for (int n = 0; n < CURSORS_MADE; n++) {
		ASSERT_NE(nullptr, cursors_table[n].cursor) << n;
		EXPECT_EQ(0, set_pixels(n)) << n;
	}
	for (int n = CURSORS_MADE; n < CURSORS_TABLE_SIZE; n++)
		EXPECT_EQ(nullptr, cursors_table[n].cursor) << n;
}

TEST_F(CursorsTest, ThirteenCursorsAreCutFromTheStripWithTheirPixelPairs)
{
	pixel_rows rows = numbered_strip();
	rows[15][5 * 16 + 15] = 5; // an index above 3 is transparent
	read_and_make(bmp(rows));
	// As SDL keeps them: it cannot invert, so it records inverted pixels
	// (data without mask) as black.
	const pair expected_pairs[4] = {{false, false}, {false, true}, {true, true}, {true, true}};
	for (int n = 0; n < CURSORS_MADE; n++) {
		ASSERT_NE(nullptr, cursors_table[n].cursor) << n;
		EXPECT_EQ(16, cursors_table[n].cursor->area.w);
		EXPECT_TRUE(expected_pairs[2] == cursor_pixel(n, 0, 0)) << n << ": top-left black";
		if (n == 0)
			continue;
		EXPECT_TRUE(expected_pairs[1 + n % 3] == cursor_pixel(n, n % 16, n)) << n;
		EXPECT_EQ(2, set_pixels(n)) << n;
		for (int other = 0; other < n; other++)
			EXPECT_NE(cursor_bits(other), cursor_bits(n)) << other << " and " << n;
	}
	EXPECT_TRUE(expected_pairs[0] == cursor_pixel(5, 15, 15)) << "index 5 is transparent";
}

TEST_F(CursorsTest, ClickPointsFollowTheTable)
{
	read_and_make(bmp(numbered_strip()));
	for (int n = 0; n < CURSORS_MADE; n++) {
		int hot_x = 3, hot_y = n == CURSOR_PICK ? 15 : n == CURSOR_TEXT ? 3 : 0;
		EXPECT_EQ(hot_x, cursors_table[n].hot_x) << n;
		EXPECT_EQ(hot_y, cursors_table[n].hot_y) << n;
		EXPECT_EQ(hot_x, cursors_table[n].cursor->hot_x) << n;
		EXPECT_EQ(hot_y, cursors_table[n].cursor->hot_y) << n;
	}
}

TEST_F(CursorsTest, ASmallOrTallPictureUsesOnlyWhatItHas)
{
	// 40 columns: cursor 2 has 8 columns of its own, cursors 3 on none.
	pixel_rows rows = blank(40, 20);
	for (auto &row : rows)
		std::fill(row.begin(), row.end(), 2);
	read_and_make(bmp(rows));
	EXPECT_EQ(256, set_pixels(0));
	EXPECT_EQ(8 * 16, set_pixels(2)) << "only the first 16 rows, and the columns present";
	EXPECT_EQ(0, set_pixels(3));
}

TEST_F(CursorsTest, RefusedPicturesKeepThePreviousOne)
{
	read_and_make(bmp(numbered_strip()));
	std::string good = cursor_bits(7);
	std::string valid = bmp(blank(208, 16));

	struct row {
		const char *what;
		std::string file;
	} rows[] = {
		{"shorter than a header", valid.substr(0, 40)},
		{"one pixel byte missing", valid.substr(0, valid.size() - 1)},
		{"width 0", valid},
		{"negative height", valid},
		{"huge palette", valid},
		{"huge sizes", valid},
	};
	put32(rows[2].file, 18, 0);
	put32(rows[3].file, 22, static_cast<uint32_t>(-16));
	put32(rows[4].file, 46, 0xffffffffu);
	put32(rows[5].file, 18, 0x7fffffff);
	put32(rows[5].file, 22, 0x7fffffff);
	for (const row &r : rows) {
		size_t before = errors_here().size();
		read_and_make(r.file);
		EXPECT_EQ(good, cursor_bits(7)) << r.what;
		EXPECT_NE(std::string::npos, errors_here().substr(before).find(cursors_str)) << r.what;
		LOG_INFO("case %s", r.what); // the log folds repeated lines
	}

	qvtest::run("rm -f '" + data_path + "textures/cursors.bmp'");
	read_cursor_bitmap();
	make_cursors();
	EXPECT_EQ(good, cursor_bits(7)) << "missing file";
	EXPECT_NE(std::string::npos,
		  errors_here().find(std::string(reg_error_str) + ": " + cursors_str + " [textures/cursors.bmp]"));
}

TEST_F(CursorsTest, TheFrameRequestAsksTheSystemOnlyOnAChange)
{
	read_and_make(bmp(numbered_strip()));
	set_current_cursor(CURSOR_ARROW);
	EXPECT_EQ(cursors_table[CURSOR_ARROW].cursor, SDL_GetCursor());
	EXPECT_EQ(CURSOR_ARROW, current_cursor);

	// The system's cursor changed behind our back shows whether we ask it.
	SDL_SetCursor(cursors_table[CURSOR_LOOK].cursor);
	requested_cursor = CURSOR_ARROW;
	apply_requested_cursor();
	EXPECT_EQ(cursors_table[CURSOR_LOOK].cursor, SDL_GetCursor()) << "already current: not asked";
	EXPECT_EQ(-1, requested_cursor);

	requested_cursor = CURSOR_TEXT;
	apply_requested_cursor();
	EXPECT_EQ(cursors_table[CURSOR_TEXT].cursor, SDL_GetCursor());
	EXPECT_EQ(CURSOR_TEXT, current_cursor);
	EXPECT_EQ(-1, requested_cursor);

	apply_requested_cursor(); // no request
	EXPECT_EQ(CURSOR_TEXT, current_cursor);
	set_current_cursor(-1); // as a new video mode does before any cursor was set
	set_current_cursor(CURSORS_TABLE_SIZE);
	EXPECT_EQ(CURSOR_TEXT, current_cursor);
}

// The demo data tree's strip: a BMP by ImageMagick, and 13 visible cursors
// whose plain arrow has its black tip at the click point.
TEST_F(CursorsTest, TheDemoStripIsAValidBmpOfThirteenCursors)
{
	std::string path = QV_DATA_DIR "/textures/cursors.bmp";
	EXPECT_EQ("BMP3 208 16 8 4\n", qvtest::run_output("identify -format '%m %w %h %z %k\\n' '" + path + "'"));
	set_datadir(QV_DATA_DIR "/");
	read_cursor_bitmap();
	make_cursors();
	EXPECT_EQ("", errors_here());
	for (int n = 0; n < CURSORS_MADE; n++) {
		EXPECT_GT(set_pixels(n), 10) << n;
		for (int other = 0; other < n; other++)
			EXPECT_NE(cursor_bits(other), cursor_bits(n)) << other << " and " << n;
	}
	EXPECT_TRUE((pair{true, true}) == cursor_pixel(CURSOR_ARROW, 3, 0));
	EXPECT_TRUE((pair{true, true}) == cursor_pixel(CURSOR_PICK, 3, 15));
}

class CursorListsTest : public guitest::DataFileTest
{
};

TEST_F(CursorListsTest, TheFirstWordOfALineIsStoredLowerCased)
{
	put_data("entrable.lst", "Door1.q3d other words here\n/house.q3d\n\n  Tower.Q3D\t# comment\nlast.q3d");
	put_data("harvestable.lst", "/house.q3d\nBush1.q3d\n");
	read_entrable_list();
	read_harvestable_list();
	struct row {
		const char *name;
		int entrable, harvestable;
	} rows[] = {
		{"door1.q3d", 1, 0}, {"Door1.q3d", 0, 0}, {"other", 0, 0},        {"house.q3d", 1, 0},
		{"/house.q3d", 0, 1}, {"tower.q3d", 1, 0}, {"last.q3d", 1, 0},     {"bush1.q3d", 0, 1},
		{"#", 0, 0},         {"", 0, 0},
	};
	for (const row &r : rows) {
		EXPECT_EQ(r.entrable, is_entrable(r.name)) << r.name;
		EXPECT_EQ(r.harvestable, is_harvestable(r.name)) << r.name;
	}
	EXPECT_EQ(4, entrable_list.count);
}

TEST_F(CursorListsTest, AtMostThreeHundredNamesOfSeventyNineCharacters)
{
	std::string file;
	for (int i = 0; i < 301; i++)
		file += "obj" + std::to_string(1000 + i) + ".q3d\n";
	std::string long_name(100, 'a');
	put_data("harvestable.lst", long_name + "\n" + file);
	read_harvestable_list();
	EXPECT_EQ(300, harvestable_list.count);
	EXPECT_EQ(1, is_harvestable(long_name.substr(0, 79).c_str())) << "cut to 79 characters";
	EXPECT_EQ(1, is_harvestable("obj1298.q3d"));
	EXPECT_EQ(0, is_harvestable("obj1299.q3d")) << "the 301st name is not read";
}

TEST_F(CursorListsTest, AMissingListIsLoggedAndLeftEmpty)
{
	put_data("entrable.lst", "door1.q3d\n");
	read_entrable_list();
	ASSERT_EQ(1, is_entrable("door1.q3d"));
	qvtest::run("rm -f '" + data_path + "entrable.lst'");
	read_entrable_list();
	EXPECT_EQ(0, entrable_list.count);
	EXPECT_EQ(0, is_entrable("door1.q3d"));
	EXPECT_NE(std::string::npos, errors_here().find(std::string(reg_error_str) + ": " + cant_open_file +
							 " \"entrable.lst\": No such file or directory"));
}

} // namespace

// Makes the mouse cursor strip of the demo data tree (run by tools/make-data):
//
//   qv_data_cursors <out.bmp>
//
// An uncompressed 8-bit BMP of 208 x 16 pixels with a palette of 4 entries:
// 13 cells of 16 x 16 pixels side by side, one per cursor in the client's
// order. Palette index 0 is transparent, 1 white, 2 black, 3 inverted (the
// palette's colours only show the picture to a person; the client reads
// the indexes). Drawn from the pixel art below; same bytes every run.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

const int cell = 16;
const int cells = 13;
const int width = cell * cells;
const int height = cell;
const int palette_entries = 4;
const int header_size = 54;

// '.' transparent, 'o' white, 'X' black, '~' inverted.
int pixel_index(char c)
{
	switch (c) {
	case 'o':
		return 1;
	case 'X':
		return 2;
	case '~':
		return 3;
	default:
		return 0;
	}
}

typedef std::vector<std::string> art;

// A small arrow pointing at (3, 0), the click point of most cursors.
const art small_arrow = {
	"...X",       "...XX",      "...XoX",     "...XooX",    "...XoooX",  "...XooooX",
	"...XoooooX", "...XooXXXX", "...XoX",     "...XX",      "...X",
};

// Badges drawn at (9, 9) beside the small arrow, one per cursor kind.
const art look_badge = {".XXXXX.", "XoooooX", "XoXXXoX", "XoXXXoX", "XoooooX", ".XXXXX."};
const art actor_badge = {"..XXX..", "..XoX..", "..XXX..", ".XoooX.", "XoooooX", "XXXXXXX"};
const art attack_badge = {"X.....X", "XX...XX", ".XX.XX.", "..XXX..", ".XX.XX.", "XX...XX"};
const art enter_badge = {"XXXXXXX", "XoooooX", "XoooooX", "XooooXX", "XoooooX", "XoooooX"};
const art harvest_badge = {"...X...", "..XoX..", ".XoooX.", "..XoX..", "...X...", "...X..."};
const art walk_badge = {"XX.....", "XX.....", "...XX..", "...XX..", "......X", ".....XX"};
const art trade_badge = {"..X....", ".XXXXXX", "..X....", "....X..", "XXXXXX.", "....X.."};
const art use_item_badge = {"XXXXXXX", "Xoo~ooX", "Xo~~~oX", "Xoo~ooX", "XoooooX", "XXXXXXX"};
const art use_badge = {".X.X.X.", "XXXXXXX", "XoooooX", "XoXXXoX", "XoooooX", "XXXXXXX"};
const art spell_badge = {"...X...", "X..X..X", ".XXoXX.", "..XoX..", ".XXoXX.", "X..X..X"};
const art bag_badge = {"..XXX..", ".X...X.", "XoooooX", "XoooooX", "XoooooX", ".XXXXX."};

// The plain arrow.
const art arrow = {
	"...X",         "...XX",         "...XoX",       "...XooX",     "...XoooX",     "...XooooX",
	"...XoooooX",   "...XooooooX",   "...XoooooooX", "...XooooXXXXX", "...XooXooX",  "...XoX.XooX",
	"...XX..XooX",  "...X....XooX",  "........XooX", ".........XX",
};

// Pointing down at (3, 15): the pick-up cursor.
const art down_arrow = {
	"..XXX", "..XoX", "..XoX", "..XoX", "..XoX", "..XoX", "..XoX", "..XoX",
	"..XoX", "XXXoXXX", ".XoooX", ".XoooX", "..XoX", "..XoX", "...X", "...X",
};

// The text cursor, its bar at column 3 (click point 3 pixels down).
const art text_beam = {
	".XX.XX", "...~", "...~", "...~", "...~", "...~", "...~",
	"...~",   "...~", "...~", "...~", "...~", ".XX.XX",
};

struct picture {
	std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(width) * height, 0);

	void draw(int cursor, const art &lines, int x0, int y0)
	{
		for (size_t y = 0; y < lines.size(); y++) {
			for (size_t x = 0; x < lines[y].size(); x++) {
				int px = cursor * cell + x0 + static_cast<int>(x);
				int py = y0 + static_cast<int>(y);
				int index = pixel_index(lines[y][x]);
				if (index != 0 && x0 + static_cast<int>(x) < cell && py < height)
					pixels[static_cast<size_t>(py) * width + px] = static_cast<uint8_t>(index);
			}
		}
	}

	void arrow_with_badge(int cursor, const art &badge)
	{
		draw(cursor, small_arrow, 0, 0);
		draw(cursor, badge, 9, 9);
	}
};

void put16(std::vector<uint8_t> &out, uint32_t value)
{
	out.push_back(value & 0xff);
	out.push_back((value >> 8) & 0xff);
}

void put32(std::vector<uint8_t> &out, uint32_t value)
{
	put16(out, value & 0xffff);
	put16(out, value >> 16);
}

std::vector<uint8_t> bmp_file(const picture &strip)
{
	const uint32_t pixels_offset = header_size + 4 * palette_entries;
	const uint32_t image_size = static_cast<uint32_t>(width) * height; // rows of 208 need no padding
	std::vector<uint8_t> out;
	out.push_back('B');
	out.push_back('M');
	put32(out, pixels_offset + image_size);
	put32(out, 0);
	put32(out, pixels_offset);
	put32(out, 40); // information header
	put32(out, width);
	put32(out, height); // bottom row first
	put16(out, 1);
	put16(out, 8);
	put32(out, 0); // no compression
	put32(out, image_size);
	put32(out, 2835); // 72 dpi
	put32(out, 2835);
	put32(out, palette_entries);
	put32(out, palette_entries);
	// Blue, green, red, 0: teal for transparent, white, black, grey.
	const uint8_t palette[palette_entries][4] = {{128, 128, 0, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}, {128, 128, 128, 0}};
	for (const auto &entry : palette)
		out.insert(out.end(), entry, entry + 4);
	for (int y = height - 1; y >= 0; y--)
		out.insert(out.end(), strip.pixels.begin() + static_cast<long>(y) * width,
			   strip.pixels.begin() + static_cast<long>(y + 1) * width);
	return out;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: qv_data_cursors <out.bmp>\n");
		return 2;
	}
	picture strip;
	// The client's cursor order.
	strip.arrow_with_badge(0, look_badge);
	strip.arrow_with_badge(1, actor_badge);
	strip.arrow_with_badge(2, attack_badge);
	strip.arrow_with_badge(3, enter_badge);
	strip.draw(4, down_arrow, 0, 0);
	strip.draw(4, bag_badge, 9, 9);
	strip.arrow_with_badge(5, harvest_badge);
	strip.arrow_with_badge(6, walk_badge);
	strip.draw(7, arrow, 0, 0);
	strip.arrow_with_badge(8, trade_badge);
	strip.arrow_with_badge(9, use_item_badge);
	strip.arrow_with_badge(10, use_badge);
	strip.arrow_with_badge(11, spell_badge);
	strip.draw(12, text_beam, 0, 0);

	std::vector<uint8_t> bytes = bmp_file(strip);
	FILE *file = fopen(argv[1], "wb");
	if (!file) {
		fprintf(stderr, "cannot create %s\n", argv[1]);
		return 1;
	}
	bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	if (fclose(file) != 0 || !written) {
		fprintf(stderr, "cannot write %s\n", argv[1]);
		return 1;
	}
	return 0;
}

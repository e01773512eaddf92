// The effect map code: the 72 characters of 54 bytes both ways, the fields
// of every kind with the writer's clamps, and the ec-code tool writing
// what the module writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "effects/effect_code.h"
#include "support/test_support.h"

namespace
{

// As a float this is slightly above true pi, so half a turn, divided by a double two pi as in the
// outline loop below, comes to just over 128 steps and truncates to 128. A slightly smaller
// constant would truncate to 127 and break the expected angle bytes.
const float PI = 3.14159265f;

std::string encoded(const unsigned char bytes[EFFECT_CODE_BYTES])
{
	char code[EFFECT_CODE_CHARS + 1];
	// The filler makes the terminator check below meaningful: a zero at index 72 can then only
	// have come from the encoder.
	std::memset(code, 'x', sizeof(code));
	encode_effect_code(bytes, code);
	EXPECT_EQ('\0', code[EFFECT_CODE_CHARS]);
	// The explicit length keeps all 72 characters even if one were a zero, so a bad code shows up
	// in comparisons at full length.
	return std::string(code, EFFECT_CODE_CHARS);
}

TEST(EffectCode, ZeroBytesAreSpacesAndAFireOfScaleOneIsOneDollar)
{
	unsigned char bytes[EFFECT_CODE_BYTES] = {};
	EXPECT_EQ(std::string(72, ' '), encoded(bytes));

	EffectCodeFields fire;
	fire.kind = 0;
	fire.scale = 1.0f;
	pack_effect_code_fields(fire, bytes);
	for (int i = 0; i < EFFECT_CODE_BYTES; i++)
		EXPECT_EQ(i == 43 ? 1 : 0, bytes[i]) << i;
	// Byte 43 is the middle byte of group 14 (bytes 42 to 44), whose characters start at 56. Its
	// lowest bit is bit 8 of the group, and the second character holds bits 6 to 11, so that
	// character has value 4: 32 + 4 is '$' at index 57.
	std::string expected(72, ' ');
	expected[57] = '$';
	EXPECT_EQ(expected, encoded(bytes));
}

TEST(EffectCode, RandomBytesSurviveTheCode)
{
	// The fixed seed gives the same 500 arrays on each run, so a failure can be repeated.
	std::mt19937 random(57);
	for (int round = 0; round < 500; round++) {
		unsigned char bytes[EFFECT_CODE_BYTES];
		for (unsigned char &b : bytes)
			b = static_cast<unsigned char>(random() & 255);
		const std::string code = encoded(bytes);
		// Six bits plus 32 can reach no further than 95.
		for (char c : code)
			ASSERT_TRUE(c >= 32 && c <= 95) << int(c);
		unsigned char mine[EFFECT_CODE_BYTES];
		decode_effect_code(code.c_str(), mine);
		ASSERT_EQ(0, std::memcmp(bytes, mine, sizeof(bytes))) << code;
	}
}

TEST(EffectCode, AnyCharactersDecodeByTheFormulaInEightBits)
{
	// One group: the characters' values minus 32, however far out of range.
	struct row {
		// Unsigned, so that characters above 127 can be listed by value; memcpy below carries
		// their bits into the char buffer unchanged.
		unsigned char c[4];
		unsigned char b[3];
	} rows[] = {
		{{32, 32, 32, 32}, {0, 0, 0}},
		{{95, 95, 95, 95}, {255, 255, 255}},
		{{0, 0, 0, 0}, {224, 248, 126}},     // -32 each: -32, -8 + 0, -2 - 128
		{{255, 32, 32, 32}, {223, 0, 0}},    // 223
		{{32, 255, 32, 32}, {192, 55, 0}},   // 223: 3 x 64, 223 / 4
		{{32, 32, 31, 33}, {0, 240, 3}},     // -1: 15 x 16, -1 / 16 rounded down + 4
	};
	for (const row &r : rows) {
		char code[EFFECT_CODE_CHARS];
		std::memset(code, ' ', sizeof(code));
		// Characters 8 to 11 decode to bytes 6 to 8. Bytes 5 and 9 are checked afterwards to show
		// that out-of-range values do not spill into the neighbouring groups.
		std::memcpy(code + 8, r.c, 4); // the third group
		unsigned char bytes[EFFECT_CODE_BYTES];
		decode_effect_code(code, bytes);
		for (int i = 0; i < 3; i++)
			EXPECT_EQ(r.b[i], bytes[6 + i]) << int(r.c[0]) << "," << int(r.c[1]) << " byte " << i;
		EXPECT_EQ(0, bytes[5]);
		EXPECT_EQ(0, bytes[9]);
	}
	// Every byte value in every place (UBSan watches the arithmetic).
	for (int value = 0; value < 256; value++) {
		char code[EFFECT_CODE_CHARS];
		std::memset(code, value, sizeof(code));
		unsigned char bytes[EFFECT_CODE_BYTES];
		decode_effect_code(code, bytes);
		// Outside this range the decoded bytes still encode to characters from 32 to 95, so the
		// original text cannot come back; there the decode call alone is exercised.
		if (value >= 32 && value <= 95) {
			EXPECT_EQ(std::string(code, 72), encoded(bytes)) << value;
		}
	}
}

// One kind's fields packed: the bytes that must be set and what reading
// them gives back.
struct pack_row {
	const char *what;
	EffectCodeFields fields;
	std::vector<std::pair<int, int>> bytes; // (index, value); all others 0
	// Differs from `fields` where the writer clamps, rounds down or drops a value the kind does
	// not store.
	EffectCodeFields read;
};

EffectCodeFields make(int kind, float hue, float saturation, float scale, float density, float base_height = 0,
	float angle = 0, std::vector<EffectCodePoint> outline = {}, int flag = 0)
{
	EffectCodeFields f;
	f.kind = kind;
	f.hue = hue;
	f.saturation = saturation;
	f.scale = scale;
	f.density = density;
	f.base_height = base_height;
	f.angle = angle;
	f.outline = outline;
	f.flag = flag;
	return f;
}

// Angles step by 0.3 from 0, so even the twentieth, 5.7, stays below a full turn and needs no
// wrapping; radii count up from 1, so a misplaced point is noticed.
std::vector<EffectCodePoint> points(int count)
{
	std::vector<EffectCodePoint> list;
	for (int i = 0; i < count; i++)
		list.push_back({i * 0.3f, static_cast<float>(i + 1)});
	return list;
}

TEST(EffectCode, FieldsOfEveryKindWithTheWritersClamps)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// Kind 11 and a point count of 19: the count byte must hold the number of points kept, not the
	// 20 supplied.
	std::vector<std::pair<int, int>> twenty_points = {{0, 11}, {1, 19}};
	std::vector<EffectCodePoint> nineteen;
	for (int i = 0; i < 19; i++) {
		// An angle is stored in 256ths of a turn, rounded down. For i = 1, 0.3 / 6.2832 x 256 is
		// 12.2, stored as 12 and read back as about 0.2945.
		const unsigned char angle = static_cast<unsigned char>(static_cast<double>(i * 0.3f) / 6.283185307179586 * 256.0);
		// Points are angle and radius pairs from byte 2 on, so the nineteenth ends at byte 39,
		// below the hue at 41.
		twenty_points.push_back({2 + 2 * i, angle});
		twenty_points.push_back({3 + 2 * i, i + 1});
		nineteen.push_back({angle * 6.2831855f / 256.0f, static_cast<float>(i + 1)});
	}
	// The kind decides what shared bytes mean: 43 and 44 hold the scale for kind 0 but the density
	// for kind 1, while kind 2 keeps density there and scale in 45 and 46. Scale is a whole part
	// plus 256ths, rounded down: 0.01 x 256 = 2.56 is stored as 2 and reads as 0.0078125.
	// Saturation counts sixteenths, so 255 reads as 15.9375. Base height is eights plus 32nds: 100
	// = 12 x 8 + 128 / 32, and the top is 255 x 8 + 224 / 32 = 2047.
	const pack_row rows[] = {
		{"scale 1.5", make(0, 0, 0, 1.5f, 9), {{43, 1}, {44, 128}}, make(0, 0, 0, 1.5f, 0)},
		{"scale 0.01", make(4, 0, 0, 0.01f, 0), {{0, 4}, {44, 2}}, make(4, 0, 0, 0.0078125f, 0)},
		{"hue 1.00 wraps to 0", make(16, 1.0f, 1, 1, 0), {{0, 16}, {42, 16}, {43, 1}}, make(16, 0, 1, 1, 0)},
		{"hue 0.5", make(10, 0.5f, 0, 0, 0), {{0, 10}, {41, 128}}, make(10, 0.5f, 0, 0, 0)},
		{"saturation 16 clamped", make(6, 0, 16.0f, 0, 0), {{0, 6}, {42, 255}}, make(6, 0, 15.9375f, 0, 0)},
		{"negative saturation", make(6, 0, -3, 0, 0), {{0, 6}}, make(6, 0, 0, 0, 0)},
		{"scale 300 clamped", make(5, 0, 0, 300, 0), {{0, 5}, {43, 255}, {44, 255}},
			make(5, 0, 0, 255.99609375f, 0)},
		{"density not a number", make(9, 0, 0, 0, nan), {{0, 9}}, make(9, 0, 0, 0, 0)},
		{"cloud: density, outline", make(1, 0, 0, 7, 2.25f, 0, 0, {{PI, 9.7f}, {PI / 2, 300}}),
			{{0, 1}, {1, 2}, {2, 128}, {3, 9}, {4, 64}, {5, 255}, {43, 2}, {44, 64}},
			make(1, 0, 0, 0, 2.25f, 0, 0, {{PI, 9.0f}, {PI / 2, 255}})},
		{"fireflies: density and scale", make(2, 0, 0, 1.5f, 3), {{0, 2}, {43, 3}, {45, 1}, {46, 128}},
			make(2, 0, 0, 1.5f, 3)},
		{"20 points keep 19", make(11, 0, 0, 0, 0, 0, 0, points(20)), twenty_points,
			make(11, 0, 0, 0, 0, 0, 0, nineteen)},
		{"fountain base height 100", make(3, 0, 0, 1, 0, 100, 0, {}, 1), {{0, 3}, {43, 1}, {45, 12}, {46, 128}, {47, 1}},
			make(3, 0, 0, 1, 0, 100, 0, {}, 1)},
		{"base height above 2047", make(3, 0, 0, 0, 0, 5000), {{0, 3}, {45, 255}, {46, 224}},
			make(3, 0, 0, 0, 0, 2047)},
		{"negative base height", make(3, 0, 0, 0, 0, -5), {{0, 3}}, make(3, 0, 0, 0, 0, 0)},
		{"waterfall: density, height, angle", make(13, 0, 0, 4, 1, 16.5f, PI / 2),
			{{0, 13}, {43, 1}, {45, 2}, {46, 16}, {47, 64}}, make(13, 0, 0, 0, 1, 16.5f, PI / 2)},
		{"bees", make(14, 0, 0, 2, 1), {{0, 14}, {43, 1}, {45, 2}}, make(14, 0, 0, 2, 1)},
		{"portal: scale, angle", make(15, 0, 0, 1, 0, 0, PI), {{0, 15}, {43, 1}, {45, 128}}, make(15, 0, 0, 1, 0, 0, PI)},
		{"kind -1: the kind and outline only", make(-1, 0.5f, 2, 1, 1, 0, 0, {{0, 3}}), {{0, 255}, {1, 1}, {3, 3}},
			make(255, 0, 0, 0, 0, 0, 0, {{0, 3}})},
		{"kind 17: the kind only", make(17, 0.5f, 2, 1, 1), {{0, 17}}, make(17, 0, 0, 0, 0)},
	};
	for (const pack_row &r : rows) {
		unsigned char bytes[EFFECT_CODE_BYTES];
		// The writer must set all 54 bytes itself; one it left alone would keep 0xAA and fail
		// against the zeroed expectation.
		std::memset(bytes, 0xAA, sizeof(bytes));
		pack_effect_code_fields(r.fields, bytes);
		unsigned char expected[EFFECT_CODE_BYTES] = {};
		for (const auto &b : r.bytes)
			expected[b.first] = static_cast<unsigned char>(b.second);
		for (int i = 0; i < EFFECT_CODE_BYTES; i++)
			EXPECT_EQ(expected[i], bytes[i]) << r.what << ": byte " << i;

		char code[EFFECT_CODE_CHARS + 1];
		encode_effect_code(bytes, code);
		// Fields are read from bytes that have been through the text form, so this covers the
		// whole path from fields to code and back.
		unsigned char back[EFFECT_CODE_BYTES];
		decode_effect_code(code, back);
		const EffectCodeFields read = unpack_effect_code_fields(back);
		EXPECT_EQ(r.read.kind, read.kind) << r.what;
		EXPECT_FLOAT_EQ(r.read.hue, read.hue) << r.what;
		EXPECT_FLOAT_EQ(r.read.saturation, read.saturation) << r.what;
		EXPECT_FLOAT_EQ(r.read.scale, read.scale) << r.what;
		EXPECT_FLOAT_EQ(r.read.density, read.density) << r.what;
		EXPECT_FLOAT_EQ(r.read.base_height, read.base_height) << r.what;
		// Angles get a tolerance because the expected PI and the value rebuilt from 256ths of a
		// turn may round differently.
		EXPECT_NEAR(r.read.angle, read.angle, 1e-6) << r.what;
		EXPECT_EQ(r.read.flag, read.flag) << r.what;
		// Fatal on mismatch, because the loop below indexes both outlines by the size of the one
		// read.
		ASSERT_EQ(r.read.outline.size(), read.outline.size()) << r.what;
		for (size_t i = 0; i < read.outline.size(); i++) {
			EXPECT_NEAR(r.read.outline[i].angle, read.outline[i].angle, 1e-6) << r.what << " point " << i;
			EXPECT_FLOAT_EQ(r.read.outline[i].radius, read.outline[i].radius) << r.what << " point " << i;
		}
	}
}

TEST(EffectCode, ABoundCountAbove19ReadsAs19)
{
	unsigned char bytes[EFFECT_CODE_BYTES] = {};
	bytes[0] = 1;
	// Taken literally, 200 pairs starting at byte 2 would run far past the 54 bytes.
	bytes[1] = 200;
	EXPECT_EQ(19u, unpack_effect_code_fields(bytes).outline.size());
}

TEST(EffectCode, TheToolWritesWhatTheModuleWrites)
{
	// The arguments `a` and `b` follow the kind: `a` is the scale for kind 0 but the density for
	// kinds 1 and 2, and `b` is the scale for kind 2. Kind 1 stores no scale, so its b=9 must
	// leave no trace, which is why the matching fields have scale 0.
	struct row {
		const char *arguments;
		EffectCodeFields fields;
	} rows[] = {
		{"kind=0 a=1.5 hue=0.5 saturation=2", make(0, 0.5f, 2, 1.5f, 0)},
		{"kind=1 a=2 b=9 'outline=3.1415927:9.7;1.5707964:4'", make(1, 0, 0, 0, 2, 0, 0, {{PI, 9.7f}, {PI / 2, 4}})},
		{"kind=2 a=3 b=1.5", make(2, 0, 0, 1.5f, 3)},
		{"kind=3 scale=1 base_height=100 backlit=1", make(3, 0, 0, 1, 0, 100, 0, {}, 1)},
		{"kind=13 density=1 base_height=16.5 angle=1.5707964", make(13, 0, 0, 0, 1, 16.5f, PI / 2)},
		{"kind=16 saturation=16", make(16, 0, 16, 0, 0)},
	};
	for (const row &r : rows) {
		unsigned char bytes[EFFECT_CODE_BYTES];
		pack_effect_code_fields(r.fields, bytes);
		EXPECT_EQ("ec://" + encoded(bytes) + "\n", qvtest::run_output(std::string(QV_EC_CODE " ") + r.arguments))
			<< r.arguments;
	}
	// Raw bytes may be fewer than 54: three fill the first four characters, each 3 + 32 = '#', and
	// the rest must be zero, giving 68 spaces.
	EXPECT_EQ("ec://" + std::string(4, '#') + std::string(68, ' ') + "\n",
		qvtest::run_output(QV_EC_CODE " --bytes 195,48,12")); // 3 | 3 << 6 | 3 << 12 | 3 << 18
	// A refusal is seen as a nonzero status from the command; its error text is discarded to keep
	// the test log readable.
	EXPECT_NE(0, std::system(QV_EC_CODE " kind=0 colour=1 2>/dev/null")) << "an unknown field is refused";
	EXPECT_NE(0, std::system(QV_EC_CODE " kind=0 hue=much 2>/dev/null")) << "a value that is no number";
}

} // namespace

/*
 * Converts effect settings to 54 bytes and those bytes to 72 printable characters, and back.
 * Writing runs pack_effect_code_fields, then encode_effect_code; reading runs decode_effect_code,
 * then unpack_effect_code_fields. The kind predicates decide for both directions what bytes 43 to
 * 47 mean, so a change to one of them changes how existing codes read. No state is kept between
 * calls.
 */
#include "effects/effect_code.h"

#include <algorithm>
#include <cmath>

namespace {

const double TWO_PI = 6.283185307179586;

// The value t truncated toward zero, as its low 8 bits (a value far out of
// range or not a number gives what fmod leaves of it, never undefined).
unsigned char low_byte(double t)
{
	// fmod of an infinity is not a number, and converting that to an integer is undefined.
	if (!std::isfinite(t))
		return 0;
	double rest = std::fmod(std::trunc(t), 256.0);
	// fmod keeps the sign, so -1 becomes 255; this is what wraps negative angles.
	if (rest < 0)
		rest += 256.0;
	return static_cast<unsigned char>(rest);
}

// t truncated toward zero and clamped into lowest..highest.
int clamped(double t, int lowest, int highest)
{
	if (!(t > lowest)) // also not a number
		return lowest;
	if (t >= highest)
		return highest;
	return static_cast<int>(t);
}

// A value as its whole part and 256ths in two bytes, clamped to what the
// two bytes hold.
void store_fixed(float value, unsigned char *whole, unsigned char *part)
{
	// Without this cap 256.0 would store 255 and 0, losing the fraction. 2.5 gives 2 and 128.
	const double top = 255.0 + 255.0 / 256.0;
	double v = value;
	if (!(v > 0)) // also not a number
		v = 0;
	v = std::min(v, top);
	*whole = static_cast<unsigned char>(clamped(v, 0, 255));
	*part = low_byte(v * 256.0);
}

float read_fixed(unsigned char whole, unsigned char part)
{
	return whole + part / 256.0f;
}

bool first_value_is_density(int kind)
{
	switch (kind) {
	case 1: case 2: case 9: case 11: case 12: case 13: case 14: return true;
	default: return false;
	}
}

// These kinds also have a density, which takes bytes 43 and 44 and moves the scale to 45 and 46.
bool second_value_is_scale(int kind)
{
	return kind == 2 || kind == 11 || kind == 12 || kind == 14;
}

} // namespace

void encode_effect_code(const unsigned char bytes[EFFECT_CODE_BYTES], char code[EFFECT_CODE_CHARS + 1])
{
	for (int g = 0; g < EFFECT_CODE_BYTES / 3; g++) {
		// Bytes 1, 2, 3 make 0x030201, whose 6-bit pieces 1, 8, 48, 0 become "!(P ".
		const unsigned long group = bytes[3 * g] | (bytes[3 * g + 1] << 8) | (static_cast<unsigned long>(bytes[3 * g + 2]) << 16);
		for (int k = 0; k < 4; k++)
			code[4 * g + k] = static_cast<char>(((group >> (6 * k)) & 63) + 32);
	}
	code[EFFECT_CODE_CHARS] = '\0';
}

void decode_effect_code(const char code[EFFECT_CODE_CHARS], unsigned char bytes[EFFECT_CODE_BYTES])
{
	for (int g = 0; g < EFFECT_CODE_BYTES / 3; g++) {
		int c[4];
		// The cast keeps characters above 127 positive even where char is signed.
		for (int k = 0; k < 4; k++)
			c[k] = static_cast<unsigned char>(code[4 * g + k]) - 32;
		// Characters below 32 give negative values: floor division keeps the
		// shifts of the in-range formula defined for them.
		auto shift_right = [](int v, int n) { return v >= 0 ? v >> n : -((-v + (1 << n) - 1) >> n); };
		bytes[3 * g] = static_cast<unsigned char>((c[0] + (c[1] & 3) * 64) & 0xff);
		bytes[3 * g + 1] = static_cast<unsigned char>((shift_right(c[1], 2) + (c[2] & 15) * 16) & 0xff);
		bytes[3 * g + 2] = static_cast<unsigned char>((shift_right(c[2], 4) + c[3] * 4) & 0xff);
	}
}

bool effect_code_stores_scale(int kind)
{
	// False for density kinds without a second scale: 1, 9 and 13.
	return kind >= 0 && kind < EFFECT_CODE_KINDS && (!first_value_is_density(kind) || second_value_is_scale(kind));
}

bool effect_code_stores_density(int kind)
{
	return kind >= 0 && kind < EFFECT_CODE_KINDS && first_value_is_density(kind);
}

bool effect_code_stores_base_height(int kind)
{
	return kind == 3 || kind == 13;
}

bool effect_code_stores_angle(int kind)
{
	return kind == 13 || kind == 15;
}

void pack_effect_code_fields(const EffectCodeFields &fields, unsigned char bytes[EFFECT_CODE_BYTES])
{
	// Bytes the kind leaves unused stay zero, so equal fields give equal codes.
	std::fill(bytes, bytes + EFFECT_CODE_BYTES, 0);
	const int kind = fields.kind;
	bytes[0] = low_byte(kind);
	const int points = std::min<int>(static_cast<int>(fields.outline.size()), EFFECT_CODE_POINTS);
	bytes[1] = static_cast<unsigned char>(points);
	for (int i = 0; i < points; i++) {
		// A full turn is 256 steps: minus a quarter turn gives -64, stored as 192.
		bytes[2 + 2 * i] = low_byte(fields.outline[i].angle / TWO_PI * 256.0);
		bytes[3 + 2 * i] = static_cast<unsigned char>(clamped(fields.outline[i].radius, 0, 255));
	}
	if (kind < 0 || kind >= EFFECT_CODE_KINDS)
		return;
	bytes[41] = low_byte(fields.hue * 256.0);
	bytes[42] = static_cast<unsigned char>(clamped(fields.saturation * 16.0, 0, 255));
	store_fixed(first_value_is_density(kind) ? fields.density : fields.scale, &bytes[43], &bytes[44]);
	if (second_value_is_scale(kind))
		store_fixed(fields.scale, &bytes[45], &bytes[46]);
	// No kind has both a second scale and a base height, so bytes 45 and 46 have one meaning per
	// kind.
	if (effect_code_stores_base_height(kind)) {
		double height = fields.base_height;
		if (!(height > 0))
			height = 0;
		height = std::min(height, 2047.0);
		bytes[45] = static_cast<unsigned char>(clamped(height / 8.0, 0, 255));
		// Units of 8, then 32nds within them: 100 gives 12 and 3200 mod 256 = 128, read back as 96
		// + 4.
		bytes[46] = low_byte(height * 32.0);
	}
	// Kind 13 needs byte 47 because its base height fills 45 and 46; kind 15 has 45 free.
	const unsigned char angle = low_byte(fields.angle * 128.0 / (TWO_PI / 2));
	if (kind == 3)
		bytes[47] = fields.flag ? 1 : 0;
	else if (kind == 13)
		bytes[47] = angle;
	else if (kind == 15)
		bytes[45] = angle;
}

EffectCodeFields unpack_effect_code_fields(const unsigned char bytes[EFFECT_CODE_BYTES])
{
	EffectCodeFields fields;
	fields.kind = bytes[0];
	// The count byte can be up to 255; uncapped, the loop would read past the outline and the
	// array.
	const int points = std::min<int>(bytes[1], EFFECT_CODE_POINTS);
	for (int i = 0; i < points; i++)
		fields.outline.push_back({bytes[2 + 2 * i] * 6.2831855f / 256.0f, static_cast<float>(bytes[3 + 2 * i])});
	const int kind = fields.kind;
	if (kind >= EFFECT_CODE_KINDS)
		return fields;
	fields.hue = bytes[41] / 256.0f;
	fields.saturation = bytes[42] / 16.0f;
	const float first = read_fixed(bytes[43], bytes[44]);
	if (first_value_is_density(kind))
		fields.density = first;
	else
		fields.scale = first;
	if (second_value_is_scale(kind))
		fields.scale = read_fixed(bytes[45], bytes[46]);
	if (effect_code_stores_base_height(kind))
		fields.base_height = bytes[45] * 8.0f + bytes[46] / 32.0f;
	const float half_turn = 3.14159265f;
	if (kind == 3)
		fields.flag = bytes[47] != 0;
	else if (kind == 13)
		fields.angle = bytes[47] * half_turn / 128.0f;
	else if (kind == 15)
		fields.angle = bytes[45] * half_turn / 128.0f;
	return fields;
}

// The effect map code: the 72 printable characters after "ec://" in a map
// particle record's name, carrying 54 bytes (kind, outline, colour and size)
// at 6 bits a character. The client's map loader reads codes with it, the
// editor writes and reads its placed effects with it, and the tools and
// tests write their effect records with it: one arithmetic, so both
// programs read any 72 bytes as the same effect.
//
// Pure bytes and characters: no GL, no editor state; any thread. Its own
// library (qv_effect_code), linked by both programs and by the tools.
#ifndef QV_EFFECTS_EFFECT_CODE_H
#define QV_EFFECTS_EFFECT_CODE_H

#include <vector>

const int EFFECT_CODE_BYTES = 54;
const int EFFECT_CODE_CHARS = 72;
// The most outline points a code carries (bytes 2 to 39).
const int EFFECT_CODE_POINTS = 19;
// The kinds a code describes (0 fire .. 16 candle).
const int EFFECT_CODE_KINDS = 17;

// Four characters for every three bytes, lowest bits first; code gets the
// 72 characters (32 to 95) and a NUL.
void encode_effect_code(const unsigned char bytes[EFFECT_CODE_BYTES], char code[EFFECT_CODE_CHARS + 1]);
// The exact inverse for characters 32 to 95. The characters are not
// checked: others give what the arithmetic makes of them, kept to 8 bits.
// Reads exactly 72 characters, NULs included.
void decode_effect_code(const char code[EFFECT_CODE_CHARS], unsigned char bytes[EFFECT_CODE_BYTES]);

// One outline point around the effect's centre: radians in [0, 2 pi) and
// world units.
struct EffectCodePoint {
	float angle;
	float radius;
};

// The values a code carries, by name. Which of them a kind stores follows
// the kinds table (effect_code_stores_*); the others are left out on
// writing and keep these defaults on reading.
struct EffectCodeFields {
	int kind = 0;
	std::vector<EffectCodePoint> outline;
	float hue = 0.0f;
	float saturation = 0.0f;
	float scale = 0.0f;
	float density = 0.0f;
	float base_height = 0.0f;
	float angle = 0.0f;
	// The fountain's flag (byte 47): the editor writes 0.
	int flag = 0;
};

// What a kind stores in its value bytes.
bool effect_code_stores_scale(int kind);
bool effect_code_stores_density(int kind);
bool effect_code_stores_base_height(int kind);
bool effect_code_stores_angle(int kind);

// The 54 bytes of the fields. Values that do not fit their byte are
// clamped: saturation to 255/16, radius to 255, scale and density to
// 255 + 255/256, base height to 0..2047, at most 19 points. The hue keeps
// its low 8 bits (1.00 is stored as 0), angles wrap round the circle, the
// kind byte is the kind's low 8 bits (-1 gives 255). Kinds outside 0 to 16
// store only the kind and the outline.
void pack_effect_code_fields(const EffectCodeFields &fields, unsigned char bytes[EFFECT_CODE_BYTES]);
// The fields of 54 bytes: the kind is byte 0 (0 to 255), at most 19 points,
// and the values the kind stores (none for kinds above 16).
EffectCodeFields unpack_effect_code_fields(const unsigned char bytes[EFFECT_CODE_BYTES]);

#endif

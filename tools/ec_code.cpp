// Writes a map effect code: "ec://" and the 72 characters of its 54 bytes.
// The map tools and the tests write their effect records with it.
//
//   ec-code kind=N [name=value ...]     the fields by name
//   ec-code --bytes b0,b1,...           the bytes themselves (the rest 0)
//
// Fields: kind (0 fire, 1 cloud, 2 fireflies, 3 fountain, 4 torch, 5 magic
// protection, 6 shield, 7 magic immunity, 8 poison, 9 smoke, 10 teleporter,
// 11 leaves, 12 flower petals, 13 waterfall, 14 bees, 15 portal, 16
// candle), hue (0..1), saturation (0..16), scale, density, base_height
// (fountain and waterfall), angle (waterfall and portal, radians), backlit
// (the fountain's flag, 0 or 1), outline=angle:radius;... (radians and
// world units, 19 points kept). a is the kind's first value (its scale or
// its density) and b its second (the scale of the kinds that store both).
// Values are stored as the editor stores them, clamped to their bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "effects/effect_code.h"

namespace {

[[noreturn]] void fail(const std::string &message)
{
	std::fprintf(stderr, "ec-code: %s\n", message.c_str());
	std::exit(2);
}

double number(const std::string &name, const std::string &text)
{
	char *end = nullptr;
	const double value = std::strtod(text.c_str(), &end);
	if (text.empty() || *end != '\0')
		fail("not a number for " + name + ": " + text);
	return value;
}

void read_bytes(const std::string &list, unsigned char bytes[EFFECT_CODE_BYTES])
{
	int count = 0;
	size_t at = 0;
	while (at < list.size()) {
		size_t comma = list.find(',', at);
		if (comma == std::string::npos)
			comma = list.size();
		const std::string item = list.substr(at, comma - at);
		at = comma + 1;
		if (item.empty())
			continue;
		if (count == EFFECT_CODE_BYTES)
			fail("at most 54 bytes");
		char *end = nullptr;
		const long value = std::strtol(item.c_str(), &end, 0);
		if (*end != '\0')
			fail("not a byte: " + item);
		bytes[count++] = static_cast<unsigned char>(value & 255);
	}
}

std::vector<EffectCodePoint> read_outline(const std::string &text)
{
	std::vector<EffectCodePoint> points;
	size_t at = 0;
	while (at < text.size()) {
		size_t end = text.find(';', at);
		if (end == std::string::npos)
			end = text.size();
		const std::string point = text.substr(at, end - at);
		at = end + 1;
		if (point.empty())
			continue;
		const size_t colon = point.find(':');
		if (colon == std::string::npos)
			fail("an outline point is angle:radius, not " + point);
		points.push_back({static_cast<float>(number("outline", point.substr(0, colon))),
			static_cast<float>(number("outline", point.substr(colon + 1)))});
	}
	return points;
}

void read_fields(int argc, char **argv, unsigned char bytes[EFFECT_CODE_BYTES])
{
	std::map<std::string, std::string> given;
	for (int i = 1; i < argc; i++) {
		const char *equals = std::strchr(argv[i], '=');
		if (!equals)
			fail(std::string("a field is name=value, not ") + argv[i]);
		given[std::string(argv[i], static_cast<size_t>(equals - argv[i]))] = equals + 1;
	}
	EffectCodeFields fields;
	if (given.count("kind"))
		fields.kind = static_cast<int>(number("kind", given["kind"]));
	for (const auto &field : given) {
		const std::string &name = field.first;
		const std::string &text = field.second;
		if (name == "kind")
			continue;
		if (name == "outline") {
			fields.outline = read_outline(text);
			continue;
		}
		const float value = static_cast<float>(number(name, text));
		if (name == "hue")
			fields.hue = value;
		else if (name == "saturation")
			fields.saturation = value;
		else if (name == "scale")
			fields.scale = value;
		else if (name == "density")
			fields.density = value;
		else if (name == "a" || name == "b")
			continue; // by the kind, below
		else if (name == "base_height")
			fields.base_height = value;
		else if (name == "angle")
			fields.angle = value;
		else if (name == "backlit")
			fields.flag = value != 0;
		else
			fail("unknown field " + name);
	}
	// The first value is the density of the kinds that store one, else the
	// scale; the second is the scale of the kinds that store both (others
	// have no second value and ignore it).
	const bool two_values = effect_code_stores_density(fields.kind) && effect_code_stores_scale(fields.kind);
	if (given.count("a"))
		(effect_code_stores_density(fields.kind) ? fields.density : fields.scale) =
			static_cast<float>(number("a", given["a"]));
	if (given.count("b") && two_values)
		fields.scale = static_cast<float>(number("b", given["b"]));
	pack_effect_code_fields(fields, bytes);
}

} // namespace

int main(int argc, char **argv)
{
	unsigned char bytes[EFFECT_CODE_BYTES] = {};
	if (argc == 3 && std::strcmp(argv[1], "--bytes") == 0)
		read_bytes(argv[2], bytes);
	else
		read_fields(argc, argv, bytes);
	char code[EFFECT_CODE_CHARS + 1];
	encode_effect_code(bytes, code);
	std::printf("ec://%s\n", code);
	return 0;
}

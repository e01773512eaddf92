/*
 * Turns the weather areas of a map into one mix of weather at the camera. Start-up clears the
 * tables, fills the random table and reads the definitions; weather_set_area then only records a
 * target and a rate. weather_update does the moving: it fades the areas, takes their ratios at the
 * camera, and derives density and colour from those ratios. The results stay in globals, so a
 * reader between two passes sees the last pass's weather.
 */
#include "world/weather.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>


#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "platform/frame_clock.h"
#include "platform/random.h"
#include "render/textures.h"
#include "world/data_xml.h"
#include "world/precipitation.h"
#include "world/scene.h"

// Options.
int use_fog = 1;
int show_weather = 1;
// Whole run.
weather_def weather_defs[MAX_WEATHER_TYPES];
lightning_def lightning_defs[MAX_LIGHTNING_DEFS];
int lightning_defs_count = 0;
// Per map.
weather_area weather_areas[MAX_WEATHER_AREAS];
float weather_ratios[MAX_WEATHER_TYPES] = {1.0f};
float weather_density = 0.0f;
float weather_colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
int wind_speed = 0;
int wind_direction = 0;

namespace
{

using world_xml::attribute_value;
using world_xml::for_each_element;
using world_xml::name_of;
using world_xml::named;

const char *const WEATHER_FILE = "./weather.xml";
const int WORLD_TEXTURE = 3;
const int MAX_WIND_SPEED = 1000;
const float AREA_END_INTENSITY = 0.001f;

float random_table[WEATHER_RANDOM_COUNT];
int random_index = -1;
uint32_t last_update_time = 0;

// The texture stays -1 for an effect that names none. Index 0 keeps the zeros set here, since
// read_effect refuses id 0.
void clear_definition(weather_def &def)
{
	def = weather_def();
	def.texture = -1;
}

// Components left out count as 0, alpha included, because the colour is zeroed first. Values are
// given on a 0..255 scale: g="51" is stored as 0.2 in colour[1].
void read_effect_colour(const xmlNode *node, weather_def &def)
{
	for (float &c : def.colour)
		c = 0.0f;
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		const char *name = reinterpret_cast<const char *>(attr->name);
		static const char *const components = "rgba";
		// The length test comes first because strchr also finds the terminating zero, so an empty
		// name would otherwise match at index 4.
		const char *at = strlen(name) == 1 ? strchr(components, tolower(name[0])) : NULL;
		if (at)
			def.colour[at - components] = static_cast<float>(atof(attribute_value(attr))) / 255.0f;
		else
			LOG_ERROR("unknown attribute for weather effect color: %s", name);
	}
}

void read_effect(const xmlNode *node)
{
	int id = 0;
	bool has_id = false;
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		const char *name = reinterpret_cast<const char *>(attr->name);
		if (strcasecmp(name, "id") == 0)
			id = atoi(attribute_value(attr)), has_id = true;
		else
			LOG_ERROR("unknown attribute for effect: %s", name);
	}
	// Text that is no number becomes 0 through atoi and is refused here too; id 0 is reserved for
	// clear weather.
	if (!has_id || id <= 0) {
		LOG_ERROR("wrong or missing id for weather effect");
		return;
	}
	if (id >= MAX_WEATHER_TYPES) {
		LOG_ERROR("weather effect id %d is above %d, the effect is ignored", id, MAX_WEATHER_TYPES - 1);
		return;
	}
	// The entry is not cleared here, so a second effect with the same id changes only the values
	// it names.
	weather_def &def = weather_defs[id];
	for_each_element(node, [&](const xmlNode *child) {
		if (named(child, "sprites")) {
			def.sprites = get_bool_value(child);
		} else if (named(child, "density")) {
			def.density = get_float_value(child);
		} else if (named(child, "size")) {
			def.size = get_float_value(child);
		} else if (named(child, "speed")) {
			def.speed = get_float_value(child);
		} else if (named(child, "wind_effect")) {
			def.wind_effect = get_float_value(child);
		} else if (named(child, "color")) {
			read_effect_colour(child, def);
		} else if (named(child, "texture")) {
			char file[256];
			get_string_value(file, sizeof(file), child);
			def.texture = load_texture_cached(file, WORLD_TEXTURE);
		} else {
			LOG_ERROR("unknown node for weather effect: %s", name_of(child));
		}
	});
}

void read_lightning(const xmlNode *node)
{
	// Tested before the attributes are read, so a refused sprite loads no texture.
	if (lightning_defs_count >= MAX_LIGHTNING_DEFS) {
		LOG_ERROR("more than %d lightning sprites, the rest are ignored", MAX_LIGHTNING_DEFS);
		return;
	}
	lightning_def def = {-1, 0.0f, 0.0f, 0.0f, 0.0f};
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		const char *name = reinterpret_cast<const char *>(attr->name);
		const char *value = attribute_value(attr);
		if (strcasecmp(name, "texture") == 0)
			def.texture = load_texture_cached(value, WORLD_TEXTURE);
		else if (strcasecmp(name, "x1") == 0)
			def.x1 = static_cast<float>(atof(value));
		else if (strcasecmp(name, "y1") == 0)
			def.y1 = static_cast<float>(atof(value));
		else if (strcasecmp(name, "x2") == 0)
			def.x2 = static_cast<float>(atof(value));
		else if (strcasecmp(name, "y2") == 0)
			def.y2 = static_cast<float>(atof(value));
		else
			LOG_ERROR("unknown attribute for weather effect color: %s", name);
	}
	lightning_defs[lightning_defs_count++] = def;
}

// One step of the wind's random walk toward a drawn target.
void wind_step()
{
	// The draw gives a target of -30 to 30 degrees, and the direction moves one degree towards it
	// per call, whatever time has passed. With a direction of 5 and a draw of 0.9 the target is 24
	// and the direction becomes 6.
	int target_direction = static_cast<int>(weather_random() * 60.0f - 30.0f);
	wind_direction += wind_direction < target_direction ? 1 : wind_direction > target_direction ? -1 : 0;
	wind_direction %= 360;
	int target_speed = static_cast<int>(weather_random() * wind_speed / 5.0f - wind_speed / 10.0f);
	wind_speed += wind_speed < target_speed ? 1 : wind_speed > target_speed ? -1 : 0;
	if (wind_speed < 0)
		wind_speed = 0;
	if (wind_speed > MAX_WIND_SPEED)
		wind_speed = MAX_WIND_SPEED;
}

void fade_areas(uint32_t dt)
{
	for (weather_area &area : weather_areas) {
		if (area.type <= 0 || area.remaining <= 0)
			continue;
		// The step is cut to the time left, so a long pass cannot carry the fade beyond its
		// target. With 10 ms left and a pass of 16 ms, only 10 ms of the rate are added.
		int step = area.remaining <= static_cast<int>(dt) ? area.remaining : static_cast<int>(dt);
		area.remaining -= step;
		area.intensity += step * area.rate;
		if (area.rate < 0.0f) {
			// A falling fade that ends near zero frees the area. The small threshold absorbs the
			// rounding of many added steps, which may never give exactly 0. A fade down to 0.5
			// ends with the area still active.
			if (area.intensity <= AREA_END_INTENSITY)
				area.type = 0, area.intensity = 0.0f;
		} else if (area.intensity > 1.0f) {
			area.intensity = 1.0f;
		}
	}
}

} // namespace

float weather_random()
{
	// The index starts at -1 and is advanced before the read, so the first call returns entry 0;
	// after the last entry the sequence repeats.
	if (++random_index >= WEATHER_RANDOM_COUNT)
		random_index = 0;
	return random_table[random_index];
}

int weather_read_defs(const char *file_name)
{
	xmlDoc *doc = world_xml::read_file(file_name);
	if (!doc) {
		LOG_ERROR("Unable to read weather definition file %s", file_name);
		return 0;
	}
	const xmlNode *root = xmlDocGetRootElement(doc);
	int ok = 0;
	if (!root) {
		LOG_ERROR("Unable to parse weather definition file %s", file_name);
	} else if (!named(root, "weather")) {
		LOG_ERROR("Unknown key \"%s\" (\"weather\" expected).", name_of(root));
	} else {
		// A usable root is enough for success: effects and sprites refused below it are logged but
		// do not change the result.
		ok = 1;
		for_each_element(root, [](const xmlNode *node) {
			if (named(node, "effect"))
				read_effect(node);
			else if (named(node, "lightning"))
				read_lightning(node);
			else
				LOG_ERROR("unknown element for weather: %s", name_of(node));
		});
	}
	xmlFreeDoc(doc);
	return ok;
}

void weather_init()
{
	// Cleared before the file is read, because the readers write over what is there and lightning
	// sprites are appended at the count.
	for (weather_def &def : weather_defs)
		clear_definition(def);
	lightning_defs_count = 0;
	for (weather_area &area : weather_areas)
		area = weather_area();
	for (int t = 0; t < MAX_WEATHER_TYPES; t++)
		weather_ratios[t] = t == 0 ? 1.0f : 0.0f;
	for (float &r : random_table)
		r = (qv_rand() & 0x7fff) / 32767.0f; // rand() / RAND_MAX of a 15-bit runtime
	random_index = -1;
	clear_precipitation();
	init_precipitation_quads();
	weather_read_defs(WEATHER_FILE);
}

void clear_weather()
{
	clear_precipitation();
	for (int t = 0; t < MAX_WEATHER_TYPES; t++)
		weather_ratios[t] = t == 0 ? 1.0f : 0.0f;
	for (weather_area &area : weather_areas)
		area.type = 0;
}

void weather_set_area(int area, float x, float y, float radius, int type, float intensity, int seconds)
{
	if (area < 0 || area >= MAX_WEATHER_AREAS || type < 0 || type >= MAX_WEATHER_TYPES) {
		LOG_ERROR("weather area %d of type %d refused", area, type);
		return;
	}
	weather_area &a = weather_areas[area];
	// Must run before the type is stored. clear_weather resets only the type, so an old intensity
	// may remain, and a new area has to fade in from 0. An area already in use continues from its
	// present intensity: from 0.25 to 0.75 in 2 seconds gives a rate of 0.00025 per ms.
	if (a.type == 0)
		a.intensity = 0.0f;
	a.type = type;
	a.x = x, a.y = y, a.radius = radius;
	a.remaining = seconds * 1000;
	// A fade of no time never runs: the intensity stays where it is.
	a.rate = a.remaining > 0 ? (intensity - a.intensity) / a.remaining : 0.0f;
	if (type == 0)
		a.intensity = 0.0f;
}

int weather_area_type(int area)
{
	return area >= 0 && area < MAX_WEATHER_AREAS ? weather_areas[area].type : 0;
}

// An area's weight falls with the squared distance, from its full intensity at the centre to 0 at
// the edge. At half the radius with intensity 0.8 it adds 0.75 * 0.8 = 0.6, which leaves 0.4 for
// clear weather. A radius of 0 never passes the distance test, so nothing is divided by zero.
void weather_compute_ratios(float ratios[MAX_WEATHER_TYPES], float x, float y)
{
	for (int t = 1; t < MAX_WEATHER_TYPES; t++)
		ratios[t] = 0.0f;
	for (const weather_area &area : weather_areas) {
		if (area.type <= 0)
			continue;
		float dx = x - area.x, dy = y - area.y;
		float d_sq = dx * dx + dy * dy, r_sq = area.radius * area.radius;
		if (d_sq < r_sq)
			ratios[area.type] += (1.0f - d_sq / r_sq) * area.intensity;
	}
	float sum = 0.0f;
	for (int t = 1; t < MAX_WEATHER_TYPES; t++)
		sum += ratios[t];
	if (sum < 1.0f) {
		ratios[0] = 1.0f - sum;
	} else {
		// Overlapping areas can exceed 1 and are scaled back, which leaves no clear share: 0.9 and
		// 0.6 become 0.6 and 0.4.
		ratios[0] = 0.0f;
		for (int t = 1; t < MAX_WEATHER_TYPES; t++)
			ratios[t] /= sum;
	}
}

// The clear share adds nothing, since definition 0 is all zero, and so thins the result: 0.6 of a
// type with density 0.5 gives 0.3.
float weather_compute_density(const float ratios[MAX_WEATHER_TYPES])
{
	float density = 0.0f;
	for (int t = 0; t < MAX_WEATHER_TYPES; t++)
		density += weather_defs[t].density * ratios[t];
	return density;
}

void weather_compute_colour(float colour[4], const float ratios[MAX_WEATHER_TYPES])
{
	for (int c = 0; c < 4; c++) {
		colour[c] = 0.0f;
		for (int t = 0; t < MAX_WEATHER_TYPES; t++)
			colour[c] += weather_defs[t].colour[c] * ratios[t];
	}
}

float weather_get_intensity()
{
	return weather_density;
}

float weather_get_precipitation()
{
	// The combined share of the types other than clear weather.
	return 1.0f - weather_ratios[0];
}

void weather_update()
{
	uint32_t now = cur_time;
	// The unsigned difference stays right when the clock wraps around.
	uint32_t dt = now - last_update_time;
	wind_step();
	update_lightning(now);
	fade_areas(dt);
	// The camera globals hold the negated look-at point, so the signs are turned back to get a
	// world position. The areas must be faded before this call, and density and colour need the
	// new ratios.
	weather_compute_ratios(weather_ratios, -camera_x, -camera_y);
	weather_density = weather_compute_density(weather_ratios);
	weather_compute_colour(weather_colour, weather_ratios);
	update_precipitation(dt);
	last_update_time = now;
}

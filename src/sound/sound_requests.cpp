/*
 * Turns game events into sound objects and answers which sound type belongs to an effect, item,
 * tile or particle file. The requests that start a sound end in add_sound_object_gain, which
 * checks the type and the hour, fills a free object and starts it at once if it can be heard;
 * otherwise the engine's tick takes it up later. The cookie returned is the handle for stopping or
 * changing the sound, and 0 means that no sound was requested. Lookups give a sound type or -1.
 * The functions take the sound list lock themselves, and since it is recursive they may call one
 * another while holding it.
 */
#include "sound/sound_requests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <AL/al.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "platform/random.h"
#include "sound/sound.h"
#include "world/lights.h"
#include "world/tiles.h"

namespace
{

// The folder and extension of a particle file path.
const size_t particle_folder_length = 12; // "./particles/"
const size_t particle_extension_length = 5; // ".part"
// A sound of the same type this near (in both x and y) is not repeated.
const int once_radius = 5;

// Holds the sound list lock for a scope.
class sound_list_lock
{
public:
	sound_list_lock() { LOCK_SOUND_LIST(); }
	~sound_list_lock() { UNLOCK_SOUND_LIST(); }
	// A copy would unlock a second time for a single lock.
	sound_list_lock(const sound_list_lock &) = delete;
	sound_list_lock &operator=(const sound_list_lock &) = delete;
};

sound_xy actor_cell(const actor *a)
{
	if (!a)
		return {0, 0};
	return {static_cast<int>(a->pos_x * 2), static_cast<int>(a->pos_y * 2)};
}

bool at_this_hour(const sound_type &t)
{
	// Minute 95 gives bit 3, so the mask needs 0x0008. From minute 480 on, the bit lies outside
	// the 16 half hours and the sound is refused.
	int bit = scene_minute / 30;
	return bit >= 0 && bit < 16 && (t.time_of_day_flags & (1 << bit)) != 0;
}

bool within_hearing(const sound_type &t, int x, int y)
{
	sound_xy own = actor_cell(own_actor);
	double dx = own.x - x, dy = own.y - y;
	double d = t.distance;
	// A sound exactly at its hearing distance counts as heard.
	return dx * dx + dy * dy <= d * d;
}

bool type_defined(int type)
{
	return type >= 0 && type < num_sound_types;
}

// A request for an actor's sound at its cell, own actor's at the listener.
sound_cookie actor_sound(const actor *a, int type, float gain)
{
	sound_xy c = actor_cell(a);
	return add_sound_object_gain(type, c.x, c.y, a == own_actor, gain);
}

bool contains_case_insensitive(const char *text, int length, const char *part)
{
	size_t n = strlen(part);
	// An empty part would match every text, so it matches none.
	if (n == 0 || length < 0)
		return false;
	// The bound keeps the comparison within length characters: with length 5 and a part of 3, the
	// last start is index 2.
	for (int i = 0; i + static_cast<int>(n) <= length && text[i]; i++)
		if (strncasecmp(text + i, part, n) == 0)
			return true;
	return false;
}

} // namespace

int get_sound_index(const char *name)
{
	sound_list_lock lock;
	return find_sound_type(name);
}

sound_cookie add_sound_object_gain(int type, int x, int y, int own, float gain)
{
	sound_list_lock lock;
	// -1 is the usual result of a lookup without a sound and passes silently; other invalid
	// numbers are logged below.
	if (num_sound_types == 0 || type == -1)
		return 0;
	if (type < 0 || type >= MAX_SOUND_TYPES || type >= num_sound_types) {
		LOG_ERROR("%s: %i", number_str, type);
		return 0;
	}
	const sound_type &t = sound_type_data[type];
	if (!at_this_hour(t))
		return 0;
	int n = get_free_sound_object();
	if (n < 0) {
		// A full table is reported only while sound is turned on.
		if (sound_on && enable_sound)
			LOG_ERROR("Error: Too many sounds loaded. Not playing this sound: %d (%s)\n", type, t.name);
		return 0;
	}
	sound_object &o = sound_objects[n];
	if (own) {
		sound_xy c = actor_cell(own_actor);
		x = c.x;
		y = c.y;
	}
	o.type = type;
	o.x = x;
	o.y = y;
	// Entries are reused, so each field is set again. The gain of -1 makes the first update reach
	// the source.
	o.variant = -1;
	o.loaded = o.playing = 0;
	o.gain = gain;
	o.current_gain = -1.0f;
	o.cookie = new_sound_cookie();
	o.age_ms = 0;
	// If this is skipped or fails, the object stays in the table without a source and the cookie
	// is returned all the same; update_sound later starts or drops it.
	if (sound_inited && sound_on && enable_sound) {
		o.variant = pick_sound_variant(type);
		if (o.variant >= 0) {
			o.loaded = 1;
			// A sound that is not positional starts at any distance.
			if (!t.positional || within_hearing(t, x, y))
				play_sound_object(n, x, y, gain);
		}
	}
	return o.cookie;
}

sound_cookie add_sound_object(int type, int x, int y, int own)
{
	return add_sound_object_gain(type, x, y, own, 1.0f);
}

sound_cookie add_positional_sound(int type, int x, int y)
{
	return add_sound_object_gain(type, x, y, 0, 1.0f);
}

sound_cookie add_positional_sound_once(int type, int x, int y)
{
	// Held from the search to the insertion, so that no other thread can add the same sound in
	// between.
	sound_list_lock lock;
	// With a radius of 5, an offset of (5, 5) still suppresses the new sound and (6, 0) does not.
	// The caller gets 0, not the cookie of the sound already there.
	for (const sound_object &o : sound_objects)
		if (o.type == type && o.cookie && abs(x - o.x) <= once_radius && abs(y - o.y) <= once_radius)
			return 0;
	return add_positional_sound(type, x, y);
}

sound_cookie add_server_sound(int id, int x, int y, int gain)
{
	int type;
	{
		sound_list_lock lock;
		type = id >= 0 && id < NUM_SERVER_SOUNDS ? sound_server_ids[id] : -1;
	}
	if (type < 0) {
		LOG_ERROR("Unable to find server sound: %i", id);
		return 0;
	}
	// The whole number is used directly as a gain factor, so 1 leaves the sound unchanged.
	return add_sound_object_gain(type, x, y, 0, static_cast<float>(gain));
}

sound_cookie add_spell_sound(int spell)
{
	if (spell < 0 || spell >= NUM_SPELL_SOUNDS)
		return 0;
	sound_list_lock lock;
	int type = spell_sounds[spell];
	if (type < 0)
		return 0;
	// A spell sound already present is shared: the caller gets its cookie and no second object is
	// made.
	for (const sound_object &o : sound_objects)
		if (o.type == type && o.cookie)
			return o.cookie;
	return add_sound_object_gain(type, 0, 0, 1, 1.0f);
}

sound_cookie add_battlecry_sound(actor *a)
{
	// On average one call in three goes on to a battle cry.
	if (!a || qv_rand() % 3 != 2)
		return 0;
	const actor_def &def = actors_defs[a->actor_type];
	return actor_sound(a, def.battlecry_sound, def.battlecry_sound_scale);
}

sound_cookie add_death_sound(actor *a)
{
	if (!a)
		return 0;
	int sound = actors_defs[a->actor_type].frames[cal_actor_die1_frame].sound;
	if (sound < 0)
		return 0;
	return actor_sound(a, sound, 1.0f);
}

void handle_walking_sound(actor *a, int sound)
{
	if (!a || a->anim_sound_scale <= 0.0f)
		return;
	sound_xy c = actor_cell(a);
	// -1 asks for a choice by the ground: a walk boundary of the map comes first, then the tile
	// type with the actor's type, then the general default.
	if (sound == -1) {
		sound = get_walk_boundary_sound(c.x, c.y);
		if (sound < 0)
			sound = get_tile_type_sound(get_tile_type(c.x, c.y), actors_defs[a->actor_type].type_name);
		if (sound < 0)
			sound = walking_default_sound;
	}
	if (sound < 0)
		return;
	sound_list_lock lock;
	int n = get_sound_object_index(a->anim_sound_cookie);
	if (n >= 0) {
		int type = sound_objects[n].type;
		// The same sound simply goes on; starting it again at each step would make it stutter.
		if (type == sound)
			return;
		// Only a previous walking sound is cut off. One of another kind plays on by itself, since
		// the actor's cookie is overwritten below.
		if (type_defined(type) && sound_type_data[type].type == SOUND_KIND_WALKING)
			stop_sound(a->anim_sound_cookie);
	}
	a->anim_sound_cookie = add_sound_object_gain(sound, c.x, c.y, a == own_actor, a->anim_sound_scale);
}

void check_sound_warnings(const char *text, int length)
{
	if (!text)
		return;
	int sound = -1;
	{
		sound_list_lock lock;
		// The list is filled from its start: past its count every slot is
		// free.
		const int count = std::min(num_sound_warnings, MAX_SOUND_WARNINGS);
		for (int i = 0; i < count; i++) {
			const sound_warning &w = sound_warnings[i];
			// The first entry in list order wins, so one text sets off at most one warning.
			if (w.sound >= 0 && contains_case_insensitive(text, length, w.text)) {
				sound = w.sound;
				break;
			}
		}
	}
	if (sound >= 0)
		add_sound_object_gain(sound, 0, 0, 1, 1.0f);
}

void stop_sound(sound_cookie cookie)
{
	if (!cookie)
		return;
	sound_list_lock lock;
	int n = get_sound_object_index(cookie);
	if (n < 0)
		return;
	// The source is released while the object still exists, so that no source is left pointing at
	// a free entry. A cookie whose sound has already ended has no object and returns above.
	if (sound_objects[n].playing)
		unload_source(get_source_index_by_cookie(cookie));
	free_sound_object(n);
}

void stop_sounds_at(int x, int y)
{
	sound_list_lock lock;
	// Stopping clears the entry in place and the table keeps its size, so the loop can go on. The
	// cookie is passed by value and survives the clearing.
	for (const sound_object &o : sound_objects)
		if (o.cookie && o.x == x && o.y == y)
			stop_sound(o.cookie);
}

void stop_all_sounds()
{
	if (!sound_inited)
		return;
	{
		sound_list_lock lock;
		for (const sound_object &o : sound_objects) {
			if (!o.cookie)
				continue;
			bool endless = type_defined(o.type) && sound_type_data[o.type].loops == 0;
			// Finite sounds that are playing may finish; endless ones and those still waiting are
			// removed.
			if (!o.playing || endless)
				stop_sound(o.cookie);
		}
		for (sound_stream &s : sound_streams)
			if (&s != music_stream)
				destroy_stream(&s);
		// The music stream is not destroyed here; only its fade is set.
		if (music_stream)
			music_stream->fade = -1;
		restart_spell_sounds_pending = 1;
	}
	alGetError();
}

int sound_loops_forever(sound_cookie cookie)
{
	sound_list_lock lock;
	int n = get_sound_object_index(cookie);
	return n >= 0 && type_defined(sound_objects[n].type) && sound_type_data[sound_objects[n].type].loops == 0;
}

int get_effect_sound(int effect_id)
{
	sound_list_lock lock;
	for (int i = 0; i < num_effect_sounds; i++)
		if (effect_sound_defs[i].id == effect_id)
			return effect_sound_defs[i].sound;
	return -1;
}

int get_particle_sound(const char *path)
{
	if (!path)
		return -1;
	size_t len = strlen(path);
	// Only the length is checked, not the folder or extension. "./particles/fire.part" has 21
	// characters, so 21 - 12 - 5 leaves the 4 of "fire".
	if (len < particle_folder_length + particle_extension_length)
		return -1;
	char name[sizeof(particle_sound_defs[0].file)];
	safe_strncpy2(name, path + particle_folder_length, sizeof(name),
		      len - particle_folder_length - particle_extension_length);
	sound_list_lock lock;
	for (int i = 0; i < num_particle_sounds; i++)
		if (strcasecmp(particle_sound_defs[i].file, name) == 0)
			return particle_sound_defs[i].sound;
	return -1;
}

int get_item_use_sound(int image_id)
{
	sound_list_lock lock;
	for (int i = 0; i < num_item_sounds; i++)
		for (int k = 0; k < item_sound_defs[i].num_image_ids; k++)
			if (item_sound_defs[i].image_ids[k] == image_id)
				return item_sound_defs[i].sound;
	return -1;
}

int get_item_use_with_sound(int image_a, int image_b)
{
	char name[40];
	// The pair is looked up as a sound type name, and order counts: images 5 and 7 give "5 on 7",
	// not "7 on 5".
	safe_snprintf(name, sizeof(name), "%d on %d", image_a, image_b);
	return get_sound_index(name);
}

int get_tile_type_sound(int tile_type, const char *actor_type_name)
{
	if (tile_type == -1)
		return -1;
	sound_list_lock lock;
	for (int i = 0; i < num_tile_type_sounds; i++) {
		const tile_type_sound &t = tile_type_sound_defs[i];
		bool listed = false;
		for (int k = 0; k < t.num_tile_types && !listed; k++)
			listed = t.tile_types[k] == tile_type;
		// The first entry that lists the tile type decides, even if it only has its default sound
		// to offer.
		if (!listed)
			continue;
		for (int k = 0; k < t.num_actor_entries && actor_type_name; k++)
			if (strcasestr(t.actor_entries[k].actor_types, actor_type_name))
				return t.actor_entries[k].sound;
		return t.default_sound;
	}
	return -1;
}

int get_walk_boundary_sound(int x, int y)
{
	sound_list_lock lock;
	if (current_map_sound_def < 0 || current_map_sound_def >= num_map_sound_defs)
		return -1;
	const map_sound_def &d = map_sound_defs[current_map_sound_def];
	if (d.id < 0)
		return -1;
	for (int i = 0; i < d.num_walk_boundaries; i++) {
		const sound_boundary &b = d.walk_boundaries[i];
		// A boundary without a sound is passed over, so a later one covering the same cell can
		// still supply it.
		if (b.background_sound >= 0 && point_in_boundary(x, y, &b))
			return b.background_sound;
	}
	return -1;
}

sound_object find_sound_object(sound_cookie cookie)
{
	sound_list_lock lock;
	int n = get_sound_object_index(cookie);
	// Returns a copy, which the caller can read without the lock but which no longer follows the
	// sound. For an unknown cookie only type -1 marks the result; the other fields are zero.
	if (n >= 0)
		return sound_objects[n];
	sound_object none = sound_object();
	none.type = -1;
	return none;
}

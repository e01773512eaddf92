#include "sound/sound.h"

#include "base/asc.h"

// Options.
int disable_sound = 0;
char sound_device[31] = "";
int enable_sound = 0;
int enable_music = 0;
float sound_gain = 1.0f;
float crowd_gain = 1.0f;
float enviro_gain = 1.0f;
float actor_gain = 1.0f;
float walking_gain = 1.0f;
float gamewin_gain = 1.0f;
float client_gain = 1.0f;
float warn_gain = 1.0f;
float music_gain = 1.0f;

void toggle_no_sound(int *var)
{
	*var = !*var;
}

void toggle_sounds(int *var)
{
	*var = !*var;
}

void toggle_music(int *var)
{
	*var = !*var;
}

// Whole run.
sound_object sound_objects[MAX_SOUND_OBJECTS];

namespace
{

sound_cookie last_cookie = 0;

sound_cookie start_sound_object(int type, int server, int x, int y, float gain)
{
	if (disable_sound)
		return 0;
	for (sound_object &s : sound_objects) {
		if (s.cookie)
			continue;
		if (++last_cookie == 0)
			last_cookie = 1;
		s = {last_cookie, type, server, x, y, gain};
		return s.cookie;
	}
	return 0;
}

} // namespace

sound_cookie add_server_sound(int server_sound, int x, int y, int gain)
{
	return start_sound_object(server_sound, 1, x, y, static_cast<float>(gain));
}

sound_cookie add_positional_sound(int type, int x, int y)
{
	return type < 0 ? 0 : start_sound_object(type, 0, x, y, 1.0f);
}

sound_cookie add_positional_sound_once(int type, int x, int y)
{
	return add_positional_sound(type, x, y);
}

void stop_sound(sound_cookie cookie)
{
	for (sound_object &s : sound_objects)
		if (cookie && s.cookie == cookie)
			s = sound_object();
}

void stop_sounds_at(int x, int y)
{
	for (sound_object &s : sound_objects)
		if (s.cookie && s.x == x && s.y == y)
			s = sound_object();
}

void sound_source_set_gain(sound_cookie cookie, float gain)
{
	for (sound_object &s : sound_objects)
		if (cookie && s.cookie == cookie)
			s.gain = gain;
}

const sound_object *find_sound_object(sound_cookie cookie)
{
	for (const sound_object &s : sound_objects)
		if (cookie && s.cookie == cookie)
			return &s;
	return nullptr;
}

int get_particle_sound(const char *file_name)
{
	(void)file_name;
	return -1;
}

// The item sound entries are read with the sound definitions; until then
// no item has a use sound.
int get_item_use_sound(int)
{
	return -1;
}

int get_item_use_with_sound(int image_a, int image_b)
{
	char name[40];
	safe_snprintf(name, sizeof(name), "%d on %d", image_a, image_b);
	return get_sound_index(name);
}

void check_sound_warnings(const char *text, int len)
{
	(void)text;
	(void)len;
}

// No sound definitions are loaded yet: every name is unknown and nothing
// plays, so nothing needs stopping.
int get_sound_index(const char *)
{
	return -1;
}

unsigned int add_sound_object(int, int, int, int)
{
	return 0;
}

int sound_definitions_loaded = 0;

sound_cookie add_sound_object_gain(int, int, int, int, float)
{
	return 0;
}

void stop_all_sounds() {}

void turn_music_on() {}

// The music list is read with the sound configuration; without it there is
// no song to start.
void play_music_list_song(int) {}

// The playlists and map sound definitions are read with the sound
// configuration, which arrives with the sound system.
void load_map_playlist() {}
void select_map_sound_def(int) {}
void init_sound_lists()
{
}

int load_sound_config(const char *)
{
	return 0;
}

void turn_sound_on()
{
}

void turn_sound_off()
{
}

void destroy_sound()
{
}

void clear_sound_data()
{
}

void free_sound_lists()
{
}

void update_sound(int)
{
}



int sound_loops_forever(sound_cookie)
{
	return 0;
}

void handle_walking_sound(actor *, int) {}
void add_battlecry_sound(actor *) {}
void add_death_sound(actor *) {}

// Whole run.
int music_win = -1;

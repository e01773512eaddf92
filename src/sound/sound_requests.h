// The game's sound requests: the rest of the client asks for sounds by sound
// type and walk cell and gets a cookie back (0: nothing was created), stops
// them by cookie or by place, and looks up the sound of an effect, a
// particle system, an item or a spell. A request only creates a sound
// object; it starts at once when it can, otherwise by the next tick. With
// own = 1 the object is placed at the own actor's cell (it does not follow
// the actor; only sounds whose cookie an actor holds do).
//
// Also here: the server's PLAY_SOUND numbers, the actors' walking sounds and
// the chat warnings.
//
// Requests come from the main thread, stop_all_sounds also from the network
// thread. Every function takes sound_list_mutex itself (it is recursive),
// the object table lookups included, since the tick frees entries.
#ifndef QV_SOUND_SOUND_REQUESTS_H
#define QV_SOUND_SOUND_REQUESTS_H

#include "sound/sound_engine.h"

struct actor;

int get_sound_index(const char *name);
sound_cookie add_sound_object_gain(int type, int x, int y, int own, float gain);
sound_cookie add_sound_object(int type, int x, int y, int own);
sound_cookie add_positional_sound(int type, int x, int y);
// 0 without a request when a sound of the same type lies within 5 cells in
// both x and y.
sound_cookie add_positional_sound_once(int type, int x, int y);
// Server sound number 0 to 9 (sound_server_ids).
sound_cookie add_server_sound(int id, int x, int y, int gain);
// The spell effect's sound (0 to 9); an existing object of that type gives
// its own cookie.
sound_cookie add_spell_sound(int spell);
sound_cookie add_battlecry_sound(actor *a);
sound_cookie add_death_sound(actor *a);
void handle_walking_sound(actor *a, int sound);
void check_sound_warnings(const char *text, int length);
void stop_sound(sound_cookie cookie);
void stop_sounds_at(int x, int y);
// Stops every waiting and every endless sound and the streams but the
// music, which fades out; playing finite sounds finish.
void stop_all_sounds();
int sound_loops_forever(sound_cookie cookie);

int get_effect_sound(int effect_id);
// "./particles/<name>.part" gives the sound of <name>.
int get_particle_sound(const char *path);
int get_item_use_sound(int image_id);
int get_item_use_with_sound(int image_a, int image_b);
int get_tile_type_sound(int tile_type, const char *actor_type_name);
int get_walk_boundary_sound(int x, int y);

// A copy of a sound object found by cookie (type -1 when there is none),
// read under the lock.
sound_object find_sound_object(sound_cookie cookie);

#endif

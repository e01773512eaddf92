// Actor records and the table of actors near the player. Every character
// and creature the server shows is one heap record referenced from
// actors_list (slots 0 .. actors_count - 1, 1000 at most); the record is
// owned by the table and freed only by the removal functions. Partner
// actors (mounts) have the id -1 and name their main actor's slot in
// attached_actor, which names theirs.
//
// Lock: actors_list_mutex is recursive. The main thread takes it wherever
// it creates, removes or changes actors; create_actor and
// create_enhanced_actor return with it held and their callers unlock once.
// The main thread reads the table without it (it is the only writer); the
// sound threads lock it to read positions. find_actor_by_id never locks.
//
// Geometry: positions are world units (walk cell * 0.5 at rest); 0.25 is
// added to reach the centre of a walk cell; a height of exactly 0 means the
// ground height of the walk cell. The model is turned by 180 - rot_z about
// z, then by rot_x and rot_y.
//
// This header also brings the subsystem's other headers (definitions,
// command queue, health, buffs, enhanced actors), so callers include one.
#ifndef QV_ACTORS_ACTORS_H
#define QV_ACTORS_ACTORS_H

#include <cstdint>

#include <SDL/SDL_mutex.h>

#include "actors/actor_defs.h"
#include "render/textures.h"

class CalModel;
struct ec_internal_reference;
typedef ec_internal_reference *ec_reference;
typedef unsigned int sound_cookie;

// enhanced_actor, the body parts the skin is made of, is the skins' record
// (render/textures.h).

const int MAX_ACTORS = 1000;
const int MAX_CMD_QUEUE = 31; // 30 waiting commands and a closing 0
const int ACTOR_RECORD_NAME_SIZE = 256;
const int ACTOR_TITLE_SIZE = 20;
const int OVERHEAD_TEXT_SIZE = 160;
const int MAX_PENDING_PART_CHANGES = 16;
const int NUM_BUFF_EFFECTS = 11;

struct actor
{
	int actor_id;   // server id; -1 for a partner actor
	int actor_type; // index into actors_defs
	CalModel *calmodel; // null: the type has no core model, never drawn

	// The running animation (cal_actor_set_anim).
	int cur_anim; // Cal3D animation index, -1 none
	int cur_anim_kind; // 0 cycle, 1 action
	float anim_duration, anim_speed;
	int anim_sound;
	float anim_sound_scale;
	sound_cookie anim_sound_cookie;
	actor_anim idle_group_anims[MAX_IDLE_GROUPS];
	int idle_groups_active;
	float anim_time; // seconds played, scaled
	uint32_t anim_start_time;
	float bbox_min[3], bbox_max[3]; // model space, from the skeleton

	// Queued body-part changes of an enhanced actor: item (negative =
	// remove) and slot, replayed by the next state pass.
	int pending_part_items[MAX_PENDING_PART_CHANGES];
	int pending_part_slots[MAX_PENDING_PART_CHANGES];
	int pending_part_count;
	uint8_t defer_part_changes;

	double pos_x, pos_y, pos_z;
	float scale;
	int tile_x, tile_y;
	float rot_x, rot_y, rot_z; // degrees; rot_z is the facing
	float banner_height;
	int cur_weapon, cur_shield;
	int is_enhanced;
	enhanced_actor *body_parts;
	uint8_t skin_in_actor_texture;
	int texture_id; // plain: texture handle; enhanced: actor-texture slot
	char actor_name[ACTOR_RECORD_NAME_SIZE];
	char actor_title[ACTOR_TITLE_SIZE];

	// Command queue and motion.
	int command_queue[MAX_CMD_QUEUE];
	uint8_t current_command, busy, seated, fighting;
	double move_speed_x, move_speed_y, move_speed_z; // units per ms
	int move_time_left;
	float rotate_speed_x, rotate_speed_y, rotate_speed_z; // degrees per ms
	int rotate_time_left;
	uint8_t moving, rotating, wait_anim_end, idle_started, sit_idle_started, dead;

	// Health.
	int damage; // last damage (positive) or heal (negative)
	int damage_ms;
	uint32_t damage_time;
	uint16_t cur_health, max_health; // max 0: cur_health is a level 0..6
	uint8_t ghost, has_alpha;
	int kind_of_actor;
	uint32_t buffs;
	char overhead_text[OVERHEAD_TEXT_SIZE];
	int overhead_text_ms;
	int in_combat;
	int queued_tile_x, queued_tile_y, queued_rot;
	int attached_actor; // slot of the partner, -1 none
	// Set on a partner made by create_attached_actor: its id -1 is no
	// server id (the server's 65535 is -1 too), so lookups skip it.
	uint8_t is_partner;
	float attachment_shift[3];
	// Cluster of the walk cell under the actor; actors of another non-zero
	// cluster than the player's are not drawn.
	int16_t map_cluster;
	// The auras by buff bit, held (ec_hold) until the bit clears or the
	// actor goes.
	ec_reference buff_effects[NUM_BUFF_EFFECTS];
};

// Per connection: the actors by slot, one past the highest used slot, the
// player's own actor (null until the server names it) and its id (-1 until
// YOU_ARE).
extern actor *actors_list[MAX_ACTORS];
extern int actors_count;
extern actor *own_actor;
extern int own_actor_id;
// Whole run: the recursive actor-table lock, made by init_actors_list.
extern SDL_mutex *actors_list_mutex;

// Option: the size factor of the titles drawn over actors.
extern float taille_titre_texte;

// Options: floating damage and healing numbers; selection by the name
// banner; a backdrop behind banners; the own mana as numbers and as a bar;
// blood on hits.
extern int use_floating_messages;
extern int select_with_mouse_on_banner;
extern int use_alpha_banner;
extern int view_mp;
extern int view_mana_bar;
extern int enable_blood;
// Option: names are drawn over actors.
extern int show_actor_names;

void init_actors_list();
void destroy_actors_mutex();
// Slot of a new plain actor, returned with the lock held; -1 (lock not
// held) when the table is full.
int create_actor(const char *skin_name, int actor_id, float x, float y, float z, float z_rot, float scale);
// The partner (mount) of an existing actor; the caller holds the lock.
void create_attached_actor(int main_id, int partner_type);
// The first actor with that server id, or null.
actor *find_actor_by_id(int actor_id);
// Whether the record is the server's actor of that (normalised) id; a
// partner never is.
bool actor_has_server_id(const actor *a, int actor_id);
// ADD_NEW_ACTOR: slot of the new actor or -1.
int handle_add_new_actor(const uint8_t *payload, int length);
// Speech text, cut to 159 characters; lives 200 ms per character + 500.
// A null actor or text is ignored.
void set_actor_overhead_text(actor *a, const char *text);
// Column-major 3x3: Rz(180 - rot_z) * Rx(rot_x) * Ry(rot_y).
void get_actor_rotation_matrix(const actor *a, float out[9]);
// Actor-local point to world; a null matrix is computed.
void transform_point_by_actor(const actor *a, const float point[3], const float *matrix, float out[3]);
// Non-zero while the actor walks or its next command is a one-cell step
// (0 for no actor).
int actor_is_moving(const actor *a);

#include "actors/actor_health.h"
#include "actors/actor_scripts.h"
#include "actors/buffs.h"
#include "actors/new_actors.h"

#endif

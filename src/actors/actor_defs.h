// Actor types: the 256 definitions read once at start-up from
// "actor_defs/actor_defs.xml" (external entities included), with their
// Cal3D core models, animation frames, idle groups, sounds, body-part
// tables and attachments, and the 256 x 256 attachment entries of actor
// pairs. Filled by load_actor_defs, read-only while the client runs, freed
// by free_actor_defs, which returns the tables to zero by clearing only the
// records that were written (pages never written cost no memory: a data
// tree fills a few of the 10 MB). A bad element is logged and skipped; the rest of the
// actor and of the file is still read. An id used twice is logged and the
// second definition is read over the first. Element names are compared
// without regard to case. Main thread only.
#ifndef QV_ACTORS_ACTOR_DEFS_H
#define QV_ACTORS_ACTOR_DEFS_H

#include <cstdint>

class CalCoreModel;

const int MAX_ACTOR_DEFS = 256;
const int MAX_IDLE_GROUPS = 16;
const int MAX_IDLE_GROUP_ANIMS = 16;
const int NUM_ACTOR_FRAMES = 43;
const int NUM_WEAPON_FRAMES = 25;
const int ACTOR_DEF_NAME_SIZE = 128;

// One animation wherever an actor animation is named.
struct actor_anim
{
	int anim_index; // Cal3D core animation id, -1 none
	int kind; // 0 cycle, 1 action
	float duration; // seconds
	float duration_scale; // playback speed factor
	int sound; // sound index, -1 none
	float sound_scale;
};

// Frame slots of actor_def::frames.
enum actor_frame {
	cal_actor_walk_frame = 0,
	cal_actor_run_frame,
	cal_actor_die1_frame,
	cal_actor_die2_frame,
	cal_actor_pain1_frame,
	cal_actor_pick_frame,
	cal_actor_drop_frame,
	cal_actor_idle1_frame,
	cal_actor_harvest_frame,
	cal_actor_attack_cast_frame,
	cal_actor_attack_ranged_frame,
	cal_actor_pain2_frame,
	cal_actor_sit_down_frame,
	cal_actor_stand_up_frame,
	cal_actor_idle_sit_frame,
	cal_actor_combat_idle_frame,
	cal_actor_in_combat_frame,
	cal_actor_out_combat_frame,
	cal_actor_attack_up_1_frame,
	cal_actor_attack_down_1_frame = cal_actor_attack_up_1_frame + 10,
	cal_actor_idle2_frame = cal_actor_attack_down_1_frame + 10,
	cal_actor_salut_frame,
	cal_actor_danse_frame,
	cal_actor_salto_frame,
	cal_actor_roue_frame,
};

enum glow_mode { GLOW_NONE = 0, GLOW_FIRE, GLOW_ICE, GLOW_THERMAL, GLOW_MAGIC };

struct body_part
{
	char model_name[ACTOR_DEF_NAME_SIZE];
	char skin_name[ACTOR_DEF_NAME_SIZE];
	char skin_mask[ACTOR_DEF_NAME_SIZE];
	int glow;
	int mesh_index;
};

struct weapon_part
{
	char model_name[ACTOR_DEF_NAME_SIZE];
	char skin_name[ACTOR_DEF_NAME_SIZE];
	char skin_mask[ACTOR_DEF_NAME_SIZE];
	int glow;
	int mesh_index;
	actor_anim frames[NUM_WEAPON_FRAMES];
};

struct shirt_part
{
	char model_name[ACTOR_DEF_NAME_SIZE];
	char arms_name[ACTOR_DEF_NAME_SIZE];
	char torso_name[ACTOR_DEF_NAME_SIZE];
	char arms_mask[ACTOR_DEF_NAME_SIZE];
	char torso_mask[ACTOR_DEF_NAME_SIZE];
	int mesh_index;
};

struct skin_part
{
	char hands_name[ACTOR_DEF_NAME_SIZE];
	char head_name[ACTOR_DEF_NAME_SIZE];
	char arms_name[ACTOR_DEF_NAME_SIZE];
	char body_name[ACTOR_DEF_NAME_SIZE];
	char legs_name[ACTOR_DEF_NAME_SIZE];
	char feet_name[ACTOR_DEF_NAME_SIZE];
	int mesh_index;
};

struct hair_part
{
	char hair_name[ACTOR_DEF_NAME_SIZE];
	int mesh_index;
};

// Legs and boots: skin, mesh, mask, glow, mesh index.
struct legs_part
{
	char skin_name[ACTOR_DEF_NAME_SIZE];
	char model_name[ACTOR_DEF_NAME_SIZE];
	char skin_mask[ACTOR_DEF_NAME_SIZE];
	int glow;
	int mesh_index;
};
typedef legs_part boots_part;

// Table capacities, indexed by the element's id.
const int ACTOR_HEAD_SIZE = 10;
const int ACTOR_SHIELD_SIZE = 40;
const int ACTOR_CAPE_SIZE = 100;
const int ACTOR_HELMET_SIZE = 100;
const int ACTOR_NECK_SIZE = 20;
const int ACTOR_LEGS_SIZE = 80;
const int ACTOR_BOOTS_SIZE = 40;
const int ACTOR_SHIRT_SIZE = 100;
const int ACTOR_SKIN_SIZE = 10;
const int ACTOR_HAIR_SIZE = 20;
const int ACTOR_WEAPON_SIZE = 240;

struct idle_group
{
	char name[32];
	int count;
	actor_anim anims[MAX_IDLE_GROUP_ANIMS];
};

struct actor_def
{
	int type_id;
	char type_name[66];
	char skin_name[ACTOR_DEF_NAME_SIZE];
	char file_name[256];
	float actor_scale; // size factor of the type's actors
	float scale; // scale the animations are loaded at
	float mesh_scale;
	float bone_scale;
	CalCoreModel *core_model; // null: no skeleton element
	idle_group idle_groups[MAX_IDLE_GROUPS];
	int idle_group_count;
	actor_anim frames[NUM_ACTOR_FRAMES];
	int skeleton_index; // skeletons_list entry, -1 none
	int battlecry_sound;
	float battlecry_sound_scale;
	body_part *head_table;
	body_part *shield_table;
	body_part *cape_table;
	body_part *helmet_table;
	body_part *neck_table;
	weapon_part *weapon_table;
	shirt_part *shirt_table;
	skin_part *skin_table;
	hair_part *hair_table;
	boots_part *boots_table;
	legs_part *legs_table;
	double walk_speed;
	double run_speed;
	uint8_t ghost;
};

// How an actor type carries another (a mount and its rider).
struct attached_actor_def
{
	int holder; // non-zero: the main actor is the held one
	int parent_bone; // in the other type's skeleton, -1 none
	int local_bone; // in this type's skeleton
	float held_shift[3];
	actor_anim held_walk, held_run, held_idle, held_pain;
};

// Whole run (filled at start-up).
extern actor_def actors_defs[MAX_ACTOR_DEFS];
// Row: the type holding the actor_attachment element; column: its id.
extern attached_actor_def attached_actors_defs[MAX_ACTOR_DEFS][MAX_ACTOR_DEFS];

// Reads "actor_defs/actor_defs.xml" through the file system.
void load_actor_defs();
// Reads one definitions file (a path libxml2 opens through the file
// system); load_actor_defs calls it with the standard name.
void load_actor_defs_file(const char *path);
void free_actor_defs();

#endif

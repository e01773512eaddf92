// Known skeleton files and the bones of their body parts. Each skeleton
// file an actor type names is registered once (by exact file name) and
// gets the bone numbers of 14 body-part slots, found by bone name from a
// table chosen by the end of the file name (first match wins); any other
// skeleton is logged and its head, mouth and neck are guessed. At most
// MAX_SKELETONS files: a further one is refused with a log line and its
// types get no bone slots. Filled while the definitions load, read by the
// effect binding and the drawing. Main thread only.
#ifndef QV_ACTORS_SKELETONS_H
#define QV_ACTORS_SKELETONS_H

#include <cal3d/cal3d.h>

struct actor;

const int MAX_SKELETONS = 40;
const int NUM_BODY_PARTS = 14;

enum skeleton_part {
	body_top_bone = 0, // head (or jaw)
	mouth_bone = 1,
	neck_bone = 2, // neck or upper body
	body_bone = 3,
	cape1_bone = 4,
	cape2_bone = 5,
	cape3_bone = 6,
	weapon_left_bone = 7,
	weapon_right_bone = 8,
	staff_right_bone = 9,
	unused_bone = 10,
	hand_left_bone = 11,
	hand_right_bone = 12,
	head_bone = 13,
};

struct skeleton_types
{
	char skeleton_name[128];
	int bones[NUM_BODY_PARTS];
};

// Whole run.
extern skeleton_types skeletons_list[MAX_SKELETONS];
extern int skeletons_count;

// The entry of that file name, added when new; -1 when the table is full.
int register_skeleton(CalCoreModel *core_model, const char *skeleton_file);
// The highest-numbered bone of that name, or -1 (logged).
int get_skeleton_bone_by_name(CalCoreSkeleton *core_skeleton, const char *bone_name);
// The bone of a body-part slot of the actor's skeleton, -1 when unknown.
int get_actor_bone_id(const actor *a, int slot);
// The bone's position in the actor's model space (plus offset turned by
// the bone's rotation); out is unchanged for a bad bone or no model.
void get_actor_bone_position(const actor *a, int bone, const float *offset, float out[3]);

#endif

/*
 * Builds, for a skeleton file, the table that turns body-part slots into bone numbers, then
 * answers from it where an actor's part is. register_skeleton fills one entry of skeletons_list,
 * from the bone names of a matching row or, without a match, by guessing. get_actor_bone_id goes
 * from the actor's type to that entry, and the number it returns is what get_actor_bone_position
 * expects. An unknown slot is -1 throughout, and both lookups accept it. Registration has to come
 * before the lookups, since skeletons_count bounds which entries they may read.
 */
#include "actors/skeletons.h"

#include <cstring>

#include "actors/actors.h"
#include "actors/cal3d_wrapper.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"

skeleton_types skeletons_list[MAX_SKELETONS];
int skeletons_count = 0;

namespace
{

// A bone name, or a copy of another slot ("=N"), or nothing.
struct bone_rule
{
	// When set, name wins and copy_of is not looked at.
	const char *name;
	int copy_of;
};

// Neither a name nor a copy, so the slot keeps the -1 that register_skeleton put there.
const bone_rule NONE = {nullptr, -1};

struct skeleton_row
{
	// Compared with the tail of the file name, case included, so the row "bear.csf" also serves a
	// file named "blackbear.csf".
	const char *ending;
	bone_rule slots[NUM_BODY_PARTS];
};

bone_rule B(const char *name) { return {name, -1}; }
// The slot must be lower than the position where the rule stands in its row; otherwise the copy
// would read a slot that is still -1.
bone_rule SAME(int slot) { return {nullptr, slot}; }

// The rows are static, so the returned pointer stays valid after the call. No ending is currently
// the tail of another; if a new one is, put the longer ending first, because the search stops at
// the first match.
const skeleton_row *skeleton_rows(int *count)
{
	// slot:        0            1            2              3                  4..6 cape                         7 wl              8 wr              9 staff          10    11 hl           12 hr           13
	static const skeleton_row rows[] = {
		{"bear.csf", {B("head"), B("mouth"), B("neck1"), B("bodyF"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"bird.csf", {B("head"), B("mouth"), B("body2"), B("body1"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(2)}},
		{"bird2.csf", {B("head"), B("mouth"), B("body2"), B("body1"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"boar.csf", {B("head"), B("mouth"), B("neck1"), B("bodyF"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(2)}},
		{"canine.csf", {B("head"), B("mouth"), B("neck"), B("bodyF"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"castellan.csf", {B("head"), SAME(0), B("spine3"), B("spine1"), NONE, NONE, NONE, B("weaponL"), NONE, NONE, NONE, B("handL"), B("handR"), SAME(0)}},
		{"deer.csf", {B("head"), B("mouth"), B("neck1"), B("bodyF"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"dragon.csf", {B("head"), B("jaw"), B("body3"), B("body1"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"feline.csf", {B("head"), B("mouth"), B("neck"), B("bodyF"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"horse.csf", {B("head"), B("jaw"), B("neck1"), B("front_body"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"medium.csf", {B("head"), SAME(0), B("back3"), B("back1"), B("cape1"), B("cape2"), B("cape3"), B("weaponL"), B("weaponR"), B("staffR"), NONE, B("handL"), B("handR"), SAME(0)}},
		{"monster1.csf", {B("head"), SAME(0), B("spine3"), B("spine1"), B("cape1"), B("cape2"), B("cape3"), B("weaponL"), B("weaponR"), NONE, NONE, B("handL"), B("handR"), SAME(0)}},
		{"nenorocit.csf", {B("head"), B("mouth"), B("neck1"), B("bodyF"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"penguin.csf", {B("head"), B("mouth"), B("body2"), B("body1"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"rabbit.csf", {B("head"), SAME(0), B("root"), B("root"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"rat.csf", {B("head"), B("mouth"), B("neck"), B("root"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"snake.csf", {B("head"), B("jaw"), B("body4"), B("body1"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(0)}},
		{"spider.csf", {B("jaw"), SAME(0), B("bodyF"), B("root"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, SAME(2)}},
		{"wraith.csf", {B("head"), SAME(0), B("spine2"), B("spine1"), NONE, NONE, NONE, NONE, NONE, NONE, NONE, B("handL"), B("handR"), SAME(0)}},
	};
	*count = static_cast<int>(sizeof(rows) / sizeof(rows[0]));
	return rows;
}

// The length test comes first because text + n - m would point before the text when the ending is
// longer.
bool ends_with(const char *text, const char *ending)
{
	size_t n = strlen(text), m = strlen(ending);
	return n >= m && strcmp(text + n - m, ending) == 0;
}

// Probes without logging, unlike get_skeleton_bone_by_name, so guess_bones can test for a bone
// that may well be absent.
bool has_bone(CalCoreSkeleton *skeleton, const char *name)
{
	for (CalCoreBone *bone : skeleton->getVectorCoreBone())
		if (bone && bone->getName() == name)
			return true;
	return false;
}

void fill_bones_from_row(skeleton_types &entry, CalCoreSkeleton *skeleton, const skeleton_row &row)
{
	// Slots are filled in order, so a copy always names an earlier slot.
	for (int slot = 0; slot < NUM_BODY_PARTS; slot++) {
		const bone_rule &rule = row.slots[slot];
		// A named bone that the skeleton lacks is logged and stored as -1, and a later slot
		// copying this one inherits that -1.
		if (rule.name)
			entry.bones[slot] = get_skeleton_bone_by_name(skeleton, rule.name);
		else if (rule.copy_of >= 0)
			entry.bones[slot] = entry.bones[rule.copy_of];
	}
}

// Covers just the head, mouth and neck slots; body, cape, weapon and hand slots stay -1. The order
// matters, as later slots are derived from earlier ones.
void guess_bones(skeleton_types &entry, CalCoreSkeleton *skeleton)
{
	LOG_ERROR("The skeleton '%s' is unknown, trying to guess main parts\n", entry.skeleton_name);
	entry.bones[body_top_bone] = get_skeleton_bone_by_name(skeleton, "head");
	if (has_bone(skeleton, "mouth"))
		entry.bones[mouth_bone] = get_skeleton_bone_by_name(skeleton, "mouth");
	else
		entry.bones[mouth_bone] = get_skeleton_bone_by_name(skeleton, "jaw");
	// Without a "head" bone the mouth or jaw bone stands in. This must precede the copy to
	// head_bone below, which then gets the substitute too.
	if (entry.bones[body_top_bone] < 0)
		entry.bones[body_top_bone] = entry.bones[mouth_bone];
	entry.bones[neck_bone] = entry.bones[mouth_bone];
	entry.bones[head_bone] = entry.bones[body_top_bone];
}

} // namespace

int register_skeleton(CalCoreModel *core_model, const char *skeleton_file)
{
	// A known name returns its existing index without looking at core_model, so the bones found at
	// the first registration are kept.
	for (int i = 0; i < skeletons_count; i++)
		if (strcmp(skeletons_list[i].skeleton_name, skeleton_file) == 0)
			return i;
	if (skeletons_count >= MAX_SKELETONS) {
		LOG_ERROR("Too many skeletons (%d): '%s' is not registered", MAX_SKELETONS, skeleton_file);
		return -1;
	}
	// The entry is filled in place but counted only by the return at the end, so the loop above
	// does not see it earlier.
	skeleton_types &entry = skeletons_list[skeletons_count];
	safe_strncpy(entry.skeleton_name, skeleton_file, sizeof(entry.skeleton_name));
	for (int &bone : entry.bones)
		bone = -1;
	// With no model or no skeleton the name is still registered, with all its slots at -1.
	CalCoreSkeleton *skeleton = core_model ? core_model->getCoreSkeleton() : nullptr;
	if (skeleton) {
		int count;
		const skeleton_row *rows = skeleton_rows(&count);
		const skeleton_row *row = nullptr;
		for (int i = 0; i < count && !row; i++)
			if (ends_with(skeleton_file, rows[i].ending))
				row = &rows[i];
		if (row)
			fill_bones_from_row(entry, skeleton, *row);
		else
			guess_bones(entry, skeleton);
	}
	return skeletons_count++;
}

int get_skeleton_bone_by_name(CalCoreSkeleton *core_skeleton, const char *bone_name)
{
	if (core_skeleton) {
		std::vector<CalCoreBone *> &bones = core_skeleton->getVectorCoreBone();
		// Scanning downwards makes the highest index win when several bones share a name.
		for (int i = static_cast<int>(bones.size()) - 1; i >= 0; i--)
			if (bones[i] && bones[i]->getName() == bone_name)
				return i;
	}
	// Reached for a null skeleton as well as for a missing name. The \xe9 escapes are ISO-8859-1
	// letters; each is followed by a character that is not a hex digit, which ends the escape.
	LOG_ERROR("aucun os avec le nom '%s' n'a \xe9t\xe9 trouv\xe9 dans le squelette !\n", bone_name);
	return -1;
}

int get_actor_bone_id(const actor *a, int slot)
{
	if (!a || a->actor_type < 0 || a->actor_type >= MAX_ACTOR_DEFS || slot < 0 || slot >= NUM_BODY_PARTS)
		return -1;
	// The type's index is checked against the registered count, so a type without a skeleton entry
	// yields -1 instead of reading outside the list.
	int index = actors_defs[a->actor_type].skeleton_index;
	if (index < 0 || index >= skeletons_count)
		return -1;
	return skeletons_list[index].bones[slot];
}

// Gives no sign of failure: a caller that may pass a bad bone must set out beforehand.
void get_actor_bone_position(const actor *a, int bone, const float *offset, float out[3])
{
	if (!a || !a->calmodel || bone < 0)
		return;
	CalSkeleton *skeleton = a->calmodel->getSkeleton();
	if (!skeleton || bone >= CalSkeleton_GetBonesNumber(skeleton))
		return;
	CalBone *b = skeleton->getBone(bone);
	CalVector position = b->getTranslationAbsolute();
	// The offset is given in the bone's own axes, so it is turned by the bone's absolute rotation
	// before being added. For an unrotated bone at (1, 2, 3), offset (0, 0, 1) gives (1, 2, 4).
	if (offset) {
		CalVector shift(offset[0], offset[1], offset[2]);
		shift *= b->getRotationAbsolute();
		position += shift;
	}
	out[0] = position.x;
	out[1] = position.y;
	out[2] = position.z;
}

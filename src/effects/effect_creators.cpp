// Every effect creator: a range test where the family has one, a handle,
// the anchors, the effect of the family's class with its variant, the hand
// over to the engine. The families' variants, body parts and durations are
// the tables below; the named creators are one line each over them.
#include <algorithm>
#include <cmath>

#include "actors/actors.h"
#include "effects/ec_handles.h"
#include "effects/effect_code.h"
#include "effects/eye_candy_wrapper.h"
#include "eye_candy/effect_bag.h"
#include "eye_candy/effect_breath.h"
#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_candle.h"
#include "eye_candy/effect_cloud.h"
#include "eye_candy/effect_firefly.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_glow.h"
#include "eye_candy/effect_harvesting.h"
#include "eye_candy/effect_impact.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_mines.h"
#include "eye_candy/effect_ongoing.h"
#include "eye_candy/effect_selfmagic.h"
#include "eye_candy/effect_smoke.h"
#include "eye_candy/effect_staff.h"
#include "eye_candy/effect_summon.h"
#include "eye_candy/effect_sword.h"
#include "eye_candy/effect_targetmagic.h"
#include "eye_candy/effect_teleporter.h"
#include "eye_candy/effect_wind.h"

namespace
{

// Durations of the range test, microseconds.
const uint64_t SELFMAGIC_TIME = 4000000;
// Also the range-test duration for mines, breaths and impacts, so changing it moves the cut-off of
// those families too, not only of harvesting.
const uint64_t HARVESTING_TIME = 5000000;
const uint64_t TARGETMAGIC_TIME = 6000000;
const uint64_t GLOW_TIME = 7500000;
const uint64_t BAG_TIME = 2000000;
// Half the range of a uint64_t, far above the other durations here. Code that adds two such values
// would wrap to zero, so treat it as a marker for an effect without an end and not as a time to
// sum.
const uint64_t FOREVER = uint64_t(1) << 63;

// The effect is built before this call, with pointers to members of the handle such as dead and
// position. The handle therefore has to come first, stay where it is in memory and outlive the
// effect. Returning ref lets a creator end in a single return statement.
ec_reference hand_over(ec_reference ref, ec::Effect *effect)
{
	ref->effect = effect;
	eye_candy.push_back_effect(effect);
	return ref;
}

// Height of the terrain under the actor, in the units the range test and the engine points take.
float ground(actor *a)
{
	return ec_get_z(a);
}

// Tests the bare map position, without the quarter offset that feet() adds, since ec_in_range
// takes map coordinates and not engine ones.
bool actor_in_range(actor *a, uint64_t duration)
{
	return ec_in_range(static_cast<float>(a->pos_x), static_cast<float>(a->pos_y), ground(a), duration);
}

// Map coordinates have z up, while the engine has y up and its z axis running against the map's y.
// An actor at (10, 20) on ground 1.5 gives (10.25, 1.5, -20.25). The offset is added before the
// sign is turned, so it moves the point the same way along the map's y as along its x.
ec::Vec3 feet(actor *a)
{
	return ec::Vec3(static_cast<float>(a->pos_x) + 0.25f, ground(a), -(static_cast<float>(a->pos_y) + 0.25f));
}

// The axis change of feet() without the quarter offset: (10, 20) on ground 1.5 gives (10, 1.5,
// -20). Used for the target end of two beam types.
ec::Vec3 plain(actor *a)
{
	return ec::Vec3(static_cast<float>(a->pos_x), ground(a), -static_cast<float>(a->pos_y));
}

// Turns the out-parameter of ec_get_bone_position into a return value. The bone is a skeleton bone
// number, as ec_body_part_bone returns it, and not a body part number.
ec::Vec3 bone_point(actor *a, int bone)
{
	ec::Vec3 p;
	ec_get_bone_position(&p, a, bone);
	return p;
}

// The same mapping as feet(), for a point whose height the caller supplies.
ec::Vec3 tile_centre(float x, float y, float z)
{
	return ec::Vec3(x + 0.25f, z, -(y + 0.25f));
}

// Where an actor-bound effect starts and what it follows.
enum anchor_rule {
	AT_BONE,	// follows the body part's bone, starts on it
	AT_FEET_FOLLOW, // starts at the feet, follows the kind's default bone
	AT_FEET_STAYS,	// starts at the feet and stays there
};

// One line of a family's table: which variant to build and how to tie it to the actor. Only
// actor_handle reads part and rule; the variant is left to the family's own maker.
struct actor_row
{
	// Cast unchecked to the variant enum of the family's effect class, so it has to be one of that
	// enum's values.
	int variant;
	// Ignored under the two feet rules, where the tables put 0 as a filler.
	int part; // body part of the bone (AT_BONE)
	anchor_rule rule;
};

// Registers the handle of an actor-bound effect and sets its anchor.
ec_reference actor_handle(actor *a, const actor_row &row)
{
	// What the switch leaves alone keeps the value ec_create_generic gave it. That matters for
	// caster and caster_bone, which two of the three rules do not fully set.
	ec_reference ref = ec_create_generic();
	switch (row.rule) {
	case AT_BONE:
		ref->caster = a;
		// The bone is looked up once and kept in the handle, and the start point is taken from
		// that stored number, so the start and the bone to follow cannot differ.
		ref->caster_bone = ec_body_part_bone(a, row.part);
		ref->position = bone_point(a, ref->caster_bone);
		break;
	case AT_FEET_FOLLOW:
		// caster_bone is deliberately not written here; its initial value selects the default
		// bone.
		ref->caster = a;
		ref->position = feet(a);
		break;
	case AT_FEET_STAYS:
		// Without a caster in the handle nothing ties the effect to the actor, so it stays put
		// when the actor walks away.
		ref->position = feet(a);
		break;
	}
	return ref;
}

// --------------------------------------------------------------- glows

const int GLOW_PARTS[EC_GLOW_TYPES] = {12, 12, 12, 3, 3, 3, 3, 3, 11, 12, 3, 11, 12, 0, 11, 12, 11, 12, 11, 12, 11,
	12, 0};

// type indexes GLOW_PARTS with no check, so it has to lie between 0 and EC_GLOW_TYPES - 1. Type 8,
// for instance, takes part 11 and starts on that part's bone.
ec_reference make_glow(actor *a, int type, int lod)
{
	// The test comes before the handle is made, so an actor out of range costs nothing and leaves
	// nothing to free. The other makers with a range test keep this order.
	if (!actor_in_range(a, GLOW_TIME))
		return nullptr;
	ec_reference ref = actor_handle(a, {type, GLOW_PARTS[type], AT_BONE});
	// Only the start point is replaced. Caster and bone stay as actor_handle set them, and the
	// change is made before the effect is built, so the effect's first sight of the position is
	// the feet.
	if (type == 7)
		ref->position = feet(a); // joins its bone from the next frame
	return hand_over(ref, new ec::GlowEffect(&eye_candy, &ref->dead, &ref->position,
				      static_cast<ec::GlowEffect::GlowType>(type), lod));
}

// -------------------------------------------------------------- weapons

ec_reference make_sword(actor *a, int type, int lod)
{
	// Weapons have no range test, so the caller gets a handle at any distance and need not expect
	// null from a test.
	ec_reference ref = ec_create_generic();
	ref->caster = a;
	// Fills both ends of the blade at once. This has to happen before the effect is built, because
	// the effect receives the addresses of both points.
	ec_get_sword_positions(a, &ref->position, &ref->position2);
	return hand_over(ref, new ec::SwordEffect(&eye_candy, &ref->dead, &ref->position, &ref->position2,
				      static_cast<ec::SwordEffect::SwordType>(type), lod));
}

ec_reference make_staff(actor *a, int type, int lod)
{
	// As for swords, but a staff has a single anchor, so position2 is not set.
	ec_reference ref = ec_create_generic();
	ref->caster = a;
	ec_get_staff_position(a, &ref->position);
	return hand_over(ref, new ec::StaffEffect(&eye_candy, &ref->dead, &ref->position,
				      static_cast<ec::StaffEffect::StaffType>(type), lod));
}

// --------------------------------------------------------------- auras

struct ongoing_row
{
	// Cast to the aura enum of the effect class; the rows below number the auras 0 to 4.
	int type;
	// Body part whose bone the actor form starts on. The map-point form does not read it.
	int part;
	// Mask handed to the effect as its last argument. It is a single bit in the first three rows
	// and 0 for poison and harvesting.
	unsigned buff_bit;
};
const ongoing_row MAGIC_PROTECTION_AURA = {0, 0, 0x04};
const ongoing_row SHIELD_AURA = {1, 0, 0x40};
const ongoing_row MAGIC_IMMUNITY_AURA = {2, 0, 0x02};
const ongoing_row POISON_AURA = {3, 3, 0};
const ongoing_row HARVESTING_AURA = {4, 12, 0};

// Repacks the aura's row as an actor_row so that actor_handle can do the anchoring. Poison, for
// example, becomes variant 3 on the bone of part 3. There is no range test, so an aura is created
// however far off the actor is.
ec_reference make_ongoing2(actor *a, const ongoing_row &row, float hue, float saturation, int lod, float scale)
{
	ec_reference ref = actor_handle(a, {row.type, row.part, AT_BONE});
	return hand_over(ref, new ec::OngoingEffect(&eye_candy, &ref->dead, &ref->position, hue, saturation,
				      static_cast<ec::OngoingEffect::OngoingType>(row.type), lod, scale, row.buff_bit));
}

ec_reference make_ongoing(float x, float y, float z, const ongoing_row &row, float hue, float saturation, int lod,
	float scale)
{
	// No caster is set: the aura belongs to a place. The row's buff bit is still passed on, as in
	// the actor form.
	ec_reference ref = ec_create_generic();
	ref->position = ec_engine_point(x, y, z);
	return hand_over(ref, new ec::OngoingEffect(&eye_candy, &ref->dead, &ref->position, hue, saturation,
				      static_cast<ec::OngoingEffect::OngoingType>(row.type), lod, scale, row.buff_bit));
}

// ---------------------------------------------------------- harvesting

const actor_row RADON_POUCH2 = {0, 0, AT_FEET_STAYS};
// The rows numbered 0 to 3 stay at the feet, while 4 to 6 are bound to a bone. Variant 7 has no
// row because it needs a second point, which actor_handle cannot set.
const actor_row CAVERN_WALL2 = {1, 0, AT_FEET_STAYS};
const actor_row MOTHER_NATURE2 = {2, 0, AT_FEET_STAYS};
const actor_row QUEEN_OF_NATURE2 = {3, 0, AT_FEET_STAYS};
const actor_row BEES2 = {4, 0, AT_BONE};
const actor_row HARVESTING_TYPE5_ACTOR = {5, 12, AT_BONE};
const actor_row HARVESTING_TYPE6_ACTOR = {6, 12, AT_BONE};

// Shared by the actor forms of variants 0 to 6. The row alone decides whether the effect is tied
// to a bone or left where it began.
ec_reference make_harvesting2(actor *a, const actor_row &row, int lod)
{
	if (!actor_in_range(a, HARVESTING_TIME))
		return nullptr;
	ec_reference ref = actor_handle(a, row);
	return hand_over(ref, new ec::HarvestingEffect(&eye_candy, &ref->dead, &ref->position,
				      static_cast<ec::HarvestingEffect::HarvestingType>(row.variant), lod));
}

// Type 7 runs between two bones; the second end keeps its first place.
ec_reference make_harvesting_type7(actor *a, int lod)
{
	if (!actor_in_range(a, HARVESTING_TIME))
		return nullptr;
	ec_reference ref = ec_create_generic();
	ref->caster = a;
	// The bone of part 12 is used for the start point but not stored in caster_bone, which keeps
	// its initial value.
	ref->position = bone_point(a, ec_body_part_bone(a, 12));
	ref->position2 = bone_point(a, ec_body_part_bone(a, 11));
	// This uses the constructor that takes two points; the other harvesting variants use the one
	// with a single point.
	return hand_over(ref, new ec::HarvestingEffect(&eye_candy, &ref->dead, &ref->position, &ref->position2,
				      static_cast<ec::HarvestingEffect::HarvestingType>(7), lod));
}

// The named creators pass 0 to 6 as type. The number is cast without a check, and 7 does not
// belong here because this handle gets only one point.
ec_reference make_harvesting(float x, float y, float z, int type, int lod)
{
	if (!ec_in_range(x, y, z, HARVESTING_TIME))
		return nullptr;
	ec_reference ref = ec_create_generic();
	ref->position = ec_engine_point(x, y, z);
	return hand_over(ref, new ec::HarvestingEffect(&eye_candy, &ref->dead, &ref->position,
				      static_cast<ec::HarvestingEffect::HarvestingType>(type), lod));
}

// ---------------------------------------------------------- self-magic

const actor_row SELFMAGIC_TYPE0_ACTOR = {0, 2, AT_BONE};
const actor_row SELFMAGIC_TYPE1_ACTOR = {1, 2, AT_BONE};
const actor_row SELFMAGIC_TYPE2_ACTOR = {2, 0, AT_FEET_FOLLOW};
const actor_row SELFMAGIC_TYPE6_ACTOR = {6, 3, AT_BONE};
const actor_row SELFMAGIC_TYPE7_ACTOR = {7, 3, AT_BONE};
const actor_row PORTALS_ROOM2 = {8, 0, AT_FEET_STAYS};
const actor_row MAGIC_IMMUNITY2 = {9, 2, AT_BONE};
const actor_row ALERT2 = {10, 0, AT_FEET_FOLLOW};

// Shared by the actor, map-point and spell-code creators. ref must already hold its start
// position, since the effect is given that member's address as it is constructed.
ec::Effect *new_selfmagic(ec_reference ref, int type, int lod)
{
	return new ec::SelfMagicEffect(&eye_candy, &ref->dead, &ref->position,
		static_cast<ec::SelfMagicEffect::SelfMagicType>(type), lod);
}

// Covers the variants listed in the rows above. Spell codes take their own path in
// ec_create_selfmagic_by_code2, because they choose the variant at run time.
ec_reference make_selfmagic2(actor *a, const actor_row &row, int lod)
{
	if (!actor_in_range(a, SELFMAGIC_TIME))
		return nullptr;
	ec_reference ref = actor_handle(a, row);
	return hand_over(ref, new_selfmagic(ref, row.variant, lod));
}

// At a map point: the tile's centre, except the portals room's.
ec_reference make_selfmagic(float x, float y, float z, int type, bool at_tile_centre, int lod)
{
	// The test uses the raw map coordinates; the quarter offset enters only when the engine point
	// is built.
	if (!ec_in_range(x, y, z, SELFMAGIC_TIME))
		return nullptr;
	ec_reference ref = ec_create_generic();
	ref->position = at_tile_centre ? tile_centre(x, y, z) : ec_engine_point(x, y, z);
	return hand_over(ref, new_selfmagic(ref, type, lod));
}

// ---------------------------------------------------------------- mines

// The variant of a mine code; -1 for a code without one.
int mine_type(int code)
{
	// Codes 0 to 5 are the variant numbers themselves.
	if (code >= 0 && code <= 5)
		return code;
	// Code 6 has no variant, so the codes above it move down by one to keep the variants
	// consecutive: 7 becomes 6 and 10 becomes 9. Both 6 and 11 fall through to -1.
	if (code >= 7 && code <= 10)
		return code - 1;
	return -1;
}

// Expects a handle whose position is already set. With a code that has no variant the handle comes
// back without an effect, so a null result from the mine creators means out of range and a
// non-null one does not prove that a mine is shown.
ec_reference add_mine(ec_reference ref, int code, int lod)
{
	const int type = mine_type(code);
	if (type < 0)
		return ref;
	return hand_over(ref, new ec::MineEffect(&eye_candy, &ref->dead, &ref->position,
				      static_cast<ec::MineEffect::MineType>(type), lod));
}

// -------------------------------------------------------------- summons

ec_reference make_summon(float x, float y, float z, int type, int lod)
{
	// Summon type 0 is tested with the short self-magic duration, the others as effects without an
	// end. Which summon is number 0 depends on the order of the word list, see summon_numbers.
	if (!ec_in_range(x, y, z, type == 0 ? SELFMAGIC_TIME : FOREVER))
		return nullptr;
	ec_reference ref = ec_create_generic();
	ref->position = ec_engine_point(x, y, z);
	return hand_over(ref, new ec::SummonEffect(&eye_candy, &ref->dead, &ref->position,
				      static_cast<ec::SummonEffect::SummonType>(type), lod));
}

// The actor only supplies the start point. No caster is stored, so the effect stays where the
// actor stood. The short duration applies to every type here.
ec_reference make_summon2(actor *a, int type, int lod)
{
	if (!actor_in_range(a, SELFMAGIC_TIME))
		return nullptr;
	ec_reference ref = ec_create_generic();
	ref->position = feet(a);
	return hand_over(ref, new ec::SummonEffect(&eye_candy, &ref->dead, &ref->position,
				      static_cast<ec::SummonEffect::SummonType>(type), lod));
}

// Each summon's number is its place in QV_EC_SUMMON_WORDS, counted from 0, and is cast straight to
// the engine's summon type. Reordering the list or inserting into it therefore changes which
// effect every later name shows.
enum summon_numbers {
#define QV_EC_SUMMON_NUMBER(name) SUMMON_NUMBER_##name,
	QV_EC_SUMMON_WORDS(QV_EC_SUMMON_NUMBER)
#undef QV_EC_SUMMON_NUMBER
};

// -------------------------------------------------------- target magic

enum beam_numbers {
	// The creator macros paste BEAM_ in front of each name in QV_EC_TARGETMAGIC_WORDS, so every
	// name there needs an entry here with exactly that spelling. Numbers 5 and 6 are missing
	// because those variants have several targets and start through launch().
	BEAM_targetmagic_remote_heal = 0,
	BEAM_targetmagic_poison = 1,
	BEAM_targetmagic_teleport_to_range = 2,
	BEAM_targetmagic_harm = 3,
	BEAM_targetmagic_life_drain = 4,
	BEAM_targetmagic_drain_mana = 7,
};

// Both ends are passed by address, so they have to be filled in before the call. Obstructions come
// from the shared general list.
ec::Effect *new_beam(ec_reference ref, int type, int lod)
{
	return new ec::TargetMagicEffect(&eye_candy, &ref->dead, &ref->position, &ref->position2,
		static_cast<ec::TargetMagicEffect::TargetMagicType>(type), &general_obstructions_list, lod);
}

ec_reference make_beam(float x1, float y1, float z1, float x2, float y2, float z2, int type, int lod)
{
	// Only the first point is tested: a beam that starts out of range is dropped even if its far
	// end is near.
	if (!ec_in_range(x1, y1, z1, TARGETMAGIC_TIME))
		return nullptr;
	ec_reference ref = ec_create_generic();
	ref->position = ec_engine_point(x1, y1, z1);
	ref->position2 = ec_engine_point(x2, y2, z2);
	return hand_over(ref, new_beam(ref, type, lod));
}

// How a caster-to-target beam starts on each actor.
enum beam_start { BONE_12, SKELETON_12, FEET, BONE_0, BONE_3, PLAIN };

// The two ends of a beam are chosen separately, because one type may leave a bone and arrive at a
// plain map position.
struct beam_row
{
	beam_start from;
	beam_start to;
};

// Type 0, for example, runs from the caster's part 12 to the target's part 3, while types 1 and 3
// run from a skeleton point to the target's plain position.
beam_row beam_rows(int type)
{
	switch (type) {
	case 0: return {BONE_12, BONE_3};
	case 1:
	case 3: return {SKELETON_12, PLAIN};
	case 2: return {FEET, FEET};
	// Of the numbers in beam_numbers, 4 and 7 arrive here: both run between the part 0 bones of
	// the two actors.
	default: return {BONE_0, BONE_0};
	}
}

// Stores the bone of a start (none for the feet and plain starts).
int start_bone(actor *a, beam_start start)
{
	switch (start) {
	case BONE_12:
	// Both starts name the same bone and differ only in how start_point turns it into a position.
	case SKELETON_12: return ec_body_part_bone(a, 12);
	case BONE_0: return ec_body_part_bone(a, 0);
	case BONE_3: return ec_body_part_bone(a, 3);
	// start_point does not look at the bone for these starts, so -1 never reaches a bone lookup
	// there.
	default: return -1;
	}
}

// bone has to be what start_bone returned for the same actor and start; the feet and plain cases
// ignore it.
ec::Vec3 start_point(actor *a, beam_start start, int bone)
{
	switch (start) {
	case FEET: return feet(a);
	case PLAIN: return plain(a);
	// The braces are needed: without them the jump to default would pass the initialisation of p
	// and zero, which does not compile.
	case SKELETON_12: {
		ec::Vec3 p;
		const ec::Vec3 zero;
		ec_get_skeleton_point_position(&p, a, bone, &zero);
		return p;
	}
	default: return bone_point(a, bone);
	}
}

ec_reference make_beam2(actor *caster, actor *target, int type, int lod)
{
	// The range is judged at the caster alone. The target's distance plays no part.
	if (!actor_in_range(caster, TARGETMAGIC_TIME))
		return nullptr;
	const beam_row row = beam_rows(type);
	ec_reference ref = ec_create_generic();
	ref->caster = caster;
	// Each bone is stored before its start point is computed, because start_point reads it back
	// from the handle. The caster uses the row's from and the target its to; swapping them would
	// start the beam on the wrong parts.
	ref->caster_bone = start_bone(caster, row.from);
	ref->target = target;
	ref->target_bone = start_bone(target, row.to);
	ref->position = start_point(caster, row.from, ref->caster_bone);
	ref->position2 = start_point(target, row.to, ref->target_bone);
	return hand_over(ref, new_beam(ref, type, lod));
}

// Unlike the makers, this gets a handle that the caller has already created and filled with
// targets, and it returns nothing.
void launch(ec_reference ref, float x, float y, float z, int type, int lod)
{
	if (!ec_in_range(x, y, z, TARGETMAGIC_TIME)) {
		// The handle already exists at this point, so leaving early means releasing it here. The
		// caller must not go on using ref after a launch that may have been out of range.
		ec_delete_reference(ref);
		return;
	}
	ref->position = ec_engine_point(x, y, z);
	// The effect takes a list of pointers to the points inside ref->targets, not the points
	// themselves. All targets have to be in the handle before the launch; one added later is not
	// in this list, and growing the container could move the points that are.
	std::vector<ec::Vec3 *> targets;
	for (ec::Vec3 &t : ref->targets)
		targets.push_back(&t);
	hand_over(ref, new ec::TargetMagicEffect(&eye_candy, &ref->dead, &ref->position, targets,
			       static_cast<ec::TargetMagicEffect::TargetMagicType>(type), &general_obstructions_list, lod));
}

// ------------------------------------------------------------- breaths

enum breath_numbers {
	// Counted from 0 for fire to 5 for wind and cast to the engine's breath type. The creator
	// macros build these names from QV_EC_BREATH_WORDS, so the spelling has to match that list.
	BREATH_breath_fire,
	BREATH_breath_ice,
	BREATH_breath_poison,
	BREATH_breath_magic,
	BREATH_breath_lightning,
	BREATH_breath_wind,
};

// Needs both ends in the handle, as new_beam does. Note that the obstruction list comes before the
// variant here and after it for beams.
ec::Effect *new_breath(ec_reference ref, int type, int lod, float scale)
{
	return new ec::BreathEffect(&eye_candy, &ref->dead, &ref->position, &ref->position2, &general_obstructions_list,
		static_cast<ec::BreathEffect::BreathType>(type), lod, scale);
}

ec_reference make_breath(float x, float y, float z, float tx, float ty, float tz, int type, int lod, float scale)
{
	if (!ec_in_range(x, y, z, HARVESTING_TIME))
		return nullptr;
	ec_reference ref = ec_create_generic();
	// Only y gets the quarter offset here, which is why neither tile_centre nor plain is used:
	// (10, 20) at height 1 gives (10, 1, -20.25). The far end is mapped the same way.
	ref->position = ec::Vec3(x, z, -(y + 0.25f));
	ref->position2 = ec::Vec3(tx, tz, -(ty + 0.25f));
	return hand_over(ref, new_breath(ref, type, lod, scale));
}

ec_reference make_breath2(actor *caster, actor *target, int type, int lod, float scale)
{
	// As with beams, only the caster has to be in range.
	if (!actor_in_range(caster, HARVESTING_TIME))
		return nullptr;
	// Lightning leaves the bone of part 12 and aims at part 0. The other breaths go from part 0 to
	// part 3.
	const bool lightning = type == BREATH_breath_lightning;
	ec_reference ref = ec_create_generic();
	ref->caster = caster;
	ref->target = target;
	ref->caster_bone = ec_body_part_bone(caster, lightning ? 12 : 0);
	ref->target_bone = ec_body_part_bone(target, lightning ? 0 : 3);
	ref->position = bone_point(caster, ref->caster_bone);
	ref->position2 = bone_point(target, ref->target_bone);
	return hand_over(ref, new_breath(ref, type, lod, scale));
}

// -------------------------------------------------------------- impacts

struct impact_row
{
	int type;
	// Length the velocity is scaled to, whatever the length of the direction the caller gives.
	float speed;
};
const impact_row IMPACT_impact_magic_protection = {0, 0.4f};
const impact_row IMPACT_impact_shield = {1, 0.4f};
const impact_row IMPACT_impact_magic_immunity = {2, 0.5f};
const impact_row IMPACT_impact_poison = {3, 0.1f};
const impact_row IMPACT_impact_blood = {4, 0.05f};

ec_reference make_impact(float x, float y, float z, float dx, float dy, float dz, const impact_row &row, int lod,
	float strength)
{
	// The test is made at the point of impact, not at the start point set back from it below.
	if (!ec_in_range(x, y, z, HARVESTING_TIME))
		return nullptr;
	ec_reference ref = ec_create_generic();
	// The effect starts one whole direction vector before the impact point: for a hit at (10, 20,
	// 1) with direction (2, 0, 0), the point converted is (8, 20, 1). A longer direction thus
	// means a start further back, though not a faster effect.
	ref->position = ec_engine_point(x - dx, y - dy, z - dz);
	ec::Vec3 velocity = ec_engine_point(dx, dy, dz);
	// The floor of 0.0001 keeps the length at 0.01 or more, so a zero direction does not divide by
	// zero.
	const float length = std::sqrt(std::max(velocity.magnitude_squared(), 0.0001f));
	// A velocity of length 5 with speed 0.4 is multiplied by 0.08 and ends at length 0.4. Below
	// length 0.01 the floor applies and the result is slower: 0.005 times 40 gives 0.2.
	velocity = velocity * (row.speed / length);
	return hand_over(ref, new ec::ImpactEffect(&eye_candy, &ref->dead, &ref->position, velocity,
				      static_cast<ec::ImpactEffect::ImpactType>(row.type), lod, strength));
}

// -------------------------------------------------------------- ambient

ec_reference located(float x, float y, float z)
{
	// Common start of the effects bound to a place. It does no range test of its own; bags and
	// mines test before they call it.
	ec_reference ref = ec_create_generic();
	ref->position = ec_engine_point(x, y, z);
	return ref;
}

// Copies the outline into the handle, since the effect is given the address of the handle's bounds
// and the caller's object may be gone by then. It has to run before the effect is built. A null
// argument leaves the handle's bounds as they were.
void copy_bounds(ec_reference ref, ec_bounds bounds)
{
	// The cast is unchecked: a non-null bounds has to point to a SmoothPolygonBoundingRange.
	if (bounds)
		ref->bounds.vertices = static_cast<ec::SmoothPolygonBoundingRange *>(bounds)->vertices;
}

ec_reference make_wind(float x, float y, float z, float hue, float saturation, float scale, float density,
	ec_bounds bounds, float wind_x, float wind_y, float wind_z, ec::WindEffect::WindType type)
{
	ec_reference ref = located(x, y, z);
	copy_bounds(ref, bounds);
	// position2 carries the wind vector here, turned to the engine's axes, and not a second end of
	// the effect.
	ref->position2 = ec::Vec3(wind_x, wind_z, -(wind_y + 0.25f));
	return hand_over(ref, new ec::WindEffect(&eye_candy, &ref->dead, &ref->position, &general_obstructions_list, hue,
				      saturation, scale, density, &ref->bounds, type, ref->position2));
}

ec_reference make_bag(float x, float y, float z, bool picked_up, int lod)
{
	// Drop and pick-up share one duration, so both are dropped at the same range.
	if (!ec_in_range(x, y, z, BAG_TIME))
		return nullptr;
	ec_reference ref = located(x, y, z);
	return hand_over(ref, new ec::BagEffect(&eye_candy, &ref->dead, &ref->position, picked_up, lod));
}

} // namespace

// ================================================== actor-bound creators

#define QV_EC_DEFINE_GLOW(type)                                                                            \
	ec_reference ec_create_glow_type##type(actor *a, int lod)                                          \
	{                                                                                                  \
		return make_glow(a, type, lod);                                                            \
	}
// The same list fills ec_glow_creators below, so a type added to it gets both its function and its
// table entry. Table order follows list order, so the types have to be listed ascending from 0 for
// an index to mean its type. More names than EC_GLOW_TYPES would not compile.
QV_EC_GLOW_TYPES(QV_EC_DEFINE_GLOW)
#undef QV_EC_DEFINE_GLOW

#define QV_EC_GLOW_ENTRY(type) ec_create_glow_type##type,
ec_reference (*const ec_glow_creators[EC_GLOW_TYPES])(actor *a, int lod) = {QV_EC_GLOW_TYPES(QV_EC_GLOW_ENTRY)};
#undef QV_EC_GLOW_ENTRY

// The argument is both pasted into the function name and passed as the variant, so it has to be a
// plain number and not a constant's name.
#define QV_EC_DEFINE_SWORD(type)                                                                           \
	ec_reference ec_create_sword_type##type(actor *a, int lod)                                         \
	{                                                                                                  \
		return make_sword(a, type, lod);                                                           \
	}
// Variants 0 to 34, written out one by one because the pasting needs literal numbers.
QV_EC_DEFINE_SWORD(0) QV_EC_DEFINE_SWORD(1) QV_EC_DEFINE_SWORD(2) QV_EC_DEFINE_SWORD(3) QV_EC_DEFINE_SWORD(4)
QV_EC_DEFINE_SWORD(5) QV_EC_DEFINE_SWORD(6) QV_EC_DEFINE_SWORD(7) QV_EC_DEFINE_SWORD(8) QV_EC_DEFINE_SWORD(9)
QV_EC_DEFINE_SWORD(10) QV_EC_DEFINE_SWORD(11) QV_EC_DEFINE_SWORD(12) QV_EC_DEFINE_SWORD(13) QV_EC_DEFINE_SWORD(14)
QV_EC_DEFINE_SWORD(15) QV_EC_DEFINE_SWORD(16) QV_EC_DEFINE_SWORD(17) QV_EC_DEFINE_SWORD(18) QV_EC_DEFINE_SWORD(19)
QV_EC_DEFINE_SWORD(20) QV_EC_DEFINE_SWORD(21) QV_EC_DEFINE_SWORD(22) QV_EC_DEFINE_SWORD(23) QV_EC_DEFINE_SWORD(24)
QV_EC_DEFINE_SWORD(25) QV_EC_DEFINE_SWORD(26) QV_EC_DEFINE_SWORD(27) QV_EC_DEFINE_SWORD(28) QV_EC_DEFINE_SWORD(29)
QV_EC_DEFINE_SWORD(30) QV_EC_DEFINE_SWORD(31) QV_EC_DEFINE_SWORD(32) QV_EC_DEFINE_SWORD(33) QV_EC_DEFINE_SWORD(34)
#undef QV_EC_DEFINE_SWORD

ec_reference ec_create_staff_type0(actor *a, int lod)
{
	return make_staff(a, 0, lod);
}

ec_reference ec_create_staff_type1(actor *a, int lod)
{
	return make_staff(a, 1, lod);
}

// The harvesting aura exists only in this actor form; the other four also have a map-point creator
// further down.
#define QV_EC_DEFINE_ONGOING2(name, row)                                                                   \
	ec_reference ec_create_##name(actor *a, float hue, float saturation, int lod, float scale)         \
	{                                                                                                  \
		return make_ongoing2(a, row, hue, saturation, lod, scale);                                 \
	}
QV_EC_DEFINE_ONGOING2(ongoing_magic_protection2, MAGIC_PROTECTION_AURA)
QV_EC_DEFINE_ONGOING2(ongoing_shield2, SHIELD_AURA)
QV_EC_DEFINE_ONGOING2(ongoing_magic_immunity2, MAGIC_IMMUNITY_AURA)
QV_EC_DEFINE_ONGOING2(ongoing_poison2, POISON_AURA)
QV_EC_DEFINE_ONGOING2(ongoing_type4_actor, HARVESTING_AURA)
#undef QV_EC_DEFINE_ONGOING2

#define QV_EC_DEFINE_ACTOR_ROW(name, make, row)                                                            \
	ec_reference ec_create_##name(actor *a, int lod)                                                   \
	{                                                                                                  \
		return make(a, row, lod);                                                                  \
	}
QV_EC_DEFINE_ACTOR_ROW(harvesting_radon_pouch2, make_harvesting2, RADON_POUCH2)
QV_EC_DEFINE_ACTOR_ROW(harvesting_cavern_wall2, make_harvesting2, CAVERN_WALL2)
QV_EC_DEFINE_ACTOR_ROW(harvesting_mother_nature2, make_harvesting2, MOTHER_NATURE2)
QV_EC_DEFINE_ACTOR_ROW(harvesting_queen_of_nature2, make_harvesting2, QUEEN_OF_NATURE2)
QV_EC_DEFINE_ACTOR_ROW(harvesting_bees2, make_harvesting2, BEES2)
QV_EC_DEFINE_ACTOR_ROW(harvesting_type5_actor, make_harvesting2, HARVESTING_TYPE5_ACTOR)
QV_EC_DEFINE_ACTOR_ROW(harvesting_type6_actor, make_harvesting2, HARVESTING_TYPE6_ACTOR)
QV_EC_DEFINE_ACTOR_ROW(selfmagic_type0_actor, make_selfmagic2, SELFMAGIC_TYPE0_ACTOR)
QV_EC_DEFINE_ACTOR_ROW(selfmagic_type1_actor, make_selfmagic2, SELFMAGIC_TYPE1_ACTOR)
QV_EC_DEFINE_ACTOR_ROW(selfmagic_type2_actor, make_selfmagic2, SELFMAGIC_TYPE2_ACTOR)
QV_EC_DEFINE_ACTOR_ROW(selfmagic_type6_actor, make_selfmagic2, SELFMAGIC_TYPE6_ACTOR)
QV_EC_DEFINE_ACTOR_ROW(selfmagic_type7_actor, make_selfmagic2, SELFMAGIC_TYPE7_ACTOR)
QV_EC_DEFINE_ACTOR_ROW(selfmagic_teleport_to_the_portals_room2, make_selfmagic2, PORTALS_ROOM2)
QV_EC_DEFINE_ACTOR_ROW(selfmagic_magic_immunity2, make_selfmagic2, MAGIC_IMMUNITY2)
QV_EC_DEFINE_ACTOR_ROW(alert2, make_selfmagic2, ALERT2)
#undef QV_EC_DEFINE_ACTOR_ROW

ec_reference ec_create_harvesting_type7_actor(actor *a, int lod)
{
	// Kept out of the row macro above, since this variant takes its two bones from fixed parts
	// inside the maker.
	return make_harvesting_type7(a, lod);
}

// The special-effect codes of the self-magic spells; another code leaves a
// handle without effect.
ec_reference ec_create_selfmagic_by_code2(actor *a, int lod, int code)
{
	// -1 marks a code without a variant. It is kept until after the range test, so an unknown code
	// still gives null when the actor is too far away.
	int type;
	switch (code) {
	// Code 3 shares variant 2 with ec_create_selfmagic_type2_actor, but it is bound to a bone
	// here, whereas that creator starts at the feet.
	case 3: type = 2; break;
	case 72: type = 3; break;
	case 73: type = 4; break;
	case 74: type = 5; break;
	default: type = -1; break;
	}
	if (!actor_in_range(a, SELFMAGIC_TIME))
		return nullptr;
	// Every code uses the bone of part 3. The row may carry a variant of -1 here, which does no
	// harm because actor_handle does not read it.
	ec_reference ref = actor_handle(a, {type, 3, AT_BONE});
	if (type < 0)
		return ref;
	return hand_over(ref, new_selfmagic(ref, type, lod));
}

// The mine's variant comes from mine_code through add_mine; the 0 in the row is a filler.
ec_reference ec_create_mine2(actor *a, int mine_code, int lod)
{
	if (!actor_in_range(a, HARVESTING_TIME))
		return nullptr;
	ec_reference ref = actor_handle(a, {0, 0, AT_BONE});
	// y is the engine's height, so this drops the start point from the bone to the ground beneath
	// it. It has to be done before add_mine builds the effect on this position.
	ref->position.y = ground(a);
	return add_mine(ref, mine_code, lod);
}

// The trailing 2 in the pasted name sets the actor form apart from the map-point form. Both use
// the same summon number, so they show the same variant.
#define QV_EC_DEFINE_SUMMON2(name)                                                                         \
	ec_reference ec_create_##name##2(actor *a, int lod)                                                \
	{                                                                                                  \
		return make_summon2(a, SUMMON_NUMBER_##name, lod);                                         \
	}
QV_EC_SUMMON_WORDS(QV_EC_DEFINE_SUMMON2)
#undef QV_EC_DEFINE_SUMMON2

#define QV_EC_DEFINE_BEAM2(name)                                                                           \
	ec_reference ec_create_##name##2(actor *caster, actor *target, int lod)                            \
	{                                                                                                  \
		return make_beam2(caster, target, BEAM_##name, lod);                                       \
	}
QV_EC_TARGETMAGIC_WORDS(QV_EC_DEFINE_BEAM2)
#undef QV_EC_DEFINE_BEAM2

#define QV_EC_DEFINE_BREATH2(name)                                                                         \
	ec_reference ec_create_##name##2(actor *caster, actor *target, int lod, float scale)               \
	{                                                                                                  \
		return make_breath2(caster, target, BREATH_##name, lod, scale);                            \
	}
QV_EC_BREATH_WORDS(QV_EC_DEFINE_BREATH2)
#undef QV_EC_DEFINE_BREATH2

void ec_launch_targetmagic_heal_summoned(ec_reference ref, float x, float y, float z, int lod)
{
	// Variants 5 and 6 are the two that beam_numbers leaves out. They need the target list that
	// only launch() passes on.
	launch(ref, x, y, z, 5, lod);
}

void ec_launch_targetmagic_smite_summoned(ec_reference ref, float x, float y, float z, int lod)
{
	launch(ref, x, y, z, 6, lod);
}

// ==================================================== map-point creators

#define QV_EC_DEFINE_SUMMON(name)                                                                          \
	ec_reference ec_create_##name(float x, float y, float z, int lod)                                  \
	{                                                                                                  \
		return make_summon(x, y, z, SUMMON_NUMBER_##name, lod);                                    \
	}
// Expands the list that also numbers the summons, so a new word gets its number, its actor form
// and this map-point form together.
QV_EC_SUMMON_WORDS(QV_EC_DEFINE_SUMMON)
#undef QV_EC_DEFINE_SUMMON

#define QV_EC_DEFINE_AT_POINT(name, make, ...)                                                             \
	ec_reference ec_create_##name(float x, float y, float z, int lod)                                  \
	{                                                                                                  \
		return make(x, y, z, __VA_ARGS__, lod);                                                    \
	}
QV_EC_DEFINE_AT_POINT(selfmagic_type0, make_selfmagic, 0, true)
QV_EC_DEFINE_AT_POINT(selfmagic_type1, make_selfmagic, 1, true)
QV_EC_DEFINE_AT_POINT(selfmagic_type2, make_selfmagic, 2, true)
QV_EC_DEFINE_AT_POINT(selfmagic_type6, make_selfmagic, 6, true)
QV_EC_DEFINE_AT_POINT(selfmagic_type7, make_selfmagic, 7, true)
QV_EC_DEFINE_AT_POINT(selfmagic_teleport_to_the_portals_room, make_selfmagic, 8, false)
QV_EC_DEFINE_AT_POINT(selfmagic_magic_immunity, make_selfmagic, 9, true)
QV_EC_DEFINE_AT_POINT(alert, make_selfmagic, 10, true)
QV_EC_DEFINE_AT_POINT(harvesting_radon_pouch, make_harvesting, 0)
QV_EC_DEFINE_AT_POINT(harvesting_cavern_wall, make_harvesting, 1)
QV_EC_DEFINE_AT_POINT(harvesting_mother_nature, make_harvesting, 2)
QV_EC_DEFINE_AT_POINT(harvesting_queen_of_nature, make_harvesting, 3)
QV_EC_DEFINE_AT_POINT(harvesting_bees, make_harvesting, 4)
QV_EC_DEFINE_AT_POINT(harvesting_type5, make_harvesting, 5)
QV_EC_DEFINE_AT_POINT(harvesting_type6, make_harvesting, 6)
#undef QV_EC_DEFINE_AT_POINT

ec_reference ec_create_mine(float x, float y, float z, int mine_code, int lod)
{
	// Tested before located() is called, so no handle is made for a mine out of range.
	if (!ec_in_range(x, y, z, HARVESTING_TIME))
		return nullptr;
	return add_mine(located(x, y, z), mine_code, lod);
}

// The name also selects the row IMPACT_name, which holds the variant and speed. A word in the list
// without such a row does not compile.
#define QV_EC_DEFINE_IMPACT(name)                                                                          \
	ec_reference ec_create_##name(float x, float y, float z, float dx, float dy, float dz, int lod,     \
		float strength)                                                                            \
	{                                                                                                  \
		return make_impact(x, y, z, dx, dy, dz, IMPACT_##name, lod, strength);                     \
	}
QV_EC_IMPACT_CREATORS(QV_EC_DEFINE_IMPACT)
#undef QV_EC_DEFINE_IMPACT

#define QV_EC_DEFINE_BREATH(name)                                                                          \
	ec_reference ec_create_##name(float x, float y, float z, float tx, float ty, float tz, int lod,     \
		float scale)                                                                               \
	{                                                                                                  \
		return make_breath(x, y, z, tx, ty, tz, BREATH_##name, lod, scale);                        \
	}
QV_EC_BREATH_WORDS(QV_EC_DEFINE_BREATH)
#undef QV_EC_DEFINE_BREATH

#define QV_EC_DEFINE_BEAM(name)                                                                            \
	ec_reference ec_create_##name(float x1, float y1, float z1, float x2, float y2, float z2, int lod)  \
	{                                                                                                  \
		return make_beam(x1, y1, z1, x2, y2, z2, BEAM_##name, lod);                                \
	}
QV_EC_TARGETMAGIC_WORDS(QV_EC_DEFINE_BEAM)
#undef QV_EC_DEFINE_BEAM

ec_reference ec_create_campfire(float x, float y, float z, float hue, float saturation, int lod, float scale)
{
	// Campfires, like the other ambient effects below, have no range test, so they are created at
	// any distance. This one alone takes the fire obstruction list instead of the general one.
	ec_reference ref = located(x, y, z);
	return hand_over(ref, new ec::CampfireEffect(&eye_candy, &ref->dead, &ref->position, &fire_obstructions_list,
				      hue, saturation, scale, lod));
}

ec_reference ec_create_cloud(float x, float y, float z, float hue, float saturation, float density,
	ec_bounds bounds, int lod)
{
	ec_reference ref = located(x, y, z);
	// The outline goes into the handle first because the effect gets the address of ref->bounds.
	copy_bounds(ref, bounds);
	return hand_over(ref, new ec::CloudEffect(&eye_candy, &ref->dead, &ref->position, hue, saturation, density,
				      &ref->bounds, lod));
}

ec_reference ec_create_fireflies(float x, float y, float z, float hue, float saturation, float density,
	float scale, ec_bounds bounds)
{
	ec_reference ref = located(x, y, z);
	copy_bounds(ref, bounds);
	// Fireflies take no level of detail, unlike the other ambient effects with an lod parameter.
	// Density comes before scale in this argument list.
	return hand_over(ref, new ec::FireflyEffect(&eye_candy, &ref->dead, &ref->position, &general_obstructions_list,
				      hue, saturation, density, scale, &ref->bounds));
}

ec_reference ec_create_fountain(float x, float y, float z, float hue, float saturation, float base_height,
	int backlit, float scale, int lod)
{
	// backlit is an int in this interface; any non-zero value, negative ones too, turns it on.
	ec_reference ref = located(x, y, z);
	return hand_over(ref, new ec::FountainEffect(&eye_candy, &ref->dead, &ref->position, hue, saturation,
				      backlit != 0, base_height, scale, lod));
}

ec_reference ec_create_lamp(float x, float y, float z, float hue, float saturation, float scale, int lod)
{
	ec_reference ref = located(x, y, z);
	// The halo setting is read once, when the lamp is created, and passed on as a bool.
	return hand_over(ref, new ec::LampEffect(&eye_candy, &ref->dead, &ref->position, hue, saturation, scale,
				      use_lamp_halo != 0, lod));
}

ec_reference ec_create_candle(float x, float y, float z, float hue, float saturation, float scale, int lod)
{
	ec_reference ref = located(x, y, z);
	return hand_over(ref, new ec::CandleEffect(&eye_candy, &ref->dead, &ref->position, hue, saturation, scale, lod));
}

ec_reference ec_create_smoke(float x, float y, float z, float hue, float saturation, float density, int lod)
{
	ec_reference ref = located(x, y, z);
	return hand_over(ref, new ec::SmokeEffect(&eye_candy, &ref->dead, &ref->position, hue, saturation, density, lod));
}

ec_reference ec_create_teleporter(float x, float y, float z, float hue, float saturation, float scale, int lod)
{
	ec_reference ref = located(x, y, z);
	return hand_over(ref, new ec::TeleporterEffect(&eye_candy, &ref->dead, &ref->position, hue, saturation, scale,
				      lod));
}

ec_reference ec_create_ongoing_magic_protection(float x, float y, float z, float hue, float saturation, int lod,
	float scale)
{
	// The map-point auras reuse the rows of the actor forms, so variant and buff bit cannot drift
	// apart between the two.
	return make_ongoing(x, y, z, MAGIC_PROTECTION_AURA, hue, saturation, lod, scale);
}

ec_reference ec_create_ongoing_shield(float x, float y, float z, float hue, float saturation, int lod, float scale)
{
	return make_ongoing(x, y, z, SHIELD_AURA, hue, saturation, lod, scale);
}

ec_reference ec_create_ongoing_magic_immunity(float x, float y, float z, float hue, float saturation, int lod,
	float scale)
{
	return make_ongoing(x, y, z, MAGIC_IMMUNITY_AURA, hue, saturation, lod, scale);
}

ec_reference ec_create_ongoing_poison(float x, float y, float z, float hue, float saturation, int lod, float scale)
{
	return make_ongoing(x, y, z, POISON_AURA, hue, saturation, lod, scale);
}

ec_reference ec_create_wind_leaves(float x, float y, float z, float hue, float saturation, float scale,
	float density, ec_bounds bounds, float wind_x, float wind_y, float wind_z)
{
	// Leaves and petals differ only in this last argument, 0 or 1.
	return make_wind(x, y, z, hue, saturation, scale, density, bounds, wind_x, wind_y, wind_z,
		static_cast<ec::WindEffect::WindType>(0));
}

ec_reference ec_create_wind_petals(float x, float y, float z, float hue, float saturation, float scale,
	float density, ec_bounds bounds, float wind_x, float wind_y, float wind_z)
{
	return make_wind(x, y, z, hue, saturation, scale, density, bounds, wind_x, wind_y, wind_z,
		static_cast<ec::WindEffect::WindType>(1));
}

ec_reference ec_create_bag_drop(float x, float y, float z, int lod)
{
	return make_bag(x, y, z, false, lod);
}

ec_reference ec_create_bag_pickup(float x, float y, float z, int lod)
{
	return make_bag(x, y, z, true, lod);
}

// ======================================================= map effect codes

ec_reference ec_create_effect_from_map_code(const char *code, float x, float y, float z, int lod)
{
	// The editor's codec: both programs read a code as the same bytes.
	unsigned char b[EFFECT_CODE_BYTES];
	// Byte 0 is the kind, byte 1 the number of outline points, and the point pairs start at byte
	// 2. Colour and sizes lie in bytes 41 to 47, at the same places for every kind, so they can be
	// read before the kind is known.
	decode_effect_code(code, b);
	ec::SmoothPolygonBoundingRange outline;
	// The count byte can be as high as 255, so it is capped. EFFECT_CODE_POINTS must not exceed
	// 19: the 19th pair uses bytes 38 and 39, and a 20th would read the hue byte as part of a
	// point.
	const int points = std::min<int>(b[1], EFFECT_CODE_POINTS);
	for (int i = 0; i < points; i++)
		outline.vertices.emplace_back(b[2 + 2 * i] * 6.2831855f / 256.0f, static_cast<float>(b[3 + 2 * i]));
	// Runs from 0 to just under 1; byte 128 gives 0.5.
	const float hue = b[41] / 256.0f;
	// Divided by 16 and not 256, so byte 16 means 1.0 and larger bytes go above it, up to 15.9375.
	const float saturation = b[42] / 16.0f;
	// Whole part and 256ths: bytes 1 and 128 give 1.5. The kind decides the meaning, a density for
	// cloud, fireflies, smoke and wind, and a scale for the rest.
	const float a = b[43] + b[44] / 256.0f;
	const float value_b = b[45] + b[46] / 256.0f;
	// Reads the same two bytes as value_b, at eight times its value: bytes 2 and 64 give 2.25
	// above and 18 here. Only the fountain uses this reading.
	const float base_height = b[45] * 8.0f + b[46] / 32.0f;
	const int backlit = b[47] != 0;
	switch (b[0]) {
	case 0: return ec_create_campfire(x, y, z, hue, saturation, lod, a);
	// outline is a local that ends with this function. Passing its address works because
	// copy_bounds copies the points into the handle. With a count of 0 the copied outline is
	// empty, which is not the same as passing null.
	case 1: return ec_create_cloud(x, y, z, hue, saturation, a, &outline, lod);
	case 2: return ec_create_fireflies(x, y, z, hue, saturation, a, value_b, &outline);
	case 3: return ec_create_fountain(x, y, z, hue, saturation, base_height, backlit, a, lod);
	case 4: return ec_create_lamp(x, y, z, hue, saturation, a, lod);
	case 5: return ec_create_ongoing_magic_protection(x, y, z, hue, saturation, lod, a);
	case 6: return ec_create_ongoing_shield(x, y, z, hue, saturation, lod, a);
	case 7: return ec_create_ongoing_magic_immunity(x, y, z, hue, saturation, lod, a);
	case 8: return ec_create_ongoing_poison(x, y, z, hue, saturation, lod, a);
	case 9: return ec_create_smoke(x, y, z, hue, saturation, a, lod);
	case 10: return ec_create_teleporter(x, y, z, hue, saturation, a, lod);
	// The code carries no wind direction, so both wind kinds get a fixed one along the map's x
	// axis.
	case 11: return ec_create_wind_leaves(x, y, z, hue, saturation, value_b, a, &outline, 1.0f, 0.0f, 0.0f);
	case 12: return ec_create_wind_petals(x, y, z, hue, saturation, value_b, a, &outline, 1.0f, 0.0f, 0.0f);
	case 16: return ec_create_candle(x, y, z, hue, saturation, a, lod);
	default: return nullptr; // the editor's waterfall, bees and portal, and unknown kinds
	}
}

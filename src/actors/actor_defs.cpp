/*
 * Reads the XML actor definitions into actors_defs and attached_actors_defs, with one record per
 * type id. load_actor_defs releases the old records, then each actor element resets its own record
 * and applies its children in document order, so skeletons and scales must stand before the
 * elements that load with them. Body parts share one reader, driven by PART_KINDS_TABLE, which
 * gives the place of each table and field as byte offsets; a part table is allocated when first
 * needed. Once the children are read, the skeleton is scaled and a type without a head mesh gets
 * its plain body mesh.
 */
#include "actors/actor_defs.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <cal3d/cal3d.h>
#include <cal3d/cal3d_wrapper.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "actors/cal.h"
#include "actors/cal3d_io_wrapper.h"
#include "actors/skeletons.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "sound/sound.h"

// Whole run.
actor_def actors_defs[MAX_ACTOR_DEFS];
// The first index is the type whose definition holds the actor_attachment element, the second the
// id that element names.
attached_actor_def attached_actors_defs[MAX_ACTOR_DEFS][MAX_ACTOR_DEFS];

namespace
{

const int TEXT_SIZE = 255; // element texts: 254 characters

// Case is ignored, so CAL_WALK and cal_walk are the same element.
bool is_named(const xmlNode *node, const char *name)
{
	return node->name && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

const char *name_of(const xmlNode *node)
{
	return node->name ? reinterpret_cast<const char *>(node->name) : "";
}

// Calls fn for every element child, reading the elements an entity
// reference brings in as if they stood in its place.
template <typename Fn> void for_each_element(const xmlNode *parent, Fn fn)
{
	// A null parent counts as empty. The child of an entity reference is the entity's declaration,
	// and the elements are that declaration's children, which is why the recursion passes
	// node->children as the next parent.
	for (const xmlNode *node = parent ? parent->children : nullptr; node; node = node->next) {
		if (node->type == XML_ELEMENT_NODE)
			fn(node);
		else if (node->type == XML_ENTITY_REF_NODE && node->children)
			for_each_element(node->children, fn);
	}
}

std::string text_of(const xmlNode *node)
{
	char buffer[TEXT_SIZE];
	get_string_value(buffer, sizeof(buffer), node);
	return buffer;
}

// An attribute's text ("" when absent).
std::string attribute(const xmlNode *node, const char *name)
{
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		if (xmlStrcasecmp(attr->name, BAD_CAST name) != 0)
			continue;
		xmlChar *value = xmlNodeGetContent(attr->children ? attr->children : nullptr);
		// An attribute without a value gives a null here and reads as "", the same as an absent
		// one; has_attribute tells the two apart.
		std::string text = value ? reinterpret_cast<const char *>(value) : "";
		xmlFree(value);
		return text;
	}
	return "";
}

bool has_attribute(const xmlNode *node, const char *name)
{
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next)
		if (xmlStrcasecmp(attr->name, BAD_CAST name) == 0)
			return true;
	return false;
}

// The pointer leads into the string itself, so the string has to outlive the call it is passed to;
// callers keep it in a local variable.
const char *or_null(const std::string &text)
{
	return text.empty() ? nullptr : text.c_str();
}

actor_anim load_anim_element(actor_def *def, const xmlNode *node)
{
	// The element's text names the animation. A missing sound or scale goes on as null and a
	// missing duration as 0.
	std::string text = text_of(node);
	std::string sound = attribute(node, "sound");
	std::string sound_scale = attribute(node, "sound_scale");
	int duration = has_attribute(node, "duration") ? atoi(attribute(node, "duration").c_str()) : 0;
	return cal_load_anim(def, text.c_str(), or_null(sound), or_null(sound_scale), duration);
}

void reset_anim(actor_anim &anim)
{
	memset(&anim, 0, sizeof(anim));
	// 0 is a valid index, so zeroed memory isn't enough: -1 marks an animation or sound that isn't
	// there.
	anim.anim_index = -1;
	anim.sound = -1;
}

const char *cal3d_error()
{
	// Static so that the returned pointer stays valid after the return, until the next call
	// replaces the text.
	static std::string text;
	text = CalError::getLastErrorDescription();
	return text.c_str();
}

// ---------------------------------------------------------------- meshes

enum part_kind_id { PART_HEAD, PART_SHIELD, PART_CAPE, PART_HELMET, PART_NECK, PART_LEGS, PART_BOOTS,
		    // These values index PART_KINDS_TABLE, and its rows must stand in the same order: the
		    // code recognises the head, skin, hair and weapon kinds by comparing row addresses.
		    PART_SHIRT, PART_SKIN, PART_HAIR, PART_WEAPON, PART_KINDS };

// Where a text field lies in a part's struct, by the name of the child element that fills it.
// Unused places in a kind's list have a null name.
struct part_field
{
	const char *name;
	size_t offset;
};

// Describes one kind of part well enough for read_part to fill its struct without knowing the
// type. To add a text property, it is enough to add its name and offset here.
struct part_kind
{
	const char *element;
	// Valid ids run from 0 to capacity - 1.
	int capacity;
	size_t entry_size;
	size_t table_offset; // of the table pointer in actor_def
	// Each field must be a char array of at least ACTOR_DEF_NAME_SIZE bytes, because
	// set_part_field copies with that limit whatever the struct is.
	part_field fields[6]; // string fields by child name; "mesh" loads
	long glow_offset; // -1 none
	size_t mesh_index_offset;
	// The fields that the defaults element may fill; null places are skipped.
	const char *defaults[3];
	// True when the part's meshes are scaled by bone_scale, false for mesh_scale.
	bool bone_scaled;
	const char *unknown_format; // one %s, or two with the element first
};

// For the structs that share these three member names, body_part and weapon_part.
#define BODY_FIELDS(T)                                                                                    \
	{{"mesh", offsetof(T, model_name)}, {"skin", offsetof(T, skin_name)}, {"skinmask", offsetof(T, skin_mask)}}

// One row per part_kind_id, in the enum's order. Hair has no fields and no message format, which
// works only because read_part handles it before either is used.
const part_kind PART_KINDS_TABLE[PART_KINDS] = {
	{"head", ACTOR_HEAD_SIZE, sizeof(body_part), offsetof(actor_def, head_table), BODY_FIELDS(body_part),
	 offsetof(body_part, glow), offsetof(body_part, mesh_index), {"mesh"}, false, "unknown %s property \"%s\""},
	{"shield", ACTOR_SHIELD_SIZE, sizeof(body_part), offsetof(actor_def, shield_table), BODY_FIELDS(body_part),
	 offsetof(body_part, glow), offsetof(body_part, mesh_index), {"mesh"}, true, "unknown shield property \"%s\""},
	{"cape", ACTOR_CAPE_SIZE, sizeof(body_part), offsetof(actor_def, cape_table), BODY_FIELDS(body_part),
	 offsetof(body_part, glow), offsetof(body_part, mesh_index), {"skin", "mesh"}, false,
	 "unknown %s property \"%s\""},
	{"helmet", ACTOR_HELMET_SIZE, sizeof(body_part), offsetof(actor_def, helmet_table), BODY_FIELDS(body_part),
	 offsetof(body_part, glow), offsetof(body_part, mesh_index), {"skin", "mesh"}, false,
	 "unknown %s property \"%s\""},
	{"neck", ACTOR_NECK_SIZE, sizeof(body_part), offsetof(actor_def, neck_table), BODY_FIELDS(body_part),
	 offsetof(body_part, glow), offsetof(body_part, mesh_index), {"skin", "mesh"}, false,
	 "unknown %s property \"%s\""},
	{"legs", ACTOR_LEGS_SIZE, sizeof(legs_part), offsetof(actor_def, legs_table),
	 {{"skin", offsetof(legs_part, skin_name)}, {"mesh", offsetof(legs_part, model_name)},
	  {"legsmask", offsetof(legs_part, skin_mask)}},
	 offsetof(legs_part, glow), offsetof(legs_part, mesh_index), {"skin", "mesh"}, false,
	 "unknown legs property \"%s\""},
	{"boots", ACTOR_BOOTS_SIZE, sizeof(boots_part), offsetof(actor_def, boots_table),
	 {{"skin", offsetof(boots_part, skin_name)}, {"mesh", offsetof(boots_part, model_name)},
	  {"bootsmask", offsetof(boots_part, skin_mask)}},
	 offsetof(boots_part, glow), offsetof(boots_part, mesh_index), {"skin", "mesh"}, false,
	 "unknown boots property \"%s\""},
	{"shirt", ACTOR_SHIRT_SIZE, sizeof(shirt_part), offsetof(actor_def, shirt_table),
	 {{"mesh", offsetof(shirt_part, model_name)}, {"arms", offsetof(shirt_part, arms_name)},
	  {"torso", offsetof(shirt_part, torso_name)}, {"armsmask", offsetof(shirt_part, arms_mask)},
	  {"torsomask", offsetof(shirt_part, torso_mask)}},
	 -1, offsetof(shirt_part, mesh_index), {"arms", "mesh", "torso"}, false, "unknown shirt property \"%s\""},
	{"hskin", ACTOR_SKIN_SIZE, sizeof(skin_part), offsetof(actor_def, skin_table),
	 {{"hands", offsetof(skin_part, hands_name)}, {"head", offsetof(skin_part, head_name)},
	  {"torso", offsetof(skin_part, body_name)}, {"arms", offsetof(skin_part, arms_name)},
	  {"legs", offsetof(skin_part, legs_name)}, {"feet", offsetof(skin_part, feet_name)}},
	 -1, offsetof(skin_part, mesh_index), {"hands", "head"}, false, "unknown skin property \"%s\""},
	{"hair", ACTOR_HAIR_SIZE, sizeof(hair_part), offsetof(actor_def, hair_table), {}, -1,
	 offsetof(hair_part, mesh_index), {}, false, nullptr},
	{"weapon", ACTOR_WEAPON_SIZE, sizeof(weapon_part), offsetof(actor_def, weapon_table),
	 BODY_FIELDS(weapon_part), offsetof(weapon_part, glow), offsetof(weapon_part, mesh_index), {"skin", "mesh"},
	 true, "unknown weapon property \"%s\""},
};

// Returns a reference to the pointer inside the definition, so callers can set it as well as read
// it.
char *&table_of(actor_def *def, const part_kind &kind)
{
	return *reinterpret_cast<char **>(reinterpret_cast<char *>(def) + kind.table_offset);
}

char *entry_of(actor_def *def, const part_kind &kind, int id)
{
	// Plain byte arithmetic: id 3 with entries of 100 bytes lies 300 bytes in. The table must
	// exist and the id be below the capacity; nothing is checked here.
	return table_of(def, kind) + kind.entry_size * id;
}

int &mesh_index_of(char *entry, const part_kind &kind)
{
	return *reinterpret_cast<int *>(entry + kind.mesh_index_offset);
}

// Returns null for a name the kind doesn't have, which read_part uses to tell text fields from
// other children.
char *field_of(char *entry, const part_kind &kind, const char *name)
{
	for (const part_field &field : kind.fields)
		if (field.name && strcasecmp(field.name, name) == 0)
			return entry + field.offset;
	return nullptr;
}

char *allocate_table(actor_def *def, const part_kind &kind)
{
	char *&table = table_of(def, kind);
	// A later element of the same kind adds to the existing table, so the entries already read are
	// kept.
	if (table)
		return table;
	table = static_cast<char *>(calloc(kind.capacity, kind.entry_size));
	for (int id = 0; id < kind.capacity; id++) {
		char *entry = entry_of(def, kind, id);
		// calloc leaves the names empty, but a mesh index of 0 would point at a real mesh, so each
		// entry starts at -1; the weapon animations are reset for the same reason.
		mesh_index_of(entry, kind) = -1;
		if (&kind == &PART_KINDS_TABLE[PART_WEAPON])
			for (actor_anim &anim : reinterpret_cast<weapon_part *>(entry)->frames)
				reset_anim(anim);
	}
	return table;
}

// Loads a mesh file into the type's model; a part kind's table is searched
// first so one file serves every entry that names it.
int load_mesh(actor_def *def, const char *file, const part_kind *kind)
{
	// Without a file name or a core model there is nothing to load. A type whose skeleton failed
	// gets -1 for its meshes this way.
	if (!file || !*file || !def->core_model)
		return -1;
	if (kind && table_of(def, *kind)) {
		for (int id = 0; id < kind->capacity; id++) {
			char *entry = entry_of(def, *kind, id);
			const char *mesh = field_of(entry, *kind, "mesh");
			// A new entry already holds the file name when this runs, since set_part_field copies
			// it first. Its index is still -1, and the test for that keeps it from matching
			// itself.
			if (mesh && strcmp(mesh, file) == 0 && mesh_index_of(entry, *kind) != -1)
				return mesh_index_of(entry, *kind);
		}
	}
	int index = CalCoreModel_QVLoadCoreMesh(def->core_model, file);
	if (index < 0) {
		LOG_ERROR("cal3d erreur : %s : %s\n", file, cal3d_error());
		return index;
	}
	// The scale is applied to the core mesh once, when it is loaded. An entry that shares the mesh
	// returns earlier, so the mesh isn't scaled a second time.
	float scale = kind && kind->bone_scaled ? def->bone_scale : def->mesh_scale;
	if (scale != 1.0f)
		CalCoreMesh_Scale(def->core_model->getCoreMesh(index), scale);
	return index;
}

// ------------------------------------------------------------ lookup tables

const dichar GLOW_MODES[] = {{"none", GLOW_NONE}, {"fire", GLOW_FIRE}, {"ice", GLOW_ICE},
			     {"thermal", GLOW_THERMAL}, {"magic", GLOW_MAGIC}, {nullptr, 0}};
// Names accepted in the color attribute of an hskin element, with the entry each one stands for.
// The null row ends the list.
const dichar SKIN_COLOURS[] = {{"brown", 0}, {"normal", 1}, {"pale", 2}, {"tan", 3}, {"darkblue", 4},
			       {"clair", 5}, {"fonce", 6}, {"gris", 7}, {"medium", 8}, {"masque_pnj", 9},
			       {nullptr, 0}};
// Head numbers count from 1 in the data and from 0 in the table, so number="3" is entry 2.
const dichar HEAD_NUMBERS[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}, {nullptr, 0}};

int glow_mode_of(const std::string &name)
{
	for (const dichar *row = GLOW_MODES; row->name; row++)
		if (strcasecmp(row->name, name.c_str()) == 0)
			return row->value;
	// An unknown name is taken as no glow, without a message.
	return GLOW_NONE;
}

struct named_slot
{
	const char *name;
	int slot;
};

// Gives the index into the frames array for a child of the frames element, or -1 for an unknown
// name. Fixed names are looked up first, then the numbered attacks.
int frame_slot_of(const char *name)
{
	static const named_slot FRAMES[] = {
		{"CAL_walk", cal_actor_walk_frame}, {"CAL_run", cal_actor_run_frame},
		{"CAL_die1", cal_actor_die1_frame}, {"CAL_die2", cal_actor_die2_frame},
		{"CAL_pain1", cal_actor_pain1_frame}, {"CAL_pick", cal_actor_pick_frame},
		{"CAL_drop", cal_actor_drop_frame}, {"CAL_idle", cal_actor_idle1_frame},
		{"CAL_harvest", cal_actor_harvest_frame}, {"CAL_attack_cast", cal_actor_attack_cast_frame},
		{"CAL_pain2", cal_actor_pain2_frame}, {"CAL_sit_down", cal_actor_sit_down_frame},
		{"CAL_stand_up", cal_actor_stand_up_frame}, {"CAL_idle_sit", cal_actor_idle_sit_frame},
		{"CAL_combat_idle", cal_actor_combat_idle_frame}, {"CAL_in_combat", cal_actor_in_combat_frame},
		{"CAL_out_combat", cal_actor_out_combat_frame}, {"CAL_idle2", cal_actor_idle2_frame},
		{"CAL_salut", cal_actor_salut_frame}, {"CAL_danse", cal_actor_danse_frame},
		{"CAL_salto", cal_actor_salto_frame}, {"CAL_roue", cal_actor_roue_frame},
	};
	for (const named_slot &frame : FRAMES)
		if (strcasecmp(frame.name, name) == 0)
			return frame.slot;
	int k;
	char rest;
	// The %c must find nothing: "CAL_attack_up_3" converts one value and passes,
	// "CAL_attack_up_3x" converts two and is refused. The slots of the ten attacks must follow one
	// another, as number 3 becomes the first slot plus 2.
	if (sscanf(name, "CAL_attack_up_%d%c", &k, &rest) == 1 && k >= 1 && k <= 10 &&
	    strncasecmp(name, "CAL_attack_up_", 14) == 0)
		return cal_actor_attack_up_1_frame + k - 1;
	if (sscanf(name, "CAL_attack_down_%d%c", &k, &rest) == 1 && k >= 1 && k <= 10 &&
	    strncasecmp(name, "CAL_attack_down_", 16) == 0)
		return cal_actor_attack_down_1_frame + k - 1;
	return -1;
}

// The sounds element uses names of its own, without the CAL_ prefix, and the numbered attacks have
// none here.
int sound_slot_of(const char *name)
{
	static const named_slot SOUNDS[] = {
		{"walk", cal_actor_walk_frame}, {"run", cal_actor_run_frame}, {"die1", cal_actor_die1_frame},
		{"die2", cal_actor_die2_frame}, {"pain1", cal_actor_pain1_frame}, {"pain2", cal_actor_pain2_frame},
		{"pick", cal_actor_pick_frame}, {"drop", cal_actor_drop_frame}, {"harvest", cal_actor_harvest_frame},
		{"attack_cast", cal_actor_attack_cast_frame}, {"attack_ranged", cal_actor_attack_ranged_frame},
		{"sit_down", cal_actor_sit_down_frame}, {"stand_up", cal_actor_stand_up_frame},
	};
	for (const named_slot &sound : SOUNDS)
		if (strcasecmp(sound.name, name) == 0)
			return sound.slot;
	return -1;
}

// Weapon animation 0..24 of a child name ("cal_attack_up3", ...), -1 none;
// *sound_only for the "snd_" forms.
int weapon_anim_of(const char *name, bool *sound_only)
{
	*sound_only = strncasecmp(name, "snd_", 4) == 0;
	const char *rest = *sound_only ? name + 4 : (strncasecmp(name, "cal_", 4) == 0 ? name + 4 : nullptr);
	if (!rest)
		return -1;
	int k;
	char tail;
	// Slots 0 to 9 are the upward attacks, 10 to 19 the downward ones and 20 to 24 the ranged
	// ones: "cal_attack_up3" gives 2 and "snd_attack_down10" gives 19. A number outside 1 to 10,
	// or text after it, is refused.
	if (strncasecmp(rest, "attack_up", 9) == 0 && sscanf(rest + 9, "%d%c", &k, &tail) == 1 && k >= 1 && k <= 10)
		return k - 1;
	if (strncasecmp(rest, "attack_down", 11) == 0 && sscanf(rest + 11, "%d%c", &k, &tail) == 1 && k >= 1 &&
	    k <= 10)
		return 10 + k - 1;
	// The ranged animations have no "snd_" form.
	if (*sound_only)
		return -1;
	static const char *const RANGED[] = {"range_in", "range_out", "range_idle", "range_fire", "range_fire_out"};
	for (int i = 0; i < 5; i++)
		if (strcasecmp(rest, RANGED[i]) == 0)
			return 20 + i;
	return -1;
}

// ------------------------------------------------------------ the reader

struct actor_reading
{
	actor_def *def;
	int id;
	// Null until the defaults element is read, so parts that stand before it in the actor element
	// get no defaults. It points into the XML document and is valid only while that is open.
	const xmlNode *defaults;
};

void read_skeleton(actor_reading &r, const xmlNode *node)
{
	actor_def *def = r.def;
	// File names are cut to 127 characters.
	std::string file = text_of(node).substr(0, 127);
	delete def->core_model; // a second skeleton drops the first model
	def->core_model = new CalCoreModel("Model");
	if (CalCoreModel_QVLoadCoreSkeleton(def->core_model, file.c_str())) {
		def->skeleton_index = register_skeleton(def->core_model, file.c_str());
	} else {
		LOG_ERROR("cal3d erreur : %s : %s\n", file.c_str(), cal3d_error());
		def->skeleton_index = -1;
		// No model can be made on a core model without a skeleton: the
		// type is never drawn.
		delete def->core_model;
		// The null is what later steps test: load_mesh, read_idle_group and bone_in_type each stop
		// on it.
		def->core_model = nullptr;
	}
}

// Group names are compared with their case. Returns null when the type has no room for another
// group, and the caller then drops the animation.
idle_group *find_or_add_idle_group(actor_def *def, const char *name)
{
	for (int g = 0; g < def->idle_group_count; g++)
		if (strcmp(def->idle_groups[g].name, name) == 0)
			return &def->idle_groups[g];
	if (def->idle_group_count >= MAX_IDLE_GROUPS) {
		LOG_ERROR("Too many idle groups in actor def %s: group %s is skipped", def->type_name, name);
		return nullptr;
	}
	idle_group *group = &def->idle_groups[def->idle_group_count++];
	safe_strncpy(group->name, name, sizeof(group->name));
	group->count = 0;
	return group;
}

void read_idle_group(actor_reading &r, const xmlNode *node)
{
	actor_def *def = r.def;
	std::string text = text_of(node);
	char name[255], file[255];
	// The text is a group name and a file name parted by white space; with fewer than two words
	// the element is ignored without a message. The width 254 leaves room for the final null in
	// the 255-byte buffers.
	if (sscanf(text.c_str(), "%254s %254s", name, file) != 2)
		return;
	idle_group *group = find_or_add_idle_group(def, name);
	if (!group)
		return;
	if (group->count >= MAX_IDLE_GROUP_ANIMS) {
		LOG_ERROR("Too many animations in idle group %s of actor def %s: %s is skipped", name, def->type_name,
			  file);
		return;
	}
	// The place is taken before the file is loaded, so a failed load still counts in the group, as
	// an animation with index -1.
	actor_anim &anim = group->anims[group->count++];
	reset_anim(anim);
	if (!def->core_model)
		return;
	// Uses the scale read so far, so a scale element has to stand before the frames.
	anim.anim_index = CalCoreModel_QVLoadCoreAnimation(def->core_model, file, def->scale);
	if (anim.anim_index < 0) {
		LOG_ERROR("cal3d erreur : %s : %s\n", file, cal3d_error());
		anim.anim_index = -1;
		return;
	}
	CalCoreAnimation *core = def->core_model->getCoreAnimation(anim.anim_index);
	if (core)
		anim.duration = core->getDuration();
	else
		LOG_ERROR("No Anim: %s\n", file);
}

void read_frames(actor_reading &r, const xmlNode *frames)
{
	for_each_element(frames, [&](const xmlNode *node) {
		if (is_named(node, "CAL_IDLE_GROUP")) {
			read_idle_group(r, node);
			return;
		}
		int slot = frame_slot_of(name_of(node));
		if (slot < 0) {
			LOG_ERROR("unknown frame property \"%s\"", name_of(node));
			return;
		}
		// Replaces the whole animation, with any sound that an earlier sounds element had set for
		// the slot.
		r.def->frames[slot] = load_anim_element(r.def, node);
	});
}

void read_sounds(actor_reading &r, const xmlNode *sounds)
{
	// Without a sound configuration there are no names to look up, so the whole element is
	// skipped.
	if (!sound_config_loaded)
		return;
	for_each_element(sounds, [&](const xmlNode *node) {
		std::string sound = text_of(node);
		std::string scale = attribute(node, "sound_scale");
		if (is_named(node, "battlecry")) {
			int index = get_sound_index(sound.c_str());
			if (index == -1) {
				LOG_ERROR("Unknown battlecry sound (%s) in actor def: %s", sound.c_str(), r.def->type_name);
				return;
			}
			r.def->battlecry_sound = index;
			r.def->battlecry_sound_scale = scale.empty() ? 1.0f : static_cast<float>(atof(scale.c_str()));
			return;
		}
		int slot = sound_slot_of(name_of(node));
		if (slot < 0) {
			LOG_ERROR("Unknown sound \"%s\"", name_of(node));
			return;
		}
		// Changes the sound of an animation already in the slot, so the frames element should
		// stand first.
		cal_set_anim_sound(&r.def->frames[slot], sound.c_str(), or_null(scale));
	});
}

// Weapon ids that apply_part_defaults leaves without a default mesh; they still take the default
// skin.
bool is_glove_weapon(int id)
{
	return id == 47 || id == 48 || id == 59 || id == 66 || id == 69;
}

// The first child of the defaults with that element name and group.
const xmlNode *default_for(const xmlNode *defaults, const xmlNode *node)
{
	const xmlNode *found = nullptr;
	std::string group = attribute(node, "group");
	for_each_element(defaults, [&](const xmlNode *candidate) {
		// The group is compared even when absent, as an empty text: a part without a group matches
		// only a default without one.
		if (!found && is_named(candidate, name_of(node)) &&
		    strcasecmp(attribute(candidate, "group").c_str(), group.c_str()) == 0)
			found = candidate;
	});
	return found;
}

// The caller must have checked that the kind has this field, since the pointer is used without a
// test.
void set_part_field(actor_def *def, const part_kind &kind, char *entry, const char *name, const std::string &text)
{
	char *field = field_of(entry, kind, name);
	safe_strncpy(field, text.c_str(), ACTOR_DEF_NAME_SIZE);
	// Loads by the stored name, which may have been cut to the field's size, so that load_mesh
	// compares it with names cut the same way.
	if (strcasecmp(name, "mesh") == 0)
		mesh_index_of(entry, kind) = load_mesh(def, field, &kind);
}

void apply_part_defaults(actor_reading &r, const part_kind &kind, const xmlNode *node, char *entry, int id)
{
	// A default must have the same element name and group as the part; without one the part stays
	// as it was read.
	const xmlNode *fallback = r.defaults ? default_for(r.defaults, node) : nullptr;
	if (!fallback)
		return;
	for (const char *name : kind.defaults) {
		if (!name)
			continue;
		if (&kind == &PART_KINDS_TABLE[PART_WEAPON] && strcmp(name, "mesh") == 0 && is_glove_weapon(id))
			continue;
		// Only empty fields are filled, so what the part states itself takes precedence.
		char *field = field_of(entry, kind, name);
		if (!field || *field)
			continue;
		for_each_element(fallback, [&](const xmlNode *child) {
			// The field is tested again for each child because the first default that fills it
			// ends the search.
			if (!*field && is_named(child, name))
				set_part_field(r.def, kind, entry, name, text_of(child));
		});
	}
}

void read_weapon_child(actor_reading &r, weapon_part *weapon, const xmlNode *child)
{
	bool sound_only;
	int k = weapon_anim_of(name_of(child), &sound_only);
	// A "snd_" child changes only the sound of the weapon's animation; a "cal_" child replaces the
	// animation as a whole.
	if (k >= 0 && sound_only) {
		std::string scale = attribute(child, "sound_scale");
		cal_set_anim_sound(&weapon->frames[k], text_of(child).c_str(), or_null(scale));
	} else if (k >= 0) {
		weapon->frames[k] = load_anim_element(r.def, child);
	} else if (!strcasestr(name_of(child), "held")) {
		LOG_ERROR("unknown weapon property \"%s\"", name_of(child));
	}
}

int part_id_of(const part_kind &kind, const xmlNode *node)
{
	int id = get_int_property(node, "id");
	// The id attribute comes first. Only when it gives no valid number do a head's number and a
	// skin's color serve instead, so color="pale" gives entry 2.
	if (id < 0 && &kind == &PART_KINDS_TABLE[PART_HEAD] && has_attribute(node, "number"))
		id = get_property(node, "number", "head number", HEAD_NUMBERS);
	if (id < 0 && &kind == &PART_KINDS_TABLE[PART_SKIN])
		id = get_property(node, "color", "skin color", SKIN_COLOURS);
	return id;
}

void read_part(actor_reading &r, const part_kind &kind, const xmlNode *node)
{
	if (!node->children)
		return;
	int id = part_id_of(kind, node);
	// Keeps entry_of inside the table, and stands before the allocation so that a bad id doesn't
	// create one.
	if (id < 0 || id >= kind.capacity) {
		LOG_ERROR("Unable to find id/property node %s\n", name_of(node));
		return;
	}
	allocate_table(r.def, kind);
	char *entry = entry_of(r.def, kind, id);
	// A hair element holds its name directly as text. It must leave here, because the code below
	// needs the fields and the message format that hair lacks.
	if (&kind == &PART_KINDS_TABLE[PART_HAIR]) {
		safe_strncpy(reinterpret_cast<hair_part *>(entry)->hair_name, text_of(node).c_str(), ACTOR_DEF_NAME_SIZE);
		return;
	}
	for_each_element(node, [&](const xmlNode *child) {
		if (field_of(entry, kind, name_of(child))) {
			set_part_field(r.def, kind, entry, name_of(child), text_of(child));
		} else if (kind.glow_offset >= 0 && is_named(child, "glow")) {
			*reinterpret_cast<int *>(entry + kind.glow_offset) = glow_mode_of(text_of(child));
		} else if (&kind == &PART_KINDS_TABLE[PART_WEAPON]) {
			read_weapon_child(r, reinterpret_cast<weapon_part *>(entry), child);
		} else if (strncmp(kind.unknown_format, "unknown %s", 10) == 0) { // names the element too
			LOG_ERROR(kind.unknown_format, name_of(node), name_of(child));
		} else {
			LOG_ERROR(kind.unknown_format, name_of(child));
		}
	});
	// After the part's own children, because the defaults fill only what these left empty.
	apply_part_defaults(r, kind, node, entry, id);
}

int bone_in_type(int type, const std::string &name)
{
	// The bone is looked up in a loaded skeleton, so the other type of an attachment must be
	// defined earlier in the document, and a type's own skeleton before its attachments.
	if (!actors_defs[type].core_model || !actors_defs[type].core_model->getCoreSkeleton()) {
		LOG_ERROR("the skeleton for actor type %d doesn't exist!", type);
		return -1;
	}
	int bone = get_skeleton_bone_by_name(actors_defs[type].core_model->getCoreSkeleton(), name.c_str());
	if (bone < 0)
		LOG_ERROR("bone %s was not found in skeleton of actor type %d", name.c_str(), type);
	return bone;
}

void read_attachment(actor_reading &r, const xmlNode *node)
{
	int other = get_int_property(node, "id");
	// Keeps the second index inside the attachment table; r.id was checked by read_actor.
	if (other < 0 || other >= MAX_ACTOR_DEFS) {
		LOG_ERROR("Unable to find id/property node %s\n", name_of(node));
		return;
	}
	attached_actor_def &entry = attached_actors_defs[r.id][other];
	for_each_element(node, [&](const xmlNode *child) {
		if (is_named(child, "holder")) {
			// Has to stand before the held animations, which choose their owner by it; until it is
			// read it is false and the owner is the type being read.
			entry.holder = get_bool_value(child);
		} else if (is_named(child, "parent_bone")) {
			// The parent bone is searched in the skeleton of the type named by the id, the local
			// bone in that of the type being read.
			entry.parent_bone = bone_in_type(other, text_of(child));
		} else if (is_named(child, "local_bone")) {
			entry.local_bone = bone_in_type(r.id, text_of(child));
		} else if (is_named(child, "held_shift")) {
			for (const xmlAttr *attr = child->properties; attr; attr = attr->next) {
				const char *axis = reinterpret_cast<const char *>(attr->name);
				// The axes x, y and z go to held_shift 0, 1 and 2. An axis that isn't given keeps
				// the 0 of the reset.
				int i = strcasecmp(axis, "x") == 0 ? 0 : strcasecmp(axis, "y") == 0 ? 1
								       : strcasecmp(axis, "z") == 0 ? 2 : -1;
				if (i < 0)
					LOG_ERROR("unknown attachment shift attribute \"%s\"", axis);
				else
					entry.held_shift[i] = static_cast<float>(atof(attribute(child, axis).c_str()));
			}
		} else {
			static const struct {
				const char *name;
				actor_anim attached_actor_def::*anim;
			} HELD[] = {{"CAL_held_walk", &attached_actor_def::held_walk},
				    {"CAL_held_run", &attached_actor_def::held_run},
				    {"CAL_held_idle", &attached_actor_def::held_idle},
				    {"CAL_held_pain", &attached_actor_def::held_pain}};
			for (const auto &held : HELD) {
				if (is_named(child, held.name)) {
					// The held animations belong to the held type.
					actor_def *owner = entry.holder ? &actors_defs[other] : r.def;
					// The table stores pointers to members, so one assignment serves all four
					// animations.
					entry.*held.anim = load_anim_element(owner, child);
					return;
				}
			}
			LOG_ERROR("unknown attachment property \"%s\"", name_of(child));
		}
	});
}

void read_float_element(float &value, const xmlNode *node)
{
	value = get_float_value(node);
}

void reset_definition(actor_def *def, int id, const std::string &type_name)
{
	def->type_id = id;
	safe_strncpy(def->type_name, type_name.c_str(), sizeof(def->type_name));
	delete def->core_model;
	def->core_model = nullptr;
	// A scale of 1 leaves sizes as they are in the files, so a definition may omit any of the
	// four.
	def->actor_scale = def->scale = def->mesh_scale = def->bone_scale = 1.0f;
	def->idle_group_count = 0;
	for (idle_group &group : def->idle_groups) {
		group.name[0] = '\0';
		group.count = 0;
	}
	for (actor_anim &frame : def->frames)
		reset_anim(frame);
	def->skeleton_index = -1;
	def->battlecry_sound = -1;
	def->battlecry_sound_scale = 1.0f;
	for (attached_actor_def &entry : attached_actors_defs[id]) {
		memset(&entry, 0, sizeof(entry));
		// Bone 0 exists in a skeleton, so -1 stands for a bone not set.
		entry.parent_bone = entry.local_bone = -1;
		reset_anim(entry.held_walk);
		reset_anim(entry.held_run);
		reset_anim(entry.held_idle);
		reset_anim(entry.held_pain);
	}
}

void read_actor_child(actor_reading &r, const xmlNode *node)
{
	// Each child takes effect at once: a mesh_scale or bone_scale read after a part no longer
	// changes the meshes that part has loaded.
	actor_def *def = r.def;
	if (is_named(node, "ghost"))
		def->ghost = static_cast<uint8_t>(get_bool_value(node));
	else if (is_named(node, "skin"))
		safe_strncpy(def->skin_name, text_of(node).c_str(), sizeof(def->skin_name));
	else if (is_named(node, "mesh"))
		safe_strncpy(def->file_name, text_of(node).c_str(), sizeof(def->file_name));
	else if (is_named(node, "actor_scale"))
		read_float_element(def->actor_scale, node);
	else if (is_named(node, "scale"))
		read_float_element(def->scale, node);
	else if (is_named(node, "mesh_scale"))
		read_float_element(def->mesh_scale, node);
	else if (is_named(node, "bone_scale"))
		read_float_element(def->bone_scale, node);
	else if (is_named(node, "skeleton"))
		read_skeleton(r, node);
	else if (is_named(node, "walk_speed"))
		def->walk_speed = get_float_value(node);
	else if (is_named(node, "run_speed"))
		def->run_speed = get_float_value(node);
	else if (is_named(node, "defaults"))
		r.defaults = node;
	else if (is_named(node, "frames"))
		read_frames(r, node);
	else if (is_named(node, "sounds"))
		read_sounds(r, node);
	else if (is_named(node, "actor_attachment"))
		read_attachment(r, node);
	else {
		// Names not matched above are tried as part kinds. The plain "skin" is the type's own
		// texture name, which is why the part kind is called "hskin".
		for (const part_kind &kind : PART_KINDS_TABLE) {
			if (is_named(node, kind.element)) {
				read_part(r, kind, node);
				return;
			}
		}
		LOG_ERROR("Unknown actor attribute \"%s\"", name_of(node));
	}
}

// A plain type draws its body mesh as entry 0 of a fresh shirt table.
void give_plain_type_its_body(actor_def *def)
{
	// A mesh on head 0 marks a type built from parts, which needs no body of its own.
	if (def->head_table && def->head_table[0].model_name[0])
		return;
	free(def->shirt_table);
	def->shirt_table = nullptr;
	allocate_table(def, PART_KINDS_TABLE[PART_SHIRT]);
	// With a null kind no table is searched and the mesh takes mesh_scale. An empty file name
	// leaves the index at -1.
	def->shirt_table[0].mesh_index = load_mesh(def, def->file_name, nullptr);
}

void read_actor(const xmlNode *node)
{
	if (!node->children)
		return;
	// A missing id becomes -1 and is refused below with those out of range.
	int id = has_attribute(node, "id") ? get_int_property(node, "id") : -1;
	char *converted = get_string_property(node, "type");
	std::string type_name = converted ? converted : "";
	if (converted && *converted)
		free(converted);
	if (id < 0 || id >= MAX_ACTOR_DEFS) {
		LOG_ERROR("Data Error in %s(%d): Actor ID out of range %d", type_name.c_str(), id, id);
		return;
	}
	actor_def *def = &actors_defs[id];
	// A record in use has an id above 0 or a name; type 0 can be recognised only by its name. A
	// repeated id is reported and then read all the same, over the earlier definition.
	if (def->type_id > 0 || def->type_name[0])
		LOG_ERROR("Data Error in %s(%d): Already loaded %s(%d)", type_name.c_str(), id, def->type_name,
			  def->type_id);
	reset_definition(def, id, type_name);
	actor_reading reading{def, id, nullptr};
	for_each_element(node, [&](const xmlNode *child) { read_actor_child(reading, child); });
	// Done once, after all the children, so bone_scale may stand before or after the skeleton
	// element.
	if (def->core_model && def->core_model->getCoreSkeleton())
		CalCoreSkeleton_Scale(def->core_model->getCoreSkeleton(), def->bone_scale);
	give_plain_type_its_body(def);
}

void free_definition(actor_def *def)
{
	// Tables that were never allocated are null, which free accepts.
	for (const part_kind &kind : PART_KINDS_TABLE) {
		free(table_of(def, kind));
		table_of(def, kind) = nullptr;
	}
	delete def->core_model;
	def->core_model = nullptr;
}

// Whether a record holds only zero bytes: never written since the start
// or since the last release.
bool untouched(const void *record, size_t size)
{
	const unsigned char *bytes = static_cast<const unsigned char *>(record);
	// Comparing the record with itself shifted by one byte shows that every byte equals the next,
	// and the first is 0, so all are. The bytes 0 0 5 compare 0 0 with 0 5 and differ. The size
	// must be at least 1.
	return bytes[0] == 0 && memcmp(bytes, bytes + 1, size - 1) == 0;
}

} // namespace

void load_actor_defs_file(const char *path)
{
	// Entities are replaced by their content, so a definition file can be put together from
	// others, and nothing is fetched from the network.
	xmlDoc *doc = xmlReadFile(path, nullptr, XML_PARSE_NOENT | XML_PARSE_NONET);
	if (!doc) {
		LOG_ERROR("Unable to read actor definition file %s", path);
		return;
	}
	xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		LOG_ERROR("Unable to parse actor definition file %s", path);
	} else if (!is_named(root, "actors")) {
		LOG_ERROR("Unknown key \"%s\" (\"actors\" expected).", name_of(root));
	} else {
		for_each_element(root, [](const xmlNode *node) {
			if (is_named(node, "actor"))
				read_actor(node);
			else
				LOG_ERROR("parse error: actor or include expected");
		});
	}
	// Reached after the errors too. The definitions keep copies of the texts, so no pointer into
	// the document is left behind.
	xmlFreeDoc(doc);
}

void load_actor_defs()
{
	// The old records go first; otherwise a reload would report each type as already loaded.
	free_actor_defs();
	set_invert_v_coord();
	char path[120];
	snprintf(path, sizeof(path), "%s/%s", "actor_defs", "actor_defs.xml");
	load_actor_defs_file(path);
}

// The tables return to zero, as at the start. Only the records that were
// written are cleared: the 256 types and their 65536 attachments take
// about 10 MB, of which a data tree uses a few rows, and a page never
// written costs no memory.
void free_actor_defs()
{
	for (int id = 0; id < MAX_ACTOR_DEFS; id++) {
		actor_def &def = actors_defs[id];
		if (!untouched(&def, sizeof(def))) {
			// Must come before the memset, which would wipe the pointers to the tables and the
			// core model while they still own memory.
			free_definition(&def);
			memset(static_cast<void *>(&def), 0, sizeof(def));
		}
		if (!untouched(attached_actors_defs[id], sizeof(attached_actors_defs[id])))
			memset(static_cast<void *>(attached_actors_defs[id]), 0, sizeof(attached_actors_defs[id]));
	}
}

/*
 * Builds actors with exchangeable body parts from message payloads, places them in actors_list and
 * changes what they wear. The add handler decodes the payload, removes duplicates and fills the
 * texture names before create_enhanced_actor loads the texture; that function returns with
 * actors_list_mutex held, and its caller completes the actor and unlocks. Wear requests write
 * texture names at once, but while defer_part_changes is set the mesh change is queued, as is the
 * removal of a weapon. replay_pending_part_changes later sends the queue through the same two
 * handlers with deferral off.
 */
#include "actors/new_actors.h"

#include <cctype>
#include <cstring>

#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "actors/cal.h"
#include "actors/cal3d_wrapper.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "client/main.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "hud/interface.h"
#include "world/bbox_tree.h"
#include "render/cluster.h"
#include "render/textures.h"
#include "sound/sound.h"
#include "world/camera.h"
#include "world/tiles.h"

float glow_colours[5][3];
// Set when the own actor is added: 1 if its skin key differs from login_name, ignoring case.
int own_name_differs = 0;

namespace
{

// 28 fixed bytes, the zero byte of an empty name and the final neck byte.
const int ADD_ENHANCED_ACTOR_MIN_LENGTH = 30;
const int NAME_OFFSET = 28;
const int MAX_NAME_LENGTH = 29;
const int SKIN_KEY_SIZE = 25;

// Little-endian reads that give 0 outside the payload, so optional trailing fields need no length
// test of their own. Bytes 34 12 read as 0x1234; FF FF is 65535 through u16 and -1 through i16.
struct payload_reader
{
	const uint8_t *data;
	int length;
	int u8(int at) const { return at >= 0 && at < length ? data[at] : 0; }
	int u16(int at) const { return u8(at) | (u8(at + 1) << 8); }
	int i16(int at) const { return static_cast<int16_t>(u16(at)); }
};

// The entry of a part table, null for a missing table or an index beyond
// it ("none").
template <typename T> T *part(T *table, int capacity, int index)
{
	return table && index >= 0 && index < capacity ? &table[index] : nullptr;
}

void copy_name(char *field, const char *text)
{
	// The limit is fixed, so the field passed in must hold ENHANCED_ACTOR_NAME_SIZE characters.
	safe_strncpy(field, text ? text : "", ENHANCED_ACTOR_NAME_SIZE);
}

template <typename T> const char *skin_of(const T *p)
{
	return p ? p->skin_name : "";
}

template <typename T> int mesh_of(const T *p)
{
	// -1 stands for "no mesh" throughout: attach_if_any and replace_mesh skip it.
	return p ? p->mesh_index : -1;
}

bool is_glove(int weapon)
{
	// Weapons whose skin is painted on the hands when worn, and whose removal must give the hands
	// their old texture back.
	return weapon == 47 || weapon == 48 || weapon == 59 || weapon == 66 || weapon == 69;
}

bool glove_sets_weapon_texture_too(int weapon)
{
	return weapon == 59 || weapon == 66 || weapon == 69;
}

int effect_lod()
{
	return poor_man ? 6 : 10;
}

// The weapon's effect; on wear some more weapons have one than on add.
void start_weapon_effect(actor *a, int weapon, bool wearing)
{
	typedef ec_reference (*creator)(actor *, int);
	// Slot 0 is a null filler so that the index equals the number in the creator's name.
	static const creator SWORDS[] = {
		nullptr, ec_create_sword_type1, ec_create_sword_type2, ec_create_sword_type3, ec_create_sword_type4,
		ec_create_sword_type5, ec_create_sword_type6, ec_create_sword_type7, ec_create_sword_type8,
		ec_create_sword_type9, ec_create_sword_type10, ec_create_sword_type11, ec_create_sword_type12,
		ec_create_sword_type13, ec_create_sword_type14, ec_create_sword_type15, ec_create_sword_type16,
		ec_create_sword_type17, ec_create_sword_type18, ec_create_sword_type19, ec_create_sword_type20,
		ec_create_sword_type21, ec_create_sword_type22, ec_create_sword_type23, ec_create_sword_type24,
		ec_create_sword_type25, ec_create_sword_type26, ec_create_sword_type27, ec_create_sword_type28,
		ec_create_sword_type29, ec_create_sword_type30, ec_create_sword_type31, ec_create_sword_type32,
		ec_create_sword_type33, ec_create_sword_type34,
	};
	creator make = nullptr;
	switch (weapon) {
	case 11: make = ec_create_staff_type0; break;
	case 74: make = wearing ? ec_create_staff_type0 : nullptr; break;
	case 15: case 16: case 18: case 21: case 24: case 25: case 28: case 29: case 32: case 33: case 36:
		make = SWORDS[8]; break;
	case 17: case 19: case 22: case 26: case 30: case 34: make = SWORDS[9]; break;
	case 20: case 23: case 27: case 31: case 35: make = SWORDS[10]; break;
	case 51: make = SWORDS[2]; break;
	case 52: make = SWORDS[1]; break;
	// 53 to 55 map to types 3 to 5.
	case 53: case 54: case 55: make = SWORDS[weapon - 50]; break;
	case 57: make = SWORDS[6]; break;
	// 103 to 106 map to types 15 to 18, while 107 to 110 below go back to 11 to 14.
	case 103: case 104: case 105: case 106: make = SWORDS[weapon - 88]; break;
	case 107: case 108: case 109: case 110: make = SWORDS[weapon - 96]; break;
	default:
		// 111 to 122 map to types 19 to 30 and 127 to 130 to types 31 to 34, on wear only. Any
		// other weapon leaves make null and starts nothing.
		if (wearing && weapon >= 111 && weapon <= 122)
			make = SWORDS[weapon - 92];
		else if (wearing && weapon >= 127 && weapon <= 130)
			make = SWORDS[weapon - 96];
	}
	if (make)
		make(a, effect_lod());
}

bool frame_is_unrecognised(int frame)
{
	// The result only leads to a log line; the actor is added all the same.
	return frame == 5 || frame == 12 || frame == 13 || frame == 16 || frame == 17 ||
	       (frame >= 38 && frame <= 49) || frame > 50;
}

// The key handed to the skin calls: the name before its guild colour code
// (or blank), lowercased.
void make_skin_key(char key[SKIN_KEY_SIZE], const char *name)
{
	// Copying stops at a space, at a byte of 127 or more, or after 24 characters, which leaves
	// room for the terminator. "Bob TAG" gives "bob"; a name that begins with a colour byte gives
	// an empty key. The bytes are read as unsigned, otherwise colour codes could compare as
	// negative.
	int n = 0;
	for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name);
	     *p && *p < 127 && *p != ' ' && n < SKIN_KEY_SIZE - 1; p++)
		key[n++] = static_cast<char>(tolower(*p));
	key[n] = '\0';
}

void offer_to_completion(const char *name)
{
	const unsigned char *p = reinterpret_cast<const unsigned char *>(name);
	// Leading bytes from 127 to 155 are skipped, and the word then ends at the first white space
	// or byte of 128 or more, so such a prefix and a guild tag after a space are not offered.
	while (*p >= 127 && *p <= 155)
		p++;
	char word[32];
	snprintf(word, sizeof(word), "%.30s", reinterpret_cast<const char *>(p));
	for (char *c = word; *c; c++) {
		if (isspace(static_cast<unsigned char>(*c)) || static_cast<unsigned char>(*c) >= 128) {
			*c = '\0';
			break;
		}
	}
	add_completion_name(word);
}

void remove_duplicates(int id, int kind, const char *name)
{
	// The index advances only when nothing was removed, so whatever occupies slot i after a
	// removal is examined too.
	for (int i = 0; i < actors_count;) {
		actor *old = actors_list[i];
		if (actor_has_server_id(old, id)) {
			LOG_ERROR("%s %d = %s => %s\n", dup_id_str, id, old->actor_name, name);
			remove_actor(id);
			continue;
		}
		// An arriving actor of kind 3 also displaces one of kind 3 or 5 with the same name under
		// another id. That one is removed by its own id, not the new one.
		if (old && kind == 3 && (old->kind_of_actor == 3 || old->kind_of_actor == 5) &&
		    my_strcompare(old->actor_name, name)) {
			LOG_ERROR("%s(%d) = %s => %s\n", dupnpc_str, id, old->actor_name, name);
			remove_actor(old->actor_id);
			continue;
		}
		i++;
	}
}

struct enhanced_parts
{
	int skin, hair, shirt, pants, boots, head, shield, weapon, cape, helmet, neck;
};

// Fills texture names only; meshes are attached later, once the actor has a model. A part missing
// from its table leaves its fields as they were.
void build_parts(enhanced_actor *parts, const actor_def &def, const enhanced_parts &p)
{
	if (const shirt_part *shirt = part(def.shirt_table, ACTOR_SHIRT_SIZE, p.shirt)) {
		copy_name(parts->arms_tex, shirt->arms_name);
		copy_name(parts->torso_tex, shirt->torso_name);
		copy_name(parts->arms_mask, shirt->arms_mask);
		copy_name(parts->torso_mask, shirt->torso_mask);
	}
	if (const skin_part *skin = part(def.skin_table, ACTOR_SKIN_SIZE, p.skin)) {
		copy_name(parts->hands_tex, skin->hands_name);
		// Second copy of the bare hands, which handle_actor_unwear_item puts back when gloves come
		// off.
		copy_name(parts->hands_tex_save, skin->hands_name);
		copy_name(parts->head_tex, skin->head_name);
		copy_name(parts->head_base, skin->head_name);
		copy_name(parts->body_base, skin->body_name);
		copy_name(parts->arms_base, skin->arms_name);
		copy_name(parts->legs_base, skin->legs_name);
		copy_name(parts->boots_base, skin->feet_name);
	}
	if (const body_part *head = part(def.head_table, ACTOR_HEAD_SIZE, p.head)) {
		// Must follow the skin block: a head with its own texture replaces the one the skin set,
		// while head_base keeps the skin's.
		if (head->skin_name[0])
			copy_name(parts->head_tex, head->skin_name);
		if (head->skin_mask[0])
			copy_name(parts->head_mask, head->skin_mask);
	}
	if (const hair_part *hair = part(def.hair_table, ACTOR_HAIR_SIZE, p.hair))
		copy_name(parts->hair_tex, hair->hair_name);
	if (const boots_part *boots = part(def.boots_table, ACTOR_BOOTS_SIZE, p.boots)) {
		copy_name(parts->boots_tex, boots->skin_name);
		copy_name(parts->boots_mask, boots->skin_mask);
	}
	if (const legs_part *legs = part(def.legs_table, ACTOR_LEGS_SIZE, p.pants)) {
		copy_name(parts->pants_tex, legs->skin_name);
		copy_name(parts->pants_mask, legs->skin_mask);
	}
	if (p.cape != CAPE_NONE)
		copy_name(parts->cape_tex, skin_of(part(def.cape_table, ACTOR_CAPE_SIZE, p.cape)));
	if (p.shield != SHIELD_NONE)
		copy_name(parts->shield_tex, skin_of(part(def.shield_table, ACTOR_SHIELD_SIZE, p.shield)));
	const char *weapon_skin = skin_of(part(def.weapon_table, ACTOR_WEAPON_SIZE, p.weapon));
	// 47 and 48 texture the hands alone; 59, 66 and 69 texture both the weapon and the hands; the
	// rest only the weapon.
	if (p.weapon == 47 || p.weapon == 48) {
		copy_name(parts->hands_tex, weapon_skin);
	} else {
		copy_name(parts->weapon_tex, weapon_skin);
		if (glove_sets_weapon_texture_too(p.weapon))
			copy_name(parts->hands_tex, weapon_skin);
	}
	if (p.helmet != HELMET_NONE)
		copy_name(parts->helmet_tex, skin_of(part(def.helmet_table, ACTOR_HELMET_SIZE, p.helmet)));
	if (p.neck != NECK_NONE)
		copy_name(parts->neck_tex, skin_of(part(def.neck_table, ACTOR_NECK_SIZE, p.neck)));
}

int attach_if_any(actor *a, int mesh)
{
	// The mesh is returned either way, so the caller can record -1 when nothing was attached.
	if (mesh >= 0)
		attach_actor_mesh(a, mesh);
	return mesh;
}

// Detaches the previous mesh of a part and attaches the new one.
void replace_mesh(actor *a, int32_t &recorded, int mesh)
{
	// The same mesh is left attached. With 5 recorded and 7 requested, 5 is detached and 7
	// attached; with -1 requested, 5 is just detached and -1 recorded.
	if (recorded == mesh && mesh >= 0)
		return;
	if (recorded >= 0)
		detach_actor_mesh(a, recorded);
	recorded = attach_if_any(a, mesh);
}

void attach_worn_meshes(actor *a, const actor_def &def, const enhanced_parts &p)
{
	// The mesh ids kept here are what later wear and unwear requests detach, so they must match
	// what is really attached.
	enhanced_actor *parts = a->body_parts;
	parts->head_mesh = attach_if_any(a, mesh_of(part(def.head_table, ACTOR_HEAD_SIZE, p.head)));
	parts->shirt_mesh = attach_if_any(a, mesh_of(part(def.shirt_table, ACTOR_SHIRT_SIZE, p.shirt)));
	parts->legs_mesh = attach_if_any(a, mesh_of(part(def.legs_table, ACTOR_LEGS_SIZE, p.pants)));
	parts->boots_mesh = attach_if_any(a, mesh_of(part(def.boots_table, ACTOR_BOOTS_SIZE, p.boots)));
	int cape = mesh_of(part(def.cape_table, ACTOR_CAPE_SIZE, p.cape));
	int helmet = mesh_of(part(def.helmet_table, ACTOR_HELMET_SIZE, p.helmet));
	int weapon = mesh_of(part(def.weapon_table, ACTOR_WEAPON_SIZE, p.weapon));
	int shield = mesh_of(part(def.shield_table, ACTOR_SHIELD_SIZE, p.shield));
	int neck = mesh_of(part(def.neck_table, ACTOR_NECK_SIZE, p.neck));
	// A "none" item is not attached even when its table entry names a mesh.
	parts->cape_mesh = p.cape != CAPE_NONE ? attach_if_any(a, cape) : -1;
	parts->helmet_mesh = p.helmet != HELMET_NONE ? attach_if_any(a, helmet) : -1;
	parts->weapon_mesh = p.weapon != WEAPON_NONE ? attach_if_any(a, weapon) : -1;
	parts->shield_mesh = p.shield != SHIELD_NONE ? attach_if_any(a, shield) : -1;
	parts->neck_mesh = p.neck != NECK_NONE ? attach_if_any(a, neck) : -1;
}

void start_enhanced_animation(int slot, bool dead)
{
	actor *a = actors_list[slot];
	// Clears the running animation, its sound and its clock before the first pose is chosen, so
	// nothing carries over. The caller holds actors_list_mutex.
	a->cur_anim = -1;
	stop_sound(a->anim_sound_cookie);
	a->anim_sound_cookie = 0;
	a->anim_time = 0;
	a->anim_start_time = cur_time;
	set_actor_first_pose(slot, dead);
}

} // namespace

// Takes ownership of parts. On success it returns the slot with actors_list_mutex still locked,
// and the caller must unlock it after completing the actor. On failure it returns -1 with the
// mutex released and parts deleted.
int create_enhanced_actor(enhanced_actor *parts, float x, float y, float z, float z_rot, float scale, int id,
			  const char *skin_key)
{
	// Happens before the lock is taken, and reads the names in parts, so those must be filled in
	// already.
	int skin = load_enhanced_actor(parts, skin_key);
	actor *a = new actor();
	a->texture_id = skin;
	a->is_enhanced = 1;
	a->pos_x = x;
	a->pos_y = y;
	a->pos_z = z;
	a->scale = scale;
	a->rot_z = z_rot;
	a->actor_id = id;
	a->body_parts = parts;
	a->defer_part_changes = 1;
	a->attached_actor = -1;
	// Positions are in half units per tile, so doubling recovers the tile: tile 101 is stored as
	// 50.5 and becomes 101 again.
	a->map_cluster = static_cast<int16_t>(get_cluster(static_cast<int>(x * 2), static_cast<int>(y * 2)));

	SDL_mutexP(actors_list_mutex);
	int slot = 0;
	// The first hole is reused; only a list without holes grows.
	while (slot < actors_count && actors_list[slot])
		slot++;
	if (slot >= MAX_ACTORS) {
		SDL_mutexV(actors_list_mutex);
		free_actor_texture(skin);
		delete parts;
		delete a;
		return -1;
	}
	if (id == own_actor_id) {
		if (main_bbox_tree)
			set_all_intersect_update_needed(main_bbox_tree);
		own_actor = a;
	}
	actors_list[slot] = a;
	// actors_count is one past the highest slot used, not the number of actors, so loops over the
	// list must expect null entries.
	if (slot >= actors_count)
		actors_count = slot + 1;
	return slot;
}

void handle_add_enhanced_actor(const uint8_t *payload, int length)
{
	if (!payload || length < ADD_ENHANCED_ACTOR_MIN_LENGTH)
		return;
	payload_reader in{payload, length};
	int id = in.i16(0);
	int x_word = in.u16(2), y_word = in.u16(4), word6 = in.u16(6);
	int x = x_word & 0x7FF, y = y_word & 0x7FF;
	// The low 11 bits of the first two words are the tile; their top 5 bits and the top 9 of the
	// third word form the buffs, at bits 0, 5 and 10. An x word of 0x0864 means tile 100 with buff
	// bit 0 set.
	uint32_t buffs = (x_word >> 11) | ((y_word >> 11) << 5) | ((word6 >> 7) << 10);
	int facing = in.i16(8);
	int type = static_cast<int8_t>(in.u8(10));
	// The type byte is signed, so values above 127 turn negative and are refused before indexing
	// the table. Type 0 is accepted whatever its type_id.
	if (type < 0 || (type != 0 && actors_defs[type].type_id != type)) {
		char text[256];
		snprintf(text, sizeof(text), "Illegal/missing enhanced actor definition %d", type);
		LOG_ERROR("%s", text);
		return;
	}
	enhanced_parts p;
	p.skin = in.u8(12), p.hair = in.u8(13), p.shirt = in.u8(14), p.pants = in.u8(15), p.boots = in.u8(16);
	p.head = in.u8(17), p.shield = in.u8(18), p.weapon = in.u8(19), p.cape = in.u8(20), p.helmet = in.u8(21);
	int frame = in.u8(22);
	int max_health = in.u16(23), cur_health = in.u16(25);
	int kind = static_cast<int8_t>(in.u8(27));
	// The name ends at its zero byte or at the end of the payload.
	const char *raw_name = reinterpret_cast<const char *>(payload + NAME_OFFSET);
	int n = static_cast<int>(strnlen(raw_name, length - NAME_OFFSET));
	char name[ACTOR_RECORD_NAME_SIZE];
	safe_strncpy2(name, raw_name, sizeof(name), n);
	// The scale follows the name's zero byte as a signed fraction of 16384: 16384 is 1.0 and 24576
	// is 1.5. A 4-character name puts it at bytes 33 and 34, so at least 35 bytes are needed; a
	// shorter payload means normal size.
	float scale = length > n + 30 ? in.i16(29 + n) / 16384.0f : 1.0f;
	// Counted from the end of the payload, since the name before it varies in length.
	p.neck = in.u8(length - 1);

	bool dead = frame == 2 || frame == 3;
	bool own = id == own_actor_id;
	if (frame_is_unrecognised(frame))
		LOG_ERROR("%s %d - %s\n", unk_frame_str, frame, name);
	if (own)
		own_actor_seated = frame == 14;
	// Done before the new actor is inserted, as the search by id would otherwise find it too.
	if (actors_count > 0)
		remove_duplicates(id, kind, name);

	const actor_def &def = actors_defs[type];
	enhanced_actor *parts = new enhanced_actor();
	build_parts(parts, def, p);
	char key[SKIN_KEY_SIZE];
	make_skin_key(key, name);
	// Two tiles make one unit of position. The height passed is provisional and is replaced below
	// from the tile height.
	int slot = create_enhanced_actor(parts, x * 0.5f, y * 0.5f, 0.0f, facing, scale, id, key);
	// Nothing to free or unlock: create_enhanced_actor has already done both.
	if (slot < 0)
		return;
	// The mutex is held from here until the unlock near the end; a return added in between would
	// have to release it.
	actor *a = actors_list[slot];
	a->tile_x = a->queued_tile_x = x;
	a->tile_y = a->queued_tile_y = y;
	a->queued_rot = facing;
	a->actor_type = type;
	a->buffs = buffs;
	a->max_health = static_cast<uint16_t>(max_health);
	a->cur_health = static_cast<uint16_t>(cur_health);
	a->pos_z = get_tile_height(x, y);
	a->ghost = def.ghost;
	a->dead = dead;
	a->seated = frame == 14;
	a->fighting = frame == 15;
	a->wait_anim_end = 1;
	a->cur_weapon = p.weapon;
	a->cur_shield = p.shield;
	a->kind_of_actor = kind;
	// An overlong name is logged and not copied, but the actor stays in the list.
	if (n > MAX_NAME_LENGTH) {
		LOG_ERROR("%s (%d): %s/%d\n", namelen_str, type, name, n);
	} else {
		// Offered before the caps filter runs, so completion gets the name with its original
		// capitals.
		if (kind != 2)
			offer_to_completion(name);
		safe_strncpy(a->actor_name, name, sizeof(a->actor_name));
		if (caps_filter && my_isupper(a->actor_name, -1))
			my_tolower(a->actor_name);
	}
	// An actor whose type has no usable core model is kept, without meshes, first pose or weapon
	// effect.
	if (def.core_model)
		a->calmodel = new_calmodel(def.core_model);
	if (a->calmodel) {
		attach_worn_meshes(a, def, p);
		start_enhanced_animation(slot, dead);
		start_weapon_effect(a, p.weapon, false);
	}
	if (own)
		camera_snap_pending = 1;
	set_actor_buffs(id, buffs);
	SDL_mutexV(actors_list_mutex);
	if (own)
		own_name_differs = strcasecmp(key, login_name) != 0;
}

// Returns 1 when the change was queued and the handler must stop, 0 when the handler should carry
// it out now. The latter also happens when the queue is full. An item of -1 stands for taking the
// part off.
int queue_actor_part_change(actor *a, int slot, int item)
{
	if (!a || !a->defer_part_changes)
		return 0;
	// The texture update is not deferred; only the rest of the change waits in the queue.
	change_enhanced_actor(a->texture_id, a->body_parts);
	if (a->pending_part_count >= MAX_PENDING_PART_CHANGES)
		return 0;
	a->pending_part_items[a->pending_part_count] = item;
	a->pending_part_slots[a->pending_part_count] = slot;
	a->pending_part_count++;
	return 1;
}

void handle_actor_wear_item(int actor_id, uint8_t slot, uint8_t item)
{
	actor *a = find_actor_by_id(actor_id);
	// The slot later indexes a table of eight entries, so anything above the last kind is turned
	// away here.
	if (!a || !a->body_parts || slot > KIND_OF_NECK)
		return;
	const actor_def &def = actors_defs[a->actor_type];
	enhanced_actor *parts = a->body_parts;
	// An item outside its table keeps -1, which clears the texture name and later detaches the old
	// mesh.
	int mesh = -1;
	switch (slot) {
	case KIND_OF_WEAPON: {
		const weapon_part *w = part(def.weapon_table, ACTOR_WEAPON_SIZE, item);
		// Gloves write the hands' texture and mask and leave weapon_tex alone.
		if (is_glove(item)) {
			copy_name(parts->hands_tex, skin_of(w));
			copy_name(parts->hands_mask, w ? w->skin_mask : "");
		} else {
			copy_name(parts->weapon_tex, skin_of(w));
		}
		mesh = mesh_of(w);
		break;
	}
	case KIND_OF_SHIELD:
		copy_name(parts->shield_tex, skin_of(part(def.shield_table, ACTOR_SHIELD_SIZE, item)));
		mesh = mesh_of(part(def.shield_table, ACTOR_SHIELD_SIZE, item));
		break;
	case KIND_OF_CAPE:
		copy_name(parts->cape_tex, skin_of(part(def.cape_table, ACTOR_CAPE_SIZE, item)));
		mesh = mesh_of(part(def.cape_table, ACTOR_CAPE_SIZE, item));
		break;
	case KIND_OF_HELMET:
		copy_name(parts->helmet_tex, skin_of(part(def.helmet_table, ACTOR_HELMET_SIZE, item)));
		mesh = mesh_of(part(def.helmet_table, ACTOR_HELMET_SIZE, item));
		break;
	case KIND_OF_NECK:
		copy_name(parts->neck_tex, skin_of(part(def.neck_table, ACTOR_NECK_SIZE, item)));
		mesh = mesh_of(part(def.neck_table, ACTOR_NECK_SIZE, item));
		break;
	case KIND_OF_LEG_ARMOR: {
		const legs_part *legs = part(def.legs_table, ACTOR_LEGS_SIZE, item);
		copy_name(parts->pants_tex, skin_of(legs));
		copy_name(parts->pants_mask, legs ? legs->skin_mask : "");
		mesh = mesh_of(legs);
		break;
	}
	case KIND_OF_BODY_ARMOR: {
		const shirt_part *shirt = part(def.shirt_table, ACTOR_SHIRT_SIZE, item);
		copy_name(parts->arms_tex, shirt ? shirt->arms_name : "");
		copy_name(parts->torso_tex, shirt ? shirt->torso_name : "");
		copy_name(parts->arms_mask, shirt ? shirt->arms_mask : "");
		copy_name(parts->torso_mask, shirt ? shirt->torso_mask : "");
		mesh = mesh_of(shirt);
		break;
	}
	case KIND_OF_BOOT_ARMOR: {
		const boots_part *boots = part(def.boots_table, ACTOR_BOOTS_SIZE, item);
		copy_name(parts->boots_tex, skin_of(boots));
		copy_name(parts->boots_mask, boots ? boots->skin_mask : "");
		mesh = mesh_of(boots);
		break;
	}
	}
	// When queued, the names above are already changed, but cur_weapon, the effect and the mesh
	// wait for the replay, which calls this function again and passes this point.
	if (queue_actor_part_change(a, slot, item))
		return;
	if (slot == KIND_OF_WEAPON) {
		a->cur_weapon = item;
		start_weapon_effect(a, item, true);
	} else if (slot == KIND_OF_SHIELD) {
		a->cur_shield = item;
	}
	if (!a->calmodel)
		return;
	// Indexed by the slot number, so the order has to follow the KIND_OF values.
	int32_t *recorded[] = {&parts->weapon_mesh, &parts->shield_mesh, &parts->cape_mesh, &parts->helmet_mesh,
			       &parts->legs_mesh, &parts->shirt_mesh, &parts->boots_mesh, &parts->neck_mesh};
	replace_mesh(a, *recorded[slot], mesh);
}

void handle_actor_unwear_item(int actor_id, uint8_t slot)
{
	actor *a = find_actor_by_id(actor_id);
	if (!a || !a->body_parts)
		return;
	enhanced_actor *parts = a->body_parts;
	const actor_def &def = actors_defs[a->actor_type];
	// Takes effect at once, even while changes are deferred: shield, cape, helmet and neck use it
	// without touching the queue. The id is reset even without a model, so a later request will
	// not detach it.
	auto take_off = [&](int32_t &mesh, char *texture) {
		if (a->calmodel && mesh >= 0)
			detach_actor_mesh(a, mesh);
		mesh = -1;
		texture[0] = '\0';
	};
	switch (slot) {
	case KIND_OF_WEAPON:
		ec_remove_weapon(a);
		// Relies on cur_weapon still naming the item being removed, so this has to come before it
		// is reset.
		if (is_glove(a->cur_weapon))
			copy_name(parts->hands_tex, parts->hands_tex_save);
		// The replay comes back here with deferral off and goes on to detach the mesh and reset
		// cur_weapon.
		if (queue_actor_part_change(a, KIND_OF_WEAPON, -1))
			return;
		if (a->calmodel) {
			// The mesh is looked up from cur_weapon rather than taken from weapon_mesh, another
			// reason to reset cur_weapon last.
			int mesh = mesh_of(part(def.weapon_table, ACTOR_WEAPON_SIZE, a->cur_weapon));
			if (mesh >= 0)
				detach_actor_mesh(a, mesh);
		}
		parts->weapon_tex[0] = '\0';
		a->cur_weapon = WEAPON_NONE;
		parts->weapon_mesh = -1;
		break;
	case KIND_OF_SHIELD:
		take_off(parts->shield_mesh, parts->shield_tex);
		a->cur_shield = SHIELD_NONE;
		break;
	case KIND_OF_CAPE:
		take_off(parts->cape_mesh, parts->cape_tex);
		break;
	case KIND_OF_HELMET:
		take_off(parts->helmet_mesh, parts->helmet_tex);
		break;
	case KIND_OF_NECK:
		take_off(parts->neck_mesh, parts->neck_tex);
		break;
	// Leg, body and boot armour cannot be taken off here; wearing another item replaces them.
	default:
		break;
	}
}

void set_actor_title(const uint8_t *payload, int length)
{
	if (!payload || length < 2)
		return;
	int id = static_cast<int16_t>(payload[0] | (payload[1] << 8));
	for (int i = 0; i < actors_count; i++) {
		actor *a = actors_list[i];
		if (!a || a->actor_id != id)
			continue;
		// A payload with only the id sets the title to "0".
		if (length <= 2)
			safe_strncpy(a->actor_title, "0", sizeof(a->actor_title));
		else
			safe_strncpy2(a->actor_title, reinterpret_cast<const char *>(payload + 2), sizeof(a->actor_title),
				      strnlen(reinterpret_cast<const char *>(payload + 2), length - 2));
	}
}

void replay_pending_part_changes(actor *a)
{
	// With deferral off the handlers act immediately instead of queueing the same change again. It
	// is turned back on at the end, so later requests wait for the next replay.
	a->defer_part_changes = 0;
	int count = a->pending_part_count;
	a->pending_part_count = 0;
	for (int j = 0; j < count && j < MAX_PENDING_PART_CHANGES; j++) {
		// The sign is tested before the cast to a byte, which would turn -1 into item 255.
		if (a->pending_part_items[j] < 0)
			handle_actor_unwear_item(a->actor_id, static_cast<uint8_t>(a->pending_part_slots[j]));
		else
			handle_actor_wear_item(a->actor_id, static_cast<uint8_t>(a->pending_part_slots[j]),
					       static_cast<uint8_t>(a->pending_part_items[j]));
	}
	a->pending_part_count = 0;
	a->defer_part_changes = 1;
}

// Returns null for a type out of range or a full list; otherwise the actor stays owned by
// actors_list. Unlike the add handler, x and y are tile numbers given as floats, halved for the
// position.
actor *add_creation_preview_actor(float x, float y, float z_rot, float scale, int actor_type, int skin, int hair,
				  int shirt, int pants, int boots, int head)
{
	if (actor_type < 0 || actor_type >= MAX_ACTOR_DEFS)
		return nullptr;
	const actor_def &def = actors_defs[actor_type];
	enhanced_actor *parts = new enhanced_actor();
	if (const shirt_part *s = part(def.shirt_table, ACTOR_SHIRT_SIZE, shirt)) {
		copy_name(parts->arms_tex, s->arms_name);
		copy_name(parts->arms_mask, s->arms_mask);
		copy_name(parts->torso_tex, s->torso_name);
		copy_name(parts->torso_mask, s->torso_mask);
	}
	if (const skin_part *s = part(def.skin_table, ACTOR_SKIN_SIZE, skin)) {
		copy_name(parts->hands_tex, s->hands_name);
		copy_name(parts->head_tex, s->head_name);
	}
	if (const hair_part *h = part(def.hair_table, ACTOR_HAIR_SIZE, hair))
		copy_name(parts->hair_tex, h->hair_name);
	if (const boots_part *b = part(def.boots_table, ACTOR_BOOTS_SIZE, boots)) {
		copy_name(parts->boots_tex, b->skin_name);
		copy_name(parts->boots_mask, b->skin_mask);
	}
	if (const legs_part *l = part(def.legs_table, ACTOR_LEGS_SIZE, pants)) {
		copy_name(parts->pants_tex, l->skin_name);
		copy_name(parts->pants_mask, l->skin_mask);
	}
	// The id is 0, so the preview becomes own_actor only while own_actor_id is 0 as well. From
	// here to the unlock at the end the mutex is held.
	int slot = create_enhanced_actor(parts, x * 0.5f, y * 0.5f, 1e-8f, z_rot, scale, 0, nullptr);
	if (slot < 0)
		return nullptr;
	actor *a = actors_list[slot];
	a->tile_x = static_cast<int>(x);
	a->tile_y = static_cast<int>(y);
	a->actor_type = actor_type;
	a->max_health = a->cur_health = 20;
	a->wait_anim_end = 1;
	a->kind_of_actor = 1;
	safe_strncpy(a->actor_name, "Nouveau Personnage", sizeof(a->actor_name));
	if (def.core_model)
		a->calmodel = new_calmodel(def.core_model);
	if (a->calmodel) {
		parts->head_mesh = attach_if_any(a, mesh_of(part(def.head_table, ACTOR_HEAD_SIZE, head)));
		parts->shirt_mesh = attach_if_any(a, mesh_of(part(def.shirt_table, ACTOR_SHIRT_SIZE, shirt)));
		parts->legs_mesh = attach_if_any(a, mesh_of(part(def.legs_table, ACTOR_LEGS_SIZE, pants)));
		parts->boots_mesh = attach_if_any(a, mesh_of(part(def.boots_table, ACTOR_BOOTS_SIZE, boots)));
		// From the neck to the shield, the mesh of the "none" entry is recorded but not attached.
		parts->neck_mesh = mesh_of(part(def.neck_table, ACTOR_NECK_SIZE, NECK_NONE));
		parts->helmet_mesh = mesh_of(part(def.helmet_table, ACTOR_HELMET_SIZE, HELMET_NONE));
		parts->cape_mesh = mesh_of(part(def.cape_table, ACTOR_CAPE_SIZE, CAPE_NONE));
		parts->shield_mesh = mesh_of(part(def.shield_table, ACTOR_SHIELD_SIZE, SHIELD_NONE));
		parts->weapon_mesh = -1;
		a->anim_time = 0;
		a->cur_anim = -1;
		a->anim_start_time = cur_time;
		// The bones need a computed pose first, because the box is taken from them.
		a->calmodel->update(0.0f);
		update_actor_bbox(a);
	}
	SDL_mutexV(actors_list_mutex);
	return a;
}

void init_glow_colours()
{
	static const float COLOURS[5][3] = {
		{0.0f, 0.0f, 0.0f}, {0.3f, 0.02f, 0.0f}, {0.2f, 0.3f, 0.8f}, {0.4f, 0.4f, 0.6f}, {0.5f, 0.3f, 0.0f},
	};
	// Copies the whole table in one go, which requires both arrays to keep the same 5 by 3 shape.
	memcpy(glow_colours, COLOURS, sizeof(glow_colours));
}

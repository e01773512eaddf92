/*
 * Keeps the table of actors and fills it from the server's ADD_NEW_ACTOR records. A payload is
 * decoded field by field, older actors with the same id are removed, a record is put into the
 * first free slot, and only then are its type, cell, health, partner, model and buffs filled in. A
 * successful creation leaves the table lock held, so the whole filling runs under it and the
 * function that finishes the actor unlocks once. The remaining functions look actors up by id, set
 * their speech text and turn model points into world points.
 */
#include "actors/actors.h"
#include <cstddef>

#include <cmath>
#include <cstring>

#include "actors/actor_scripts.h"
#include "actors/cal3d_wrapper.h"
#include "actors/cal.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "render/cluster.h"
#include "render/textures.h"
#include "world/camera.h"
#include "world/tiles.h"

// Per connection.
actor *actors_list[MAX_ACTORS];
int actors_count = 0;
actor *own_actor = nullptr;
int own_actor_id = -1;
// Whole run.
SDL_mutex *actors_list_mutex = nullptr;

// Options.
float taille_titre_texte = 1.0f;
int use_floating_messages = 1;
int select_with_mouse_on_banner = 0;
int use_alpha_banner = 0;
int view_mp = 0;
int view_mana_bar = 0;
int enable_blood = 0;
int show_actor_names = 1;

namespace
{

const int MAX_ACTOR_NAME_LENGTH = 29;
const int OVERHEAD_TEXT_MS_PER_CHAR = 200;
const int OVERHEAD_TEXT_MS_EXTRA = 500;

const int ADD_NEW_ACTOR_MIN_LENGTH = 15;
const int FRAME_DIE1 = 2, FRAME_DIE2 = 3, FRAME_SIT = 14, FRAME_COMBAT = 15;

// Only decides whether an error is logged; the actor is created either way. Frame 50 is accepted
// although 38 to 49 and everything above 50 are not.
bool frame_is_unrecognised(int frame)
{
	return frame == 10 || frame == 12 || frame == 13 || frame == 16 || frame == 17 || (frame >= 38 && frame <= 49) ||
	       frame > 50;
}

// An entry counts as defined when its type_id equals its own index. Type 0 passes on the range
// check alone.
bool type_is_defined(int type)
{
	return type >= 0 && type < MAX_ACTOR_DEFS && (type == 0 || actors_defs[type].type_id == type);
}

// Little-endian reads that give 0 past the end of the payload, so a short record yields zero
// fields instead of reading beyond it. A 16-bit value needs both bytes: with length 15, u16(14) is
// 0. The bytes 34 12 (hex) read as 0x1234, and FF FF through i16 as -1.
struct bounded_reader
{
	const uint8_t *data;
	int length;
	int u16(int at) const { return at + 2 <= length ? data[at] | (data[at + 1] << 8) : 0; }
	int i16(int at) const { return static_cast<int16_t>(u16(at)); }
	int u8(int at) const { return at < length ? data[at] : 0; }
};

// The actor's model with its type's body mesh, posed: dead actors lie at
// the end of their death animation, living ones start idling.
void give_actor_model(int slot, bool dead)
{
	actor *a = actors_list[slot];
	const actor_def &def = actors_defs[a->actor_type];
	// Without a core model calmodel stays null and no pose is set; the actor still exists in the
	// table.
	if (!def.core_model)
		return;
	a->calmodel = new_calmodel(def.core_model);
	if (!a->calmodel)
		return;
	if (def.shirt_table && def.shirt_table[0].mesh_index >= 0)
		attach_actor_mesh(a, def.shirt_table[0].mesh_index);
	set_actor_first_pose(slot, dead);
}

} // namespace

// Makes the mutex on the first call only and keeps it on later ones. The slots are just set to
// null, so records must already have been freed by the removal functions.
void init_actors_list()
{
	if (!actors_list_mutex)
		actors_list_mutex = SDL_CreateMutex();
	SDL_mutexP(actors_list_mutex);
	for (actor *&slot : actors_list)
		slot = nullptr;
	actors_count = 0;
	SDL_mutexV(actors_list_mutex);
}

void destroy_actors_mutex()
{
	if (actors_list_mutex)
		SDL_DestroyMutex(actors_list_mutex);
	// The null lets init_actors_list make a new mutex and turns a second call into a no-op.
	actors_list_mutex = nullptr;
}

namespace
{

// The record of create_actor; a partner never becomes the own actor, even
// before YOU_ARE when own_actor_id is still -1 like the partner's id.
int create_actor_record(const char *skin_name, int actor_id, float x, float y, float z, float z_rot, float scale,
			bool partner)
{
	// The parentheses zero the whole record, so the command queue, model pointer, name and aura
	// handles start empty. Fields where 0 has a meaning of its own, such as attached_actor (slot
	// 0), must be set by hand.
	actor *a = new actor();
	a->texture_id = load_texture_cached(skin_name, TEXTURE_WORLD);
	a->pos_x = x;
	a->pos_y = y;
	a->pos_z = z;
	a->actor_id = actor_id;
	a->scale = scale;
	a->rot_z = z_rot;
	a->attached_actor = -1;
	a->is_partner = partner ? 1 : 0;
	a->has_alpha = get_texture_alpha(a->texture_id) ? 1 : 0;
	// Doubling a world position gives the walk cell: 50.5 becomes cell 101.
	a->map_cluster = static_cast<int16_t>(get_cluster(static_cast<int>(2 * a->pos_x), static_cast<int>(2 * a->pos_y)));

	SDL_mutexP(actors_list_mutex);
	int slot = 0;
	// Reuses the lowest gap before growing the table. With no gap the slot equals actors_count,
	// which is a valid new slot only below MAX_ACTORS.
	while (slot < actors_count && actors_list[slot])
		slot++;
	if (slot >= MAX_ACTORS) {
		delete a;
		// The failure path unlocks here, so callers that get -1 must not unlock.
		SDL_mutexV(actors_list_mutex);
		return -1;
	}
	if (!partner && actor_id == own_actor_id) {
		own_actor = a;
		// The camera jumps onto the new own actor instead of gliding.
		camera_snap_pending = 1;
	}
	actors_list[slot] = a;
	if (slot >= actors_count)
		actors_count = slot + 1;
	ec_add_actor_obstruction(a, 3.0f);
	return slot;
}

} // namespace

int create_actor(const char *skin_name, int actor_id, float x, float y, float z, float z_rot, float scale)
{
	return create_actor_record(skin_name, actor_id, x, y, z, z_rot, scale, false);
}

// Links the pair both ways by slot number, not by pointer, so code that moves an actor to another
// slot must update the other half's attached_actor.
void create_attached_actor(int main_id, int partner_type)
{
	int main_slot = -1;
	for (int i = 0; i < actors_count && main_slot < 0; i++)
		if (actor_has_server_id(actors_list[i], main_id))
			main_slot = i;
	if (main_slot < 0) {
		LOG_ERROR("unable to add an attached actor: actor with id %d doesn't exist!", main_id);
		return;
	}
	if (partner_type < 0 || !type_is_defined(partner_type)) {
		LOG_ERROR("unable to add an attached actor: illegal/missing actor definition %d", partner_type);
		return;
	}
	actor *main = actors_list[main_slot];
	// This takes the recursive lock once more on top of the caller's hold; the unlock at the end
	// gives back just that one, and a result of -1 leaves nothing to give back. The partner's size
	// is the main actor's own scale times its type's scale.
	int slot = create_actor_record(actors_defs[partner_type].skin_name, -1, main->pos_x, main->pos_y, main->pos_z,
				       main->rot_z, main->scale * actors_defs[main->actor_type].actor_scale, true);
	if (slot < 0)
		return;
	actor *partner = actors_list[slot];
	partner->attached_actor = main_slot;
	main->attached_actor = slot;
	partner->queued_tile_x = main->queued_tile_x;
	partner->queued_tile_y = main->queued_tile_y;
	partner->queued_rot = main->queued_rot;
	partner->tile_x = main->tile_x;
	partner->tile_y = main->tile_y;
	// Of the main actor's buffs only the running bit is copied, so the partner gets no aura or
	// icon bits.
	partner->buffs = main->buffs & BUFF_DOUBLE_SPEED;
	partner->actor_type = partner_type;
	partner->wait_anim_end = 1;
	partner->ghost = actors_defs[partner_type].ghost;
	partner->pos_z = get_tile_height(partner->tile_x, partner->tile_y);
	// Must follow the assignment of actor_type, which selects the core model and mesh; until then
	// the zeroed record points at type 0.
	give_actor_model(slot, false);
	SDL_mutexV(actors_list_mutex);
}

bool actor_has_server_id(const actor *a, int actor_id)
{
	return a && !a->is_partner && a->actor_id == actor_id;
}

// The id is normalised first so that it compares equal to the stored signed 16-bit form. The
// pointer is good only until that actor is removed.
actor *find_actor_by_id(int actor_id)
{
	actor_id = normalize_actor_id(actor_id);
	for (int i = 0; i < actors_count; i++)
		if (actor_has_server_id(actors_list[i], actor_id))
			return actors_list[i];
	return nullptr;
}

int handle_add_new_actor(const uint8_t *payload, int length)
{
	if (!payload || length < ADD_NEW_ACTOR_MIN_LENGTH)
		return -1;
	bounded_reader in{payload, length};
	int actor_id = in.i16(0);
	int x_word = in.u16(2), y_word = in.u16(4), word6 = in.u16(6);
	int x = x_word & 0x7FF, y = y_word & 0x7FF;
	// The cell coordinates take the low 11 bits of their words and the bits above them carry
	// buffs: x gives bits 0 to 4, y bits 5 to 9, and the top nine bits of the third word bits 10
	// to 18. A y word of 0x1000 has 2 above the coordinate, and 2 shifted by 5 is 0x40,
	// BUFF_SHIELD.
	uint32_t buffs = (x_word >> 11) | ((y_word >> 11) << 5) | ((word6 >> 7) << 10);
	int facing = in.i16(8);
	int type = in.u8(10);
	int frame = in.u8(11);
	int max_health = in.u16(12), cur_health = in.u16(14);
	int kind = static_cast<int8_t>(in.u8(16));
	// The name runs to its zero byte or to the end of the payload.
	const char *name = reinterpret_cast<const char *>(payload + 17);
	int name_length = length > 17 ? static_cast<int>(strnlen(name, length - 17)) : 0;
	float scale = 1.0f;
	int partner_type = -1;
	// Scale and partner type are optional and follow the name's zero byte. For a three-letter name
	// the zero is at 20, the scale at 21 and 22 and the partner type at 23, so they need lengths
	// of 23 and 24. A stored 16384 means scale 1.
	if (length >= name_length + 20)
		scale = in.i16(18 + name_length) / 16384.0f;
	if (length >= name_length + 21)
		partner_type = in.u8(20 + name_length);
	char name_text[ACTOR_RECORD_NAME_SIZE];
	safe_strncpy2(name_text, name, sizeof(name_text), name_length);

	if (type != 0 && actors_defs[type].type_id != type)
		LOG_ERROR("Illegal/missing actor definition %d", type);
	bool dead = frame == FRAME_DIE1 || frame == FRAME_DIE2;
	if (frame_is_unrecognised(frame))
		LOG_ERROR("%s %d - %s\n", unk_frame_str, frame, name_text);

	// The index advances only past actors that stay, and actors_count is read again each round
	// because a removal can change it.
	for (int i = 0; i < actors_count;) {
		actor *old = actors_list[i];
		if (actor_has_server_id(old, actor_id)) {
			// The translated text is the format (the translations keep the
			// default's conversions); before they are read it is empty.
			LOG_ERROR(dup_id_str[0] ? dup_id_str : "Duplicate actor ID", actor_id, old->actor_name, name_text);
			remove_actor(actor_id);
			continue; // another actor moved into this slot
		}
		i++;
	}

	// The height 0 is a placeholder, replaced below by the ground height of the cell.
	int slot = create_actor(actors_defs[type].skin_name, actor_id, x * 0.5f, y * 0.5f, 0.0f, facing, scale);
	if (slot < 0)
		return -1;
	actor *a = actors_list[slot];
	a->queued_rot = facing;
	a->actor_type = type;
	a->queued_tile_x = a->tile_x = x;
	a->queued_tile_y = a->tile_y = y;
	a->max_health = static_cast<uint16_t>(max_health);
	a->cur_health = static_cast<uint16_t>(cur_health);
	a->buffs = buffs;
	a->pos_z = get_tile_height(x, y);
	a->seated = frame == FRAME_SIT;
	a->fighting = frame == FRAME_COMBAT;
	a->ghost = actors_defs[type].ghost;
	a->wait_anim_end = 1;
	a->dead = dead;
	a->kind_of_actor = kind;
	// A name longer than 29 characters is logged and the record keeps its empty name; the actor
	// itself stays.
	if (name_length <= MAX_ACTOR_NAME_LENGTH)
		safe_strncpy(a->actor_name, name_text, sizeof(a->actor_name));
	else
		LOG_ERROR("%s (%d): %s/%d\n", namelen_str, type, name_text, name_length);
	// The partner is made after buffs and cell are set, because it copies them, and before the
	// main actor is posed, so that get_actor_attachment already finds the pair.
	if (partner_type >= 0)
		create_attached_actor(actor_id, partner_type);
	give_actor_model(slot, dead);
	// The bits are already stored; this call is what starts the auras for them.
	set_actor_buffs(actor_id, buffs);
	SDL_mutexV(actors_list_mutex);
	return slot;
}

void set_actor_overhead_text(actor *a, const char *text)
{
	if (!a || !text)
		return;
	safe_strncpy(a->overhead_text, text, sizeof(a->overhead_text));
	// The length of the text passed in counts: 10 characters stay for 10 * 200 + 500 = 2500 ms.
	a->overhead_text_ms = static_cast<int>(strlen(text)) * OVERHEAD_TEXT_MS_PER_CHAR + OVERHEAD_TEXT_MS_EXTRA;
}

void get_actor_rotation_matrix(const actor *a, float out[9])
{
	const double to_rad = M_PI / 180.0;
	// A facing of 180 with no tilt gives the identity matrix; a facing of 0 turns the model half
	// round, negating x and y.
	double z = (180.0 - a->rot_z) * to_rad, x = a->rot_x * to_rad, y = a->rot_y * to_rad;
	double cz = cos(z), sz = sin(z), cx = cos(x), sx = sin(x), cy = cos(y), sy = sin(y);
	// Rz * Rx * Ry, element [column * 3 + row].
	double m[3][3] = {
		{cz * cy - sz * sx * sy, -sz * cx, cz * sy + sz * sx * cy},
		{sz * cy + cz * sx * sy, cz * cx, sz * sy - cz * sx * cy},
		{-cx * sy, sx, cx * cy},
	};
	for (int column = 0; column < 3; column++)
		for (int row = 0; row < 3; row++)
			out[column * 3 + row] = static_cast<float>(m[row][column]);
}

// Scales and rotates the point, then moves it to the centre of the actor's walk cell. Callers with
// many points of one actor can pass the matrix in to avoid computing it for each.
void transform_point_by_actor(const actor *a, const float point[3], const float *matrix, float out[3])
{
	float computed[9];
	if (!matrix) {
		get_actor_rotation_matrix(a, computed);
		matrix = computed;
	}
	float s = a->scale * actors_defs[a->actor_type].actor_scale;
	float r[3];
	for (int row = 0; row < 3; row++)
		r[row] = matrix[row] * point[0] + matrix[3 + row] * point[1] + matrix[6 + row] * point[2];
	out[0] = s * r[0] + static_cast<float>(a->pos_x) + 0.25f;
	out[1] = s * r[1] + static_cast<float>(a->pos_y) + 0.25f;
	// The base height is the ground under the actor's cell, not pos_z.
	out[2] = s * r[2] + get_tile_height(a->tile_x, a->tile_y);
	// The shift is rotated with the actor but not scaled, so it is in world units.
	if (a->attached_actor >= 0)
		for (int row = 0; row < 3; row++)
			out[row] += matrix[row] * a->attachment_shift[0] + matrix[3 + row] * a->attachment_shift[1] +
				    matrix[6 + row] * a->attachment_shift[2];
}

int actor_is_moving(const actor *a)
{
	if (!a)
		return 0;
	// Looks only at the head of the queue. The range is CMD_MOVE_N to CMD_MOVE_NW; a waiting run
	// command (30 to 37) does not count until the moving flag is set.
	return a->moving || (a->command_queue[0] >= 20 && a->command_queue[0] <= 27);
}

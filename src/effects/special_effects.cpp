/*
 * Turns an effect message into a sound and either eye-candy objects or a timed slot, and ages and
 * draws those slots on each display call. handle_special_effect reads the ids, claims a slot
 * through add_special_effect when eye candy is off, plays the sound, and with eye candy on hands
 * over to make_effects, which picks creators by code. sfx_markers joins the two halves:
 * add_special_effect fills an entry, display_special_effects counts it down and frees it. A slot
 * holds a bare actor pointer, so drawing checks the actor list before using it.
 */
#include "effects/special_effects.h"

#include <GL/gl.h>

#include "actors/actors.h"
#include "chat/chat_history.h"
#include "client/main.h"
#include "effects/eye_candy_wrapper.h"
#include "platform/random.h"
#include "render/textures.h"
#include "sound/sound_requests.h"
#include "world/tiles.h"

// Option.
int special_effects = 1;

special_effect sfx_markers[NUMBER_OF_SPECIAL_EFFECTS];

namespace
{

const int LONG_LIFETIME = 1500;
const int SHORT_LIFETIME = 500;
const int CHANNEL_CONSOLE = 3;
const uint8_t COLOUR_RED = 12;
// The literal is split after the second \xe9 because a hex escape takes every hex digit that
// follows, and the c of "cial" is one.
const char TABLE_FULL[] =
	"Impossible d'ajout\xe9 un effet sp\xe9"
	"cial. Il faut augment\xe9 la variable NUMBER_OF_SPECIAL_EFFECTS.";

// Little-endian: bytes 34 12 give 0x1234. A value that does not fit wholly within length reads as
// 0, so short data is never overrun.
uint16_t read_u16(const uint8_t *data, int length, int at)
{
	return at + 1 < length ? static_cast<uint16_t>(data[at] | data[at + 1] << 8) : 0;
}

bool two_actors(int code)
{
	return code <= 2 || code == 8 || code == 10 || code == 11;
}

bool takes_legacy_slot(int code)
{
	return (code >= 3 && code <= 7) || code == 9 || code == 12 || (code >= 72 && code <= 76);
}

int lifetime_of(int type)
{
	return type == 3 || type == 4 || type == 12 || (type >= 72 && type <= 76) ? LONG_LIFETIME : SHORT_LIFETIME;
}

typedef ec_reference (*actor_creator)(actor *, int);
typedef ec_reference (*pair_creator)(actor *, actor *, int);
typedef ec_reference (*point_creator)(float, float, float, int);

// The caster's creator of each code that has one.
actor_creator caster_creator(int code)
{
	switch (code) {
	case 4: return ec_create_selfmagic_type6_actor;
	case 12: return ec_create_selfmagic_type0_actor;
	case 13: return ec_create_harvesting_type6_actor;
	case 14: return ec_create_harvesting_queen_of_nature2;
	case 15: return ec_create_harvesting_type5_actor;
	case 16: return ec_create_harvesting_cavern_wall2;
	case 17: return ec_create_harvesting_bees2;
	case 18: return ec_create_harvesting_radon_pouch2;
	case 19: return ec_create_harvesting_type7_actor;
	case 20: return ec_create_selfmagic_teleport_to_the_portals_room2;
	case 21: return ec_create_harvesting_mother_nature2;
	case 24: return ec_create_alert2;
	case 75: return ec_create_selfmagic_magic_immunity2;
	case 76: return ec_create_selfmagic_type1_actor;
	default: return nullptr;
	}
}

// The summons by code, 25 to 60.
const point_creator SUMMONS[36] = {ec_create_summon_rabbit, ec_create_summon_rat, ec_create_summon_beaver,
	ec_create_summon_skunk, ec_create_summon_racoon, ec_create_summon_deer, ec_create_summon_green_snake,
	ec_create_summon_red_snake, ec_create_summon_brown_snake, ec_create_summon_fox, ec_create_summon_boar,
	ec_create_summon_wolf, ec_create_summon_skeleton, ec_create_summon_small_gargoyle,
	ec_create_summon_medium_gargoyle, ec_create_summon_large_gargoyle, ec_create_summon_puma,
	ec_create_summon_female_goblin, ec_create_summon_polar_bear, ec_create_summon_bear,
	ec_create_summon_armed_male_goblin, ec_create_summon_armed_skeleton, ec_create_summon_female_orc,
	ec_create_summon_male_orc, ec_create_summon_armed_female_orc, ec_create_summon_armed_male_orc,
	ec_create_summon_cyclops, ec_create_summon_fluffy, ec_create_summon_phantom_warrior,
	ec_create_summon_mountain_chimeran, ec_create_summon_yeti, ec_create_summon_arctic_chimeran,
	ec_create_summon_giant, ec_create_summon_giant_snake, ec_create_summon_spider, ec_create_summon_tiger};

void make_pair_effects(int code, actor *caster, actor *target, int lod)
{
	struct pair_row {
		actor_creator glow;
		pair_creator beam;
	};
	pair_row row = {nullptr, nullptr};
	switch (code) {
	case 0: row = {ec_create_glow_type2, ec_create_targetmagic_poison2}; break;
	case 1: row = {ec_create_glow_type0, ec_create_targetmagic_remote_heal2}; break;
	case 2: row = {ec_create_glow_type1, ec_create_targetmagic_harm2}; break;
	case 8:
	case 11: row = {nullptr, ec_create_targetmagic_teleport_to_range2}; break;
	case 10: row = {nullptr, ec_create_targetmagic_drain_mana2}; break;
	// Returning here guarantees that row.beam is set below; glow may stay null, as for codes 8, 10
	// and 11.
	default: return;
	}
	if (row.glow)
		row.glow(caster, lod);
	row.beam(caster, target, lod);
}

void make_effects(int code, actor *caster, actor *target, uint16_t tile_x, uint16_t tile_y)
{
	const int lod = poor_man ? 6 : 10;
	if (two_actors(code)) {
		make_pair_effects(code, caster, target, lod);
	} else if (code == 3 || (code >= 72 && code <= 74)) {
		ec_create_selfmagic_by_code2(caster, lod, code);
	} else if (code >= 25 && code <= 60) {
		// The range test above keeps the index within 0 to 35, so the table order is the code
		// order: 27 takes entry 2, the beaver. A tile is half a unit wide and 0.25 reaches its
		// middle, so tile x 10 becomes 5.25.
		SUMMONS[code - 25](tile_x * 0.5f + 0.25f, tile_y * 0.5f + 0.25f, ec_get_z2(tile_x, tile_y), lod);
	} else if (actor_creator make = caster_creator(code)) {
		// A code without a creator, such as 22, yields null and makes nothing.
		make(caster, lod);
	}
}

} // namespace

void handle_special_effect(uint8_t code, const uint8_t *data, int length)
{
	const bool no_actor = (code >= 61 && code <= 71) || code > 76;
	const uint16_t caster_id = no_actor ? 0 : read_u16(data, length, 0);
	const uint16_t second = read_u16(data, length, 2); // the target, or the tile x
	const uint16_t tile_y = read_u16(data, length, 4);
	if (takes_legacy_slot(code) && !use_eye_candy)
		add_special_effect(code, caster_id);
	actor *caster = find_actor_by_id(caster_id);
	if (!caster)
		return;
	// Played before the target is looked up, so a two-actor code whose target is unknown is still
	// heard.
	const int sound = get_effect_sound(code);
	if (sound >= 0)
		add_sound_object(sound, static_cast<int>((caster->pos_x - 0.25) * 2),
			static_cast<int>((caster->pos_y - 0.25) * 2), caster_id == own_actor_id);
	actor *target = nullptr;
	if (two_actors(code)) {
		target = find_actor_by_id(second);
		if (!target)
			return;
	}
	if (!use_eye_candy)
		return;
	make_effects(code, caster, target, second, tile_y);
}

void add_special_effect(int type, uint16_t actor_id)
{
	special_effect *slot = nullptr;
	for (special_effect &s : sfx_markers)
		if (!s.active) {
			slot = &s;
			break;
		}
	if (!slot) {
		// TABLE_FULL must stay an array: sizeof then gives the text's size, less one for the
		// closing NUL.
		append_chat_text_colored(COLOUR_RED, CHANNEL_CONSOLE, TABLE_FULL, static_cast<int>(sizeof(TABLE_FULL) - 1));
		return;
	}
	// Looked up before the slot is written, so an unknown actor leaves the slot free.
	actor *a = find_actor_by_id(actor_id);
	if (!a)
		return;
	slot->owner = a;
	slot->x = static_cast<uint16_t>(a->tile_x);
	slot->y = static_cast<uint16_t>(a->tile_y);
	slot->type = type;
	slot->last_time = static_cast<int>(cur_time);
	slot->timeleft = slot->lifetime = lifetime_of(type);
	slot->active = 1;
}

namespace
{

float random_unit()
{
	// Keeps 15 bits, giving 0 to 1 with both ends included.
	return (qv_rand() & 0x7fff) / 32767.0f;
}

// One small diamond at distance r from the axis and height h.
void diamond(float r, float h, const float centre[4], const float rim[4])
{
	// The fan starts at the centre and repeats the first rim point to close. The shape lies at y =
	// r; callers turn the matrix beforehand to place it around the axis.
	glBegin(GL_TRIANGLE_FAN);
	glColor4fv(centre);
	glVertex3f(0.0f, r, h);
	glColor4fv(rim);
	glVertex3f(0.0f, r, h + 0.06f);
	glVertex3f(0.02f, r, h);
	glVertex3f(0.0f, r, h - 0.06f);
	glVertex3f(-0.02f, r, h);
	glVertex3f(0.0f, r, h + 0.06f);
	glEnd();
}

// t runs from 1 down to 0. In the first half the ring climbs from height 0 to 2 at full alpha; in
// the second it stays at 2 and fades. At t = 0.75, f is 1 and a is 1; at t = 0.25, f is 2 and a is
// 0.5.
void draw_sparks(float t)
{
	const float f = t > 0.5f ? 4.0f * (1.0f - t) : 2.0f;
	const float a = t > 0.5f ? 1.0f : 2.0f * t;
	const float centre[4] = {1.0f, 1.0f, 1.0f, a}, rim[4] = {0.0f, 0.0f, 1.0f, a / 2.0f};
	for (int step = 0; step < 200; step++) {
		// Turns accumulate: 200 steps of 1.8 degrees make one full circle.
		glRotatef(-1.8f, 0.0f, 0.0f, 1.0f);
		const float r = 0.4f + 0.2f * random_unit();
		diamond(r, f + (random_unit() - 0.5f) / 15.0f, centre, rim);
		if (step % 4 == 0)
			diamond(r, f * random_unit(), centre, rim);
	}
}

// In the first half the spiral grows upward from a fixed foot; in the second its top stays at
// height 2 while the lower end withdraws. Both branches give 200 diamonds at t = 0.5, so the
// change is seamless.
void draw_spiral(float t)
{
	const float d = 1.0f - t;
	int count;
	float f, e;
	if (t > 0.5f) {
		// Cancels the loop's turns, 400 * 4.9 = 1960, so the last diamond keeps its angle. At d =
		// 0.25, 100 steps take f from 1 to 0 and e from 0.15 to 0.3.
		glRotatef(1960.0f * d, 0.0f, 0.0f, 1.0f);
		count = static_cast<int>(400.0f * d);
		f = 4.0f * d;
		e = 0.3f - 0.6f * d;
	} else {
		glRotatef(980.0f, 0.0f, 0.0f, 1.0f);
		count = static_cast<int>(400.0f * t);
		f = 2.0f;
		e = 0.0f;
	}
	const float centre[4] = {1.0f, 1.0f, 1.0f, 1.0f}, rim[4] = {0.0f, 0.0f, 0.0f, 0.5f};
	for (int i = 0; i < count; i++) {
		glRotatef(-4.9f, 0.0f, 0.0f, 1.0f);
		e += 0.0015f;
		f -= 0.01f;
		diamond(e + 0.35f, f + (random_unit() - 0.5f) / 6.0f, centre, rim);
	}
}

// Compares addresses without reading through the pointer, since the owner may have gone since the
// slot was filled.
bool still_listed(const actor *a)
{
	for (int i = 0; i < actors_count; i++)
		if (actors_list[i] == a)
			return true;
	return false;
}

void draw_slot(const special_effect &s)
{
	if ((s.type != 4 && s.type != 12) || !still_listed(s.owner))
		return;
	// Above 0 and at most 1: expired slots are dropped before drawing, and lifetime_of never gives
	// 0.
	const float t = static_cast<float>(s.timeleft) / s.lifetime;
	// Saved because the drawing below leaves its rotations in the matrix, which would otherwise
	// shift the next slot.
	glPushMatrix();
	glTranslatef(static_cast<float>(s.owner->pos_x) + 0.25f, static_cast<float>(s.owner->pos_y) + 0.25f,
		get_tile_height(s.x, s.y));
	if (s.type == 4)
		draw_sparks(t);
	else
		draw_spiral(t);
	glPopMatrix();
}

} // namespace

void display_special_effects(int draw)
{
	if (draw) {
		glDisable(GL_TEXTURE_2D);
		glDisable(GL_LIGHTING);
		glEnable(GL_BLEND);
		// Additive blending: a black rim adds no light, so the spiral's diamonds fade out at their
		// edges.
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		glEnable(GL_ALPHA_TEST);
	}
	for (special_effect &s : sfx_markers) {
		if (!s.active)
			continue;
		// Subtracts the time since the last ageing, so slots also run down when draw is 0: 1500
		// left and 40 elapsed leaves 1460.
		s.timeleft -= static_cast<int>(cur_time) - s.last_time;
		if (s.timeleft <= 0) {
			s.active = 0;
			continue;
		}
		s.last_time = static_cast<int>(cur_time);
		if (draw)
			draw_slot(s);
	}
	if (draw) {
		glDisable(GL_ALPHA_TEST);
		glEnable(GL_LIGHTING);
		glDisable(GL_BLEND);
	}
}

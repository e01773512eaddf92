/*
 * Stores an actor's buff bits, keeps its aura effects in step with them and draws the matching
 * icons. New bits go through set_actor_buffs, which then lets update_actor_buff_effects compare
 * the bits with the handles held in the record. Drawing reads the same bits every time and keeps
 * no state but the sheet's texture handle.
 */
#include "actors/buffs.h"

#include <GL/gl.h>

#include "actors/actors.h"
#include "effects/eye_candy_wrapper.h"
#include "render/font.h"
#include "render/textures.h"

namespace
{

const int SHIELD_BIT = 6, MAGIC_PROTECTION_BIT = 2;

int effect_lod()
{
	return poor_man ? 6 : 10;
}

// The cell counts along the rows of the 16 by 16 sheet: cell 33 is row 2, column 1, with its
// corner at s 0.0625, t 0.125.
struct buff_icon
{
	int bit;
	int cell;
};
// The order here is the order on screen, left to right. The six entries match the cells[6] arrays
// of the callers, so a new icon needs those enlarged too.
const buff_icon BUFF_ICONS[] = {{6, 32}, {2, 33}, {3, 55}, {4, 56}, {5, 57}, {1, 35}};

int sigils_texture = -1;

} // namespace

void set_actor_buffs(int actor_id, uint32_t buffs)
{
	actor *a = find_actor_by_id(actor_id);
	if (!a)
		return;
	a->buffs = buffs;
	update_actor_buff_effects(actor_id);
}

// Can be called repeatedly: a running aura is kept, because a new one is made only where no handle
// is held. Dead handles must go first, or they would block the replacement.
void update_actor_buff_effects(int actor_id)
{
	actor *a = find_actor_by_id(actor_id);
	if (!a)
		return;
	// An aura recalled by something else (a map change) counts as none:
	// the actor lets go of its handle and makes a new one if the bit stays.
	for (ec_reference &effect : a->buff_effects)
		if (effect && !ec_effect_alive(effect)) {
			ec_release_effect(effect);
			effect = nullptr;
		}
	if ((a->buffs & BUFF_SHIELD) && !a->buff_effects[SHIELD_BIT])
		a->buff_effects[SHIELD_BIT] = ec_hold(ec_create_ongoing_shield2(a, 1.0f, 1.0f, effect_lod(), 1.0f));
	if ((a->buffs & BUFF_MAGIC_PROTECTION) && !a->buff_effects[MAGIC_PROTECTION_BIT])
		a->buff_effects[MAGIC_PROTECTION_BIT] =
			ec_hold(ec_create_ongoing_magic_protection2(a, 1.0f, 1.0f, effect_lod(), 1.0f));
	// The handle index is the buff's bit number, so one loop serves all auras; empty entries are
	// skipped.
	for (int bit = 0; bit < NUM_BUFF_EFFECTS; bit++) {
		if (a->buff_effects[bit] && !(a->buffs & (1u << bit))) {
			ec_release_effect(a->buff_effects[bit]);
			a->buff_effects[bit] = nullptr;
		}
	}
}

int get_buff_icon_cells(uint32_t buffs, int cells[6])
{
	int n = 0;
	for (const buff_icon &icon : BUFF_ICONS)
		if (buffs & (1u << icon.bit))
			cells[n++] = icon.cell;
	return n;
}

void draw_actor_buff_icons(int actor_id, float x, float y, float z)
{
	actor *a = find_actor_by_id(actor_id);
	if (!a || !a->buffs)
		return;
	int cells[6];
	int n = get_buff_icon_cells(a->buffs, cells);
	if (n == 0)
		return;
	// Loaded at the first draw that has an icon to show, then reused.
	if (sigils_texture < 0)
		sigils_texture = load_texture_cached("textures/sigils.dds", TEXTURE_INTERFACE);
	glEnable(GL_ALPHA_TEST);
	glAlphaFunc(GL_GREATER, 0.1f);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor3f(1.0f, 1.0f, 1.0f);
	bind_texture(sigils_texture);
	float names = show_actor_names ? 1.0f : 0.0f;
	// Lifts the row clear of the name when names are drawn. With name_text_size 1 that is 20.4 +
	// 18 = 38.4 above y, otherwise 18.
	float yb = y + name_text_size * 1.7f * 12.0f * names + name_text_size * 18.0f;
	glBegin(GL_QUADS);
	for (int i = 0; i < n; i++) {
		// Centres the row on x: three icons start at -48, -16 and 16.
		float xl = x + static_cast<int>(BUFF_ICON_SIZE * n * -0.5f + BUFF_ICON_SIZE * i);
		// The sigils sheet is 16 x 16 cells.
		float s0 = (cells[i] % 16) * 0.0625f, t0 = (cells[i] / 16) * 0.0625f;
		float s1 = s0 + 0.0625f, t1 = t0 + 0.0625f;
		glTexCoord2f(s0, t0);
		glVertex3f(xl, yb + BUFF_ICON_SIZE, z);
		glTexCoord2f(s0, t1);
		glVertex3f(xl, yb, z);
		glTexCoord2f(s1, t1);
		glVertex3f(xl + BUFF_ICON_SIZE, yb, z);
		glTexCoord2f(s1, t0);
		glVertex3f(xl + BUFF_ICON_SIZE, yb + BUFF_ICON_SIZE, z);
	}
	glEnd();
	glDisable(GL_BLEND);
	glDisable(GL_ALPHA_TEST);
}

/*
 * Draws the rows of an actor's banner in window coordinates around a point projected from above
 * its head, and the speech bubble in the actor's own frame. draw_actor_banner expects the actor's
 * modelview matrix to be current; it stacks the rows upward, and the width and height they add up
 * to size both the backdrop and the hover box. Drawing also changes state: an invalid health level
 * is corrected, a finished damage flash is cleared, the overhead text ages and the selection
 * globals may be written.
 */
#include "actors/actor_banner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "chat/chat.h"
#include "character/floating_messages.h"
#include "character/stats.h"
#include "chat/chat_history.h"
#include "client/main.h"
#include "gui/themes.h"
#include "hud/gamewin.h"
#include "render/font.h"
#include "world/scene.h"
#include "world/scene_text.h"
#include "world/selection.h"

// Whole run.
int show_health_bars = 1;
int show_health_numbers = 0;
int show_speech_bubbles = 0;
int health_as_numbers = 0;
// Per frame.
int own_banner_hovered = 0;

// When an actor has no max_health, its cur_health is an index into this table. The columns are
// lowest, highest and middle ratio. The gaps between ranges belong to the upper level: 0.245 is
// above 0.24, so health_level_of gives 3.
const health_level health_levels[HEALTH_LEVELS] = {
	{"Mort", 0.0f, 0.0f, 0.0f},
	{"Mourant", 0.01f, 0.04f, 0.03f},
	{"Souffrant", 0.05f, 0.24f, 0.15f},
	{"Entaill\xe9", 0.25f, 0.49f, 0.38f},
	{"Contusionn\xe9", 0.5f, 0.74f, 0.63f},
	{"Pantelant", 0.75f, 0.94f, 0.85f},
	{"Indemne", 1.0f, 1.0f, 1.0f},
};

namespace
{

const uint8_t CHANNEL_CONSOLE = 3;
const uint8_t COLOR_RED2 = 7;

float clamp01(float v)
{
	return v < 0 ? 0 : v > 1 ? 1 : v;
}

const unsigned char *u(const char *text)
{
	return reinterpret_cast<const unsigned char *>(text);
}

// The frame has the same z as the fill drawn before it. GL_LEQUAL lets it pass where GL_LESS would
// reject an equal depth, and it stays in force for what is drawn next.
void outline(float x0, float y0, float x1, float y1, float z)
{
	glDepthFunc(GL_LEQUAL);
	glColor3f(0, 0, 0);
	glBegin(GL_LINE_LOOP);
	glVertex3f(x0, y0, z);
	glVertex3f(x1, y0, z);
	glVertex3f(x1, y1, z);
	glVertex3f(x0, y1, z);
	glEnd();
}

// The colours are set per vertex, so with smooth shading the quad fades from bottom to top.
void shaded_quad(float x0, float y0, float x1, float y1, float z, const float bottom[4], const float top[4])
{
	glBegin(GL_QUADS);
	glColor4fv(bottom);
	glVertex3f(x0, y0, z);
	glVertex3f(x1, y0, z);
	glColor4fv(top);
	glVertex3f(x1, y1, z);
	glVertex3f(x0, y1, z);
	glEnd();
}

// At a name_text_size of 1 a row is 18 pixels high, and the bars fill it from 0.2 to 0.9 of that
// height.
float banner_row_height()
{
	return name_text_size * 1.8f * 10;
}

// The width of a bar: that of "000/000" in the banner's text size.
float banner_bar_width()
{
	// The text is fixed, so a bar keeps its width whatever the health or mana values are.
	char text[16];
	snprintf(text, sizeof(text), "%03u/%03u", 0u, 0u);
	return get_string_width(u(text)) * 0.1f * name_text_size * 10;
}

// The callers turn texturing off for the fill; it is turned on again here because the text rows
// that follow need it.
void draw_bar_frame(float x0, float y0, float x1, float y1, float z)
{
	outline(x0, y0, x1, y1, z);
	glEnable(GL_TEXTURE_2D);
}

void draw_damage_number(actor *a, float sx, float sy)
{
	char text[32];
	// Without floating messages the number stays at a fixed size and place, with no fade or
	// bounce.
	if (!use_floating_messages) {
		snprintf(text, sizeof(text), "%i", a->damage);
		glColor3f(1.0f, 0.3f, 0.3f);
		float tw = get_string_width(u(text)) * 1.7f * name_text_size;
		draw_ortho_ingame_string_zoomed(sx - tw / 2, sy + 40, 0, u(text), 1, 1.7f, 2.5f);
		return;
	}
	// The size grows with the fourth power of the amount: 0 gives f = 10 and an x zoom of 1.4,
	// 1000 gives 1.5^4 * 10 = 50.6 and a zoom of about 7.1.
	float f = powf(fabsf(static_cast<float>(a->damage)) * 0.5f / 1000.0f + 1.0f, 4.0f) * 10.0f;
	int t = static_cast<int>(cur_time - a->damage_time);
	// Opaque at first, 0.75 after one second and fully transparent after two. The cast makes the
	// square a float product, which can't overflow an int.
	float alpha = 1.0f - static_cast<float>(t) * t / 4000000.0f;
	if (a->damage > 0) {
		snprintf(text, sizeof(text), "%i", a->damage);
		glColor4f(1.0f, 0.1f, 0.2f, alpha);
	} else {
		// A heal is stored as negative damage and shown in green without its sign.
		snprintf(text, sizeof(text), "%i", -a->damage);
		glColor4f(0.3f, 1.0f, 0.3f, alpha);
	}
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	float y = sy + floating_number_rise(t);
	if (own_mana_row_shown(a) && !a->dead && a->kind_of_actor != 2)
		y += 14;
	float width = static_cast<float>(get_string_width(u(text)));
	// Centred: the drawn advance is the width times the x zoom.
	draw_ortho_ingame_string_zoomed(sx - 0.5f * width * f * 0.14f * name_text_size, y + 10, 0, u(text), 1,
					f * 0.14f, f * 0.21f);
	glDisable(GL_BLEND);
}

// The health row; returns its width.
float draw_health_row(actor *a, float sx, float y, float sz)
{
	float row = banner_row_height();
	float ratio = actor_health_ratio(a);
	float bw = 0, tw = 0, w;
	char text[32] = "";
	if (show_health_bars)
		bw = banner_bar_width();
	if (show_health_numbers) {
		// Without max_health the current value is a level and not an amount, so the word is shown
		// even when numbers are asked for.
		if (a->max_health && health_as_numbers)
			snprintf(text, sizeof(text), "%d/%d", a->cur_health, a->max_health);
		else
			snprintf(text, sizeof(text), "%s", health_levels[health_level_of(ratio)].word);
		tw = get_string_width(u(text)) * 0.1f * name_text_size * 10;
	}
	// The row is centred as a whole, the bar at the left and the text at the right. With a bar of
	// 70 and a text of 60, w is 135: the bar runs from sx - 67.5 to sx + 2.5 and the text starts
	// at sx + 7.5.
	w = bw + tw + (show_health_bars && show_health_numbers ? 5 : 0);
	float colour[4];
	health_colour(ratio, 1, 1, colour);
	if (show_health_numbers) {
		glColor4fv(colour);
		draw_ortho_ingame_string_zoomed(sx + w / 2 - tw, y, sz, u(text), 1, 1.0f, 1.5f);
	}
	if (show_health_bars) {
		float y0 = y + 0.2f * row, y1 = y0 + 0.7f * row, xa = sx - w / 2;
		float filled, flash = 0, flash_alpha = 0;
		int t = static_cast<int>(cur_time - a->damage_time);
		// Only a range is known here, so the bar is solid up to the level's lowest ratio and faint
		// up to its highest: level 3 is solid to 0.25 and faint to 0.49. Levels 0 and 6 have an
		// empty range and get no faint part.
		if (!a->max_health) {
			const health_level &level = health_levels[health_level_of(ratio)];
			filled = bw * level.lowest;
			flash = bw * (level.highest - level.lowest);
			flash_alpha = 0.4f;
		} else if (!a->damage_time || t > 999) {
			filled = bw * ratio;
			a->damage_time = 0;
		} else if (a->damage < 1) {
			// For a heal the solid part shows the health before it and the gain fades in. With 80
			// of 100 after a heal of 20, the bar is solid to 60% and the flash covers 60% to 80%.
			filled = bw * (a->cur_health + a->damage) / a->max_health;
			flash = bw * -a->damage / a->max_health;
			flash_alpha = t / 1000.0f;
		} else {
			// For a loss the solid part is already the new health and the lost piece beyond it
			// fades out: 60 of 100 after losing 20 flashes from 60% to 80%.
			filled = bw * ratio;
			flash = bw * a->damage / a->max_health;
			flash_alpha = 1.0f - t / 1000.0f;
		}
		glDisable(GL_TEXTURE_2D);
		float bottom[4] = {0.5f * colour[0], 0.5f * colour[1], 0, 1}, top[4] = {colour[0], colour[1], 0, 1};
		shaded_quad(xa, y0, xa + filled, y1, sz, bottom, top);
		if (flash != 0) {
			glEnable(GL_BLEND);
			glBlendFunc(GL_SRC_ALPHA, GL_ONE);
			float fb[4], ft[4];
			health_colour(ratio, 0.5f, flash_alpha, fb);
			health_colour(ratio, 1.0f, flash_alpha, ft);
			shaded_quad(xa + filled, y0, xa + filled + flash, y1, sz, fb, ft);
			glDisable(GL_BLEND);
		}
		draw_bar_frame(xa, y0, xa + bw, y1, sz);
	}
	return w;
}

// The player's own mana: the text cur/base and a blue bar; returns the
// row's width.
float draw_mana_row(float sx, float y, float sz)
{
	const attrib_pair &mana = own_stats.ethereal_points;
	float row = banner_row_height();
	float bw = view_mana_bar ? banner_bar_width() : 0, tw = 0;
	char text[32];
	snprintf(text, sizeof(text), "%u/%u", static_cast<unsigned>(mana.cur), static_cast<unsigned>(mana.base));
	if (view_mp)
		tw = get_string_width(u(text)) * 0.1f * name_text_size * 10;
	float w = bw + tw + (view_mp && view_mana_bar ? 5 : 0);
	if (view_mp) {
		glColor4f(0.5f, 0.5f, 1.0f, 1.0f);
		draw_ortho_ingame_string_zoomed(sx + w / 2 - tw, y, sz, u(text), 1, 1.0f, 1.5f);
	}
	if (view_mana_bar) {
		// A base of 0 gives an empty bar instead of a division by zero.
		float ratio = mana.base ? static_cast<float>(mana.cur) / mana.base : 0.0f;
		float y0 = y + 0.2f * row, y1 = y0 + 0.7f * row, xa = sx - w / 2;
		const float bottom[4] = {0.1f, 0.1f, 1.0f, 1.0f}, top[4] = {0.4f, 0.4f, 1.0f, 1.0f};
		glDisable(GL_TEXTURE_2D);
		shaded_quad(xa, y0, xa + ratio * bw, y1, sz, bottom, top);
		draw_bar_frame(xa, y0, xa + bw, y1, sz);
	}
	return w;
}

void name_colour(const actor *a)
{
	// Kinds 1 and 2 have their colours whatever is_enhanced says. Among the rest it matters only
	// for kinds 4, 5 and 6; all others are yellow either way.
	switch (a->kind_of_actor) {
	case 2: glColor3f(0.3f, 0.8f, 1.0f); return;
	case 1: glColor3f(1.0f, 1.0f, 1.0f); return;
	}
	if (!a->is_enhanced)
		glColor3f(1.0f, 1.0f, 0.0f);
	else if (a->kind_of_actor == 6)
		glColor3f(0.8f, 0.4f, 1.0f);
	else if (a->kind_of_actor == 4 || a->kind_of_actor == 5)
		glColor3f(1.0f, 0.0f, 0.0f);
	else
		glColor3f(1.0f, 1.0f, 0.0f);
}

void record_hover(actor *a, float sx, float y, float width, float height)
{
	int window_height = SDL_GetVideoSurface() ? SDL_GetVideoSurface()->h : 0;
	// The mouse counts from the top of the window and the banner from the bottom: in a window 768
	// high, mouse_y 100 becomes 668.
	int my = window_height - mouse_y;
	// The comparisons are strict, so a banner without rows, of zero width and height, is never
	// hit.
	bool inside = sx - width / 2 < mouse_x && mouse_x < sx + width / 2 && y < my && my < y + height;
	if (a->actor_id == own_actor_id) {
		// Written whenever the player's own banner is drawn, so it goes back to 0 once the mouse
		// leaves. The own actor is never selected here.
		own_banner_hovered = inside;
		return;
	}
	if (!inside || !select_with_mouse_on_banner)
		return;
	// Only a hit writes the selection, so where banners overlap the last one drawn wins.
	selected_id = a->actor_id;
	selected_actor = a;
	if (a->kind_of_actor == 2)
		selected_kind = SELECT_ACTOR_TALK;
	else if (a->kind_of_actor == 1 || a->kind_of_actor == 3 ||
		 (a->is_enhanced && (a->kind_of_actor == 4 || a->kind_of_actor == 5)))
		selected_kind = SELECT_ACTOR_PROTECTED;
	else
		selected_kind = SELECT_ACTOR_ATTACKABLE;
	note_pick_place();
}

} // namespace

bool own_mana_row_shown(const actor *a)
{
	// The test of a comes first, so a null a can't match a null own_actor and be read.
	return a && a == own_actor && !a->dead && (view_mp || view_mana_bar);
}

int health_level_of(float r)
{
	// The limits are the highest ratios of the levels below: 0.5 gives 4, 0.02 gives 1, and zero
	// or less gives 0.
	return r > 0.94f ? 6 : r > 0.74f ? 5 : r > 0.49f ? 4 : r > 0.24f ? 3 : r > 0.04f ? 2 : r > 0 ? 1 : 0;
}

float actor_health_ratio(actor *a)
{
	// With a maximum the ratio is exact, as 45 of 60 gives 0.75; without one it is the middle of
	// the level's range, as level 3 gives 0.38.
	if (a->max_health)
		return static_cast<float>(a->cur_health) / a->max_health;
	if (a->cur_health >= HEALTH_LEVELS) {
		char text[80];
		snprintf(text, sizeof(text), "Etat de sant\xe9 re\xe7u par le serveur (%i) non valide !", a->cur_health);
		append_chat_text_colored(COLOR_RED2, CHANNEL_CONSOLE, text, -1);
		// Stored in the actor, so the next frame finds a valid level and the message isn't
		// repeated.
		a->cur_health = HEALTH_LEVELS - 1;
	}
	return health_levels[a->cur_health].middle;
}

void health_colour(float r, float b, float a, float out[4])
{
	// Red is full up to a ratio of 0.6 and falls to 0 at 1, while green climbs from 0 and is full
	// from 0.6 on. So 0.3 gives red 1 and green 0.5, and 0.6 gives yellow.
	out[0] = b * clamp01((1 - r) * 2.5f);
	out[1] = b * clamp01(r / 3 * 5);
	out[2] = 0;
	out[3] = a;
}

int split_bubble_text(const char *text, char lines[3][BUBBLE_LINE_LENGTH + 1])
{
	int count = 0;
	const char *rest = text;
	while (*rest && count < 3) {
		size_t left = strlen(rest);
		size_t take = std::min(left, static_cast<size_t>(BUBBLE_LINE_LENGTH));
		size_t next = take;
		// Only the first two lines break at words. The third takes up to 60 characters as they
		// come, and what is left after it is dropped.
		if (left > static_cast<size_t>(BUBBLE_LINE_LENGTH) && count < 2) {
			// Break at the last space when text follows it.
			if (rest[BUBBLE_LINE_LENGTH] == ' ') {
				next = take + 1;
			} else {
				// With the last space at index 52 the line takes 52 characters and the next starts
				// at 53, so the space is in neither. Without a space the word is cut at 60.
				const char *space = static_cast<const char *>(memrchr(rest, ' ', take));
				if (space) {
					take = static_cast<size_t>(space - rest);
					next = take + 1;
				}
			}
		}
		memcpy(lines[count], rest, take);
		lines[count][take] = '\0';
		count++;
		rest += next;
	}
	return count;
}

float floating_number_rise(int t)
{
	// A fall from 50 pixels that reaches 0 at 500 ms, where the first bounce takes over.
	if (t < 500)
		return 50 - 0.0002f * t * t;
	// Latest start first, so the first match is the current bounce. Each lasts speed / 0.0002 ms,
	// which is the distance to the next start: 0.09 gives 450 ms, from 500 to 950, with a peak of
	// about 10 pixels.
	struct bounce {
		int start;
		float speed;
	} bounces[] = {{1720, 0.064f}, {1355, 0.073f}, {950, 0.081f}, {500, 0.09f}};
	for (const bounce &b : bounces) {
		if (t >= b.start) {
			float v = static_cast<float>(t - b.start);
			return b.speed * v - 0.0002f * v * v;
		}
	}
	return 0;
}

void draw_actor_banner(actor *a, float height)
{
	if (!a || (first_person && a == own_actor))
		return;
	GLdouble model[16], projection[16];
	GLint viewport[4];
	// Read before the overlay replaces the matrices, since the projection needs the actor's own
	// frame.
	glGetDoublev(GL_MODELVIEW_MATRIX, model);
	glGetDoublev(GL_PROJECTION_MATRIX, projection);
	glGetIntegerv(GL_VIEWPORT, viewport);
	GLdouble sx, sy, sz;
	float top = (height + 0.1f) * a->scale * actors_defs[a->actor_type].actor_scale + 0.02f;
	gluProject(0, 0, top, model, projection, viewport, &sx, &sy, &sz);
	float x = static_cast<float>(sx), y = static_cast<float>(sy), z = static_cast<float>(sz);
	const float anchor_y = y;

	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	// One unit is one pixel. With near 0 and far -1 the depth from gluProject comes out unchanged
	// under the default depth range, so scenery in front of the actor can hide the rows.
	glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], 0, -1);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	// The damage number is drawn over everything; the rows after it are depth tested.
	glDepthFunc(GL_ALWAYS);
	if (a->damage_ms)
		draw_damage_number(a, x, y);
	glDepthFunc(GL_LESS);
	set_font(0);
	float W = 0, H = 0;
	// The rows grow upward from the anchor: mana, health, title, name.
	bool mana_shown = own_mana_row_shown(a);
	if (mana_shown) {
		W = std::max(0.0f, draw_mana_row(x, y, z));
		// The mana row raises y and not H, so that the later rows, placed at y or y + H, start
		// above it.
		y += banner_row_height();
	}
	if ((show_health_numbers || show_health_bars) && !a->dead && a->kind_of_actor != 2) {
		W = std::max(W, draw_health_row(a, x, y, z));
		H += banner_row_height();
	}
	if (show_actor_names && a->actor_name[0]) {
		if (a->actor_title[0] && a->actor_title[0] != '0') {
			set_font(theme_title_font);
			glColor3fv(theme_title_colour);
			float tw = get_string_width(u(a->actor_title)) * 1.2f * taille_titre_texte;
			// In the other rows a zoom of 1.2 goes with a width of 1.2 * name_text_size. Dividing
			// by name_text_size here gives the title its own size and keeps it in step with tw.
			draw_ortho_ingame_string_zoomed(x - tw / 2, y + H, z, u(a->actor_title), 1,
							1.2f * taille_titre_texte / name_text_size,
							1.7f * taille_titre_texte / name_text_size);
			W = std::max(W, tw);
			H += taille_titre_texte * 1.7f * 12;
		}
		name_colour(a);
		set_font(name_font);
		char name[255];
		safe_strncpy(name, a->actor_name, sizeof(name));
		float tw = get_string_width(u(name)) * 1.2f * name_text_size;
		draw_ortho_ingame_string_zoomed(x - tw / 2, y + H, z, u(name), 1, 1.2f, 1.7f);
		W = std::max(W, tw);
		H += name_text_size * 1.7f * 12;
		set_font(0);
		draw_actor_buff_icons(a->actor_id, x, anchor_y, z);
	}
	// The backdrop and the hover box take in the mana row below.
	if (mana_shown) {
		y = anchor_y;
		H += banner_row_height();
	}
	if (use_alpha_banner && W > 0) {
		glDisable(GL_TEXTURE_2D);
		glEnable(GL_BLEND);
		// The black source adds nothing and the scene is multiplied by the alpha, so it keeps 60%
		// of its brightness. The small z offset puts the backdrop behind the text already drawn.
		glBlendFunc(GL_ONE, GL_SRC_ALPHA);
		glColor4f(0, 0, 0, 0.6f);
		glBegin(GL_QUADS);
		glVertex3f(x - W / 2, y, z + 0.0001f);
		glVertex3f(x + W / 2, y, z + 0.0001f);
		glVertex3f(x + W / 2, y + H, z + 0.0001f);
		glVertex3f(x - W / 2, y + H, z + 0.0001f);
		glEnd();
		glDisable(GL_BLEND);
		glEnable(GL_TEXTURE_2D);
	}
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	// The bubble is placed in the actor's frame, so both matrices have to be restored first.
	if (a->overhead_text_ms > 0 && a->overhead_text[0])
		draw_actor_bubble(a);
	if (use_floating_messages)
		draw_floating_messages(a->actor_id, height + 0.1f);
	record_hover(a, x, y, W, H);
	glColor3f(1.0f, 1.0f, 1.0f);
}

void draw_actor_bubble(actor *a)
{
	// Aged before the test of the window state, so the text also runs out while the window is
	// minimised.
	a->overhead_text_ms -= static_cast<int>(cur_time - last_time);
	if (!(SDL_GetAppState() & SDL_APPACTIVE))
		return;
	set_font(chat_font);
	char lines[3][BUBBLE_LINE_LENGTH + 1];
	int n = split_bubble_text(a->overhead_text, lines);
	float Z = zoom_level, C = chat_text_size;
	// All sizes follow the zoom; the line height is the text height plus one margin.
	float m = 0.04f * Z, lh = 0.05f * Z * C + m;
	float b = (a->seated ? 0.9f : 1.7f) + 0.2f * Z;
	float tw = 0;
	for (int i = 0; i < n; i++)
		tw = std::max(tw, static_cast<float>(get_string_width(u(lines[i]))));
	float bw = std::max(tw * 0.12f * C * Z / 3 / 12 + 2 * m, 0.25f * Z);
	float xl = -bw / 2, xr = bw / 2, t = b + m + n * lh, r = Z / 20;
	// The world pass may leave face culling on: the bubble and its text
	// face the camera whichever way their vertices turn.
	const GLboolean culling = glIsEnabled(GL_CULL_FACE);
	glDisable(GL_CULL_FACE);
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4f(1, 1, 1, 0.75f);
	// Each corner is a quarter circle in ten points, 10 degrees apart, going down from its start
	// angle. The polygon joins the arcs with straight edges.
	const struct {
		float cx, cz, start;
	} corners[] = {{xl + 0.01f - r, b + 0.01f + r, 270}, {xl + 0.01f - r, t - 0.01f - r, 180},
		       {xr - 0.01f + r, t - 0.01f - r, 90}, {xr - 0.01f + r, b + 0.01f + r, 0}};
	glBegin(GL_POLYGON);
	for (const auto &c : corners)
		for (int k = 0; k < 10; k++) {
			float angle = (c.start - k * 10.0f) * static_cast<float>(M_PI) / 180.0f;
			glVertex3f(c.cx + r * cosf(angle), 0.01f, c.cz + r * sinf(angle));
		}
	glEnd();
	// The tail, from the bubble's lower edge down towards the head.
	glBegin(GL_TRIANGLES);
	glVertex3f(0, 0.01f, b + 0.03f);
	glVertex3f(0, 0.01f, a->seated ? 0.81f : 1.61f);
	glVertex3f(-0.1f * Z, 0.01f, b + 0.03f);
	glEnd();
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	glColor3f(0, 0, 0);
	for (int k = 0; k < n; k++)
		draw_ingame_string(xl + m, b + m + (n - 1 - k) * lh, u(lines[k]), 1, 0.12f, 0.17f);
	if (culling)
		glEnable(GL_CULL_FACE);
	set_font(0);
	// Cleared after drawing, so the text is still shown in the frame in which it expires.
	if (a->overhead_text_ms <= 0) {
		a->overhead_text_ms = 0;
		a->overhead_text[0] = '\0';
	}
}

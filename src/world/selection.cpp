/*
 * Turns the mouse position into a pick by one of two routes that share add_selection as their
 * entry. With use_new_selection, registered candidates wait in selection_candidates until the next
 * update_selection redraws them in code colours, decodes the pixels and empties the list. Without
 * it, add_selection compares the pixel under the mouse with last_pick_colour, so it must directly
 * follow the drawing it names. Both routes write the pick through take_pick. update_selection has
 * to run before the frame's own drawing, because the coded route clears the colour and depth
 * buffers.
 */
#include "world/selection.h"

#include <cstdlib>

#include <GL/gl.h>

#include "actors/actor_draw.h"
#include "actors/actors.h"
#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/q3d.h"
#include "world/tiles.h"

// Option.
int use_new_selection = 1;

// Per frame.
int read_mouse_now = 0;
// A candidate's position in this list is the number its colour encodes, so the order must not
// change between the redraw and the readback.
std::vector<selection_candidate> selection_candidates;
uint8_t selection_pass_active = 0;
uint8_t selection_pass_previous = 0;
int8_t last_pick_colour[3] = {0, 0, 0};
// The pick.
int selected_kind = SELECTION_GROUND;
int selected_id = -1;
actor *selected_actor = NULL;
int pick_read_x = -1, pick_read_y = -1;

namespace
{

const int block = 5;
// How far a click may be from where the pick was read and still act on it:
// the read block's half and a hand's tremble.
const int pick_reach = block / 2 + 2;
const float alpha_cut = 0.06f;

// GL's row of the mouse: window rows run downwards, GL's upwards. The map
// editor has no window_height of ours; its view fills its GL area.
int mouse_gl_row()
{
#ifdef MAP_EDITOR
	GLint viewport[4];
	glGetIntegerv(GL_VIEWPORT, viewport);
	return viewport[1] + viewport[3] - mouse_y;
#else
	return window_height - mouse_y;
#endif
}

bool is_actor_type(int type) { return type >= 0 && type <= SELECTION_ACTOR_LAST; }

void set_ground_pick()
{
	selected_id = -1;
	selected_kind = SELECTION_GROUND;
	selected_actor = NULL;
}

// The candidate becomes the pick; 1 when it did.
int take_pick(int type, int index)
{
	// An actor's index is its slot, but selected_id receives its actor_id; an object's index is
	// stored as it is. An empty or out-of-range slot returns 0 and leaves the earlier pick
	// standing.
	if (is_actor_type(type)) {
		actor *a = index >= 0 && index < MAX_ACTORS ? actors_list[index] : NULL;
		if (!a)
			return 0;
		selected_actor = a;
		selected_id = a->actor_id;
	} else {
		selected_actor = NULL;
		selected_id = index;
	}
	selected_kind = type;
	return 1;
}

int legacy_add_selection(int index, int type)
{
	if (!read_mouse_now)
		return 0;
	int8_t pixel[3];
	glReadPixels(mouse_x, mouse_gl_row(), 1, 1, GL_RGB, GL_BYTE, pixel);
	if (pixel[0] == last_pick_colour[0] && pixel[1] == last_pick_colour[1] && pixel[2] == last_pick_colour[2])
		return 0;
	// The colour is remembered before the end marker is sorted out, so a change made by unpickable
	// drawing is absorbed and not credited to the next candidate.
	last_pick_colour[0] = pixel[0], last_pick_colour[1] = pixel[1], last_pick_colour[2] = pixel[2];
	if (type == SELECTION_END)
		return 0;
	return take_pick(type, index);
}

void set_candidate_colour(int j)
{
	uint8_t rgb[3];
	selection_colour(j, rgb);
	// The colour is set twice: textured parts take it from the combiner's constant, untextured
	// parts bypass the combiner and take the current colour.
	const GLfloat constant[4] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
	glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
	glColor4ub(rgb[0], rgb[1], rgb[2], 255);
}

void draw_object_candidate(int j, object3d *object)
{
	set_candidate_colour(j);
	for (int m = 0; object->mesh && m < object->mesh->material_count; m++) {
		// Materials with options set are drawn textured, alpha-tested and from both sides, so the
		// mouse can pick what shows through their holes; the others need just their outline.
		if (object->mesh->materials[m].options) {
			glEnable(GL_ALPHA_TEST);
			glEnable(GL_TEXTURE_2D);
			glDisable(GL_CULL_FACE);
		} else {
			glDisable(GL_ALPHA_TEST);
			glDisable(GL_TEXTURE_2D);
			glEnable(GL_CULL_FACE);
		}
		draw_3d_object_material(object, m, 0, 1, 0);
	}
	glDisable(GL_ALPHA_TEST);
	glDisable(GL_TEXTURE_2D);
	unbind_q3d_buffers();
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void draw_actor_candidate(int j, actor *a)
{
	set_candidate_colour(j);
	if (a->has_alpha) {
		glEnable(GL_ALPHA_TEST);
		glEnable(GL_TEXTURE_2D);
	} else {
		glDisable(GL_ALPHA_TEST);
		glDisable(GL_TEXTURE_2D);
	}
	draw_actor_model(a, 0, a->has_alpha, 0);
	glDisable(GL_ALPHA_TEST);
	glDisable(GL_TEXTURE_2D);
}

// Flat colours: the constant colour with the texture's alpha (for the
// alpha-tested leaves), no lights, no fog, no second unit.
void enter_colour_pass()
{
	// Saves the server state for leave_colour_pass to pop; client array switches are not covered
	// by this push.
	glPushAttrib(GL_ALL_ATTRIB_BITS);
	glEnableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_NORMAL_ARRAY);
	if (QVglActiveTexture) {
		QVglClientActiveTexture(GL_TEXTURE1);
		QVglActiveTexture(GL_TEXTURE1);
		glDisableClientState(GL_TEXTURE_COORD_ARRAY);
		glDisable(GL_TEXTURE_GEN_S);
		glDisable(GL_TEXTURE_GEN_T);
		glDisable(GL_TEXTURE_GEN_R);
		glDisable(GL_TEXTURE_GEN_Q);
		glDisable(GL_TEXTURE_2D);
		QVglClientActiveTexture(GL_TEXTURE0);
		QVglActiveTexture(GL_TEXTURE0);
	}
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisable(GL_TEXTURE_GEN_S);
	glDisable(GL_TEXTURE_GEN_T);
	// Fog or lighting would change the channel values, and the codes must come back exactly.
	glDisable(GL_FOG);
	glDisable(GL_LIGHTING);
	// Only colour is cleared, so the depth of the ground still hides candidates behind it. The
	// blue of 0 keeps empty pixels from decoding as a candidate.
	glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_CONSTANT);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
	glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
	glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
	glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
	glAlphaFunc(GL_GREATER, alpha_cut);
}

void leave_colour_pass()
{
	// Popping first brings back the frame's clear colour, with which the next line wipes the code
	// colours before the scene is drawn.
	glPopAttrib();
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	if (QVglActiveTexture) {
		QVglActiveTexture(GL_TEXTURE1);
		glDisable(GL_TEXTURE_2D);
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
		glBindTexture(GL_TEXTURE_2D, 0);
		QVglActiveTexture(GL_TEXTURE0);
		QVglClientActiveTexture(GL_TEXTURE0);
	}
	glEnable(GL_TEXTURE_2D);
	last_texture = -1;
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

} // namespace

void selection_colour(int j, uint8_t rgb[3])
{
	// Both coded channels stay even, 7 bits each. For j = 200, red is 2 * 1 = 2 and green is 400 %
	// 256 = 144; read_selection_pick gets 2 * 64 + 144 / 2 = 200 back.
	j %= SELECTION_CODES;
	rgb[0] = static_cast<uint8_t>(2 * ((j / 128) % 128));
	rgb[1] = static_cast<uint8_t>((2 * j) % 256);
	rgb[2] = 127;
}

void note_pick_place()
{
	pick_read_x = mouse_x;
	pick_read_y = mouse_y;
}

int pick_read_near(int x, int y)
{
	// pick_reach is 5 / 2 + 2 = 4 pixels on each axis. Before the first pick pick_read_x is -1 and
	// the answer is 0.
	return pick_read_x >= 0 && std::abs(x - pick_read_x) <= pick_reach && std::abs(y - pick_read_y) <= pick_reach;
}

void drop_pick()
{
	set_ground_pick();
}

int add_selection(int index, int type)
{
	if (!use_new_selection)
		return legacy_add_selection(index, type);
	if (selection_pass_active && type != SELECTION_GROUND && type != SELECTION_END)
		selection_candidates.push_back({type, index});
	return 0;
}

void read_selection_pick()
{
	note_pick_place();
	uint8_t pixels[block * block * 4];
	// Four bytes a pixel make rows of 20 bytes, which GL's default pack alignment of 4 leaves
	// unpadded, as the indexing below expects.
	glReadPixels(mouse_x - 2, mouse_gl_row() - 2, block, block, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
	std::vector<int> scores(selection_candidates.size(), 0);
	for (int r = 0; r < block; r++)
		for (int c = 0; c < block; c++) {
			const uint8_t *p = pixels + (r * block + c) * 4;
			// Odd red or green, or a blue other than 127, cannot come from selection_colour, so
			// the pixel is background.
			if ((p[0] & 1) || (p[1] & 1) || p[2] != 127)
				continue;
			size_t j = static_cast<size_t>(p[0]) * 64 + p[1] / 2;
			if (j >= selection_candidates.size())
				continue;
			int dr = 2 - r, dc = 2 - c;
			// The middle row and column weigh 16, the diagonal neighbours of the centre 15, the
			// pixels at (1, 2) 12 and the corners 16 - 4 * 4 = 0, so touching just a corner scores
			// nothing.
			int weight = 16 - dr * dr * dc * dc;
			if (weight < 0)
				weight = 0;
			int type = selection_candidates[j].type;
			int factor = 1;
			if (type < 0 || type > SELECTION_OBJECT) {
				LOG_ERROR("Invalid selection type!");
				factor = 0;
			}
			scores[j] += factor * weight;
		}
	int best = -1;
	for (size_t j = 0; j < scores.size(); j++)
		if (scores[j] > 0 && (best < 0 || scores[j] > scores[best]))
			best = static_cast<int>(j);
	if (best < 0)
		return;
	const selection_candidate &winner = selection_candidates[best];
	if (winner.type == SELECTION_OBJECT || is_actor_type(winner.type))
		take_pick(winner.type, winner.index);
	else
		LOG_ERROR("Invalid selection type!");
}

void update_selection()
{
	if (!use_new_selection) {
		if (read_mouse_now) {
			// Black is the starting colour of the comparison: the first registration that finds
			// another colour under the mouse counts as a change.
			last_pick_colour[0] = last_pick_colour[1] = last_pick_colour[2] = 0;
			set_ground_pick();
			note_pick_place();
		}
		return;
	}
	// The flags shift by one frame: what was collected while active was 1 is read back on the next
	// call, even if read_mouse_now has been cleared by then. Without a preceding collecting frame
	// the old pick stays.
	selection_pass_previous = selection_pass_active;
	selection_pass_active = static_cast<uint8_t>(read_mouse_now != 0);
	if (!selection_pass_previous)
		return;
	// The ground is the default; read_selection_pick replaces it only when a candidate scores.
	set_ground_pick();
	// The ground occludes hidden candidates through the depth buffer.
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	draw_tile_map();
	display_2d_objects();
	enter_colour_pass();
	for (size_t j = 0; j < selection_candidates.size(); j++) {
		const selection_candidate &c = selection_candidates[j];
		if (c.type == SELECTION_OBJECT) {
			// The object may have gone since it was registered. Its entry is skipped but keeps its
			// number, so the later colours still match.
			if (c.index >= 0 && c.index < MAX_OBJ_3D && objects_list[c.index])
				draw_object_candidate(static_cast<int>(j), objects_list[c.index]);
		} else if (is_actor_type(c.type)) {
			actor *a = c.index >= 0 && c.index < MAX_ACTORS ? actors_list[c.index] : NULL;
			if (a)
				draw_actor_candidate(static_cast<int>(j), a);
		} else
			LOG_ERROR("Invalid selection type (%d)!", c.type);
	}
	glColor3f(1.0f, 1.0f, 1.0f);
	read_selection_pick();
	// Emptied only after the readback, which looks the winner up in this list.
	selection_candidates.clear();
	leave_colour_pass();
}

/*
 * Runs the character creation screen: a 3D view of the creation map with a live preview actor, and
 * a side panel whose clicks change newchar_current. That choice and newchar_row, its entry in
 * newchar_race_table, are the state the panel, the preview and the camera share. Changing race or
 * gender drops the preview, and the next display_newchar_window builds another from the choice,
 * while an appearance arrow alters the living actor in place. create_newchar_window builds the
 * windows when there are none and otherwise shows them again. The two leave functions discard the
 * preview and put back the chat setting saved on entry.
 */
#include "client/new_character.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actor_draw.h"
#include "actors/actors.h"
#include "actors/cal3d_wrapper.h"
#include "base/asc.h"
#include "render/misc_gl.h"
#include "world/mouse_ray.h"
#include "base/qvloggingwrapper.h"
#include "books/books.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "client/login.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "config/keys.h"
#include "config/options_window.h"
#include "text/translate.h"
#include "gui/input_widgets.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "platform/random.h"
#include "render/font.h"
#include "world/frustum.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "world/camera.h"
#include "world/lights.h"
#include "world/map.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/particles.h"
#include "world/precipitation.h"
#include "world/reflection.h"
#include "world/scene.h"
#include "world/selection.h"
#include "world/shadows.h"
#include "world/sky_colours.h"
#include "world/skybox.h"
#include "world/tiles.h"
#include "world/weather.h"

namespace
{

// Value lists: each ends where its first value appears again.
const int skin_a[] = {0, 1, 2, 3, 0};
// The closing 1 is only the end mark, so this list holds three values. A first value may therefore
// not be used a second time in the middle of a list.
const int skin_b[] = {1, 2, 3, 1};
const int skin_c[] = {0, 5, 6, 7, 8, 0};
const int hair_a[] = {0, 1, 2, 3, 4, 5, 0};
// Values may have gaps, here no 1, so code has to step with value_list_next and
// value_list_previous rather than add or subtract one.
const int hair_b[] = {0, 2, 3, 4, 5, 0};
const int female_shirts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
const int male_shirts[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 0};
const int pants[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0};
const int boots[] = {0, 1, 2, 3, 4, 5, 0};
const int head_a[] = {0, 1, 2, 3, 4, 0};
const int head_b[] = {0, 1, 2, 3, 0};
const int sizes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1};

// The race selector's buttons, in their order, as row offsets.
const int race_button_rows[NEWCHAR_RACES] = {0, 2, 4, 8, 12, 14, 6, 10};
// The race icons (and books), per race in row order.
const uint32_t race_icon_ids[NEWCHAR_RACES] = {200000, 200001, 200002, 200007, 200004, 200008, 200005, 200006};

// The side panel's width, the sleep after each frame, the shortest time
// between two turns of the preview and the hint's blink step.
const int side_panel_width = 270;
const int screen_post_swap_delay = 20;
const uint32_t preview_turn_interval = 666;
const uint32_t hint_blink_interval = 250;

// The race icons' cells in the icon texture.
const float icon_u1 = 0.0f, icon_u2 = 0.12109375f, icon_hover_u1 = 0.125f, icon_hover_u2 = 0.24609375f;
const float icon_v1 = 0.75f, icon_v2 = 0.62890625f;

// Widget ids of the design panel.
enum {
	DESIGN_TITLE = 8,
	DESIGN_GENDER_BOX,
	DESIGN_GENDER,
	DESIGN_RACE_BOX,
	DESIGN_RACE,
	DESIGN_HINT_1,
	DESIGN_HINT_2,
	DESIGN_HINT_3,
	DESIGN_APPEARANCE_BOX,
	DESIGN_FIRST_ARROW, // 17: "<<", name, ">>" per part
	// Each part takes three ids from 17 up, so the seven parts that part_name knows fill 17 to 37.
	// Another part would run into this id.
	DESIGN_BACK = 38,
	DESIGN_DONE = 39,
};

const float text_colour[3] = {0.77f, 0.57f, 0.39f};

// The screen's own state.
int saved_windowed_chat = -1;
int frame_counter = 0;
uint32_t last_turn_time = 0;
// Tooltip of the race icons: the text, where, the hovered icon, the tick.
const char *tooltip_text = nullptr;
int tooltip_x = 0, tooltip_y = 0;
// 0 stands for no icon, which works because no race icon has the id 0. The icons' handler sets it
// and the panel's handler reads and clears it.
uint32_t hovered_icon = 0;
uint32_t tooltip_time = 0;
// The hint window: the client size it was laid out for, the hint shown,
// the blink counter and the tick of its last step.
int advice_width = -1, advice_height = -1;
// Kept as a pointer and compared by address, never by text.
const char *advice_hint = nullptr;
int advice_blink = 0;
uint32_t advice_blink_time = 0;

const unsigned char *text_of(const char *text)
{
	return reinterpret_cast<const unsigned char *>(text);
}

const char *race_name(int race)
{
	switch (race) {
	case 0: return corvessan_str;
	case 1: return haut_elfe_str;
	case 2: return dwarf_str;
	case 3: return gnome_str;
	case 4: return grundak_str;
	case 5: return vyrathi_str;
	case 6: return tolvar_str;
	default: return elfe_noir_str;
	}
}

const char *race_about(int race)
{
	switch (race) {
	case 0: return a_corv_str;
	case 1: return a_haut_elfe_str;
	case 2: return a_dwarf_str;
	case 3: return a_gnome_str;
	case 4: return a_grundak_str;
	case 5: return a_vyrathi_str;
	case 6: return a_tolvar_str;
	default: return a_elfe_noir_str;
	}
}

int button_of_race(int race)
{
	// Turns a race into its button: race 3 is row 6, found at index 6, while race 4 is row 8,
	// found at index 3. A race that is not in the table falls back to the first button.
	for (int b = 0; b < NEWCHAR_RACES; b++)
		if (race_button_rows[b] == race * 2)
			return b;
	return 0;
}

int race_of_icon(uint32_t id)
{
	// The -1 lets the icon handlers turn down a widget that is no race icon.
	for (int r = 0; r < NEWCHAR_RACES; r++)
		if (race_icon_ids[r] == id)
			return r;
	return -1;
}

int preview_slot()
{
	// Searches by address without reading through newchar_preview, so the pointer may be out of
	// date. The test for an empty slot keeps a null preview from matching one.
	for (int i = 0; i < actors_count; i++)
		if (actors_list[i] && actors_list[i] == newchar_preview)
			return i;
	return -1;
}

void forget_preview()
{
	// Both pointers are cleared along with the list, so nothing here goes on using a removed
	// actor. The null newchar_preview is also what tells display_newchar_window to build a new
	// one.
	remove_all_actors();
	newchar_preview = nullptr;
	own_actor = nullptr;
}

void apply_race_camera()
{
	// Each race has two neighbouring rows, so rows 6 and 7 both give race 3 and share one camera.
	const int race = newchar_current.race_row / 2;
	rx = static_cast<float>(newchar_race_camera[race][0]);
	ry = static_cast<float>(newchar_race_camera[race][1]);
	rz = static_cast<float>(newchar_race_camera[race][2]);
	camera_snap_pending = 1;
	// Only a zoom level above 2 is changed. Current and target level are set together, so no zoom
	// change is left pending between them.
	if (zoom_level > 2.0f)
		zoom_level = new_zoom_level = 2.0f;
}

void set_windowed_chat_off()
{
	// Saves the setting only while nothing is saved. A second entry without a restore between
	// would otherwise store the 0 written below and lose the player's value.
	if (saved_windowed_chat < 0)
		saved_windowed_chat = windowed_chat;
	windowed_chat = 0;
}

void restore_windowed_chat()
{
	// A negative value means nothing was saved, so calling this twice, or without an earlier save,
	// leaves the setting alone.
	if (saved_windowed_chat >= 0)
		windowed_chat = saved_windowed_chat;
	saved_windowed_chat = -1;
}

// ---- the preview ----

void make_preview()
{
	// newchar_row must not be null here; display_newchar_window tests it before the call.
	const newchar_race_row &row = *newchar_row;
	move_camera();
	newchar_preview = add_creation_preview_actor(row.x, row.y, row.z_rot, 1.0f, newchar_current.actor_type,
						     newchar_current.skin, newchar_current.hair, newchar_current.shirt,
						     newchar_current.pants, newchar_current.boots, newchar_current.head);
	// turn_preview addresses its commands to the same 0.
	own_actor_id = 0;
	SDL_mutexP(actors_list_mutex);
	own_actor = newchar_preview;
	SDL_mutexV(actors_list_mutex);
}

template <typename T> T *table_entry(T *table, int capacity, int index)
{
	// A null table or an index outside it gives null, which update_preview_part turns into empty
	// names and mesh -1 instead of reading past the table.
	return table && index >= 0 && index < capacity ? &table[index] : nullptr;
}

void copy_part_name(char *field, const char *text)
{
	// A missing name becomes an empty string. The field has to be an array of at least
	// ENHANCED_ACTOR_NAME_SIZE characters.
	safe_strncpy(field, text ? text : "", ENHANCED_ACTOR_NAME_SIZE);
}

void swap_mesh(actor *a, int32_t &recorded, int mesh)
{
	// recorded refers to the mesh field in the actor's body parts, and a negative number means no
	// mesh. Going from 12 to -1 only detaches, from -1 to 12 only attaches. The field is updated
	// even without a calmodel, so it follows the choice either way.
	if (recorded == mesh)
		return;
	if (a->calmodel && recorded >= 0)
		detach_actor_mesh(a, recorded);
	if (a->calmodel && mesh >= 0)
		attach_actor_mesh(a, mesh);
	recorded = mesh;
}

// Shows the part's new value on the preview in place.
void update_preview_part(int part)
{
	// Does nothing unless the preview is still in actors_list, since the list may have been
	// emptied since the pointer was stored. The arrow's new value stays in newchar_current in that
	// case.
	actor *a = newchar_preview;
	if (!a || !a->body_parts || preview_slot() < 0)
		return;
	// actor_type indexes actors_defs below, so it is checked against the table's bounds first.
	if (newchar_current.actor_type < 0 || newchar_current.actor_type >= MAX_ACTOR_DEFS)
		return;
	const actor_def &def = actors_defs[newchar_current.actor_type];
	enhanced_actor *parts = a->body_parts;
	// The lock is held to the end of the function. A case must leave by break, because a return
	// inside the switch would keep the list locked.
	SDL_mutexP(actors_list_mutex);
	// Only changed texture or mask names call for change_enhanced_actor. The head's mesh swap and
	// the scale do without it and clear this flag.
	bool retexture = true;
	switch (part) {
	case NEWCHAR_HEAD: {
		const body_part *p = table_entry(def.head_table, ACTOR_HEAD_SIZE, newchar_current.head);
		swap_mesh(a, parts->head_mesh, p ? p->mesh_index : -1);
		retexture = false;
		break;
	}
	case NEWCHAR_SKIN: {
		// One skin choice sets two textures, hands and head, so that the two stay matched; no mesh
		// changes.
		const skin_part *p = table_entry(def.skin_table, ACTOR_SKIN_SIZE, newchar_current.skin);
		copy_part_name(parts->hands_tex, p ? p->hands_name : nullptr);
		copy_part_name(parts->head_tex, p ? p->head_name : nullptr);
		break;
	}
	case NEWCHAR_HAIR: {
		const hair_part *p = table_entry(def.hair_table, ACTOR_HAIR_SIZE, newchar_current.hair);
		copy_part_name(parts->hair_tex, p ? p->hair_name : nullptr);
		break;
	}
	case NEWCHAR_SHIRT: {
		// A shirt covers arms and torso, each with a texture and a mask, and brings its own mesh.
		// All five come from the same table entry.
		const shirt_part *p = table_entry(def.shirt_table, ACTOR_SHIRT_SIZE, newchar_current.shirt);
		copy_part_name(parts->arms_tex, p ? p->arms_name : nullptr);
		copy_part_name(parts->arms_mask, p ? p->arms_mask : nullptr);
		copy_part_name(parts->torso_tex, p ? p->torso_name : nullptr);
		copy_part_name(parts->torso_mask, p ? p->torso_mask : nullptr);
		swap_mesh(a, parts->shirt_mesh, p ? p->mesh_index : -1);
		break;
	}
	case NEWCHAR_PANTS: {
		const legs_part *p = table_entry(def.legs_table, ACTOR_LEGS_SIZE, newchar_current.pants);
		copy_part_name(parts->pants_tex, p ? p->skin_name : nullptr);
		copy_part_name(parts->pants_mask, p ? p->skin_mask : nullptr);
		swap_mesh(a, parts->legs_mesh, p ? p->mesh_index : -1);
		break;
	}
	case NEWCHAR_BOOTS: {
		const boots_part *p = table_entry(def.boots_table, ACTOR_BOOTS_SIZE, newchar_current.boots);
		copy_part_name(parts->boots_tex, p ? p->skin_name : nullptr);
		copy_part_name(parts->boots_mask, p ? p->skin_mask : nullptr);
		swap_mesh(a, parts->boots_mesh, p ? p->mesh_index : -1);
		break;
	}
	case NEWCHAR_SIZE:
		// Size 5 gives a scale of 1.0, size 1 gives 0.96 and size 9 gives 1.04.
		a->scale = newchar_current.size * 0.01f + 0.95f;
		retexture = false;
		break;
	default:
		retexture = false;
	}
	if (retexture)
		change_enhanced_actor(a->texture_id, parts);
	SDL_mutexV(actors_list_mutex);
}

// ---- the design panel ----

int draw_titled_box(widget_record *w)
{
	// The title is the kind_data pointer that add_titled_box handed to widget_add, so the string
	// has to stay valid as long as the box is drawn.
	glColor3f(w->r, w->g, w->b);
	draw_box_with_title(static_cast<const char *>(w->kind_data), w->x, w->y, w->width, w->height, 8);
	return 1;
}

const widget_ops titled_box_ops = {nullptr, &draw_titled_box, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

void add_titled_box(int win, uint32_t id, const char *title, int x, int y, int width, int height)
{
	// The cast only fits the parameter type; draw_titled_box reads the title as const again.
	widget_add(win, id, nullptr, x, y, width, height, 0, 1.0f, text_colour[0], text_colour[1], text_colour[2],
		   &titled_box_ops, const_cast<char *>(title));
}

int click_gender(widget_record *w, int, int, uint32_t)
{
	// Asks the multiselect for its selection rather than working it out from the click position,
	// and ignores a negative answer.
	int button = multiselect_get_selected(w->owner_window, w->id);
	if (button >= 0)
		select_gender_button(button);
	return 1;
}

int click_race(widget_record *w, int, int, uint32_t)
{
	int button = multiselect_get_selected(w->owner_window, w->id);
	if (button >= 0)
		select_race_button(button);
	return 1;
}

int click_arrow(widget_record *w, int, int, uint32_t)
{
	// Reverses the numbering of init_design_panel: id 17 is offset 0, part 0 and one step back; id
	// 22 is offset 5, part 1 and one step forward. Remainder 1 is the name between the arrows and
	// is refused. The cast to int comes first so that an id below 17 turns negative instead of
	// wrapping.
	int offset = static_cast<int>(w->id) - DESIGN_FIRST_ARROW;
	if (offset < 0 || offset >= NEWCHAR_PARTS * 3 || offset % 3 == 1)
		return 0;
	step_appearance(offset / 3, offset % 3 == 0 ? -1 : 1);
	return 1;
}

int mouseover_race_icon(widget_record *w, int mx, int my)
{
	int race = race_of_icon(w->id);
	if (race < 0)
		return 0;
	// Tells mouseover_design_panel which icon to leave highlighted.
	hovered_icon = w->id;
	image_set_uv(w->owner_window, w->id, icon_hover_u1, icon_v1, icon_hover_u2, icon_v2);
	tooltip_text = race_about(race);
	// Moved left so that the text (8 pixels a character) ends inside the
	// panel.
	const int text_width = static_cast<int>(strlen(tooltip_text)) * 8;
	// With 20 characters the text is 160 pixels wide: at mx 200 it would end at 360, past 270, so
	// it starts at 110. At mx 50 it fits and stays there.
	tooltip_x = mx + text_width > side_panel_width ? side_panel_width - text_width : mx;
	tooltip_y = my + 20;
	// display_help_text draws only while this equals cur_time, so the handler has to run again for
	// the text to stay up.
	tooltip_time = cur_time;
	return 1;
}

int click_race_icon(widget_record *w, int, int, uint32_t)
{
	if (race_of_icon(w->id) < 0)
		return 0;
	image_set_uv(w->owner_window, w->id, icon_hover_u1, icon_v1, icon_hover_u2, icon_v2);
	int id = static_cast<int>(w->id);
	// A click on the icon of a book that is already open closes it. The window id is tested before
	// get_show_window uses it, and when close_book reports nothing closed the book is opened
	// below.
	if (book_two_page_win >= 0 && get_show_window(book_two_page_win) && close_book(id))
		return 1;
	open_book(id);
	return 1;
}

int mouseover_design_panel(window_record *, int, int)
{
	// Puts the normal picture back on the race icons except the one mouseover_race_icon noted
	// since the last call.
	for (int r = 0; r < NEWCHAR_RACES; r++)
		if (race_icon_ids[r] != hovered_icon)
			image_set_uv(newchar_design_win, race_icon_ids[r], icon_u1, icon_v1, icon_u2, icon_v2);
	if (!hovered_icon)
		tooltip_text = nullptr;
	// Cleared for the next pass; an icon still under the mouse notes itself again.
	hovered_icon = 0;
	return 0;
}

uint32_t add_arrow_label(int win, uint32_t id, const char *text, int x, int y, float scale)
{
	label_add_full(win, id, nullptr, x, y, 0, scale, text_colour[0], text_colour[1], text_colour[2], text);
	widget_set_click_handler(win, id, &click_arrow);
	return id;
}

// A text's width on screen at that zoom (the glyphs' own widths).
int text_width(const char *text, float zoom)
{
	// Adding 0.5 before the cast rounds a positive width to the nearest pixel.
	return static_cast<int>(get_string_width(text_of(text)) * DEFAULT_FONT_X_LEN * zoom / 12.0f + 0.5f);
}

// A part's name between its arrows (the "<<" at left, the ">>" at right),
// centred in the room they leave, a few pixels clear of both: a long name
// (a translation) is drawn smaller rather than under an arrow.
void add_part_name(int win, uint32_t id, const char *name, int left, int right, int y)
{
	const float zoom = 0.9f;
	const int clear = 4;
	// Say the arrow is 20 pixels wide, left is 20 and right is 106: the name's room starts at 44
	// and is 58 pixels wide.
	const int room_left = left + text_width("<<", zoom) + clear, room = right - clear - room_left;
	const int width = text_width(name, zoom);
	// A name 87 pixels wide in a room of 58 is drawn at 0.9 * 58 / 87 = 0.6. The test for a
	// positive width keeps an empty name from dividing by zero when the room is negative.
	const float name_zoom = width > room && width > 0 ? zoom * room / width : zoom;
	// The width is measured again at the final zoom, so a shrunken name is centred by its drawn
	// size.
	const int name_x = room_left + (room - text_width(name, name_zoom)) / 2;
	label_add_full(win, id, nullptr, name_x, y, 0, name_zoom, text_colour[0], text_colour[1], text_colour[2],
		       name);
}

const char *part_name(int part)
{
	switch (part) {
	case NEWCHAR_HEAD: return new_head_str;
	case NEWCHAR_SKIN: return skin_str;
	case NEWCHAR_HAIR: return hair_str;
	case NEWCHAR_SHIRT: return shirt_str;
	case NEWCHAR_PANTS: return pants_str;
	case NEWCHAR_BOOTS: return boots_str;
	default: return "Taille";
	}
}

int init_design_panel(window_record *win)
{
	if (!win)
		return 0; // no window made (a full window table)
	const int id = win->slot;
	const int W = win->width, H = win->height;
	// The vertical spacing grows with the client height: 768 gives e = 491 / 30 = 16 and o = 64.
	// The gender box then spans 64 to 148, the race box 196 to 388, and the hints start at 404.
	const int e = (window_height - 277) / 30;
	const int o = 3 * e + 16;
	const float small = 0.727273f;

	const int title_x = static_cast<int>((W - 11 * 0.9f * strlen(w_design_str)) / 2);
	label_add_full(id, DESIGN_TITLE, nullptr, title_x, 0, 0, 0.9f, 1.0f, 0.5f, 0.0f, w_design_str);

	add_titled_box(id, DESIGN_GENDER_BOX, gender_str, 10, o, W - 20, 4 * e + 20);
	multiselect_add_full(id, DESIGN_GENDER, nullptr, 20, o + 2 * e, W - 40, 0, small, text_colour[0],
			     text_colour[1], text_colour[2], -1.0f, -1.0f, -1.0f, 2);
	// Button 0 is male and button 1 female, the reverse of the gender values, where 1 is male.
	// select_gender_button depends on this order.
	multiselect_button_add_full(id, DESIGN_GENDER, 0, 0, 100, male_str, small, newchar_current.gender == 1);
	multiselect_button_add_full(id, DESIGN_GENDER, W - 140, 0, 100, female_str, small,
				    newchar_current.gender == 0);
	widget_set_click_handler(id, DESIGN_GENDER, &click_gender);

	add_titled_box(id, DESIGN_RACE_BOX, race_str, 10, o + 7 * e + 20, W - 20, 7 * e + 80);
	multiselect_add_full(id, DESIGN_RACE, nullptr, 20, o + 9 * e + 20, W - 40, 0, small, text_colour[0],
			     text_colour[1], text_colour[2], -1.0f, -1.0f, -1.0f, NEWCHAR_RACES);
	// Buttons and icons share these offsets, which keeps each icon level with its button. With e =
	// 16 they are 0, 36, 72 and 108.
	const int row_offsets[4] = {0, e + 20, 2 * e + 40, 3 * e + 60};
	const int selected_button = button_of_race(newchar_current.race_row / 2);
	for (int b = 0; b < NEWCHAR_RACES; b++) {
		// Four buttons go down each column. Button 6 stands for row 6, so it is race 3, in column
		// 1 and row 2.
		int race = race_button_rows[b] / 2;
		int column = b / 4, row = b % 4;
		multiselect_button_add_full(id, DESIGN_RACE, column * 120, row_offsets[row], 90, race_name(race), small,
					    b == selected_button);
		// The icon's widget id is also the book id that click_race_icon opens, so the two must
		// stay the same number.
		uint32_t icon = race_icon_ids[race];
		image_add_full(id, icon, nullptr, column ? 230 : 110, o + 9 * e + 19 + row_offsets[row], 22, 22, 0,
			       1.0f, 1.0f, 1.0f, 1.0f, icons_texture, icon_u1, icon_v1, icon_u2, icon_v2, -1.0f);
		widget_set_mouseover_handler(id, icon, &mouseover_race_icon);
		widget_set_click_handler(id, icon, &click_race_icon);
	}
	widget_set_click_handler(id, DESIGN_RACE, &click_race);

	// The second hint's literal is split after its escape because the following c is a hexadecimal
	// digit and would be read as part of the escape.
	const char *hints[3] = {"Clique sur les icones \xe0 droite", ("de chaque choix pour d\xe9" "couvrir"),
				"les particularit\xe9s des peuples"};
	// Kept as a float and cut to whole pixels only when drawn, so the fractions do not add up from
	// line to line: 404 is followed by 417 and 430.
	const float hint_y = static_cast<float>(o + 15 * e + 100);
	for (int i = 0; i < 3; i++)
		label_add_full(id, DESIGN_HINT_1 + i, nullptr, 15, static_cast<int>(hint_y + i * 13.09091f), 0, small,
			       1.0f, 0.8f, 0.6f, hints[i]);

	const float box_y = hint_y + 2 * 13.09091f + 3 * e + 13.09091f;
	add_titled_box(id, DESIGN_APPEARANCE_BOX, appearance_box_str, 10, static_cast<int>(box_y), W - 20,
		       static_cast<int>(7 * e + 48.6f));
	for (int part = 0; part < NEWCHAR_PARTS; part++) {
		// Gives the back arrow, the name and the forward arrow consecutive ids; click_arrow
		// divides by three to get the part back.
		const uint32_t base = DESIGN_FIRST_ARROW + 3 * part;
		// The six parts before NEWCHAR_SIZE fill three rows in two columns, split at
		// NEWCHAR_SHIRT. Size stands alone on the fourth row. The order of the part constants
		// therefore decides the layout.
		const int row = part < NEWCHAR_SIZE ? part % 3 : 3;
		const int y = static_cast<int>(box_y + 2 * e + row * (e + 16.2f));
		int left, right;
		if (part == NEWCHAR_SIZE) {
			left = 80, right = 160;
		} else if (part < NEWCHAR_SHIRT) {
			left = 20, right = W / 2 - 29;
		} else {
			// In a panel 270 wide the right column's arrows stand at 145 and 231, the left
			// column's at 20 and 106.
			left = W / 2 + 10, right = W - 39;
		}
		add_arrow_label(id, base, "<<", left, y, 0.9f);
		add_part_name(id, base + 1, part_name(part), left, right, y);
		add_arrow_label(id, base + 2, ">>", right, y, 0.9f);
	}

	button_add_full(id, DESIGN_BACK, nullptr, 30, H - 30, 100, 20, 0, 1.0f, text_colour[0], text_colour[1],
			text_colour[2], new_back_str);
	widget_set_click_handler(id, DESIGN_BACK, &click_newchar_back);
	button_add_full(id, DESIGN_DONE, nullptr, 140, H - 30, 100, 20, 0, 1.0f, text_colour[0], text_colour[1],
			text_colour[2], done_str);
	widget_set_click_handler(id, DESIGN_DONE, &click_newchar_done);
	return 1;
}

// ---- the windows ----

int display_side_panel(window_record *win)
{
	// Texturing is off so that the quad comes out plain black. It is switched on again and the
	// text colour set afterwards, because GL state outlasts this handler.
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.0f, 0.0f, 0.0f);
	glBegin(GL_QUADS);
	glVertex2i(0, 0);
	glVertex2i(win->width, 0);
	glVertex2i(win->width, win->height);
	glVertex2i(0, win->height);
	glEnd();
	glEnable(GL_TEXTURE_2D);
	glColor3f(text_colour[0], text_colour[1], text_colour[2]);
	return 1;
}

int display_help_text(window_record *)
{
	if (tooltip_text && tooltip_time == cur_time)
		draw_tooltip(tooltip_text, tooltip_x, tooltip_y);
	return 1;
}

const char *current_hint()
{
	// Returns the global strings themselves, since display_newchar_advice recognises a new hint by
	// its address. A string built here on each call would restart the blinking every frame.
	if (newchar_design_win < 0)
		return newcharcusthelp_str;
	if (newchar_name_pass_win >= 0 && get_show_window(newchar_name_pass_win))
		return newchardonehelp_str;
	return newcharcredhelp_str;
}

// The hint as drawn: wrapped at blanks to lines of at most that many
// characters (the tooltip box is 8 pixels a character).
std::string wrapped_hint(const char *hint, size_t line_chars)
{
	std::string out, line, word;
	auto flush_word = [&]() {
		// The extra 1 is the blank before the word. At 10 characters a line, "aaaa bbbb" has 9,
		// and another four letters would make 14, so they start a new line. A word longer than the
		// limit is not split.
		if (!line.empty() && line.size() + 1 + word.size() > line_chars) {
			out += line + "\n";
			line.clear();
		}
		line += (line.empty() ? "" : " ") + word;
		word.clear();
	};
	for (const char *c = hint; *c; c++) {
		// Line breaks in the hint count as blanks, so the wrapping follows the window's width
		// alone.
		if (*c == ' ' || *c == '\n')
			flush_word();
		else
			word += *c;
	}
	// The last word has no blank after it and would be lost without this call.
	flush_word();
	return out + line;
}

// Draws the hint under the hint window, moved left and wrapped as it must
// to end before the side panel, whose Back and Done buttons share its row.
void draw_hint(const window_record *win, const char *hint)
{
	// A window 1024 wide leaves room up to 752, which makes lines of 93 characters. The minimum of
	// 10 keeps the count positive in a very narrow window, before the cast to an unsigned type.
	const int room_end = window_width - side_panel_width - 2;
	const std::string shown = wrapped_hint(hint, static_cast<size_t>(std::max(10, (room_end - 8) / 8)));
	// A hint at screen x 300 and 500 pixels wide would end 48 past 752, so it is drawn at -48
	// within the window. The shift is never more than screen_x, which keeps its start on the
	// screen.
	const int overlap = win->screen_x + tooltip_width(shown.c_str()) - room_end;
	const int x = overlap > 0 ? -std::min(overlap, win->screen_x) : 0;
	draw_tooltip(shown.c_str(), x, window_height - 89);
}

int display_newchar_advice(window_record *win)
{
	// The window is laid out again only when the client size has changed. build_screen sets the
	// remembered size to -1 to force this on the first frame.
	if (advice_width != window_width || advice_height != window_height) {
		advice_width = window_width, advice_height = window_height;
		const int width = 11 * static_cast<int>(strlen(newcharwarning_str)) + 10;
		resize_window(win->slot, width, 28);
		move_window(win->slot, newchar_win, 0, (window_width - width - hud_width) / 2, 5);
	}
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string(5, 5, text_of(newcharwarning_str), 1);
	const char *hint = current_hint();
	// A different hint restarts the blinking at sixteen steps.
	if (hint != advice_hint) {
		advice_hint = hint;
		advice_blink = 16;
		advice_blink_time = cur_time;
	} else if (advice_blink > 0 && cur_time - advice_blink_time >= hint_blink_interval) {
		advice_blink--;
		advice_blink_time = cur_time;
	}
	// The hint is hidden at 16, 12, 8 and 4, one step in four, and stays visible once the count
	// reaches 0.
	if (advice_blink == 0 || advice_blink % 4 != 0)
		draw_hint(win, hint);
	return 1;
}

// The 3D pass of the screen: the creation map around the preview.
void draw_creation_scene()
{
	// Without a preview or a loaded map no scene is drawn; the caller still draws its 2D parts.
	if (!own_actor || !tile_map)
		return;
	update_camera();
	// The projection is rebuilt only when the zoom has changed.
	if (new_zoom_level != zoom_level) {
		zoom_level = new_zoom_level;
		set_projection_matrix();
	}
	glMatrixMode(GL_MODELVIEW);
	glEnable(GL_DEPTH_TEST);
	// The frustum, the mouse ray and the selection come after the camera move, so that they match
	// the view this frame is drawn with.
	move_camera();
	calculate_main_frustum();
	update_mouse_ray();
	const int w = get_water_visibility();
	update_selection();
	// While the application is minimised the drawing is skipped, but the camera and the selection
	// above still advance.
	if (SDL_GetAppState() & SDL_APPACTIVE) {
		draw_global_light();
		if (skybox_show_sky) {
			if (skybox_update_delay <= 0)
				skybox_update_colors();
			skybox_update_position();
			glPushMatrix();
			glTranslatef(0.0f, 0.0f, skybox_height);
			skybox_display();
			glPopMatrix();
		}
		if (!is_day) {
			count_visible_lights();
			update_scene_lights();
		}
		if (use_fog)
			weather_render_fog();
		if (w > 1)
			draw_sky_background();
		// The sky's depth values are thrown away so that it stays behind the scene, whatever
		// distance it was drawn at.
		glClear(GL_DEPTH_BUFFER_BIT);
		// Sun shadows need daylight and a stencil buffer; otherwise the plain scene is drawn.
		if (shadows_on && is_day && have_stencil) {
			glNormal3f(0.0f, 0.0f, 1.0f);
			if (w > 0)
				build_water_tile_list();
			draw_sun_shadowed_scene(w);
		} else {
			draw_plain_scene(w);
		}
		last_texture = -1;
	}
	display_particles();
}

// The connection draws a frame while it connects, with this screen in it:
// an attempt under way is not a lost connection (and a call made from that
// frame would come back at once).
void reconnect_if_lost()
{
	if (!connection_lost())
		return;
	append_chat_text_colored(7, 3, "Connection failed, please try again", -1);
	// Set before connecting, because frames drawn during the attempt must already be allowed to
	// build the preview.
	newchar_make_preview = 1;
	connect_to_server();
}

int display_newchar_window(window_record *)
{
	// A lost connection is handled before the preview is built, so a missing actor is replaced in
	// this same frame.
	reconnect_if_lost();
	if (newchar_make_preview && !newchar_preview && newchar_row)
		make_preview();
	// The picking pass reads the pixels under the mouse every tenth frame.
	read_mouse_now = frame_counter % 10 == 0;
	Leave2DMode();
	// The matrix is saved and restored out here, so the pair stays balanced when
	// draw_creation_scene returns early.
	glPushMatrix();
	draw_creation_scene();
	glPopMatrix();
	Enter2DMode();
	draw_hud_bars_white();
	draw_chat_overlay();

	const int hint_y = window_height - hud_bottom_height + 15;
	draw_string_small_shadowed(98, hint_y, text_of(zoom_in_out_str), 1, 1.0f, 0.9f, 0.8f, 0.0f, 0.0f, 0.0f);
	draw_string_small_shadowed(98, hint_y + 17, text_of(rotate_camera_str), 1, 1.0f, 0.9f, 0.8f, 0.0f, 0.0f,
				   0.0f);
	frame_counter++;
	post_swap_delay = screen_post_swap_delay;
	return 1;
}

int mouseover_newchar_window(window_record *, int, int)
{
	return 1;
}

void zoom(int direction)
{
	// Steps in the same direction add up: two notches give 200 frames. One notch the other way
	// drops them and starts again at 100, so the zoom turns round at once.
	if (camera_zoom_dir == direction)
		camera_zoom_frames += 100;
	else
		camera_zoom_frames = 100;
	camera_zoom_dir = direction;
}

int click_newchar_window(window_record *, int, int, uint32_t flags)
{
	if (flags & QV_MOUSE_WHEEL_UP)
		zoom(-1);
	else if (flags & QV_MOUSE_WHEEL_DOWN)
		zoom(1);
	return 1;
}

void turn_camera(float speed, int frames)
{
	camera_rotation_speed = speed;
	// The frame count is replaced, so a repeated key restarts the turn instead of lengthening it.
	// The tilt below adds its frames instead.
	camera_rotation_frames = frames;
	camera_rotation_deceleration = 0.0005f * normal_camera_deceleration;
	follow_camera_takes_current_angle();
}

void tilt_camera(float sign)
{
	camera_tilt_speed = sign * 0.0005f * normal_camera_rotation_speed;
	camera_tilt_frames += 100;
	camera_tilt_deceleration = 0.0005f * normal_camera_deceleration;
}

void turn_preview(uint8_t command)
{
	// A turn asked for too soon is dropped, not queued. last_turn_time moves only on accepted
	// turns, so a key held down still turns the actor once per interval.
	if (cur_time - last_turn_time < preview_turn_interval)
		return;
	last_turn_time = cur_time;
	queue_actor_command(0, command);
}

void toggle_options_window()
{
	// The window id is negative until the window exists, so it is tested first.
	if (qvconfig_win >= 0 && get_show_window(qvconfig_win))
		hide_window(qvconfig_win);
	else
		display_qvconfig_win();
}

// The help window on that tab, or closed when it already shows it.
void toggle_help_tab(int tab)
{
	if (tab_help.window_id >= 0 && get_show_window(tab_help.window_id) &&
	    tab_group_get_selected(tab_help.window_id, tab_help.group_id) == tab) {
		hide_window(tab_help.window_id);
		return;
	}
	display_tab_help();
	// The id is tested again because display_tab_help may be what creates the window.
	if (tab_help.window_id >= 0)
		tab_group_select(tab_help.window_id, tab_help.group_id, tab);
}

int resize_newchar_window(window_record *, int, int)
{
	// The panel's position and spacing were worked out from the old client size, so it is built
	// anew rather than moved.
	recreate_newchar_hud_window();
	return 1;
}

int keypress_newchar_window(window_record *, int, int, uint32_t key, uint32_t unicode)
{
	if (handle_root_hotkeys(key, unicode))
		return 1;
	// While the connection is lost, a key without Alt or Ctrl only reconnects and does nothing
	// else. The root hotkeys above are tried first and still work.
	if (!(key & KEY_MOD_ALT) && connection_lost() && !(key & KEY_MOD_CTRL)) {
		connect_to_server();
		return 1;
	}
	if (key == K_CAMERAUP)
		tilt_camera(-1.0f);
	else if (key == K_CAMERADOWN)
		tilt_camera(1.0f);
	else if (key == K_ROTATELEFT)
		turn_camera(normal_camera_rotation_speed / 800, 800);
	else if (key == K_ROTATERIGHT)
		turn_camera(-normal_camera_rotation_speed / 800, 800);
	else if (key == K_FROTATELEFT)
		turn_camera(fine_camera_rotation_speed / 200 * 0.25f, 200);
	else if (key == K_FROTATERIGHT)
		turn_camera(-fine_camera_rotation_speed / 200 * 0.25f, 200);
	else if (key == K_ZOOMIN)
		zoom(-1);
	else if (key == K_ZOOMOUT)
		zoom(1);
	else if (key == K_OPTIONS)
		toggle_options_window();
	else if (key == K_HELP)
		toggle_help_tab(0);
	else if (key == K_RULES)
		toggle_help_tab(1);
	else if (key == K_ENCYCLOPEDIA)
		toggle_help_tab(3);
	else if (key == K_TURNLEFT)
		turn_preview(15);
	else if (key == K_TURNRIGHT)
		turn_preview(16);
	// Unknown keys are reported as handled too.
	return 1;
}

int show_newchar_window(window_record *)
{
	setup_hud_for_mode(HUD_MODE_NEW_CHARACTER);
	show_hud_windows();
	return 1;
}

void random_appearance()
{
	// The race row, newchar_row, the actor type and the gender are set together, because the rest
	// of the screen takes them to describe the same row.
	newchar_current.race_row = qv_rand() % NEWCHAR_ROWS;
	newchar_row = &newchar_race_table[newchar_current.race_row];
	const newchar_race_row &row = *newchar_row;
	newchar_current.actor_type = row.actor_type;
	newchar_current.gender = actor_type_gender(row.actor_type);
	struct {
		int *value;
		const int *list;
		int steps;
	} parts[] = {
		{&newchar_current.skin, row.skin, qv_rand() % 4},
		{&newchar_current.hair, row.hair, row.actor_type > 40 ? qv_rand() % 8 : qv_rand() % 6},
		{&newchar_current.shirt, row.shirt, qv_rand() % 12},
		{&newchar_current.pants, row.pants, qv_rand() % 9},
		{&newchar_current.boots, row.boots, qv_rand() % 6},
		{&newchar_current.head, row.head, qv_rand() % 4},
	};
	for (auto &p : parts) {
		*p.value = p.list[0];
		// Walks the list instead of indexing it, so a count beyond its length wraps round: seven
		// steps through hair_b from 0 end on 3.
		for (int i = 0; i < p.steps; i++)
			*p.value = value_list_next(p.list, *p.value);
	}
	// The value after 4 is 5, the size whose scale of 1.0 is also what make_preview passes.
	newchar_current.size = value_list_next(row.size, 4);
}

void build_screen()
{
	// Comes first because the panel built below preselects its buttons from this choice.
	random_appearance();
	game_minute = 120;
	scene_minute = 120;
	// A map that fails to load is only logged, and the windows are still built.
	if (!switch_to_map("./maps/0_nouveau_perso.qvm"))
		LOG_ERROR("Could not load the character creation map");
	newchar_win = create_window(w_newchar_str, -1, 0, 0, 0, window_width, window_height, QVW_BEHIND);
	set_window_handler(newchar_win, QVW_ON_DISPLAY, &display_newchar_window);
	set_window_handler(newchar_win, QVW_ON_MOUSEOVER, &mouseover_newchar_window);
	set_window_handler(newchar_win, QVW_ON_CLICK, &click_newchar_window);
	set_window_handler(newchar_win, QVW_ON_KEY, &keypress_newchar_window);
	set_window_handler(newchar_win, QVW_ON_SHOW, &show_newchar_window);
	set_window_handler(newchar_win, QVW_ON_SHOWN, &check_scene_covered_handler);
	set_window_handler(newchar_win, QVW_ON_HIDE, &check_scene_covered_handler);
	set_window_handler(newchar_win, QVW_ON_RESIZE, &resize_newchar_window);
	// Position and size are provisional; display_newchar_advice sets both when it first draws.
	newchar_advice_win = create_window("Advice", newchar_win, 0, 100, 10, 200, 100,
					   QVW_VISIBLE_AT_START | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER |
						   QVW_ALPHA_BORDER);
	set_window_handler(newchar_advice_win, QVW_ON_DISPLAY, &display_newchar_advice);
	advice_width = advice_height = -1;
	create_newchar_hud_window();
	apply_race_camera();
	append_chat_text_colored(3, 3, char_help_str, -1);
}

} // namespace

// ---- tables ----

const newchar_race_row newchar_race_table[NEWCHAR_ROWS] = {
	{0, skin_a, hair_a, female_shirts, pants, boots, head_a, sizes, 92, 170, 180},
	{1, skin_a, hair_a, male_shirts, pants, boots, head_a, sizes, 92, 170, 180},
	{2, skin_b, hair_a, female_shirts, pants, boots, head_b, sizes, 160, 156, 200},
	{3, skin_b, hair_a, male_shirts, pants, boots, head_b, sizes, 160, 156, 200},
	{4, skin_a, hair_a, female_shirts, pants, boots, head_b, sizes, 31, 159, 130},
	{5, skin_a, hair_a, male_shirts, pants, boots, head_b, sizes, 31, 159, 130},
	{37, skin_a, hair_a, female_shirts, pants, boots, head_b, sizes, 20, 99, 90},
	{38, skin_a, hair_a, male_shirts, pants, boots, head_b, sizes, 20, 99, 90},
	{39, skin_a, hair_a, female_shirts, pants, boots, head_b, sizes, 101, 24, 0},
	{40, skin_a, hair_a, male_shirts, pants, boots, head_b, sizes, 101, 24, 0},
	{41, skin_a, hair_a, female_shirts, pants, boots, head_b, sizes, 29, 45, 70},
	{42, skin_a, hair_b, male_shirts, pants, boots, head_b, sizes, 29, 45, 70},
	{111, skin_a, hair_a, female_shirts, pants, boots, head_a, sizes, 170, 99, 270},
	{112, skin_a, hair_a, male_shirts, pants, boots, head_a, sizes, 170, 99, 270},
	{113, skin_c, hair_a, female_shirts, pants, boots, head_b, sizes, 152, 36, 310},
	{114, skin_c, hair_a, male_shirts, pants, boots, head_b, sizes, 152, 36, 310},
};

// One line per race, indexed by race_row / 2, in the order rx, ry, rz that apply_race_camera
// reads.
const int newchar_race_camera[NEWCHAR_RACES][3] = {
	{-90, 0, -20}, {-90, 0, -10}, {-90, 0, 310}, {-90, 0, 270},
	{-90, 0, 180}, {-90, 0, 280}, {-90, 0, 70},  {-90, 0, 120},
};

// Whole run.
newchar_choice newchar_current = {0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
// Null until random_appearance runs, and from then on the table entry of newchar_current.race_row.
// Both must be changed together.
const newchar_race_row *newchar_row = nullptr;
// Null means that no preview exists and one may be built.
actor *newchar_preview = nullptr;
int newchar_make_preview = 1;
int newchar_win = -1;
int newchar_hud_win = -1;
int newchar_help_text_win = -1;
int newchar_design_win = -1;
int newchar_name_pass_win = -1;
int newchar_advice_win = -1;

// ---- value lists ----

int value_list_length(const int *list)
{
	// Counts from 1 because the first value is always there: pants has 9 values. VALUE_LIST_MAX is
	// tested before the read, so a list without an end mark stops the loop.
	int n = 1;
	while (n < VALUE_LIST_MAX && list[n] != list[0])
		n++;
	return n;
}

static int value_list_index(const int *list, int value)
{
	// The closing repeat lies outside n, so the first value is found at index 0 only.
	const int n = value_list_length(list);
	for (int i = 0; i < n; i++)
		if (list[i] == value)
			return i;
	return -1;
}

int value_list_next(const int *list, int value)
{
	const int i = value_list_index(list, value);
	const int n = value_list_length(list);
	// The last value wraps to the first, in pants from 8 to 0, and a value not in the list also
	// gives the first.
	return i < 0 || i + 1 >= n ? list[0] : list[i + 1];
}

int value_list_previous(const int *list, int value)
{
	const int i = value_list_index(list, value);
	const int n = value_list_length(list);
	// Index 0 and the -1 of an unknown value both lead to the last value, so in pants a step back
	// from 0 gives 8.
	return i <= 0 ? list[n - 1] : list[i - 1];
}

int value_list_has(const int *list, int value)
{
	return value_list_index(list, value) >= 0;
}

int actor_type_gender(int actor_type)
{
	// Up to 36 an odd type gives 1, above that an even one does: 1 gives 1, 37 gives 0 and 38
	// gives 1. Across newchar_race_table this makes the gender equal to the row's lowest bit, so a
	// row is race * 2 + gender, which the race and gender buttons rely on.
	return actor_type <= 36 ? actor_type % 2 : (actor_type % 2) ^ 1;
}

const int *newchar_part_list(const newchar_race_row &row, int part)
{
	// The cases must pair with those of newchar_part_value, or a part would be stepped through
	// another part's list. An unknown part gives the size here and there alike.
	switch (part) {
	case NEWCHAR_HEAD: return row.head;
	case NEWCHAR_SKIN: return row.skin;
	case NEWCHAR_HAIR: return row.hair;
	case NEWCHAR_SHIRT: return row.shirt;
	case NEWCHAR_PANTS: return row.pants;
	case NEWCHAR_BOOTS: return row.boots;
	default: return row.size;
	}
}

int *newchar_part_value(int part)
{
	switch (part) {
	case NEWCHAR_HEAD: return &newchar_current.head;
	case NEWCHAR_SKIN: return &newchar_current.skin;
	case NEWCHAR_HAIR: return &newchar_current.hair;
	case NEWCHAR_SHIRT: return &newchar_current.shirt;
	case NEWCHAR_PANTS: return &newchar_current.pants;
	case NEWCHAR_BOOTS: return &newchar_current.boots;
	default: return &newchar_current.size;
	}
}

// ---- choosing ----

void select_race_row(int row)
{
	// Picking the current row again keeps the living preview. The first choice passes even if its
	// number matches, because newchar_row is still null.
	if (row < 0 || row >= NEWCHAR_ROWS || (newchar_row && row == newchar_current.race_row))
		return;
	// The old actor is of another type and cannot be altered in place, so it goes, and the next
	// frame builds the new one.
	forget_preview();
	newchar_current.race_row = row;
	newchar_row = &newchar_race_table[row];
	for (int part = 0; part < NEWCHAR_PARTS; part++) {
		const int *list = newchar_part_list(*newchar_row, part);
		int *value = newchar_part_value(part);
		// Values the new race also offers are kept. Skin 0 is missing from skin_b, so moving to
		// row 2 turns it into 1.
		if (!value_list_has(list, *value))
			*value = list[0];
	}
	newchar_current.actor_type = newchar_row->actor_type;
	newchar_current.gender = actor_type_gender(newchar_row->actor_type);
}

void select_gender_button(int button)
{
	// The two genders of a race are neighbours, so row 6 becomes 7 for male and goes back to 6 for
	// female. A button that is already active leaves the row as it is, and select_race_row then
	// does nothing.
	int row = newchar_current.race_row;
	if (button == 0 && newchar_current.gender == 0)
		row++;
	else if (button == 1 && newchar_current.gender == 1)
		row--;
	select_race_row(row);
}

void select_race_button(int button)
{
	if (button < 0 || button >= NEWCHAR_RACES)
		return;
	// With gender 1, button 3 gives 8 + 1 = row 9, so the gender survives a change of race.
	select_race_row(newchar_current.gender + race_button_rows[button]);
	// Applied even when the row did not change, so clicking the current race turns the camera back
	// to its starting view.
	apply_race_camera();
}

void step_appearance(int part, int direction)
{
	if (part < 0 || part >= NEWCHAR_PARTS || !newchar_row)
		return;
	const int *list = newchar_part_list(*newchar_row, part);
	// Points straight into newchar_current, so the assignment below already stores the choice
	// before the preview is updated.
	int *value = newchar_part_value(part);
	*value = direction < 0 ? value_list_previous(list, *value) : value_list_next(list, *value);
	update_preview_part(part);
}

// ---- the screen ----

void create_newchar_hud_window()
{
	// A panel that exists is left alone, so recreate_newchar_hud_window must reset the ids before
	// calling this.
	if (newchar_hud_win >= 0)
		return;
	const int height = window_height - hud_bottom_height;
	newchar_hud_win = create_window("Newchar_Hud", newchar_win, 0, window_width - side_panel_width, 0,
					side_panel_width, height,
					QVW_BEHIND | QVW_VISIBLE_AT_START | QVW_DRAW_BORDER);
	set_window_handler(newchar_hud_win, QVW_ON_DISPLAY, &display_side_panel);
	newchar_help_text_win = create_window("Help Text", newchar_hud_win, 0, 0, 0, 0, 0, QVW_VISIBLE_AT_START);
	set_window_handler(newchar_help_text_win, QVW_ON_DISPLAY, &display_help_text);
	newchar_design_win = create_window(w_design_str, newchar_hud_win, 0, 0, 10, side_panel_width, height - 10,
					   QVW_BEHIND | QVW_VISIBLE_AT_START);
	set_window_handler(newchar_design_win, QVW_ON_MOUSEOVER, &mouseover_design_panel);
	init_design_panel(get_window_record(newchar_design_win));
	// Takes the same place as the design window but starts hidden; the two are shown in turn.
	newchar_name_pass_win =
		create_window(w_name_pass_str, newchar_hud_win, 0, 0, 10, side_panel_width, height - 10, QVW_BEHIND);
	set_window_handler(newchar_name_pass_win, QVW_ON_KEY, &keypress_name_pass_panel);
	init_name_pass_panel(get_window_record(newchar_name_pass_win));
}

void recreate_newchar_hud_window()
{
	if (newchar_hud_win < 0 || !get_show_window(newchar_hud_win))
		return;
	// Has to be read before the windows are destroyed, so that the form can be brought back below.
	const bool form_shown = get_show_window(newchar_name_pass_win);
	// The inner windows go before the side panel that contains them.
	destroy_window(newchar_design_win);
	destroy_window(newchar_name_pass_win);
	destroy_window(newchar_help_text_win);
	destroy_window(newchar_hud_win);
	// The -1 lets create_newchar_hud_window past its first test and keeps current_hint from asking
	// about a destroyed window.
	newchar_design_win = newchar_name_pass_win = newchar_help_text_win = newchar_hud_win = -1;
	create_newchar_hud_window();
	// A new panel opens on the design page, so the pages are swapped if the form was open.
	if (form_shown) {
		hide_window(newchar_design_win);
		show_window(newchar_name_pass_win);
	}
}

void create_newchar_window()
{
	if (newchar_win >= 0) {
		// Coming back keeps newchar_current as it was and opens on the design page, even if the
		// form was showing before.
		show_window(newchar_win);
		show_window(newchar_advice_win);
		show_window(newchar_hud_win);
		show_window(newchar_design_win);
		hide_window(newchar_name_pass_win);
	} else {
		build_screen();
	}
	set_windowed_chat_off();
}

void leave_newchar_screen()
{
	forget_preview();
	restore_windowed_chat();
	hide_window(newchar_hud_win);
	hide_window(newchar_win);
	// The login window is created here if it does not exist yet, because it is shown straight
	// after.
	if (login_root_win < 0)
		create_login_root_window(window_width, window_height);
	show_window(login_root_win);
	hide_hud_windows();
}

void leave_newchar_screen_for_game()
{
	forget_preview();
	// Help and options may have been opened from this screen and are closed before play. Unlike
	// leave_newchar_screen, no login window is brought up.
	if (tab_help.window_id >= 0)
		hide_window(tab_help.window_id);
	if (qvconfig_win >= 0)
		hide_window(qvconfig_win);
	restore_windowed_chat();
	hide_window(newchar_hud_win);
}

// The editor's effect mode on Xvfb with Mesa's software renderer and the
// real GTK effect dialog: the dialog's rows and fields, placing ordinary
// and outlined effects with the mouse through HandleEvent, picking the
// selector cubes back (GL selection mode), raising, the outlines over the
// minimap (build/screens/editor_effect_outlines.png), the 3D view with
// running effects, selectors and the info panel
// (build/screens/editor_effects.png), and the map round trip of the
// effect records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <GL/gl.h>
#include <gtk/gtk.h>
#include <SDL/SDL.h>

#include "base/qvloggingwrapper.h"
#include "effects/ec_handles.h"
#include "effects/eye_candy_wrapper.h"
#include "io/qvpathwrapper.h"
#include "map_editor/camera.h"
#include "map_editor/effect_code.h"
#include "map_editor/effect_dialog.h"
#include "map_editor/events.h"
#include "map_editor/eye_candy_placement.h"
#include "map_editor/file_dialogs.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "map_editor/map_io.h"
#include "map_editor/minimap.h"
#include "map_editor/scene.h"
#include "platform/clock.h"
#include "render/font.h"
#include "render/textures.h"
#include "editor_input.h"
#include "support/gl_window.h"
#include "support/sdl_video.h"
#include "support/test_support.h"
#include "world/map_format.h"
#include "world/particles.h"

namespace
{

// The window, the GL read-back and the pixel indexing all use this one size, and the toolbar and
// minimap coordinates in the tests are fixed pixels measured for it.
const int screen_w = 640;
const int screen_h = 480;
const int centre_x = screen_w / 2;
const int centre_y = screen_h / 2;
// A 64 x 64 map: the minimap (640 x 480: one pixel a minimap pixel, its
// corner at (192, 10)) shows 0.75 world units a pixel.
const int map_tiles = 64;
// The middle of the map: 256 minimap pixels of 0.75 units make 192 units a side, so 96 lies
// equally far from every edge.
const float look = 96.0f;
// The minimap pixel of a map point, and back.
int minimap_px(float x)
{
	// For x = 96 this gives 192 + 128 = 320. Rounding to a whole pixel can shift a clicked point
	// by up to 0.375 units, so positions taken from the minimap are compared with a tolerance.
	return 192 + static_cast<int>(std::lround(x / 0.75f));
}
int minimap_py(float y)
{
	// World y grows upwards and pixel rows grow downwards: y = 0 is row 266, y = 96 is row 138 and
	// y = 192 is row 10.
	return 10 + 256 - static_cast<int>(std::lround(y / 0.75f));
}

struct rgb {
	int r, g, b;
};

// Microseconds, moved forward only by step_engine and the frame loop of the view test, so the
// effects' running does not depend on how fast the machine is.
uint64_t fake_now = 1000000;
uint64_t read_fake_now()
{
	return fake_now;
}

using editortest::button_event;
using editortest::move_to;

void button(Uint8 type, Uint8 which = SDL_BUTTON_LEFT)
{
	SDL_Event e = button_event(type, which);
	HandleEvent(&e);
}

void click_at(int x, int y, Uint8 which = SDL_BUTTON_LEFT)
{
	// The pointer moves first because the button events carry no position from here. The move also
	// renews the scene position that the placing tests compare with.
	move_to(x, y);
	button(SDL_MOUSEBUTTONDOWN, which);
	button(SDL_MOUSEBUTTONUP, which);
}

// Sends a press and a release through HandleEvent. The modifiers are set both in SDL's global
// state and in the event, so code that reads either one sees the same keys.
void key(SDLKey sym, SDLMod mods = KMOD_NONE, Uint16 unicode = 0)
{
	SDL_SetModState(mods);
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = SDL_KEYDOWN;
	e.key.keysym.sym = sym;
	e.key.keysym.mod = mods;
	e.key.keysym.unicode = unicode;
	HandleEvent(&e);
	SDL_Event up = e;
	up.type = SDL_KEYUP;
	HandleEvent(&up);
	// Without this reset a shift used for one key would still count as held during the clicks that
	// follow.
	SDL_SetModState(KMOD_NONE);
}

bool visible(GtkWidget *w)
{
	return GTK_WIDGET_VISIBLE(w);
}

void pump()
{
	// The bound keeps a dialog that queues new events while handling old ones from hanging the
	// test.
	for (int i = 0; i < 1000 && gtk_events_pending(); i++)
		gtk_main_iteration();
}

void choose(int kind)
{
	// GTK emits the change signal when the active row changes, and that signal makes the dialog
	// refill current_effect. Choosing the row that is already active does nothing.
	gtk_combo_box_set_active(GTK_COMBO_BOX(gtk_effect_list), kind);
}

void press_ok()
{
	gtk_dialog_response(GTK_DIALOG(gtk_effect_win), GTK_RESPONSE_ACCEPT);
}

// Whether the handle's effect was asked to end (or is gone already).
bool recalled(ec_reference ref)
{
	// The list is searched by pointer value before anything is read through ref. A handle that has
	// left the list may already be freed, so the order of the two checks matters.
	if (std::find(references.begin(), references.end(), ref) == references.end())
		return true;
	// An effect that was asked to end can stay in the list for a while as it fades, so the recall
	// flag counts as ended too.
	return ref->dead || !ref->effect || ref->effect->recall;
}

// Exactly one definition names each running effect.
void expect_one_definition_a_handle()
{
	// Counts the names of each handle over the placed definitions and the edited one. With two
	// names, ending the effect through one definition would leave the other pointing at an effect
	// that has ended. Null handles are skipped, since many definitions may have none.
	std::map<ec_reference, int> named;
	for (const EffectDefinition &d : effects)
		if (d.reference)
			named[d.reference]++;
	if (current_effect.reference)
		named[current_effect.reference]++;
	for (const auto &n : named)
		EXPECT_EQ(1, n.second) << "a handle named twice";
}

class EditorEffects : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		// The textures below are loaded by relative path, so the working directory must be the
		// data directory before any of them is asked for.
		ASSERT_EQ(0, chdir(QV_DATA_DIR));
		ASSERT_EQ(0, qvtest::start_sdl_video());
		window_width = screen_w;
		window_height = screen_h;
		init_texture_cache();
		init_gl();
		window_resize();
		set_gl_state();
		init_gl_extensions();
		ASSERT_EQ(1, init_fonts());
		icons_text = load_texture_cached("./textures/gamebuttons.bmp", TEXTURE_INTERFACE);
		buttons_text = load_texture_cached("./textures/buttons.bmp", TEXTURE_INTERFACE);
		init_gtk();
		set_numeric_locale();
		build_global_light_table();
		build_sun_pos_table();
		init_lights();
		init_particles();
		// The fake clock goes in before the effect engine starts, so the engine never mixes real
		// times with fake ones.
		qv_set_usec_source(read_fake_now);
		ec_init();
	}

	static void TearDownTestSuite()
	{
		destroy_map();
		// The effects are destroyed while the GL context and the fake clock still exist. The video
		// is stopped last.
		ec_destroy_all_effects();
		end_particles();
		qv_set_usec_source(nullptr);
		cleanup_fonts();
		free_texture_cache();
		qvtest::stop_sdl_video();
	}

	// The editor's state is global and the window and dialog live through the whole suite, so each
	// test starts by putting the map, view, mode and dialog back to known values.
	void SetUp() override
	{
		new_map(map_tiles, map_tiles);
		// The camera holds the negated position of the point it looks at, so -96 looks at the
		// map's middle, while mx and my hold it with its own sign.
		camera_x = -look, camera_y = -look;
		mx = look, my = look;
		rx = -60.0f, rz = 45.0f;
		zoom_level = 3.0f;
		window_resize();
		cur_mode = MODE_EYE_CANDY;
		cur_tool = TOOL_SELECT;
		minimap_on = 0;
		SDL_SetModState(KMOD_NONE);
		move_to(centre_x, centre_y);
		click_at(370, 5); // the toolbar's new-object button in the effect mode
		// The dialog outlives each test and keeps its last row. Clearing it makes the test's first
		// choose a real change, even when the previous test ended on the same kind.
		choose(-1);
		gtk_entry_set_text(GTK_ENTRY(gtk_effect_base_height), "0.0");
	}

	void TearDown() override
	{
		// Checked before the clean-up, because killing the preview and emptying current_effect
		// would hide a handle that is named twice.
		expect_one_definition_a_handle();
		kill_eye_candy_effect();
		current_effect = EffectDefinition();
		destroy_map();
		hide_eye_candy_window();
		pump();
		minimap_on = 0;
		cur_mode = MODE_TILE;
		// Three steps, 60 ms of fake time, let the engine act on the effects just asked to end
		// before the next test begins.
		for (int i = 0; i < 3; i++)
			step_engine();
	}

	static void step_engine()
	{
		// 20000 microseconds are one frame at 50 frames a second.
		fake_now += 20000;
		ec_idle();
	}

	static rgb pixel(const std::vector<unsigned char> &rows, int x, int y)
	{
		// Rows are packed without padding, three bytes a pixel, with y counted downwards as for
		// the mouse. Nothing is clipped, so x and y must lie inside the screen.
		const unsigned char *p = &rows[(static_cast<size_t>(y) * screen_w + x) * 3];
		return {p[0], p[1], p[2]};
	}

	// Counts the pixels for which test is true in x0 <= x < x1 and y0 <= y < y1. A reversed range
	// counts 0, so a minimap box must pass the larger world y first: it has the smaller row.
	template <typename F> static int count_in(const std::vector<unsigned char> &rows, int x0, int y0, int x1, int y1, F test)
	{
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++)
				n += test(pixel(rows, x, y)) ? 1 : 0;
		return n;
	}
};

// ---- the dialog ----

TEST_F(EditorEffects, DialogShowsTheKindRowFirstThenTheRowsOfEachKind)
{
	ASSERT_NE(nullptr, gtk_effect_win);
	EXPECT_TRUE(eye_candy_window_shown());
	EXPECT_EQ(1, eye_candy_initialized);
	EXPECT_EQ(0, eye_candy_confirmed);
	EXPECT_STREQ("Select eye candy effect", gtk_window_get_title(GTK_WINDOW(gtk_effect_win)));
	EXPECT_TRUE(visible(gtk_effect_list_box));
	for (GtkWidget *row : {gtk_effect_hue_box, gtk_effect_saturation_box, gtk_effect_scale_box,
		     gtk_effect_density_box, gtk_effect_base_height_box})
		EXPECT_FALSE(visible(row)) << "only the kind row at first";
	EXPECT_STREQ("0.0", gtk_entry_get_text(GTK_ENTRY(gtk_effect_base_height)));

	// Hue and saturation have no column because every kind shows them. The three flags are the
	// rows that come and go with the kind.
	struct row {
		int kind;
		const char *name;
		bool scale, density, base_height;
	} rows[] = {
		{0, "Fire", true, false, false}, {1, "Cloud/Fog", false, true, false},
		{2, "Fireflies", true, true, false}, {3, "Fountain", true, false, true},
		{4, "Torch", true, false, false}, {5, "Magic Protection", true, false, false},
		{6, "Shield", true, false, false}, {7, "Magic Immunity", true, false, false},
		{8, "Poison", true, false, false}, {9, "Smoke", false, true, false},
		{10, "Teleporter", true, false, false}, {11, "Leaves", true, true, false},
		{12, "Flower Petals", true, true, false}, {13, "Waterfall", true, false, true},
		{14, "Bees", true, true, false}, {15, "Portal", true, false, false}, {16, "Candle", true, false, false},
	};
	GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(gtk_effect_list));
	EXPECT_EQ(17, gtk_tree_model_iter_n_children(model, nullptr));
	for (const row &r : rows) {
		choose(r.kind);
		// GTK returns a new string here, which is why it is freed in each round.
		gchar *text = gtk_combo_box_get_active_text(GTK_COMBO_BOX(gtk_effect_list));
		EXPECT_STREQ(r.name, text);
		EXPECT_TRUE(g_utf8_validate(text, -1, nullptr));
		g_free(text);
		EXPECT_EQ(r.kind, current_effect.type) << "every change reads the dialog";
		EXPECT_TRUE(visible(gtk_effect_hue_box)) << r.name;
		EXPECT_TRUE(visible(gtk_effect_saturation_box)) << r.name;
		EXPECT_EQ(r.scale, visible(gtk_effect_scale_box)) << r.name;
		EXPECT_EQ(r.density, visible(gtk_effect_density_box)) << r.name;
		EXPECT_EQ(r.base_height, visible(gtk_effect_base_height_box)) << r.name;
		// Kinds 13, 14 and 15 can be chosen and placed but get no running effect, so their handle
		// stays null. Kind 16 runs again, so a plain upper limit would not do.
		const bool previewed = r.kind < 13 || r.kind == 16;
		EXPECT_EQ(previewed, current_effect.reference != nullptr) << r.name << ": preview";
	}
	expect_one_definition_a_handle();
}

// Every label of the dialog (the kind row's among them) is given the
// width its whole text takes: none is cut.
void expect_labels_whole(GtkWidget *widget)
{
	// Compares the width the label asks for with the width of its laid-out text, then walks down
	// through every container. A label that is ellipsized or given a fixed small width would ask
	// for less than its text needs.
	if (GTK_IS_LABEL(widget)) {
		int text_width = 0, text_height = 0;
		pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(widget)), &text_width, &text_height);
		GtkRequisition asked;
		gtk_widget_size_request(widget, &asked);
		EXPECT_GE(asked.width, text_width) << gtk_label_get_text(GTK_LABEL(widget));
	}
	if (GTK_IS_CONTAINER(widget)) {
		// The returned list belongs to the caller and the widgets in it do not, so only the list
		// is freed.
		GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
		for (GList *c = children; c; c = c->next)
			expect_labels_whole(GTK_WIDGET(c->data));
		g_list_free(children);
	}
}

TEST_F(EditorEffects, EveryLabelOfTheDialogIsWhole)
{
	ASSERT_NE(nullptr, gtk_effect_win);
	bool kind_label = false;
	GList *children = gtk_container_get_children(GTK_CONTAINER(gtk_effect_list_box));
	for (GList *c = children; c; c = c->next)
		kind_label |= GTK_IS_LABEL(c->data) && strcmp(gtk_label_get_text(GTK_LABEL(c->data)), "Select your effect:") == 0;
	g_list_free(children);
	EXPECT_TRUE(kind_label);
	expect_labels_whole(gtk_effect_win);
}

TEST_F(EditorEffects, BaseHeightFieldAndSlidersKeepTheirBounds)
{
	// A kind that shows the base height row, so that the field under test is in use.
	choose(3);
	struct row {
		// The leading whole number counts: "12.9" gives 12 and " 7x" gives 7. Text without a
		// number gives 0, and a number too large for an int stops at the int's maximum.
		const char *text;
		float height;
	} rows[] = {{"12", 12}, {"12.9", 12}, {"1.5", 1}, {"abc", 0}, {"", 0}, {" 7x", 7}, {"99999999999999", 2147483647.0f}};
	for (const row &r : rows) {
		gtk_entry_set_text(GTK_ENTRY(gtk_effect_base_height), r.text);
		EXPECT_FLOAT_EQ(r.height, current_effect.base_height) << '"' << r.text << '"';
	}
	EXPECT_EQ(-3, effect_base_height_of("-3"));
	EXPECT_EQ(0, effect_base_height_of(nullptr));
	// GTK clamps a value beyond the slider's range to its end, so 5.0 and 50.0 read back as the
	// tops: hue 1, saturation 16, scale 20.
	gtk_range_set_value(GTK_RANGE(gtk_effect_hue), 5.0);
	gtk_range_set_value(GTK_RANGE(gtk_effect_saturation), 50.0);
	gtk_range_set_value(GTK_RANGE(gtk_effect_scale), 50.0);
	EXPECT_NEAR(1.00f, current_effect.hue, 1e-4f) << "the hue slider's top";
	EXPECT_NEAR(16.00f, current_effect.saturation, 1e-4f);
	EXPECT_NEAR(20.00f, current_effect.scale, 1e-4f);
	gtk_range_set_value(GTK_RANGE(gtk_effect_scale), 0.0);
	EXPECT_NEAR(0.01f, current_effect.scale, 1e-4f) << "the scale's bottom";
	// The sliders keep their values into later tests, because the dialog is hidden and not
	// rebuilt. These lines put back plain values.
	gtk_range_set_value(GTK_RANGE(gtk_effect_hue), 0.0);
	gtk_range_set_value(GTK_RANGE(gtk_effect_saturation), 1.0);
	gtk_range_set_value(GTK_RANGE(gtk_effect_scale), 1.0);
}

TEST_F(EditorEffects, CloseBoxHidesOkConfirmsAndHides)
{
	choose(4);
	GdkEvent *close = gdk_event_new(GDK_DELETE);
	// Freeing the event drops a reference to its window. Without the extra reference taken here,
	// the dialog's own would be lost.
	close->any.window = GDK_WINDOW(g_object_ref(gtk_effect_win->window));
	gtk_main_do_event(close);
	gdk_event_free(close);
	pump();
	ASSERT_NE(nullptr, gtk_effect_win) << "kept for the next use";
	EXPECT_FALSE(eye_candy_window_shown());
	EXPECT_EQ(0, eye_candy_confirmed);
	open_eye_candy_obj();
	EXPECT_TRUE(eye_candy_window_shown());
	EXPECT_EQ(4, gtk_combo_box_get_active(GTK_COMBO_BOX(gtk_effect_list))) << "with the values it last had";
	press_ok();
	pump();
	EXPECT_EQ(1, eye_candy_confirmed);
	EXPECT_EQ(1, eye_candy_ready_to_add);
	EXPECT_FALSE(eye_candy_window_shown());
	EXPECT_EQ(0, minimap_on) << "a torch covers no area";
}

// ---- placing ----

TEST_F(EditorEffects, FirePlacedByAClickAndOneAtEveryEventOfADrag)
{
	choose(0);
	press_ok();
	move_to(centre_x + 40, centre_y);
	// Kept before the click, so the placed effect is compared with the spot the preview was moved
	// to.
	const float x = scene_mouse_x, y = scene_mouse_y;
	EXPECT_FLOAT_EQ(x, current_effect.position.x) << "the preview follows the mouse";
	ASSERT_NE(nullptr, current_effect.reference);
	const ec_reference preview = current_effect.reference;
	click_at(centre_x + 40, centre_y);
	ASSERT_EQ(1, get_eye_candy_count());
	EXPECT_EQ(0, effects[0].type);
	EXPECT_FLOAT_EQ(x, effects[0].position.x);
	EXPECT_FLOAT_EQ(y, effects[0].position.y);
	// The same handle passes from current_effect to the placed definition, so the flame goes on
	// without a restart. The new preview must therefore get a handle of its own.
	EXPECT_EQ(preview, effects[0].reference) << "the preview stays, placed";
	ASSERT_NE(nullptr, current_effect.reference) << "a new preview follows the mouse";
	EXPECT_NE(preview, current_effect.reference);
	expect_one_definition_a_handle();

	move_to(centre_x - 60, centre_y + 20);
	button(SDL_MOUSEBUTTONDOWN);
	// The moves stop at -50, -40, -30 and -20 pixels from the centre. With the press at -60 they
	// add five fires to the one already placed, in order: effects[1] is the press and effects[5]
	// the last move.
	for (int i = 1; i <= 4; i++)
		move_to(centre_x - 60 + 10 * i, centre_y + 20);
	button(SDL_MOUSEBUTTONUP);
	EXPECT_EQ(6, get_eye_candy_count()) << "the press and four moves with the button held";
	EXPECT_LT(effects[1].position.x, effects[5].position.x);
	expect_one_definition_a_handle();

	// A toolbar click ends the editing: the preview goes, the fires stay.
	const ec_reference last_preview = current_effect.reference;
	click_at(140, 5);
	EXPECT_EQ(0, eye_candy_ready_to_add);
	EXPECT_EQ(nullptr, current_effect.reference);
	EXPECT_EQ(6, get_eye_candy_count());
	EXPECT_TRUE(recalled(last_preview)) << "the preview's effect ends";
	for (const EffectDefinition &d : effects)
		EXPECT_FALSE(recalled(d.reference));
	EXPECT_EQ(MODE_EYE_CANDY, cur_mode);
}

TEST_F(EditorEffects, NoKindChosenPlacesNothing)
{
	// OK with no row active still arms the placing, so it is the missing kind (-1) that must stop
	// the click from adding a record.
	press_ok();
	EXPECT_EQ(-1, current_effect.type);
	EXPECT_EQ(nullptr, current_effect.reference);
	EXPECT_EQ(1, eye_candy_ready_to_add);
	click_at(centre_x, centre_y);
	EXPECT_EQ(0, get_eye_candy_count());
}

TEST_F(EditorEffects, CloudOutlinedOnTheMinimapThenPlaced)
{
	choose(1);
	press_ok();
	// A cloud covers an area, so OK opens the minimap for its outline. An x of -1 means that no
	// centre has been set, and the first click inside the frame sets it.
	ASSERT_EQ(1, minimap_on);
	EXPECT_FLOAT_EQ(-1.0f, current_effect.position.x);
	// A click outside the frame is ignored.
	click_at(100, 100);
	EXPECT_FLOAT_EQ(-1.0f, current_effect.position.x);
	// The centre, then points around it (30 units away: 40 pixels).
	click_at(minimap_px(96), minimap_py(96));
	EXPECT_NEAR(96.0f, current_effect.position.x, 0.75f);
	EXPECT_NEAR(96.0f, current_effect.position.y, 0.75f);
	EXPECT_FLOAT_EQ(0.0f, current_effect.position.z) << "level 11 of the new map: 11 x 0.2 - 2.2";
	const float c = 96.0f;
	// Clicked out of order on purpose. Angles run from +y towards -x, so the sorted outline is
	// (0,30) at 0, (-30,0) at 1.57, (0,-30) at 3.14, (30,0) at 4.71 and (20,20) at 5.50.
	const float offsets[][2] = {{0, 30}, {30, 0}, {-30, 0}, {0, -30}, {20, 20}};
	for (const auto &o : offsets)
		click_at(minimap_px(c + o[0]), minimap_py(c + o[1]));
	// A reference and not a copy, so the later clicks and drags show in it.
	std::vector<ec::SmoothPolygonElement> &points = current_effect.bounds.vertices;
	ASSERT_EQ(5u, points.size());
	for (size_t i = 1; i < points.size(); i++)
		EXPECT_LT(points[i - 1].angle, points[i].angle) << "kept in ascending angle";
	EXPECT_NEAR(0.0f, points[0].angle, 0.05f) << "+y is angle 0";
	EXPECT_NEAR(3.1415927f / 2, points[1].angle, 0.05f) << "-x is a quarter turn";
	EXPECT_NEAR(30.0f, points[0].radius, 1.0f);
	ASSERT_NE(nullptr, current_effect.reference);
	EXPECT_EQ(5u, current_effect.reference->bounds.vertices.size()) << "the preview takes the outline";

	// Up to 13 points; the 14th is refused.
	for (int i = 0; i < 10; i++) {
		// The points lie 60 units out, clear of the five at about 30. Eight of the ten fill the
		// list from 5 to 13, and the last two (angles 4.6 and 5.15) are refused. The minus before
		// the sine follows the outline's direction of turning.
		const float a = 0.2f + i * 0.55f;
		click_at(minimap_px(c - std::sin(a) * 60), minimap_py(c + std::cos(a) * 60));
	}
	EXPECT_EQ(13u, points.size());
	for (size_t i = 1; i < points.size(); i++)
		EXPECT_LT(points[i - 1].angle, points[i].angle);

	// Dragging the point at +y to the -y side keeps the list sorted.
	move_to(minimap_px(c), minimap_py(c + 30));
	button(SDL_MOUSEBUTTONDOWN);
	EXPECT_EQ(0, last_ec_index);
	move_to(minimap_px(c + 5), minimap_py(c - 40));
	move_to(minimap_px(c + 8), minimap_py(c - 45));
	// Sorting during the drag can move the dragged point to another index, so the index is read
	// after the moves and before the release, which sets it to -2.
	const int last_moved = last_ec_index;
	ASSERT_GE(last_moved, 0);
	button(SDL_MOUSEBUTTONUP);
	EXPECT_EQ(-2, last_ec_index);
	EXPECT_EQ(13u, points.size());
	for (size_t i = 1; i < points.size(); i++)
		EXPECT_LT(points[i - 1].angle, points[i].angle);
	const ec::SmoothPolygonElement moved = points[last_moved];
	// The point ends 8 units to +x and 45 to -y of the centre. Its angle is 3.142 + 0.176 = 3.317,
	// just past the half turn, and its radius is 45.7.
	EXPECT_NEAR(3.1415927f + std::atan2(8.0f, 45.0f), moved.angle, 0.05f) << "taken to the -y side";
	EXPECT_NEAR(std::hypot(8.0f, 45.0f), moved.radius, 1.0f);

	// A right click on a point removes it.
	click_at(minimap_px(c - 30), minimap_py(c), SDL_BUTTON_RIGHT);
	EXPECT_EQ(12u, points.size());

	// Closed, the minimap gives way to the view; a click there places it.
	key(SDLK_m, KMOD_NONE, 'm');
	EXPECT_EQ(0, minimap_on);
	// Closing the minimap moves the value from 1 to 2, and the outlined effect then waits for a
	// click in the view.
	EXPECT_EQ(2, eye_candy_ready_to_add);
	click_at(centre_x, centre_y);
	ASSERT_EQ(1, get_eye_candy_count());
	EXPECT_EQ(1, effects[0].type);
	EXPECT_EQ(12u, effects[0].bounds.vertices.size());
	EXPECT_NEAR(96.0f, effects[0].position.x, 0.75f) << "an outlined effect does not follow the mouse";
	EXPECT_NE(nullptr, effects[0].reference);
	// Placing an outlined effect leaves the effect mode, whereas a fire stays in it for the next
	// click.
	EXPECT_EQ(MODE_TILE, cur_mode);
	EXPECT_EQ(0, current_effect.type);
}

TEST_F(EditorEffects, RightClickOnTheCentreDiscardsTheOutlinedEffect)
{
	choose(11);
	press_ok();
	click_at(minimap_px(60), minimap_py(60));
	click_at(minimap_px(60), minimap_py(90));
	click_at(minimap_px(90), minimap_py(60));
	ASSERT_NE(nullptr, current_effect.reference);
	const ec_reference preview = current_effect.reference;
	// One unit off the centre on each axis still hits it, so the click discards the whole effect
	// and not a single point.
	click_at(minimap_px(61), minimap_py(61), SDL_BUTTON_RIGHT);
	EXPECT_EQ(MODE_TILE, cur_mode);
	EXPECT_EQ(0, minimap_on);
	EXPECT_EQ(0, eye_candy_ready_to_add);
	EXPECT_EQ(0, get_eye_candy_count());
	EXPECT_TRUE(current_effect.bounds.vertices.empty());
	EXPECT_TRUE(recalled(preview)) << "its preview ends";
}

TEST_F(EditorEffects, SelectorsArePickedBackToMoveOrDelete)
{
	choose(16);
	press_ok();
	click_at(centre_x, centre_y);
	click_at(140, 5); // the toolbar's effect mode button: editing ends
	ASSERT_EQ(1, get_eye_candy_count());
	// This handle is followed through picking, moving and placing again. It must stay the same,
	// which shows that the effect is carried along and not restarted.
	const ec_reference candle = effects[0].reference;
	const float x = effects[0].position.x;

	// A left click on its cube takes it back into editing.
	click_at(centre_x, centre_y);
	// Picking takes the definition out of the list and into current_effect. If it stayed in both,
	// its handle would be named twice.
	EXPECT_EQ(0, get_eye_candy_count());
	EXPECT_EQ(1, eye_candy_ready_to_add);
	EXPECT_EQ(candle, current_effect.reference) << "with its running effect";
	EXPECT_EQ(16, current_effect.type);
	move_to(centre_x + 50, centre_y);
	EXPECT_NE(x, current_effect.position.x) << "it follows the mouse";
	click_at(centre_x + 50, centre_y);
	ASSERT_EQ(1, get_eye_candy_count());
	EXPECT_EQ(candle, effects[0].reference);
	EXPECT_NE(x, effects[0].position.x);
	click_at(140, 5);

	// Insert with shift raises the edited effect by 0.01.
	click_at(centre_x + 50, centre_y);
	ASSERT_EQ(1, eye_candy_ready_to_add);
	// This effect was picked and did not come from the dialog, so the flag that OK would set is
	// set directly before the height keys.
	eye_candy_confirmed = 1;
	key(SDLK_INSERT, KMOD_LSHIFT);
	EXPECT_NEAR(0.01f, current_effect.position.z, 1e-5f);
	key(SDLK_DELETE);
	// Without shift the step is 0.1: 0.01 - 0.1 = -0.09.
	EXPECT_NEAR(-0.09f, current_effect.position.z, 1e-5f);
	click_at(centre_x + 50, centre_y);
	click_at(140, 5);
	ASSERT_EQ(1, get_eye_candy_count());

	// A right click on a cube with the select tool deletes that effect.
	const ec_reference placed = effects[0].reference;
	// Checked while the effect still runs, so the recall seen at the end must come from the right
	// click.
	EXPECT_FALSE(recalled(placed));
	click_at(centre_x + 50, centre_y, SDL_BUTTON_RIGHT);
	EXPECT_EQ(0, get_eye_candy_count());
	EXPECT_EQ(0, eye_candy_ready_to_add);
	EXPECT_TRUE(recalled(placed));
}

TEST_F(EditorEffects, OneOfManySelectorsIsPicked)
{
	move_to(centre_x, centre_y);
	const float x = scene_mouse_x, y = scene_mouse_y;
	// Forty placed effects around the view (without running effects), the
	// 31st under the mouse: every selector has room for its hit.
	for (int i = 0; i < 40; i++) {
		EffectDefinition d;
		d.type = 14;
		// The others form a grid of eight columns that starts 2 units away in y, so only the 31st
		// lies under the mouse.
		d.position = i == 30 ? ec::Vec3(x, y, 0) : ec::Vec3(x - 3 + (i % 8) * 0.8f, y + 2 + (i / 8) * 0.4f, 0);
		effects.push_back(d);
	}
	click_at(centre_x, centre_y);
	ASSERT_EQ(39, get_eye_candy_count());
	EXPECT_EQ(1, eye_candy_ready_to_add);
	// All forty share one type, so only the position tells whether the right selector was taken.
	EXPECT_FLOAT_EQ(x, current_effect.position.x);
	EXPECT_EQ(14, current_effect.type);
}

TEST_F(EditorEffects, PickedNamesOutsideTheListChangeNothing)
{
	// The list is empty here, so even the first selector name is out of range, as are a later one
	// and a negative one.
	select_eye_candy_effect(EYE_CANDY_SELECTOR_BASE);
	select_eye_candy_effect(EYE_CANDY_SELECTOR_BASE + 5);
	select_eye_candy_effect(-7);
	EXPECT_EQ(0, eye_candy_ready_to_add);
}

TEST_F(EditorEffects, AngleToAndFindBoundsIndex)
{
	struct row {
		float x2, y2, angle, radius;
	} rows[] = {{0, 5, 0, 5}, {-5, 0, 3.1415927f / 2, 5}, {0, -5, 3.1415927f, 5}, {5, 0, 3 * 3.1415927f / 2, 5},
		{3, 4, 2 * 3.1415927f - std::atan2(3.0f, 4.0f), 5}};
	for (const row &r : rows) {
		// Full turns are kept in 0 <= angle < 2 pi. The point (3, 4) lies 0.644 before +y, so its
		// angle is 6.283 - 0.644 = 5.640 and not a negative value.
		const ec::SmoothPolygonElement e = angle_to(10, 10, 10 + r.x2, 10 + r.y2);
		EXPECT_NEAR(r.angle, e.angle, 1e-5f) << r.x2 << "," << r.y2;
		EXPECT_NEAR(r.radius, e.radius, 1e-5f);
		EXPECT_GE(e.angle, 0.0f);
		EXPECT_LT(e.angle, 2 * 3.1415927f);
	}
	current_effect = EffectDefinition();
	EXPECT_FALSE(find_bounds_index(50, 50));
	// An index of -1 comes back both here and for a hit on the centre. Only the return value tells
	// them apart: false here, true there.
	EXPECT_EQ(-1, last_ec_index) << "no centre yet";
	current_effect.position = ec::Vec3(50, 50, 0);
	current_effect.bounds.vertices = {{0.0f, 20.0f}, {3.1415927f, 20.0f}};
	// The offset is 8 on each axis but 11.3 in a straight line, so the limit of 9 holds for each
	// axis and not for the distance.
	EXPECT_TRUE(find_bounds_index(58, 42));
	EXPECT_EQ(-1, last_ec_index) << "within 9 of the centre";
	EXPECT_TRUE(find_bounds_index(52, 75));
	EXPECT_EQ(0, last_ec_index);
	// On a miss the index is the place where a new point belongs. The outline has angles 0 and
	// 3.14, so 1.57 goes in at 1, and 4.71 goes at 2, the list's size.
	EXPECT_FALSE(find_bounds_index(30, 50));
	EXPECT_EQ(1, last_ec_index) << "a quarter turn goes before the half turn";
	EXPECT_FALSE(find_bounds_index(70, 50));
	EXPECT_EQ(2, last_ec_index) << "three quarters: at the end";
	current_effect = EffectDefinition();
}

// ---- drawing ----

TEST_F(EditorEffects, OutlinesOverTheMinimap)
{
	// A placed cloud (faint) and leaves being edited (strong, with markers).
	EffectDefinition placed;
	// No handle is set on either definition, so the picture holds the outlines alone.
	placed.type = 1;
	placed.position = ec::Vec3(60, 140, 0);
	placed.bounds.vertices = {{0.5f, 25}, {2.5f, 30}, {4.5f, 20}};
	effects.push_back(placed);
	current_effect.type = 11;
	current_effect.position = ec::Vec3(120, 80, 0);
	current_effect.bounds.vertices = {{0.0f, 30}, {1.6f, 20}, {3.2f, 35}, {4.7f, 25}};
	eye_candy_ready_to_add = 1;
	minimap_on = 1;
	glClearColor(0, 0, 0, 0);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	Enter2DMode();
	// Switched on here so that the checks after the drawing can tell whether the function put the
	// state back.
	glEnable(GL_TEXTURE_2D);
	draw_bounds_on_minimap();
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "texturing restored";
	EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending restored";
	Leave2DMode();
	glFinish();
	const std::vector<unsigned char> rows = qvtest::read_rgb_rows(screen_w, screen_h);
	ASSERT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h,
			     qvtest::screen_path("editor_effect_outlines.png")));
	// The centre marker, the point markers (white at 0.7), the lines.
	const rgb centre = pixel(rows, minimap_px(120), minimap_py(80));
	// The centre marker is opaque: 255, 204 and 153 are 1.0, 0.8 and 0.6 of full intensity.
	EXPECT_EQ(255, centre.r);
	EXPECT_NEAR(204, centre.g, 2);
	EXPECT_NEAR(153, centre.b, 2);
	// White at 0.7 over the line it sits on.
	const rgb point = pixel(rows, minimap_px(120), minimap_py(110));
	// White at 0.7 adds 178.5, and 0.3 of the line below adds the rest. A red of 115 gives 34.5,
	// so 213, and a blue of 78 gives 23.5, so 202. Both line values lie inside the range of strong
	// below.
	EXPECT_NEAR(213, point.r, 3);
	EXPECT_NEAR(202, point.b, 3);
	auto strong = [](rgb p) { return p.r > 100 && p.r < 125 && p.g > 85 && p.b > 65 && p.b < 85; };
	auto faint = [](rgb p) { return p.r > 30 && p.r < 50 && p.g > 25 && p.b < 40 && p.r > p.b; };
	// The box covers the whole outline of the leaves. It overlaps the cloud's box, but the colour
	// ranges of strong and faint have no red value in common, so no pixel is counted for both.
	const int strong_line = count_in(rows, minimap_px(80), minimap_py(125), minimap_px(165), minimap_py(35), strong);
	const int faint_line = count_in(rows, minimap_px(25), minimap_py(175), minimap_px(95), minimap_py(105), faint);
	EXPECT_GT(strong_line, 100);
	EXPECT_GT(faint_line, 80);
	EXPECT_EQ(0, count_in(rows, 0, 0, 190, screen_h, strong)) << "nothing left of the minimap";
	effects.clear();
}

TEST_F(EditorEffects, ViewShowsRunningEffectsSelectorsAndTheInfoPanel)
{
	choose(0);
	gtk_range_set_value(GTK_RANGE(gtk_effect_scale), 2.0);
	press_ok();
	click_at(centre_x - 80, centre_y);
	move_to(centre_x + 80, centre_y);
	// Raises the preview by 0.01 before the frames, so the last checks also show that drawing
	// leaves its height alone.
	key(SDLK_INSERT, KMOD_LSHIFT);
	std::vector<unsigned char> rows;
	for (int frame = 0; frame < 40; frame++) {
		// The engine's clock counts microseconds and cur_time milliseconds, so both must move by
		// the same 20 ms. Forty frames give the flames 0.8 seconds to grow.
		fake_now += 20000;
		last_time = cur_time; // 50 frames a second
		cur_time += 20;
		draw_scene_frame();
	}
	glFinish();
	rows = qvtest::read_rgb_rows(screen_w, screen_h);
	ASSERT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_effects.png")));
	// The flame test asks for red well above blue and the grey test for three nearly equal
	// channels, so flames do not count as selector pixels.
	auto flame = [](rgb p) { return p.r > 150 && p.r > p.b + 60; };
	auto grey = [](rgb p) { return std::abs(p.r - p.g) < 6 && std::abs(p.g - p.b) < 6 && p.r > 40 && p.r < 200; };
	EXPECT_GT(count_in(rows, centre_x - 130, centre_y - 120, centre_x - 30, centre_y + 10, flame), 30)
		<< "the placed fire burns";
	EXPECT_GT(count_in(rows, centre_x + 30, centre_y - 120, centre_x + 130, centre_y + 10, flame), 30)
		<< "the preview burns";
	EXPECT_GT(count_in(rows, centre_x - 90, centre_y - 10, centre_x - 70, centre_y + 10, grey), 10)
		<< "the placed fire's selector";
	int white = 0;
	// Only the lowest 70 rows are searched, where the panel's text is drawn.
	for (int y = screen_h - 70; y < screen_h; y++)
		for (int x = 0; x < 600; x++) {
			const rgb p = pixel(rows, x, y);
			white += p.r > 200 && p.g > 200 && p.b > 200;
		}
	EXPECT_GT(white, 150) << "the info panel's nine lines";
	EXPECT_NEAR(0.01f, current_effect.position.z, 1e-5f);
	EXPECT_FLOAT_EQ(2.0f, current_effect.scale);
}

// ---- the map ----

// A record of the fields; kinds above 16 get value bytes no writer of
// these fields stores, as a later kind might.
map_particle_record record_of(const EffectCodeFields &fields, float x, float y, float z)
{
	unsigned char bytes[EFFECT_CODE_BYTES];
	pack_effect_code_fields(fields, bytes);
	if (fields.kind > 16)
		bytes[41] = 64, bytes[53] = 7;
	map_particle_record r;
	// The zeros also end the name, since the 5 bytes of the prefix are copied without a
	// terminator.
	memset(&r, 0, sizeof(r));
	memcpy(r.file_name, "ec://", 5);
	encode_effect_code(bytes, r.file_name + 5);
	r.x = x, r.y = y, r.z = z;
	return r;
}

TEST_F(EditorEffects, MapKeepsEveryEffectRecordAndReadsItBack)
{
	qvtest::TempDir dir;
	// Records of every kind the editor must keep: shown ones, kinds 13
	// to 15 without preview, kinds above 16, a fountain with its flag.
	struct row {
		int kind;
		bool runs;
	} rows[] = {{0, true}, {1, true}, {3, true}, {9, true}, {13, false}, {14, false}, {15, false}, {16, true},
		{17, false}, {200, false}};
	for (const row &r : rows) {
		// Every kind gets the same values, even those it does not store, so the comparison after
		// loading can show which ones are dropped.
		EffectCodeFields f;
		f.kind = r.kind;
		f.hue = 0.25f;
		f.saturation = 2;
		f.scale = 1.5f;
		f.density = 3;
		f.base_height = 100;
		f.angle = 3.1415927f;
		f.flag = r.kind == 3;
		if (r.kind == 1)
			f.outline = {{0.5f, 10}, {3.0f, 12}};
		// The x position differs for each kind, so a record that came back in the wrong order
		// would be noticed.
		deserialize_eye_candy_effect(record_of(f, 10.0f + r.kind, 20, 0.5f));
	}
	ASSERT_EQ(10, get_eye_candy_count());
	for (size_t i = 0; i < 10; i++)
		EXPECT_EQ(rows[i].runs, effects[i].reference != nullptr) << rows[i].kind;
	// The indices follow the table above: 2 is the fountain, 5 the bees and 6 the portal.
	EXPECT_EQ(14, effects[5].type);
	EXPECT_FLOAT_EQ(3.0f, effects[5].density) << "bees keep their values";
	EXPECT_FLOAT_EQ(1.5f, effects[5].scale);
	EXPECT_FLOAT_EQ(3.1415927f, effects[6].angle) << "the portal's angle";
	EXPECT_FLOAT_EQ(100.0f, effects[2].base_height);
	// A fire placed with the dialog, a fountain being edited (a preview:
	// not saved) and an outlined cloud in progress (saved).
	choose(0);
	press_ok();
	click_at(centre_x, centre_y);
	const ec::Vec3 fire_at = effects.back().position;
	// Moves the new preview away from the placed fire, so there is an unplaced effect for the
	// writer to leave out.
	move_to(centre_x + 30, centre_y);
	const std::string first = dir.file("effects.qvm");
	ASSERT_EQ(1, save_map(first.c_str()));
	EXPECT_EQ(0, eye_candy_ready_to_add) << "the writer ends the editing";
	EXPECT_EQ(11, get_eye_candy_count()) << "the preview is not written";
	choose(2);
	press_ok();
	click_at(minimap_px(30), minimap_py(30));
	// One outline point besides the centre is enough for the unfinished effect to be saved as the
	// twelfth.
	click_at(minimap_px(30), minimap_py(60));
	ASSERT_EQ(1, save_map(first.c_str()));
	EXPECT_EQ(12, get_eye_candy_count()) << "the unfinished fireflies are kept";
	minimap_on = 0;

	// The shared checker reads the file: NP counts the effects, each name
	// "ec://" and 72 characters of the code's range.
	const std::string bytes = qvtest::run_output("gzip -dc < '" + first + "'");
	map_file_view view;
	ASSERT_EQ(MAP_PARSE_OK,
		parse_map_file(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "effects", &view));
	ASSERT_EQ(12, view.particle_count);
	for (int i = 0; i < view.particle_count; i++) {
		const map_particle_record r = map_particle_at(view, i);
		ASSERT_EQ(77u, strlen(r.file_name)) << i;
		EXPECT_EQ(0, strncmp("ec://", r.file_name, 5));
		// The characters 32 to 95 are 64 values of 6 bits each, so 72 of them carry 432 bits, or
		// 54 bytes.
		for (int c = 5; c < 77; c++)
			EXPECT_TRUE(r.file_name[c] >= 32 && r.file_name[c] <= 95) << i;
	}
	// Record 10 is the placed fire, after the ten records with indices 0 to 9.
	EXPECT_FLOAT_EQ(fire_at.x, map_particle_at(view, 10).x);
	EXPECT_FLOAT_EQ(0.5f, map_particle_at(view, 0).z);
	unsigned char b[EFFECT_CODE_BYTES];
	decode_effect_code(map_particle_at(view, 2).file_name + 5, b);
	EXPECT_EQ(3, b[0]);
	EXPECT_EQ(1, b[47]) << "a fountain's flag as the map had it";
	decode_effect_code(map_particle_at(view, 8).file_name + 5, b);
	EXPECT_EQ(17, b[0]);
	EXPECT_EQ(64, b[41]) << "a kind above 16 keeps its bytes";

	std::vector<EffectDefinition> saved = effects;
	// The copies would otherwise name the same handles as the live list, which go away with the
	// map that new_map replaces.
	for (EffectDefinition &d : saved)
		d.reference = nullptr; // a copy for comparing: it names nothing
	// The small map in between clears the list, so the twelve effects found afterwards can only
	// come from the file.
	new_map(4, 4);
	EXPECT_EQ(0, get_eye_candy_count()) << "a new map has no effects";
	ASSERT_EQ(1, load_map(first.c_str()));
	ASSERT_EQ(12, get_eye_candy_count());
	for (size_t i = 0; i < saved.size(); i++) {
		const EffectDefinition &a = saved[i], &d = effects[i];
		EXPECT_EQ(a.type, d.type) << i;
		// Positions are compared exactly, since the record holds them as plain floats. The other
		// values pass through the code's coarser steps and get a tolerance.
		EXPECT_EQ(a.position, d.position) << i;
		EXPECT_NEAR(a.hue, d.hue, 1.0f / 256) << i;
		EXPECT_NEAR(a.saturation, d.saturation, 1.0f / 16) << i;
		// The values the kind stores come back; the others keep 0.
		EXPECT_NEAR(effect_code_stores_scale(a.type) ? a.scale : 0, d.scale, 1.0f / 256) << i;
		EXPECT_NEAR(effect_code_stores_density(a.type) ? a.density : 0, d.density, 1.0f / 256) << i;
		EXPECT_NEAR(effect_code_stores_base_height(a.type) ? a.base_height : 0, d.base_height, 1.0f / 32) << i;
		ASSERT_EQ(a.bounds.vertices.size(), d.bounds.vertices.size()) << i;
		EXPECT_EQ(72u, d.kept_code.size()) << i;
	}
	const std::string second = dir.file("again.qvm");
	// Saved straight from the loaded effects with no edit in between, so any rounding that drifted
	// on each round would show as a difference in the bytes.
	ASSERT_EQ(1, save_map(second.c_str()));
	EXPECT_EQ(bytes, qvtest::run_output("gzip -dc < '" + second + "'")) << "a load and save changes nothing";
}

} // namespace

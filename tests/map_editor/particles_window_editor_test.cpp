// The particle system editor window on Xvfb with Mesa's software renderer:
// the definition it starts with, its plus/minus buttons and their limits,
// the blend-factor cycles, a map system picked into it, the preview drawn
// in its square (kept as build/screens/editor_particles_window.png), and
// the save icon through the GTK chooser, answered as a user would, writing
// a .part that the reader gives back equal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <GL/gl.h>
#include <gtk/gtk.h>
#include <SDL/SDL.h>

#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/camera.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/particles_window.h"
#include "map_editor/tile_map.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "render/textures.h"
#include "support/gl_window.h"
#include "support/sdl_video.h"
#include "support/test_support.h"
#include "world/particles.h"

namespace
{

// Drives the particle window through its own click handler, at positions computed from the
// window's layout constants, and checks the shared definition def that the clicks edit. Drawing
// the window creates the preview system part_sys when there is none; that system points at def
// rather than at a copy. The fixture opens video, fonts, textures, a map and the window once for
// the suite, and resets def, the tab and the picked system before each test. Image checks read the
// drawn frame back as RGB rows, while the save test answers the GTK chooser from a timer.
const int screen_w = 640;
const int screen_h = 480;

struct rgb {
	int r, g, b;
};

// Valid only once create_particles_window has set the index. The record is looked up on each call,
// so no pointer is kept between calls.
window_record *win()
{
	return &windows_list.window[particles_window];
}

// mx and my count from the window's own corner, not the screen's. flags adds modifier keys such as
// ELW_SHIFT to the left button.
void click(int mx, int my, uint32_t flags = 0)
{
	check_particles_window_interface(win(), mx, my, ELW_LEFT_MOUSE | flags);
}

// The plus and minus halves of a button at (x, y).
void plus(int x, int y, uint32_t flags = 0)
{
	click(x + 5, y + 10, flags);
}

void minus(int x, int y, uint32_t flags = 0)
{
	click(x + 30, y + 10, flags);
}

// The tab page's buttons: left column and right column, rows 0..2.
const int middle_x = previewx + (previewx2 - previewx) / 2;
// Rows are 20 pixels apart: row 0 lies at sel_handle_bottom + 30, row 1 at + 50 and row 2 at + 70.
int page_button_y(int row)
{
	return sel_handle_bottom + 32 + 20 * row - 2;
}

// The bar under the preview only moves on to the next tab, so this clicks until the wanted one
// comes round. A tab outside that cycle would loop forever.
void select_tab(int tab)
{
	while (preview_display_particle_handles != tab)
		click(previewx + 50, previewy2 + 10);
}

// Answers the save chooser with a typed name once its folder is loaded.
struct save_answer {
	std::string name;
	// Timer calls made while a visible chooser waited for its answer; it bounds the wait.
	int ticks = 0;
	bool answered = false;
};

// Timer callback that finds the visible file chooser among the top-level windows and fills it in
// over several calls. It returns TRUE on every path because the test removes the source itself;
// returning FALSE would have removed it already.
gboolean answer_save(gpointer data)
{
	save_answer *plan = static_cast<save_answer *>(data);
	GtkWidget *dialog = nullptr;
	GList *all = gtk_window_list_toplevels();
	for (GList *l = all; l; l = l->next)
		if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
			dialog = GTK_WIDGET(l->data);
	// Frees only the list cells; the widgets in it still belong to GTK.
	g_list_free(all);
	if (!dialog || plan->answered)
		return TRUE;
	GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
	// At 20 ms a call, 1500 calls are about 30 seconds. Cancelling then lets the click return, and
	// the test fails on answered instead of hanging.
	if (++plan->ticks > 1500) {
		gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
		return TRUE;
	}
	gchar *folder = gtk_file_chooser_get_current_folder(chooser);
	gchar *chosen = gtk_file_chooser_get_filename(chooser);
	// The name counts as taken only when the chooser reports it back with its folder, such as
	// folder + "/essai.part". Until then it is set again on each call, since a chooser still
	// loading its folder may not hold it yet.
	const bool ready = folder && chosen && std::string(folder) + "/" + plan->name == chosen;
	g_free(folder);
	g_free(chosen);
	if (!ready) {
		gtk_file_chooser_set_current_name(chooser, plan->name.c_str());
		return TRUE;
	}
	// Sends the same response as the accept button. answered then stops later calls from touching
	// a chooser again.
	gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
	plan->answered = true;
	return TRUE;
}

// One window, one map and one GL context serve all tests here, so a test that changes something
// SetUp does not reset, such as the data folder, has to put it back itself.
class ParticlesWindow : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		int argc = 0;
		char **argv = nullptr;
		// gtk_init_check reports a missing display by returning false, where gtk_init would end
		// the process.
		ASSERT_TRUE(gtk_init_check(&argc, &argv));
		// The texture paths below are relative, so the working folder must be the data folder
		// before they are loaded.
		ASSERT_EQ(0, chdir(QV_DATA_DIR));
		// Video comes first because the GL calls and texture uploads below need a current context.
		// The size is set before window_resize so that it works with 640x480.
		ASSERT_EQ(0, qvtest::start_sdl_video());
		window_width = screen_w;
		window_height = screen_h;
		init_texture_cache();
		init_gl();
		window_resize();
		set_gl_state();
		init_gl_extensions();
		ASSERT_EQ(1, init_fonts());
		buttons_text = load_texture_cached("./textures/buttons.bmp", TEXTURE_INTERFACE);
		icons_text = load_texture_cached("./textures/gamebuttons.bmp", TEXTURE_INTERFACE);
		init_zip_archives();
		init_particles();
		build_global_light_table();
		build_sun_pos_table();
		init_lights();
		new_map(8, 8);
		create_particles_window();
		ASSERT_GE(particles_window, 0);
	}

	// Fonts and textures are released while the GL context still exists; stopping the video comes
	// last.
	static void TearDownTestSuite()
	{
		destroy_map();
		end_particles();
		cleanup_fonts();
		free_texture_cache();
		qvtest::stop_sdl_video();
	}

	void SetUp() override
	{
		reset_def();
		preview_display_particle_handles = 0;
		selected_particles_object = -1;
		// The window is made shown, as at start-up.
		if (get_show_window(particles_window) != 1)
			toggle_particles_window();
		// Copies the window's real state into the flag, so the toggles in the tests start from a
		// matching pair.
		view_particles_window = get_show_window(particles_window);
		ASSERT_EQ(1, view_particles_window);
	}

	// Draws one whole frame and returns its pixels. The draw also has effects the tests rely on:
	// it creates a missing preview and loads a picked map system.
	static std::vector<unsigned char> draw_window()
	{
		glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		Enter2DMode();
		display_windows(1);
		Leave2DMode();
		// Waits until the drawing is complete before the pixels are read.
		glFinish();
		return qvtest::read_rgb_rows(screen_w, screen_h);
	}

	static rgb pixel(const std::vector<unsigned char> &rows, int x, int y)
	{
		// Three bytes per pixel, row after row: pixel (10, 2) starts at byte (2 * 640 + 10) * 3 =
		// 3870.
		const unsigned char *p = &rows[(static_cast<size_t>(y) * screen_w + x) * 3];
		return {p[0], p[1], p[2]};
	}

	// Counts the pixels that pass the test in a box whose right and bottom edges are left out.
	// Parts of the box off the screen are skipped, so a window near the border cannot cause a read
	// past the buffer.
	template <typename F>
	static int count_in(const std::vector<unsigned char> &rows, int x0, int y0, int x1, int y1, F test)
	{
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++)
				if (x >= 0 && y >= 0 && x < screen_w && y < screen_h)
					n += test(pixel(rows, x, y)) ? 1 : 0;
		return n;
	}
};

TEST_F(ParticlesWindow, FirstDisplayIsAFireOf600WithNoConstraint)
{
	EXPECT_EQ(PARTICLE_FIRE, def.kind);
	EXPECT_EQ(600, def.particle_count);
	EXPECT_EQ(-1, def.ttl);
	EXPECT_EQ(1, def.blend_src);
	EXPECT_EQ(1, def.blend_dst);
	EXPECT_FLOAT_EQ(-0.5f, def.start_min[2]);
	EXPECT_FLOAT_EQ(0.5f, def.start_max[0]);
	EXPECT_LT(def.constraint_radius_sq, 0.0f);
	EXPECT_FLOAT_EQ(-0.02f, def.colour_change_max[3]);
	EXPECT_EQ(-1, def.sound);
	draw_window();
	ASSERT_GE(part_sys, 0);
	const particle_sys *system = particles_list[part_sys];
	ASSERT_NE(nullptr, system);
	EXPECT_EQ(&def, system->def);
	EXPECT_FLOAT_EQ(PREVIEW_X, system->x);
	EXPECT_FLOAT_EQ(PREVIEW_Y, system->y);
	EXPECT_FLOAT_EQ(PREVIEW_Z, system->z);
	// Hiding ends the preview system; showing makes a new one.
	toggle_particles_window();
	EXPECT_EQ(-1, part_sys);
	// Ending the preview sets its time to live to 0 and leaves the record in place, which is why
	// system can still be read here. Its removal is left to a later step of the particle engine.
	EXPECT_EQ(0, system->ttl);
	EXPECT_EQ(0, view_particles_window);
	toggle_particles_window();
	draw_window();
	EXPECT_GE(part_sys, 0);
}

TEST_F(ParticlesWindow, BlendFactorsCycle)
{
	// Six clicks go once round the source cycle: 1, 770, 771, 774, 776, 0 and back to 1. The
	// seventh gives 770.
	const int start_src = def.blend_src;
	for (int i = 0; i < 6; i++)
		click(blendx + 50, blendy + 5);
	EXPECT_EQ(start_src, def.blend_src);
	click(blendx + 50, blendy + 5);
	EXPECT_EQ(770, def.blend_src);
	// The destination has its own cycle, also of six: 1, 768, 769, 770, 771, 0 and back to 1.
	const int start_dst = def.blend_dst;
	for (int i = 0; i < 6; i++)
		click(blendx + 50, blendy2 + 5);
	EXPECT_EQ(start_dst, def.blend_dst);
	struct factor_case {
		int factor;
		const char *name;
		int next_src, next_dst;
	};
	// Each row gives a factor, its label and its follower in each cycle. A factor foreign to a
	// cycle leads to 0, as 768 does for the source and 774 for the destination; unknown numbers
	// read "error" and also lead to 0.
	const factor_case factors[] = {
		{0, "ZERO", 1, 1}, {1, "ONE", 770, 768}, {768, "SRC_COLOR", 0, 769}, {769, "ONE_MINUS_SRC_COLOR", 0, 770},
		{770, "SRC_ALPHA", 771, 771}, {771, "ONE_MINUS_SRC_ALPHA", 774, 0}, {774, "DST_COLOR", 776, 0},
		{776, "SRC_ALPHA_SATURATE", 0, 0}, {302, "error", 0, 0}, {-1, "error", 0, 0},
	};
	for (const factor_case &f : factors) {
		EXPECT_STREQ(f.name, get_blend_func_string(f.factor)) << f.factor;
		EXPECT_EQ(f.next_src, get_next_src_blend_func(f.factor)) << f.factor;
		EXPECT_EQ(f.next_dst, get_next_dst_blend_func(f.factor)) << f.factor;
	}
}

TEST_F(ParticlesWindow, CountRunsTo2000AndStopsAt0)
{
	draw_window();
	// From 600, steps of 50 take 28 clicks to reach 2000; the click after the loop must change
	// nothing.
	for (int expected = 650; expected <= 2000; expected += 50) {
		plus(particlenox2, particlenoy);
		ASSERT_EQ(expected, def.particle_count);
	}
	plus(particlenox2, particlenoy);
	EXPECT_EQ(2000, def.particle_count);
	// 30 is less than one step, so 30 - 50 = -20 must be cut to 0. The next plus then gives 50,
	// not 30.
	def.particle_count = 30;
	minus(particlenox2, particlenoy);
	EXPECT_EQ(0, def.particle_count);
	minus(particlenox2, particlenoy);
	EXPECT_EQ(0, def.particle_count);
	plus(particlenox2, particlenoy);
	EXPECT_EQ(50, def.particle_count);
}

TEST_F(ParticlesWindow, ButtonsStepByTheirRules)
{
	// value points into the live def, so the row can read the field before and after its click.
	struct step_case {
		const char *name;
		int x, y;
		uint32_t flags;
		bool up;
		float *value;
		float expected_change;
	};
	const step_case steps[] = {
		{"min R plain", colorx3 - pm_width, colorry, 0, true, &def.colour_min[0], 0.01f},
		{"min R shift", colorx3 - pm_width, colorry, ELW_SHIFT, true, &def.colour_min[0], 0.1f},
		{"min R ctrl", colorx3 - pm_width, colorry, ELW_CTRL, true, &def.colour_min[0], 1.0f},
		{"max A down", colorx4 - pm_width, coloray, ELW_CTRL, false, &def.colour_max[3], -1.0f},
		{"change min dG", colorx3 - pm_width, colorgy + color_change_offset, ELW_SHIFT, true,
			&def.colour_change_min[1], 0.1f},
		{"change max dB down", colorx4 - pm_width, colorby + color_change_offset, 0, false,
			&def.colour_change_max[2], -0.01f},
		{"size up", sizex2, sizey, 0, true, &def.particle_size, 0.1f},
	};
	for (const step_case &s : steps) {
		// Rows build on one another: the first three all raise colour_min[0]. Only the difference
		// is compared, with a tolerance for float rounding.
		const float before = *s.value;
		if (s.up)
			plus(s.x, s.y, s.flags);
		else
			minus(s.x, s.y, s.flags);
		EXPECT_NEAR(s.expected_change, *s.value - before, 1e-5) << s.name;
	}
	// No limit on colours; the size stops above 0.1.
	def.colour_min[0] = 0.0f;
	minus(colorx3 - pm_width, colorry, ELW_CTRL);
	EXPECT_FLOAT_EQ(-1.0f, def.colour_min[0]);
	// One more step down would make the size 0, so the click is refused.
	def.particle_size = 0.1f;
	minus(sizex2, sizey);
	EXPECT_FLOAT_EQ(0.1f, def.particle_size);

	// The system type 0..5, random mode set and cleared.
	for (int i = 0; i < 3; i++)
		plus(systypex2, systypey);
	EXPECT_EQ(5, def.kind);
	// Seven clicks from 5 are two more than needed, which shows the type stops at 0 and does not
	// wrap.
	for (int i = 0; i < 7; i++)
		minus(systypex2, systypey);
	EXPECT_EQ(0, def.kind);
	plus(randx2, randy);
	EXPECT_EQ(1, def.random_kind);
	minus(randx2, randy);
	EXPECT_EQ(0, def.random_kind);

	// Time to live: -1 up to 1, 2; down 1, then -1 and stays.
	draw_window();
	// Each pair is the button (1 for plus) and the time to live expected after it. Going up from
	// -1 skips 0, and going down from 1 skips it too, as a system with 0 is one that is ending.
	const int ttls[][2] = {{1, 1}, {1, 2}, {0, 1}, {0, -1}, {0, -1}};
	for (const auto &t : ttls) {
		if (t[0])
			plus(ttlx2, ttly);
		else
			minus(ttlx2, ttly);
		EXPECT_EQ(t[1], def.ttl);
		ASSERT_GE(part_sys, 0);
		EXPECT_EQ(t[1], particles_list[part_sys]->ttl);
	}
}

TEST_F(ParticlesWindow, TabPagesHaveTheirLimits)
{
	select_tab(TAB_TEXTURE);
	for (int i = 0; i < 9; i++)
		plus(previewx2 - pm_width, page_button_y(0));
	EXPECT_EQ(7, def.texture_index);
	for (int i = 0; i < 9; i++)
		minus(previewx2 - pm_width, page_button_y(0));
	EXPECT_EQ(0, def.texture_index);

	select_tab(TAB_LIGHTS);
	// With Ctrl a step is 1.0, so seven clicks would give 7.0 without the limit of 5. The other
	// two colours staying at 0 shows that the click hit the blue row alone.
	for (int i = 0; i < 7; i++)
		plus(previewx2 - pm_width, page_button_y(2), ELW_CTRL);
	EXPECT_FLOAT_EQ(5.0f, def.light_colour[2]);
	EXPECT_FLOAT_EQ(0.0f, def.light_colour[0]);
	EXPECT_FLOAT_EQ(0.0f, def.light_colour[1]);
	for (int i = 0; i < 7; i++)
		minus(previewx2 - pm_width, page_button_y(2), ELW_CTRL);
	EXPECT_FLOAT_EQ(0.0f, def.light_colour[2]);
	plus(middle_x - pm_width, page_button_y(1), ELW_SHIFT);
	EXPECT_FLOAT_EQ(0.1f, def.light_offset[1]);
	click(previewx + 135, sel_handle_bottom + 10);
	EXPECT_EQ(1, def.use_light);

	select_tab(TAB_SOUND);
	// From -1, twelve steps would reach 11 but stop at 9. Twelve down from there stop at -1, the
	// value reset_def gives.
	for (int i = 0; i < 12; i++)
		plus(middle_x - pm_width, page_button_y(1));
	EXPECT_EQ(9, def.sound);
	for (int i = 0; i < 12; i++)
		minus(middle_x - pm_width, page_button_y(1));
	EXPECT_EQ(-1, def.sound);

	select_tab(TAB_START_POSITION);
	// The start box begins at -0.5 to 0.5, so a Ctrl step of 1.0 gives 0.5 here and a Shift step
	// of 0.1 down gives 0.4 below.
	plus(middle_x - pm_width, page_button_y(0), ELW_CTRL);
	EXPECT_FLOAT_EQ(0.5f, def.start_min[0]);
	minus(previewx2 - pm_width, page_button_y(2), ELW_SHIFT);
	EXPECT_FLOAT_EQ(0.4f, def.start_max[2]);

	// The constraint: none, then 0.011, 0.021; down to none again; the
	// start box is pulled into the disc.
	select_tab(TAB_CONSTRAINT);
	// Clears the start box moved above, then places it at x 2 to 3, well outside the disc about to
	// appear. A squared radius of 0.011 is a radius of about 0.105.
	reset_def();
	def.start_min[0] = 2.0f;
	def.start_max[0] = 3.0f;
	plus(middle_x - pm_width, page_button_y(2));
	EXPECT_FLOAT_EQ(0.011f, def.constraint_radius_sq);
	EXPECT_LT(def.start_min[0], sqrtf(0.011f));
	plus(middle_x - pm_width, page_button_y(2));
	EXPECT_NEAR(0.021f, def.constraint_radius_sq, 1e-6);
	minus(middle_x - pm_width, page_button_y(2));
	minus(middle_x - pm_width, page_button_y(2));
	EXPECT_NEAR(0.001f, def.constraint_radius_sq, 1e-6);
	// Another step of 0.01 from 0.001 would go below zero, so the value becomes -1, which stands
	// for no constraint.
	minus(middle_x - pm_width, page_button_y(2));
	EXPECT_FLOAT_EQ(-1.0f, def.constraint_radius_sq);

	// After Sound comes Texture.
	select_tab(TAB_SOUND);
	click(previewx + 50, previewy2 + 10);
	EXPECT_EQ(TAB_TEXTURE, preview_display_particle_handles);
}

TEST_F(ParticlesWindow, PickedMapSystemIsLoaded)
{
	// Static because the created system keeps a pointer to this definition, and it can outlive the
	// test until the suite's map is destroyed.
	static particle_def map_def;
	memset(&map_def, 0, sizeof(map_def));
	strcpy(map_def.file_name, "./particles/carte.part");
	map_def.kind = PARTICLE_FOUNTAIN;
	map_def.particle_count = 120;
	map_def.ttl = 40;
	map_def.blend_src = 770;
	map_def.blend_dst = 771;
	const int id = create_particle_sys(&map_def, 10.0f, 10.0f, 0.0f);
	ASSERT_GE(id, 0);
	// Makes a preview first, so that the pick below has an old one to replace.
	draw_window();
	const int old_preview = part_sys;
	selected_particles_object = id;
	// The pick takes effect during drawing and is used up: the index goes back to -1, so the next
	// frame does not load it again.
	draw_window();
	EXPECT_EQ(-1, selected_particles_object);
	EXPECT_EQ(PARTICLE_FOUNTAIN, def.kind);
	EXPECT_EQ(120, def.particle_count);
	EXPECT_STREQ("./particles/carte.part", def.file_name);
	EXPECT_NE(nullptr, particles_list[id]);
	EXPECT_EQ(&map_def, particles_list[id]->def);
	// A new preview from the copy.
	ASSERT_GE(part_sys, 0);
	EXPECT_EQ(&def, particles_list[part_sys]->def);
	// The old slot may be empty or reused by the new preview; only an old system still in the list
	// can be checked for having been ended.
	if (old_preview >= 0 && particles_list[old_preview] && old_preview != part_sys) {
		EXPECT_EQ(0, particles_list[old_preview]->ttl);
	}
	// No lifetime and no live particles: the map system is spent and does not go on running into
	// later tests.
	particles_list[id]->ttl = 0;
	particles_list[id]->live_count = 0;
}

TEST_F(ParticlesWindow, ScreenShowsThePreviewAndItsGuides)
{
	select_tab(TAB_START_POSITION);
	// Let the fire burn a while.
	draw_window();
	for (int i = 0; i < 60; i++)
		update_particles();
	const std::vector<unsigned char> rows = draw_window();
	EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h,
			     qvtest::screen_path("editor_particles_window.png")));
	// The layout constants count from the window's corner, so its screen position is added for
	// each pixel lookup.
	const int left = win()->cur_x, top = win()->cur_y;
	// The fire in the square: bright pixels; the ground of tile 1 around it.
	auto bright = [](rgb p) { return p.r + p.g + p.b > 450; };
	// 450 is out of a possible 765. The box is one pixel smaller on each side to leave out the
	// frame.
	EXPECT_GT(count_in(rows, left + previewx + 1, top + previewy + 1, left + previewx2 - 1,
			  top + previewy2 - 1, bright),
		100);
	// Texts: "#particles: 600" and the tab's name in white.
	auto white = [](rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
	EXPECT_GT(count_in(rows, left + particlenox, top + particlenoy, left + 200, top + particlenoy + 18, white),
		30);
	EXPECT_GT(count_in(rows, left + previewx + 2, top + previewy2 + 2, left + 500, top + sel_handle_bottom,
			  white),
		30);
	// The colour swatches filled with the min and max colours (white).
	EXPECT_TRUE(white(pixel(rows, left + colorx2 + 40, top + coloray + 30)));
	// Nothing outside the square is cleared by the preview: the title bar
	// above it keeps its colour.
	const rgb title = pixel(rows, left + 300, top - 8);
	EXPECT_GT(title.r + title.g + title.b, 60);

	// The XOR guide: the start box drawn over the preview differs from
	// the same frame on the texture tab, where no guide is drawn.
	select_tab(TAB_TEXTURE);
	// No particle step runs between the two frames, so the fire is the same in both and the
	// difference comes from the guide.
	const std::vector<unsigned char> no_guide = draw_window();
	select_tab(TAB_START_POSITION);
	const std::vector<unsigned char> guide = draw_window();
	int differ = 0;
	for (int y = top + previewy + 1; y < top + previewy2 - 1; y++)
		for (int x = left + previewx + 1; x < left + previewx2 - 1; x++) {
			const rgb a = pixel(no_guide, x, y), b = pixel(guide, x, y);
			// A pixel counts when its three channels together differ by more than 150, which
			// leaves out slight changes of shade.
			differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 150;
		}
	EXPECT_GT(differ, 100);
}

TEST_F(ParticlesWindow, SaveIconWritesAPartFileTheReaderGivesBack)
{
	qvtest::TempDir dir;
	// Resolves symbolic links in the temporary path, so the folder is in the same form wherever
	// the chooser or the program compares it. realpath allocated the buffer, so it is freed after
	// the copy.
	char *real = realpath(dir.path().c_str(), nullptr);
	const std::string folder = real;
	free(real);
	qvtest::make_dirs(folder + "/particles");
	// Copied into a string because set_datadir changes datadir below.
	const std::string saved_datadir = datadir;
	// The program's folder and the data folder are set to the same place, so the chosen absolute
	// file can be expressed as ./particles/essai.part.
	snprintf(exec_path, sizeof(exec_path), "%s", folder.c_str());
	set_datadir((folder + "/").c_str());
	def.kind = PARTICLE_FOUNTAIN;
	def.particle_count = 250;
	def.ttl = 12;
	def.blend_src = 770;
	def.blend_dst = 771;
	def.colour_min[1] = 0.25f;
	def.light_colour[2] = 3.0f;
	def.use_light = 1;
	def.sound = 4;
	save_answer plan;
	plan.name = "essai.part";
	// The timer must exist before the click, which returns only after the chooser is closed; the
	// callback runs inside that wait. The source is removed before plan goes out of scope.
	const guint source = g_timeout_add(20, answer_save, &plan);
	click(20, 390);
	g_source_remove(source);
	EXPECT_TRUE(plan.answered);
	EXPECT_STREQ("./particles/essai.part", def.file_name);
	// Goes through the ordinary reader, so the fields below are compared after a full trip through
	// the text file.
	const particle_def *read = load_particle_def("./particles/essai.part");
	ASSERT_NE(nullptr, read);
	EXPECT_EQ(def.kind, read->kind);
	EXPECT_EQ(def.particle_count, read->particle_count);
	EXPECT_EQ(def.ttl, read->ttl);
	EXPECT_EQ(def.blend_src, read->blend_src);
	EXPECT_EQ(def.blend_dst, read->blend_dst);
	EXPECT_EQ(def.use_light, read->use_light);
	EXPECT_EQ(def.sound, read->sound);
	EXPECT_FLOAT_EQ(def.particle_size, read->particle_size);
	EXPECT_FLOAT_EQ(def.constraint_radius_sq, read->constraint_radius_sq);
	for (int i = 0; i < 3; i++) {
		EXPECT_FLOAT_EQ(def.start_min[i], read->start_min[i]);
		EXPECT_FLOAT_EQ(def.start_max[i], read->start_max[i]);
		EXPECT_FLOAT_EQ(def.light_colour[i], read->light_colour[i]);
	}
	for (int i = 0; i < 4; i++) {
		EXPECT_FLOAT_EQ(def.colour_min[i], read->colour_min[i]);
		EXPECT_FLOAT_EQ(def.colour_change_min[i], read->colour_change_min[i]);
	}
	// A count worn down to 0 by the minus button still reads back.
	def.particle_count = 0;
	// A new plan is needed: the first one is marked answered and its callback would leave the
	// second chooser open.
	save_answer again;
	again.name = "vide.part";
	const guint source2 = g_timeout_add(20, answer_save, &again);
	click(20, 390);
	g_source_remove(source2);
	const particle_def *empty = load_particle_def("./particles/vide.part");
	ASSERT_NE(nullptr, empty);
	EXPECT_EQ(0, empty->particle_count);
	// Later tests need the real data folder again, for example to find fire_camp.part.
	set_datadir(saved_datadir.c_str());
}

TEST_F(ParticlesWindow, SavedMapLeavesThePreviewOut)
{
	qvtest::TempDir dir;
	draw_window();
	ASSERT_GE(part_sys, 0);
	// A system that belongs to the map, at x 6, so it can be told from the preview after loading.
	const int fire = add_particle_sys("./particles/fire_camp.part", 6.0f, 6.0f, 0.0f);
	ASSERT_GE(fire, 0);
	const std::string file = dir.file("carte.qvm");
	ASSERT_EQ(1, save_map(file.c_str()));
	// Loading replaces the systems in the list with those from the file, so what remains shows
	// what save_map wrote: one system, at x 6, whose definition is not def.
	ASSERT_EQ(1, load_map(file.c_str()));
	int systems = 0;
	for (const particle_sys *system : particles_list)
		if (system) {
			systems++;
			EXPECT_NE(&def, system->def);
			EXPECT_FLOAT_EQ(6.0f, system->x);
		}
	EXPECT_EQ(1, systems);
	// The window makes its preview again.
	draw_window();
	ASSERT_GE(part_sys, 0);
	EXPECT_EQ(&def, particles_list[part_sys]->def);
}

} // namespace

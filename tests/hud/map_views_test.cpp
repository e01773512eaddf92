// The map window and the minimap drawn on Mesa under Xvfb and read back:
// pictures made here (the map's west half red, its east half blue, the
// continent green), the player in the middle of a 100 x 100 tile map. The
// screens a player would see are saved under build/screens/.
#include "gui/window_fixture.h"

#include <cstdlib>

#include "actors/actors.h"
#include "character/spells.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "chat/input_field.h"
#include "client/main.h"
#include "effects/special_effects.h"
#include "gui/icon_window.h"
#include "gui/named_colours.h"
#include "hud/gamewin.h"
#include "hud/hotkeys.h"
#include "hud/hud.h"
#include "hud/mapwin.h"
#include "hud/minimap.h"
#include "hud/misc_window.h"
#include "hud/quickbar.h"
#include "hud/stats_bar.h"
#include "world/map.h"
#include "world/mapmarks.h"
#include "world/scene.h"
#include "world/tiles.h"

namespace
{

using wintest::frame;

// A picture of w x h: colour a west of x = split, colour b east of it.
void write_picture(const std::string &path, int w, int h, int split, const unsigned char a[3],
		   const unsigned char b[3])
{
	SDL_Surface *pic = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
	ASSERT_NE(nullptr, pic);
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++)
			memcpy(static_cast<unsigned char *>(pic->pixels) + y * pic->pitch + x * 3, x < split ? a : b, 3);
	ASSERT_EQ(0, save_surface_png_file(pic, path.c_str()));
	SDL_FreeSurface(pic);
}

const unsigned char red[3] = {220, 0, 0}, blue[3] = {0, 0, 220}, green[3] = {0, 200, 0};

class MapViews : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		init_chat_history();
		init_named_colours();
		// The fonts' pictures are read at their first use: before the data
		// folder becomes the test's own.
		for (int font = 0; font < 8; font++) {
			set_font(font);
			draw_string_small(0, 0, reinterpret_cast<const unsigned char *>("x"), 1);
		}
		set_font(0);
		// The demo tree's HUD texture, for the frame around the map.
		bind_texture(hud_texture);
		data = new qvtest::TempDir;
		qvtest::make_dirs(data->path() + "/maps");
		qvtest::make_dirs(data->path() + "/textures");
		write_picture(data->file("maps/isle.png"), 64, 64, 32, red, blue);
		write_picture(data->file("maps/1_talvemar.png"), 64, 64, 64, green, green);
		write_picture(data->file("textures/paper1.png"), 16, 16, 16, green, green);
		qvtest::write_file(data->file("mapinfo.lst"), "Talvemar 100 100 300 300 ./maps/isle.qvm\n");
	}
	static void TearDownTestSuite()
	{
		delete data;
		data = nullptr;
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		safe_strncpy(saved_datadir, datadir, sizeof(saved_datadir));
		set_datadir((data->path() + "/").c_str());
		safe_strncpy(map_file_name, "./maps/isle.qvm", sizeof(map_file_name));
		tile_map_size_x = tile_map_size_y = 100;
		me = static_cast<actor *>(calloc(1, sizeof(actor)));
		me->tile_x = me->tile_y = 300;
		me->actor_id = 1;
		me->kind_of_actor = 1;
		own_actor = me;
		actors_list[0] = me;
		actors_count = 1;
		rz = 0.0f;
		map_mark_count = 0;
		init_server_markings();
		file_remove_config("maps/isle.qvm.txt");
		minimap_win = map_root_win = game_window_id = -1;
		minimap_scale = 0.7f;
		minimap_zoom = 48.0f;
		minimap_win_x = 5;
		minimap_win_y = 20;
		rotate_minimap = 0;
		windows_on_top = 1;
	}
	void TearDown() override
	{
		own_actor = nullptr;
		actors_list[0] = nullptr;
		actors_count = 0;
		free(me);
		set_datadir(saved_datadir);
		wintest::Gui::TearDown();
	}
	static bool reddish(const frame &f, int x, int y)
	{
		const unsigned char *p = f.at(x, y);
		return p[0] > 120 && p[1] < 60 && p[2] < 60;
	}
	static bool bluish(const frame &f, int x, int y)
	{
		const unsigned char *p = f.at(x, y);
		return p[2] > 120 && p[0] < 60 && p[1] < 60;
	}
	static bool brownish(const frame &f, int x, int y)
	{
		const unsigned char *p = f.at(x, y);
		return p[0] > p[1] + 20 && p[1] > p[2] + 10 && p[0] < 230;
	}
	static bool greenish(const frame &f, int x, int y)
	{
		const unsigned char *p = f.at(x, y);
		return p[1] > 80 && p[0] < 60 && p[2] < 60;
	}

	static qvtest::TempDir *data;
	char saved_datadir[sizeof(datadir)];
	actor *me = nullptr;
};

qvtest::TempDir *MapViews::data = nullptr;

TEST_F(MapViews, TheMinimapShowsTheMapAroundThePlayerInADisk)
{
	open_minimap_window();
	const window_record *win = get_window_record(minimap_win);
	ASSERT_NE(nullptr, win);
	EXPECT_EQ(179, win->width);
	EXPECT_EQ(195, win->height);
	wintest::draw_all(0.5f);
	frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "minimap").empty());
	const int cx = win->screen_x + 89, cy = win->screen_y + 16 + 89;
	// The player stands on the line between the halves: west red, east blue.
	EXPECT_TRUE(reddish(f, cx - 40, cy)) << f.describe(cx - 40, cy);
	EXPECT_TRUE(bluish(f, cx + 40, cy)) << f.describe(cx + 40, cy);
	// The corners of the window lie outside the disk.
	EXPECT_FALSE(reddish(f, win->screen_x + 4, win->screen_y + 16 + 4)) << f.describe(win->screen_x + 4, win->screen_y + 20);

	// Turned with the camera half a turn, west and east swap.
	rotate_minimap = 1;
	rz = 180.0f;
	wintest::draw_all(0.5f);
	f = wintest::read_frame();
	EXPECT_TRUE(bluish(f, cx - 40, cy)) << f.describe(cx - 40, cy);
	EXPECT_TRUE(reddish(f, cx + 40, cy)) << f.describe(cx + 40, cy);
	EXPECT_FALSE(wintest::save_screen(f, "minimap-turned").empty());
}

TEST_F(MapViews, AMinimapClickWalksToTheCellThePictureShows)
{
	open_minimap_window();
	int x = 0, y = 0;
	// The middle of the disk is the player's cell; a quarter of the disk to
	// the east is half the zoom further east; up is north.
	ASSERT_EQ(1, minimap_point_to_cell(89, 16 + 89, &x, &y));
	EXPECT_NEAR(300, x, 1);
	EXPECT_NEAR(300, y, 1);
	minimap_point_to_cell(89 + 45, 16 + 89, &x, &y);
	EXPECT_NEAR(324, x, 1);
	minimap_point_to_cell(89, 16 + 89 - 45, &x, &y);
	EXPECT_NEAR(324, y, 1);
	// Turned half a turn, the same point lies west.
	rotate_minimap = 1;
	rz = 180.0f;
	minimap_point_to_cell(89 + 45, 16 + 89, &x, &y);
	EXPECT_NEAR(276, x, 1);
	// Outside the disk, nothing.
	EXPECT_EQ(0, minimap_point_to_cell(2, 18, &x, &y));
	own_actor = nullptr;
	EXPECT_EQ(0, minimap_point_to_cell(89, 105, &x, &y));
}

TEST_F(MapViews, TheWheelZoomsWithinItsRangeAndOpeningRaisesIt)
{
	open_minimap_window();
	window_record *win = get_window_record(minimap_win);
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(1, minimap_click_handler(win, 89, 100, QV_MOUSE_WHEEL_UP));
	EXPECT_EQ(24.0f, minimap_zoom);
	EXPECT_EQ(0, minimap_click_handler(win, 2, 18, QV_MOUSE_WHEEL_UP));
	hide_window(minimap_win);
	open_minimap_window();
	EXPECT_EQ(48.0f, minimap_zoom);
	for (int i = 0; i < 20; i++)
		minimap_key_handler(win, 89, 100, SDLK_PAGEDOWN, 0);
	EXPECT_EQ(144.0f, minimap_zoom);
	// Dragged near the right edge, it snaps to it.
	move_window(minimap_win, -1, 0, window_width - 40, 20);
	wintest::draw_all();
	EXPECT_EQ(window_width - 179, get_window_record(minimap_win)->screen_x);
	// The close box hides it.
	EXPECT_EQ(1, minimap_click_handler(win, 179 / 2 + 40, 8, QV_MOUSE_LEFT));
	EXPECT_FALSE(get_show_window(minimap_win));
}

class MapWindow : public MapViews
{
protected:
	void SetUp() override
	{
		MapViews::SetUp();
		hud_width = 64;
		hud_bottom_height = 49;
		load_mapinfo_list();
		cur_map = 0;
		create_map_root_window(window_width, window_height);
		map_continent_view = 0;
		mark_pending = mark_filter_on = 0;
		ASSERT_EQ(1, load_map_window_textures());
		show_window(map_root_win);
	}
	void TearDown() override
	{
		hud_width = 0;
		hud_bottom_height = 0;
		free(continent_maps);
		continent_maps = nullptr;
		continent_map_count = 0;
		cur_map = -1;
		clear_input_field();
		MapViews::TearDown();
	}
	// Screen x of a map cell x on the large picture (the 900 x 600 canvas
	// over the 736 x 551 view).
	static int screen_x(int cell) { return (cell * 600 / 600 + 151) * (800 - 64) / 900; }
};

TEST_F(MapWindow, TheMapPictureFillsTheMiddleAndTheContinentTheInset)
{
	add_map_mark(150, 450, "Puits");
	add_server_marking(3, 450, 150, "./maps/isle.qvm", "Tour");
	merge_server_markings();
	wintest::draw_all(0.5f);
	frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "map_window").empty());
	EXPECT_TRUE(reddish(f, screen_x(100), 300)) << f.describe(screen_x(100), 300);
	EXPECT_TRUE(bluish(f, screen_x(500), 300)) << f.describe(screen_x(500), 300);
	// Left of the picture and below the legend: the black canvas.
	EXPECT_TRUE(f.is(60, 380, 0, 0, 0)) << f.describe(60, 380);
	// The inset, grey-veiled continent.
	EXPECT_TRUE(greenish(f, 60, 60)) << f.describe(60, 60);
	// The HUD frame lies around the map: the leather column and bottom bar.
	EXPECT_TRUE(brownish(f, 780, 300)) << f.describe(780, 300);
	EXPECT_TRUE(brownish(f, 300, 590)) << f.describe(300, 590);

	// A click on the inset swaps the pictures.
	EXPECT_EQ(1, map_window_click_handler(get_window_record(map_root_win), 30, 30, QV_MOUSE_LEFT));
	EXPECT_EQ(1, map_continent_view);
	wintest::draw_all(0.5f);
	f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "map_window-continent").empty());
	EXPECT_TRUE(greenish(f, 300, 300)) << f.describe(300, 300);
	// The inset: the map, veiled.
	EXPECT_GT(f.at(30, 60)[0], 80) << f.describe(30, 60);
	EXPECT_LT(f.at(30, 60)[1], 30) << f.describe(30, 60);
	// Choosing the current map on the continent goes back to the map view.
	EXPECT_EQ(1, map_window_click_handler(get_window_record(map_root_win), 300, 300, QV_MOUSE_LEFT));
	EXPECT_EQ(0, map_continent_view);
}

TEST_F(MapWindow, PixelsTurnIntoCellsOfTheShownMap)
{
	int x, y;
	// The picture spans x from 736/6 to 736/6 + 736/1.5, y over 551 rows,
	// north at the top.
	ASSERT_EQ(1, map_window_pixel_to_shown_cell(122 + 245, 275, &x, &y));
	EXPECT_NEAR(300, x, 2);
	EXPECT_NEAR(300, y, 2);
	EXPECT_EQ(0, map_window_pixel_to_shown_cell(60, 275, &x, &y));
}

TEST_F(MapWindow, RightClicksPlaceEditAndDeleteMarksAndTypedTextLabelsThem)
{
	window_record *win = get_window_record(map_root_win);
	mouse_x = 122 + 245;
	mouse_y = 275;
	EXPECT_EQ(1, map_window_click_handler(win, mouse_x, mouse_y, QV_MOUSE_RIGHT));
	ASSERT_EQ(1, mark_pending);
	// Enter with an empty line keeps the mark waiting.
	EXPECT_EQ(1, map_window_key_handler(win, 0, 0, SDLK_RETURN, 13));
	EXPECT_EQ(1, mark_pending);
	EXPECT_EQ(0, map_mark_count);
	input_field_set_text("Grotte\nsecond line");
	EXPECT_EQ(1, map_window_key_handler(win, 0, 0, SDLK_RETURN, 13));
	EXPECT_EQ(0, mark_pending);
	ASSERT_EQ(1, map_mark_count);
	EXPECT_STREQ("Grotte", map_marks[0].text);
	EXPECT_EQ(0, input_line.len);
	// Escape drops a pending mark.
	map_window_click_handler(win, mouse_x, mouse_y, QV_MOUSE_RIGHT);
	EXPECT_EQ(1, map_window_key_handler(win, 0, 0, SDLK_ESCAPE, 27));
	EXPECT_EQ(0, mark_pending);
	EXPECT_EQ(1, map_mark_count);
	// Shift deletes it, ctrl edits a server mark.
	add_server_marking(5, map_marks[0].x + 1, map_marks[0].y, "./maps/isle.qvm", "Tour");
	merge_server_markings();
	EXPECT_EQ(1, map_window_click_handler(win, mouse_x, mouse_y, QV_MOUSE_RIGHT | KEY_MOD_SHIFT));
	ASSERT_EQ(1, map_mark_count);
	EXPECT_EQ(1, map_marks[0].server);
	EXPECT_EQ(1, map_window_click_handler(win, mouse_x, mouse_y, QV_MOUSE_RIGHT | KEY_MOD_CTRL));
	EXPECT_EQ(0, map_mark_count);
	EXPECT_STREQ("Tour", input_line.text);
	remove_server_marking(5);
}

TEST_F(MapWindow, TheFilterNarrowsTheMarksToTheTypedText)
{
	window_record *win = get_window_record(map_root_win);
	EXPECT_EQ(1, map_window_key_handler(win, 0, 0, K_MARKFILTER, 'f' & 0x1f));
	EXPECT_EQ(1, mark_filter_on);
	for (char c : std::string("gro"))
		map_window_key_handler(win, 0, 0, static_cast<uint32_t>(c), static_cast<uint32_t>(c));
	EXPECT_STREQ("gro", mark_filter_text);
	map_window_key_handler(win, 0, 0, SDLK_BACKSPACE, 8);
	EXPECT_STREQ("gr", mark_filter_text);
	// The filter key again only empties the text; Escape ends filtering.
	map_window_key_handler(win, 0, 0, K_MARKFILTER, 'f' & 0x1f);
	EXPECT_EQ(1, mark_filter_on);
	EXPECT_STREQ("", mark_filter_text);
	map_window_key_handler(win, 0, 0, SDLK_ESCAPE, 27);
	EXPECT_EQ(0, mark_filter_on);
}

// The newest chat line, without its colour byte.
std::string last_chat_line()
{
	const text_entry &e = chat_history[chat_history_last];
	return e.len > 0 ? std::string(e.text + 1, e.len - 1) : "";
}

// The map key and the map icon open the map only when its pictures load;
// without a continent table the player is told there is no map.
TEST_F(MapWindow, TheMapOpensOnlyWithItsPictures)
{
	hide_window(map_root_win);
	create_game_root_window(window_width, window_height); // the map key is the game window's
	const int count = continent_map_count;
	continent_map_count = 0;
	open_or_toggle_window(&map_root_win, 0);
	EXPECT_FALSE(get_show_window(map_root_win));
	EXPECT_EQ(nobmpmap_str, last_chat_line());
	handle_game_window_keys(K_MAP);
	EXPECT_FALSE(get_show_window(map_root_win));

	continent_map_count = count;
	handle_game_window_keys(K_MARKFILTER);
	EXPECT_TRUE(get_show_window(map_root_win));
	EXPECT_EQ(1, mark_filter_on) << "the filter key opens the map filtering";
	open_or_toggle_window(&map_root_win, 0);
	EXPECT_FALSE(get_show_window(map_root_win));
	open_or_toggle_window(&map_root_win, 0);
	EXPECT_TRUE(get_show_window(map_root_win));
	wintest::draw_all(0.5f);
	frame f = wintest::read_frame();
	EXPECT_TRUE(reddish(f, screen_x(100), 300)) << f.describe(screen_x(100), 300);
	EXPECT_FALSE(get_show_window(game_window_id));
	destroy_window(game_window_id);
	game_window_id = -1;
}

// The console, the other full-screen view in place of the 3D world, lies in
// the same HUD frame.
// Away from the game view the server's timed effects still age, in the
// map window and in the console, while the option is on.
TEST_F(MapWindow, TheMapAndTheConsoleAgeTheSpecialEffects)
{
	create_console_window(window_width, window_height);
	const int saved_option = special_effects;
	for (int window : {map_root_win, console_root_win})
		for (int option : {1, 0}) {
			hide_window(map_root_win);
			hide_window(console_root_win);
			show_window(window);
			special_effects = option;
			special_effect &slot = sfx_markers[0];
			slot = special_effect{};
			slot.active = 1;
			slot.timeleft = slot.lifetime = 1000;
			slot.last_time = static_cast<int>(cur_time);
			cur_time += 400;
			wintest::draw_all(0.5f);
			EXPECT_EQ(option ? 600 : 1000, slot.timeleft) << "window " << window << ", option " << option;
			slot.active = 0;
		}
	special_effects = saved_option;
	destroy_window(console_root_win);
	console_root_win = -1;
	input_widget = NULL; // it was the console's
}

TEST_F(MapWindow, TheConsoleLiesInTheHudFrameToo)
{
	hide_window(map_root_win);
	create_console_window(window_width, window_height);
	show_window(console_root_win);
	wintest::draw_all(0.5f);
	frame f = wintest::read_frame();
	EXPECT_TRUE(brownish(f, 780, 300)) << f.describe(780, 300);
	EXPECT_TRUE(brownish(f, 300, 590)) << f.describe(300, 590);
	destroy_window(console_root_win);
	console_root_win = -1;
	input_widget = NULL; // it was the console's
}

} // namespace

namespace
{
// While the map is shown the chat tab bar is not; the map key takes the
// player back to the game window with its tab bar, the console key to the
// console. A frame of the map stands in for the game view: the frame
// statistics start again, the loop sleeps 20 ms after it, and the input
// line comes into the map window (hidden there, shown again after).
TEST_F(MapWindow, TheMapHidesTheTabBarAndStandsInForTheGameView)
{
	hide_window(map_root_win);
	// The tab bars and HUD windows of an earlier test went with its windows.
	tab_bar_win = tab_bar_win_2 = console_root_win = -1;
	icons_win = stats_bar_win = misc_win = quickbar_win = quickspell_win = -1;
	input_widget = NULL;
	reset_chat_views();
	const int saved_chat = windowed_chat;
	windowed_chat = 1;
	create_game_root_window(window_width, window_height);
	create_console_window(window_width, window_height);
	show_window(game_window_id);
	ASSERT_GE(tab_bar_win, 0);
	EXPECT_TRUE(get_show_window(tab_bar_win));

	handle_game_window_keys(K_MAP);
	ASSERT_TRUE(get_show_window(map_root_win));
	EXPECT_FALSE(get_show_window(tab_bar_win));
	frame_count = 12;
	post_swap_delay = 0;
	wintest::draw_all(0.5f);
	EXPECT_EQ(0, frame_count);
	EXPECT_EQ(20, post_swap_delay);
	ASSERT_NE(nullptr, input_widget);
	EXPECT_EQ(map_root_win, input_widget->owner_window);
	EXPECT_TRUE(input_widget->widget_flags & WIDGET_HIDDEN);
	EXPECT_FALSE(get_show_window(tab_bar_win)) << "no frame brings the tab bar back";

	keypress_in_window(map_root_win, 300, 300, K_MAP, 0);
	EXPECT_FALSE(get_show_window(map_root_win));
	EXPECT_TRUE(get_show_window(game_window_id));
	EXPECT_TRUE(get_show_window(tab_bar_win));
	EXPECT_FALSE(input_widget->widget_flags & WIDGET_HIDDEN);

	handle_game_window_keys(K_MAP);
	ASSERT_TRUE(get_show_window(map_root_win));
	keypress_in_window(map_root_win, 300, 300, K_CONSOLE, 0);
	EXPECT_FALSE(get_show_window(map_root_win));
	EXPECT_TRUE(get_show_window(console_root_win));
	EXPECT_TRUE(get_show_window(tab_bar_win));

	post_swap_delay = 0;
	windowed_chat = saved_chat;
	for (int *id : {&game_window_id, &console_root_win, &tab_bar_win})
		if (*id >= 0) {
			destroy_window(*id);
			*id = -1;
		}
	reset_chat_views();
	input_widget = NULL;
}
} // namespace

namespace
{
// A mark put on another map chosen on the continent picture is written to
// that map's marks file; the current map's file keeps its own marks.
TEST_F(MapWindow, AMarkOnAnotherMapGoesToThatMapsFile)
{
	const std::string own_list = "Talvemar 100 100 300 300 ./maps/isle.qvm\n";
	qvtest::write_file(data->file("mapinfo.lst"), own_list + "Talvemar 350 350 450 450 ./maps/demo.qvm\n");
	qvtest::write_file(data->file("maps/demo.qvm"), qvtest::read_file(QV_DATA_DIR "/maps/demo.qvm"));
	load_mapinfo_list();
	cur_map = 0;
	file_remove_config("maps/demo.qvm.txt");
	add_map_mark(150, 450, "Puits");
	const std::string own_marks = qvtest::read_file(std::string(get_path_config()) + "maps/isle.qvm.txt");
	ASSERT_NE("", own_marks);

	// The continent picture: a click at continent units (400, 400).
	window_record *win = get_window_record(map_root_win);
	map_continent_view = 1;
	const int usable_width = window_width - hud_width, usable_height = window_height - hud_bottom_height;
	const int mx = usable_width / 6 + 400 * (usable_width * 2 / 3) / 512;
	const int my = (512 - 400) * usable_height / 512;
	map_window_click_handler(win, mx, my, QV_MOUSE_LEFT);
	ASSERT_EQ(0, map_continent_view);
	ASSERT_STREQ("./maps/demo.qvm", shown_map_file_name());
	mouse_x = 400;
	mouse_y = 300;
	map_window_click_handler(win, mouse_x, mouse_y, QV_MOUSE_RIGHT);
	ASSERT_EQ(1, mark_pending);
	input_field_set_text("Autre carte");
	map_window_key_handler(win, 0, 0, SDLK_RETURN, 13);
	EXPECT_NE(std::string::npos,
		  qvtest::read_file(std::string(get_path_config()) + "maps/demo.qvm.txt").find("Autre carte"));
	EXPECT_EQ(own_marks, qvtest::read_file(std::string(get_path_config()) + "maps/isle.qvm.txt"));

	show_current_map_in_map_window();
	file_remove_config("maps/demo.qvm.txt");
	qvtest::write_file(data->file("mapinfo.lst"), own_list);
}
} // namespace

/*
 * Checks the client's real option table, as init_vars registers it, against a hand-written copy of
 * what it should hold. The helpers at the top build that copy and turn registered options back
 * into comparable values: queue contents into vectors, variables into text. The fixture probes the
 * antialiasing modes once, then registers the table before each test and frees it afterwards, so
 * tests must not keep option pointers. The tests compare fields, lookups, choices and
 * descriptions, and the last one writes the defaults to an ini file, spoils the variables and
 * reads the file back. They work on global state, our_vars and the variables bound to it, so they
 * cannot run in parallel within one process.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "config/option_callbacks.h"
#include "config/options_catalogue.h"
#include "config/qvconfig.h"
#include "fsaa/fsaa.h"
#include "render/gl_init.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"
#include "world/shadows.h"

namespace
{

// Kept as doubles so they fit the bounds vector. Both survive the trip exactly: a double holds
// every float and every 32-bit int, so casting F back to float gives FLT_MAX again.
const double F = FLT_MAX;
const double I = INT_MAX;

// One option as the catalogue lists it. `def` is the number after
// registration; string options give their text (null: any web address)
// and their longest length instead. `bounds` are min and max (and step).
struct expected_option {
	// The long name, which is also the key in the ini file and the label of failure messages.
	const char *name;
	const char *short_name;
	option_type type;
	// A double serves int and float options alike; the tests cast it to the option's own type
	// before comparing. It stays 0 and unread for strings.
	double def;
	// Left empty for booleans, strings and multi-choice options, whose bounds are not compared.
	std::vector<double> bounds;
	int tab;
	// Compared byte by byte. Accented letters are written as single-byte escapes such as \xe9, so
	// the result does not depend on the encoding of the source.
	const char *label;
	// Null in rows that are not strings too, but there it is never looked at.
	const char *text;
	int len;
};

// The type can be overridden for booleans that live only in the ini file, as affichage_barres does
// with OPT_BOOL_INI.
expected_option b(const char *name, const char *short_name, int def, int tab, const char *label,
		  option_type type = OPT_BOOL)
{
	return {name, short_name, type, static_cast<double>(def), {}, tab, label, nullptr, 0};
}

expected_option i(const char *name, const char *short_name, int def, int min, double max, int tab,
		  const char *label, option_type type = OPT_INT)
{
	return {name, short_name, type, static_cast<double>(def), {static_cast<double>(min), max}, tab, label,
		nullptr, 0};
}

// Values stay doubles here, so 0.7 is not yet 0.7f; the table test rounds both the default and the
// bounds to float.
expected_option f(const char *name, const char *short_name, double def, double min, double max, double step,
		  int tab, const char *label)
{
	return {name, short_name, OPT_FLOAT, def, {min, max, step}, tab, label, nullptr, 0};
}

// Has no default type, since the table uses both OPT_MULTI_LIST and OPT_MULTI_ROW. The queue of
// such an option holds labels instead of bounds, and those are checked through choices().
expected_option m(const char *name, const char *short_name, option_type type, int def, int tab,
		  const char *label)
{
	return {name, short_name, type, static_cast<double>(def), {}, tab, label, nullptr, 0};
}

// A null text is only for a value that cannot be spelled out here, as with logo_link, which is
// then checked by its first letters.
expected_option s(const char *name, const char *short_name, const char *text, int len, int tab, const char *label,
		  option_type type = OPT_STRING)
{
	return {name, short_name, type, 0, {}, tab, label, text, len};
}

// The whole catalogue, in registration order.
const std::vector<expected_option> &catalogue()
{
	// Built on the first call and kept, so the returned reference stays valid. A row's position is
	// its expected index in our_vars, so a new option needs its row at the same place, and the
	// count in the table test raised. Some labels are split into two literals because a hex escape
	// takes every hex digit after it: "r\xe9" "cup" in one piece would read \xe9c as a single
	// character.
	static const std::vector<expected_option> rows = {
		// Controls, first 13.
		b("sit_lock", "sl", 0, 0, "Sit Lock"),
		b("always_pathfinding", "alwayspathfinding", 0, 0, "Extend the range of the walk cursor"),
		b("use_floating_messages", "floating", 1, 0, "Floating Messages"),
		b("floating_session_counters", "floatingsessioncounters", 0, 0, "Floating Session Counters"),
		b("info_combat_console", "icc", 0, 0, "Info-combat console"),
		b("info_combat_float_msg", "icfm", 0, 0, "Info-combat messages flottants"),
		b("select_with_mouse_on_banner", "select_with_mouse_on_banner", 0, 0,
		  "S\xe9lection au survol de la banni\xe8re"),
		b("walk_after_spell", "walk_after_spell", 0, 0, "Lancer un sort ne vous fait pas vous arr\xe9ter"),
		b("use_keypress_dialog_boxes", "keypressdialogues", 0, 0, "Keypresses in dialogue boxes"),
		b("use_full_dialogue_window", "keypressdialoguesfullwindow", 0, 0,
		  "Keypresses allowed anywhere in dialogue boxes"),
		b("disable_double_click", "disabledoubleclick", 0, 0, "Disable double-click button safety"),
		i("mouse_limit", "lmouse", 15, 1, I, 0, "Mouse Limit"),
		m("trade_log_mode", "tradelogmode", OPT_MULTI_LIST, 0, 0, "Trade log"),
		// Troubleshoot, first.
		b("show_fps", "fps", 1, 9, "Show FPS"),
		// HUD, first 22.
		b("view_analog_clock", "analog", 1, 1, "Analog Clock"),
		b("view_digital_clock", "digit", 1, 1, "Digital Clock"),
		b("view_knowledge_bar", "knowledge_bar", 1, 1, "Knowledge Bar"),
		b("view_hud_timer", "timer", 1, 1, "Countdown/Stopwatch Timer"),
		b("show_game_seconds", "show_game_seconds", 0, 1, "Show Game Seconds"),
		b("show_stats_in_hud", "sstats", 0, 1, "Stats In HUD"),
		b("show_statbars_in_hud", "sstatbars", 0, 1, "StatBars In HUD"),
		b("logo_click_to_url", "logoclick", 0, 1, "Logo Click To URL"),
		s("logo_link", "logolink", nullptr, 128, 1, "Logo Link"),
		b("show_help_text", "shelp", 1, 1, "Help Text"),
		b("always_enlarge_text", "aetext", 1, 1, "Always Enlarge Text"),
		b("show_item_desc_text", "showitemdesctext", 1, 1, "Item Description Text"),
		b("use_alpha_border", "aborder", 1, 1, "Alpha Border"),
		s("titre_theme", "theme", "officiel", 20, 1, "Th\xe8me", OPT_STRING_INI),
		f("chat_alpha_background", "calpha", 0.5, 0, 1, 0.01, 1, "Fond transparent des messages"),
		b("use_alpha_banner", "abanner", 0, 1, "Alpha Behind Name/Health Text"),
		b("cm_banner_disabled", "cmbanner", 0, 1, "Disable Name/Health Text Context Menu"),
		b("windows_on_top", "wot", 0, 1, "Windows On Top"),
		b("opaque_window_backgrounds", "opaquewin", 0, 1, "Use Opaque Window Backgrounds"),
		i("exp_log_threshold", "explogthreshold", 5000, 0, I, 1, "Log exp gain to console"),
		b("map_3d_markers", "3dmarks", 1, 1, "Enable 3D Map Markers"),
		b("item_window_on_drop", "itemdrop", 1, 1, "Item Window On Drop"),
		// Controls, the minimap.
		f("minimap_scale", "minimapscale", 0.7, 0.5, 1.5, 0.1, 0, "Minimap Scale"),
		b("minimap_lancement", "minimap_lancement", 0, 0, "Minicarte au lancement"),
		b("pin_minimap", "pinminimap", 0, 0, "Pin Minimap"),
		b("rotate_minimap", "rotateminimap", 1, 0, "Rotate Minimap"),
		b("rot_boussole", "rot_boussole", 0, 0, "Rotation boussole"),
		// HUD, last 10.
		b("continent_map_boundaries", "cmb", 1, 1, "Map Boundaries On Continent Map"),
		b("enable_user_menus", "user_menus", 0, 1, "Enable User Menus"),
		i("min_time_between_withdraw", "min_time_between_withdraw", 100, 0, 500, 1,
		  "Temps entre deux r\xe9"
		  "cup\xe9rations d'item"),
		b("show_attr_boosted", "show_attr_boosted", 0, 1, "Afficher les attributs"),
		b("view_mp", "view_mp", 0, 1, "Afficher les points de mana"),
		b("view_mana_bar", "view_mana_bar", 0, 1, "Afficher la barre de mana"),
		b("show_coord_2", "show_coord_2", 0, 1,
		  "Afficher les coordon\xe9"
		  "es"),
		i("quickitems_size", "qi_size", 6, 1, 36, 1, "Taille de la barre d'objets"),
		i("quickspells_size", "qs_size", 6, 1, 20, 1, "Taille de la barre de sorts"),
		b("affichage_barres", "affich_barres", 1, 1, "Affichage des bordures", OPT_BOOL_INI),
		// Chat.
		m("windowed_chat", "winchat", OPT_MULTI_LIST, 1, 2, "Gestion des messages"),
		b("local_chat_separate", "locsep", 0, 2, "Separate Local Chat"),
		b("guild_chat_separate", "gmsep", 1, 2, "Separate Guild Chat"),
		b("server_chat_separate", "scsep", 0, 2, "Separate Server Messages"),
		b("mod_chat_separate", "modsep", 0, 2, "Separate Moderator Chat"),
		b("dev_chat_separate", "devsep", 0, 2, "Separate Dev Chat"),
		b("coord_chat_separate", "coordsep", 0, 2, "Separate Coord Chat"),
		b("highlight_tab_on_nick", "highlight", 1, 2, "Highlight Tabs On Name"),
		b("summoning_filter", "summ_filter", 0, 2, "Summoning filter"),
		i("time_warning_hour", "warn_h", -1, -1, 30, 2, "Time warning for new hour"),
		i("time_warning_sun", "warn_s", -1, -1, 30, 2, "Time warning for dawn/dusk"),
		i("time_warning_day", "warn_d", -1, -1, 30, 2, "Time warning for new #day"),
		i("auto_afk_time", "afkt", 5, 0, I, 2, "AFK Time"),
		s("afk_message", "afkm", "", 127, 2, "AFK Message"),
		b("afk_local", "afkl", 0, 2, "Save Local Chat Messages When AFK"),
		b("afk_snd_warning", "afks", 0, 2, "Play AFK Message Sound"),
		b("use_global_ignores", "gign", 1, 2, "Global Ignores"),
		b("save_ignores", "sign", 1, 2, "Save Ignores"),
		b("use_global_filters", "gfil", 1, 2, "Global Filter"),
		b("caps_filter", "caps", 1, 2, "Caps Filter"),
		b("show_timestamp", "timestamp", 0, 2, "Horodatage des messages"),
		m("dark_channeltext", "dark_channeltext", OPT_MULTI_ROW, 0, 2, "Couleur texte console"),
		// Font.
		f("chat_text_size", "csize", 1, 0, F, 0.01, 3, "Chat Text Size"),
		f("name_text_size", "nsize", 1, 0, 2, 0.01, 3, "Name Text Size"),
		f("taille_titre_texte", "taille_titre_texte", 1, 0, 2, 0.01, 3, "Taille des titres"),
		f("book_text_size", "booksize", 1, 0, F, 0.01, 3, "Taille des textes des livres"),
		f("note_text_size", "notesize", 0.8, 0, F, 0.01, 3, "Notepad Text Size"),
		f("mapmark_text_size", "marksize", 0.3, 0, F, 0.01, 3, "Mapmark Text Size"),
		m("chat_font", "cfont", OPT_MULTI_LIST, 0, 3, "Chat Font"),
		m("name_font", "nfont", OPT_MULTI_LIST, 0, 3, "Name Font"),
		// Server.
		s("username", "u", "", 16, 4, "Username"),
		s("password", "p", "", 16, 4, "Password", OPT_PASSWORD),
		m("log_chat", "log", OPT_MULTI_LIST, 2, 4, "Log Messages"),
		b("buddy_log_notice", "buddy_log_notice", 1, 4, "Log Buddy Sign On/Off"),
		s("language", "lang", "en", 8, 4, "Language"),
		s("browser", "b", "", 70, 4, "Browser"),
		b("write_ini_on_exit", "wini", 1, 4, "Save INI"),
		s("data_dir", "dir", "./", 90, 4, "Data Directory"),
		b("serverpopup", "spu", 1, 4, "Use Special Text Window"),
		i("delai_sauve", "delaisauve", 30, 10, I, 4, "D\xe9lai pour la sauvegarde"),
		b("autoupdate", "aup", 1, 4, "Automatic Updates"),
		// Audio.
		b("disable_sound", "nosound", 0, 5, "Disable Sound & Music System"),
		s("sound_device", "snddev", "", 30, 5, "Sound Device"),
		b("enable_sound", "sound", 0, 5, "Enable Sound Effects"),
		f("sound_gain", "sgain", 1, 0, 1, 0.1, 5, "Overall Sound Effects Volume"),
		f("crowd_gain", "crgain", 1, 0, 1, 0.1, 5, "Crowd Sounds Volume"),
		f("enviro_gain", "envgain", 1, 0, 1, 0.1, 5, "Environmental Sounds Volume"),
		f("actor_gain", "again", 1, 0, 1, 0.1, 5, "Character Sounds Volume"),
		f("walking_gain", "wgain", 1, 0, 1, 0.1, 5, "Walking Sounds Volume"),
		f("gamewin_gain", "gwgain", 1, 0, 1, 0.1, 5, "Item and Inventory Sounds Volume"),
		f("client_gain", "clgain", 1, 0, 1, 0.1, 5, "Misc Client Sounds Volume"),
		f("warn_gain", "wrngain", 1, 0, 1, 0.1, 5, "Text Warning Sounds Volume"),
		b("enable_music", "music", 0, 5, "Enable Music"),
		f("music_gain", "mgain", 1, 0, 1, 0.1, 5, "Music Volume"),
		// Video.
		b("full_screen", "fs", 0, 6, "Full Screen"),
		m("video_mode", "vid", OPT_MULTI_LIST, 4, 6, "Video Mode"),
		b("disable_window_adjustment", "nowindowadjustment", 0, 6, "Disable window size adjustment"),
		i("video_width", "width", 640, 640, I, 6, "Userdefined width"),
		i("video_height", "height", 480, 480, I, 6, "Userdefined height"),
		i("limit_fps", "lfps", 0, 0, I, 6, "Limit FPS"),
		f("gamma", "g", 1, 0.1, 3, 0.05, 6, "Gamma"),
		b("disable_gamma_adjust", "dga", 0, 6, "Disable Gamma Adjustment"),
		m("anti_aliasing", "fsaa", OPT_MULTI_ROW, 0, 6, "Anti-Aliasing"),
		b("use_frame_buffer", "fb", 0, 6, "Toggle Frame Buffer Support"),
		// The bounds are the functions' values before the extensions are known.
		i("water_shader_quality", "water_shader_quality", 1, 0, 2, 6, "  water shader quality", OPT_INT_FN),
		b("small_actor_texture_cache", "small_actor_tc", 0, 6, "Small actor texture cache"),
		b("use_vertex_buffers", "vbo", 0, 6, "Vertex Buffer Objects"),
		b("video_info_sent", "svi", 0, 6, "Video info sent", OPT_BOOL_INI),
		// GFX.
		b("shadows_on", "shad", 0, 7, "Shadows"),
		b("use_shadow_mapping", "sm", 0, 7, "Shadow Mapping"),
		m("shadow_map_size", "smsize", OPT_MULTI_LIST, 1024, 7, "Shadow Map Size"),
		b("no_adjust_shadows", "noadj", 0, 7, "Don't Adjust Shadows"),
		b("clouds_shadows", "cshad", 1, 7, "Cloud Shadows"),
		b("show_reflection", "refl", 1, 7, "Show Reflections"),
		b("render_fog", "fog", 1, 7, "Render Fog"),
		b("show_weather", "weather", 1, 7, "Show Weather Effects"),
		b("skybox_show_sky", "sky", 1, 7, "Show Sky"),
		b("skybox_show_clouds", "sky_clouds", 1, 7, "Show Clouds"),
		b("skybox_show_sun", "sky_sun", 1, 7, "Show Sun"),
		b("skybox_show_moons", "sky_moons", 1, 7, "Show Moons"),
		b("skybox_show_stars", "sky_stars", 1, 7, "Show Stars"),
		i("skybox_update_delay", "skybox_update_delay", 10, 0, 60, 7, "Sky Update Delay"),
		i("particles_percentage", "pp", 100, 0, 100, 7, "Particle Percentage"),
		b("special_effects", "sfx", 1, 7, "Toggle Special Effects"),
		b("use_eye_candy", "ec", 1, 7, "Enable Eye Candy"),
		b("enable_blood", "eb", 0, 7, "Enable Blood"),
		b("use_harvesting_eye_candy", "uharvec", 0, 7, "Enable harvesting effect"),
		b("use_lamp_halo", "ulh", 0, 7, "Use Lamp Halos"),
		b("use_fancy_smoke", "ufs", 0, 7, "Use Fancy Smoke"),
		f("max_ec_framerate", "ecmaxf", 45, 2, F, 1, 7, "Max Effects Framerate"),
		f("min_ec_framerate", "ecminf", 15, 1, F, 1, 7, "Min Effects Framerate"),
		i("light_columns_threshold", "lct", 5, 0, I, 7, "Light columns threshold"),
		i("max_idle_cycles_per_second", "micps", 40, 1, I, 7, "Max Idle Cycles Per Second"),
		// Camera.
		f("far_plane", "far_plane", 100, 40, 200, 1, 8, "Maximum Viewing Distance"),
		f("far_reflection_plane", "far_reflection_plane", 100, 0, 200, 1, 8, "Maximum Reflection Distance"),
		f("max_zoom_level", "maxzoomlevel", 4, 4, 8, 0.5, 8, "Maximum Camera Zoom Out"),
		f("perspective", "perspective", 0.15, 0.01, 0.8, 0.01, 8, "Perspective"),
		b("isometric", "isometric", 1, 8, "Use Isometric View"),
		b("follow_cam", "folcam", 0, 8, "Follow Camera"),
		b("fol_cam_behind", "fol_cam_behind", 0, 8, "Keep the camera behind the char"),
		b("extended_cam", "extcam", 0, 8, "Extended Camera"),
		b("ext_cam_auto_zoom", "autozoom", 0, 8, "Auto zoom"),
		f("normal_camera_rotation_speed", "nrot", 15, 1, F, 0.5, 8, "Camera Rotation Speed"),
		f("fine_camera_rotation_speed", "frot", 1, 1, F, 0.5, 8, "Fine Rotation Speed"),
		f("normal_camera_deceleration", "ncd", 0.2, 0.01, 1, 0.01, 8, "Camera Rotation Deceleration"),
		f("min_tilt_angle", "min_tilt_angle", 30, 20, 45, 1, 8, "Minimum tilt angle"),
		f("max_tilt_angle", "max_tilt_angle", 90, 60, 150, 1, 8, "Maximum tilt angle"),
		f("follow_strength", "f_strn", 0.1, 0, 1, 0.01, 8, "Follow Camera Snapiness"),
		f("const_speed", "f_con", 7, 0, 10, 1, 8, "Constant Speed"),
		f("lin_speed", "f_lin", 1, 0, 10, 1, 8, "Linear Decel."),
		f("quad_speed", "f_quad", 1, 0, 10, 1, 8, "Quadratic Decel."),
		// Troubleshoot, the rest.
		b("ati_click_workaround", "atibug", 0, 9, "ATI Bug"),
		b("use_old_clicker", "oldmclick", 0, 9, "Mouse Bug"),
		b("use_new_selection", "uns", 1, 9, "New selection"),
		b("use_compiled_vertex_array", "cva", 1, 9, "Compiled Vertex Array"),
		b("use_draw_range_elements", "dre", 1, 9, "Draw Range Elements"),
		b("use_point_particles", "upp", 1, 9, "Point Particles"),
		i("gx_adjust", "gxa", 0, -3, 3, 9, "Adjust graphics X"),
		i("gy_adjust", "gxa", 0, -3, 3, 9, "Adjust graphics Y"),
		b("poor_man", "poor", 0, 9, "Poor Man"),
	};
	return rows;
}

// Copies the data pointers from front to back by following the links, without removing anything.
// The pointers still belong to the queue or to whoever owns the data, so they must not be freed or
// used after the options are.
std::vector<void *> queue_items(queue_record *queue)
{
	std::vector<void *> items;
	for (queue_node *node = queue_front_node(queue); node; node = node->next)
		items.push_back(node->data);
	return items;
}

// Works only for multi-choice options, because it reads each queue item as a C string. A name that
// is not registered gives an empty list, the same as an option that has no choices yet.
std::vector<std::string> choices(const char *name)
{
	std::vector<std::string> labels;
	int index = find_var(name, INI_FILE_VAR);
	if (index < 0)
		return labels;
	for (void *label : queue_items(our_vars.var[index]->queue))
		labels.push_back(static_cast<const char *>(label));
	return labels;
}

// The bounds as the window will show them: floats for the float types, the
// functions' values for OPT_INT_FN.
std::vector<double> bounds_of(const option_record *opt)
{
	// The queue stores untyped pointers, so the option's type alone decides how an item is read.
	// Types not handled here give an empty vector.
	std::vector<double> bounds;
	for (void *item : queue_items(opt->queue)) {
		switch (opt->type) {
		case OPT_FLOAT:
			// Widening float to double is exact, so the expected side has to be rounded to float
			// first to match.
			bounds.push_back(*static_cast<float *>(item));
			break;
		case OPT_INT:
			bounds.push_back(*static_cast<int *>(item));
			break;
		case OPT_INT_FN:
			// The item points to a stored function pointer, hence the extra dereference before the
			// call. The function runs now, so the result reflects the state at this moment: 0 and
			// 2 for water_shader_quality.
			bounds.push_back((*static_cast<int_bound_func *>(item))());
			break;
		default:
			break;
		}
	}
	return bounds;
}

// For these three types the option's variable is a character buffer; the callers cast it on the
// strength of this answer.
bool is_string(option_type type)
{
	return type == OPT_STRING || type == OPT_PASSWORD || type == OPT_STRING_INI;
}

// The catalogue has no OPT_FLOAT_FN or OPT_FLOAT_INI rows. An option of either type would have to
// be added here and in bounds_of, because value_of reads whatever is neither string nor float as
// an int.
bool is_float(option_type type)
{
	return type == OPT_FLOAT;
}

// The value of an option as text, whatever its type.
std::string value_of(const option_record *opt)
{
	// Strings get quotes, so an empty one is still visible in a failure message. Floats print with
	// the stream's default six significant digits, so the last bits lost in a text file do not
	// count as a difference: 0.7f prints as 0.7.
	std::ostringstream out;
	if (is_string(opt->type))
		out << '"' << static_cast<const char *>(opt->var) << '"';
	else if (is_float(opt->type))
		out << *static_cast<const float *>(opt->var);
	else
		out << *static_cast<const int *>(opt->var);
	return out.str();
}

// Gives each test a freshly registered table, so values changed by one test are not what the next
// one starts from.
class OptionCatalogue : public testing::Test
{
protected:
	// Runs once, ahead of the first SetUp, so the antialiasing modes are known by the time
	// init_vars registers the choices of anti_aliasing.
	static void SetUpTestSuite() { init_fsaa_modes(); }
	void SetUp() override
	{
		// A global that would otherwise carry over from the previous test; it is cleared before
		// registration.
		options_set = 0;
		init_vars();
	}
	void TearDown() override { free_vars(); }

	// Returns null for an unknown name. The callers use the result directly, so pass only names
	// the catalogue contains.
	static option_record *option(const char *name)
	{
		int index = find_var(name, INI_FILE_VAR);
		return index < 0 ? nullptr : our_vars.var[index];
	}
};

TEST_F(OptionCatalogue, RegistersTheWholeTableInItsOrder)
{
	const std::vector<expected_option> &rows = catalogue();
	// Both counts are asserted, not just expected: a mismatch ends the test here, which keeps the
	// loop below from indexing past either table. Change both numbers when an option is added or
	// removed.
	ASSERT_EQ(171u, rows.size());
	ASSERT_EQ(171, our_vars.no);
	for (size_t n = 0; n < rows.size(); n++) {
		const expected_option &want = rows[n];
		const option_record *opt = our_vars.var[n];
		// Puts the option's name on every failure in this pass, since the checks below do not
		// mention it themselves.
		SCOPED_TRACE(want.name);
		EXPECT_STREQ(want.name, opt->name) << "at index " << n;
		EXPECT_STREQ(want.short_name, opt->short_name);
		EXPECT_EQ(want.type, opt->type);
		EXPECT_EQ(want.tab, opt->tab);
		EXPECT_STREQ(want.label, opt->display);
		// Registration alone must not mark an option as saved; the ini test below sees the flag
		// become 1 after a read.
		EXPECT_EQ(0, opt->saved);
		if (is_string(want.type)) {
			// The longest length goes with the text: 16 for username, whose variable then needs 17
			// bytes with the terminator.
			EXPECT_EQ(want.len, opt->len);
			const char *text = static_cast<const char *>(opt->var);
			if (want.text) {
				EXPECT_STREQ(want.text, text);
			} else {
				// Only the first four characters count, so http and https addresses both pass.
				EXPECT_EQ(0, strncmp(text, "http", 4)) << text;
			}
		} else if (is_float(want.type)) {
			// The expected double is rounded to float first. Without the cast 0.7 would be
			// compared with 0.7f, about 0.69999999, and fail.
			EXPECT_EQ(static_cast<float>(want.def), *static_cast<const float *>(opt->var));
		} else {
			// For shadow_map_size this is the size 1024 itself, not the position of the choice;
			// that changes once an ini file has been read.
			EXPECT_EQ(static_cast<int>(want.def), *static_cast<const int *>(opt->var));
		}
		std::vector<double> want_bounds;
		// Rounds float bounds the same way, so a step of 0.1 matches the stored float exactly.
		// Integer bounds are left alone, as a double already holds them exactly.
		for (double bound : want.bounds)
			want_bounds.push_back(is_float(want.type) ? static_cast<float>(bound) : bound);
		// Other types are skipped because their queues, where used, hold something other than
		// numbers.
		if (want.type == OPT_FLOAT || want.type == OPT_INT || want.type == OPT_INT_FN) {
			EXPECT_EQ(want_bounds, bounds_of(opt));
		}
	}
}

TEST_F(OptionCatalogue, EveryOptionIsFoundByItsLongAndItsShortName)
{
	const std::vector<expected_option> &rows = catalogue();
	// Looked up first and asserted, because the index is the expected answer for a second option
	// in the loop.
	int gx_adjust_index = find_var("gx_adjust", CMD_LINE_LONG_VAR);
	ASSERT_GE(gx_adjust_index, 0);
	// Names must match in full. "fs" is registered before "fsaa" and "sky" before "sky_clouds", so
	// a lookup that accepted a prefix would return the earlier index.
	for (size_t n = 0; n < rows.size(); n++) {
		SCOPED_TRACE(rows[n].name);
		EXPECT_EQ(static_cast<int>(n), find_var(rows[n].name, CMD_LINE_LONG_VAR));
		// The ini file uses the long name too, so both lookups must agree.
		EXPECT_EQ(static_cast<int>(n), find_var(rows[n].name, INI_FILE_VAR));
		// gy_adjust repeats gx_adjust's short name, which comes first.
		int by_short = strcmp(rows[n].name, "gy_adjust") == 0 ? gx_adjust_index : static_cast<int>(n);
		EXPECT_EQ(by_short, find_var(rows[n].short_name, CMD_LINE_SHORT_VAR));
	}
}

TEST_F(OptionCatalogue, TheSharedShortNameSetsGxAdjustAndOnlyTheLongNameReachesGyAdjust)
{
	// A local array instead of a literal, so the line may be modified while it is parsed. The
	// short form separates name and value with a space, the long form below with an equals sign.
	char short_line[] = "gxa 2";
	ASSERT_EQ(1, check_var(short_line, CMD_LINE_SHORT_VAR));
	// 2 lies inside the bounds of -3 to 3 and differs from the default 0, so the change shows, and
	// gy_adjust at 0 proves it was left alone.
	EXPECT_EQ("2", value_of(option("gx_adjust")));
	EXPECT_EQ("0", value_of(option("gy_adjust")));

	// -3 is the lower bound itself, which has to be accepted. Afterwards gx_adjust must still hold
	// the 2 from the first half.
	char long_line[] = "gy_adjust=-3";
	ASSERT_EQ(1, check_var(long_line, CMD_LINE_LONG_VAR));
	EXPECT_EQ("-3", value_of(option("gy_adjust")));
	EXPECT_EQ("2", value_of(option("gx_adjust")));
}

TEST_F(OptionCatalogue, MultiChoiceOptionsListTheirChoicesInValueOrder)
{
	// The position of a label is the value it stands for, so the order matters as much as the
	// text. log_chat, for example, defaults to 2, which is the third label, "Messages serveur".
	// Reordering labels would change the meaning of ini files already written.
	struct case_ {
		const char *name;
		std::vector<std::string> labels;
	} cases[] = {
		{"trade_log_mode",
		 {"Aucun enregistrement", "Log en console", "Log dans un fichier", "Log en console et fichier"}},
		{"windowed_chat", {"Ancien comportement", "Onglets", "Fen\xeatre"}},
		{"dark_channeltext", {"Normal", "Moyen", "Noir"}},
		{"log_chat", {"Pas discussions", "Seulement discussions", "Messages serveur", "Serveur dans srv_log.txt"}},
		{"shadow_map_size", {"256", "512", "768", "1024", "1280", "1536", "1792", "2048", "3072", "4096"}},
		// The dummy probe offers modes 0, 2, 4 and 8.
		{"anti_aliasing", {"x0", "x2", "x4", "x8"}},
		// The font loader adds the fonts' names.
		{"chat_font", {}},
		{"name_font", {}},
	};
	// Expects rather than asserts, so one wrong list does not hide the others.
	for (const case_ &c : cases)
		EXPECT_EQ(c.labels, choices(c.name)) << c.name;
}

TEST_F(OptionCatalogue, VideoModeListsTheUserSizeThenEveryModeOfTheTable)
{
	std::vector<std::string> labels = choices("video_mode");
	// Asserted because the fixed indexes below, up to 30, and the loop over the rows read these
	// entries directly. The extra one is the user-defined size at the front.
	ASSERT_EQ(1u + VIDEO_MODE_COUNT, labels.size());
	EXPECT_EQ("Pr\xe9"
		  "f\xe9rence utilisateur",
		  labels[0]);
	// The user's entry shifts everything by one: label n is row n - 1 of video_modes. Labels 1 and
	// 2 are thus rows 0 and 1, the same size in 16 and 32 bits, and label 30 is row 29.
	EXPECT_EQ("640x480x16", labels[1]);
	EXPECT_EQ("640x480x32", labels[2]);
	EXPECT_EQ("1024x768x16", labels[5]);
	EXPECT_EQ("1366x768x32", labels[30]);
	// Each row owns the text the option lists.
	std::vector<void *> items = queue_items(option("video_mode")->queue);
	// Compares addresses, not text. The option must point at the name inside video_modes, so those
	// rows have to stay in place as long as the option exists.
	for (int row = 0; row < VIDEO_MODE_COUNT; row++)
		EXPECT_EQ(static_cast<void *>(video_modes[row].name), items[row + 1]) << row;
}

TEST_F(OptionCatalogue, DescriptionsAreGivenAndFitTheirBuffer)
{
	for (int n = 0; n < our_vars.no; n++) {
		size_t length = strlen(our_vars.var[n]->description);
		EXPECT_GT(length, 0u) << our_vars.var[n]->name;
		// A text that was cut fills the buffer up to the terminator, so a length of exactly size -
		// 1 counts as cut. With a buffer of 100 bytes, 98 characters pass and 99 fail.
		EXPECT_LT(length, sizeof(our_vars.var[n]->description) - 1) << our_vars.var[n]->name << " is cut";
	}
	// A sample of descriptions compared in full, including their spelling, so correcting a text in
	// the catalogue means changing it here as well.
	struct case_ {
		const char *name;
		const char *description;
	} cases[] = {
		{"trade_log_mode", "Set how successful trades are logged."},
		{"autoupdate", "Toggles whether updates are automatically downloaded."},
		{"data_dir", "Place were we keep our data. Can only be changed with a Client restart."},
		{"limit_fps", "Limit the frame rate to reduce load on the system"},
		{"serverpopup", "Toggles whether server messages from channel 255 are displayed in a pop up window."},
		{"note_text_size", "Sets the size of the text in the notepad"},
		{"browser", "Location of your web browser (Windows users leave blank to use default browser)"},
		{"quickspells_size",
		 "Permet d'augmenter la longueur de votre barre de lancement rapide de 1 jusqu'\xe0 12 sorts"},
	};
	for (const case_ &c : cases)
		EXPECT_STREQ(c.description, get_option_description(c.name, INI_FILE_VAR)) << c.name;
	// Compares just the first sentence, which is 44 characters long; whatever follows it is free
	// to change.
	EXPECT_EQ(0, strncmp(get_option_description("enable_user_menus", INI_FILE_VAR),
			     "Create .menu files in your config directory.", 44));
}

// Sets every variable to another value than its default, so that reading the
// file back has to restore it. The time warnings stay at -1: their callback
// ignores negative values, so no line can bring them back there.
void scramble_values()
{
	// Writes straight into the variables, bypassing the callbacks and the bounds. Values may
	// therefore fall outside the allowed range, such as 101 for particles_percentage; they only
	// need to differ from the default.
	for (int n = 0; n < our_vars.no; n++) {
		option_record *opt = our_vars.var[n];
		// 13 is the length of the prefix, so this one test covers the hour, sun and day options.
		if (strncmp(opt->name, "time_warning_", 13) == 0)
			continue;
		// "x" differs from every string default in the catalogue and fits the shortest buffer.
		// Booleans are flipped rather than incremented, so they stay 0 or 1; the last branch takes
		// integers and multi-choice values.
		if (is_string(opt->type))
			strcpy(static_cast<char *>(opt->var), "x");
		else if (is_float(opt->type))
			*static_cast<float *>(opt->var) += 0.5f;
		else if (opt->type == OPT_BOOL || opt->type == OPT_BOOL_INI)
			*static_cast<int *>(opt->var) = !*static_cast<int *>(opt->var);
		else
			*static_cast<int *>(opt->var) += 1;
	}
}

TEST_F(OptionCatalogue, AnIniFileOfTheDefaultsReadsBackToTheDefaults)
{
	// Must come before the first use of get_path_config, so that the directory removed on the next
	// line is the temporary one and not the user's own.
	qvtest::use_temporary_home();
	// Clears what an earlier run may have left, so the file that is read below holds only what
	// this test writes.
	std::filesystem::remove_all(get_path_config());
	qvtest::make_dirs(get_path_config());

	// Taken before anything is written or scrambled. The position in this vector is the option's
	// index, which the final loop relies on.
	std::vector<std::string> defaults;
	for (int n = 0; n < our_vars.no; n++)
		defaults.push_back(value_of(our_vars.var[n]));
	ASSERT_EQ(1, write_qv_ini());

	// Every option got its line, appended in registration order.
	std::string content = qvtest::read_file(std::string(get_path_config()) + "vd.ini");
	// Each search starts where the previous key was found, so a key that is present but out of
	// order is not found either. The leading "\n#" and trailing "= " tie the match to a whole name
	// at the start of a line.
	size_t at = 0;
	for (int n = 0; n < our_vars.no; n++) {
		std::string key = std::string("\n#") + our_vars.var[n]->name + "= ";
		at = content.find(key, at);
		ASSERT_NE(std::string::npos, at) << our_vars.var[n]->name;
	}
	EXPECT_NE(std::string::npos, content.find("\n#password= \"\"\n"));

	scramble_values();
	// Has to replace every scrambled value; a line that was skipped or refused leaves its variable
	// wrong and shows up below under the option's name.
	ASSERT_EQ(1, read_qv_ini());
	for (int n = 0; n < our_vars.no; n++) {
		const option_record *opt = our_vars.var[n];
		SCOPED_TRACE(opt->name);
		// The size becomes the index of its choice.
		std::string want = strcmp(opt->name, "shadow_map_size") == 0 ? "3" : defaults[n];
		EXPECT_EQ(want, value_of(opt));
		// Relies on the order of the option_type enum, where the ini-only types come from
		// OPT_BOOL_INI onwards. Here that means titre_theme, affichage_barres and video_info_sent,
		// which stay unmarked even though their values are restored. A new type has to go on the
		// right side of that line.
		bool ini_only = opt->type >= OPT_BOOL_INI;
		EXPECT_EQ(ini_only ? 0 : 1, opt->saved);
	}
	// The option's own variable now holds the choice 3, as the labels run 256, 512, 768, 1024 from
	// 0. shadow_map_size is a separate variable that must hold the size in pixels, so both are
	// checked.
	EXPECT_EQ(1024, shadow_map_size);
}

} // namespace

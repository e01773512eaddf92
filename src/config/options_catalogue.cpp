/*
 * Fills the option table: init_vars runs one function per tab or part of a tab, and each add_var
 * call ties a long and a short name to a variable, a change callback, a label, a description and a
 * tab. What follows depends on the kind of option: bounds and a step for numbers, labels closed by
 * a null pointer for choices. The order of the calls matters, because the first match on a short
 * name wins and a choice is stored as the position of its label. The choices known only at run
 * time are appended last, to options that must already be there.
 */
#include "config/options_catalogue.h"

#include <cfloat>
#include <climits>

#include "render/misc_gl.h"
#include "actors/actors.h"
#include "books/books.h"
#include "books/dialogues.h"
#include "books/notepad.h"
#include "books/server_popup.h"
#include "books/user_menus.h"
#include "character/counters.h"
#include "character/session.h"
#include "character/spells.h"
#include "chat/afk.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/server_text.h"
#include "chat/urls.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/video_report.h"
#include "config/option_callbacks.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "effects/special_effects.h"
#include "fsaa/fsaa.h"
#include "gui/qvwindows.h"
#include "gui/themes.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/hud_timer.h"
#include "hud/info_combat.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "hud/minimap.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "items/trade_log.h"
#include "render/font.h"
#include "render/framebuffer.h"
#include "world/frustum.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "sound/sound.h"
#include "updater/update.h"
#include "world/camera.h"
#include "world/mapmarks.h"
#include "world/particles.h"
#include "world/q3d.h"
#include "world/reflection.h"
#include "world/selection.h"
#include "world/shadows.h"
#include "world/skybox.h"
#include "world/weather.h"

namespace
{

// The longest text each string option keeps; its buffer holds one more.
const int logo_link_length = 128;
const int theme_name_length = 20;
const int afk_message_length = 127;
// The limit for both login fields, but the name ends up shorter: change_username cuts it to
// LOGIN_FIELD_MAX, which is 15, while the password is stored by change_string and may use all 16.
const int login_field_length = 16;
// change_language reads this limit back from the registered option, so it also bounds the code
// that the language window stores.
const int language_length = 8;
const int browser_length = 70;
// Counts the name without the final "/" that change_dir_name may add: 90 characters can grow to
// 91, and with the terminator they need 92 bytes.
const int data_dir_length = 90;
const int sound_device_length = 30;

// The comparison is strict because change_string may write its terminator at index len: 128
// characters need 129 bytes. Shrinking a buffer in its own module then stops the build here
// instead of letting a long text run past the end. sizeof gives the length only as long as the
// buffers are arrays, not pointers.
static_assert(sizeof(logo_link) > logo_link_length, "logo_link holds its longest text");
static_assert(sizeof(titre_theme) > theme_name_length, "titre_theme holds its longest text");
static_assert(sizeof(afk_message) > afk_message_length, "afk_message holds its longest text");
static_assert(sizeof(login_name) > login_field_length, "login_name holds its longest text");
static_assert(sizeof(login_password) > login_field_length, "login_password holds its longest text");
static_assert(sizeof(lang) > language_length, "lang holds its longest text");
static_assert(sizeof(browser) > browser_length, "browser holds its longest text");
// The data folder gets a final "/" after its longest text.
static_assert(sizeof(datadir) > data_dir_length + 1, "datadir holds its longest text and a final /");
static_assert(sizeof(sound_device) > sound_device_length, "sound_device holds its longest text");

// Ends the choice labels of a multi-choice option.
const char *const end_of_choices = nullptr;
// The bound of the numbers that have none.
const int no_int_limit = INT_MAX;
// The largest value a float variable can take, kept as a double like the other bounds of float
// options. Bounds are written as doubles for OPT_FLOAT and as whole numbers for OPT_INT; keep to
// that when adding an option.
const double no_float_limit = FLT_MAX;

// The "%dx%dx%d" label of every row of the video-mode table follows this
// one; value n selects row n.
const char user_defined_video_mode[] = "Pr\xe9" "f\xe9rence utilisateur";

// The first 13 options of the Controls tab.
void register_controls()
{
	// A flag's callback receives no value and only flips the variable. Code that wants a certain
	// state must therefore compare first, since calling change_var on a flag that is already 1
	// switches it off.
	add_var(OPT_BOOL, "sit_lock", "sl", &sit_lock, change_var, 0, "Sit Lock",
		"Keeps your character seated: a click on the ground does not make it stand up. Hold Ctrl to walk "
		"anyway.",
		TAB_CONTROL);
	add_var(OPT_BOOL, "always_pathfinding", "alwayspathfinding", &always_pathfinding, change_var, 0,
		"Extend the range of the walk cursor",
		"Walks to a far target through the path finder, so that a click beyond the walking range still "
		"gets you there.",
		TAB_CONTROL);
	add_var(OPT_BOOL, "use_floating_messages", "floating", &use_floating_messages, change_var, 1,
		"Floating Messages", "Shows damage, healing and other gains as messages floating above the characters.",
		TAB_CONTROL);
	add_var(OPT_BOOL, "floating_session_counters", "floatingsessioncounters", &floating_session_counters,
		change_var, 0, "Floating Session Counters",
		"Also shows the increments of the session counters as messages floating above your character.",
		TAB_CONTROL);
	add_var(OPT_BOOL, "info_combat_console", "icc", &info_combat_console, change_var, 0, "Info-combat console",
		"Prints the combat information (hits, misses, damage) in the console.", TAB_CONTROL);
	add_var(OPT_BOOL, "info_combat_float_msg", "icfm", &info_combat_float_msg, change_var, 0,
		"Info-combat messages flottants",
		"Shows the combat information as short messages floating above the characters concerned.",
		TAB_CONTROL);
	// The \xe9 and \xe8 escapes are ISO-8859-1 letters. They need no break in the literal here
	// because the letters after them, l and r, are not hexadecimal digits.
	add_var(OPT_BOOL, "select_with_mouse_on_banner", "select_with_mouse_on_banner", &select_with_mouse_on_banner,
		change_var, 0, "S\xe9lection au survol de la banni\xe8re",
		"Selects a character when the mouse is over its name or health bar, not only over its body.",
		TAB_CONTROL);
	add_var(OPT_BOOL, "walk_after_spell", "walk_after_spell", &walk_after_spell, change_var, 0,
		"Lancer un sort ne vous fait pas vous arr\xe9ter",
		"Casting a spell on a target does not stop the walk you are on.", TAB_CONTROL);
	add_var(OPT_BOOL, "use_keypress_dialog_boxes", "keypressdialogues", &use_keypress_dialog_boxes, change_var, 0,
		"Keypresses in dialogue boxes",
		"Toggles the ability to press a key to select a menu option in dialogue", TAB_CONTROL);
	// The description speaks of "the above", meaning use_keypress_dialog_boxes just before it, so
	// the two should stay next to each other in this order.
	add_var(OPT_BOOL, "use_full_dialogue_window", "keypressdialoguesfullwindow", &use_full_dialogue_window,
		change_var, 0, "Keypresses allowed anywhere in dialogue boxes",
		"If set, the above will work anywhere in the Dialogue Window, if unset only on the NPC's face",
		TAB_CONTROL);
	add_var(OPT_BOOL, "disable_double_click", "disabledoubleclick", &disable_double_click, change_var, 0,
		"Disable double-click button safety",
		"A single click is enough where a double click normally confirms an action.", TAB_CONTROL);
	// change_int itself only ignores negative values, so the lower limit of 1 exists nowhere but
	// in the bounds given here.
	add_var(OPT_INT, "mouse_limit", "lmouse", &mouse_limit, change_int, 15, "Mouse Limit",
		"The most frames between two readings of what lies under the mouse. Lower values react faster but "
		"cost frame rate.",
		TAB_CONTROL, 1, no_int_limit);
	// The stored number is the position of the label: 0 logs nothing, 1 to the console, 2 to a
	// file and 3 to both. New labels belong at the end, or numbers in existing ini files change
	// their meaning.
	add_var(OPT_MULTI_LIST, "trade_log_mode", "tradelogmode", &trade_log_mode, change_int, 0, "Trade log",
		"Set how successful trades are logged.", TAB_CONTROL, "Aucun enregistrement", "Log en console",
		"Log dans un fichier", "Log en console et fichier", end_of_choices);
}

// The first 22 options of the HUD tab.
void register_hud()
{
	add_var(OPT_BOOL, "view_analog_clock", "analog", &view_analog_clock, change_var, 1, "Analog Clock",
		"Shows the analogue clock in the HUD.", TAB_HUD);
	add_var(OPT_BOOL, "view_digital_clock", "digit", &view_digital_clock, change_var, 1, "Digital Clock",
		"Shows the digital clock in the HUD.", TAB_HUD);
	add_var(OPT_BOOL, "view_knowledge_bar", "knowledge_bar", &view_knowledge_bar, change_var, 1, "Knowledge Bar",
		"Shows the progress of the current research in the HUD.", TAB_HUD);
	add_var(OPT_BOOL, "view_hud_timer", "timer", &view_hud_timer, change_var, 1, "Countdown/Stopwatch Timer",
		"Shows a countdown or stopwatch timer in the HUD. Click it to start or stop it, turn the mouse "
		"wheel over it to change its time, right-click it for its menu.",
		TAB_HUD);
	add_var(OPT_BOOL, "show_game_seconds", "show_game_seconds", &show_game_seconds, change_var, 0,
		"Show Game Seconds", "Shows the seconds of the game time in the digital clock.", TAB_HUD);
	add_var(OPT_BOOL, "show_stats_in_hud", "sstats", &show_stats_in_hud, change_var, 0, "Stats In HUD",
		"Shows your skill levels in the HUD.", TAB_HUD);
	add_var(OPT_BOOL, "show_statbars_in_hud", "sstatbars", &show_statbars_in_hud, change_var, 0,
		"StatBars In HUD", "Shows an experience bar under each skill level in the HUD.", TAB_HUD);
	add_var(OPT_BOOL, "logo_click_to_url", "logoclick", &logo_click_to_url, change_var, 0, "Logo Click To URL",
		"A click on the logo in the top right corner of the game window opens the logo link.", TAB_HUD);
	// For a text option the number after the callback is the longest text, where other kinds give
	// their default. change_program_string keeps this address from being set from inside the game,
	// because a click on the logo opens it.
	add_var(OPT_STRING, "logo_link", "logolink", logo_link, change_program_string, logo_link_length, "Logo Link",
		"The address that a click on the logo opens.", TAB_HUD);
	add_var(OPT_BOOL, "show_help_text", "shelp", &show_help_text, change_var, 1, "Help Text",
		"Shows help texts and tooltips.", TAB_HUD);
	add_var(OPT_BOOL, "always_enlarge_text", "aetext", &always_enlarge_text, change_var, 1,
		"Always Enlarge Text",
		"Always shows the extra item texts of the inventory, ground bag and trade windows, without holding "
		"Ctrl or Alt.",
		TAB_HUD);
	add_var(OPT_BOOL, "show_item_desc_text", "showitemdesctext", &show_item_desc_text, change_var, 1,
		"Item Description Text", "Shows the description of the item under the mouse.", TAB_HUD);
	add_var(OPT_BOOL, "use_alpha_border", "aborder", &use_alpha_border, change_var, 1, "Alpha Border",
		"Draws the borders of the windows with a smooth transparent edge.", TAB_HUD);
	add_var(OPT_STRING_INI, "titre_theme", "theme", titre_theme, change_string, theme_name_length, "Th\xe8me",
		"The interface theme.", TAB_HUD);
	// change_float caps only the two label sizes, so nothing in the callback holds this value
	// between 0 and 1; that range rests on the bounds given here.
	add_var(OPT_FLOAT, "chat_alpha_background", "calpha", &chat_alpha_background, change_float, 0.5f,
		"Fond transparent des messages",
		"Darkness of the backdrop behind the chat text over the game window, from 0 (none) to 1 (black).",
		TAB_HUD, 0.0, 1.0, 0.01);
	add_var(OPT_BOOL, "use_alpha_banner", "abanner", &use_alpha_banner, change_var, 0,
		"Alpha Behind Name/Health Text",
		"Draws a dark transparent backdrop behind the names and health bars of the characters.", TAB_HUD);
	add_var(OPT_BOOL, "cm_banner_disabled", "cmbanner", &cm_banner_disabled, change_var, 0,
		"Disable Name/Health Text Context Menu",
		"A right-click on your own name or health bar no longer opens its menu.", TAB_HUD);
	// The callback does more than flip the flag: it moves twelve windows between the top level and
	// the game window, keeping their place on the screen.
	add_var(OPT_BOOL, "windows_on_top", "wot", &windows_on_top, change_windows_on_top, 0, "Windows On Top",
		"Keeps the game windows above the console and map screens.", TAB_HUD);
	add_var(OPT_BOOL, "opaque_window_backgrounds", "opaquewin", &opaque_window_backgrounds, change_var, 0,
		"Use Opaque Window Backgrounds", "Draws the window backgrounds opaque instead of transparent.",
		TAB_HUD);
	add_var(OPT_INT, "exp_log_threshold", "explogthreshold", &exp_log_threshold, change_int, 5000,
		"Log exp gain to console",
		"An experience gain of at least this much is announced in the console. 0 turns the announcements "
		"off.",
		TAB_HUD, 0, no_int_limit);
	add_var(OPT_BOOL, "map_3d_markers", "3dmarks", &map_3d_markers, toggle_option_flag, 1,
		"Enable 3D Map Markers", "Shows the marks of the map as beams of light in the 3D view.", TAB_HUD);
	add_var(OPT_BOOL, "item_window_on_drop", "itemdrop", &item_window_on_drop, change_var, 1,
		"Item Window On Drop", "Opens the ground items window when you drop an item.", TAB_HUD);
}

// The five minimap options of the Controls tab.
void register_minimap()
{
	// Each change closes the minimap window and opens it again at the same place if it was shown,
	// so one step of 0.1 costs a whole new window.
	add_var(OPT_FLOAT, "minimap_scale", "minimapscale", &minimap_scale, change_minimap_scale, 0.7f,
		"Minimap Scale", "Size of the minimap window.", TAB_CONTROL, 0.5, 1.5, 0.1);
	add_var(OPT_BOOL, "minimap_lancement", "minimap_lancement", &minimap_lancement, change_var, 0,
		"Minicarte au lancement", "Opens the minimap when you enter the game.", TAB_CONTROL);
	add_var(OPT_BOOL, "pin_minimap", "pinminimap", &pin_minimap, change_var, 0, "Pin Minimap",
		"Keeps the minimap open when all windows are hidden.", TAB_CONTROL);
	add_var(OPT_BOOL, "rotate_minimap", "rotateminimap", &rotate_minimap, change_var, 1, "Rotate Minimap",
		"Turns the minimap with the camera, so that its top is the direction you look at.", TAB_CONTROL);
	add_var(OPT_BOOL, "rot_boussole", "rot_boussole", &rot_boussole, change_var, 0, "Rotation boussole",
		"Turns the compass dial with the camera; the needle stays upright.", TAB_CONTROL);
}

// The last 10 options of the HUD tab.
void register_hud_end()
{
	add_var(OPT_BOOL, "continent_map_boundaries", "cmb", &continent_map_boundaries, change_var, 1,
		"Map Boundaries On Continent Map", "Draws the outlines of the maps on the continent map.", TAB_HUD);
	add_var(OPT_BOOL, "enable_user_menus", "user_menus", &enable_user_menus, toggle_user_menus, 0,
		"Enable User Menus",
		"Create .menu files in your config directory. The first line is the menu name, then one line per "
		"item in the format \"Menus Text || command || command\". Ask for input with \"command text "
		"<prompt text>\".",
		TAB_HUD);
	// The literals are split after \xe9 because a hexadecimal escape takes in every hexadecimal
	// digit that follows. The c of the next letters is such a digit, and without the split it
	// would become part of the character code.
	add_var(OPT_INT, "min_time_between_withdraw", "min_time_between_withdraw", &min_time_between_withdraw,
		change_int, 100, "Temps entre deux r\xe9" "cup\xe9rations d'item",
		"Change la valeur entre deux r\xe9" "cup\xe9ration d'item dans la fen\xeatre de liste objet", TAB_HUD, 0,
		500);
	add_var(OPT_BOOL, "show_attr_boosted", "show_attr_boosted", &show_attr_boosted, change_var, 0,
		"Afficher les attributs",
		"Shows in the HUD how far your attributes are raised or lowered from their base values.", TAB_HUD);
	add_var(OPT_BOOL, "view_mp", "view_mp", &view_mp, change_var, 0, "Afficher les points de mana",
		"Shows your mana points above your character.", TAB_HUD);
	add_var(OPT_BOOL, "view_mana_bar", "view_mana_bar", &view_mana_bar, change_var, 0,
		"Afficher la barre de mana", "Shows a mana bar above your character.", TAB_HUD);
	// Split for the same reason as above: the e after the accented letter is a hexadecimal digit
	// too.
	add_var(OPT_BOOL, "show_coord_2", "show_coord_2", &show_coord_2, change_var, 0,
		"Afficher les coordon\xe9" "es", "Shows your position on the map in the HUD.", TAB_HUD);
	// The bounds 1 and 36 repeat the limits in change_quickitems_size, which clamps by itself: 50
	// becomes 36 and 0 becomes 1. Change both places together, or the table and the callback will
	// disagree on what is allowed.
	add_var(OPT_INT, "quickitems_size", "qi_size", &quickitems_size, change_quickitems_size, 6,
		"Taille de la barre d'objets", "Number of slots of the quick-item bar, from 1 to 36.", TAB_HUD, 1, 36);
	add_var(OPT_INT, "quickspells_size", "qs_size", &quickspells_size, change_quickspells_size, 6,
		"Taille de la barre de sorts",
		"Permet d'augmenter la longueur de votre barre de lancement rapide de 1 jusqu'\xe0 12 sorts", TAB_HUD,
		1, 20);
	// Its callback also switches the HUD sizes between 0 and 64 by 49 pixels and sets the
	// projection again, so writing the variable directly would leave the view as it was.
	add_var(OPT_BOOL_INI, "affichage_barres", "affich_barres", &affichage_barres, change_affichage_barres, 1,
		"Affichage des bordures", "Shows the HUD bars at the right and at the bottom of the game window.",
		TAB_HUD);
}

void register_chat()
{
	// The order of the labels is fixed by change_windowed_chat, which tests for the numbers: 0 is
	// the old console, 1 the tabs and 2 the window. Going from 1 or 2 to another mode also
	// converts the open tabs.
	add_var(OPT_MULTI_LIST, "windowed_chat", "winchat", &windowed_chat, change_windowed_chat, 1,
		"Gestion des messages",
		"How the chat channels are shown: all in the console as before, as tabs above the input line, or "
		"in a chat window of their own.",
		TAB_CHAT, "Ancien comportement", "Onglets", "Fen\xeatre", end_of_choices);
	// change_separate_flag rebuilds the chat window if there is one, so the tab follows the option
	// at once. Without a chat window only the flag changes.
	add_var(OPT_BOOL, "local_chat_separate", "locsep", &local_chat_separate, change_separate_flag, 0,
		"Separate Local Chat", "Shows local chat in a tab of its own.", TAB_CHAT);
	add_var(OPT_BOOL, "guild_chat_separate", "gmsep", &guild_chat_separate, change_separate_flag, 1,
		"Separate Guild Chat", "Shows guild chat in a tab of its own.", TAB_CHAT);
	add_var(OPT_BOOL, "server_chat_separate", "scsep", &server_chat_separate, change_separate_flag, 0,
		"Separate Server Messages", "Shows the server's messages in a tab of their own.", TAB_CHAT);
	add_var(OPT_BOOL, "mod_chat_separate", "modsep", &mod_chat_separate, change_separate_flag, 0,
		"Separate Moderator Chat", "Shows moderator chat in a tab of its own.", TAB_CHAT);
	add_var(OPT_BOOL, "dev_chat_separate", "devsep", &dev_chat_separate, change_var, 0, "Separate Dev Chat",
		"Shows developer chat in a tab of its own.", TAB_CHAT);
	add_var(OPT_BOOL, "coord_chat_separate", "coordsep", &coord_chat_separate, change_var, 0,
		"Separate Coord Chat", "Shows coordinator chat in a tab of its own.", TAB_CHAT);
	add_var(OPT_BOOL, "highlight_tab_on_nick", "highlight", &highlight_tab_on_nick, change_var, 1,
		"Highlight Tabs On Name", "Highlights a chat tab when a new line in it mentions your name.", TAB_CHAT);
	add_var(OPT_BOOL, "summoning_filter", "summ_filter", &summoning_filter, change_var, 0, "Summoning filter",
		"Hides the messages about summoned creatures; they are still counted.", TAB_CHAT);
	add_var(OPT_INT, "time_warning_hour", "warn_h", &time_warning_hour, change_int, -1,
		"Time warning for new hour",
		"Warns you this many game minutes before every new hour. -1 turns the warning off.", TAB_CHAT, -1, 30);
	add_var(OPT_INT, "time_warning_sun", "warn_s", &time_warning_sun, change_int, -1,
		"Time warning for dawn/dusk",
		"Warns you this many game minutes before sunrise and sunset. -1 turns the warning off.", TAB_CHAT, -1,
		30);
	add_var(OPT_INT, "time_warning_day", "warn_d", &time_warning_day, change_int, -1,
		"Time warning for new #day",
		"Warns you this many game minutes before every new day. -1 turns the warning off.", TAB_CHAT, -1, 30);
	// The variable keeps minutes, while the callback also derives the interval in milliseconds:
	// the default of 5 gives 300000. With 0 the interval is 0 as well.
	add_var(OPT_INT, "auto_afk_time", "afkt", &auto_afk_time, change_afk_time, 5, "AFK Time",
		"Minutes without activity after which you are marked away from the keyboard. 0 turns this off.",
		TAB_CHAT, 0, no_int_limit);
	add_var(OPT_STRING, "afk_message", "afkm", afk_message, change_string, afk_message_length, "AFK Message",
		"The reply sent to the players who write to you while you are away.", TAB_CHAT);
	add_var(OPT_BOOL, "afk_local", "afkl", &afk_local, change_var, 0, "Save Local Chat Messages When AFK",
		"While you are away, also keeps the local chat lines that mention you.", TAB_CHAT);
	add_var(OPT_BOOL, "afk_snd_warning", "afks", &afk_snd_warning, change_var, 0, "Play AFK Message Sound",
		"Plays a sound when a message arrives while you are away.", TAB_CHAT);
	add_var(OPT_BOOL, "use_global_ignores", "gign", &use_global_ignores, change_var, 1, "Global Ignores",
		"Also ignores the names of the shared ignore list.", TAB_CHAT);
	add_var(OPT_BOOL, "save_ignores", "sign", &save_ignores, change_var, 1, "Save Ignores",
		"Saves the names and words you add to your ignore and filter lists.", TAB_CHAT);
	// Switching this on during the game loads the filter lists again; while the options are still
	// being read, the callback leaves the loading out.
	add_var(OPT_BOOL, "use_global_filters", "gfil", &use_global_filters, change_global_filters, 1,
		"Global Filter", "Also filters the words of the shared filter list.", TAB_CHAT);
	add_var(OPT_BOOL, "caps_filter", "caps", &caps_filter, change_var, 1, "Caps Filter",
		"Shows the messages written all in capital letters in lower case.", TAB_CHAT);
	add_var(OPT_BOOL, "show_timestamp", "timestamp", &show_timestamp, change_var, 0, "Horodatage des messages",
		"Shows the time at the start of every chat line.", TAB_CHAT);
	// The position of the label picks the brightness of the input line in change_dark_channeltext:
	// 1.0, 0.6 or 0.16. A fourth label would need a fourth shade there, otherwise choosing it
	// would leave the colour unchanged.
	add_var(OPT_MULTI_ROW, "dark_channeltext", "dark_channeltext", &dark_channeltext, change_dark_channeltext, 0,
		"Couleur texte console", "Colour of the text of the chat lines: normal, medium or dark.", TAB_CHAT,
		"Normal", "Moyen", "Noir", end_of_choices);
}

// chat_font and name_font get their choices from the font loader.
void register_fonts()
{
	// The lower bound of 0 is not what ends up stored: change_chat_text_size raises any size that
	// would make the text less than one pixel high. It then adapts the console, the tabs and the
	// input line to the result.
	add_var(OPT_FLOAT, "chat_text_size", "csize", &chat_text_size, change_chat_text_size, 1, "Chat Text Size",
		"Size of the chat and console text.", TAB_FONT, 0.0, no_float_limit, 0.01);
	// The upper bound repeats max_label_text_size in the callbacks, which change_float enforces
	// for this option and the next one. Raising only the number here would have no effect beyond
	// 2.
	add_var(OPT_FLOAT, "name_text_size", "nsize", &name_text_size, change_float, 1, "Name Text Size",
		"Size of the names and texts over the characters.", TAB_FONT, 0.0, 2.0, 0.01);
	add_var(OPT_FLOAT, "taille_titre_texte", "taille_titre_texte", &taille_titre_texte, change_float, 1,
		"Taille des titres", "Size of the titles over the characters.", TAB_FONT, 0.0, 2.0, 0.01);
	// The callback raises the reload flag of the books besides storing the size, and it applies
	// the same minimum of one pixel as the chat text.
	add_var(OPT_FLOAT, "book_text_size", "booksize", &book_text_size, change_book_text_size, 1,
		"Taille des textes des livres", "Permet de modifier le taille des textes des livres.", TAB_FONT, 0.0,
		no_float_limit, 0.01);
	add_var(OPT_FLOAT, "note_text_size", "notesize", &note_text_size, change_note_text_size, 0.8f,
		"Notepad Text Size", "Sets the size of the text in the notepad", TAB_FONT, 0.0, no_float_limit, 0.01);
	add_var(OPT_FLOAT, "mapmark_text_size", "marksize", &mapmark_text_size, change_float, 0.3f,
		"Mapmark Text Size", "Size of the marks and their texts on the map.", TAB_FONT, 0.0, no_float_limit,
		0.01);
	// No labels are given yet, but the end marker is still needed: it is what tells where the list
	// stops, even an empty one.
	add_var(OPT_MULTI_LIST, "chat_font", "cfont", &chat_font, change_chat_font, 0, "Chat Font",
		"Font of the chat and console text.", TAB_FONT, end_of_choices);
	add_var(OPT_MULTI_LIST, "name_font", "nfont", &name_font, change_int, 0, "Name Font",
		"Font of the names over the characters.", TAB_FONT, end_of_choices);
}

void register_server()
{
	add_var(OPT_STRING, "username", "u", login_name, change_username, login_field_length, "Username",
		"Your login name.", TAB_SERVER);
	// What sets the password apart is its option type, not its callback: change_string stores it
	// like any other text. Registering it as OPT_STRING would lose that difference.
	add_var(OPT_PASSWORD, "password", "p", login_password, change_string, login_field_length, "Password",
		"Your password; it is never written to the ini file.", TAB_SERVER);
	// The numbers 0 to 3 follow the order of the labels, so the default of 2 keeps the chat
	// together with the server messages.
	add_var(OPT_MULTI_LIST, "log_chat", "log", &log_chat, change_int, 2, "Log Messages",
		"What the chat log keeps: nothing, the chat only, the chat and the server messages, or the server "
		"messages in a file of their own, srv_log.txt.",
		TAB_SERVER, "Pas discussions", "Seulement discussions", "Messages serveur", "Serveur dans srv_log.txt",
		end_of_choices);
	add_var(OPT_BOOL, "buddy_log_notice", "buddy_log_notice", &buddy_log_notice, change_var, 1,
		"Log Buddy Sign On/Off", "Tells you when your buddies log on and off.", TAB_SERVER);
	// change_language looks this option up by its long name to find the length limit and to mark
	// it unsaved. Under another name the language would still change for this run, but the mark
	// would be missing and an error logged.
	add_var(OPT_STRING, "language", "lang", lang, change_string, language_length, "Language",
		"The language of the texts: the name of a folder of \"languages\".", TAB_SERVER);
	add_var(OPT_STRING, "browser", "b", browser, change_program_string, browser_length, "Browser",
		"Location of your web browser (Windows users leave blank to use default browser)", TAB_SERVER);
	add_var(OPT_BOOL, "write_ini_on_exit", "wini", &write_ini_on_exit, change_var, 1, "Save INI",
		"Writes the options to the ini file at every save: on exit and periodically.", TAB_SERVER);
	// change_dir_name recognises this option by the address of datadir and passes the name to
	// set_datadir instead of copying it, so the variable registered here must be datadir itself.
	add_var(OPT_STRING, "data_dir", "dir", datadir, change_dir_name, data_dir_length, "Data Directory",
		"Place were we keep our data. Can only be changed with a Client restart.", TAB_SERVER);
	add_var(OPT_BOOL, "serverpopup", "spu", &serverpopup, change_var, 1, "Use Special Text Window",
		"Toggles whether server messages from channel 255 are displayed in a pop up window.", TAB_SERVER);
	// The minimum of 10 minutes stands only in the bounds; change_save_delay takes what it is
	// given. It turns the default of 30 into an interval of 1800000 ms.
	add_var(OPT_INT, "delai_sauve", "delaisauve", &delai_sauve, change_save_delay, 30,
		"D\xe9lai pour la sauvegarde", "Minutes between two automatic saves, at least 10.", TAB_SERVER, 10,
		no_int_limit);
	add_var(OPT_BOOL, "autoupdate", "aup", &autoupdate, change_var, 1, "Automatic Updates",
		"Toggles whether updates are automatically downloaded.", TAB_SERVER);
}

void register_gain(const char *name, const char *short_name, float *var, const char *label,
		   const char *description)
{
	// Every volume registered here shares the default of 1, the range 0 to 1 and the step of 0.1.
	// change_gain allows a tiny excess over 1 for rounding and stores 0 for anything else outside,
	// so a volume of 2 means silence, not full volume.
	add_var(OPT_FLOAT, name, short_name, var, change_gain, 1, label, description, TAB_AUDIO, 0.0, 1.0, 0.1);
}

void register_audio()
{
	add_var(OPT_BOOL, "disable_sound", "nosound", &disable_sound, toggle_no_sound, 0,
		"Disable Sound & Music System", "Turns the whole sound and music system off.", TAB_AUDIO);
	add_var(OPT_STRING, "sound_device", "snddev", sound_device, change_string, sound_device_length,
		"Sound Device", "Name of the sound device to use; leave it empty for the default device.", TAB_AUDIO);
	add_var(OPT_BOOL, "enable_sound", "sound", &enable_sound, toggle_sounds, 0, "Enable Sound Effects",
		"Plays the sound effects.", TAB_AUDIO);
	register_gain("sound_gain", "sgain", &sound_gain, "Overall Sound Effects Volume",
		      "Volume of all sound effects.");
	register_gain("crowd_gain", "crgain", &crowd_gain, "Crowd Sounds Volume",
		      "Volume of the sounds of the crowds around you.");
	register_gain("enviro_gain", "envgain", &enviro_gain, "Environmental Sounds Volume",
		      "Volume of the sounds of the surroundings.");
	register_gain("actor_gain", "again", &actor_gain, "Character Sounds Volume",
		      "Volume of the sounds the characters make.");
	register_gain("walking_gain", "wgain", &walking_gain, "Walking Sounds Volume", "Volume of the footsteps.");
	register_gain("gamewin_gain", "gwgain", &gamewin_gain, "Item and Inventory Sounds Volume",
		      "Volume of the item and inventory sounds.");
	register_gain("client_gain", "clgain", &client_gain, "Misc Client Sounds Volume",
		      "Volume of the other sounds of the client.");
	register_gain("warn_gain", "wrngain", &warn_gain, "Text Warning Sounds Volume",
		      "Volume of the sounds that text warnings play.");
	add_var(OPT_BOOL, "enable_music", "music", &enable_music, toggle_music, 0, "Enable Music", "Plays music.",
		TAB_AUDIO);
	register_gain("music_gain", "mgain", &music_gain, "Music Volume", "Volume of the music.");
}

// video_mode and anti_aliasing get the rest of their choices from
// add_run_time_choices.
void register_video()
{
	// Ties in with video_mode below: once the video is up, change_video_mode refuses the
	// user-defined size as long as this flag is set.
	add_var(OPT_BOOL, "full_screen", "fs", &full_screen, change_full_screen, 0, "Full Screen",
		"Runs the client full screen.", TAB_VIDEO);
	// Only choice 0 is named here. The rows of the mode table are appended later as choices 1, 2
	// and so on, so the default of 4 means the fourth row. After a change in a running client the
	// player is told to restart.
	add_var(OPT_MULTI_LIST, "video_mode", "vid", &video_mode, change_video_mode, 4, "Video Mode",
		"The video mode you wish to use", TAB_VIDEO, user_defined_video_mode, end_of_choices);
	add_var(OPT_BOOL, "disable_window_adjustment", "nowindowadjustment", &disable_window_adjustment, change_var,
		0, "Disable window size adjustment",
		"Keeps the window at the size of its video mode instead of fitting it into the screen.", TAB_VIDEO);
	// Width and height count for choice 0 of video_mode. change_int ignores only negative values,
	// so the minimum of 640 by 480 comes from the bounds.
	add_var(OPT_INT, "video_width", "width", &video_width, change_int, 640, "Userdefined width",
		"Width of the window for the user-defined video mode.", TAB_VIDEO, 640, no_int_limit);
	add_var(OPT_INT, "video_height", "height", &video_height, change_int, 480, "Userdefined height",
		"Height of the window for the user-defined video mode.", TAB_VIDEO, 480, no_int_limit);
	add_var(OPT_INT, "limit_fps", "lfps", &limit_fps, change_int, 0, "Limit FPS",
		"Limit the frame rate to reduce load on the system", TAB_VIDEO, 0, no_int_limit);
	// The lower bound stays above 0 because SDL turns the display black at a gamma of 0, which
	// would leave the player unable to see the option to undo it.
	add_var(OPT_FLOAT, "gamma", "g", &gamma_var, change_gamma, 1, "Gamma", "Brightness of the display.", TAB_VIDEO,
		0.1, 3.0, 0.05);
	add_var(OPT_BOOL, "disable_gamma_adjust", "dga", &disable_gamma_adjust, change_var, 0,
		"Disable Gamma Adjustment", "Leaves the display's gamma as it is.", TAB_VIDEO);
	// Choice 0 is mode 0. The supported modes follow at run time, so a choice is a position in
	// that list and not a mode number; change_fsaa translates it and keeps the mode in
	// fsaa_samples.
	add_var(OPT_MULTI_ROW, "anti_aliasing", "fsaa", &anti_aliasing, change_fsaa, 0, "Anti-Aliasing",
		"Smooths the edges of what is drawn. Takes effect at the next start.", TAB_VIDEO,
		get_fsaa_mode_name(0), end_of_choices);
	// The reflection buffer is built only while this is on, and the limit for shadow maps then
	// comes from the driver instead of the window size. The callback therefore rebuilds all frame
	// buffers, even after a refusal.
	add_var(OPT_BOOL, "use_frame_buffer", "fb", &use_frame_buffer, change_frame_buffer, 0,
		"Toggle Frame Buffer Support",
		"Draws reflections and shadow maps through frame buffers, where the graphics card has them.",
		TAB_VIDEO);
	// The bounds are functions because the upper one changes during the run: it is 2 until the
	// extensions are known and then whatever the card can do. A fixed number would either offer
	// too much or rule out what works.
	add_var(OPT_INT_FN, "water_shader_quality", "water_shader_quality", &water_shader_quality,
		change_water_shader_quality, 1, "  water shader quality",
		"Quality of the water shader with frame buffers: 0 none, 1 without and 2 with the moving noise.",
		TAB_VIDEO, int_zero_func, get_max_water_shader_quality);
	// The flag itself limits nothing; its callback recomputes the number of skin slots, which also
	// depends on poor_man, so the two options must go through the same function.
	add_var(OPT_BOOL, "small_actor_texture_cache", "small_actor_tc", &small_actor_texture_cache,
		change_small_actor_texture_cache, 0, "Small actor texture cache",
		"Keeps fewer character textures in memory, for graphics cards with little memory.", TAB_VIDEO);
	// On a card without vertex buffers this simply stays off: the callback passes no refusal text,
	// unlike the one for compiled vertex arrays.
	add_var(OPT_BOOL, "use_vertex_buffers", "vbo", &use_vertex_buffers, change_vertex_buffers, 0,
		"Vertex Buffer Objects", "Keeps the 3D objects' data on the graphics card.", TAB_VIDEO);
	add_var(OPT_BOOL_INI, "video_info_sent", "svi", &video_info_sent, change_var, 0, "Video info sent",
		"Set once the report of your video capabilities has reached the server.", TAB_VIDEO);
}

void register_gfx()
{
	// Changing this also sets use_shadow_mapping, the next option: off together with the shadows,
	// and on with them where the card allows it. To have plain shadows, shadow mapping must be
	// switched off afterwards.
	add_var(OPT_BOOL, "shadows_on", "shad", &shadows_on, change_shadows, 0, "Shadows", "Draws shadows.",
		TAB_GFX);
	// Can be refused on its own: once the extensions are known the card needs three texture units
	// and two extensions, otherwise the flag stays 0 and the console says why.
	add_var(OPT_BOOL, "use_shadow_mapping", "sm", &use_shadow_mapping, change_shadow_mapping, 0,
		"Shadow Mapping", "Draws the shadows with shadow maps, which look better but need a recent graphics card.",
		TAB_GFX);
	// The default is a size; the callback turns it into the choice index.
	add_var(OPT_MULTI_LIST, "shadow_map_size", "smsize", &shadow_map_size_index, change_shadow_map_size, 1024,
		"Shadow Map Size",
		"Size of the shadow map in pixels: bigger maps give sharper shadows but cost memory and speed.",
		TAB_GFX, "256", "512", "768", "1024", "1280", "1536", "1792", "2048", "3072", "4096", end_of_choices);
	add_var(OPT_BOOL, "no_adjust_shadows", "noadj", &no_adjust_shadows, change_var, 0, "Don't Adjust Shadows",
		"Keeps shadows and eye candy on when the frame rate gets very low.", TAB_GFX);
	// Needs at least two texture units. On a card with fewer it drops to 0 without a message,
	// although the default is on.
	add_var(OPT_BOOL, "clouds_shadows", "cshad", &clouds_shadows, change_clouds_shadows, 1, "Cloud Shadows",
		"Draws the shadows of the clouds on the ground.", TAB_GFX);
	// The reflection buffer exists only while this is on, so each flip frees and rebuilds the
	// frame buffers. The water shader quality must be above 0 as well.
	add_var(OPT_BOOL, "show_reflection", "refl", &show_reflection, change_reflection, 1, "Show Reflections",
		"Draws the reflections on water.", TAB_GFX);
	// The long name differs from the variable: the ini file and lookups by name say render_fog,
	// while the code says use_fog.
	add_var(OPT_BOOL, "render_fog", "fog", &use_fog, change_var, 1, "Render Fog", "Draws fog.", TAB_GFX);
	add_var(OPT_BOOL, "show_weather", "weather", &show_weather, change_var, 1, "Show Weather Effects",
		"Shows rain, snow and the other weather effects.", TAB_GFX);
	// The five sky options share a callback that updates the sky colours after the flip.
	// change_poor_man clears the other four but leaves this one, so the sky itself is still drawn.
	add_var(OPT_BOOL, "skybox_show_sky", "sky", &skybox_show_sky, change_sky_var, 1, "Show Sky",
		"Draws the sky.", TAB_GFX);
	add_var(OPT_BOOL, "skybox_show_clouds", "sky_clouds", &skybox_show_clouds, change_sky_var, 1, "Show Clouds",
		"Draws the clouds in the sky.", TAB_GFX);
	add_var(OPT_BOOL, "skybox_show_sun", "sky_sun", &skybox_show_sun, change_sky_var, 1, "Show Sun",
		"Draws the sun.", TAB_GFX);
	add_var(OPT_BOOL, "skybox_show_moons", "sky_moons", &skybox_show_moons, change_sky_var, 1, "Show Moons",
		"Draws the moons.", TAB_GFX);
	add_var(OPT_BOOL, "skybox_show_stars", "sky_stars", &skybox_show_stars, change_sky_var, 1, "Show Stars",
		"Draws the stars.", TAB_GFX);
	// The default is the value the variable holds when this runs, so it is set in one place, at
	// the variable's definition. This works only while nothing has changed the variable before
	// init_vars. max_zoom_level and normal_camera_deceleration do the same.
	add_var(OPT_INT, "skybox_update_delay", "skybox_update_delay", &skybox_update_delay, change_int,
		skybox_update_delay, "Sky Update Delay",
		"Seconds between two updates of the sky colours; 0 updates them every frame.", TAB_GFX, 0, 60);
	// The bounds match the callback, and they matter: change_particles_percentage answers a value
	// over 100 by turning the particles off instead of using 100.
	add_var(OPT_INT, "particles_percentage", "pp", &particles_percentage, change_particles_percentage, 100,
		"Particle Percentage", "Share of the particles drawn, in per cent; 0 turns the particles off.",
		TAB_GFX, 0, 100);
	add_var(OPT_BOOL, "special_effects", "sfx", &special_effects, change_var, 1, "Toggle Special Effects",
		"Shows the special effects the server asks for.", TAB_GFX);
	// Needs two texture units and OpenGL 1.5; on a lesser card the default of 1 falls back to 0
	// without a message once the extensions are known.
	add_var(OPT_BOOL, "use_eye_candy", "ec", &use_eye_candy, change_eye_candy, 1, "Enable Eye Candy",
		"Shows the spell, harvesting and other particle effects.", TAB_GFX);
	add_var(OPT_BOOL, "enable_blood", "eb", &enable_blood, change_var, 0, "Enable Blood",
		"Shows blood when characters are hurt.", TAB_GFX);
	add_var(OPT_BOOL, "use_harvesting_eye_candy", "uharvec", &use_harvesting_eye_candy, change_var, 0,
		"Enable harvesting effect", "Shows an effect around your character while it harvests.", TAB_GFX);
	add_var(OPT_BOOL, "use_lamp_halo", "ulh", &use_lamp_halo, change_var, 0, "Use Lamp Halos",
		"Draws halos around lamps, torches and candles.", TAB_GFX);
	add_var(OPT_BOOL, "use_fancy_smoke", "ufs", &use_fancy_smoke, change_var, 0, "Use Fancy Smoke",
		"Draws smoke in more detail.", TAB_GFX);
	// Tied to the next option: each callback reads the other's variable so that the maximum stays
	// above the minimum. The lower bounds, 2 here and 1 there, leave room for the gap of one they
	// keep.
	add_var(OPT_FLOAT, "max_ec_framerate", "ecmaxf", &max_ec_framerate, change_max_ec_framerate, 45,
		"Max Effects Framerate", "Frame rate from which the effects are drawn in full detail.", TAB_GFX, 2.0,
		no_float_limit, 1.0);
	add_var(OPT_FLOAT, "min_ec_framerate", "ecminf", &min_ec_framerate, change_min_ec_framerate, 15,
		"Min Effects Framerate", "Frame rate below which the effects are drawn in the least detail.", TAB_GFX,
		1.0, no_float_limit, 1.0);
	// No frame rate is below 0, so a threshold of 0 amounts to drawing the light columns at any
	// speed.
	add_var(OPT_INT, "light_columns_threshold", "lct", &light_columns_threshold, change_int, 5,
		"Light columns threshold", "Frame rate below which the light columns are not drawn.", TAB_GFX, 0,
		no_int_limit);
	// A rate, not a delay: the default of 40 allows one update every 25 ms, and a higher number
	// means more work.
	add_var(OPT_INT, "max_idle_cycles_per_second", "micps", &max_idle_cycles_per_second, change_int, 40,
		"Max Idle Cycles Per Second", "The most updates of the effects per second.", TAB_GFX, 1,
		no_int_limit);
}

void register_camera()
{
	// Uses change_projection_float rather than change_float because a new distance alters the
	// projection and what is in view. Before the video is up the value is only stored.
	add_var(OPT_FLOAT, "far_plane", "far_plane", &far_plane, change_projection_float, 100,
		"Maximum Viewing Distance", "How far you can see.", TAB_CAMERA, 40.0, 200.0, 1.0);
	add_var(OPT_FLOAT, "far_reflection_plane", "far_reflection_plane", &far_reflection_plane,
		change_projection_float, 100, "Maximum Reflection Distance", "How far the reflections reach.",
		TAB_CAMERA, 0.0, 200.0, 1.0);
	// Here change_float is enough, since the zoom limit has no projection to renew. As with the
	// sky delay, the default is the variable's own starting value.
	add_var(OPT_FLOAT, "max_zoom_level", "maxzoomlevel", &max_zoom_level, change_float, max_zoom_level,
		"Maximum Camera Zoom Out", "How far the camera can zoom out.", TAB_CAMERA, 4.0, 8.0, 0.5);
	add_var(OPT_FLOAT, "perspective", "perspective", &perspective, change_projection_float, 0.15f, "Perspective",
		"Strength of the perspective of the 3D view.", TAB_CAMERA, 0.01, 0.8, 0.01);
	// Excludes the extended camera: either callback clears the other flag when its own is switched
	// on. The defaults, 1 here and 0 there, must respect that too, because a flag set by default
	// passes through no such check.
	add_var(OPT_BOOL, "isometric", "isometric", &isometric, change_isometric, 1, "Use Isometric View",
		"Shows the world in isometric view, without perspective.", TAB_CAMERA);
	add_var(OPT_BOOL, "follow_cam", "folcam", &follow_cam, toggle_follow_cam, 0, "Follow Camera",
		"The camera turns with your character as it walks.", TAB_CAMERA);
	add_var(OPT_BOOL, "fol_cam_behind", "fol_cam_behind", &fol_cam_behind, toggle_follow_cam_behind, 0,
		"Keep the camera behind the char", "The follow camera stays right behind your character.",
		TAB_CAMERA);
	// Only switching this on has further effects: it clears isometric and renews the projection.
	// Switching it off does not bring the isometric view back.
	add_var(OPT_BOOL, "extended_cam", "extcam", &extended_cam, toggle_extended_cam, 0, "Extended Camera",
		"Lets the camera tilt further and turns the isometric view off.", TAB_CAMERA);
	add_var(OPT_BOOL, "ext_cam_auto_zoom", "autozoom", &ext_cam_auto_zoom, change_var, 0, "Auto zoom",
		"The extended camera zooms in by itself when the ground would come between it and your character.",
		TAB_CAMERA);
	add_var(OPT_FLOAT, "normal_camera_rotation_speed", "nrot", &normal_camera_rotation_speed, change_float, 15,
		"Camera Rotation Speed", "How fast the camera turns with the rotation keys.", TAB_CAMERA, 1.0,
		no_float_limit, 0.5);
	add_var(OPT_FLOAT, "fine_camera_rotation_speed", "frot", &fine_camera_rotation_speed, change_float, 1,
		"Fine Rotation Speed", "How fast the camera turns with the fine rotation keys.", TAB_CAMERA, 1.0,
		no_float_limit, 0.5);
	add_var(OPT_FLOAT, "normal_camera_deceleration", "ncd", &normal_camera_deceleration, change_float,
		normal_camera_deceleration, "Camera Rotation Deceleration",
		"How quickly the camera stops turning once the rotation key is released.", TAB_CAMERA, 0.01, 1.0,
		0.01);
	// The ranges of the two limits, 20 to 45 and 60 to 150, do not overlap, so the lowest angle
	// stays under the highest without a test. change_tilt_angle relies on that. Both are stored as
	// positive angles, though the camera's own value is negative.
	add_var(OPT_FLOAT, "min_tilt_angle", "min_tilt_angle", &min_tilt_angle, change_tilt_angle, 30,
		"Minimum tilt angle", "The lowest angle the extended camera tilts to.", TAB_CAMERA, 20.0, 45.0, 1.0);
	add_var(OPT_FLOAT, "max_tilt_angle", "max_tilt_angle", &max_tilt_angle, change_tilt_angle, 90,
		"Maximum tilt angle", "The highest angle the extended camera tilts to.", TAB_CAMERA, 60.0, 150.0, 1.0);
	add_var(OPT_FLOAT, "follow_strength", "f_strn", &follow_strength, change_float, 0.1f,
		"Follow Camera Snapiness", "How quickly the follow camera catches up with your character.", TAB_CAMERA,
		0.0, 1.0, 0.01);
	add_var(OPT_FLOAT, "const_speed", "f_con", &const_speed, change_float, 7, "Constant Speed",
		"The constant part of the follow camera's turning speed.", TAB_CAMERA, 0.0, 10.0, 1.0);
	add_var(OPT_FLOAT, "lin_speed", "f_lin", &lin_speed, change_float, 1, "Linear Decel.",
		"The part of the follow camera's turning speed that grows with the angle left to turn.", TAB_CAMERA,
		0.0, 10.0, 1.0);
	add_var(OPT_FLOAT, "quad_speed", "f_quad", &quad_speed, change_float, 1, "Quadratic Decel.",
		"The part of the follow camera's turning speed that grows with the square of the angle left to "
		"turn.",
		TAB_CAMERA, 0.0, 10.0, 1.0);
}

// Stands apart from the other troubleshooting options because init_vars registers it much earlier,
// right after the controls; moving it into register_troubleshoot would change its place in the
// table.
void register_show_fps()
{
	add_var(OPT_BOOL, "show_fps", "fps", &show_fps, change_var, 1, "Show FPS",
		"Shows the frame rate in the top right corner of the game window.", TAB_TROUBLESHOOT);
}

// The troubleshooting tab after show_fps. gy_adjust repeats the short name
// of gx_adjust, which matches first.
void register_troubleshoot()
{
	add_var(OPT_BOOL, "ati_click_workaround", "atibug", &ati_click_workaround, change_var, 0, "ATI Bug",
		"Corrects where clicks land on graphics cards that misreport depth at 32 bits per pixel.",
		TAB_TROUBLESHOOT);
	add_var(OPT_BOOL, "use_old_clicker", "oldmclick", &use_old_clicker, change_var, 0, "Mouse Bug",
		"Finds the ground under the mouse by the older ray method, for graphics cards on which clicks land "
		"in the wrong place.",
		TAB_TROUBLESHOOT);
	// Needs texture combining, a second texture unit and a display of 32 bits per pixel. If one is
	// missing, the default of 1 becomes 0 without a message.
	add_var(OPT_BOOL, "use_new_selection", "uns", &use_new_selection, change_new_selection, 1, "New selection",
		"Finds what lies under the mouse by colour coding, which is faster on most graphics cards.",
		TAB_TROUBLESHOOT);
	// A card without the extension gets a message and the option stays off, as with the point
	// particles below.
	add_var(OPT_BOOL, "use_compiled_vertex_array", "cva", &use_compiled_vertex_array,
		change_compiled_vertex_array, 1, "Compiled Vertex Array",
		"Locks the vertex arrays of the 3D objects while they are drawn.", TAB_TROUBLESHOOT);
	add_var(OPT_BOOL, "use_draw_range_elements", "dre", &use_draw_range_elements, change_var, 1,
		"Draw Range Elements", "Draws the 3D objects by ranges of vertices.", TAB_TROUBLESHOOT);
	add_var(OPT_BOOL, "use_point_particles", "upp", &use_point_particles, change_point_particles, 1,
		"Point Particles", "Draws the particles as point sprites, which is faster where the card has them.",
		TAB_TROUBLESHOOT);
	// Registered with change_signed_int because the range runs from -3 to 3: change_int would
	// silently ignore every value below 0.
	add_var(OPT_INT, "gx_adjust", "gxa", &gx_adjust, change_signed_int, 0, "Adjust graphics X",
		"Moves some texts and lines of the interface sideways by this many pixels.", TAB_TROUBLESHOOT, -3, 3);
	add_var(OPT_INT, "gy_adjust", "gxa", &gy_adjust, change_signed_int, 0, "Adjust graphics Y",
		"Moves some texts and lines of the interface up or down by this many pixels.", TAB_TROUBLESHOOT, -3,
		3);
	// Switching this on writes 0 straight into thirteen other options registered above, among them
	// shadows, reflections, fog and weather, without running their callbacks. An option added for
	// a costly effect probably belongs in that list in change_poor_man too.
	add_var(OPT_BOOL, "poor_man", "poor", &poor_man, change_poor_man, 0, "Poor Man",
		"Lowers the quality of textures, effects, shadows and reflections for slow computers.",
		TAB_TROUBLESHOOT);
}

void add_run_time_choices()
{
	// Row i of the table becomes choice i + 1, because the user-defined size already holds choice
	// 0: the first row is choice 1, as change_video_mode expects.
	for (int i = 0; i < VIDEO_MODE_COUNT; i++)
		add_multi_option("video_mode", make_video_mode_name(i));
	// Starts at 1, since mode 0 was named at registration. Order and test must match change_fsaa,
	// which finds the mode by counting the same way: if only modes 2 and 5 are supported, they
	// become choices 1 and 2.
	for (uint32_t mode = 1; mode < get_fsaa_mode_count(); mode++)
		if (is_fsaa_mode_supported(mode))
			add_multi_option("anti_aliasing", get_fsaa_mode_name(mode));
}

} // namespace

// Has to run before anything looks up an option by name, as change_language and check_option_var
// do.
void init_vars()
{
	register_controls();
	// Called between the controls and the HUD options although it belongs to the troubleshooting
	// tab; within a tab, the order of these calls is the order of registration.
	register_show_fps();
	register_hud();
	register_minimap();
	register_hud_end();
	register_chat();
	register_fonts();
	register_server();
	register_audio();
	register_video();
	register_gfx();
	register_camera();
	register_troubleshoot();
	// Must come after register_video, because it adds choices by name to video_mode and
	// anti_aliasing.
	add_run_time_choices();
}

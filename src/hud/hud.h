// The HUD bars: the column at the right and the bar at the bottom of the
// client window, whose sizes the 3D view leaves out. setup_hud_for_mode lays
// them out for the new-character screen or the game and rebuilds the
// projection. Main thread only.
#ifndef QV_HUD_HUD_H
#define QV_HUD_HUD_H

#include <cstdint>

// The experience table (compute_exp_level_table at start-up).
#include "hud/stats_bar.h"

#define HUD_MODE_NEW_CHARACTER 0
#define HUD_MODE_GAME 1
#define HUD_MODE_KEEP 2

// Whole run: width of the right column (64 in the game, 270 on the
// new-character screen, 0 when the HUD is switched off) and height of the
// bottom bar (49, or 0), in pixels.
extern int hud_width;
extern int hud_bottom_height;

// Mode HUD_MODE_NEW_CHARACTER, HUD_MODE_GAME or HUD_MODE_KEEP (the current
// one): sets hud_width for it and calls set_projection_matrix.
void setup_hud_for_mode(int mode);

// Rebuilds the projection (render/gl_init build_projection_matrix) for the
// HUD bars, the first-person view and the camera's zoom and distance, after
// any change of one of them or of the window.
void set_projection_matrix();

// Whole run: the HUD texture ("textures/gamebuttons2.dds"), which also
// holds the windows' title strip; -1 until load_hud_texture.
extern int hud_texture;
// Registers the HUD texture with the texture cache (at start-up).
void load_hud_texture();
// Whole run: the icon bar's texture ("textures/gamebuttons.dds", 8 x 8
// cells of 32 pixels); -1 until load_icons_texture, at start-up.
extern int icons_texture;
void load_icons_texture();

// Draws a help text (lines split at '\n') on a framed black box, 8 pixels
// per character and 15 per line, at (x, y) of the current GL matrix, moved
// so that it stays inside the client window. Nothing for an empty text.
void draw_tooltip(const char *text, int x, int y);
// One line of help text in colour (r, g, b) on a half-transparent black
// strip 15 pixels high, moved left to end 80 pixels before the client
// window's right edge; nothing for an empty text.
void draw_coloured_tooltip(const char *text, int x, int y, float r, float g, float b);
// The width in pixels of that text's tooltip box.
int tooltip_width(const char *text);

// Option: the HUD bars are shown (their sizes above are then not 0).
extern int affichage_barres;

// Options (whole run, set through the option table): what the HUD column
// shows.
extern int view_analog_clock;
extern int view_digital_clock;
extern int show_game_seconds;
extern int view_knowledge_bar;
extern int show_stats_in_hud;
extern int show_statbars_in_hud;
// The six attributes' difference to their base values.
extern int show_attr_boosted;
// The own actor's cell.
extern int show_coord_2;
// The compass dial turns with the camera.
extern int rot_boussole;
// The inventory, ground-bag and trade windows draw their extra item texts
// as if ctrl or alt were held.
extern int always_enlarge_text;

// MAX_NUTRI: the most food the player can hold.
void set_food_level_max(int value);
// Hides the icon bar, stats bar, misc window and the two quick bars.
void hide_hud_windows();
// Shows them again (the game screen after the rules or the login).
void show_hud_windows();
// The own actor's last heal and damage (value and tick), shown by the
// stats bar.
void set_last_heal(int amount);
void set_last_damage(int amount);

// The variable holding the id of a window the HUD opens by name ("invent",
// "spell", "manu", "quest", "map", "info", "buddy", "stats", "console",
// "help", "opts", "minimap", "music"; exact, case-sensitive); null for any
// other name.
int *find_hud_window_by_name(const char *name);
// Opens the window whose id the variable holds, or hides it when it is
// shown; the tabbed windows are built on their first opening. The console
// and the map replace the game window (and back); the magic and
// manufacture windows are refused during a trade. flag: 0.
void open_or_toggle_window(int *window_id, int flag);
// The tabbed windows (statistics, help, notepad): a closed window opens on
// that tab; an open one on that tab is hidden; else the tab is selected.
struct tabbed_window;
void toggle_window_tab(tabbed_window *win, int tab);
// Whole run: the HUD texture's repeats along the column and the bar, set
// by setup_hud_for_mode; the mode it set up last.
extern float hud_v_scale;
extern float hud_u_scale;
extern int hud_mode;
// Draws the frame: the bottom bar, and in the game the right column with
// the logo square (white first for the _white form).
void draw_hud_bars();
void draw_hud_bars_white();
// The quit confirmation ("Quitter le jeu"): created on first use with its
// two buttons, shown again afterwards. Whole run: its id, -1 until made.
extern int quit_window_id;
void open_quit_confirm_window();
// The window's flag word; a window moved behind the others (QVW_BEHIND) or
// back keeps its stacking order's sign in step.
void window_set_flags(int window_id, uint32_t flags);
uint32_t window_get_flags(int window_id);
// The item windows draw their extra texts: always_enlarge_text, or ctrl or
// alt held.
int ctrl_or_alt_held();
// Shutdown: the HUD windows (then hud/interface destroy_all_root_windows).
void destroy_hud_windows();

#endif

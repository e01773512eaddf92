// The stats bar along the bottom HUD bar: four gradient bars (material
// points, food, ethereal points, carry capacity) and up to five experience
// bars of skills the player picked, each with the experience still needed
// and the share of the level reached. Also the experience table that
// turns skill levels into experience bounds, the food maximum, the own
// actor's last heal and damage, and the console's listing of the skill
// levels. Every share is guarded: a zero maximum, zero experience or a
// level with nothing left to gain gives an empty or full bar, never a
// division by zero. Main thread only.
#ifndef QV_HUD_STATS_BAR_H
#define QV_HUD_STATS_BAR_H

#include <cstdint>

#include "character/stats.h"

const int EXP_LEVELS = 180;
// Whole run: the experience at which level L starts (entry 0 is 0).
extern uint32_t exp_lev[EXP_LEVELS];

// Builds exp_lev; at start-up (a repeated call builds the same table).
void compute_exp_level_table();

// One skill of the experience bars (attack, defense, harvest, alchemy,
// magic, potion, summoning, manufacturing, crafting, engineering, overall);
// the pointers are filled by character/stats init_skill_exp_pointers.
struct skill_bar_entry {
	uint32_t *exp;
	uint32_t *next;
	attrib_pair *level;
	statstring *name;
	int shown; // one of the experience bars shows it
};
const int SKILL_TABLE_SIZE = 11;
extern skill_bar_entry skill_table[SKILL_TABLE_SIZE];

const int MAX_EXP_BARS = 5;
// Whole run (binary settings): the skill (1..11, 0 none) of each
// experience bar.
extern int exp_bar_skills[MAX_EXP_BARS];

// Whole run: the stats bar's window (-1 until created) and its layout.
extern int stats_bar_win;
extern int stats_bar_width;
extern int exp_bar_count;
extern int exp_label_width;
extern int exp_bar_max_shift;
extern int material_bar_x, food_bar_x, ethereal_bar_x, carry_bar_x, exp_bars_x;
// Per frame: the mouse x inside the stats bar, -1 elsewhere.
extern int stats_bar_mouse_x;

// Per connection: the most food the player can hold: 45, or 95 while the
// server says so (MAX_NUTRI's flag 1).
extern int food_level_max;
void stats_bar_set_food_max(int flag);
// The own actor's last heal and damage, shown for two minutes.
void stats_bar_note_heal(int amount);
void stats_bar_note_damage(int amount);

// The filled width of an experience bar `width` wide for a skill at base
// level `level`: 0 without experience or range, the whole width when
// nothing is left to gain.
int exp_bar_fill(uint32_t exp, uint32_t next, int level, int width);
// The share of the level reached, in per cent (100 with nothing left).
float exp_bar_percent(uint32_t exp, uint32_t next, int level);
// The Misc window's 58-pixel bar: the filled width for value of maximum
// from the level's lower bound; 58 when the value reached the maximum.
int misc_bar_fill(int level, int value, int maximum);

// The console command "exp": one line per skill on the console channel;
// returns 1.
int print_skill_levels(char *text, int len);

// Creates or places the stats bar and lays out its bars for the client
// window's width.
void init_stats_bar();
// The Misc window's or the statistics window's click on skill 1..11:
// with shift or alt an experience bar is added or removed, else the skill
// takes the first bar (or leaves it when shown).
void toggle_exp_bar_for_skill(int skill, uint32_t flags);

// The menu over the experience bars, line `option` chosen over window x
// mx: a skill (0..10) replaces that bar's, 12 adds a bar of the first skill
// not shown when there is room, 13 removes the bar.
int stats_bar_menu_handler(struct window_record *win, int widget_id, int mx, int my, int option);

int stats_bar_display_handler(struct window_record *win);
int stats_bar_mouseover_handler(struct window_record *win, int mx, int my);

#endif

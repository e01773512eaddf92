// The player's counters (kills, harvests, ...), by category, for the
// session and in total. So far only the option that lets increments float
// over the player. Main thread only.
#ifndef QV_CHARACTER_COUNTERS_H
#define QV_CHARACTER_COUNTERS_H

#include <cstdint>

// Option (whole run): counter increments of the categories chosen in
// floating_counter_mask also float over the player.
extern int floating_session_counters;

// The product being made (name: terminated; quantity) until the next item
// text; a critical failure and a broken tool, by item name.
void set_pending_product(const char *name, int quantity);
// Per connection: the product set last (empty for none) and its quantity.
extern char pending_product_name[128];
extern int pending_product_quantity;
void count_critical_failure(const char *name);
void count_break(const char *name);
// Items gained while harvesting (the inventory counts the gain).
void count_harvest(int amount);
// A crafting skill's experience changed (the stats record): the product
// being made counts in that skill's category.
void count_manufacture_exp();
void count_alchemy_exp();
void count_potion_exp();
void count_summoning_exp();
void count_crafting_exp();
void count_engineering_exp();
// The session statistics' reset: every entry's count of this session
// starts again from 0.
void reset_current_counts();
// Per player: the counters file.
void load_counters();

// Whole run: the counters tab window, -1 while not created.
extern int counters_win;
// Fills the counters tab (counters_win) once it exists.
void init_counters_window();
// Counts a kill or a death when an actor's health reaches 0.
struct actor;
void count_actor_death(actor *a);

// Shutdown: frees the counters.
void cleanup_counters();
// The combat-information category: n added to the named entry, or the
// entry raised to value when it is lower; a new entry is made. The value
// of an entry (0 when there is none).
void count_combat_info(const char *name, int n);
void count_combat_info_max(const char *name, int value);
int combat_info_count(const char *name);
// A static copy of an actor name for the counters: a leading colour byte
// dropped, cut at the next colour byte, at most 32 characters, trailing
// blanks removed.
const char *clean_counter_name(const char *name);

// Shutdown: the quest log and the astrology texts.
void free_quest_log();
void free_astrology_text();

// A spell's name told by the server (SPELL_CAST 6), for the counters.
void store_spell_name(int spell_id, const char *name, int length);

#endif

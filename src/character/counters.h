// The player's counters: per character tallies of kills, deaths, harvests,
// crafted products, spells, breaks, harvest events, combat information and
// critical failures, in 15 categories (1-14 named, 15 kept as read). Each
// entry counts since the load (session), since its last reset (current)
// and for all time (total, stored in "counters_<name>.dat" of the per-user
// folder, the login name lower-cased with every byte outside [a-z0-9_-]
// made "_"). The file is a plain run of records {category, name length
// 1-99, name, extra id int32, total int32}, little-endian, written through
// a temporary file renamed into place. Main thread only.
#ifndef QV_CHARACTER_COUNTERS_H
#define QV_CHARACTER_COUNTERS_H

#include <cstdint>
#include <string>
#include <vector>

#define NUM_COUNTER_CATEGORIES 15
// The longest name an entry (and the file) holds.
#define MAX_COUNTER_NAME 99

enum counter_category
{
	COUNTER_KILLS = 1,
	COUNTER_DEATHS,
	COUNTER_HARVESTS,
	COUNTER_ALCHEMY,
	COUNTER_CRAFTING,
	COUNTER_MANUFACTURE,
	COUNTER_POTIONS,
	COUNTER_MAGIC,
	COUNTER_SUMMONS,
	COUNTER_BREAKS,
	COUNTER_EVENTS,
	COUNTER_COMBAT_INFO,
	COUNTER_CRITICAL_FAILURES,
	COUNTER_ENGINEERING,
	COUNTER_UNNAMED
};

struct counter_entry
{
	std::string name; // 1-99 bytes, letter case as first seen
	int session_count;
	int current_count;
	int total_count;
	// Second key: the spell id in "Magie", 1 for the kill and death texts.
	int extra_id;
};

struct counter_table
{
	std::vector<counter_entry> entries; // insertion order unless sorted
	// 0 unsorted; 1 name, 2 session, 3 current, 4 total; negative:
	// descending.
	int sort_order;
};

// Per player: categories 1-15 at indexes 0-14.
extern counter_table counter_tables[NUM_COUNTER_CATEGORIES];
// The name of category 1-15 (console keyword and tab); "" for 15.
const char *counter_category_name(int category);
// 1 once the file was read (a read error counts as read).
extern int counters_loaded;

// Option (whole run): counter increments of the categories whose bit n-1 is
// set in floating_counter_mask also float over the player.
extern int floating_session_counters;
extern uint32_t floating_counter_mask;

// The core operation: amount added to the entry (category, name without
// regard to letter case, extra id), a new entry made with amount; names
// empty or longer than 99 bytes are ignored.
void increment_counter(int category, const char *name, int amount, int extra_id);
// Raises the three counts of the entry with exactly this name to value; a
// new entry starts at value.
void count_max(int category, const char *name, int value);
// The entry, or null.
counter_entry *find_counter(int category, const char *name, int extra_id);
// Sorts the category by its sort order (nothing for 0).
void sort_counter_category(int category);

// The server's texts (without their colour byte): a kill or a death (1 when
// it was one), a summon (the text after "(*) "), a break or a harvest
// event (only once the file was loaded).
int count_kill_or_death_text(const char *text);
void count_summon_text(const char *text);
void count_break_or_event_text(const char *text);

// A spell was cast (SPELL_CAST); the server named a spell. Unnamed casts
// ask the server for the name and are counted when it arrives.
void count_spell_cast(uint8_t spell);
void store_spell_name(int spell_id, const char *name, int length);

// Harvesting: the item being harvested (set by the server-text filter) and
// whether the player harvests.
extern char harvest_item_name[64];
void set_harvesting();
void clear_harvesting();
int is_harvesting();
// Items gained while harvesting (the inventory counts the gain); gains that
// were not harvested taken back.
void count_harvest(int amount);
void uncount_harvest(int amount);

// The product being made (name: terminated; quantity) until the next item
// text; a critical failure and a broken tool, by item name.
void set_pending_product(const char *name, int quantity);
// Per connection: the product set last (empty for none) and its quantity.
extern char pending_product_name[128];
extern int pending_product_quantity;
void count_critical_failure(const char *name);
void count_break(const char *name);
// A crafting skill's experience changed (the stats record): the product
// being made counts in that skill's category.
void count_manufacture_exp();
void count_alchemy_exp();
void count_potion_exp();
void count_summoning_exp();
void count_crafting_exp();
void count_engineering_exp();
// The combat-information category: n added to the named entry, or the
// entry raised to value when it is lower; a new entry is made. The total of
// an entry (0 when there is none).
void count_combat_info(const char *name, int n);
void count_combat_info_max(const char *name, int value);
int combat_info_count(const char *name);

// Counts a kill or a death when an actor's health reaches 0.
struct actor;
void count_actor_death(actor *a);

// A static copy of an actor name for the counters: a leading colour byte
// dropped, cut at the next colour byte, at most 31 characters, trailing
// blanks removed.
const char *clean_counter_name(const char *name);

// The session statistics' reset: every entry's count of this session
// starts again from 0.
void reset_current_counts();

// The file name for a login name ("counters_%s.dat", made safe).
void counters_file_name(const char *user, char *out, int size);
// At every login: the first reads the login name's file; a later login
// under the same name writes the file and keeps the counters; under another
// name it writes the first name's file and reads the new one.
void load_counters();
// Writes the file of the name the counters were loaded for (nothing before
// the first load); 1 when written.
int flush_counters();
// Shutdown (after the save): frees the counters.
void cleanup_counters();

// Console: category index 0-14 (only_current: only entries with a current
// count, and nothing when there is none); the command text: a category by
// the prefix of its name, all of them (only current) for an empty text.
void print_counter_category(int index, int only_current);
int print_counters(char *text, int len);
// Console "chat_to_counters": with "YES", the break and event categories
// made again from the chat log.
int rescan_chat_log_for_counters(char *text, int len);
// The log file the rescan reads, in the per-user folder.
extern char counters_chat_log_name[64];

// Whole run: the counters tab window, -1 while not created.
extern int counters_win;
// Fills the counters tab (counters_win) once it exists.
void init_counters_window();

#endif

#include "character/counters.h"

#include "base/asc.h"

// Option.
int floating_session_counters = 0;

// Per connection.
char pending_product_name[128] = "";
int pending_product_quantity = 0;

void set_pending_product(const char *name, int quantity)
{
	safe_strncpy(pending_product_name, name, sizeof(pending_product_name));
	pending_product_quantity = quantity;
}

// The counters window and its file arrive with the character windows;
// until then nothing is counted.
void count_critical_failure(const char *) {}
void count_break(const char *) {}
void load_counters() {}

// Whole run.
int counters_win = -1;

// The tab stays empty until the window's own content exists.
void init_counters_window()
{
}

void cleanup_counters()
{
}

void free_quest_log()
{
}

void free_astrology_text()
{
}

void count_actor_death(actor *) {}

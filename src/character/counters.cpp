#include "character/counters.h"

#include "base/asc.h"

#include <cstring>
#include <map>
#include <string>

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
void count_harvest(int) {}
void count_manufacture_exp() {}
void count_alchemy_exp() {}
void count_potion_exp() {}
void count_summoning_exp() {}
void count_crafting_exp() {}
void count_engineering_exp() {}
void reset_current_counts() {}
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

namespace
{

// Per player: the combat-information entries until the counters file and
// window keep them.
std::map<std::string, int> &combat_info_entries()
{
	static std::map<std::string, int> entries;
	return entries;
}

bool is_colour_byte(unsigned char c)
{
	return c >= 127 && c <= 155;
}

} // namespace

void count_combat_info(const char *name, int n)
{
	if (name)
		combat_info_entries()[name] += n;
}

void count_combat_info_max(const char *name, int value)
{
	if (!name)
		return;
	std::map<std::string, int> &entries = combat_info_entries();
	auto found = entries.find(name);
	if (found == entries.end())
		entries[name] = value;
	else if (found->second < value)
		found->second = value;
}

int combat_info_count(const char *name)
{
	auto found = combat_info_entries().find(name ? name : "");
	return found == combat_info_entries().end() ? 0 : found->second;
}

const char *clean_counter_name(const char *name)
{
	static char clean[33];
	const unsigned char *p = reinterpret_cast<const unsigned char *>(name ? name : "");
	if (is_colour_byte(*p))
		p++;
	size_t n = 0;
	while (p[n] && !is_colour_byte(p[n]) && n < sizeof(clean) - 1)
		n++;
	memcpy(clean, p, n);
	while (n > 0 && clean[n - 1] == ' ')
		n--;
	clean[n] = '\0';
	return clean;
}

void store_spell_name(int, const char *, int) {}

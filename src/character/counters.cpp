/*
 * Tallies what happens to the player, by category and name, and keeps the totals in one file per
 * player. Load first: load_counters fills counter_tables and builds the event prefixes from the
 * login name, and break and event texts are ignored until then. Server texts, experience gains,
 * spell casts and actor deaths end in increment_counter or count_max, which also keep the chosen
 * sort order. flush_counters writes names, extra ids and totals; session and current counts live
 * in memory. The window and the chat commands work on the same tables, so row numbers and entry
 * pointers become stale when an entry is added, moved or erased.
 */
#include "character/counters.h"

#include <algorithm>

#include <GL/gl.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "base/saturating.h"
#include "character/floating_messages.h"
#include "character/spells.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "gui/context_menu.h"
#include "gui/input_widgets.h"
#include "gui/named_colours.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/hud.h"
#include "render/font.h"
#include "sound/sound.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "hud/gamewin.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "items/manufacture.h"
#include "platform/clock.h"

// Options.
int floating_session_counters = 0;
// Bit n - 1 stands for category n, so category 3 is the value 4. A message floats when this bit
// and floating_session_counters are both set.
uint32_t floating_counter_mask = 0;

// Per player.
counter_table counter_tables[NUM_COUNTER_CATEGORIES];
int counters_loaded = 0;
char harvest_item_name[64] = "";
char counters_chat_log_name[64] = "chat_log.txt";

// Per connection.
char pending_product_name[128] = "";
// Goes with pending_product_name: both are set by set_pending_product and cleared together once an
// experience gain or a combat info count has come.
int pending_product_quantity = 0;

// Whole run.
int counters_win = -1;

namespace
{

// Category n is at index n - 1. The strings are split after an escape such as \xe9 where the next
// letter is a hexadecimal digit, because the compiler would otherwise read that letter as part of
// the escape.
const char *const category_names[NUM_COUNTER_CATEGORIES] = {
	"Combats", "D\xe9""c\xe8s", "R\xe9""colte", "Alchimie", "Artisanat", "Fabrication", "Potions",
	"Magie", "N\xe9""cromancie", "Casse", "Ev\xe8nement", "Infos combat", "Rat\xe9s crit.",
	"Ing\xe9nierie", ""};

// Lets a death shortly after a harvest event be blamed on that event; count_own_death clears it.
int harvesting_now = 0;
// The login name the counters were read for (their file's name).
char loaded_for[32] = "";
// Set when "Tu as \xe9t\xe9 tu\xe9 par " counted the player's death, so that the
// death event does not count it again.
int death_counted = 0;
// Tick of the latest event matched by count_listed_events, compared with the tick of the player's
// death.
uint32_t last_harvest_event_time = 0;

// Spell names by id; the cast waiting for its name (-1 none).
std::string spell_names[256];
int pending_spell_id = -1;
char last_spell_name[60] = "";

// The harvest event prefixes, rebuilt from the login name at every load.
enum
{
	EVENT_FOUND,
	EVENT_MOTHER_NATURE,
	EVENT_GOLD_BAG,
	EVENT_MISSING_TOOL,
	EVENT_CAVE_IN,
	EVENT_NATURE_FED_UP,
	EVENT_BEE,
	EVENT_SNAKE,
	EVENT_SPIDER,
	EVENT_TELEPORT_RUNE,
	EVENT_GAS_STONE,
	EVENT_ADONIS,
	EVENT_ADONIS_MISSED,
	EVENT_LIGHT,
	NUM_EVENTS
};
// The order must match the enum and event_counted, as one index serves all three. Each format
// holds at most one %s, which receives the login name.
const char *const event_formats[NUM_EVENTS] = {
	"%s a trouv\xe9",
	"%s est gratifi\xe9 par M\xe8re Nature de ",
	"%s vient de trouver un sac d'or, contenant",
	"Tu dois avoir un",
	"%s vient d'\xea""tre la victime d'un \xe9""boulement qui lui a fait",
	"La nature en a marre de %s",
	"%s vient de se faire piquer par une abeille et re\xe7oit une dose",
	"%s vient de se faire mordre par un serpent et re\xe7oit une dose",
	"%s vient de se faire piquer par une araign\xe9""e et re\xe7oit une dose",
	"%s a touch\xe9 une rune de t\xe9l\xe9portation",
	"En r\xe9""coltant, %s a bris\xe9 une pierre ",
	"%s a trouv\xe9 Adonis et a re\xe7u ",
	"%s a trouv\xe9 Adonis et n'a pu prendre",
	"A force de r\xe9""colter du thyl, %s a \xe9t\xe9 \xe9""bloui par la r\xe9verb\xe9ration de lumi\xe8re "
	"d'un gisement particuli\xe8rement riche et pur, lui infligeant ",
};
// What an event of prefix 2-14 counts in "Ev\xe8nement".
const char *const event_counted[NUM_EVENTS] = {
	"", "Gratification par M\xe8re Nature", "Lumens des sacs", "Objet manquant pour r\xe9""colter",
	"Effondrement de paroi", "La nature en a marre", "Piq\xfbre d'abeille", "Morsure de serpent",
	"Piq\xfbre d'araign\xe9""e", "Rune de t\xe9l\xe9portation", "Pierre qui lib\xe8re un gaz", "Adonis",
	"Adonis loup\xe9", "D\xe9g\xe2t de lumi\xe8re",
};
std::string event_prefixes[NUM_EVENTS];

bool valid_category(int category)
{
	return category >= 1 && category <= NUM_COUNTER_CATEGORIES;
}

// The category must already be valid: the index is not checked here, and 0 would read before the
// array.
counter_table &table_of(int category)
{
	return counter_tables[category - 1];
}


// What tolower gives in the C locale, without a library call: the sorting
// compares names at every count.
inline int ascii_lower(unsigned char c)
{
	return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Equal without regard to the case of A-Z; b is b_length bytes long.
bool same_name(const std::string &a, const char *b, size_t b_length)
{
	if (a.size() != b_length)
		return false;
	for (size_t i = 0; i < b_length; i++)
		if (ascii_lower(static_cast<unsigned char>(a[i])) != ascii_lower(static_cast<unsigned char>(b[i])))
			return false;
	return true;
}

// Compares A-Z without regard to case, then the bytes.
int compare_names(const std::string &a, const std::string &b)
{
	size_t n = std::min(a.size(), b.size());
	for (size_t i = 0; i < n; i++) {
		int ca = ascii_lower(static_cast<unsigned char>(a[i]));
		int cb = ascii_lower(static_cast<unsigned char>(b[i]));
		if (ca != cb)
			return ca < cb ? -1 : 1;
	}
	return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int compare_counts(int a, int b)
{
	// Compared as unsigned, so a negative count ranks above every positive one: -1 becomes
	// 4294967295.
	uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
	return ua == ub ? 0 : ua < ub ? -1 : 1;
}

// Ascending by key (1 name, 2 session, 3 current, 4 total), ties falling
// through total, session, current and name.
int compare_entries(const counter_entry &a, const counter_entry &b, int key)
{
	// The cases stand in the order 4, 2, 3 so that falling through visits the remaining columns.
	// Two entries with equal sessions under key 2 are decided by current count, then by name.
	int c = 0;
	switch (key) {
	case 4:
		if ((c = compare_counts(a.total_count, b.total_count)) != 0)
			return c;
		// fall through
	case 2:
		if ((c = compare_counts(a.session_count, b.session_count)) != 0)
			return c;
		// fall through
	case 3:
		if ((c = compare_counts(a.current_count, b.current_count)) != 0)
			return c;
		// fall through
	default:
		return compare_names(a.name, b.name);
	}
}

// The player's actor, or null.
actor *own()
{
	return own_actor_id >= 0 ? find_actor_by_id(own_actor_id) : nullptr;
}

void float_increment(int category, const counter_entry &e)
{
	// The category must be 1 or more for this shift; increment_counter has checked it before
	// calling.
	if (!floating_session_counters || !(floating_counter_mask & (1u << (category - 1))))
		return;
	actor *me = own();
	if (!me)
		return;
	char text[128];
	safe_snprintf(text, sizeof(text), "%s: %d", e.name.c_str(), e.current_count);
	add_floating_message(me->actor_id, text, 1, 0.3f, 0.3f, 1.0f, 1500);
}

// The product is counted once, then forgotten, so a second experience gain without a new product
// adds nothing.
void count_pending_product(int category)
{
	if (pending_product_name[0])
		increment_counter(category, pending_product_name, pending_product_quantity, 0);
	set_pending_product("", 0);
}

// Depends on username_str, so it has to run again whenever another character logs in;
// start_tables_for does that.
void rebuild_event_prefixes()
{
	for (int i = 0; i < NUM_EVENTS; i++) {
		char line[512];
		safe_snprintf(line, sizeof(line), event_formats[i], username_str);
		event_prefixes[i] = line;
	}
}

// An empty prefix matches nothing. Without that test, each text would match the prefixes that have
// not been built yet.
bool begins_with(const char *text, const std::string &prefix)
{
	return !prefix.empty() && strlen(text) >= prefix.size() &&
	       my_strncompare(text, prefix.c_str(), prefix.size());
}

bool begins_with(const char *text, const char *prefix)
{
	size_t n = strlen(prefix);
	return strlen(text) >= n && my_strncompare(text, prefix, n);
}

// The number after `after` in text ("You found 12 coins.": 12), and
// whether text holds `after` ... `ending`.
bool number_between(const char *text, const char *after, const char *ending, int *number)
{
	if (!begins_with(text, after) || !strstr(text + strlen(after), ending))
		return false;
	*number = saturating_atoi(text + strlen(after));
	return true;
}

void count_event(const char *name, int amount)
{
	increment_counter(COUNTER_EVENTS, name, amount, 0);
}

// "Ta <item> a \xe9t\xe9 d\xe9truit(e) !": 1 when the text was a break text.
bool count_break_text(const char *text)
{
	const char *item;
	if (begins_with(text, "Ta "))
		item = text + 3;
	else if (begins_with(text, "Ton "))
		item = text + 4;
	else
		return false;
	// The masculine ending is tried before the feminine one. "Ta Hache a \xe9t\xe9 d\xe9truite !"
	// leaves "Hache" as the item.
	const char *end = strstr(item, " a \xe9t\xe9 d\xe9truit !");
	if (!end)
		end = strstr(item, " a \xe9t\xe9 d\xe9truite !");
	// An empty item or one over 127 characters is not counted. The text is still reported as
	// handled, so the caller does not try it as an event.
	if (end && end > item && end - item <= 127)
		increment_counter(COUNTER_BREAKS, std::string(item, static_cast<size_t>(end - item)).c_str(), 1, 0);
	return true;
}

// The first event prefix (the player's name and " a trouv\xe9"), not the
// Adonis texts: the find follows the article ("un", "une", ...). A find
// lost at once says so; another with a comma must be a gold bag.
void count_find_text(const char *text)
{
	// Skips the prefix, the spaces and then one word, the article: from "Bob a trouv\xe9 une
	// Perle" the name left is "Perle". A text without a word after the article counts nothing.
	const char *find = text + event_prefixes[EVENT_FOUND].size();
	while (*find == ' ')
		find++;
	find = strchr(find, ' ');
	if (!find)
		return;
	find++;
	const char misfortune[] = ". Mais, quel malheur ";
	std::string name(find);
	const char *lost = safe_strcasestr(name.c_str(), name.size(), misfortune, sizeof(misfortune) - 1);
	if (lost) {
		// The name is cut where the misfortune begins and marked, so "Perle. Mais, quel malheur
		// ..." is counted as "Perle (perdu)", apart from the pearls that were kept.
		name.resize(static_cast<size_t>(lost - name.c_str()));
		name += " (perdu)";
	} else if (name.find(',') != std::string::npos) {
		const char bag[] = "sac d'or, contenant ";
		if (strncmp(find, bag, sizeof(bag) - 1) != 0)
			return;
		// One bag feeds three entries. Bags of 40 and 25 lumens give a sum of 65, a count of 2 and
		// a maximum of 40.
		int lumens = saturating_atoi(find + sizeof(bag) - 1);
		count_event("Total lumens venant de sac", lumens);
		count_event("Sac d'or", 1);
		count_max(COUNTER_EVENTS, "Sac d'or maximum", lumens);
		return;
	}
	count_event(name.c_str(), 1);
}

void count_listed_events(const char *text)
{
	// Starts after EVENT_FOUND, which count_break_or_event_text handles itself. The loop does not
	// stop at a match, so a text that fits two prefixes counts for both.
	for (int i = EVENT_MOTHER_NATURE; i < NUM_EVENTS; i++) {
		if (!begins_with(text, event_prefixes[i]))
			continue;
		count_event(event_counted[i], 1);
		if (i == EVENT_MOTHER_NATURE) {
			int gift = saturating_atoi(text + event_prefixes[i].size());
			count_event("Gratification de m\xe8re nature", gift);
			count_max(COUNTER_EVENTS, "Plus grande gratification", gift);
		}
		last_harvest_event_time = qv_get_ticks();
	}
}

// The spell id is stored as the extra id, so two spells with the same name keep separate entries.
// The name must be known by now, since increment_counter ignores an empty one.
void count_named_spell(int id)
{
	safe_strncpy(last_spell_name, spell_names[id].c_str(), sizeof(last_spell_name));
	increment_counter(COUNTER_MAGIC, last_spell_name, 1, id);
}

// The step of a facing in degrees (any value), in walk cells.
void facing_step(float degrees, int *dx, int *dy)
{
	static const int steps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
	// Brings the angle into 0..359, then takes 45 degree sectors that begin at each multiple of
	// 45. 100 is sector 2, step (1, 0); -90 becomes 270, sector 6, step (-1, 0).
	int heading = static_cast<int>(degrees) % 360;
	if (heading < 0)
		heading += 360;
	*dx = steps[heading / 45][0];
	*dy = steps[heading / 45][1];
}

// Enhanced actors of kinds 1 and 4 are left out here; their kills and deaths are counted from the
// server's texts in count_kill_or_death_text.
bool counts_in_fights(const actor *a)
{
	return !(a->is_enhanced && (a->kind_of_actor == 1 || a->kind_of_actor == 4));
}

// The attackers of the player that face it from one or two cells; the
// number counted.
int count_attackers(const actor *me)
{
	int counted = 0;
	for (int i = 0; i < actors_count; i++) {
		const actor *a = actors_list[i];
		if (!a || a == me || !a->fighting || !counts_in_fights(a))
			continue;
		int dx, dy;
		facing_step(a->rot_z, &dx, &dy);
		for (int k = 1; k <= 2; k++) {
			// An attacker at (10, 10) facing 90 degrees is counted when the player stands at (11,
			// 10) or (12, 10). The break keeps one attacker from being counted twice.
			if (me->tile_x == a->tile_x + k * dx && me->tile_y == a->tile_y + k * dy) {
				increment_counter(COUNTER_DEATHS, clean_counter_name(a->actor_name), 1, 0);
				counted++;
				break;
			}
		}
	}
	return counted;
}

// Tries the causes from the surest to the vaguest: a death text already counted, a recent harvest
// event, attackers facing the player, then a general cause. Each death ends in one of these,
// though several attackers are counted one by one.
void count_own_death(const actor *me)
{
	if (death_counted) {
		death_counted = 0;
		return;
	}
	if (harvesting_now) {
		clear_harvesting();
		// The unsigned subtraction stays right when the tick counter wraps, and the signed result
		// allows a small step backwards. An event at tick 5000 and a death at 5400 give 400, so
		// the event is blamed.
		int32_t since = static_cast<int32_t>(qv_get_ticks() - last_harvest_event_time);
		if (since > -1000 && since < 1000) {
			increment_counter(COUNTER_DEATHS, "Ev\xe8nement de r\xe9""colte", 1, 0);
			return;
		}
	}
	if (me->fighting && count_attackers(me) > 0)
		return;
	const char *cause = spell_2_active ? "Empoisonn\xe9" : me->fighting ? "Adversaire inconnu" : "Cause inconnue";
	increment_counter(COUNTER_DEATHS, cause, 1, 0);
}

// With a step of 0 the value must equal from; with 1 or -1 it may lie one or two cells away.
bool within_two(int value, int from, int step)
{
	return value == from + step || value == from + 2 * step;
}

// The player must be fighting and face the dead actor from one or two cells, which leaves out
// actors killed by others elsewhere. It is count_attackers seen from the other side.
void count_kill(const actor *me, const actor *dead)
{
	if (!counts_in_fights(dead) || !dead->fighting || !me->fighting)
		return;
	int dx, dy;
	facing_step(me->rot_z, &dx, &dy);
	if (within_two(dead->tile_x, me->tile_x, dx) && within_two(dead->tile_y, me->tile_y, dy))
		increment_counter(COUNTER_KILLS, clean_counter_name(dead->actor_name), 1, 0);
}

void clear_tables()
{
	for (counter_table &t : counter_tables) {
		t.entries.clear();
		t.sort_order = 0;
	}
}

// Writes the low byte first on any machine, so the file does not depend on the byte order: 258
// becomes 2, 1, 0, 0.
void put_int32(FILE *f, int32_t v)
{
	uint8_t b[4];
	for (int i = 0; i < 4; i++)
		b[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
	fwrite(b, 1, 4, f);
}

bool get_int32(FILE *f, int32_t *v)
{
	uint8_t b[4];
	if (fread(b, 1, 4, f) != 4)
		return false;
	*v = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
	return true;
}

// One record; false at the end or on an error (logged).
bool read_record(FILE *f)
{
	// A record is a category byte, a length byte, the name without terminator, then the extra id
	// and the total. flush_counters writes the same layout, so the two must change together.
	int category = fgetc(f);
	if (category == EOF)
		return false;
	int length = fgetc(f);
	char name[256];
	int32_t extra = 0, total = 0;
	// Past an impossible length the start of the next record cannot be found, so reading stops
	// here and the records already read are kept.
	if (length != EOF && length > MAX_COUNTER_NAME) {
		LOG_ERROR("Erreur: nom de compteur trop long !\n");
		LOG_ERROR("%s error reading counters\n", "load_counters");
		return false;
	}
	if (length == EOF || fread(name, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length) ||
	    !get_int32(f, &extra) || !get_int32(f, &total)) {
		LOG_ERROR("%s error reading counters\n", "load_counters");
		return false;
	}
	name[length] = '\0';
	LOG_DEBUG("Reading counter '%s'", name);
	// A record with no name or an unknown category is dropped, but reading goes on because its
	// size was known.
	if (length == 0 || !valid_category(category))
		return true;
	// Session and current counts start at 0, since the file holds just the total.
	table_of(category).entries.push_back({name, 0, 0, total, extra});
	return true;
}

void read_counters_file(const char *user)
{
	char name[160];
	counters_file_name(user, name, sizeof(name));
	FILE *f = open_file_config(name, "rb");
	// A player without a file starts with empty tables.
	if (!f)
		return;
	while (read_record(f)) {
	}
	fclose(f);
}

// The tables are emptied before reading because read_record appends. The user is remembered in
// loaded_for, which names the file at the next save even if username_str has changed by then.
void start_tables_for(const char *user)
{
	clear_tables();
	rebuild_event_prefixes();
	for (std::string &s : spell_names)
		s.clear();
	pending_spell_id = -1;
	ENTER_DEBUG_MARK("load counters");
	read_counters_file(user);
	safe_strncpy(loaded_for, user, sizeof(loaded_for));
	counters_loaded = 1;
	LEAVE_DEBUG_MARK("load counters");
}

void print_line(uint8_t colour, const char *text)
{
	append_chat_text_colored(colour, CHAT_SERVER, text, -1);
}

// The rescan's line: short lines are skipped, a time stamp "[hh:mm:ss] "
// too.
void rescan_line(char *line)
{
	size_t n = strlen(line);
	if (n > 0 && line[n - 1] == '\n')
		line[--n] = '\0';
	if (n > 0 && line[n - 1] == '\r')
		line[--n] = '\0';
	if (n <= 10)
		return;
	// "[12:34:56] " takes 11 characters, with the colons at 3 and 6 and the bracket at 9.
	// Requiring 12 leaves at least one character of text after it.
	if (n >= 12 && line[0] == '[' && line[3] == ':' && line[6] == ':' && line[9] == ']')
		count_break_or_event_text(line + 11);
	else
		count_break_or_event_text(line);
}

// The new entries of the category take the current counts of the old ones
// with the same name.
void carry_current_counts(int category, const std::vector<counter_entry> &old)
{
	// Counting the old log lines again also raised the current counts, so each is set back to the
	// value it had before the rescan, or to 0 for a name that was not there. Names must match
	// exactly, case included.
	for (counter_entry &e : table_of(category).entries) {
		e.current_count = 0;
		for (const counter_entry &o : old)
			if (o.name == e.name)
				e.current_count = o.current_count;
	}
}

} // namespace

const char *counter_category_name(int category)
{
	return valid_category(category) ? category_names[category - 1] : "";
}

// Names match without regard to the case of A-Z, but the extra id must be the same. The pointer
// returned is valid until the category's entries are added to, erased or reordered.
counter_entry *find_counter(int category, const char *name, int extra_id)
{
	if (!valid_category(category) || !name)
		return nullptr;
	const size_t length = strlen(name);
	for (counter_entry &e : table_of(category).entries)
		if (e.extra_id == extra_id && same_name(e.name, name, length))
			return &e;
	return nullptr;
}

namespace
{

// The category's order as a "goes before" test; null for an unsorted one.
struct entry_order {
	// 1 to 4 as in compare_entries; 0 stands for an unsorted category, which the callers test
	// before using the order.
	int key;
	bool descending;
	bool operator()(const counter_entry &a, const counter_entry &b) const
	{
		// Equal entries give false in both directions, as the standard algorithms require of an
		// ordering.
		int c = compare_entries(a, b, key);
		return descending ? c > 0 : c < 0;
	}
};

// Compares neighbours while stepping over the changed entry, whose own place may be wrong by now.
bool sorted_except(const std::vector<counter_entry> &entries, size_t skipped, const entry_order &before)
{
	const counter_entry *last = nullptr;
	for (size_t i = 0; i < entries.size(); i++) {
		if (i == skipped)
			continue;
		if (last && before(entries[i], *last))
			return false;
		last = &entries[i];
	}
	return true;
}

// How many entries of the sorted range [from, to) pass the test (a prefix
// of the range passes it).
template <typename Test>
size_t passing(std::vector<counter_entry>::const_iterator from, std::vector<counter_entry>::const_iterator to, Test test)
{
	// A binary search, which gives a right answer just when the range is sorted for the test, as
	// sorted_except has established.
	return static_cast<size_t>(std::partition_point(from, to, test) - from);
}

// After one entry's counts changed: when the others are still in order,
// that entry alone moves to where a stable sort would put it (after the
// equal entries that were before it, before those that were after it),
// which costs one pass instead of a sort at every count.
void resort_after_change(int category, size_t changed)
{
	counter_table &t = table_of(category);
	// A sort order of -4 becomes key 4, descending.
	const entry_order before{std::abs(t.sort_order), t.sort_order < 0};
	std::vector<counter_entry> &e = t.entries;
	if (before.key == 0 || changed >= e.size())
		return;
	// Entries as read from the file, or changed without sorting, may be out of order under this
	// key; moving one entry would not mend that, so the whole category is sorted.
	if (!sorted_except(e, changed, before)) {
		sort_counter_category(category);
		return;
	}
	// Positions among the other entries: the first not before it, the
	// first after it; its place among its equals stays.
	const counter_entry &x = e[changed];
	const auto at = e.cbegin() + static_cast<std::ptrdiff_t>(changed);
	const auto goes_before = [&](const counter_entry &other) { return before(other, x); };
	const auto not_after = [&](const counter_entry &other) { return !before(x, other); };
	// The entries on either side of the changed one are each sorted, so the two counts add up to a
	// position among the others.
	const size_t lower = passing(e.cbegin(), at, goes_before) + passing(at + 1, e.cend(), goes_before);
	const size_t upper = passing(e.cbegin(), at, not_after) + passing(at + 1, e.cend(), not_after);
	// Keeps the present index if it lies between the two bounds, else takes the nearer bound.
	// Descending totals 9, 7, 5 whose last becomes 8 give both bounds 1, so the entry moves from
	// index 2 to 1: 9, 8, 7.
	const size_t place = std::max(lower, std::min(upper, changed));
	// Rotating the stretch between the two places shifts the entries in it by one and leaves their
	// own order alone.
	if (place < changed)
		std::rotate(e.begin() + static_cast<std::ptrdiff_t>(place), e.begin() + static_cast<std::ptrdiff_t>(changed),
			    e.begin() + static_cast<std::ptrdiff_t>(changed) + 1);
	else if (place > changed)
		std::rotate(e.begin() + static_cast<std::ptrdiff_t>(changed), e.begin() + static_cast<std::ptrdiff_t>(changed) + 1,
			    e.begin() + static_cast<std::ptrdiff_t>(place) + 1);
}

} // namespace

// A category with sort order 0 keeps the order in which its entries were added. The sort is
// stable, so equal entries do not change places from one call to the next.
void sort_counter_category(int category)
{
	if (!valid_category(category))
		return;
	counter_table &t = table_of(category);
	const entry_order before{std::abs(t.sort_order), t.sort_order < 0};
	if (before.key == 0)
		return;
	std::stable_sort(t.entries.begin(), t.entries.end(), before);
}

// An invalid category and a null, empty or overlong name are ignored, so callers may pass a name
// that is still unset. The length limit is also the one read_record accepts.
void increment_counter(int category, const char *name, int amount, int extra_id)
{
	if (!valid_category(category) || !name || !name[0] || strlen(name) > MAX_COUNTER_NAME)
		return;
	counter_entry *e = find_counter(category, name, extra_id);
	if (e) {
		e->session_count = saturating_add(e->session_count, amount);
		e->current_count = saturating_add(e->current_count, amount);
		e->total_count = saturating_add(e->total_count, amount);
	} else {
		table_of(category).entries.push_back({name, amount, amount, amount, extra_id});
		// Taken after push_back, which may have moved the entries to new memory.
		e = &table_of(category).entries.back();
	}
	// The message must come before the resort: moving entries would leave e pointing at a
	// different one.
	float_increment(category, *e);
	resort_after_change(category, static_cast<size_t>(e - table_of(category).entries.data()));
}

// Finds its entry by exact name whatever the extra id, unlike find_counter. Values 30, 50 and 40
// leave 50 in the three columns. A new name takes its first value as the maximum.
void count_max(int category, const char *name, int value)
{
	if (!valid_category(category) || !name || !name[0] || strlen(name) > MAX_COUNTER_NAME)
		return;
	for (counter_entry &e : table_of(category).entries) {
		if (e.name != name)
			continue;
		e.session_count = std::max(e.session_count, value);
		e.current_count = std::max(e.current_count, value);
		e.total_count = std::max(e.total_count, value);
		sort_counter_category(category);
		return;
	}
	table_of(category).entries.push_back({name, value, value, value, 0});
	sort_counter_category(category);
}

// Extra id 1 keeps these entries apart from those of the same name counted with 0 through actor
// deaths, and has row_colour draw them in red.
int count_kill_or_death_text(const char *text)
{
	const char kill[] = "Tu as tu\xe9 ";
	const char death[] = "Tu as \xe9t\xe9 tu\xe9 par ";
	if (strncmp(text, kill, sizeof(kill) - 1) == 0) {
		increment_counter(COUNTER_KILLS, text + sizeof(kill) - 1, 1, 1);
		return 1;
	}
	if (strncmp(text, death, sizeof(death) - 1) == 0) {
		increment_counter(COUNTER_DEATHS, text + sizeof(death) - 1, 1, 1);
		// The actor's death event can follow this text. The flag makes count_own_death skip it, so
		// one death is not counted twice.
		death_counted = 1;
		return 1;
	}
	return 0;
}

void count_summon_text(const char *text)
{
	// An empty login name is refused, as it would match the start of every text.
	size_t n = strlen(username_str);
	const char summoned[] = " a invoqu\xe9 un(e) ";
	if (n == 0 || strncmp(text, username_str, n) != 0 || strncmp(text + n, summoned, sizeof(summoned) - 1) != 0)
		return;
	const char *creature = text + n + sizeof(summoned) - 1;
	increment_counter(COUNTER_SUMMONS, creature, 1, 0);
	set_recipe_name_from_result(creature);
}

void count_break_or_event_text(const char *text)
{
	// Break texts are tried first and end the matter. Nothing counts before the counters are
	// loaded, because the prefixes and tables belong to the player.
	if (!counters_loaded || !text || count_break_text(text))
		return;
	int number = 0;
	// Both Adonis prefixes begin with the ordinary find prefix, so they are excluded here and
	// reach count_listed_events instead.
	if (begins_with(text, event_prefixes[EVENT_FOUND]) && !begins_with(text, event_prefixes[EVENT_ADONIS]) &&
	    !begins_with(text, event_prefixes[EVENT_ADONIS_MISSED])) {
		count_find_text(text);
	} else if (number_between(text, "You found ", " coins.", &number)) {
		// The sum and the number of times are separate entries: finds of 12 and 8 coins give 20
		// and 2.
		count_event("Total loose gold coin", number);
		count_event("Loose gold coin", 1);
	} else if (number_between(text, "You gained ", " extra harvesting exp.", &number)) {
		count_event("Total extra harvesting exp", number);
		count_event("Extra harvesting exp", 1);
	} else if (number_between(text, "You hurt yourself, and lost ", " HPs.", &number)) {
		// The amount lost is parsed but not counted; the entry tells how often it happened.
		count_event("You hurt yourself", 1);
	} else {
		count_listed_events(text);
	}
}

// A spell with a known name is counted at once. For another, the name is asked of the server and
// the cast waits in pending_spell_id until store_spell_name receives it.
void count_spell_cast(uint8_t spell)
{
	if (!spell_names[spell].empty()) {
		count_named_spell(spell);
		return;
	}
	const uint8_t request[2] = {REQUEST_SPELL_NAME, spell};
	my_tcp_send(server_socket, request, 2);
	pending_spell_id = spell;
}

void store_spell_name(int spell_id, const char *name, int length)
{
	// The name need not be terminated: the copy stops at length bytes or at a zero byte, whichever
	// comes first. The id range matches the size of spell_names.
	if (spell_id < 0 || spell_id > 255 || !name || length <= 0)
		return;
	if (spell_names[spell_id].empty())
		spell_names[spell_id].assign(name, strnlen(name, static_cast<size_t>(length)));
	// A name that arrives without a waiting cast is stored and nothing is counted. Clearing the id
	// afterwards keeps a repeated answer from counting the cast again.
	if (pending_spell_id == spell_id && !spell_names[spell_id].empty()) {
		count_named_spell(spell_id);
		pending_spell_id = -1;
	}
}

void set_harvesting()
{
	harvesting_now = 1;
}

void clear_harvesting()
{
	harvesting_now = 0;
}

int is_harvesting()
{
	return harvesting_now;
}

// While harvest_item_name is empty, increment_counter ignores the call.
void count_harvest(int amount)
{
	increment_counter(COUNTER_HARVESTS, harvest_item_name, amount, 0);
}

// Takes back an amount counted before under the current item name. The entry stays in the list
// even when its counts reach 0.
void uncount_harvest(int amount)
{
	counter_entry *e = find_counter(COUNTER_HARVESTS, harvest_item_name, 0);
	if (!e)
		return;
	e->session_count = saturating_sub(e->session_count, amount);
	e->current_count = saturating_sub(e->current_count, amount);
	e->total_count = saturating_sub(e->total_count, amount);
	sort_counter_category(COUNTER_HARVESTS);
}

// Remembers what is being made until an experience gain tells which category it belongs to. A name
// over 127 characters is cut.
void set_pending_product(const char *name, int quantity)
{
	safe_strncpy(pending_product_name, name, sizeof(pending_product_name));
	pending_product_quantity = quantity;
}

void count_critical_failure(const char *name)
{
	increment_counter(COUNTER_CRITICAL_FAILURES, name, 1, 0);
}

void count_break(const char *name)
{
	increment_counter(COUNTER_BREAKS, name, 1, 0);
}

// This and the five functions below differ just in the category: the kind of experience gained
// decides where the pending product is counted.
void count_manufacture_exp()
{
	count_pending_product(COUNTER_MANUFACTURE);
}

void count_alchemy_exp()
{
	count_pending_product(COUNTER_ALCHEMY);
}

void count_potion_exp()
{
	count_pending_product(COUNTER_POTIONS);
}

void count_summoning_exp()
{
	count_pending_product(COUNTER_SUMMONS);
}

void count_crafting_exp()
{
	count_pending_product(COUNTER_CRAFTING);
}

void count_engineering_exp()
{
	count_pending_product(COUNTER_ENGINEERING);
}

void count_combat_info(const char *name, int n)
{
	increment_counter(COUNTER_COMBAT_INFO, name, n, 0);
	// Drops the pending product uncounted, so that a later experience gain does not credit it.
	set_pending_product("", 0);
}

void count_combat_info_max(const char *name, int value)
{
	count_max(COUNTER_COMBAT_INFO, name, value);
}

// Returns the total, which includes earlier sessions, and 0 for a name not yet counted.
int combat_info_count(const char *name)
{
	counter_entry *e = find_counter(COUNTER_COMBAT_INFO, name, 0);
	return e ? e->total_count : 0;
}

// Needs the player's own actor, since the causes and kills are judged from its position and
// facing.
void count_actor_death(actor *a)
{
	actor *me = own();
	if (!a || !me)
		return;
	if (a == me)
		count_own_death(me);
	else
		count_kill(me, a);
}

// Skips one leading colour byte (127 to 155), then copies up to the next one, at most 31
// characters, and trims the spaces at the end. The byte 130, "Wolf ", the byte 140 and "Tag" give
// "Wolf". The result lies in one static buffer that the next call overwrites, so use it at once.
const char *clean_counter_name(const char *name)
{
	static char clean[32];
	const unsigned char *p = reinterpret_cast<const unsigned char *>(name ? name : "");
	auto is_colour = [](unsigned char c) { return c >= 127 && c <= 155; };
	if (is_colour(*p))
		p++;
	size_t n = 0;
	while (p[n] && !is_colour(p[n]) && n < sizeof(clean) - 1)
		n++;
	memcpy(clean, p, n);
	while (n > 0 && clean[n - 1] == ' ')
		n--;
	clean[n] = '\0';
	return clean;
}

void reset_current_counts()
{
	for (counter_table &t : counter_tables)
		for (counter_entry &e : t.entries)
			e.current_count = 0;
}

void counters_file_name(const char *user, char *out, int size)
{
	user_file_name("counters_%s.dat", user, out, size);
}

void load_counters()
{
	// The same character logging in again keeps its session and current counts; reading the file
	// would set them to 0.
	if (counters_loaded && strcmp(loaded_for, username_str) == 0) {
		flush_counters();
		return;
	}
	// Another character: its own counters, the first one's kept in its file.
	if (counters_loaded)
		flush_counters();
	start_tables_for(username_str);
}

// Returns 1 when the file was replaced and 0 otherwise. The data goes to a temporary file first,
// so a failed write leaves the previous counters file as it was.
int flush_counters()
{
	if (!counters_loaded)
		return 0;
	char name[160], temporary[170];
	counters_file_name(loaded_for, name, sizeof(name));
	safe_snprintf(temporary, sizeof(temporary), "%s.tmp", name);
	ENTER_DEBUG_MARK("flush counters");
	FILE *f = open_file_config(temporary, "wb");
	if (!f) {
		LEAVE_DEBUG_MARK("flush counters");
		return 0;
	}
	LOG_DEBUG("Open counters file '%s'", name);
	for (int c = 1; c <= NUM_COUNTER_CATEGORIES; c++) {
		for (const counter_entry &e : table_of(c).entries) {
			LOG_DEBUG("Writing counter '%s'", e.name.c_str());
			// The length is stored in one byte, so a name must not be longer than 255 characters.
			uint8_t head[2] = {static_cast<uint8_t>(c), static_cast<uint8_t>(e.name.size())};
			fwrite(head, 1, 2, f);
			fwrite(e.name.data(), 1, e.name.size(), f);
			put_int32(f, e.extra_id);
			put_int32(f, e.total_count);
		}
	}
	// Asked before fclose, which ends the use of f. The result of fclose counts too, because
	// buffered bytes may be written out just then.
	bool failed = ferror(f) != 0;
	failed |= fclose(f) != 0;
	if (failed || file_rename_config(temporary, name) != 0) {
		LOG_ERROR("Could not write the counters file '%s': %s\n", name, strerror(errno));
		file_remove_config(temporary);
		LEAVE_DEBUG_MARK("flush counters");
		return 0;
	}
	LEAVE_DEBUG_MARK("flush counters");
	return 1;
}

// Does not save: call flush_counters first if the counts are to be kept, since after this it
// returns without writing.
void cleanup_counters()
{
	clear_tables();
	counters_loaded = 0;
	loaded_for[0] = '\0';
	for (std::string &s : spell_names)
		s.clear();
}

// The index starts at 0, one below the category number. With only_current set, a category whose
// current counts are 0 throughout prints nothing, not even its title, and the lines show current
// and total instead of total alone.
void print_counter_category(int index, int only_current)
{
	if (index < 0 || index >= NUM_COUNTER_CATEGORIES)
		return;
	const std::vector<counter_entry> &entries = counter_tables[index].entries;
	if (only_current &&
	    std::none_of(entries.begin(), entries.end(), [](const counter_entry &e) { return e.current_count != 0; }))
		return;
	char line[160];
	safe_snprintf(line, sizeof(line), "%s:", index == NUM_COUNTER_CATEGORIES - 1 ? "Autres" : category_names[index]);
	print_line(chat_color::green2, line);
	for (const counter_entry &e : entries) {
		if (only_current && e.current_count == 0)
			continue;
		if (only_current)
			safe_snprintf(line, sizeof(line), "%12d %12d  %s", e.current_count, e.total_count, e.name.c_str());
		else
			safe_snprintf(line, sizeof(line), "%12d  %s", e.total_count, e.name.c_str());
		print_line(chat_color::grey1, line);
	}
}

int print_counters(char *text, int len)
{
	// The text may come without a terminator, so at most len bytes are copied.
	std::string which(text ? text : "", text && len > 0 ? strnlen(text, static_cast<size_t>(len)) : 0);
	size_t start = which.find_first_not_of(' ');
	which = start == std::string::npos ? "" : which.substr(start);
	if (which.empty()) {
		for (int i = 0; i < NUM_COUNTER_CATEGORIES; i++)
			print_counter_category(i, 1);
		return 1;
	}
	for (int i = 0; i < NUM_COUNTER_CATEGORIES - 1; i++) {
		// The typed text may be the start of a name and the first match wins: "C" prints
		// "Combats", not "Casse". Here the whole category is printed, entries without a current
		// count included.
		if (strlen(category_names[i]) >= which.size() &&
		    my_strncompare(category_names[i], which.c_str(), which.size())) {
			print_counter_category(i, 0);
			break;
		}
	}
	return 1;
}

int rescan_chat_log_for_counters(char *text, int len)
{
	std::string typed(text ? text : "", text && len > 0 ? strnlen(text, static_cast<size_t>(len)) : 0);
	const char *answer = typed.c_str();
	while (*answer == ' ')
		answer++;
	// Anything but an upper case YES prints the explanation and changes nothing.
	if (strncmp(answer, "YES", 3) != 0) {
		print_line(chat_color::red2, "Scan chat_log.txt for break and miscellaneous event messages.");
		print_line(chat_color::red2, "This may take some time and may cause lag.");
		print_line(chat_color::red2, "Current break/event values will be reset.");
		print_line(chat_color::red2, "Retype command and append YES to continue.");
		return 1;
	}
	// Opened before the tables are touched, so a missing log costs no counters.
	FILE *f = open_file_config(counters_chat_log_name, "rb");
	if (!f) {
		char line[200];
		safe_snprintf(line, sizeof(line), "Cannot open %s: the break and event counters are kept.",
			      counters_chat_log_name);
		print_line(chat_color::red2, line);
		return 1;
	}
	std::vector<counter_entry> breaks, events;
	// The swap empties both categories for the recount and keeps the old entries, whose current
	// counts are needed again at the end.
	breaks.swap(table_of(COUNTER_BREAKS).entries);
	events.swap(table_of(COUNTER_EVENTS).entries);
	char line[1024];
	while (fgets(line, sizeof(line), f))
		rescan_line(line);
	fclose(f);
	carry_current_counts(COUNTER_BREAKS, breaks);
	carry_current_counts(COUNTER_EVENTS, events);
	return 1;
}

namespace
{

uint32_t category_list_id = 0;
const uint32_t counters_bar_id = 100;
const int counters_rows = 18;

// Window state.
int shown_category = 1;
int selected_row = -1;
// A click is recorded here by its height and turned into a row at the next drawing, where the
// scroll position and the entries are at hand; -1 means none.
int pending_select_y = -1;
int hovered_row_y = -1;
int menu_row = -1;
// Number of entries when the menu opened. If it has changed by the time a line is chosen, menu_row
// may mean another entry, so erase and reset do nothing.
size_t menu_entry_count = 0;
bool hover_name, hover_current, hover_session, hover_total, hover_help;
int counters_menu = -1;
int floating_bit_flag = 0;

// The list's buttons top to bottom: their categories.
const int category_order[14] = {COUNTER_KILLS,       COUNTER_DEATHS,  COUNTER_BREAKS,      COUNTER_EVENTS,
				COUNTER_HARVESTS,    COUNTER_ALCHEMY, COUNTER_CRAFTING,    COUNTER_MANUFACTURE,
				COUNTER_POTIONS,     COUNTER_ENGINEERING, COUNTER_SUMMONS, COUNTER_MAGIC,
				COUNTER_COMBAT_INFO, COUNTER_CRITICAL_FAILURES};

void counters_text(int x, int y, const char *text)
{
	draw_string_small(x, y, reinterpret_cast<const unsigned char *>(text), 1);
}

// Button n - 1 selects category n. A missing or unexpected selection falls back to category 1, so
// the result can go to table_of as it is.
int selected_category()
{
	int button = multiselect_get_selected(counters_win, category_list_id);
	return button >= 0 && button < NUM_COUNTER_CATEGORIES - 1 ? button + 1 : 1;
}

void counters_lines(window_record *win)
{
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.77f, 0.57f, 0.39f);
	glBegin(GL_LINES);
	glVertex2i(120, 0);
	glVertex2i(120, win->height);
	glVertex2i(120, 25);
	glVertex2i(win->width, 25);
	glVertex2i(120, win->height - 25);
	glVertex2i(win->width, win->height - 25);
	glEnd();
	glEnable(GL_TEXTURE_2D);
}

void header(bool hovered, int x, const char *text)
{
	if (hovered)
		glColor3f(0.6f, 0.6f, 0.6f);
	else
		glColor3f(1.0f, 1.0f, 1.0f);
	counters_text(x, 8, text);
}

// The first test that holds decides: the row the menu is open on, then red for an entry with an
// extra id among kills and deaths, then the selected row, then the hovered one.
void row_colour(int category, int row, const counter_entry &e, int y)
{
	if (row == menu_row && cm_shown_menu() == counters_menu)
		glColor3f(0.77f, 0.57f, 0.39f);
	else if ((category == COUNTER_KILLS || category == COUNTER_DEATHS) && e.extra_id)
		glColor3f(0.8f, 0.2f, 0.2f);
	else if (row == selected_row)
		use_named_colour("global.mouseselected");
	else if (hovered_row_y >= y && hovered_row_y < y + 16)
		use_named_colour("global.mousehighlight");
	else
		glColor3f(1.0f, 1.0f, 1.0f);
}

// The rows; the whole name of the one hovered when it was cut (null none).
const char *counters_rows_drawn(int category, window_record *win)
{
	const std::vector<counter_entry> &entries = table_of(category).entries;
	int first = vscrollbar_get_pos(counters_win, counters_bar_id);
	if (first < 0)
		first = 0;
	const char *tooltip = nullptr;
	// Eighteen rows of 16 pixels from y 30 fill the area down to 318, which the pointer tests and
	// the menu region also use; change them together.
	for (int k = 0; k < counters_rows && first + k < static_cast<int>(entries.size()); k++) {
		const counter_entry &e = entries[static_cast<size_t>(first + k)];
		int y = 30 + 16 * k;
		// A click at y 50 falls in row k = 1, which covers 46 to 61, and selects the entry first +
		// 1.
		if (pending_select_y >= y && pending_select_y < y + 16)
			selected_row = first + k;
		row_colour(category, first + k, e, y);
		char number[16];
		safe_snprintf(number, sizeof(number), "%5d", e.current_count);
		counters_text(400, y, number);
		safe_snprintf(number, sizeof(number), "%5d", e.session_count);
		counters_text(450, y, number);
		safe_snprintf(number, sizeof(number), "%7d", e.total_count);
		counters_text(500, y, number);
		// The wider the printed total, the less room the name gets. Both widths are scaled by 2/3
		// from what get_string_width returns.
		float room = 295 - 2.0f / 3 * get_string_width(reinterpret_cast<const unsigned char *>(number));
		float width = 2.0f / 3 * get_string_width(reinterpret_cast<const unsigned char *>(e.name.c_str()));
		if (width > room) {
			char cut[MAX_COUNTER_NAME + 8];
			truncated_string(cut, e.name.c_str(), sizeof(cut) - 1, "... ", room, 8.0f);
			counters_text(130, y, cut);
			if (hovered_row_y >= y && hovered_row_y < y + 16)
				tooltip = e.name.c_str();
		} else {
			counters_text(130, y, e.name.c_str());
		}
	}
	// Cleared after the whole loop, so a click below the last row selects nothing and does not act
	// on a later frame.
	pending_select_y = -1;
	(void)win;
	return tooltip;
}

void counters_total_line(int category, window_record *win)
{
	int current = 0, session = 0, total = 0;
	for (const counter_entry &e : table_of(category).entries) {
		current = saturating_add(current, e.current_count);
		session = saturating_add(session, e.session_count);
		total = saturating_add(total, e.total_count);
	}
	glColor3f(1.0f, 1.0f, 1.0f);
	int y = win->height - 20;
	counters_text(130, y, "Total :");
	char number[16];
	// These two categories hold sums, counts and maxima side by side, so adding their entries up
	// would mean nothing; dashes are shown instead.
	bool dashes = category == COUNTER_EVENTS || category == COUNTER_COMBAT_INFO;
	dashes ? safe_snprintf(number, sizeof(number), "%5c", '-') : safe_snprintf(number, sizeof(number), "%5d", current);
	counters_text(400, y, number);
	dashes ? safe_snprintf(number, sizeof(number), "%5c", '-') : safe_snprintf(number, sizeof(number), "%5d", session);
	counters_text(450, y, number);
	dashes ? safe_snprintf(number, sizeof(number), "%7c", '-') : safe_snprintf(number, sizeof(number), "%7d", total);
	counters_text(500, y, number);
}

int display_counters_handler(window_record *win)
{
	int category = selected_category();
	// Done before the rows are drawn: the old scroll position and selected row belong to the
	// category shown before.
	if (category != shown_category) {
		vscrollbar_set_bar_len(counters_win, counters_bar_id, static_cast<int>(table_of(category).entries.size()));
		vscrollbar_set_pos(counters_win, counters_bar_id, 0);
		selected_row = -1;
		shown_category = category;
	}
	counters_lines(win);
	header(hover_name, 130, "Nom");
	header(hover_current, 376, "En cours");
	header(hover_session, 450, "Session");
	header(hover_total, 524, "Total");
	const char *tooltip = counters_rows_drawn(category, win);
	if (tooltip)
		draw_tooltip(tooltip, -5, win->height + 15);
	else if (hover_help)
		draw_tooltip(cm_help_options_str, -5, win->height + 15);
	counters_total_line(category, win);
	return 1;
}

int mouseover_counters_handler(window_record *, int mx, int my)
{
	hover_name = hover_current = hover_session = hover_total = hover_help = false;
	hovered_row_y = -1;
	if (my <= 25) {
		hover_name = mx >= 130 && mx <= 350;
		hover_current = mx >= 370 && mx <= 440;
		hover_session = mx >= 450 && mx <= 510;
		hover_total = mx >= 520 && mx <= 560;
	}
	if (mx > 120 && mx < 560 && my > 30 && my < 318)
		hover_help = true;
	// The rows highlight up to x 450, while the help tip above covers the list up to 560.
	if (my > 30 && my < 318 && mx >= 130 && mx <= 450)
		hovered_row_y = my;
	return 0;
}

// A header's column: its sort key, 0 for none.
int hovered_key()
{
	// The numbers are the sort keys of compare_entries, so the two must agree. The flags come from
	// the last pointer move, which a click on a header relies on.
	return hover_name ? 1 : hover_current ? 3 : hover_session ? 2 : hover_total ? 4 : 0;
}

int click_counters_handler(window_record *win, int mx, int my, uint32_t flags)
{
	if (my > 25 && my < win->height - 25 && mx > 120) {
		if (flags & QV_MOUSE_WHEEL_UP)
			vscrollbar_scroll_up(counters_win, counters_bar_id);
		else if (flags & QV_MOUSE_WHEEL_DOWN)
			vscrollbar_scroll_down(counters_win, counters_bar_id);
		else {
			pending_select_y = my;
			add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
		}
		return 1;
	}
	int key = hovered_key();
	if (key == 0)
		return 0;
	counter_table &t = table_of(selected_category());
	// The first click on a header sorts ascending, the next on the same one descending: for the
	// total, 0 becomes 4, then -4, then 4 again.
	t.sort_order = t.sort_order == key ? -key : key;
	sort_counter_category(selected_category());
	return 1;
}

void pre_open_counters_menu(window_record *, int, int, int my, window_record *)
{
	int first = vscrollbar_get_pos(counters_win, counters_bar_id);
	// With the list scrolled to 5, a pointer at y 70 gives 40 / 16 = 2 and so entry 7. Division
	// rounds towards zero, so a height just above 30 would also give row 0; the separate test of
	// my below excludes it.
	menu_row = (my - 30) / 16 + (first < 0 ? 0 : first);
	const std::vector<counter_entry> &entries = table_of(selected_category()).entries;
	menu_entry_count = entries.size();
	bool has_entry = my >= 30 && menu_row >= 0 && menu_row < static_cast<int>(entries.size());
	if (!has_entry)
		menu_row = -1;
	cm_set_greyed(static_cast<size_t>(counters_menu), 0, !has_entry);
	cm_set_greyed(static_cast<size_t>(counters_menu), 2, !has_entry);
	floating_bit_flag = (floating_counter_mask >> (selected_category() - 1)) & 1;
}

int counters_menu_handler(window_record *, int, int, int, int option)
{
	int category = selected_category();
	std::vector<counter_entry> &entries = table_of(category).entries;
	bool row_ok = menu_row >= 0 && menu_row < static_cast<int>(entries.size()) && entries.size() == menu_entry_count;
	switch (option) {
	case 0:
		if (row_ok)
			entries.erase(entries.begin() + menu_row);
		break;
	case 2:
		if (row_ok)
			entries[static_cast<size_t>(menu_row)].current_count = 0;
		break;
	case 4:
		if (floating_bit_flag) {
			// The general option is switched on as well, because float_increment shows nothing
			// without it. Unticking clears the category's bit and leaves the option as it is.
			floating_counter_mask |= 1u << (category - 1);
			if (!floating_session_counters)
				toggle_OPT_BOOL_by_name("floating_session_counters");
		} else {
			floating_counter_mask &= ~(1u << (category - 1));
		}
		break;
	case 6:
		print_counter_category(category - 1, 0);
		break;
	case 7:
	case 8:
		for (int i = 0; i < NUM_COUNTER_CATEGORIES; i++)
			print_counter_category(i, option == 8);
		break;
	default:
		return 0;
	}
	menu_row = -1;
	return 1;
}

} // namespace

// The window must exist already; without it nothing is set up.
void init_counters_window()
{
	if (counters_win < 0)
		return;
	set_window_handler(counters_win, QVW_ON_DISPLAY, display_counters_handler);
	set_window_handler(counters_win, QVW_ON_CLICK, click_counters_handler);
	set_window_handler(counters_win, QVW_ON_MOUSEOVER, mouseover_counters_handler);
	category_list_id = multiselect_add(counters_win, nullptr, 8, 2, 104);
	// Added in category order (button n-1 is category n), placed in the
	// list's order.
	for (int c = 1; c < NUM_COUNTER_CATEGORIES; c++) {
		// The position in category_order gives the height: COUNTER_DEATHS is at index 1 and so at
		// y 25. Each category added here must be in that array.
		int place = static_cast<int>(std::find(category_order, category_order + 14, c) - category_order);
		multiselect_button_add(counters_win, category_list_id, 0, 25 * place, counter_category_name(c),
				       c == COUNTER_KILLS);
	}
	// Read after the buttons exist, so that the scroll bar below starts with the length of the
	// selected category.
	shown_category = selected_category();
	vscrollbar_add_with_size(counters_win, counters_bar_id, nullptr, 560, 25, 20, 300, 0, 0.77f, 0.57f, 0.39f,
				 static_cast<int>(table_of(shown_category).entries.size()));
	// The menu is created once and kept, while its region is attached at each call.
	if (counters_menu < 0) {
		counters_menu = static_cast<int>(cm_create(cm_counters_menu_str, counters_menu_handler));
		cm_bind_bool(static_cast<size_t>(counters_menu), 4, &floating_bit_flag, nullptr);
		cm_set_pre_open_handler(static_cast<size_t>(counters_menu), pre_open_counters_menu);
	}
	cm_attach_region(static_cast<size_t>(counters_menu), counters_win, 120, 30, 440, 288);
}

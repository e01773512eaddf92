/*
 * Turns one combat event into a floating text, a chat line and counter entries.
 * process_info_combat finds the actor, makes a tidy copy of its name and picks the table row for
 * the kind; three helpers then each produce one of the outputs from that row. The two text helpers
 * test the option and the theme switch themselves, while the counting helper tests neither.
 */
#include "hud/info_combat.h"

#include <cstdio>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "character/counters.h"
#include "character/floating_messages.h"
#include "chat/chat_history.h"
#include "gui/themes.h"

// Options.
int info_combat_console = 0;
int info_combat_float_msg = 0;

namespace
{

const uint8_t combat_channel = 13;
const int float_lifetime = 1500;
const int float_direction = 1;
const int text_size = 128; // at most 127 characters

// How one kind shows: its theme switch, floating text and colour, chat line
// and colour index, and the counter entries it raises for the player.
struct combat_kind {
	// A negative index marks a row without output. It must be caught before the text helpers run,
	// since they index the theme's switch arrays with it.
	int theme_index;
	const char *float_format; // "%d" of the value, or none
	// When set, it points to three floats, read anew for each event.
	const float *float_colour_theme; // null: fixed colour below
	float float_colour[3];
	const char *chat_format; // "%s" the name, then "%d" the value when any
	uint8_t chat_colour;
	// Null here or in max_given means that no maximum is kept for that side.
	const char *max_received; // maximum of the value, actor is the player
	const char *max_given;    // maximum of the value, the other is the player
};

const combat_kind *kind_record(uint8_t kind)
{
	// The row number is the event kind, so the two empty rows hold places 3 and 4 and keep cold at
	// 5. In the strings a hex escape takes in every hex digit after it: a letter from a to f
	// straight after \xe9 would need the literal split in two.
	static const combat_kind kinds[] = {
		{COMBAT_INFO_CRITICAL_HIT, "Crit:%d", nullptr, {0.7f, 0.0f, 0.0f},
		 "%s re\xe7oit un coup critique de %d d\xe9g\xe2ts.", 0, "Max critique re\xe7u", "Max critique donn\xe9"},
		{COMBAT_INFO_CRITICAL_CHANCE, "Touche !", nullptr, {0.0f, 0.3f, 0.7f},
		 "%s a re\xe7u un critique touch\xe9 !", 14, nullptr, nullptr},
		{COMBAT_INFO_DODGE_CHANCE, "Esq !", nullptr, {0.7f, 0.7f, 0.0f}, "%s esquive le coup!", 3, nullptr,
		 nullptr},
		{-1, nullptr, nullptr, {0, 0, 0}, nullptr, 0, nullptr, nullptr},
		{-1, nullptr, nullptr, {0, 0, 0}, nullptr, 0, nullptr, nullptr},
		{COMBAT_INFO_COLD, "Froid:%d", theme_cold_damage_colour, {0, 0, 0},
		 "%s re\xe7oit %d d\xe9g\xe2ts de froid.", 4, "Max d\xe9g\xe2t froid re\xe7u",
		 "Max d\xe9g\xe2t froid donn\xe9"},
		{COMBAT_INFO_FIRE, "Feu:%d", theme_fire_damage_colour, {0, 0, 0},
		 "%s re\xe7oit %d d\xe9g\xe2ts de chaleur.", 7, "Max d\xe9g\xe2t chaud re\xe7u",
		 "Max d\xe9g\xe2t chaud donn\xe9"},
		{COMBAT_INFO_MAGIC, "Arcane:%d", theme_magic_damage_colour, {0, 0, 0},
		 "%s re\xe7oit %d d\xe9g\xe2ts arcaniques.", 2, "Max d\xe9g\xe2t arcaniques re\xe7u",
		 "Max d\xe9g\xe2t arcaniques donn\xe9"},
		{COMBAT_INFO_LIGHT, "Lumi:%d", theme_light_damage_colour, {0, 0, 0},
		 "%s re\xe7oit %d d\xe9g\xe2ts de lumi\xe8re.", 5, "Max d\xe9g\xe2t lumi\xe8re re\xe7u",
		 "Max d\xe9g\xe2t lumi\xe8re donn\xe9"},
		{COMBAT_INFO_POISON, "Poison:%d", theme_poison_damage_colour, {0, 0, 0},
		 "%s re\xe7oit %d doses de poison.", 3, "Dose de poison maximal re\xe7ue", nullptr},
	};
	return kind < sizeof(kinds) / sizeof(kinds[0]) ? &kinds[kind] : nullptr;
}

void float_text(const combat_kind &k, int actor_id, int value)
{
	if (!info_combat_float_msg || !theme_floating_combat_info[k.theme_index])
		return;
	char text[text_size];
	// Formats without "%d", such as the one for a dodge, ignore the extra value; longer text is
	// cut to fit the buffer.
	snprintf(text, sizeof(text), k.float_format, value);
	const float *c = k.float_colour_theme ? k.float_colour_theme : k.float_colour;
	add_floating_message(actor_id, text, float_direction, c[0], c[1], c[2], float_lifetime);
}

void chat_line(const combat_kind &k, const char *name, int value)
{
	if (!info_combat_console || !theme_console_combat_info[k.theme_index])
		return;
	char text[text_size];
	snprintf(text, sizeof(text), k.chat_format, name, value);
	append_chat_text_colored(k.chat_colour, combat_channel, text, -1);
}

void count(uint8_t kind, const combat_kind &k, int actor_id, int other_id, int value)
{
	// The events concern the player as the actor hit or as the one who caused it. When both ids
	// are the player's, the event counts as received only.
	bool actor_is_own = actor_id == own_actor_id;
	bool other_is_own = other_id == own_actor_id;
	switch (kind) {
	// A critical hit of 40 by the player on someone else adds 1 to the given criticals and then
	// passes 40 to the given maximum below.
	case INFO_COMBAT_CRITICAL_HIT:
		if (actor_is_own)
			count_combat_info("Critiques re\xe7us", 1);
		else if (other_is_own)
			count_combat_info("Critiques donn\xe9s", 1);
		break;
	case INFO_COMBAT_CRITICAL_CHANCE:
		if (actor_is_own)
			count_combat_info("Chance critique", 1);
		// Critical chance and dodge return here and below, so they never reach the maxima.
		return;
	case INFO_COMBAT_DODGE:
		return;
	case INFO_COMBAT_POISON:
		if (actor_is_own)
			count_combat_info("Doses poison re\xe7us en combat", value);
		break;
	default:
		break;
	}
	if (actor_is_own && k.max_received)
		count_combat_info_max(k.max_received, value);
	else if (!actor_is_own && other_is_own && k.max_given)
		count_combat_info_max(k.max_given, value);
}

} // namespace

void process_info_combat(uint8_t kind, uint16_t actor_id, uint16_t other_id, int32_t value)
{
	// Only the actor concerned has to be known. The other id is just compared with the player's,
	// so an unknown one is no error.
	actor *a = find_actor_by_id(actor_id);
	if (!a) {
		LOG_ERROR("INFO_COMBAT : %d is invalid actor_id!", actor_id);
		return;
	}
	char name[ACTOR_RECORD_NAME_SIZE];
	// Trimming works on this local copy and leaves the actor's record as it is.
	safe_strncpy(name, clean_counter_name(a->actor_name), sizeof(name));
	xmlTrim(name);
	if (kind > INFO_COMBAT_LAST_KIND) {
		LOG_ERROR("[PROTO] INFO_COMBAT : malformed packet! (unknown type : %u)", kind);
		return;
	}
	const combat_kind *k = kind_record(kind);
	if (!k || k->theme_index < 0)
		return; // kinds 3 and 4
	// Each branch calls the same three helpers with the same values; only the order of the outputs
	// differs between criticals and dodge, poison, and the elements.
	if (kind <= INFO_COMBAT_DODGE) {
		float_text(*k, actor_id, value);
		chat_line(*k, name, value);
		count(kind, *k, actor_id, other_id, value);
	} else if (kind == INFO_COMBAT_POISON) {
		count(kind, *k, actor_id, other_id, value);
		chat_line(*k, name, value);
		float_text(*k, actor_id, value);
	} else {
		chat_line(*k, name, value);
		float_text(*k, actor_id, value);
		count(kind, *k, actor_id, other_id, value);
	}
}

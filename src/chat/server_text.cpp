#include "chat/server_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "actors/actor_banner.h"
#include "actors/actors.h"
#include "base/asc.h"
#include "base/saturating.h"
#include "books/server_popup.h"
#include "character/counters.h"
#include "chat/afk.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "gui/themes.h"
#include "hud/gamewin.h"
#include "hud/highlight.h"
#include "items/items.h"
#include "items/trade_log.h"
#include "chat/urls.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "render/textures.h"
#include "sound/sound.h"

// Options.
int summoning_filter = 0;
int use_harvesting_eye_candy = 0;
// Whole run.
int local_help_enabled = 1;
int storage_list_in_chat = 0;
int location_request = 0;

namespace
{
// The "too far" line repeats while the player clicks: one in 5 s is shown.
int too_far_shown = 0;
uint32_t too_far_time = 0;

bool is_colour_code(uint8_t c)
{
	return c >= 127 && c <= 155;
}

// Compares the text after the line's colour byte with prefix (A-Z folded).
bool starts_with(const char *text, int len, const char *prefix)
{
	int n = (int)strlen(prefix);
	return len - 1 >= n && my_strncompare(text + 1, prefix, (size_t)n);
}

void watch_help_request(const char *text, int len)
{
	int i = 0;
	while (i < len && is_colour_code((uint8_t)text[i]))
		i++;
	if (i >= len || text[i] != '#')
		return;
	int left = len - i;
	int n = (int)strlen(help_rq_str);
	if ((left >= n && my_strncompare(text + i, help_rq_str, (size_t)n)) ||
	    (left >= 9 && my_strncompare(text + i, "#mod chat", 9)))
		local_help_enabled = 0;
}

// The answer to a location request; 1 when the line is used up.
int take_location_line(const char *text, int len)
{
	if (location_request <= 0 || !starts_with(text, len, "Tu es dans "))
		return 0;
	if (location_request == 1) {
		clipboard_copy_text(std::string(text + 1, (size_t)len - 1).c_str());
	} else {
		std::string where(text + 12 > text + len ? text + len : text + 12, text + len);
		int32_t active = active_channel_slot < MAX_ACTIVE_CHANNELS ? active_channels[active_channel_slot] : 0;
		if ((active >= 11 && active <= 19) || active == 2) {
			size_t bracket = where.find('[');
			if (bracket != std::string::npos)
				where.resize(bracket);
		}
		char line[4096 + 32];
		safe_snprintf(line, sizeof(line), "@Ma position : %.4095s", where.c_str());
		send_chat_text(line, (int)strlen(line));
	}
	location_request = 0;
	return 1;
}

// The first len bytes of text hold needle.
bool holds(const char *text, int len, const char *needle)
{
	int n = static_cast<int>(strlen(needle));
	for (int at = 0; at + n <= len; at++)
		if (memcmp(text + at, needle, static_cast<size_t>(n)) == 0)
			return true;
	return false;
}

// "Tu commences la r\xe9colte de <item>.": the item and the harvesting
// aura; 1 when the line was one.
int take_harvest_start(const char *text, int len)
{
	static const char *const starts[] = {"Tu commences la r\xe9""colte de ", "Tu commences la r\xe9""colte d'"};
	for (const char *start : starts) {
		if (!starts_with(text, len, start))
			continue;
		int n = len - 2 - (int)strlen(start);
		if (n < 0)
			n = 0;
		safe_strncpy2(harvest_item_name, text + 1 + strlen(start), sizeof(harvest_item_name), (size_t)n);
		set_harvesting();
		update_harvesting_effect();
		return 1;
	}
	return 0;
}

bool is_harvest_stop(const char *text, int len)
{
	static const char *const stops[] = {
		"Tu as arr\xea""t\xe9 de r\xe9""colter.", "Tu ne peux pas r\xe9""colter pendant un combat (tsssk) !",
		"Tu ne peux pas faire \xe7""a pendant une n\xe9gociation !", "Tu ne peux pas r\xe9""colter ici !"};
	for (const char *stop : stops)
		if (starts_with(text, len, stop))
			return true;
	return starts_with(text, len, "Tu dois avoir un ") && strstr(text, "pour r\xe9""colter \xe7""a!");
}

// 0 when the line must be dropped.
int server_hooks(const char *text, int len)
{
	if (starts_with(text, len, "Items you have in your storage:"))
		storage_list_in_chat = 1;
	if (holds(text, len, "aborted the trade.") || holds(text, len, "Trade session failed"))
		trade_log_abort();
	int counting = 1;
	if (take_harvest_start(text, len)) {
	} else if (is_harvest_stop(text, len)) {
		clear_harvesting();
	} else if (count_kill_or_death_text(text + 1)) {
		counting = 0;
	} else if (starts_with(text, len, "You found ") && strstr(text, " coins.")) {
		uncount_harvest(len > 11 ? saturating_atoi(text + 11) : 0);
	} else if (starts_with(text, len, "Send Item UIDs ") && len > 16) {
		if (text[16] == '0' || text[16] == '1')
			item_uid_enabled = text[16] - '0';
		printf("item_uid_enabled=%d\n", item_uid_enabled);
	} else if (take_location_line(text, len)) {
		return 0;
	} else if (starts_with(text, len, "Tu es trop loin ! Rapproche-toi !")) {
		clear_harvesting();
		// The marker shows where the player stands even when the line is
		// dropped as a repeat.
		if (own_actor)
			add_highlight_marker(static_cast<short>(own_actor->tile_x), static_cast<short>(own_actor->tile_y),
					     HIGHLIGHT_TYPE_TOO_FAR);
		uint32_t now = qv_get_ticks();
		int32_t since = (int32_t)(now - too_far_time);
		if (too_far_shown && since > -5000 && since < 5000)
			return 0;
		too_far_shown = 1;
		too_far_time = now;
	}
	if (counting)
		count_break_or_event_text(text + 1);
	return 1;
}

// A local line: the finds that were not harvested, the summons; 0 when the
// line must be dropped.
int local_hooks(const char *text, int len)
{
	int name = (int)strlen(username_str);
	const char found[] = " trouv\xe9 un ";
	const char bag[] = "sac d'or, contenant ";
	if (is_harvesting() && name > 0 && starts_with(text, len, username_str)) {
		const char *after = text + 1 + name;
		if (strncmp(after, found, sizeof(found) - 1) == 0) {
			const char *what = after + sizeof(found) - 1;
			if (strncmp(what, bag, sizeof(bag) - 1) == 0)
				uncount_harvest(saturating_atoi(what + sizeof(bag) - 1));
			else if (!strstr(after, "Trop lourd, tu es surcharg\xe9 !"))
				uncount_harvest(1);
		}
	} else if (starts_with(text, len, "(*) ")) {
		count_summon_text(text + 5);
		if (summoning_filter)
			return 0;
	}
	count_break_or_event_text(text + 1);
	return 1;
}

// A private line that is the echo of the player's own message names its
// recipient: a warning when the player ignores them. 1 when it is an echo.
int warn_if_writing_to_ignored(const char *text, int len, const char *from, char type)
{
	if (len < (int)strlen(from) || starts_with(text, len, from))
		return 0;
	char name[MAX_IGNORE_NAME];
	int n = 0;
	for (int i = 8; i < len && i < 8 + 15 && text[i] != ':'; i++)
		name[n++] = text[i];
	name[n] = '\0';
	if (is_name_ignored(name, type)) {
		char line[256];
		safe_snprintf(line, sizeof(line), warn_currently_ignoring_str, name);
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, line, -1);
	}
	return 1;
}

// "<130>Name wants to add you on his/her buddy list": a request to answer.
void take_buddy_request(const char *text, int len)
{
	if (len < 2 || (uint8_t)text[0] != 130)
		return;
	int end = 1;
	while (end < len && end <= MAX_BUDDY_NAME && text[end] != ' ')
		end++;
	if (end - 1 >= MAX_BUDDY_NAME || strlen(msg_accept_buddy_str) == 0)
		return;
	if (std::string(text + end, (size_t)(len - end)) == msg_accept_buddy_str)
		queue_buddy_request(std::string(text + 1, (size_t)(end - 1)).c_str());
}

void play_afk_message_sound()
{
	if (afk_snd_warning)
		add_sound_object(get_sound_index("AFK Message"), 0, 0, 1);
}

// The away log and reply, the links and the buddy requests of a line that
// passed the ignore list; echo: the player's own private message.
void social_steps(const char *text, int len, uint8_t channel, bool echo)
{
	if (afk_state && !echo) {
		if (channel == CHAT_PERSONAL || channel == CHAT_MODPM) {
			log_afk_message(text, len, channel);
			play_afk_message_sound();
		} else if (channel == CHAT_LOCAL && (uint8_t)text[0] == 133 &&
			   is_own_name_mentioned(text + 1, len - 1, 0)) {
			if (afk_local) {
				log_afk_message(text + 1, len - 1, channel);
				play_afk_message_sound();
			} else {
				send_afk_reply(text + 1, len - 1, channel);
			}
		} else if (channel == CHAT_SERVER) {
			const char trade[] = " veut n\xe9gocier avec toi";
			int word = 1;
			while (word < len && text[word] != ':' && text[word] != ' ' && !is_colour_code((uint8_t)text[word]))
				word++;
			int n = (int)strlen(trade);
			if (len - word >= n && my_strncompare(text + word, trade, (size_t)n)) {
				send_afk_reply(text + 1, len - 1, channel);
				play_afk_message_sound();
			}
		}
	}
	find_urls_in_text(text, len);
	if (channel == CHAT_SERVER)
		take_buddy_request(text, len);
}

void recolour(char *text, uint8_t channel)
{
	uint8_t first = (uint8_t)text[0];
	if (!is_colour_code(first))
		return;
	int colour = -1;
	switch (channel) {
	case CHAT_PERSONAL: colour = theme_palette_mp; break;
	case CHAT_GM: colour = strncmp(text + 1, "#Mg", 3) == 0 ? theme_palette_mg : theme_palette_ig; break;
	case CHAT_DEV: colour = theme_palette_dev; break;
	case CHAT_COORD: colour = theme_palette_coord; break;
	case CHAT_MOD:
		if (first == 131)
			colour = theme_palette_mod;
		break;
	default: break;
	}
	if (colour >= 0 && colour <= 28)
		text[0] = (char)(127 + colour);
}
} // namespace

namespace
{
// A speaker's name and an actor's name are compared up to the first byte
// that cannot be part of a name (the ": " after a speaker, a title after
// an actor's name).
bool is_name_byte(uint8_t c)
{
	return isalnum(c) || c == '_';
}

const int SPEAKER_NAME_MAX = 127;
const int SPEECH_TEXT_MAX = 1023;

// The speaker of a local line: the bytes after its colour byte up to the
// colour code that starts the spoken text, '[' left out, trailing
// non-name bytes cut. Returns the index of that colour code, -1 when the
// line has none or the name is too long.
int speaker_of_local_line(const char *text, int len, char name[SPEAKER_NAME_MAX + 1])
{
	int n = 0, i = 1;
	for (; i < len && (uint8_t)text[i] < 128; i++) {
		if (text[i] == '[')
			continue;
		if (n == SPEAKER_NAME_MAX)
			return -1;
		name[n++] = text[i];
	}
	if (i >= len)
		return -1;
	while (n > 0 && !is_name_byte((uint8_t)name[n - 1]))
		n--;
	name[n] = '\0';
	return i;
}

// The first actor, in table order, whose name up to its first non-name
// byte is the speaker's; null when none. A name of 128 name bytes ends the
// search.
actor *actor_named(const char *speaker)
{
	size_t speaker_length = strlen(speaker);
	for (int i = 0; i < actors_count; i++) {
		const actor *a = actors_list[i];
		if (!a)
			continue;
		size_t n = 0;
		while (n < sizeof(a->actor_name) && is_name_byte((uint8_t)a->actor_name[n]))
			n++;
		if (n > SPEAKER_NAME_MAX)
			return nullptr;
		if (n == speaker_length && memcmp(a->actor_name, speaker, n) == 0)
			return actors_list[i];
	}
	return nullptr;
}
} // namespace

void show_chat_as_overhead_text(const char *text, int len, uint8_t channel)
{
	if (channel != CHAT_LOCAL || !show_speech_bubbles || len < 1 || (uint8_t)text[0] != 133)
		return;
	char speaker[SPEAKER_NAME_MAX + 1];
	int start = speaker_of_local_line(text, len, speaker);
	if (start < 0 || len - start > SPEECH_TEXT_MAX)
		return;
	std::string message(text + start, (size_t)(len - start));
	SDL_LockMutex(actors_list_mutex);
	set_actor_overhead_text(actor_named(speaker), message.c_str());
	SDL_UnlockMutex(actors_list_mutex);
}

int filter_server_text(char *text, int len, int size, uint8_t channel)
{
	if (len < 1)
		return 0;
	watch_help_request(text, len);
	bool ignore_check = true;
	if (channel == CHAT_SERVER) {
		if (!server_hooks(text, len))
			return 0;
	} else if (channel == CHAT_LOCAL) {
		if (!local_hooks(text, len))
			return 0;
	} else {
		count_break_or_event_text(text + 1);
	}
	if (channel == CHAT_MODPM) {
		if (len > 12 && strncmp(text + 1, "[Mod PM from", 12) == 0)
			show_server_text_popup(text);
		if (warn_if_writing_to_ignored(text, len, mod_pm_from_str, '2'))
			ignore_check = false;
	} else if (channel == CHAT_PERSONAL) {
		if (warn_if_writing_to_ignored(text, len, pm_from_str, '1'))
			ignore_check = false;
	}
	if (ignore_check && is_line_ignored(text, len, channel) && channel != CHAT_SERVER)
		return 0;
	social_steps(text, len, channel, !ignore_check);
	recolour(text, channel);
	return filter_received_text(text, len, size);
}

ec_internal_reference *harvesting_effect = nullptr;

void release_harvesting_effect()
{
	ec_release_effect(harvesting_effect);
	harvesting_effect = nullptr;
}

void update_harvesting_effect()
{
	// The aura goes when the harvest stops or the option is off; one
	// recalled by something else (a map change, the player's actor gone)
	// counts as none: its handle is let go and a new aura made if the
	// player still harvests.
	if (harvesting_effect &&
	    (!ec_effect_alive(harvesting_effect) || !is_harvesting() || !use_harvesting_eye_candy))
		release_harvesting_effect();
	if (!is_harvesting() || !use_eye_candy || !use_harvesting_eye_candy || harvesting_effect)
		return;
	SDL_LockMutex(actors_list_mutex);
	actor *me = find_actor_by_id(own_actor_id);
	if (me)
		harvesting_effect = ec_hold(ec_create_ongoing_type4_actor(me, 1.0f, 1.0f, poor_man ? 6 : 10, 1.0f));
	SDL_UnlockMutex(actors_list_mutex);
}

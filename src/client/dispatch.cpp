/*
 * Takes the frames received from the server off a queue and turns each into calls on the parts of
 * the client that own the affected state. dispatch_queued_messages pops and frees frames within a
 * time budget, and dispatch_server_message checks each size and switches on the type in byte 0.
 * Short cases are handled in place, longer ones by the handle_ functions, which read through a
 * frame_view. Text passes through the single buffer text_copy, overwritten at each use. Frames
 * must be handled in arrival order, since some change how later ones are read: an inventory frame
 * switches item records to 10 bytes.
 */
#include "client/dispatch.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/queue.h"
#include "base/qvloggingwrapper.h"
#include "base/saturating.h"
#include "books/books.h"
#include "books/dialogues.h"
#include "books/roches.h"
#include "books/server_popup.h"
#include "character/counters.h"
#include "character/knowledge.h"
#include "character/quest_log.h"
#include "character/spells.h"
#include "character/stats.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/console.h"
#include "chat/server_text.h"
#include "client/login.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/new_character.h"
#include "client/protocol.h"
#include "client/rules.h"
#include "client/servers.h"
#include "client/video_report.h"
#include "text/translate.h"
#include "effects/special_effects.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/info_combat.h"
#include "hud/quickbar.h"
#include "items/bags.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/storage.h"
#include "items/trade.h"
#include "items/trade_log.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "sound/sound.h"
#include "world/objects_2d.h"
#include "world/objects_3d.h"
#include "world/lights.h"
#include "world/mapmarks.h"
#include "world/particles.h"
#include "world/scene.h"
#include "world/map.h"
#include "world/tiles.h"
#include "world/weather.h"

#ifndef QV_DOWNLOAD_PAGE
// The game's own download page, on the same site as the logo link.
#define QV_DOWNLOAD_PAGE "https://www.valdrune.fr/telechargement"
#endif

// Per connection.
int16_t last_game_minute = -1;
// Taken from bit 1 of the FEATURE_FLAGS byte. The handler destroys the help window at the same
// time, so its next creation can follow the new value.
int help_window_extra_tabs = 0;

namespace
{

// A marker frame changed the server's marks since the last save: the file
// is written and the marks rebuilt once, at the end of the pass.
bool server_marks_changed = false;

// Lines produced by the client itself go to this channel; 255 marks server text meant for a popup.
const uint8_t CONSOLE_CHANNEL = 3;
const uint8_t SERVER_POPUP_CHANNEL = 255;
const int GAME_DAY_MINUTES = 360;
// The weather type of a rain message too short to name one: rain.
const int DEFAULT_RAIN_TYPE = 1;
const int SPELL_TEXT_WIDTH = 406;
const int KNOWLEDGE_TEXT_WIDTH = 456;
// Both limits leave out the terminator, so a path buffer needs one byte more.
const int MAX_MAP_PATH = 1023;
const int MAX_OVERHEAD_TEXT = 1023;

// The copy a text payload is handed on in, always terminated; one frame
// never holds more than MAX_FRAME_SIZE bytes. Main thread only.
char text_copy[NET_BUFFER_SIZE + 1];

// The frame being dispatched, with its total size L.
struct frame_view {
	// The accessors don't check bounds; the size must be tested first. Offsets count from the type
	// byte, so byte(n) needs a size above n, u16(n) above n + 1 and u32(n) above n + 3. Reading
	// u32(3) therefore goes with a test of L > 6.
	const uint8_t *bytes;
	int size;
	uint8_t byte(int at) const { return bytes[at]; }
	uint16_t u16(int at) const { return read_u16_le(bytes + at); }
	int16_t i16(int at) const { return read_i16_le(bytes + at); }
	uint32_t u32(int at) const { return read_u32_le(bytes + at); }
	const uint8_t *payload() const { return bytes + FRAME_HEADER_SIZE; }
	int payload_length() const { return size - FRAME_HEADER_SIZE; }
};

// How a failed size rule is reported.
enum rule_report { WARN, WARN_COUNT, ERROR_LEVEL, SILENT };

// True when ok; otherwise logs the forged-packet line for name.
bool rule(bool ok, const char *name, rule_report report = WARN)
{
	// The result decides whether the caller goes on; the report value affects logging alone.
	// SILENT still rejects the frame.
	if (ok)
		return true;
	switch (report) {
	case WARN:
		LOG_WARNING("CAUTION: Possibly forged %s packet received.\n", name);
		break;
	case WARN_COUNT:
		LOG_WARNING("CAUTION(2): Possibly forged %s packet received.\n", name);
		break;
	case ERROR_LEVEL:
		LOG_ERROR("CAUTION: Possibly forged %s packet received.\n", name);
		break;
	case SILENT:
		break;
	}
	return false;
}

// True when ok; otherwise logs text at error level.
bool rule_text(bool ok, const char *text)
{
	if (!ok)
		LOG_ERROR("%s", text);
	return ok;
}

// A terminated copy of bytes[0, length) in text_copy.
char *terminated(const uint8_t *bytes, int length)
{
	// A negative length gives an empty string. The result lives until the next call, so two
	// results can't be held at once, and the length must not exceed NET_BUFFER_SIZE.
	if (length < 0)
		length = 0;
	memcpy(text_copy, bytes, length);
	text_copy[length] = 0;
	return text_copy;
}

void console_line(uint8_t color, const char *text)
{
	append_chat_text_colored(color, CONSOLE_CHANNEL, text, -1);
}

void handle_raw_text(const frame_view &f)
{
	// Byte 3 is the channel and the text starts at byte 4. The length is measured again with
	// strlen, so a zero inside the text ends it early.
	uint8_t channel = f.byte(3);
	char *text = terminated(f.bytes + 4, f.size - 4);
	int n = (int)strlen(text);
	// Popup text returns before the filter. With popups switched off it goes to the chat under the
	// same channel number.
	if (channel == SERVER_POPUP_CHANNEL) {
		if (serverpopup)
			show_server_text_popup(text);
		else
			append_chat_text(SERVER_POPUP_CHANNEL, text, n);
		return;
	}
	// The filter works on the buffer itself and is told its capacity without the terminator. A
	// result of 0 or less means that nothing is displayed.
	int shown = filter_server_text(text, n, (int)sizeof(text_copy) - 1, channel);
	if (shown > 0)
		append_chat_text(channel, text, shown);
}

void handle_you_are(const frame_view &f)
{
	close_chat_log();
	// Id and pointer change under one lock, so another thread that takes the lock doesn't see a
	// new id with the old actor. The id comes first because the lookup uses it. A mutex that
	// doesn't exist is skipped.
	if (actors_list_mutex)
		SDL_mutexP(actors_list_mutex);
	own_actor_id = f.i16(3);
	own_actor = find_actor_by_id(own_actor_id);
	if (actors_list_mutex)
		SDL_mutexV(actors_list_mutex);
}

void handle_new_minute(const frame_view &f)
{
	// The server's minute is taken into the game day; a negative one would
	// index the light and sky tables backwards.
	int minute = f.i16(3) % GAME_DAY_MINUTES;
	// The remainder keeps the sign of the dividend: -5 stays -5 and becomes 355 here, while 365
	// has already become 5.
	if (minute < 0)
		minute += GAME_DAY_MINUTES;
	game_second = 0;
	game_minute = minute;
	next_second_time = cur_time + 1000;
	// A minute lower than the last one means the day has rolled over, as from 359 to 0, so the
	// date text is marked stale. The initial -1 keeps the first minute from counting as a new day.
	if (minute < last_game_minute)
		date_text_outdated = 1;
	// Updated after the comparison above, which needs the previous value.
	last_game_minute = (int16_t)minute;
	new_minute();
	announce_time_warnings();
}

void handle_change_map(const frame_view &f)
{
	map_season = f.byte(3);
	// The path runs from byte 4 without its extension and terminator.
	int length = f.size - 9;
	// The 9 is the 4 bytes before the path plus 5 at its end. A frame of 15 bytes holding
	// maps/a.xyz and its zero gives 6, hence maps/a. A frame too short for this gives an empty
	// path instead of a negative copy size.
	if (length < 0)
		length = 0;
	if (length > MAX_MAP_PATH)
		length = MAX_MAP_PATH;
	char path[MAX_MAP_PATH + 1];
	memcpy(path, f.bytes + 4, length);
	path[length] = 0;
	change_map(path);
}

void handle_ping_response(const frame_view &f)
{
	char line[160];
	// The subtraction is unsigned, so a tick counter that wrapped in between still gives the right
	// delay: 5 now against 0xfffffffb sent gives 10 ms.
	safe_snprintf(line, sizeof(line), "%s: %i ms", latency_str, (int)(qv_get_ticks() - f.u32(3)));
	console_line(3, line);
}

// START_RAIN and STOP_RAIN: byte 3 the transition seconds, byte 4 the
// intensity, byte 5 the weather type. A 4-byte frame has neither (its type
// is the whole-map area's, rain when that is free); a 5-byte one would lack
// the type and is dropped.
void handle_rain(const frame_view &f, const char *name, bool start)
{
	if (!rule(f.size != 3 && f.size != 5, name))
		return;
	// Takes the type from the frame if there, else the one area 0 already has, else rain. A short
	// stop message thus keeps the type of the weather it ends.
	int type = f.size >= 6 ? f.byte(5) : weather_area_type(0) ? weather_area_type(0) : DEFAULT_RAIN_TYPE;
	float intensity = 0.0f;
	if (start) {
		// Starts are ignored when weather display is off, but stops still go through, so weather
		// already running can fade out.
		if (!show_weather)
			return;
		// Byte 4 maps 0 to 255 onto 0.1 to 1.0, so even a zero gives faint rain. A 4-byte frame
		// means full intensity.
		intensity = f.size == 4 ? 1.0f : f.byte(4) / 255.0f * 0.9f + 0.1f;
	}
	weather_set_area(0, tile_map_size_x * 1.5f, tile_map_size_y * 1.5f, 100000.0f, type, intensity, f.byte(3));
}

void handle_thunder()
{
	if (!show_weather)
		return;
	// Separate variables fix the order of the random draws; calls placed inside one expression
	// could run in any order.
	int r1 = qv_rand(), r2 = qv_rand(), r3 = qv_rand(), r4 = qv_rand(), r5 = qv_rand();
	// The camera coordinates are stored negated. Each axis is offset by 50 to 150 on a random
	// side, so the flash is never directly over the camera: r1 = 101 gives 50 and r1 = 100 gives
	// 150.
	float y = -camera_y + (50 + r1 % 101) * ((r2 & 1) ? 1 : -1);
	float x = -camera_x + (50 + r3 % 101) * ((r4 & 1) ? 1 : -1);
	weather_add_lightning(r5 % 5, x, y);
}

void handle_inventory(const frame_view &f)
{
	// Set before the size test, so it takes effect even if this frame is then rejected. Later
	// inventory and trade frames are measured with 10-byte records from here on.
	item_uid_enabled = 1;
	// The size must match exactly: one count byte, then 10 bytes an item. Three items need 34
	// bytes and an empty inventory 4.
	if (!rule(f.size - 4 == 10 * f.byte(3), "HERE_YOUR_INVENTORY", WARN_COUNT))
		return;
	// The previous item text and its serial are reset before the new inventory is read.
	inventory_text[0] = 0;
	inventory_text_serial = 0;
	get_your_items(f.payload(), f.payload_length());
	trade_log_on_inventory();
}

bool begins_with(const char *text, const char *prefix)
{
	return strncmp(text, prefix, strlen(prefix)) == 0;
}

// "Tu as cr\xe9\xe9 <number> <product>" followed by 13 bytes that are not
// part of the name.
void note_pending_product(const frame_view &f, const char *text)
{
	// The prefix is 11 characters from byte 4, so the product starts at byte 15. Any other text
	// clears the pending product, so that an old one isn't credited to a later event.
	if (f.size <= 15 || !begins_with(text, "Tu as cr\xe9\xe9 ")) {
		set_pending_product("", 0);
		return;
	}
	// 15 bytes precede the product and 13 follow it: a 48-byte frame leaves 20. With nothing left,
	// the pending product stays as it was.
	int count = f.size - 28;
	if (count <= 0)
		return;
	char product[300];
	if (count > (int)sizeof(product) - 1)
		count = (int)sizeof(product) - 1;
	memcpy(product, f.bytes + 15, count);
	product[count] = 0;
	if (!product[0])
		return;
	// The product begins with its quantity: "2 Fiole" gives 2, and the name is what follows the
	// first blank. Without a blank, or with nothing after it, the text is ignored.
	int quantity = saturating_atoi(product);
	char *blank = strchr(product, ' ');
	if (!blank || !blank[1])
		return;
	set_pending_product(blank + 1, quantity);
	set_recipe_name_from_result(blank + 1);
}

// A critical failure: the item name between a prefix (case ignored) and the
// first following suffix.
void note_critical_failure(const char *text, const char *prefix, const char *suffix)
{
	size_t prefix_length = strlen(prefix);
	// my_strncompare returns non-zero on a match, the reverse of strncmp. The length test comes
	// first so that the comparison stays within the text.
	if (strlen(text) < prefix_length || !my_strncompare(text, prefix, prefix_length))
		return;
	const char *name = text + prefix_length;
	const char *end = strstr(name, suffix);
	// A missing suffix means another kind of message, and an empty name is not counted.
	if (!end || end == name)
		return;
	char item[128];
	size_t length = end - name;
	// Names longer than 127 characters are cut to fit, terminator included.
	if (length > sizeof(item) - 1)
		length = sizeof(item) - 1;
	memcpy(item, name, length);
	item[length] = 0;
	count_critical_failure(item);
}

void handle_item_text(const frame_view &f)
{
	int length = f.payload_length();
	// Longer texts are cut so that the terminator stays inside inventory_text. The chat line
	// further down is built from the whole payload instead.
	if (length > (int)sizeof(inventory_text) - 2)
		length = (int)sizeof(inventory_text) - 2;
	memcpy(inventory_text, f.payload(), length);
	inventory_text[length] = 0;
	inventory_text[sizeof(inventory_text) - 1] = 0;
	// Raised at each text, even an identical one, so a change of serial shows that a text has
	// arrived.
	inventory_text_serial++;
	// After the colour code.
	const char *text = inventory_text + 1;
	// The text goes to the chat when none of the three windows is shown. Messages for starting
	// work and for a successful creation are left out. The caller ensures at least one payload
	// byte, so skipping the colour code stays within the string.
	if (!get_show_window(items_win) && !get_show_window(manufacture_win) && !get_show_window(trade_win) &&
	    !begins_with(text, "Tu commences \xe0 travailler en s") && !begins_with(text, "Tu as cr\xe9\xe9"))
		append_chat_text(CONSOLE_CHANNEL, terminated(f.payload(), f.payload_length()), f.payload_length());
	note_pending_product(f, text);
	// The literals are split after an escape because a hex escape takes in every hex digit that
	// follows: the d of "dients" would otherwise become part of the character code.
	const char *lost = ", et tu as perdu les ingr\xe9"
			   "dients !";
	const char *spent = ", les ingr\xe9"
			    "dients sont perdus...";
	// The trailing blank in "d'un " keeps this prefix from matching "d'une ", so a failure is
	// counted by one of the two calls and not both.
	note_critical_failure(text, "Tu as \xe9"
				    "chou\xe9 dans la cr\xe9"
				    "ation d'un ",
			      lost);
	note_critical_failure(text, "Tu as \xe9"
				    "chou\xe9 dans la cr\xe9"
				    "ation d'une ",
			      lost);
	note_critical_failure(text, "Tu as \xe9"
				    "chou\xe9 dans l'invocation d'un ",
			      spent);
	note_critical_failure(text, "Tu as \xe9"
				    "chou\xe9 dans l'invocation d'une ",
			      spent);
	// This accident has its own wording and counts as a broken tool instead of a failed item.
	if (begins_with(text, "Ingr\xe9"
			      "dients dangereux...") &&
	    strstr(inventory_text, "Ta cr\xe9"
			      "ation d'un Vif-Argent vient d'\xe9"
			      "chouer"))
		count_break("Alambic");
}

bool is_color_code(uint8_t c)
{
	return c >= 127 && c <= 154;
}

void handle_npc_text(const frame_view &f)
{
	// The dispatcher applies no size rule to this type, so the payload may be empty. The length is
	// tested before each of the bytes 3 to 6 is read.
	int length = f.payload_length();
	char *text = terminated(f.payload(), length);
	int width = dialogue_window_width - 70;
	// A quest text opens with two colour codes. Three payload bytes are required because byte 5 is
	// read next.
	bool quest = length >= 3 && is_color_code(f.byte(3)) && is_color_code(f.byte(4));
	if (quest && f.byte(5) == '[') {
		// A text opening with "[#" after the colours goes to the quest log alone, with no dialogue
		// window. The + 1 skips the first colour code.
		if (length >= 4 && f.byte(6) == '#') {
			add_quest_entry(text + 1, length - 1);
			return;
		}
		// Searches the counted payload for the closing bracket. The bracketed heading is left out
		// of the dialogue but kept in the quest log.
		const char *close = static_cast<const char *>(memchr(text, ']', length));
		if (!rule(close != nullptr, "NPC_TEXT"))
			return;
		// With 20 bytes and the bracket at index 9, 10 bytes follow it. The first colour code is
		// passed separately as an index from 0, because the text now starts after it.
		int shown = length - (int)(close + 1 - text);
		wrap_text_for_box(f.byte(3) - 127, close + 1, shown, width, dialogue_string, sizeof(dialogue_string));
	} else {
		wrap_text_default_color(text, length, width, dialogue_string, sizeof(dialogue_string));
	}
	show_dialogue_window();
	// Other quest texts are both shown and logged, and a quest text without brackets gets the
	// default colour.
	if (quest)
		add_quest_entry(text + 1, length - 1);
}

void handle_npc_info(const frame_view &f)
{
	// The name is a fixed-width field copied whole. npc_name may not exceed 21 bytes, or the copy
	// would take in the portrait at byte 23.
	memcpy(npc_name, f.bytes + 3, sizeof(npc_name) - 1);
	npc_name[sizeof(npc_name) - 1] = 0;
	npc_portrait = f.byte(23);
}

void handle_spell_item_text(const frame_view &f)
{
	char *text = terminated(f.payload(), f.payload_length());
	// Given the size of spell_info_line, so the wrapped text fits when handed on. The chat gets
	// the unwrapped text when the spell window is hidden.
	char wrapped[sizeof(spell_info_line)];
	wrap_text_default_color(text, f.payload_length(), SPELL_TEXT_WIDTH, wrapped, sizeof(wrapped));
	set_spell_info_from_server(wrapped, static_cast<int>(strlen(wrapped)));
	if (!get_show_window(current_spell_win))
		append_chat_text(CONSOLE_CHANNEL, text, f.payload_length());
}

void handle_partial_stats(const frame_view &f)
{
	// Records are 5 bytes, a stat number and a signed 32-bit value. A 14-byte frame holds two, at
	// 3 and 8, and its last byte is ignored.
	for (int at = 3; at + 5 <= f.size; at += 5)
		get_partial_stat(f.byte(at), (int32_t)f.u32(at + 1));
	// Runs once, after all the stats of the frame are in place.
	update_research_rate();
}

void handle_overhead_text(const frame_view &f)
{
	int length = f.size - 5;
	if (length > MAX_OVERHEAD_TEXT)
		length = MAX_OVERHEAD_TEXT;
	set_actor_overhead_text(find_actor_by_id(f.u16(3)), terminated(f.bytes + 5, length));
}

void handle_buddy_event(const frame_view &f)
{
	// The name starts at byte 5 when adding, after an extra value in byte 4, and at byte 4 when
	// removing. Other kinds are ignored.
	if (f.byte(3) == 1)
		add_or_update_buddy(terminated(f.bytes + 5, f.size - 5), f.size - 5, f.byte(4));
	else if (f.byte(3) == 0)
		remove_buddy(terminated(f.bytes + 4, f.size - 4), f.size - 4);
}

void handle_display_window(const frame_view &f)
{
	uint8_t kind = f.byte(3);
	if (kind == 1) {
		handle_display_client_window(kind, f.bytes + 4, f.size - 4);
	} else if (kind == 2) {
		// The countdown and the next window come first.
		if (rule(f.size >= 7, "DISPLAY_CLIENT_WINDOW", WARN_COUNT))
			handle_display_client_window(kind, f.bytes + 4, f.size - 4);
	} else if (kind == 3) {
		// Without a window to show, what is shown stays, with its keys
		// (Alt-x among them), rather than a blank screen.
		if (newchar_win < 0 && !window_table_has_room()) {
			LOG_ERROR("DISPLAY_CLIENT_WINDOW: no room for the character creation window; the screen stays");
			return;
		}
		// The old screen is taken down only after the room check. The countdown stops and the map
		// counts as unloaded before the creation window opens, and the connection is started last.
		hide_all_root_windows();
		hide_hud_windows();
		rules_countdown = 0;
		map_loaded = 0;
		create_newchar_window();
		show_window(newchar_win);
		connect_to_server();
	}
}

void handle_spell_cast(const frame_view &f)
{
	uint8_t kind = f.byte(3);
	// Every sub-code but 2, 3 and 6 carries the spell id and its icon; 6
	// the id and the name.
	int needed = kind == 2 || kind == 3 ? 1 : kind == 6 ? 2 : 3;
	if (!rule(f.payload_length() >= needed, "SPELL_CAST", WARN_COUNT))
		return;
	// The cast is processed before it is counted, and only kind 1 adds to the spell counters.
	get_spell_cast(f.payload(), f.payload_length());
	if (kind == 1)
		count_spell_cast(f.byte(4));
}

void handle_active_channel_list(const frame_view &f)
{
	// A channel number is 4 bytes after the active slot byte.
	int count = (f.payload_length() - 1) / 4;
	// The division drops an incomplete last number: a 13-byte payload gives 3 channels. The cap
	// then limits the count to MAX_ACTIVE_CHANNELS.
	if (count > MAX_ACTIVE_CHANNELS)
		count = MAX_ACTIVE_CHANNELS;
	handle_active_channels(f.byte(3), f.bytes + 4, count);
}

void handle_special_effect_message(const frame_view &f)
{
	uint8_t code = f.byte(3);
	// These codes name two actors in bytes 4 to 7, so 8 bytes are needed. The caller has ensured
	// 6, enough for one actor.
	bool two_actors = code <= 2 || code == 8 || code == 10 || code == 11;
	if (two_actors && !rule(f.size > 7, "SEND_SPECIAL_EFFECT", WARN_COUNT))
		return;
	// The tile effects carry a position of three 16-bit values.
	if (code >= 25 && code <= 60 && !rule(f.size > 9, "SEND_SPECIAL_EFFECT", WARN_COUNT))
		return;
	// The display setting is tested last, so badly sized frames are logged even with effects
	// switched off.
	if (special_effects)
		handle_special_effect(code, f.bytes + 4, f.size - 4);
}

void handle_map_marker(const frame_view &f)
{
	// Zeroed memory terminates both strings in advance; the copies below stop one byte short of
	// each array.
	server_mark *mark = static_cast<server_mark *>(calloc(1, sizeof(server_mark)));
	if (!mark)
		return;
	mark->id = f.i16(3);
	mark->x = f.i16(5);
	mark->y = f.i16(7);
	const uint8_t *at = f.bytes + 9;
	const uint8_t *end = f.bytes + f.size;
	size_t n = 0;
	while (at < end && *at && n < sizeof(mark->map_name) - 1)
		mark->map_name[n++] = (char)*at++;
	// Skips what is left of a name too long for its field, then its zero. Without this, the rest
	// of the name would be read as the mark's text.
	while (at < end && *at)
		at++;
	if (at < end)
		at++;
	n = 0;
	while (at < end && *at && n < sizeof(mark->text) - 1)
		mark->text[n++] = (char)*at++;
	if (!server_marks)
		init_server_markings();
	// The id itself is the key, carried in a pointer that is never followed. Removal must build
	// its key the same way.
	const void *key = reinterpret_cast<const void *>(static_cast<intptr_t>(mark->id));
	// Deletes an earlier mark with this id first, so a repeated message replaces it. The table
	// owns the new mark once it is added; if that fails it is freed here.
	hash_delete(server_marks, key);
	if (!server_marks || !hash_add(server_marks, key, mark))
		free(mark);
	// The file is not written here: a burst of markers in one pass costs a single save.
	server_marks_changed = true;
}

void handle_remove_map_marker(const frame_view &f)
{
	if (server_marks)
		hash_delete(server_marks, reinterpret_cast<const void *>(static_cast<intptr_t>(f.i16(3))));
	// Set even when no such mark was held; the cost is one extra save.
	server_marks_changed = true;
}

void handle_feature_flags(const frame_view &f)
{
	// An open help window is closed by this as well, because its tabs are chosen when it is built.
	if (tab_help.window_id >= 0) {
		// Built anew on its next opening, with or without the extra tabs.
		destroy_window(tab_help.window_id);
		tab_help.window_id = -1;
		tab_help.group_id = 17;
	}
	// A byte of 2 or 3 turns the extra tabs on, 0 or 1 turns them off.
	help_window_extra_tabs = (f.byte(3) >> 1) & 1;
}

// MAP_SET_OBJECTS and MAP_STATE_OBJECTS: byte 3 the kind (0 2D, 1 3D),
// byte 4 the value, 32-bit ids from byte 5. The handlers take (L - 3) / 4
// ids, which must all lie inside the frame.
void handle_object_flags(const frame_view &f, const char *name, bool state)
{
	// One id makes 9 bytes: the payload is 6, 6 / 4 is 1, and 5 + 4 fits. With 11 bytes the
	// payload is 8, two ids would end at 13, and the frame is dropped.
	unsigned length = (unsigned)f.payload_length();
	if (length > 3 && !rule(5 + 4 * (length / 4) <= (unsigned)f.size, name, WARN_COUNT))
		return;
	uint8_t value = f.byte(4);
	const uint8_t *ids = f.bytes + 5;
	// Both setters receive the payload length, not the number of ids. Kinds other than 0 and 1 are
	// ignored.
	if (f.byte(3) == 0)
		(state ? set_2d_objects_state : set_2d_objects_display)(value, ids, length);
	else if (f.byte(3) == 1)
		(state ? set_3d_objects_state : set_3d_objects_display)(value, ids, length);
}

void handle_version_notice(const char *text)
{
	console_line(0, text);
	console_line(0, QV_DOWNLOAD_PAGE);
}

void handle_log_in_ok()
{
	// Login and character creation may both have left windows open. Each id is set back to -1
	// after the window is destroyed, so a later login doesn't destroy it twice.
	if (login_root_win >= 0) {
		destroy_window(login_root_win);
		login_root_win = -1;
	}
	unload_login_background();
	if (newchar_win >= 0) {
		destroy_window(newchar_win);
		hud_width = 64;
		// The side windows outlive their parent: hidden, they stay off the
		// game screen.
		hide_window(newchar_hud_win);
		hide_window(newchar_help_text_win);
		hide_window(newchar_advice_win);
		newchar_win = -1;
	}
	// A console that is open stays in front; otherwise the game window appears.
	if (!get_show_window(console_root_win))
		show_window(game_window_id);
	char caption[256];
	safe_snprintf(caption, sizeof(caption), "(%s sur %s) %s", username_str, get_server_name(), w_principal_str);
	SDL_WM_SetCaption(caption, "Valdrune");
	if (enable_music)
		turn_music_on();
	load_quickbar();
	load_quickspells();
	load_recipe_names();
	// The marks of the character that was playing go to its own file.
	save_changed_server_marks();
	// Must follow the save above: loading first would replace the table while its changes were
	// still unwritten.
	load_server_markings();
	load_quest_log();
	load_counters();
	load_channel_colors();
	send_video_info();
	logged_in_once = 1;
	// The commands take a char pointer, so they get a writable empty string instead of a literal.
	char empty[1] = "";
	cmd_date(empty, 0);
	cmd_time(empty, 0);
}

} // namespace

// Expects one whole frame, with size covering the header too. The bytes belong to the caller and
// may be gone after the return, so anything kept must be copied.
void dispatch_server_message(const uint8_t *frame, int size)
{
	// Sizes below 3 end here, so L != 3 in the cases below means that at least one payload byte is
	// present.
	if (size <= 2) {
		LOG_WARNING("CAUTION: Possibly forged packet received.\n");
		return;
	}
	const frame_view f = {frame, size};
	const int L = size;
	const uint8_t *payload = f.payload();
	const int P = f.payload_length();
	switch (frame[0]) {
	case RAW_TEXT:
		if (rule(L > 4, "RAW_TEXT"))
			handle_raw_text(f);
		break;
	case ADD_NEW_ACTOR:
		// The fixed fields run to the name at payload offset 17.
		if (rule(L > 19, "ADD_NEW_ACTOR"))
			handle_add_new_actor(payload, P);
		break;
	case ADD_ACTOR_COMMAND:
		// Tests for one whole 3-byte record, an actor id and a command. The loop then takes as
		// many as fit: 9 bytes give two.
		if (rule(L > 5, "ADD_ACTOR_COMMAND", SILENT))
			for (int at = 3; at + 3 <= L; at += 3)
				queue_actor_command(f.i16(at), f.byte(at + 2));
		break;
	case YOU_ARE:
		if (rule(L > 4, "YOU_ARE"))
			handle_you_are(f);
		break;
	case SYNC_CLOCK:
		// The size is checked and logged, and the content is not used.
		rule(L > 6, "SYNC_CLOCK");
		break;
	case NEW_MINUTE:
		if (rule(L > 4, "NEW_MINUTE"))
			handle_new_minute(f);
		break;
	case REMOVE_ACTOR:
		if (rule(L > 4, "REMOVE_ACTOR", SILENT))
			for (int at = 3; at + 2 <= L; at += 2)
				remove_actor(f.i16(at));
		break;
	case CHANGE_MAP:
		if (rule(L > 4, "CHANGE_MAP"))
			handle_change_map(f);
		break;
	case REMOVE_ALL_ACTORS:
		remove_all_actors();
		break;
	case GET_TELEPORTERS_LIST:
		// The first test must pass before the count at byte 3 can be read. Each entry takes 5
		// bytes after the 5 of header and count: two entries need 15.
		if (rule(L > 4, "GET_TELEPORTERS_LIST") &&
		    rule(L > 4 + 5 * f.u16(3), "GET_TELEPORTERS_LIST", WARN_COUNT))
			add_teleporters_from_list(payload, P);
		break;
	case PING_RESPONSE:
		if (rule(L > 6, "PING_RESPONSE"))
			handle_ping_response(f);
		break;
	case TELEPORT_IN:
		if (rule(L > 6, "TELEPORT_IN"))
			add_particle_sys_at_tile("./particles/teleport_in.part", f.i16(3), f.i16(5), 1);
		break;
	case TELEPORT_OUT:
		if (rule(L > 6, "TELEPORT_OUT"))
			add_particle_sys_at_tile("./particles/teleport_out.part", f.i16(3), f.i16(5), 1);
		break;
	case PLAY_SOUND:
		// The sound setting is tested after the size, so a short frame is logged even with sound
		// off.
		if (rule(L > 8, "PLAY_SOUND") && enable_sound)
			add_server_sound(f.i16(3), f.i16(5), f.i16(7), 1);
		break;
	case START_RAIN:
		handle_rain(f, "START_RAIN", true);
		break;
	case STOP_RAIN:
		handle_rain(f, "STOP_RAIN", false);
		break;
	case THUNDER:
		if (rule(L != 3, "THUNDER"))
			handle_thunder();
		break;
	case HERE_YOUR_STATS:
		if (rule(P >= YOUR_STATS_SIZE, "HERE_YOUR_STATS")) {
			get_your_stats(payload, P);
			update_research_rate();
		}
		break;
	case HERE_YOUR_INVENTORY:
		if (rule(L != 3, "HERE_YOUR_INVENTORY"))
			handle_inventory(f);
		break;
	case INVENTORY_ITEM_TEXT:
		if (rule(L != 3, "INVENTORY_ITEM_TEXT"))
			handle_item_text(f);
		break;
	case GET_NEW_INVENTORY_ITEM: {
		// Records grow from 8 to 10 bytes once item ids are in use. The test below asks for one
		// full record, such as 13 bytes for 10, and an incomplete last one is skipped.
		int record = item_uid_enabled ? 10 : 8;
		if (rule(L > record + 2, "GET_NEW_INVENTORY_ITEM", SILENT))
			for (int at = 3; at + record <= L; at += record)
				get_new_inventory_item(frame + at, record);
		break;
	}
	case REMOVE_ITEM_FROM_INVENTORY:
		// Each payload byte is one inventory slot to empty.
		if (rule(L != 3, "REMOVE_ITEM_FROM_INVENTORY", SILENT))
			for (int at = 3; at < L; at++)
				remove_item_from_inventory(f.byte(at));
		break;
	case HERE_YOUR_GROUND_ITEMS:
		// One count byte, then 7 bytes an item: three items need at least 25 bytes. The count is
		// read only after the first test.
		if (rule(L != 3, "HERE_YOUR_GROUND_ITEMS") &&
		    rule(L > 3 + 7 * f.byte(3), "HERE_YOUR_GROUND_ITEMS", WARN_COUNT))
			get_ground_items(payload, P);
		break;
	case GET_NEW_GROUND_ITEM:
		if (rule(L > 6, "GET_NEW_GROUND_ITEM"))
			get_new_ground_item(payload, P);
		break;
	case REMOVE_ITEM_FROM_GROUND:
		if (rule(L != 3, "REMOVE_ITEM_FROM_GROUND"))
			remove_item_from_ground(f.byte(3));
		break;
	case CLOSE_BAG:
		hide_window(bag_win);
		break;
	case GET_NEW_BAG:
		if (rule(L > 7, "GET_NEW_BAG"))
			add_bag(f.u16(3), f.u16(5), f.byte(7));
		break;
	case GET_BAGS_LIST:
		if (rule(L != 3, "GET_BAGS_LIST") && rule(L > 3 + 5 * f.byte(3), "GET_BAGS_LIST", WARN_COUNT))
			get_bags_list(payload, P);
		break;
	case REMOVE_BAG:
		if (rule(L > 3, "REMOVE_BAG"))
			remove_bag(f.byte(3));
		break;
	case NPC_TEXT:
		// Passed on without a size test; the handler checks the length itself.
		handle_npc_text(f);
		break;
	case NPC_OPTIONS_LIST:
		read_npc_responses(payload, P);
		break;
	case NPC_INFO:
		if (rule(L > 23, "NPC_INFO"))
			handle_npc_info(f);
		break;
	case GET_TRADE_OBJECT:
		if (rule(L > (item_uid_enabled ? 13 : 11), "GET_TRADE_OBJECT"))
			get_trade_object(payload, P);
		break;
	case GET_TRADE_ACCEPT:
		if (rule(L != 3, "GET_TRADE_ACCEPT")) {
			// Byte 3 tells the sides apart, 0 for the player. Acceptances add up, while a
			// rejection sets that side back to 0.
			if (f.byte(3) == 0)
				trade_you_accepted++;
			else
				trade_other_accepted++;
		}
		break;
	case GET_TRADE_REJECT:
		if (rule(L != 3, "GET_TRADE_REJECT")) {
			if (f.byte(3) == 0)
				trade_you_accepted = 0;
			else
				trade_other_accepted = 0;
		}
		break;
	case GET_TRADE_EXIT:
		hide_window(trade_win);
		trade_log_trade_closed();
		break;
	case REMOVE_TRADE_OBJECT:
		if (rule(L > 8, "REMOVE_TRADE_OBJECT"))
			remove_trade_object(payload, P);
		break;
	case GET_YOUR_TRADEOBJECTS:
		if (rule(L != 3, "GET_YOUR_TRADEOBJECTS") &&
		    rule(L > 3 + (item_uid_enabled ? 10 : 8) * f.byte(3), "GET_YOUR_TRADEOBJECTS", WARN_COUNT))
			get_your_trade_objects(payload, P);
		break;
	case GET_TRADE_PARTNER_NAME:
		get_trade_partner_name(payload, P);
		break;
	case GET_YOUR_SIGILS:
		// The second word of sigils is optional; a shorter frame counts as having none of them.
		if (rule(L > 6, "GET_YOUR_SIGILS"))
			get_your_sigils(f.u32(3), L > 10 ? f.u32(7) : 0);
		break;
	case SPELL_ITEM_TEXT:
		if (rule(L != 3, "SPELL_ITEM_TEXT"))
			handle_spell_item_text(f);
		break;
	case GET_ACTIVE_SPELL:
		if (rule(L > 6, "GET_ACTIVE_SPELL"))
			get_active_spell(f.byte(3), f.byte(4), f.u16(5));
		break;
	case GET_ACTIVE_SPELL_LIST:
		if (rule(L > 32, "GET_ACTIVE_SPELL_LIST"))
			get_active_spell_list(payload, P);
		break;
	case REMOVE_ACTIVE_SPELL:
		if (rule(L != 3, "REMOVE_ACTIVE_SPELL"))
			remove_active_spell(f.byte(3));
		break;
	case GET_ACTOR_DAMAGE:
		if (rule(L > 8, "GET_ACTOR_DAMAGE"))
			add_actor_damage(f.u16(3), f.u16(5), f.u16(7));
		break;
	case GET_ACTOR_HEAL:
		if (rule(L > 8, "GET_ACTOR_HEAL"))
			add_actor_heal(f.u16(3), f.u16(5), f.u16(7));
		break;
	case SEND_PARTIAL_STAT:
		handle_partial_stats(f);
		break;
	case SPAWN_BAG_PARTICLES:
		rule(L > 6, "SPAWN_BAG_PARTICLES");
		break;
	case ADD_ENHANCED_ACTOR:
		if (rule(L > 32, "ADD_ENHANCED_ACTOR"))
			handle_add_enhanced_actor(payload, P);
		break;
	case ACTOR_WEAR_ITEM:
		if (rule(L > 6, "ACTOR_WEAR_ITEM"))
			handle_actor_wear_item(f.u16(3), f.byte(5), f.byte(6));
		break;
	case ACTOR_UNWEAR_ITEM:
		if (rule(L > 5, "ACTOR_UNWEAR_ITEM"))
			handle_actor_unwear_item(f.u16(3), f.byte(5));
		break;
	case PLAY_MUSIC:
		if (rule(L > 3, "PLAY_MUSIC"))
			play_server_music(f.byte(3));
		break;
	case GET_KNOWLEDGE_LIST:
		get_knowledge_list(P, payload);
		break;
	case GET_NEW_KNOWLEDGE:
		if (rule(L > 4, "GET_NEW_KNOWLEDGE"))
			add_knowledge(f.u16(3));
		break;
	case GET_KNOWLEDGE_TEXT:
		if (rule(L != 3, "GET_KNOWLEDGE_TEXT"))
			wrap_text_default_color(terminated(payload, P), P, KNOWLEDGE_TEXT_WIDTH, knowledge_string,
						sizeof(knowledge_string));
		break;
	case NPC_SAY_OVERTEXT:
		if (rule(L > 5, "NPC_SAY_OVERTEXT"))
			handle_overhead_text(f);
		break;
	case BUDDY_EVENT:
		if (rule(L > 5, "BUDDY_EVENT"))
			handle_buddy_event(f);
		break;
	case SERVER_PING:
		// The echo carries the received length field and payload.
		my_tcp_send(server_socket, frame, L);
		break;
	case FIRE_PARTICLES:
		// The third field is the u16 at byte 7.
		if (rule(L > 8, "FIRE_PARTICLES"))
			add_fire_at_tile(f.u16(7), f.u16(3), f.u16(5));
		break;
	case REMOVE_FIRE_AT:
		if (rule(L > 6, "REMOVE_FIRE_AT"))
			remove_fire_at_tile(f.u16(3), f.u16(5));
		break;
	case DISPLAY_CLIENT_WINDOW:
		if (rule(L > 4, "DISPLAY_CLIENT_WINDOW"))
			handle_display_window(f);
		break;
	case OPEN_BOOK:
		if (rule(L > 4, "OPEN_BOOK"))
			open_book(f.u16(3));
		break;
	case READ_BOOK:
		if (rule(L > 7, "READ_BOOK"))
			handle_read_book(payload, P);
		break;
	case CLOSE_BOOK:
		if (rule(L > 4, "CLOSE_BOOK"))
			close_book(f.u16(3));
		break;
	case STORAGE_LIST:
		if (rule(L > 4, "STORAGE_LIST")) {
			hide_dialogue_window();
			get_storage_categories(payload, P);
		}
		break;
	case STORAGE_ITEMS:
		if (rule(L > 4, "STORAGE_ITEMS")) {
			get_storage_items(payload, P);
			trade_log_on_storage();
		}
		break;
	case STORAGE_TEXT:
		if (rule(L > 4, "STORAGE_TEXT"))
			get_storage_text(terminated(payload, P), P);
		break;
	case SPELL_CAST:
		if (rule(L != 3, "SPELL_CAST"))
			handle_spell_cast(f);
		break;
	case GET_ACTIVE_CHANNELS:
		if (rule(L != 3, "GET_ACTIVE_CHANNELS"))
			handle_active_channel_list(f);
		break;
	case MAP_FLAGS:
		rule(L > 6, "MAP_FLAGS");
		break;
	case GET_ACTOR_HEALTH:
		if (rule(L > 8, "GET_ACTOR_HEALTH"))
			set_actor_health(f.u16(3), f.u16(5), f.u16(7));
		break;
	case GET_3D_OBJ_LIST:
		// Byte 3 is the number of objects and the records start at byte 4. The single-object
		// message has no count, so it passes 1 and its whole payload.
		if (rule(L != 3, "GET_3D_OBJ_LIST"))
			add_3d_objects_from_server(f.byte(3), frame + 4, L - 4);
		break;
	case GET_NEW_3D_OBJ:
		add_3d_objects_from_server(1, payload, P);
		break;
	case REMOVE_3D_OBJ:
		if (rule(L > 4, "REMOVE_3D_OBJ"))
			remove_3d_object_from_server(f.u16(3));
		break;
	case GET_ITEMS_COOLDOWN:
		if (rule(L != 3, "GET_ITEMS_COOLDOWN"))
			get_items_cooldown(payload, P);
		break;
	case SEND_BUFFS:
		if (rule(L > 8, "SEND_BUFFS"))
			set_actor_buffs(f.i16(3), f.u32(5));
		break;
	case SEND_SPECIAL_EFFECT:
		if (rule(L > 5, "SEND_SPECIAL_EFFECT"))
			handle_special_effect_message(f);
		break;
	case DISPLAY_POPUP:
		if (rule(L > 8, "DISPLAY_POPUP"))
			popup_create_from_network(payload, P);
		break;
	case SEND_MAP_MARKER:
		if (rule(L > 10, "SEND_MAP_MARKER"))
			handle_map_marker(f);
		break;
	case REMOVE_MAP_MARKER:
		if (rule(L > 4, "REMOVE_MAP_MARKER"))
			handle_remove_map_marker(f);
		break;
	case COMBAT_INFO:
		if (rule(L > 11, "COMBAT_INFO", ERROR_LEVEL))
			process_info_combat(f.byte(3), f.u16(4), f.u16(6), f.u32(8));
		break;
	case CHANGE_PAGE:
		// The second page is the i16 at byte 7.
		if (rule_text(L > 8, "Attention : possibilit\xe9 d'avoir perdu un packet CHANGE_PAGE.\n"))
			turn_book_pages(f.u16(3), f.i16(5), f.i16(7));
		break;
	case GET_NEW_ROCHE:
		if (rule_text(L > 7, "CAUTION: Possibly forged GET NEW ROCHE packet received.\n"))
			add_roche(f.u16(3), f.u16(5), f.byte(7));
		break;
	case GET_ROCHE_LIST:
		// The first test logs an empty frame itself. The else branch then reports a list too short
		// for its count, and its L != 3 keeps the empty frame from being logged twice.
		if (rule(L != 3, "GET_ROCHE_LIST", ERROR_LEVEL) && L > 3 + 5 * f.byte(3))
			add_roche_list(payload, P);
		else if (L != 3)
			LOG_ERROR("CAUTION(2): Possibly forged GET_ROCHE_LIST packet received.\n");
		break;
	case REMOVE_ROCHE:
		if (rule(L > 3, "REMOVE_ROCHE"))
			remove_roche(f.byte(3));
		break;
	case GET_ACTOR_TITRE:
		if (rule_text(L != 3, "ATTENTION : paquet perdu lors de la r\xe9"
				      "ception de GET_ACTOR_TITRE.\n"))
			set_actor_title(payload, P);
		break;
	case MAX_NUTRI:
		if (rule_text(L > 4, "Attention : possibilit\xe9 d'avoir perdu un packet MAX_NUTRI.\n"))
			set_food_level_max(f.u16(3));
		break;
	case SEND_IMAGE:
		if (rule_text(L != 3, "ATTENTION : paquet perdu lors de la r\xe9"
				      "ception de SEND_IMAGE.\n"))
			show_image_window(terminated(payload, P));
		break;
	case SEND_DATE:
		if (rule_text(L != 3, "Attention ; paquet perdu lors de la r\xe9"
				      "ception de SEND_DATE.\n"))
			store_date_text(terminated(payload, P));
		break;
	case FEATURE_FLAGS:
		if (rule(L > 3, "FEATURE_FLAGS"))
			handle_feature_flags(f);
		break;
	case MAP_SET_OBJECTS:
		if (rule(L > 4, "MAP_SET_OBJECTS"))
			handle_object_flags(f, "MAP_SET_OBJECTS", false);
		break;
	case MAP_STATE_OBJECTS:
		if (rule(L > 8, "MAP_STATE_OBJECTS"))
			handle_object_flags(f, "MAP_STATE_OBJECTS", true);
		break;
	case NEW_CLIENT_VERSION:
		handle_version_notice(newver_str);
		break;
	case CLIENT_VERSION_NOT_SUPPORTED:
		handle_version_notice(notsup_str);
		// Sets this refusal apart from a mere update notice, which prints the same two kinds of
		// line and changes no state.
		version_refused = 1;
		break;
	case REDEFINE_YOUR_CHARACTER:
		set_login_error(redefine_str, (int)strlen(redefine_str), 0);
		break;
	case YOU_DONT_EXIST:
		set_login_error(noexist_str, (int)strlen(noexist_str), 1);
		break;
	case LOG_IN_OK:
		handle_log_in_ok();
		break;
	case LOG_IN_NOT_OK:
		if (rule(L > 4, "LOG_IN_NOT_OK"))
			set_login_error(terminated(payload, P), P, 1);
		break;
	case CREATE_CHAR_OKAY:
		create_char_ok();
		break;
	case CREATE_CHAR_NOT_OKAY:
		if (rule(L > 4, "CREATE_CHAR_NOT_OKAY"))
			create_char_not_ok(terminated(payload, P), P);
		break;
	default:
		// 254, 255 and types this client does not know.
		break;
	}
}

void save_changed_server_marks()
{
	if (!server_marks_changed)
		return;
	// Cleared before the work, so a second call in the same pass does nothing. The file is written
	// first, then all marks are rebuilt.
	server_marks_changed = false;
	save_server_markings();
	load_all_marks();
}

int dispatch_queued_messages(queue_record *queue)
{
	// The elapsed time is an unsigned difference, so it stays right when the tick counter wraps.
	const uint32_t start = qv_get_ticks();
	int dispatched = 0;
	// At least one frame a pass, however slow its handling.
	do {
		// An empty queue ends the pass early.
		queued_message *message = static_cast<queued_message *>(queue_pop(queue));
		if (!message)
			break;
		// The message is freed right after its dispatch, so no handler may keep a pointer into the
		// frame.
		dispatch_server_message(message->bytes, (int)message->size);
		free_queued_message(message);
		dispatched++;
	} while (qv_get_ticks() - start < DISPATCH_BUDGET_MS);
	// Runs on each way out of the loop, an empty queue or a spent budget, so marker changes don't
	// wait for the next pass.
	save_changed_server_marks();
	return dispatched;
}

/*
 * Turns the interface settings into a 308-byte image and back, and moves those values between the
 * image, saved_bin_cfg and the globals that windows and HUD parts keep. On reading, unpack_bin_cfg
 * decodes and corrects the bytes into saved_bin_cfg, then apply_bin_cfg copies values out to their
 * owners. On saving, current_bin_cfg starts from saved_bin_cfg, overlays what is live, and
 * pack_bin_cfg encodes the result. A new setting therefore needs an offset, a line in both pack
 * and unpack, and, if something else owns it, a line in both current and apply.
 */
#include "client/bin_cfg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "books/dialogues.h"
#include "books/user_menus.h"
#include "character/counters.h"
#include "character/quest_log.h"
#include "character/spells.h"
#include "chat/buddy.h"
#include "client/rules.h"
#include "config/langsel.h"
#include "config/options_window.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "hud/hud.h"
#include "hud/mapwin.h"
#include "hud/minimap.h"
#include "hud/quickbar.h"
#include "hud/stats_bar.h"
#include "io/qvpathwrapper.h"
#include "items/bags.h"
#include "items/item_lists.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/storage.h"
#include "items/trade.h"
#include "render/gl_init.h"
#include "world/scene.h"

namespace
{

// Both names resolve in the configuration folder, so the final rename in save_bin_cfg stays inside
// one directory.
const char cfg_name[] = "vd.cfg";
const char cfg_temp_name[] = "vd.cfg.tmp";

// Word offsets of the layout.
enum : size_t {
	// The values are byte offsets into the buffer, multiples of 4. A position or packed window
	// takes 8 bytes, so W_ITEMS covers 4 to 11. No field claims the words at 88 and 264.
	W_VERSION = 0,
	W_ITEMS = 4,
	W_GROUND_ITEMS = 12,
	W_MANUFACTURE = 20,
	W_TRADE = 28,
	W_OPTIONS = 36,
	W_TAB_STATS = 44,
	W_MAGIC = 52,
	W_DIALOGUE = 60,
	W_TAB_HELP = 68,
	W_QUICKBAR = 76,
	W_QUICKBAR_FLAGS = 84,
	W_RULES = 92,
	// Six presets of 4 bytes run from 96 to 119, right up to W_STORAGE at 120. Raising
	// BIN_CFG_QUANTITY_PRESETS would overwrite the storage window's place.
	W_QUANTITIES = 96,
	W_STORAGE = 120,
	W_BUDDY = 128,
	W_QUANTITY_SELECTED = 136,
	W_ACTIVE_ITEM_LIST = 140,
	W_BANNERS = 144,
	W_QUESTLOG = 160,
	W_MINIMAP = 168,
	W_MINIMAP_ZOOM = 176,
	W_SELECTED_TABS = 180,
	W_CAMERA_RX = 184,
	W_CAMERA_RY = 188,
	W_CAMERA_RZ = 192,
	W_ZOOM_LEVEL = 196,
	W_ASTROLOGY = 200,
	W_TAB_INFO = 208,
	W_LANGUAGE = 216,
	W_ITEM_FLAGS = 220,
	W_USER_MENUS_FLAGS = 224,
	W_USER_MENUS = 228,
	W_MAGIC_LAYOUT = 236,
	// Five words, 240 to 259, end where W_COUNTERS starts, so BIN_CFG_EXP_BARS cannot grow without
	// moving the offsets after it.
	W_EXP_BARS = 240,
	W_COUNTERS = 260,
	W_GAME_WINDOW = 268,
	W_QUICKBAR_SWITCHES = 272,
	W_INVENTORY_SWITCHES = 276,
	W_INVENTORY_WINDOW_SWITCHES = 280,
	W_MANUFACTURE_SWITCHES = 284,
	W_ITEMS_SIZE = 288,
	W_QUICKSPELL = 296,
	// The last word: 304 + 4 gives BIN_CFG_SIZE, 308. A field added after it needs a larger size,
	// and files of the old length would then be refused as too short.
	W_QUICKSPELL_FLAGS = 304,
};

// Stored positions are shifted up by 16000 so that negative ones fit an unsigned 16-bit half. A
// half above packed_limit is recognised as shifted, and a smaller one is taken as it stands.
const int packed_offset = 16000;
const int packed_limit = 8000;
// Bits of the item flag word that only mirror other values.
const uint32_t item_flags_shared_bit = 1u << 4;
// Bits 9 and 10 repeat the two low inventory window switches, and bit 19 repeats bit 4. They are
// stripped on reading and rebuilt on packing, so a copy can't disagree with its source.
const uint32_t item_flags_mirror_bits = (1u << 9) | (1u << 10) | (1u << 19);
// The storage window's two switches in the item flag word.
const uint32_t item_flags_sort_storage_bit = 1u << 14;
const uint32_t item_flags_no_storage_filter_bit = 1u << 15;
// The dialogue window's settings in the same word.
const uint32_t dialogue_auto_select_bit = 1u << 7;
const uint32_t dialogue_exclude_responses_bit = 1u << 8;
const uint32_t dialogue_exclude_newlines_bit = 1u << 12;

// Sets or clears the given bit and leaves the others, so several owners can each update their part
// of one shared word.
uint32_t with_bit(uint32_t word, uint32_t bit, int on)
{
	return on ? word | bit : word & ~bit;
}
const int skill_count = 12;
const int overall_skill = 11;

// Writes the low byte first by shifting, so the file is the same whatever the machine's byte
// order. 308, or 0x134, becomes 34 01 00 00.
void put_word(uint8_t *out, size_t offset, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_word(const uint8_t *in, size_t offset)
{
	uint32_t value = 0;
	for (int i = 0; i < 4; i++)
		value |= static_cast<uint32_t>(in[offset + i]) << (8 * i);
	return value;
}

// Passes through int32_t to recover the sign: the stored word 0xffffffff reads back as -1.
int get_int(const uint8_t *in, size_t offset)
{
	return static_cast<int32_t>(get_word(in, offset));
}

void put_float(uint8_t *out, size_t offset, float value)
{
	uint32_t bits;
	// Copies the bits rather than casting a pointer, which would break the language's aliasing
	// rules. The float then goes through the same byte order as the integers.
	memcpy(&bits, &value, sizeof(bits));
	put_word(out, offset, bits);
}

float get_float(const uint8_t *in, size_t offset)
{
	uint32_t bits = get_word(in, offset);
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

void put_position(uint8_t *out, size_t offset, const bin_cfg_position &p)
{
	put_word(out, offset, static_cast<uint32_t>(p.x));
	put_word(out, offset + 4, static_cast<uint32_t>(p.y));
}

bin_cfg_position get_position(const uint8_t *in, size_t offset)
{
	return {get_int(in, offset), get_int(in, offset + 4)};
}

uint32_t pack_half(int size, int position)
{
	// The mask keeps a position from spilling into the size above it. A width of 300 at x = -20
	// gives 300 in the high half and 15980 in the low one.
	return (static_cast<uint32_t>(size) << 16) | (static_cast<uint32_t>(position + packed_offset) & 0xffff);
}

int unpack_position(uint32_t word)
{
	// Undoes the shift: 15980 is above 8000 and becomes -20, and 16100 becomes 100. A half of 120
	// was not shifted and stays 120.
	int low = static_cast<int>(word & 0xffff);
	return low > packed_limit ? low - packed_offset : low;
}

void put_packed(uint8_t *out, size_t offset, const bin_cfg_packed_window &w)
{
	put_word(out, offset, pack_half(w.width, w.x));
	put_word(out, offset + 4, pack_half(w.height, w.y));
}

bin_cfg_packed_window get_packed(const uint8_t *in, size_t offset)
{
	uint32_t a = get_word(in, offset), b = get_word(in, offset + 4);
	// The first word holds x and width, the second y and height. The shift is on unsigned values,
	// so sizes come out as 0 to 65535, never negative.
	return {unpack_position(a), unpack_position(b), static_cast<int>(a >> 16), static_cast<int>(b >> 16)};
}

// Layout bits 0-1 read as 2 when they hold 2, else 1; the switches stay.
uint32_t bar_flags(uint32_t word)
{
	// A layout of 0 or 3 becomes 1, and bits above 3 are dropped. For example 0xf gives 0xc | 1,
	// or 0xd.
	uint32_t layout = (word & 3) == 2 ? 2 : 1;
	return (word & 0xc) | layout;
}

// A bar's right-edge distance and y, replaced by the fallbacks when they
// would put it off the client window.
bin_cfg_position bar_position(bin_cfg_position p, int fallback_x, int width, int height)
{
	// x is a distance from the right edge, so more than the width would start left of the window,
	// and less than 10 would leave under 10 units showing. A quickbar distance of 5 becomes its
	// fallback, 34.
	if (p.x > width || p.x < 10)
		p.x = fallback_x;
	if (p.y > height || p.y < 1)
		p.y = 64;
	return p;
}

bin_cfg default_bin_cfg()
{
	bin_cfg cfg;
	// Zero is a meaningful default for much of the structure: a zero quantity leaves the preset
	// alone in apply_bin_cfg, and a zero minimap zoom falls outside the range accepted there.
	memset(&cfg, 0, sizeof(cfg));
	cfg.quickbar = {34, 64};
	cfg.quickbar_flags = 1;
	cfg.quickspell = {64, 64};
	cfg.quickspell_flags = 1;
	cfg.dialogue = {1, 1};
	cfg.camera_rx = -60.0f;
	cfg.camera_rz = 45.0f;
	cfg.zoom_level = 3.0f;
	// The first bar may not hold skill 0, unlike the other four, which stay at 0 here.
	// unpack_bin_cfg keeps the same distinction.
	cfg.exp_bars[0] = overall_skill;
	return cfg;
}

// Windows whose live place is saved while they exist.
struct live_position {
	// A pointer, because the window id changes as windows are created and destroyed. It is read at
	// the time of the save.
	const int *window_id;
	bin_cfg_position bin_cfg::*field;
};
struct live_packed {
	const int *window_id;
	bin_cfg_packed_window bin_cfg::*field;
};

// A window listed here overwrites its saved position at each save while its record exists. Without
// a record the field keeps the saved value, unless current_bin_cfg fills it from a global further
// down.
const live_position live_positions[] = {
	{&items_win, &bin_cfg::items},
	{&manufacture_win, &bin_cfg::manufacture},
	{&trade_win, &bin_cfg::trade},
	{&current_spell_win, &bin_cfg::magic},
	{&minimap_win, &bin_cfg::minimap},
	{&qvconfig_win, &bin_cfg::options},
	{&dialogue_win, &bin_cfg::dialogue},
};
const live_packed live_packed_windows[] = {
	{&bag_win, &bin_cfg::ground_items},
	{&storage_win, &bin_cfg::storage},
	{&buddy_win, &bin_cfg::buddy},
};

// Gathers what save_bin_cfg writes: the saved values, overwritten by the
// live values of the windows and owners that exist now.
bin_cfg current_bin_cfg()
{
	// Starting from the saved values carries through fields nothing here updates, such as the
	// banner switches, the astrology position and the magic layout. Starting from an empty
	// structure would reset them at each save.
	bin_cfg cfg = saved_bin_cfg;
	for (const live_position &live : live_positions) {
		if (const window_record *w = get_window_record(*live.window_id))
			cfg.*live.field = {w->screen_x, w->screen_y};
	}
	for (const live_packed &live : live_packed_windows) {
		if (const window_record *w = get_window_record(*live.window_id))
			cfg.*live.field = {w->screen_x, w->screen_y, w->width, w->height};
	}
	// The bar is stored by its distance from the right edge, so it keeps its place there when the
	// client width changes. With a width of 1024 and x at 990, 34 is saved.
	if (const window_record *w = get_window_record(quickbar_win))
		cfg.quickbar = {window_width - w->screen_x, w->screen_y};
	else
		cfg.quickbar = {quickbar_offset_right, quickbar_top};
	if (const window_record *w = get_window_record(quickspell_win))
		cfg.quickspell = {window_width - w->screen_x, w->screen_y};
	else
		cfg.quickspell = {quickspell_x, quickspell_y};
	// Bit 3 is inverted: it is set when the bar is not kept shown. Layout 2, draggable and kept
	// shown gives 2 | 4, or 6. apply_bin_cfg must read it back with the same inversion.
	cfg.quickspell_flags = (quickspell_orientation == 2 ? 2u : 1u) | (quickspell_draggable ? 4u : 0u) |
			       (quickspell_keep_shown ? 0u : 8u);
	// The size is taken from a live window only; otherwise the saved size remains.
	if (const window_record *w = get_window_record(items_win)) {
		cfg.items_width = w->width;
		cfg.items_height = w->height;
	}
	// Both limits are tested because the file's preset count and the live table's size are
	// separate constants.
	for (int i = 0; i < BIN_CFG_QUANTITY_PRESETS && i < QUANTITY_SCRATCH; i++)
		cfg.quantities[i] = item_quantities.preset[i].value;
	cfg.quantity_selected = item_quantities.selected < BIN_CFG_QUANTITY_PRESETS ? item_quantities.selected : 0;
	cfg.active_item_list = item_lists_get_active();
	// An existing minimap window was handled by the table loop above. This covers the other case,
	// using the globals that apply_bin_cfg filled.
	if (!get_window_record(minimap_win))
		cfg.minimap = {minimap_win_x, minimap_win_y};
	cfg.minimap_zoom = minimap_zoom;
	for (int i = 0; i < BIN_CFG_EXP_BARS && i < MAX_EXP_BARS; i++)
		cfg.exp_bars[i] = exp_bar_skills[i];
	// Replaces the two layout bits and keeps the switch bits that were read from the file.
	cfg.quickbar_flags = (cfg.quickbar_flags & ~3u) | (quickbar_orientation == 2 ? 2u : 1u);
	const std::pair<const tabbed_window *, bin_cfg_position bin_cfg::*> tabbed[] = {
		{&tab_stats, &bin_cfg::tab_stats}, {&tab_help, &bin_cfg::tab_help}, {&tab_info, &bin_cfg::tab_info}};
	for (const auto &[window, field] : tabbed) {
		const window_record *w = get_window_record(window->window_id);
		cfg.*field = w ? bin_cfg_position{w->screen_x, w->screen_y} : bin_cfg_position{window->x, window->y};
	}
	cfg.selected_tabs = pack_selected_tabs();
	cfg.has_accepted_rules = has_accepted_rules;
	cfg.language_switch = langsel_done;
	if (!get_window_record(qvconfig_win))
		cfg.options = {qvconfig_menu_x, qvconfig_menu_y};
	if (!get_window_record(dialogue_win))
		cfg.dialogue = {dialogue_menu_x, dialogue_menu_y};
	// The dialogue and storage switches share this word with flags owned elsewhere, so each is
	// merged singly and the remaining bits pass through as they were read.
	cfg.item_flags = with_bit(cfg.item_flags, dialogue_auto_select_bit, dialogue_auto_select_storage);
	cfg.item_flags = with_bit(cfg.item_flags, dialogue_exclude_responses_bit, dialogue_copy_excludes_responses);
	cfg.item_flags = with_bit(cfg.item_flags, dialogue_exclude_newlines_bit, dialogue_copy_excludes_newlines);
	cfg.camera_rx = rx;
	cfg.camera_ry = ry;
	cfg.camera_rz = rz;
	cfg.zoom_level = zoom_level;
	cfg.playlist_zones = show_playlist_zones;
	cfg.item_flags = with_bit(cfg.item_flags, item_flags_sort_storage_bit, sort_storage_categories);
	cfg.item_flags = with_bit(cfg.item_flags, item_flags_no_storage_filter_bit, disable_storage_filter);
	// One bit per switch, in the order apply_bin_cfg tests them. An inverted wheel plus loading a
	// recipe on the wheel gives 1 | 4, or 5.
	cfg.manufacture_switches = (invert_recipe_wheel ? 1u : 0u) | (unlimited_mix_quantities ? 2u : 0u) |
				   (load_recipe_on_wheel ? 4u : 0u) | (recipe_list_menu_enabled ? 8u : 0u);
	get_user_menus_options(&cfg.user_menus.x, &cfg.user_menus.y, &cfg.user_menus_flags);
	quest_log_position(&cfg.questlog.x, &cfg.questlog.y);
	cfg.counters_switch = static_cast<int>(floating_counter_mask);
	return cfg;
}

// Hands the values read to the owners that keep them themselves.
void apply_bin_cfg(const bin_cfg &cfg)
{
	// From here each owner holds its own copy. Later changes are made there, and current_bin_cfg
	// collects them again at the save.
	has_accepted_rules = cfg.has_accepted_rules;
	show_playlist_zones = cfg.playlist_zones ? 1 : 0;
	sort_storage_categories = (cfg.item_flags & item_flags_sort_storage_bit) != 0;
	disable_storage_filter = (cfg.item_flags & item_flags_no_storage_filter_bit) != 0;
	invert_recipe_wheel = cfg.manufacture_switches & 1 ? 1 : 0;
	unlimited_mix_quantities = cfg.manufacture_switches & 2 ? 1 : 0;
	load_recipe_on_wheel = cfg.manufacture_switches & 4 ? 1 : 0;
	recipe_list_menu_enabled = cfg.manufacture_switches & 8 ? 1 : 0;
	langsel_done = cfg.language_switch;
	qvconfig_menu_x = cfg.options.x;
	qvconfig_menu_y = cfg.options.y;
	dialogue_menu_x = cfg.dialogue.x;
	dialogue_menu_y = cfg.dialogue.y;
	dialogue_auto_select_storage = (cfg.item_flags & dialogue_auto_select_bit) ? 1 : 0;
	dialogue_copy_excludes_responses = (cfg.item_flags & dialogue_exclude_responses_bit) ? 1 : 0;
	dialogue_copy_excludes_newlines = (cfg.item_flags & dialogue_exclude_newlines_bit) ? 1 : 0;
	minimap_win_x = cfg.minimap.x;
	minimap_win_y = cfg.minimap.y;
	// A zoom outside 24 to 144, including the default 0, leaves the minimap's present zoom
	// unchanged.
	if (cfg.minimap_zoom >= 24.0f && cfg.minimap_zoom <= 144.0f)
		minimap_zoom = cfg.minimap_zoom;
	for (int i = 0; i < BIN_CFG_EXP_BARS && i < MAX_EXP_BARS; i++)
		exp_bar_skills[i] = cfg.exp_bars[i];
	quickbar_offset_right = cfg.quickbar.x;
	quickbar_top = cfg.quickbar.y;
	quickbar_orientation = (cfg.quickbar_flags & 3) == 2 ? 2 : 1;
	quickspell_x = cfg.quickspell.x;
	quickspell_y = cfg.quickspell.y;
	quickspell_orientation = (cfg.quickspell_flags & 3) == 2 ? 2 : 1;
	quickspell_draggable = (cfg.quickspell_flags & 4) ? 1 : 0;
	quickspell_keep_shown = (cfg.quickspell_flags & 8) ? 0 : 1;
	tab_stats.x = cfg.tab_stats.x;
	tab_stats.y = cfg.tab_stats.y;
	tab_help.x = cfg.tab_help.x;
	tab_help.y = cfg.tab_help.y;
	tab_info.x = cfg.tab_info.x;
	tab_info.y = cfg.tab_info.y;
	tab_selected = cfg.selected_tabs;
	quest_win_x = cfg.questlog.x;
	quest_win_y = cfg.questlog.y;
	floating_counter_mask = static_cast<uint32_t>(cfg.counters_switch);
	// Zero and negative quantities leave the built-in preset in place. The text and its length are
	// rebuilt with the value so the three agree.
	for (int i = 0; i < BIN_CFG_QUANTITY_PRESETS && i < QUANTITY_SCRATCH; i++)
		if (cfg.quantities[i] > 0) {
			quantity_preset &p = item_quantities.preset[i];
			p.value = cfg.quantities[i];
			// Eleven bytes hold the ten digits of the largest int, 2147483647, and the terminator.
			safe_snprintf(p.text, 11, "%d", p.value);
			p.length = static_cast<int>(strlen(p.text));
		}
	// The index is used without a test here, relying on unpack_bin_cfg having limited it to 0 to
	// 5. This must follow the loop above, or current_quantity would take the preset's old value.
	item_quantities.selected = cfg.quantity_selected;
	current_quantity = item_quantities.preset[item_quantities.selected].value;
	// The lists choose it after each load, when the index still names one.
	item_lists_set_saved_active(cfg.active_item_list);
	set_user_menus_options(cfg.user_menus.x, cfg.user_menus.y, cfg.user_menus_flags);
	rx = cfg.camera_rx;
	ry = cfg.camera_ry;
	rz = cfg.camera_rz;
	// Both zoom values are set together so that the current and the target zoom start out equal.
	zoom_level = new_zoom_level = cfg.zoom_level;
	// A stored zoom of 0 skips the projection update.
	if (zoom_level != 0.0f)
		set_projection_matrix();
}

} // namespace

// Filled before main starts, so the defaults stand when read_bin_cfg finds nothing usable. Static
// initialisers in other source files can't count on it being filled yet.
bin_cfg saved_bin_cfg = default_bin_cfg();

void pack_bin_cfg(const bin_cfg &cfg, uint8_t out[BIN_CFG_SIZE])
{
	// Clears the words that have no field, at 88 and 264, so equal settings give identical files.
	memset(out, 0, BIN_CFG_SIZE);
	put_word(out, W_VERSION, BIN_CFG_VERSION);
	put_position(out, W_ITEMS, cfg.items);
	put_packed(out, W_GROUND_ITEMS, cfg.ground_items);
	put_position(out, W_MANUFACTURE, cfg.manufacture);
	put_position(out, W_TRADE, cfg.trade);
	put_position(out, W_OPTIONS, cfg.options);
	put_position(out, W_TAB_STATS, cfg.tab_stats);
	put_position(out, W_MAGIC, cfg.magic);
	put_position(out, W_DIALOGUE, cfg.dialogue);
	put_position(out, W_TAB_HELP, cfg.tab_help);
	put_position(out, W_QUICKBAR, cfg.quickbar);
	put_word(out, W_QUICKBAR_FLAGS, cfg.quickbar_flags);
	put_word(out, W_RULES, static_cast<uint32_t>(cfg.has_accepted_rules));
	for (int i = 0; i < BIN_CFG_QUANTITY_PRESETS; i++)
		put_word(out, W_QUANTITIES + 4 * i, static_cast<uint32_t>(cfg.quantities[i]));
	put_packed(out, W_STORAGE, cfg.storage);
	put_packed(out, W_BUDDY, cfg.buddy);
	int selected = cfg.quantity_selected;
	// A selection past the last preset is written as 0, the first one.
	put_word(out, W_QUANTITY_SELECTED, static_cast<uint32_t>(selected < BIN_CFG_QUANTITY_PRESETS ? selected : 0));
	put_word(out, W_ACTIVE_ITEM_LIST, static_cast<uint32_t>(cfg.active_item_list));
	for (int i = 0; i < 4; i++)
		put_word(out, W_BANNERS + 4 * i, static_cast<uint32_t>(cfg.banner_switches[i]));
	put_position(out, W_QUESTLOG, cfg.questlog);
	put_position(out, W_MINIMAP, cfg.minimap);
	// The fraction is dropped: a zoom of 47.9 is stored as 47.
	put_word(out, W_MINIMAP_ZOOM, static_cast<uint32_t>(static_cast<int>(cfg.minimap_zoom)));
	put_word(out, W_SELECTED_TABS, cfg.selected_tabs);
	put_float(out, W_CAMERA_RX, cfg.camera_rx);
	put_float(out, W_CAMERA_RY, cfg.camera_ry);
	put_float(out, W_CAMERA_RZ, cfg.camera_rz);
	put_float(out, W_ZOOM_LEVEL, cfg.zoom_level);
	put_position(out, W_ASTROLOGY, cfg.astrology);
	put_position(out, W_TAB_INFO, cfg.tab_info);
	put_word(out, W_LANGUAGE, static_cast<uint32_t>(cfg.language_switch));
	// With inventory window switches of 3, bits 9 and 10 are set, adding 0x600. Old copies are
	// cleared first, since OR alone could never turn one off.
	uint32_t flags = cfg.item_flags & ~item_flags_mirror_bits;
	flags |= (cfg.inventory_window_switches & 3) << 9;
	if (flags & item_flags_shared_bit)
		flags |= 1u << 19; // the storage window's copy
	put_word(out, W_ITEM_FLAGS, flags);
	put_word(out, W_USER_MENUS_FLAGS, cfg.user_menus_flags);
	put_position(out, W_USER_MENUS, cfg.user_menus);
	put_word(out, W_MAGIC_LAYOUT, static_cast<uint32_t>(cfg.magic_layout));
	for (int i = 0; i < BIN_CFG_EXP_BARS; i++)
		put_word(out, W_EXP_BARS + 4 * i, static_cast<uint32_t>(cfg.exp_bars[i]));
	put_word(out, W_COUNTERS, static_cast<uint32_t>(cfg.counters_switch));
	put_word(out, W_GAME_WINDOW, static_cast<uint32_t>(cfg.playlist_zones));
	put_word(out, W_QUICKBAR_SWITCHES, cfg.quickbar_switches & 0x3f);
	put_word(out, W_INVENTORY_SWITCHES, cfg.inventory_switches & 3);
	put_word(out, W_INVENTORY_WINDOW_SWITCHES, cfg.inventory_window_switches & 0x3f);
	put_word(out, W_MANUFACTURE_SWITCHES, cfg.manufacture_switches & 0xf);
	put_word(out, W_ITEMS_SIZE, static_cast<uint32_t>(cfg.items_width));
	put_word(out, W_ITEMS_SIZE + 4, static_cast<uint32_t>(cfg.items_height));
	put_position(out, W_QUICKSPELL, cfg.quickspell);
	put_word(out, W_QUICKSPELL_FLAGS, cfg.quickspell_flags);
}

int unpack_bin_cfg(const uint8_t in[BIN_CFG_SIZE], int width, int height, bin_cfg *cfg)
{
	// Any other version is refused before cfg is touched.
	if (get_int(in, W_VERSION) != BIN_CFG_VERSION)
		return 0;
	// Works on a copy of the caller's values. Fields the file leaves unset, such as a zero
	// quantity or an unknown window size, keep what the caller passed in.
	bin_cfg c = *cfg;
	c.items = get_position(in, W_ITEMS);
	c.ground_items = get_packed(in, W_GROUND_ITEMS);
	c.manufacture = get_position(in, W_MANUFACTURE);
	c.trade = get_position(in, W_TRADE);
	c.options = get_position(in, W_OPTIONS);
	c.tab_stats = get_position(in, W_TAB_STATS);
	c.magic = get_position(in, W_MAGIC);
	c.dialogue = get_position(in, W_DIALOGUE);
	c.tab_help = get_position(in, W_TAB_HELP);
	c.quickbar = bar_position(get_position(in, W_QUICKBAR), 34, width, height);
	c.quickbar_flags = bar_flags(get_word(in, W_QUICKBAR_FLAGS));
	c.has_accepted_rules = get_int(in, W_RULES);
	for (int i = 0; i < BIN_CFG_QUANTITY_PRESETS; i++) {
		int stored = get_int(in, W_QUANTITIES + 4 * i);
		if (stored != 0)
			c.quantities[i] = stored;
	}
	// Sizes are restored only when both are known.
	bin_cfg_packed_window storage = get_packed(in, W_STORAGE);
	c.storage.x = storage.x;
	c.storage.y = storage.y;
	if (storage.width && storage.height) {
		c.storage.width = storage.width;
		c.storage.height = storage.height;
	}
	// The buddy window keeps its width; only the height comes back.
	bin_cfg_packed_window buddy = get_packed(in, W_BUDDY);
	c.buddy.x = buddy.x;
	c.buddy.y = buddy.y;
	if (buddy.width && buddy.height)
		c.buddy.height = buddy.height;
	c.quantity_selected = get_int(in, W_QUANTITY_SELECTED);
	// Keeps the index within the preset table, because apply_bin_cfg uses it directly as a
	// subscript.
	if (c.quantity_selected < 0 || c.quantity_selected >= BIN_CFG_QUANTITY_PRESETS)
		c.quantity_selected = 0;
	c.active_item_list = get_int(in, W_ACTIVE_ITEM_LIST);
	for (int i = 0; i < 4; i++)
		c.banner_switches[i] = get_int(in, W_BANNERS + 4 * i);
	c.questlog = get_position(in, W_QUESTLOG);
	c.minimap = get_position(in, W_MINIMAP);
	c.minimap_zoom = static_cast<float>(get_int(in, W_MINIMAP_ZOOM));
	c.selected_tabs = get_word(in, W_SELECTED_TABS);
	c.camera_rx = get_float(in, W_CAMERA_RX);
	c.camera_ry = get_float(in, W_CAMERA_RY);
	c.camera_rz = get_float(in, W_CAMERA_RZ);
	c.zoom_level = get_float(in, W_ZOOM_LEVEL);
	c.astrology = get_position(in, W_ASTROLOGY);
	c.tab_info = get_position(in, W_TAB_INFO);
	c.language_switch = get_int(in, W_LANGUAGE);
	// The dropped copies lose nothing: bits 9 and 10 come from the inventory window switches and
	// bit 19 from bit 4 when the word is packed again.
	c.item_flags = get_word(in, W_ITEM_FLAGS) & ~item_flags_mirror_bits;
	c.user_menus_flags = get_word(in, W_USER_MENUS_FLAGS);
	c.user_menus = get_position(in, W_USER_MENUS);
	c.magic_layout = get_int(in, W_MAGIC_LAYOUT);
	// Skill indexes pick table rows: anything outside the table is replaced.
	int first = get_int(in, W_EXP_BARS);
	// The first bar accepts 1 to 11 and falls back to 11; the others accept 0 to 11 and fall back
	// to 0. A stored 0 thus becomes 11 in the first bar but stays 0 in the second.
	c.exp_bars[0] = first >= 1 && first < skill_count ? first : overall_skill;
	for (int i = 1; i < BIN_CFG_EXP_BARS; i++) {
		int skill = get_int(in, W_EXP_BARS + 4 * i);
		c.exp_bars[i] = skill >= 0 && skill < skill_count ? skill : 0;
	}
	c.counters_switch = get_int(in, W_COUNTERS);
	c.playlist_zones = get_int(in, W_GAME_WINDOW);
	c.quickbar_switches = get_word(in, W_QUICKBAR_SWITCHES) & 0x3f;
	c.inventory_switches = get_word(in, W_INVENTORY_SWITCHES) & 3;
	c.inventory_window_switches = get_word(in, W_INVENTORY_WINDOW_SWITCHES) & 0x3f;
	c.manufacture_switches = get_word(in, W_MANUFACTURE_SWITCHES) & 0xf;
	c.items_width = get_int(in, W_ITEMS_SIZE);
	c.items_height = get_int(in, W_ITEMS_SIZE + 4);
	// Uses the same checks as the quickbar, with 64 in place of 34 as the fallback distance.
	c.quickspell = bar_position(get_position(in, W_QUICKSPELL), 64, width, height);
	c.quickspell_flags = bar_flags(get_word(in, W_QUICKSPELL_FLAGS));
	*cfg = c;
	return 1;
}

void read_bin_cfg()
{
	// A file that can't be opened is passed over without a log line, and saved_bin_cfg keeps its
	// defaults.
	FILE *f = open_file_config_no_local(cfg_name, "rb");
	if (!f)
		return;
	uint8_t buf[BIN_CFG_SIZE];
	size_t got = fread(buf, 1, sizeof(buf), f);
	fclose(f);
	// Nothing is decoded from a short file. Bytes beyond the first 308 are not read, so a longer
	// file is accepted if its version matches.
	if (got < sizeof(buf)) {
		LOG_ERROR("%s() failed to read %s\n", "read_bin_cfg", cfg_name);
		return;
	}
	// The client size must be known before this call, because the two bars are checked against it.
	// With a width and height of 0, any stored bar place would be replaced by the fallback.
	if (!unpack_bin_cfg(buf, window_width, window_height, &saved_bin_cfg))
		return;
	apply_bin_cfg(saved_bin_cfg);
}

int save_bin_cfg()
{
	uint8_t buf[BIN_CFG_SIZE];
	pack_bin_cfg(current_bin_cfg(), buf);

	char temp_path[QV_MAX_PATH], path[QV_MAX_PATH];
	// rename needs full paths, while the open call takes a bare name. Both must lead to the same
	// temporary file.
	safe_snprintf(temp_path, sizeof(temp_path), "%s%s", get_path_config(), cfg_temp_name);
	safe_snprintf(path, sizeof(path), "%s%s", get_path_config(), cfg_name);
	FILE *f = open_file_config_no_local(cfg_temp_name, "wb");
	if (!f) {
		LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, cfg_name, strerror(errno));
		return 0;
	}
	// Flush and close are called first in each condition so that they run even after a failed
	// write. Buffered data may fail to reach the disk only at that point, and the handle must be
	// released either way.
	bool written = fwrite(buf, 1, sizeof(buf), f) == sizeof(buf);
	written = fflush(f) == 0 && written;
	written = fclose(f) == 0 && written;
	// The rename is tried only after a complete write. On failure the temporary file is removed
	// and the previous settings file is left as it was.
	if (!written || rename(temp_path, path) != 0) {
		LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, cfg_name, strerror(errno));
		remove(temp_path);
		return 0;
	}
	return 1;
}

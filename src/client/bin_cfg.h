// The binary settings file "vd.cfg" of the server profile's configuration
// folder: what the player changes by using the interface (where each window
// was left, the camera, bar layouts, display switches, whether the rules
// were accepted), kept between runs.
//
// Format: exactly 308 bytes, 77 little-endian 32-bit words, the first being
// the version 7. A window position is two words, screen x then y. A packed
// window is two words (width << 16 | (x + 16000), height << 16 | (y + 16000));
// reading subtracts 16000 from a low half above 8000, so positions from
// -8000 to 8000 survive. The two bars keep their distance from the right
// edge (client width - x). Floats are their raw IEEE bits.
//
// read_bin_cfg runs once at start-up, before any of these windows exist, and
// fills saved_bin_cfg, from which each window takes its place when it is
// created; a missing, short or foreign file leaves the defaults. save_bin_cfg
// (the "sauve" command and the shutdown) writes the live window's values
// where the window exists, else the saved ones, to a temporary file renamed
// over the old one, so a failed save never leaves a short file.
// Main thread only.
#ifndef QV_CLIENT_BIN_CFG_H
#define QV_CLIENT_BIN_CFG_H

#include <cstddef>
#include <cstdint>

const int BIN_CFG_VERSION = 7;
const size_t BIN_CFG_SIZE = 308;
const int BIN_CFG_QUANTITY_PRESETS = 6;
const int BIN_CFG_EXP_BARS = 5;

struct bin_cfg_position {
	int x, y;
};

struct bin_cfg_packed_window {
	int x, y;          // screen position, -8000..8000
	int width, height; // 0..65535
};

// The file's values, decoded. Positions of the two bars are their distance
// from the right edge of the client window and their y.
struct bin_cfg {
	bin_cfg_position items;
	bin_cfg_packed_window ground_items;
	bin_cfg_position manufacture;
	bin_cfg_position trade;
	bin_cfg_position options;
	bin_cfg_position tab_stats;
	bin_cfg_position magic;
	bin_cfg_position dialogue;
	bin_cfg_position tab_help;
	bin_cfg_position quickbar;     // right-edge distance, y
	uint32_t quickbar_flags;       // bits 0-1 layout (1 or 2), bits 2, 3 switches
	int has_accepted_rules;
	int quantities[BIN_CFG_QUANTITY_PRESETS]; // 0: keep the built-in preset
	bin_cfg_packed_window storage;
	bin_cfg_packed_window buddy;
	int quantity_selected;
	int active_item_list;
	int banner_switches[4];
	bin_cfg_position questlog;
	bin_cfg_position minimap;
	float minimap_zoom;            // stored as its integer part
	uint32_t selected_tabs;        // three tabbed windows, 4 bits each
	float camera_rx, camera_ry, camera_rz, zoom_level;
	bin_cfg_position astrology;
	bin_cfg_position tab_info;
	int language_switch;
	uint32_t item_flags;           // the word at 220 without bits 9, 10, 19
	uint32_t user_menus_flags;
	bin_cfg_position user_menus;
	int magic_layout;
	int exp_bars[BIN_CFG_EXP_BARS]; // skill 0..11 of each HUD bar
	int counters_switch;           // the counter categories whose increments float
	int playlist_zones; // the map view shows the music areas
	uint32_t quickbar_switches;    // bits 0..5
	uint32_t inventory_switches;   // bits 0..1
	uint32_t inventory_window_switches; // bits 0..5
	uint32_t manufacture_switches; // bits 0..3
	int items_width, items_height;
	bin_cfg_position quickspell;   // right-edge distance, y
	uint32_t quickspell_flags;     // bits 0-1 layout, bit 2 draggable, bit 3 hidden away from the HUD
};

// Whole run: the values read at start-up (defaults when there was no
// usable file); windows created later take their places from here.
extern bin_cfg saved_bin_cfg;

// The file's bytes for these values (the version word set).
void pack_bin_cfg(const bin_cfg &cfg, uint8_t out[BIN_CFG_SIZE]);
// Decodes a whole file, applying the fallbacks of the two bars (for a client
// window of width x height) and of the experience bars. 0 when the version
// is not ours (cfg untouched), else 1.
int unpack_bin_cfg(const uint8_t in[BIN_CFG_SIZE], int width, int height, bin_cfg *cfg);

// Reads vd.cfg of the configuration folder into saved_bin_cfg and hands the
// values whose owners keep them to those owners.
void read_bin_cfg();
// Writes vd.cfg; 1 when the file was written and renamed into place.
int save_bin_cfg();

#endif

// The three tabbed windows: statistics, help and information (notepad and
// URL list). Each is one tab group whose tabs hold the windows of other
// subsystems, filled by their owners right after each tab is added. A
// window is built on its first opening and shown again afterwards; the
// selected tab of each is packed into one settings word (4 bits each:
// statistics 0-3, help 4-7, information 8-11) that the binary settings
// file keeps, and the next creation selects that tab again. Main thread
// only.
#ifndef QV_GUI_TABS_H
#define QV_GUI_TABS_H

#include <cstdint>

struct tabbed_window {
	int window_id; // -1 until created
	int group_id;  // widget id of its tab group
	int x, y;
	uint16_t width, height;
};

// Whole run; positions are kept by the binary settings file.
extern tabbed_window tab_stats;
extern tabbed_window tab_help;
extern tabbed_window tab_info;
// Whole run: the packed selected tabs, as loaded and as last packed.
extern uint32_t tab_selected;
// The quest log's place among the statistics window's tabs.
const int STATS_TAB_QUEST_LOG = 2;

// Open (create or show and raise) each window.
void display_tab_stats();
void display_tab_help();
void display_tab_info();
// Packs the windows' selected tabs into tab_selected (fields of windows
// that do not exist keep their value) and returns it.
uint32_t pack_selected_tabs();

#endif

// The game's rules: the rules file of the language folder, the full-screen
// rules window before the game, the rules tab of the help window, and the
// server's requests to show them again (DISPLAY_CLIENT_WINDOW).
//
// The rules file ("languages/<lang>/rules.xml", else the English one) is
// read once at start-up into a table of RULES_MAX entries: titles, rules
// and infos, each with a short and an optional long text. Entries past the
// table are refused with a log line; a rule or info without a short text
// shows its long one instead, and an entry with no text at all is skipped.
// Rules are numbered from 1 in file order; titles and infos are not
// counted.
//
// Both views share one display list (wrapped lines and hit boxes), laid
// out for the line width of the view that last asked for it, and one
// scroll offset. The accept button shows only once the end of the list was
// drawn and the countdown (half-seconds, counted down by the 500 ms timer)
// has run out; opening the rules window always clears the acceptance,
// which vd.cfg keeps. Main thread only, but for the timer's countdown.
#ifndef QV_CLIENT_RULES_H
#define QV_CLIENT_RULES_H

#include <atomic>
#include <cstdint>

#define RULES_MAX 80

enum rule_kind {
	RULE_TITLE = 0,
	RULE_RULE = 1,
	RULE_INFO = 2
};

// One entry of the rules file; texts in ISO-8859-1, owned by the table.
struct rule_entry {
	char *short_text;
	int short_len;
	char *long_text; // null when there is none (always for a title)
	int long_len;    // -1 when there is none
	int kind;
};

// One entry as the views lay it out; the list ends with a record of kind
// -1. Boxes are in window coordinates, already moved by the scroll offset.
struct rule_display {
	int kind;
	int show_long;
	int mouseover;
	int highlighted;
	int x_start, y_start, x_end, y_end;
	char **short_lines; // null-terminated, or null for no text
	char **long_lines;
	int y_pos; // offset from the top of the list, set by the layout
};

// Whole run: the table, filled once by load_rules.
extern rule_entry rule_table[RULES_MAX];
extern int rule_count;

// Whole run: the full-screen window (-1 when none) and the help tab's
// window (-1 until the help window built it).
extern int rules_window_id;
extern int rules_tab_window_id;
// Whole run: the shared scroll offset in pixels.
extern int rule_offset;
// Half-seconds before the rules can be accepted; written by the timer too.
extern std::atomic<int> rules_countdown;
// Set the first time the end of the list is drawn; never cleared.
extern int rules_read_to_end;
// Saved in vd.cfg.
extern int has_accepted_rules;
// The window shown once the rules are accepted.
extern int rules_next_window;
// -1 before any display list, 0 built for the rules window, 1 for the tab.
extern int rules_display_built_for;
// The list must be laid out again before the next draw.
extern int rules_recompute;
// Record to scroll to at the next layout, -1 for none.
extern int rules_scroll_to;
// The display list (null before the first), and its record count without
// the terminator.
extern rule_display *rules_display;
extern int rules_display_count;

// Line widths, in characters, of the two views.
const int RULES_WINDOW_LINE_WIDTH = 46;
const int RULES_TAB_LINE_WIDTH = 43;

// Reads the rules of the option language, else the English ones: 1 when
// the table holds an entry, else 0 (the start-up then ends the program).
int load_rules();
// Reads one rules file into the table (emptied first); 1 when the file
// could be read. Logs, with the translated texts, what it refuses.
int read_rules_file(const char *file_name);
// Frees the display list and every text of the table.
void free_rules();

// Builds the display list for a line width (characters); frees the old.
void build_rules_display(int line_width);
// Lays the list out for a visible height and zoom; returns the total height.
int layout_rules(rule_display *list, int visible_height, float zoom);
// Draws the list into the box; with the current font.
void draw_rules(rule_display *list, int x_left, int y_top, int x_right, int y_bottom, float zoom);
// Sets the mouse-over flags: the record whose short text box holds (mx, my).
void mouseover_rules(rule_display *list, int mx, int my, int window_height);
// The record under (mx, my), or -1.
int rule_under_mouse(const rule_display *list, int mx, int my, int window_height);

// Creates the rules window on first use (not shown); whenever called with
// rules, lays them out for it and starts a countdown of `seconds`; clears
// the acceptance and remembers the next window. Returns the window's id, or
// -1 when the window table has no room for it (then nothing changes).
int create_rules_root_window(int width, int height, int next_window, int seconds);
// The accept button's work: accepted, the next window shown, the rules
// window destroyed, and a connection when there is none.
void accept_rules();

// Fills the rules tab (rules_tab_window_id) once it exists.
void fill_rules_tab();
// Opens the help window on the rules tab.
void open_rules_tab();

// DISPLAY_CLIENT_WINDOW kinds 1 (the rules tab, then rule numbers) and 2
// (u16 countdown seconds, the next window, then rule numbers); data holds
// the bytes after the kind, length their real count.
void handle_display_client_window(uint8_t kind, const uint8_t *data, int length);
// Clears every flag of the list, then highlights (and opens) the rules of
// those numbers and scrolls to the first of them at the next layout.
void highlight_rules(const uint8_t *numbers, int count);

#endif

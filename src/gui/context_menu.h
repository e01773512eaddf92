// Context menus: every pop-up menu of the client is a list of text lines
// kept under a menu id (an index into the menu table; -1, never valid,
// means no menu). A menu is opened at the mouse explicitly, or by a plain
// right click on what it is attached to: a widget, then a region of a
// window, then the whole window (the title strip has the window's title
// menu). Lines can be greyed, be separators ("--"), or be bound to an int
// (and optionally to a boolean option by name) that the menu toggles and
// shows as a tick box. All menus share one window, "Context Menu", which
// shows one menu at a time; any click outside it closes it.
//
// The one container is built on first use (not before the program starts:
// its window reads the options when it is created) and lives until the
// program ends. Main thread only; no locks, no logging.
#ifndef QV_GUI_CONTEXT_MENU_H
#define QV_GUI_CONTEXT_MENU_H

#include <cstddef>
#include <cstdint>

struct window_record;

// opener: the window the menu was opened for (null for none), widget_id
// the opener widget or -1; (mx, my) the opening position relative to the
// opener; option the chosen line. Non-zero when it handled the choice.
typedef int (*cm_menu_handler)(window_record *opener, int widget_id, int mx, int my, int option);
typedef void (*cm_pre_open_handler)(window_record *opener, int widget_id, int mx, int my,
				    window_record *menu_window);

// Building menus; ids are size_t as the table's indexes.
size_t cm_create(const char *text, cm_menu_handler handler);
int cm_add_lines(size_t id, const char *text, cm_menu_handler handler);
int cm_replace_lines(size_t id, const char *text, cm_menu_handler handler);
int cm_destroy(size_t id);
int cm_is_valid(size_t id);

// Lines.
int cm_set_greyed(size_t id, size_t line, int greyed);
int cm_bind_bool(size_t id, size_t line, int *control_var, const char *config_name);

// Appearance and data. Colours: 0 highlight top, 1 highlight bottom,
// 2 text, 3 greyed text and separators.
int cm_set_menu_colour(size_t id, int which, float r, float g, float b);
int cm_set_metrics(size_t id, int border, int text_border, int line_sep, float zoom);
int cm_set_pre_open_handler(size_t id, cm_pre_open_handler handler);
void cm_set_user_data(size_t id, void *data);
void *cm_get_user_data(size_t id);

// Attachments.
int cm_attach_window(size_t id, int window_id);
int cm_attach_region(size_t id, int window_id, int x, int y, int width, int height);
int cm_attach_widget(size_t id, int window_id, int widget_id);
int cm_detach_window(int window_id);
int cm_detach_regions(int window_id);
int cm_detach_widget(int window_id, int widget_id);

// Opening and closing.
int cm_open_menu(size_t id, int window_id, int widget_id);
// The menu shown now, or -1.
int cm_shown_menu();
// Starts a click: non-zero for a plain right click (no modifier).
int cm_click_opens_menu(uint32_t flags);
// A right click in that window: 1 when it opened (or closed) a menu.
int cm_open_for_click(int window_id);
// After a click (force 0) or before keys and window drags (force 1).
void cm_check_close(int force);
// Debug listing on the standard output.
void cm_dump_info();

// The id of the menu window ("Context Menu"), -1 when it could not be
// created; builds the container on first use.
int cm_window_id();

#endif

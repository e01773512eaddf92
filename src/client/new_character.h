// The character creation screen and its name and password form.
//
// The screen is the full-screen root window newchar_win, which draws the
// creation map ("./maps/0_nouveau_perso") around a preview actor, a side
// panel at the right with two alternating panels (the design panel: race,
// gender and appearance; the name and password panel) and a hint window at
// the top. The screen is built once and afterwards only shown again; the
// creation map stays loaded while it is shown.
//
// Appearance: every race and gender is a row of newchar_race_table with
// its value lists; the current choice always holds values of its row's
// lists (a switch keeps a value the new row has, else takes the list's
// first value). A value list is cyclic: it ends where its first value
// appears again, at most 255 elements.
//
// Name and password: typed characters are filtered (letters and '_' for
// the name, '!' to '}' for the passwords) and bounded (15 characters)
// before they reach a field, so CREATE_CHAR carries nothing else. The
// password fields show stars unless "Show password" is checked; the
// passwords are never logged. CREATE_CHAR is sent only after the checks
// pass and Done is clicked a second time. Main thread only.
#ifndef QV_CLIENT_NEW_CHARACTER_H
#define QV_CLIENT_NEW_CHARACTER_H

#include <cstdint>

struct actor;
struct widget_record;
struct window_record;

// ---- the screen ----

// One row: the actor type, the seven value lists and the preview's spot
// (walk cells) and turn (degrees).
struct newchar_race_row {
	int actor_type;
	const int *skin, *hair, *shirt, *pants, *boots, *head, *size;
	float x, y, z_rot;
};
const int NEWCHAR_ROWS = 16;
const int NEWCHAR_RACES = 8;
const int VALUE_LIST_MAX = 255;
extern const newchar_race_row newchar_race_table[NEWCHAR_ROWS];
// Per race (row / 2): the camera's tilt about x, about y, turn about z.
extern const int newchar_race_camera[NEWCHAR_RACES][3];

// The appearance parts, in the order of the design panel's arrows.
enum newchar_part { NEWCHAR_HEAD = 0, NEWCHAR_SKIN, NEWCHAR_HAIR, NEWCHAR_SHIRT, NEWCHAR_PANTS, NEWCHAR_BOOTS,
		    NEWCHAR_SIZE, NEWCHAR_PARTS };

// Whole run: the current choice (gender 0 female, 1 male).
struct newchar_choice {
	int gender, race_row, actor_type;
	int skin, hair, shirt, pants, boots, head, size;
};
extern newchar_choice newchar_current;
extern const newchar_race_row *newchar_row;
// The preview actor (owned by the actor table; null when none) and whether
// the next frame makes one.
extern actor *newchar_preview;
extern int newchar_make_preview;

// Whole run: the windows (-1 while not created).
extern int newchar_win;
extern int newchar_hud_win;
extern int newchar_help_text_win;
extern int newchar_design_win;
extern int newchar_name_pass_win;
extern int newchar_advice_win;

// Value lists: the number of values; the value after / before `value`
// (cyclic; a value not in the list counts as the first); 1 when the list
// holds the value.
int value_list_length(const int *list);
int value_list_next(const int *list, int value);
int value_list_previous(const int *list, int value);
int value_list_has(const int *list, int value);
// 1 for a male actor type.
int actor_type_gender(int actor_type);
// The value list of a part in a row.
const int *newchar_part_list(const newchar_race_row &row, int part);
// The current value of a part.
int *newchar_part_value(int part);

// Builds the screen, or shows it again.
void create_newchar_window();
// Builds the side panel with both panels when it does not exist.
void create_newchar_hud_window();
// Rebuilds the side panel and its panels when it is shown (window resize).
void recreate_newchar_hud_window();
// Takes another race row (nothing for the current one): the actors go, the
// values are kept where the new row has them, the preview comes back with
// the next frame.
void select_race_row(int row);
// The race selector's button (0-7) and the gender selector's button (0
// male, 1 female); the race's camera is applied.
void select_race_button(int button);
void select_gender_button(int button);
// One step of a part's value (direction +1 or -1), shown on the preview.
void step_appearance(int part, int direction);
// Leaves the screen for the login window.
void leave_newchar_screen();
// The character was created: the preview, the help and options windows
// and the side panel go, windowed_chat comes back.
void leave_newchar_screen_for_game();

// ---- the name and password form ----

struct newchar_field {
	char text[40];
	int len;
};
const int NEWCHAR_FIELD_MAX = 15;
// Whole run: name, password, confirmation.
extern newchar_field newchar_fields[3];
extern int newchar_active_field;
extern int show_password;
extern char newchar_message[520];

// Builds the form's widgets into the panel window.
int init_name_pass_panel(window_record *win);
int keypress_name_pass_panel(window_record *win, int mx, int my, uint32_t key, uint32_t unicode);
// Done and Back of both panels (told apart by the widget's window).
int click_newchar_done(widget_record *w, int mx, int my, uint32_t flags);
int click_newchar_back(widget_record *w, int mx, int my, uint32_t flags);
// Wraps the text, coloured, into newchar_message.
void show_newchar_message(int colour, const char *text);
// Whole run: the first valid Done was clicked (the Done button then carries
// BUTTON_ACTIVE), so the next valid Done sends.
extern int newchar_confirmed;
// Whole run: a CREATE_CHAR was sent and its answer not yet received; an
// OKAY without one is dropped (it would log in with whatever the form holds).
extern int newchar_awaiting_answer;

// CREATE_CHAR_OKAY: logs in with the new name; CREATE_CHAR_NOT_OKAY: shows
// the server's reason (terminated, length its real count).
void create_char_ok();
void create_char_not_ok(const char *text, int length);

#endif

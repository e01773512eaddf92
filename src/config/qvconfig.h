// The option table: one record per user setting, in registration order, that
// knows the setting's long name (its ini key and console name), its short
// name (command line), its type, the module's variable it is bound to, the
// change callback that applies a new value, its translated label, and
// whether the ini file already holds the current value.
//
// Every new value, whatever its source (ini file, command line, console,
// options window, another module), goes through the option's callback; the
// parser never checks ranges. Registration happens once at start-up, before
// the ini file (read_qv_ini) and then the command line are applied;
// options_loaded then counts everything as saved, and later changes clear
// the flag so that the next write_qv_ini writes them.
//
// Records are never sorted or removed one by one: an option keeps its index
// for the whole run. Names are not copied. Main thread only, no lock.
//
// The map editor builds the same table from its own options with a looser
// lookup (a name matches every token that begins with it), reads
// "mapedit.ini" instead of "vd.ini" and writes no ini file.
#ifndef QV_CONFIG_QVCONFIG_H
#define QV_CONFIG_QVCONFIG_H

#include <cstdint>
#include <cstdio>

#include "base/queue.h"
#include "text/translate.h"

#define MAX_OPTIONS 200

enum option_type : uint32_t {
	OPT_NONE = 0,       // ignored everywhere
	OPT_BOOL,           // int 0 or 1; check box
	OPT_STRING,         // char buffer of len + 1; text field
	OPT_FLOAT,          // float; min, max, step
	OPT_INT,            // int; min, max
	OPT_MULTI_LIST,     // int, index of a choice; choices one under the other
	OPT_MULTI_ROW,      // as OPT_MULTI_LIST, choices side by side
	OPT_PASSWORD,       // char buffer; never shown, written empty
	OPT_FLOAT_FN,       // float; bounds from functions called when shown
	OPT_INT_FN,         // int; bounds from functions called when shown
	OPT_BOOL_INI,       // the *_INI types are never shown, and a value
	OPT_INT_INI,        // parsed for them leaves them unsaved
	OPT_STRING_INI,
	OPT_FLOAT_INI
};

// What an option's variable is: an int (booleans, numbers, choices), a
// float, or a text buffer.
bool is_int_type(option_type type); // numbers and choices, not booleans
bool is_int_valued_type(option_type type);
bool is_float_type(option_type type);
bool is_string_type(option_type type);

// Where a name and value come from; decides which names are compared and
// what happens to the saved flag.
enum var_name_type {
	CMD_LINE_SHORT_VAR = 0, // short names; saved flag untouched
	CMD_LINE_LONG_VAR = 1,  // long names; saved flag untouched
	INI_FILE_VAR = 2,       // long names; marks the option saved
	IN_GAME_VAR = 3         // long names; marks the option unsaved
};

// Change callbacks, one form per kind of variable. A boolean callback flips
// the variable itself; a float callback may write a corrected value back
// through `value`; a string callback copies at most `len` characters.
typedef void (*bool_option_func)(int *var);
typedef void (*int_option_func)(int *var, int value);
typedef void (*float_option_func)(float *var, float *value);
typedef void (*string_option_func)(char *var, const char *value, int len);

// The run-time bounds of OPT_INT_FN and OPT_FLOAT_FN.
typedef int (*int_bound_func)();
typedef float (*float_bound_func)();

union option_func {
	bool_option_func toggle;     // OPT_BOOL, OPT_BOOL_INI
	int_option_func set_int;     // OPT_INT, OPT_MULTI_*, OPT_INT_FN, OPT_INT_INI
	float_option_func set_float; // OPT_FLOAT, OPT_FLOAT_FN, OPT_FLOAT_INI
	string_option_func set_string; // OPT_STRING, OPT_PASSWORD, OPT_STRING_INI
};

struct option_record {
	option_type type;
	const char *name;
	int32_t name_len;
	const char *short_name;
	int32_t short_name_len;
	option_func func;
	void *var;
	int32_t len;   // string types: most characters the callback stores
	int32_t saved; // 1 when the ini file holds the current value
	// Translated label and description, registered together as a distring.
	char display[DISTRING_NAME_SIZE];
	char description[DISTRING_DESC_SIZE];
	int32_t tab;   // options-window tab, 0-9
	uint32_t label_id;  // widget ids, set when the options window is built
	uint32_t widget_id;
	// Extra values, each item separately allocated: OPT_FLOAT and
	// OPT_FLOAT_INI three floats (min, max, step); OPT_INT and OPT_INT_INI
	// two ints (min, max); OPT_INT_FN two int_bound_func (min, max);
	// OPT_FLOAT_FN two float_bound_func then a float step; the OPT_MULTI
	// types the choice labels themselves (not copied, not owned). Null for
	// the other types, and once the options window has consumed the bounds.
	queue_record *queue;
};

struct var_struct {
	int32_t no;
	option_record *var[MAX_OPTIONS];
};

// Whole run: filled by the option catalogue at start-up, freed by free_vars.
extern var_struct our_vars;
// 0 during start-up, 1 once options_loaded has run; callbacks skip work
// that only makes sense in game while it is 0.
extern int options_set;
// The mode of the check_var call whose value a callback is applying, so
// that a callback can tell a typed line from the ini file; -1 outside
// check_var (options window, check_option_var, other modules).
extern int check_var_mode;

// Registers an option and sets its variable from `def` (truncated for the
// int types); for the string types `def` is instead the largest length and
// the buffer keeps its content. The trailing values depend on the type:
// doubles for float bounds and steps (write 0.0, not 0), ints for int
// bounds, int_bound_func or float_bound_func for the *_FN bounds, and for
// the OPT_MULTI types the choice labels ended by a null pointer. The label
// and description are registered for translation under the long name.
// Returns the record, or null when the table is full.
option_record *add_var(option_type type, const char *name, const char *short_name, int *var,
		       bool_option_func func, float def, const char *label, const char *description, int tab,
		       ...);
option_record *add_var(option_type type, const char *name, const char *short_name, int *var,
		       int_option_func func, float def, const char *label, const char *description, int tab, ...);
option_record *add_var(option_type type, const char *name, const char *short_name, float *var,
		       float_option_func func, float def, const char *label, const char *description, int tab,
		       ...);
option_record *add_var(option_type type, const char *name, const char *short_name, char *var,
		       string_option_func func, float def, const char *label, const char *description, int tab,
		       ...);
// Appends a choice known only at run time; the label is not copied.
void add_multi_option(const char *name, const char *label);

// Passwords never reach the ini file, whatever the option's type.
bool is_secret_option(const option_record *opt);
// What the value of a string option written to the ini file cannot hold: it
// stands between quotes on a line of its own, and the format has no escape.
inline constexpr char ini_value_breakers[] = "\"\r\n";
#ifndef MAP_EDITOR
// 1 when the text may become the option's value; 0 when the option is saved
// to the ini file and the text holds one of ini_value_breakers, after a
// console message. check_var refuses such a value, leaving the option as it
// was; every other setter of a saved string asks the same.
int check_ini_value(const option_record *opt, const char *value);
#endif

// Index of the option named by the beginning of `text` (up to its first
// blank or "="), or -1: short names for CMD_LINE_SHORT_VAR, long names for
// the other modes; exact and case-sensitive; the first match wins.
int find_var(const char *text, int mode);
// Parses a name followed by blanks or "=" and a value (quoted to keep
// blanks, else every blank is dropped) and hands the value to the option's
// callback. A quoted value is cut in `text` itself. 1 when applied, -1 for
// an unknown name, a missing, over-long or refused value (check_ini_value),
// or OPT_NONE.
int check_var(char *text, int mode);
// Re-applies the option's current value through its callback.
void check_option_var(const char *name);
// Re-applies the options that depend on the graphics capabilities.
void check_options();
void options_loaded();
#ifndef MAP_EDITOR
// Lets a full-screen toggle mark its option unsaved (it applies at the next
// start): once at start-up.
void install_full_screen_listener();
#endif

// Clears the saved flag; 1, or 0 for an unknown name.
int set_var_unsaved(const char *name, int mode);
// The option's translated description (the record's own buffer), or null.
const char *get_option_description(const char *name, int mode);
// Flips an OPT_BOOL through its callback and clears its saved flag; 0 when
// there is no OPT_BOOL of that name.
int toggle_OPT_BOOL_by_name(const char *name);

// Bounds for OPT_INT_FN and OPT_FLOAT_FN options.
int int_zero_func();
int int_one_func();
float float_zero_func();
float float_one_func();

void free_vars();

// The ini file: one "#name= value" line per option; every other line is
// the player's and is kept. 1 when read, 0 when it could not be read.
int read_qv_ini();
#ifndef MAP_EDITOR
// Rewrites the ini file in place of the old one (through a temporary file
// in the same folder): changed options replace their line, new ones are
// appended. An old file found only in the working folder is read but left
// alone: the new one goes to the per-server folder, where the next start
// looks first (the working folder only when that cannot be written). 1 when
// written or when nothing had changed, 0 on failure (the old file is left
// as it was and the options stay unsaved).
int write_qv_ini();
// Writes the line of one option and marks it saved; a null file writes
// nothing. Passwords are always written empty.
void write_var(FILE *file, int index);
#endif

#endif

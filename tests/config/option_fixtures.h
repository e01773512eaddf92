// A small option table with one or more options of every type, bound to
// plain variables with store callbacks, for the option and ini tests.
#ifndef QV_TESTS_CONFIG_OPTION_FIXTURES_H
#define QV_TESTS_CONFIG_OPTION_FIXTURES_H

#include <cstring>

#include "config/qvconfig.h"

namespace test_options
{

inline int sit_lock, full_screen, anti_aliasing, mouse_limit, row_choice, int_fn, bool_ini, int_ini;
inline float zoom, float_fn, float_ini;
inline char username[17], password[17], afk_message[128], string_ini[21];
inline int toggles; // calls of the boolean callback

inline void flip(int *var)
{
	*var = !*var;
	toggles++;
}

inline void store_int(int *var, int value)
{
	*var = value;
}

inline void store_float(float *var, float *value)
{
	*var = *value;
}

// The source may be the variable itself (an option re-applied).
inline void store_string(char *var, const char *text, int len)
{
	size_t n = strnlen(text, static_cast<size_t>(len));
	memmove(var, text, n);
	var[n] = '\0';
}

inline void reset_variables()
{
	sit_lock = full_screen = anti_aliasing = mouse_limit = row_choice = int_fn = bool_ini = int_ini = 0;
	zoom = float_fn = float_ini = 0.0f;
	username[0] = password[0] = afk_message[0] = string_ini[0] = '\0';
	toggles = 0;
}

// Registers the table; full_screen ("fs") comes before anti_aliasing
// ("fsaa") so that a prefix match would find the wrong one.
inline void register_all()
{
	reset_variables();
	const char *none = nullptr;
	add_var(OPT_BOOL, "sit_lock", "sl", &sit_lock, flip, 0, "Sit Lock", "Stay seated", 0);
	add_var(OPT_BOOL, "full_screen", "fs", &full_screen, flip, 0, "Full Screen", "Whole screen", 3);
	add_var(OPT_MULTI_LIST, "anti_aliasing", "fsaa", &anti_aliasing, store_int, 0, "Anti-aliasing", "Smoothing", 3,
		"Off", "2x", "4x", none);
	add_var(OPT_INT, "mouse_limit", "lmouse", &mouse_limit, store_int, 15, "Mouse Limit", "Mouse step", 0, 1,
		2147483647);
	add_var(OPT_FLOAT, "zoom", "z", &zoom, store_float, 0.7f, "Zoom", "Camera zoom", 1, 0.5, 1.5, 0.1);
	add_var(OPT_STRING, "username", "u", username, store_string, 16, "Username", "Your name", 2);
	add_var(OPT_PASSWORD, "password", "p", password, store_string, 16, "Password", "Your password", 2);
	add_var(OPT_STRING, "afk_message", "afkm", afk_message, store_string, 127, "AFK Message", "Away text", 2);
	add_var(OPT_MULTI_ROW, "row_choice", "rc", &row_choice, store_int, 1, "Row", "Side by side", 4, "A", "", "B",
		none);
	add_var(OPT_INT_FN, "int_fn", "ifn", &int_fn, store_int, 1, "Int Fn", "Run-time bounds", 5, int_zero_func,
		int_one_func);
	add_var(OPT_FLOAT_FN, "float_fn", "ffn", &float_fn, store_float, 0.5f, "Float Fn", "Run-time bounds", 5,
		float_zero_func, float_one_func, 0.25);
	add_var(OPT_BOOL_INI, "bool_ini", "bi", &bool_ini, flip, 1, "Bool Ini", "Hidden", 9);
	add_var(OPT_INT_INI, "int_ini", "ii", &int_ini, store_int, 3, "Int Ini", "Hidden", 9, 0, 10);
	add_var(OPT_STRING_INI, "string_ini", "si", string_ini, store_string, 20, "String Ini", "Hidden", 9);
	add_var(OPT_FLOAT_INI, "float_ini", "fi", &float_ini, store_float, 0.5f, "Float Ini", "Hidden", 9, 0.0, 1.0,
		0.1);
	add_var(OPT_NONE, "nothing", "n", static_cast<int *>(nullptr), static_cast<bool_option_func>(nullptr), 0,
		"Nothing", "Ignored", 0);
}

inline option_record *record(const char *name)
{
	int i = find_var(name, INI_FILE_VAR);
	return i < 0 ? nullptr : our_vars.var[i];
}

} // namespace test_options

#endif

/*
 * Keeps the table of options, our_vars, and turns text into option values. The add_var overloads
 * register an option with its callback, its default and a queue of bounds or choice labels. Later
 * check_var finds the option a text names, cuts out the value and hands it through apply_value to
 * the callback, which does the storing. Each option's saved flag tells whether its value still has
 * to be written, and check_var_mode tells a callback where the value came from. Options must be
 * registered before they are looked up, and free_vars comes last.
 */
#include "config/qvconfig.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#ifndef MAP_EDITOR
#include "chat/chat_history.h"
#include "render/gl_init.h"
#endif

// Whole run.
var_struct our_vars;
// Becomes 1 in options_loaded, once the stored values have been taken over.
int options_set = 0;
// Holds the source of the value while check_var runs a callback, and -1 at other times.
int check_var_mode = -1;

namespace
{

// Unquoted values are gathered without their blanks into a buffer of this
// many characters; a longer one is refused.
const int max_unquoted_value = 255;
// Log lines that quote what was typed are cut to the log's own limit.
const int masked_text_size = 512;

#ifndef MAP_EDITOR
const int newline_message_size = 200;
const int refusal_message_size = 200;
const uint8_t console_channel = 3;
const uint8_t colour_red2 = 7;
#endif

bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

bool is_line_end(char c)
{
	// The terminator counts as a line end, so loops that test only this function also stop at the
	// end of the text.
	return c == '\0' || c == '\r' || c == '\n';
}

// ---- registration ----

void push_float(queue_record *queue, double value)
{
	// Each number gets its own heap block, because whoever takes it off the queue frees it.
	float *item = static_cast<float *>(malloc(sizeof(float)));
	*item = static_cast<float>(value);
	queue_push(queue, item);
}

void push_int(queue_record *queue, int value)
{
	int *item = static_cast<int *>(malloc(sizeof(int)));
	*item = value;
	queue_push(queue, item);
}

template <typename Func>
void push_func(queue_record *queue, Func func)
{
	Func *item = static_cast<Func *>(malloc(sizeof(Func)));
	*item = func;
	queue_push(queue, item);
}

void push_extra_values(option_record *opt, va_list args)
{
	// The types decide how many further arguments are read and as what, so a call to add_var must
	// pass exactly the ones listed here. Types not listed read none and keep a null queue.
	switch (opt->type) {
	case OPT_FLOAT:
	case OPT_FLOAT_INI:
		queue_initialise(&opt->queue);
		// Lower bound, upper bound and step. They are read as double, so the caller must write 0.0
		// and not 0: an int in this place would be read as the wrong type.
		for (int i = 0; i < 3; i++)
			push_float(opt->queue, va_arg(args, double));
		break;
	case OPT_INT:
	case OPT_INT_INI:
		queue_initialise(&opt->queue);
		for (int i = 0; i < 2; i++)
			push_int(opt->queue, va_arg(args, int));
		break;
	case OPT_INT_FN:
		queue_initialise(&opt->queue);
		for (int i = 0; i < 2; i++)
			push_func(opt->queue, va_arg(args, int_bound_func));
		break;
	case OPT_FLOAT_FN:
		queue_initialise(&opt->queue);
		for (int i = 0; i < 2; i++)
			push_func(opt->queue, va_arg(args, float_bound_func));
		// The step follows the two bound functions and is a plain number, not a function.
		push_float(opt->queue, va_arg(args, double));
		break;
	case OPT_MULTI_LIST:
	case OPT_MULTI_ROW:
		queue_initialise(&opt->queue);
		// The list must end with a null pointer, or reading would run past the arguments. Only the
		// pointers are queued, so the label texts must outlive the queue.
		for (const char *label = va_arg(args, const char *); label; label = va_arg(args, const char *))
			queue_push(opt->queue, const_cast<char *>(label));
		break;
	default:
		break;
	}
}

void set_default(option_record *opt, float def)
{
	// Writes the default straight into the variable, without running the callback. For text types
	// the number is the capacity instead: 32 sets len to 32 and leaves the text itself as it is.
	if (is_int_valued_type(opt->type))
		*static_cast<int *>(opt->var) = static_cast<int>(def);
	else if (is_float_type(opt->type))
		*static_cast<float *>(opt->var) = def;
	else if (is_string_type(opt->type))
		opt->len = static_cast<int32_t>(def);
}

void register_label(option_record *opt, const char *label, const char *description)
{
	static_assert(offsetof(distring, desc) == DISTRING_NAME_SIZE &&
			      sizeof(distring) == DISTRING_NAME_SIZE + DISTRING_DESC_SIZE,
		      "a distring is its two texts");
	static_assert(offsetof(option_record, description) == offsetof(option_record, display) + DISTRING_NAME_SIZE,
		      "label and description form one distring");
	// The label and description are handed over as one distring inside the record, which is why
	// the layout is checked above.
	add_options_distringid(opt->name, reinterpret_cast<distring *>(opt->display), label, description);
}

option_record *add_var_v(option_type type, const char *name, const char *short_name, void *var, option_func func,
			 float def, const char *label, const char *description, int tab, va_list args)
{
	// A full table gives NULL and allocates nothing, so a caller that uses the returned record
	// must expect NULL.
	if (our_vars.no >= MAX_OPTIONS) {
		LOG_ERROR("Can't add var '%s': the option table holds %d options", name, MAX_OPTIONS);
		return NULL;
	}
	// The zeroed record matters: a null queue means no extra values, and widget ids of 0 mean no
	// row in the options window.
	option_record *opt = static_cast<option_record *>(calloc(1, sizeof(option_record)));
	our_vars.var[our_vars.no++] = opt;
	// The type is set first because push_extra_values and set_default both branch on it; var must
	// likewise be set before the default is written.
	opt->type = type;
	push_extra_values(opt, args);
	opt->var = var;
	set_default(opt, def);
	// Only the pointers to the names are kept, so the texts must live as long as the table.
	opt->name = name;
	opt->name_len = static_cast<int32_t>(strlen(name));
	opt->short_name = short_name;
	opt->short_name_len = static_cast<int32_t>(strlen(short_name));
	opt->func = func;
	opt->saved = 0;
	register_label(opt, label, description);
	opt->tab = tab;
	return opt;
}

// ---- applying values ----


bool is_ini_only_type(option_type type)
{
	return type == OPT_BOOL_INI || type == OPT_INT_INI || type == OPT_STRING_INI || type == OPT_FLOAT_INI;
}

void apply_bool(option_record *opt, const char *value)
{
	int *var = static_cast<int *>(opt->var);
	int current = *var != 0;
	// A value of "!" asks for the opposite of the current state; otherwise any number above 0
	// means on. Words such as "true" read as 0 and mean off.
	int wanted = value[0] == '!' ? !current : atoi(value) > 0;
	// The callback flips the variable, so it may run only when the state really has to change.
	// With 1 stored, "1" does nothing and "0" runs it once.
	if (wanted != current)
		opt->func.toggle(var);
}

void apply_float(option_record *opt, const char *value)
{
	float new_value = static_cast<float>(atof(value));
	opt->func.set_float(static_cast<float *>(opt->var), &new_value);
}

// Hands the value text to the option's callback; false for OPT_NONE.
bool apply_value(option_record *opt, const char *value)
{
	// Overrides the saved mark that check_var sets for a line of the ini file, so an ini-only
	// option counts as unsaved whatever its source.
	if (is_ini_only_type(opt->type))
		opt->saved = 0;
	if (opt->type == OPT_BOOL || opt->type == OPT_BOOL_INI)
		apply_bool(opt, value);
	else if (is_int_type(opt->type))
		opt->func.set_int(static_cast<int *>(opt->var), atoi(value));
	else if (is_string_type(opt->type))
		opt->func.set_string(static_cast<char *>(opt->var), value, opt->len);
	else if (is_float_type(opt->type))
		apply_float(opt, value);
	else
		return false;
	return true;
}

// The quoted value starting at `value` ends at the next quote or at the end
// of the text; a line break before any quote ends it too, with a message.
void cut_quoted_value(option_record *opt, char *value)
{
	// Works in the caller's own text and writes the terminator into it, so that text must be
	// writable. Blanks inside the quotes are kept, and anything after the closing quote is
	// ignored.
	char *end = value;
	while (*end != '"' && !is_line_end(*end))
		end++;
#ifndef MAP_EDITOR
	if (*end == '\r' || *end == '\n') {
		char message[newline_message_size];
		safe_snprintf(message, sizeof(message), "Reached newline without an ending \" in %s", opt->name);
		append_chat_text_colored(colour_red2, console_channel, message, -1);
	}
#else
	(void)opt;
#endif
	*end = '\0';
}

// Copies the unquoted value without its blanks; false when it does not fit.
bool gather_unquoted_value(const option_record *opt, const char *text, char *value, size_t size)
{
	size_t n = 0;
	for (; !is_line_end(*text); text++) {
		// Blanks are dropped wherever they stand, so 12 34 becomes 1234. A value that needs its
		// blanks must be quoted.
		if (is_blank(*text))
			continue;
		// One place is kept for the terminator: with a size of 256, the 255th character still fits
		// and the 256th makes the whole value refused.
		if (n + 1 >= size) {
			LOG_WARNING("Value of option '%s' is longer than %d characters: ignored", opt->name,
				    max_unquoted_value);
			return false;
		}
		value[n++] = *text;
	}
	value[n] = '\0';
	return true;
}

bool name_matches(const char *text, size_t token_len, const char *name, int name_len)
{
#ifdef MAP_EDITOR
	(void)token_len;
	// In the map editor a name matches as soon as the text begins with it, so among names that
	// begin alike the one registered first wins.
	return strncmp(text, name, name_len) == 0;
#else
	// Comparing the lengths first rules out partial names and keeps memcmp within both texts.
	return token_len == static_cast<size_t>(name_len) && memcmp(text, name, token_len) == 0;
#endif
}

} // namespace

bool is_int_type(option_type type)
{
	return type == OPT_INT || type == OPT_MULTI_LIST || type == OPT_MULTI_ROW || type == OPT_INT_FN ||
	       type == OPT_INT_INI;
}

bool is_int_valued_type(option_type type)
{
	// These are the types whose variable is an int. Booleans belong here but not in is_int_type,
	// because they are changed by toggling and not by passing a number.
	return type == OPT_BOOL || type == OPT_BOOL_INI || is_int_type(type);
}

bool is_float_type(option_type type)
{
	return type == OPT_FLOAT || type == OPT_FLOAT_FN || type == OPT_FLOAT_INI;
}

bool is_string_type(option_type type)
{
	return type == OPT_STRING || type == OPT_PASSWORD || type == OPT_STRING_INI;
}

bool is_secret_option(const option_record *opt)
{
	if (opt->type == OPT_PASSWORD)
		return true;
	// A plain text option counts as secret only if its name is exactly "password".
	return (opt->type == OPT_STRING || opt->type == OPT_STRING_INI) && strcmp(opt->name, "password") == 0;
}

#ifndef MAP_EDITOR
int check_ini_value(const option_record *opt, const char *value)
{
	// strcspn gives the place of the first forbidden character, or of the terminator if there is
	// none, so a zero there means the value is acceptable. Numbers and secret options are not
	// checked.
	if (!is_string_type(opt->type) || is_secret_option(opt) || !value[strcspn(value, ini_value_breakers)])
		return 1;
	char message[refusal_message_size];
	safe_snprintf(message, sizeof(message), "The option %s cannot hold a \" or a line break: its value stays as it was",
		      opt->name);
	append_chat_text_colored(colour_red2, console_channel, message, -1);
	LOG_WARNING("%s", message);
	return 0;
}
#endif

// ---- registration ----

option_record *add_var(option_type type, const char *name, const char *short_name, int *var, bool_option_func func,
		       float def, const char *label, const char *description, int tab, ...)
{
	// The types of var and func pick the overload, and so the callback member that is filled. The
	// option type must agree with them, because later code chooses the member by that type alone.
	option_func f;
	f.toggle = func;
	va_list args;
	// Only a function with variable arguments can open the list, so each overload opens and closes
	// it around the shared add_var_v.
	va_start(args, tab);
	option_record *opt = add_var_v(type, name, short_name, var, f, def, label, description, tab, args);
	va_end(args);
	return opt;
}

option_record *add_var(option_type type, const char *name, const char *short_name, int *var, int_option_func func,
		       float def, const char *label, const char *description, int tab, ...)
{
	option_func f;
	f.set_int = func;
	va_list args;
	va_start(args, tab);
	option_record *opt = add_var_v(type, name, short_name, var, f, def, label, description, tab, args);
	va_end(args);
	return opt;
}

option_record *add_var(option_type type, const char *name, const char *short_name, float *var,
		       float_option_func func, float def, const char *label, const char *description, int tab, ...)
{
	option_func f;
	f.set_float = func;
	va_list args;
	va_start(args, tab);
	option_record *opt = add_var_v(type, name, short_name, var, f, def, label, description, tab, args);
	va_end(args);
	return opt;
}

// Here def is the text's capacity, not a value; the variable must already hold its starting text.
option_record *add_var(option_type type, const char *name, const char *short_name, char *var,
		       string_option_func func, float def, const char *label, const char *description, int tab, ...)
{
	option_func f;
	f.set_string = func;
	va_list args;
	va_start(args, tab);
	option_record *opt = add_var_v(type, name, short_name, var, f, def, label, description, tab, args);
	va_end(args);
	return opt;
}

void add_multi_option(const char *name, const char *label)
{
	// Finds the option by its full name, so the option must already be registered, with a type
	// that has a queue of labels.
	int i = find_var(name, INI_FILE_VAR);
	if (i < 0) {
		LOG_ERROR("Can't find var '%s', type 'INI_FILE_VAR'", name);
		return;
	}
	// The new choice goes last and takes the next free value. It has to arrive before the options
	// window is built, which empties and drops the queue.
	queue_push(our_vars.var[i]->queue, const_cast<char *>(label));
}

// ---- lookup and parsing ----

int find_var(const char *text, int mode)
{
	size_t token_len = 0;
	// The name ends at a blank, at "=" or at the end of the text: "use_eye_candy=1" gives a length
	// of 13.
	while (text[token_len] != '\0' && !is_blank(text[token_len]) && text[token_len] != '=')
		token_len++;
	for (int i = 0; i < our_vars.no; i++) {
		const option_record *opt = our_vars.var[i];
		bool match = mode != CMD_LINE_SHORT_VAR
				     ? name_matches(text, token_len, opt->name, opt->name_len)
				     : name_matches(text, token_len, opt->short_name, opt->short_name_len);
		if (match)
			return i;
	}
	return -1;
}

// Returns 1 when the value reached a callback and -1 otherwise. A quoted value is cut off inside
// text itself, so the caller's buffer is changed.
int check_var(char *text, int mode)
{
	int i = find_var(text, mode);
	if (i < 0) {
		char masked[masked_text_size];
		// The text may contain a password, so it goes through mask_secrets before it is logged.
		LOG_WARNING("Can't find var '%s', type %d", mask_secrets(text, masked, sizeof(masked)), mode);
		return -1;
	}
	option_record *opt = our_vars.var[i];
	char *p = text + (mode != CMD_LINE_SHORT_VAR ? opt->name_len : opt->short_name_len);
	while (is_blank(*p) || *p == '=')
		p++;
	// Nothing after the name means no value, and the option is left alone. An empty text has to be
	// given as "".
	if (is_line_end(*p))
		return -1;

	char unquoted[max_unquoted_value + 1];
	const char *value = unquoted;
	if (*p == '"') {
		value = p + 1;
		cut_quoted_value(opt, p + 1);
	} else if (!gather_unquoted_value(opt, p, unquoted, sizeof(unquoted))) {
		return -1;
	}

#ifndef MAP_EDITOR
	// Checked before the saved flag is touched, so a refused value leaves the option entirely as
	// it was.
	if (!check_ini_value(opt, value))
		return -1;
#endif
	// A value from the ini file is already stored there, while one typed in the game still has to
	// be written. For a command-line value the flag is not changed here.
	if (mode == INI_FILE_VAR)
		opt->saved = 1;
	else if (mode == IN_GAME_VAR)
		opt->saved = 0;
	// Set just around the callback, so it never keeps the mode of an earlier call.
	check_var_mode = mode;
	bool applied = apply_value(opt, value);
	check_var_mode = -1;
	return applied ? 1 : -1;
}

void check_option_var(const char *name)
{
	// Runs the callback again with the value the option already has, so that its effects are
	// applied once more.
	int i = find_var(name, IN_GAME_VAR);
	if (i < 0) {
		LOG_ERROR("Can't find var '%s', type 'IN_GAME_VAR'", name);
		return;
	}
	option_record *opt = our_vars.var[i];
	if (opt->type == OPT_BOOL || opt->type == OPT_BOOL_INI) {
		int *var = static_cast<int *>(opt->var);
		*var = !*var;
		// The flip above is undone by the callback's own flip: 1 becomes 0 and then 1 again, so
		// the value ends as it began.
		opt->func.toggle(var);
	} else if (is_string_type(opt->type)) {
		// Source and target are the same buffer here, so a text callback must cope with being
		// given its own variable.
		opt->func.set_string(static_cast<char *>(opt->var), static_cast<char *>(opt->var), opt->len);
	} else if (is_float_type(opt->type)) {
		// The callback gets a copy, so writing to the variable does not alter the value it is
		// reading.
		float current = *static_cast<float *>(opt->var);
		opt->func.set_float(static_cast<float *>(opt->var), &current);
	} else if (is_int_type(opt->type)) {
		opt->func.set_int(static_cast<int *>(opt->var), *static_cast<int *>(opt->var));
	}
}

void check_options()
{
	static const char *const graphics_options[] = {
		"use_compiled_vertex_array", "use_vertex_buffers", "clouds_shadows", "small_actor_texture_cache",
		"use_eye_candy", "use_point_particles", "use_frame_buffer", "use_shadow_mapping", "shadow_map_size",
		"water_shader_quality",
	};
	// The callbacks run in the order of the list, and a name that is not registered is logged and
	// skipped.
	for (const char *name : graphics_options)
		check_option_var(name);
}

void options_loaded()
{
	for (int i = 0; i < our_vars.no; i++) {
		option_record *opt = our_vars.var[i];
		// Ini-only booleans and integers keep the flag they have, so those that apply_value marked
		// as unsaved stay so.
		if (opt->type != OPT_BOOL_INI && opt->type != OPT_INT_INI)
			opt->saved = 1;
	}
	options_set = 1;
}

// ---- the saved flag and other lookups ----

int set_var_unsaved(const char *name, int mode)
{
	int i = find_var(name, mode);
	if (i < 0) {
		LOG_ERROR("Can't find var '%s', type %d", name, mode);
		return 0;
	}
	our_vars.var[i]->saved = 0;
	return 1;
}

#ifndef MAP_EDITOR
namespace
{

// A full-screen toggle applies at the next start: the option is saved then.
void mark_full_screen_unsaved()
{
	set_var_unsaved("full_screen", INI_FILE_VAR);
}

} // namespace

void install_full_screen_listener()
{
	set_full_screen_listener(mark_full_screen_unsaved);
}
#endif

const char *get_option_description(const char *name, int mode)
{
	int i = find_var(name, mode);
	if (i < 0) {
		LOG_ERROR("Can't find var '%s', type %d", name, mode);
		return NULL;
	}
	// Points into the option's record, so the text is gone after free_vars.
	return our_vars.var[i]->description;
}

int toggle_OPT_BOOL_by_name(const char *name)
{
	int i = find_var(name, INI_FILE_VAR);
	// Accepts only OPT_BOOL; an ini-only boolean is refused like an unknown name.
	if (i < 0 || our_vars.var[i]->type != OPT_BOOL) {
		fprintf(stderr, "%s(): Invalid OPT_BOOL '%s'\n", "toggle_OPT_BOOL_by_name", name);
		return 0;
	}
	option_record *opt = our_vars.var[i];
	opt->func.toggle(static_cast<int *>(opt->var));
	opt->saved = 0;
	return 1;
}

// This and the next three functions are constant bounds for options whose limits are functions;
// the two zero versions also stand in when the options window finds no queued bound.
int int_zero_func()
{
	return 0;
}

int int_one_func()
{
	return 1;
}

float float_zero_func()
{
	return 0.0f;
}

float float_one_func()
{
	return 1.0f;
}

// ---- shutdown ----

void free_vars()
{
	// Frees the records and their queues but not the variables, which belong to the modules that
	// use them. Pointers returned by add_var are invalid afterwards.
	for (int i = 0; i < our_vars.no; i++) {
		option_record *opt = our_vars.var[i];
		// Choice labels belong to whoever registered them.
		if (opt->type == OPT_MULTI_LIST || opt->type == OPT_MULTI_ROW)
			while (queue_pop(opt->queue))
				;
		// Any labels were popped in the loop above, so a choice option's queue reaches this call
		// without them.
		queue_destroy(opt->queue);
		free(opt);
		our_vars.var[i] = NULL;
	}
	// With the count at 0, later lookups find no option instead of reading the cleared entries.
	our_vars.no = 0;
}

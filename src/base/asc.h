// Text routines used everywhere: bounded copies and formatting that always
// leave a terminated string, ASCII case-insensitive comparison and search,
// trimming, splitting into lines of a width, ISO-8859-1 <-> UTF-8 conversion
// and typed reading of libxml2 node contents and attributes.
//
// Text inside the program is single-byte ISO-8859-1; XML content is UTF-8.
// "size" is always the full size of the destination, terminator included.
// All routines are stateless and may be called from any thread. The map
// editor's build adds min2i and the readers of a number after a key, for its
// 2D-object loader.
#ifndef QV_BASE_ASC_H
#define QV_BASE_ASC_H

#include <cstddef>
#include <libxml/tree.h>

#define QV_PRINTF_FORMAT(fmt_index, first_arg) \
	__attribute__((format(printf, fmt_index, first_arg)))

// Bounded copies and formatting.
char *safe_strncpy(char *dst, const char *src, size_t size);
char *safe_strncpy2(char *dst, const char *src, size_t size, size_t src_len);
char *safe_strcat(char *dst, const char *src, size_t size);
int safe_snprintf(char *buf, size_t size, const char *format, ...) QV_PRINTF_FORMAT(3, 4);

// The two-argument copy and append take only arrays, whose size the compiler
// knows: a source longer than the destination is cut, never overflows. A
// pointer destination does not compile; such callers use the bounded forms.
template <size_t N>
inline char *my_strcp(char (&dst)[N], const char *src)
{
	return safe_strncpy(dst, src, N);
}

template <size_t N>
inline char *my_strcat(char (&dst)[N], const char *src)
{
	return safe_strcat(dst, src, N);
}

// Copies until src's terminator or until n - 1 bytes are copied; n >= 1.
char *my_strncp(char *dst, const char *src, size_t n);

// Stores c at *pos in the growable buffer *buf, growing it by 256 bytes when
// full. No terminator is written.
void append_char(char **buf, char c, int *pos, int *capacity);

// Backslashes become "/", everything else lower case; returns the length.
int clean_file_name(char *dst, const char *src, size_t size);
char *substitute_char_with_string(const char *src, char **dst, char c, const char *replacement);

// Comparison and search (ASCII case folding: only A-Z fold).
int my_strncompare(const char *a, const char *b, size_t len);
int my_strcompare(const char *a, const char *b);
char *safe_strcasestr(const char *haystack, size_t haystack_len, const char *needle, size_t needle_len);
int get_string_occurance(const char *key, const char *text, int text_len, int from_start);
#ifdef MAP_EDITOR
int min2i(int a, int b);
int get_integer_after_string(const char *key, const char *text, int text_len);
float get_float_after_string(const char *key, const char *text, int text_len);
#endif

// Case and classification.
// A user name for a file name: lower-cased, every byte outside [a-z0-9_-]
// made "_".
void safe_lower_file_name(const char *name, char *out, size_t size);
char *my_tolower(char *text);
int my_isupper(const char *text, int n);

// In place: drop leading and trailing white space, fold inner runs to one blank.
char *xmlTrim(char *text);
char *trim(char *text);

// Split a text into lines of at most width characters, breaking at the last
// blank, "-", "/", "?" or "!" that fits, else cutting hard; "\n" ends a line,
// a "\r" is skipped (a lone one hides the rest of its line). Null for a null
// or empty text.
// The result is a null-terminated array of separately allocated lines; the
// caller frees every line and the array. The dialogue form keeps the break
// character at the start of the next line.
char **get_lines(const char *text, int width);
char **get_lines_dialogue(const char *text, int width);

// Encoding conversion; results are newly allocated and belong to the caller.
char *fromUTF8(const xmlChar *text, int len);
xmlChar *toUTF8(const char *text, int len);
int my_xmlStrncopy(char **dst, const char *utf8, int max_chars);
int my_UTF8Toisolat1(char **in, size_t *in_len, char **out, size_t *out_len);

// A row of a description table; the table ends with a row whose name is null.
struct dichar {
	const char *name;
	int value;
};

// Reading libxml2 nodes; failures are logged and give 0, -1 or an empty text.
void get_string_value(char *buf, size_t size, const xmlNode *node);
int get_int_value(const xmlNode *node);
float get_float_value(const xmlNode *node);
int get_bool_value(const xmlNode *node);
void get_item_string_value(char *buf, size_t size, const xmlNode *node, const xmlChar *name);
int get_int_property(const xmlNode *node, const char *name);
// Returns a new ISO-8859-1 buffer, null when conversion fails, or the shared
// empty text (which must not be freed) when there is no such attribute.
char *get_string_property(const xmlNode *node, const char *name);
int get_property(const xmlNode *node, const char *name, const char *kind, const dichar *table);
int find_description_index(const dichar *table, const char *text, const char *kind);
int xmlGetInt(const xmlNode *node, const char *name);
float xmlGetFloat(const xmlNode *node, const char *name);

#endif

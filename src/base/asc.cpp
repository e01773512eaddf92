/*
 * Provides the text helpers: bounded copies and appends, searches and comparisons that ignore
 * case, in-place clean-up, and the wrapping of text into lines. The bounded functions take the
 * whole buffer size, terminator included, and cut what does not fit. Case is folded in two ways:
 * ascii_lower touches just A-Z, while functions built on tolower, toupper or strncasecmp follow
 * the current locale. Line wrapping runs from split_lines, which owns the memory, through
 * split_line, which fills one line, to find_break, which picks the cut.
 */
#include "base/asc.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

char *safe_strncpy(char *dst, const char *src, size_t size)
{
	if (size == 0)
		return dst;
	// strncpy writes no terminator when the source fills the space, hence the explicit one after
	// it. It also zero-fills the rest of a larger buffer.
	strncpy(dst, src, size - 1);
	dst[size - 1] = '\0';
	return dst;
}

// The source needs no terminator: a short one is cut at src_len, and for a longer one at most size
// - 1 bytes are read, which is less than src_len.
char *safe_strncpy2(char *dst, const char *src, size_t size, size_t src_len)
{
	if (size == 0)
		return dst;
	if (src_len < size) {
		strncpy(dst, src, src_len);
		dst[src_len] = '\0';
		return dst;
	}
	return safe_strncpy(dst, src, size);
}

char *safe_strcat(char *dst, const char *src, size_t size)
{
	size_t n = strlen(dst);
	// If dst already fills the size it is left as it is; this also keeps size - n - 1 from
	// wrapping around.
	if (n < size) {
		strncpy(dst + n, src, size - n - 1);
		dst[size - 1] = '\0';
	}
	return dst;
}

// Returns the length written, or size when the text was cut or formatting failed. A result equal
// to size therefore means "incomplete", not a length.
int safe_snprintf(char *buf, size_t size, const char *format, ...)
{
	if (size == 0)
		return 0;
	va_list ap;
	va_start(ap, format);
	int ret = vsnprintf(buf, size, format, ap);
	va_end(ap);
	buf[size - 1] = '\0';
	if (ret >= 0 && static_cast<size_t>(ret) < size)
		return ret;
	return static_cast<int>(size);
}

// Unlike strncpy, it leaves the bytes after the terminator untouched.
char *my_strncp(char *dst, const char *src, size_t n)
{
	size_t i = 0;
	while (i + 1 < n && src[i] != '\0') {
		dst[i] = src[i];
		i++;
	}
	dst[i] = '\0';
	return dst;
}

namespace
{

const int APPEND_GROWTH = 256;
// Longest number text the editor's readers look at, terminator included.
[[maybe_unused]] const int INTEGER_TEXT_SIZE = 15;
[[maybe_unused]] const int FLOAT_TEXT_SIZE = 200;

// White space of the C locale; bytes from 0x80 up are text.
bool is_white(unsigned char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Folds only A-Z, so ISO-8859-1 letters compare as themselves.
unsigned char ascii_lower(unsigned char c)
{
	if (c >= 'A' && c <= 'Z')
		return static_cast<unsigned char>(c - 'A' + 'a');
	return c;
}

bool ascii_equal(const char *a, const char *b, size_t len)
{
	for (size_t i = 0; i < len; i++) {
		if (ascii_lower(a[i]) != ascii_lower(b[i]))
			return false;
	}
	return true;
}

} // namespace

// Grows the buffer in steps of APPEND_GROWTH and updates the caller's pointer and capacity, so
// *buf must come from malloc or be null with capacity 0. If memory runs out, the character is
// dropped and the old buffer and position stay valid. No terminator is added; the caller appends
// its own '\0'.
void append_char(char **buf, char c, int *pos, int *capacity)
{
	while (*pos >= *capacity) {
		char *grown = static_cast<char *>(realloc(*buf, *capacity + APPEND_GROWTH));
		if (!grown)
			return;
		*buf = grown;
		*capacity += APPEND_GROWTH;
	}
	(*buf)[(*pos)++] = c;
}

int clean_file_name(char *dst, const char *src, size_t size)
{
	if (size == 0)
		return 0;
	size_t i = 0;
	for (; i + 1 < size && src[i] != '\0'; i++) {
		// Held as unsigned because tolower is undefined for negative values, which bytes from 0x80
		// up would be as a signed char.
		unsigned char c = src[i];
		dst[i] = c == '\\' ? '/' : static_cast<char>(tolower(c));
	}
	dst[i] = '\0';
	return static_cast<int>(i);
}

// *dst is reused through realloc, so it must be null or heap memory, and src must not point into
// it. On failure the old buffer is returned with its contents unchanged.
char *substitute_char_with_string(const char *src, char **dst, char c, const char *replacement)
{
	size_t src_len = strlen(src);
	size_t repl_len = strlen(replacement);
	size_t count = 0;
	for (size_t i = 0; i < src_len; i++) {
		if (src[i] == c)
			count++;
	}
	// Replacing '+' by "and" in "a+b" needs 3 - 1 + 1 * 3 + 1 = 6 bytes: "aandb" and its
	// terminator.
	size_t size = src_len - count + count * repl_len + 1;
	char *out = static_cast<char *>(realloc(*dst, size));
	if (!out)
		return *dst;
	char *w = out;
	for (size_t i = 0; i < src_len; i++) {
		if (src[i] != c) {
			*w++ = src[i];
			continue;
		}
		memcpy(w, replacement, repl_len);
		w += repl_len;
	}
	*w = '\0';
	*dst = out;
	return out;
}

// Returns 1 for equal, the reverse of strcmp. It does not stop at a terminator, so both texts must
// have len readable bytes.
int my_strncompare(const char *a, const char *b, size_t len)
{
	return ascii_equal(a, b, len) ? 1 : 0;
}

int my_strcompare(const char *a, const char *b)
{
	size_t len = strlen(a);
	if (len != strlen(b))
		return 0;
	return my_strncompare(a, b, len);
}

char *safe_strcasestr(const char *haystack, size_t haystack_len, const char *needle, size_t needle_len)
{
	// Needed before the loop, whose unsigned subtraction would otherwise wrap to a huge bound.
	if (haystack_len < needle_len)
		return NULL;
	for (size_t i = 0; i <= haystack_len - needle_len && haystack[i] != '\0'; i++) {
		if (strncasecmp(haystack + i, needle, needle_len) == 0)
			return const_cast<char *>(haystack + i);
	}
	return NULL;
}

// from_start selects the position of the key itself or the one just past it: for "x:" in "ax: 5"
// the result is 1 or 3. -1 means the key was not found.
int get_string_occurance(const char *key, const char *text, int text_len, int from_start)
{
	int key_len = static_cast<int>(strlen(key));
	if (text_len < key_len)
		return -1;
	// The key must lie wholly inside the first text_len bytes.
	for (int i = 0; i <= text_len - key_len; i++) {
		if (ascii_equal(text + i, key, key_len))
			return from_start ? i : i + key_len;
	}
	return -1;
}

#ifdef MAP_EDITOR
int min2i(int a, int b)
{
	return a < b ? a : b;
}

namespace
{

// Index of the first character accepted by starts_number after the key, or
// -1 when the key is missing or a line feed or the text's end comes first.
int find_number_after(const char *key, const char *text, int text_len, bool (*starts_number)(char))
{
	int i = get_string_occurance(key, text, text_len, 0);
	if (i < 0)
		return -1;
	for (; i < text_len; i++) {
		if (text[i] == '\n')
			return -1;
		if (starts_number(text[i]))
			return i;
	}
	return -1;
}

bool starts_integer(char c)
{
	return isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-';
}

bool starts_float(char c)
{
	return starts_integer(c) || c == '.';
}

} // namespace

// -1 is returned both for a missing number and for a number that is -1.
int get_integer_after_string(const char *key, const char *text, int text_len)
{
	int start = find_number_after(key, text, text_len, starts_integer);
	if (start < 0)
		return -1;
	char number[INTEGER_TEXT_SIZE];
	safe_strncpy(number, text + start, min2i(text_len - start, INTEGER_TEXT_SIZE));
	return static_cast<int>(strtol(number, NULL, 10));
}

float get_float_after_string(const char *key, const char *text, int text_len)
{
	int start = find_number_after(key, text, text_len, starts_float);
	if (start < 0)
		return -1.0f;
	char number[FLOAT_TEXT_SIZE];
	safe_strncpy(number, text + start, min2i(text_len - start, FLOAT_TEXT_SIZE));
	return strtof(number, NULL);
}
#endif

char *my_tolower(char *text)
{
	if (!text)
		return NULL;
	for (char *p = text; *p != '\0'; p++)
		*p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
	return text;
}

int my_isupper(const char *text, int n)
{
	// Texts of fewer than three characters never count as upper case.
	if (!text || text[0] == '\0' || text[1] == '\0' || text[2] == '\0')
		return 0;
	// A negative n means the whole text.
	if (n < 0)
		n = static_cast<int>(strlen(text));
	if (n == 0)
		return 0;
	int letters = 0;
	// n counts the characters still to examine, the current one included.
	for (const char *p = text; *p != '\0'; p++, n--) {
		unsigned char c = *p;
		if (isalpha(c))
			letters++;
		if (c != toupper(c))
			return 0;
		// A digit is accepted only when the letters so far reach half of the characters left.
		// "AB12" passes, with 2 letters against 2 / 2 at the '1'; "1234" fails at once, with 0
		// against 4 / 2.
		if (isdigit(c) && letters < n / 2)
			return 0;
		if (n == 1)
			break;
	}
	return 1;
}

// Works in place: removes white space at both ends and turns each inner run into one blank, so "
// a \t b " becomes "a b".
char *xmlTrim(char *text)
{
	if (!text)
		return NULL;
	char *r = text;
	char *w = text;
	for (;;) {
		while (is_white(*r))
			r++;
		if (*r == '\0')
			break;
		// Every word but the first gets a blank before it. At least one white character has been
		// read since the previous word, so writing cannot overtake reading.
		if (w != text)
			*w++ = ' ';
		while (*r != '\0' && !is_white(*r))
			*w++ = *r++;
	}
	*w = '\0';
	return text;
}

char *trim(char *text)
{
	return xmlTrim(text);
}

namespace
{

// Bytes every line buffer has beyond the width.
const int LINE_SLACK = 3;

bool is_soft_break(char c)
{
	return c == '-' || c == '/' || c == '?' || c == '!';
}

bool is_line_break(char c)
{
	return c == '\n' || c == '\r';
}

// A blank before these belongs to them (French punctuation spacing).
bool keeps_blank_before(char c)
{
	return c == ':' || c == ';' || c == '?' || c == '!' || c == '"';
}

// Looks backwards from the character just past a full line for a place to
// break; 0 when there is none.
int find_break(const char *text, int reached, bool dialogue)
{
	// Stopping at 1 makes every cut consume at least one character, so split_lines keeps
	// advancing. With "hello big world" and width 7, the search starts at the 'i' of "big" and
	// returns 5, the blank before it.
	for (int k = reached; k >= 1; k--) {
		char c = text[k];
		if (is_line_break(c))
			return k;
		if (k == reached) {
			if (is_soft_break(c) || c == ' ')
				return k;
			if (dialogue && text[k - 1] == '\n')
				return k;
			continue;
		}
		if (is_soft_break(c))
			return k;
		if (c == ' ' && !keeps_blank_before(text[k + 1]))
			return k;
	}
	return 0;
}

const char *skip_one_blank(const char *text)
{
	return *text == ' ' ? text + 1 : text;
}

// Fills the zeroed line with the next line of text; returns where the line
// after it starts.
const char *split_line(const char *text, int width, char *line, bool dialogue)
{
	int i = 0;
	while (i < width && text[i] != '\0') {
		char c = text[i++];
		if (c == '\r')
			continue;
		if (c == '\n') {
			// A line feed inside the width ends the line and is consumed. One that takes the last
			// place goes on to find_break, which sees it there.
			if (i < width)
				return text + i;
			break;
		}
		line[i - 1] = c;
	}
	if (text[i] == '\0')
		return text + i;

	int k = find_break(text, i, dialogue);
	// A word longer than the line is cut hard at the width.
	if (k == 0)
		return text + width;
	// Dialogue lines drop nothing at the cut: the break character opens the next line. "hello big
	// world" at width 7 gives "hello", then continues with " big world".
	if (dialogue) {
		memset(line + k, 0, width - k);
		return text + k;
	}
	if (k == i) {
		// The line is full; a visible break character opens the next one
		// rather than being lost.
		if (is_soft_break(text[k]))
			return text + k;
		return skip_one_blank(text + k + 1);
	}
	// Here the break character stays at the end of this line, and one blank after it is skipped.
	// "hello big world" at width 7 gives "hello " and continues with "big world".
	memset(line + k + 1, 0, width - k - 1);
	return skip_one_blank(text + k + 1);
}

void free_lines(char **lines, size_t count)
{
	for (size_t i = 0; i < count; i++)
		free(lines[i]);
	free(lines);
}

// Returns a heap array ended by NULL; the caller frees each line and then the array. Null or empty
// text, a width below 1 or a failed allocation gives NULL, and after a failure the lines made so
// far are freed.
char **split_lines(const char *text, int width, bool dialogue)
{
	if (!text || *text == '\0' || width < 1)
		return NULL;
	char **lines = NULL;
	size_t count = 0;
	for (;;) {
		// Enlarged before the end test, so there is a place for the closing NULL as well as for a
		// line.
		char **grown = static_cast<char **>(realloc(lines, (count + 1) * sizeof(*lines)));
		if (!grown) {
			free_lines(lines, count);
			return NULL;
		}
		lines = grown;
		if (*text == '\0')
			break;
		// split_line writes no terminator and relies on the zeroed memory, whose extra bytes end
		// even a line that fills the width.
		char *line = static_cast<char *>(calloc(width + LINE_SLACK, 1));
		if (!line) {
			free_lines(lines, count);
			return NULL;
		}
		lines[count++] = line;
		text = split_line(text, width, line, dialogue);
	}
	lines[count] = NULL;
	return lines;
}

} // namespace

char **get_lines(const char *text, int width)
{
	return split_lines(text, width, false);
}

char **get_lines_dialogue(const char *text, int width)
{
	return split_lines(text, width, true);
}

// Dots, slashes and blanks become '_' too, so "Dir/My File.txt" gives "dir_my_file_txt". Different
// names can therefore produce the same result. A null name gives an empty text.
void safe_lower_file_name(const char *name, char *out, size_t size)
{
	safe_strncpy(out, name ? name : "", size);
	for (char *c = out; *c; c++) {
		unsigned char b = static_cast<unsigned char>(*c);
		if (b >= 'A' && b <= 'Z')
			*c = static_cast<char>(b - 'A' + 'a');
		else if (!((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_' || b == '-'))
			*c = '_';
	}
}

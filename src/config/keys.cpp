/*
 * Holds the key code of every bindable action and lets key.ini override the defaults. A code is
 * one Uint32: a key symbol, or'ed with modifier bits. read_key_bindings reads the file line by
 * line; each line is split in place, its tokens are folded into a code, and the code is stored
 * through the pointer key_bindings keeps for that name. Actions still at 0 afterwards get numbers
 * of their own, so the file has to be read first. get_key_value and key_to_text serve callers that
 * need a code by name or as text.
 */
#include "config/keys.h"

#include <SDL_keysym.h>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "io/qvfilewrapper.h"

namespace
{

const char KEY_FILE_NAME[] = "key.ini";
const char KEY_NAME_PREFIX[] = "#K_";
// sizeof counts the closing zero, hence the minus one: the length is 3.
const size_t KEY_NAME_PREFIX_LEN = sizeof(KEY_NAME_PREFIX) - 1;
// A line holds at most 511 characters besides its ending.
const int KEY_LINE_SIZE = 512;
// Room for three modifiers and a key; split_key_line leaves further tokens unread.
const int KEY_MAX_TOKENS = 4;
const size_t KEY_TOKEN_MAX_LEN = 99;
const Uint32 KEY_CRC_POLYNOMIAL = 0x04C11DB7u;

// Works bit by bit from the top, starting at 0 and with no final inversion, so the results differ
// from those of zlib's crc32. A single byte of value 1 is shifted up to the top bit and then out,
// which leaves the polynomial itself; empty input gives 0.
constexpr Uint32 crc32_msb_first(const char *data, size_t len)
{
	Uint32 crc = 0;
	for (size_t i = 0; i < len; i++) {
		crc ^= static_cast<Uint32>(static_cast<unsigned char>(data[i])) << 24;
		for (int bit = 0; bit < 8; bit++)
			crc = (crc & 0x80000000u) ? (crc << 1) ^ KEY_CRC_POLYNOMIAL : crc << 1;
	}
	return crc;
}

// The standard strlen is not constexpr, and key_symbols has to be computed at compile time.
constexpr size_t constexpr_strlen(const char *text)
{
	size_t len = 0;
	while (text[len] != '\0')
		len++;
	return len;
}

// One name key.ini may use. The checksum is derived from the name in the constructor, so a new
// entry needs no more than its name and value.
struct key_symbol {
	const char *name;
	Uint32 value;
	Uint32 crc;

	constexpr key_symbol(const char *symbol_name, Uint32 symbol_value)
		: name(symbol_name), value(symbol_value), crc(crc32_msb_first(symbol_name, constexpr_strlen(symbol_name)))
	{
	}
};

// The names key.ini may use for keys that are not characters; tokens are
// matched by their CRC against these.
constexpr key_symbol key_symbols[] = {
	{"BACKSPACE", SDLK_BACKSPACE},
	{"TAB", SDLK_TAB},
	{"CLEAR", SDLK_CLEAR},
	{"RETURN", SDLK_RETURN},
	{"PAUSE", SDLK_PAUSE},
	{"ESCAPE", SDLK_ESCAPE},
	{"SPACE", SDLK_SPACE},
	{"DELETE", SDLK_DELETE},
	{"KP0", SDLK_KP0},
	{"KP1", SDLK_KP1},
	{"KP2", SDLK_KP2},
	{"KP3", SDLK_KP3},
	{"KP4", SDLK_KP4},
	{"KP5", SDLK_KP5},
	{"KP6", SDLK_KP6},
	{"KP7", SDLK_KP7},
	{"KP8", SDLK_KP8},
	{"KP9", SDLK_KP9},
	{"KP_PERIOD", SDLK_KP_PERIOD},
	{"KP_DIVIDE", SDLK_KP_DIVIDE},
	{"KP_MULTIPLY", SDLK_KP_MULTIPLY},
	{"KP_MINUS", SDLK_KP_MINUS},
	{"KP_PLUS", SDLK_KP_PLUS},
	{"KP_ENTER", SDLK_KP_ENTER},
	{"KP_EQUALS", SDLK_KP_EQUALS},
	{"UP", SDLK_UP},
	{"DOWN", SDLK_DOWN},
	{"RIGHT", SDLK_RIGHT},
	{"LEFT", SDLK_LEFT},
	{"INSERT", SDLK_INSERT},
	{"HOME", SDLK_HOME},
	{"END", SDLK_END},
	{"PAGEUP", SDLK_PAGEUP},
	{"PAGEDOWN", SDLK_PAGEDOWN},
	{"F1", SDLK_F1},
	{"F2", SDLK_F2},
	{"F3", SDLK_F3},
	{"F4", SDLK_F4},
	{"F5", SDLK_F5},
	{"F6", SDLK_F6},
	{"F7", SDLK_F7},
	{"F8", SDLK_F8},
	{"F9", SDLK_F9},
	{"F10", SDLK_F10},
	{"F11", SDLK_F11},
	{"F12", SDLK_F12},
	{"F13", SDLK_F13},
	{"F14", SDLK_F14},
	{"F15", SDLK_F15},
	{"NUMLOCK", SDLK_NUMLOCK},
	{"CAPSLOCK", SDLK_CAPSLOCK},
	{"SCROLLOCK", SDLK_SCROLLOCK},
	{"RSHIFT", SDLK_RSHIFT},
	{"LSHIFT", SDLK_LSHIFT},
	{"RCTRL", SDLK_RCTRL},
	{"LCTRL", SDLK_LCTRL},
	{"RALT", SDLK_RALT},
	{"LALT", SDLK_LALT},
	{"RMETA", SDLK_RMETA},
	{"LMETA", SDLK_LMETA},
	{"LSUPER", SDLK_LSUPER},
	{"RSUPER", SDLK_RSUPER},
	{"MODE", SDLK_MODE},
	{"COMPOSE", SDLK_COMPOSE},
	{"HELP", SDLK_HELP},
	{"PRINT", SDLK_PRINT},
	{"SYSREQ", SDLK_SYSREQ},
	{"BREAK", SDLK_BREAK},
	{"MENU", SDLK_MENU},
	{"POWER", SDLK_POWER},
	{"EURO", SDLK_EURO},
	{"UNDO", SDLK_UNDO},
};

// The modifier bit a key value stands for, 0 for any other key.
Uint32 modifier_bit(Uint32 value)
{
	// The left and right keys share one bit, so "LCTRL w" and "RCTRL w" give the same code.
	switch (value) {
	case SDLK_RSHIFT:
	case SDLK_LSHIFT:
		return KEY_MOD_SHIFT;
	case SDLK_RCTRL:
	case SDLK_LCTRL:
		return KEY_MOD_CTRL;
	case SDLK_RALT:
	case SDLK_LALT:
		return KEY_MOD_ALT;
	// The META, SUPER and MODE keys land here too and therefore count as ordinary keys, not as
	// modifiers.
	default:
		return 0;
	}
}

// A fixed set that does not depend on the locale and, unlike isspace, takes negative char values.
// The zero byte is not in it, which is what stops skip_blanks at the end of the text.
bool is_blank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char *skip_blanks(char *p)
{
	while (is_blank(*p))
		p++;
	return p;
}

// Stops on the blank or on the closing zero, without writing; the caller cuts the token there.
char *end_of_token(char *p)
{
	while (*p != '\0' && !is_blank(*p))
		p++;
	return p;
}

// A key.ini line split in place: the binding name after "#K_" and the
// tokens after "=", comments included.
struct key_line {
	// This and the tokens point into the caller's line buffer, so they hold just until the next
	// line is read into it.
	const char *name;
	char *tokens[KEY_MAX_TOKENS];
	int token_count;
};

// False when the line is not of the form "#K_<name> = <token>...".
bool split_key_line(char *line, key_line *out)
{
	// "#K_WALK = LCTRL w" yields the name "WALK" and the tokens "LCTRL" and "w". An ordinary
	// comment line fails the prefix test.
	char *p = skip_blanks(line);
	if (strncmp(p, KEY_NAME_PREFIX, KEY_NAME_PREFIX_LEN) != 0)
		return false;
	p += KEY_NAME_PREFIX_LEN;
	out->name = p;
	p = end_of_token(p);
	// The name runs to the first blank, so "#K_QUIT= x" has no "=" after it.
	if (p == out->name || *p == '\0')
		return false;
	*p++ = '\0';
	p = skip_blanks(p);
	if (*p != '=')
		return false;
	// No blank is needed after the "=", so "#K_WALK =w" is accepted.
	p++;
	out->token_count = 0;
	while (out->token_count < KEY_MAX_TOKENS) {
		p = skip_blanks(p);
		if (*p == '\0')
			break;
		char *token = p;
		p = end_of_token(p);
		// At the end of the text the pointer must stay on the closing zero; stepping over it would
		// make the next round read past the line.
		if (*p != '\0')
			*p++ = '\0';
		out->tokens[out->token_count++] = token;
	}
	// A line with nothing after "=" is refused, which leaves the binding's current code in place.
	return out->token_count > 0;
}

// Modifiers accumulate, a later key replaces an earlier one; a token that
// begins with "#" after the first ends the line. False when a token that
// counts is longer than a token may be.
bool key_code_of_tokens(const key_line &line, Uint32 *code)
{
	Uint32 result = 0;
	for (int i = 0; i < line.token_count; i++) {
		const char *token = line.tokens[i];
		// A "#" in first place is the key itself, so "#K_MAP = #" binds that character.
		if (i > 0 && token[0] == '#')
			break;
		// Tested after the comment check, so long words in a trailing comment do no harm.
		if (strlen(token) > KEY_TOKEN_MAX_LEN)
			return false;
		Uint32 value = parse_key_token(token);
		Uint32 bit = modifier_bit(value);
		// "LCTRL LALT a" collects both bits and then adds the key; "a LCTRL b" ends as ctrl with
		// b. An unknown name has the value 0, which clears an earlier key but keeps the modifiers.
		if (bit != 0)
			result |= bit;
		else
			result = (result & KEY_MOD_MASK) | (value & KEY_SYM_MASK);
	}
	*code = result;
	return true;
}

// The variable of the binding named `name` (without "#K_"), or null.
Uint32 *find_binding(const char *name)
{
	// Each table name starts with "#K_", which is stepped over here. The first match wins; the
	// second "#K_COUNTERS" entry points to the same variable, so nothing depends on which is
	// found.
	for (const key_binding &binding : key_bindings) {
		if (my_strcompare(name, binding.name + KEY_NAME_PREFIX_LEN))
			return binding.key;
	}
	return NULL;
}

void apply_key_line(char *line)
{
	key_line parsed;
	if (!split_key_line(line, &parsed))
		return;
	// Stored only after the whole line was accepted, so a refused line cannot leave a half-built
	// code behind.
	Uint32 code;
	if (!key_code_of_tokens(parsed, &code))
		return;
	Uint32 *key = find_binding(parsed.name);
	// A name the table does not know is passed over without a log line.
	if (key != NULL)
		*key = code;
}

// Bytes qv_fgets consumed into `chunk` (KEY_LINE_SIZE bytes), 0 at the end
// of the file. Counted by the cursor, so a zero byte in the line does not
// hide its ending.
int64_t read_chunk(qv_file *file, char *chunk)
{
	int64_t start = qv_tell(file);
	if (qv_fgets(chunk, KEY_LINE_SIZE, file) == NULL)
		return 0;
	return qv_tell(file) - start;
}

bool chunk_ends_line(const char *chunk, int64_t count)
{
	return count > 0 && (chunk[count - 1] == '\n' || chunk[count - 1] == '\r');
}

bool chunk_is_line_ending(const char *chunk, int64_t count)
{
	// Recognises what may be left of a line whose text filled the buffer exactly: a lone line feed
	// or carriage return, or the pair.
	if (count == 1)
		return chunk[0] == '\n' || chunk[0] == '\r';
	return count == 2 && chunk[0] == '\r' && chunk[1] == '\n';
}

// Reads the next line into `line` (KEY_LINE_SIZE bytes). 0 at the end of the
// file; -1 for a line longer than the buffer holds, which is consumed whole
// so that its tail is not taken for a line of its own; 1 otherwise.
int read_key_line(qv_file *file, char *line)
{
	int64_t count = read_chunk(file, line);
	if (count == 0)
		return 0;
	// Fewer than 511 bytes means that the line or the file ended. When a carriage return is byte
	// 511, its line feed comes back as the next line, which split_key_line rejects.
	if (count < KEY_LINE_SIZE - 1 || chunk_ends_line(line, count))
		return 1;
	// The buffer filled up: the line still fits when only its ending is left.
	char rest[KEY_LINE_SIZE];
	// A text of 511 characters leaves just its ending for this read, or nothing at the end of the
	// file, and is accepted.
	count = read_chunk(file, rest);
	if (count == 0 || chunk_is_line_ending(rest, count))
		return 1;
	// For a line of 600 characters the second read already reaches the ending; a longer one is
	// read on in pieces until its ending or the end of the file.
	while (!chunk_ends_line(rest, count)) {
		count = read_chunk(file, rest);
		if (count == 0)
			break;
	}
	return -1;
}

// Without a key.ini the defaults stay as they are. An overlong line is skipped and the reading
// goes on, since only 0 ends the loop.
void read_key_file()
{
	qv_file *file = qv_open_custom(KEY_FILE_NAME);
	if (file == NULL)
		return;
	char line[KEY_LINE_SIZE];
	int status;
	while ((status = read_key_line(file, line)) != 0) {
		if (status > 0)
			apply_key_line(line);
	}
	qv_close(file);
}

// Gives each unbound action a code of its own, so that no two of them compare equal. A binding
// listed twice keeps its first number, because it is no longer 0 when the loop meets it again.
void number_unbound_keys()
{
	Uint32 next = KEY_FIRST_UNBOUND_CODE;
	for (const key_binding &binding : key_bindings) {
		if (*binding.key == 0)
			*binding.key = next++;
	}
}

} // namespace

// Key codes, whole run: the defaults, overridden by key.ini at start-up.
Uint32 K_QUIT = KEY_MOD_ALT | 'x';
// Same default as K_QUIT but a separate variable: a key.ini line for one leaves alt-x working for
// the other.
Uint32 K_QUIT_ALT = KEY_MOD_ALT | 'x';
Uint32 K_CAMERAUP = SDLK_UP;
Uint32 K_CAMERADOWN = SDLK_DOWN;
Uint32 K_ZOOMOUT = SDLK_PAGEDOWN;
Uint32 K_ZOOMIN = SDLK_PAGEUP;
Uint32 K_TURNLEFT = SDLK_INSERT;
Uint32 K_TURNRIGHT = SDLK_DELETE;
Uint32 K_ADVANCE = SDLK_HOME;
Uint32 K_HEALTHBAR = KEY_MOD_ALT | 'h';
Uint32 K_VIEWNAMES = KEY_MOD_ALT | 'n';
Uint32 K_VIEWHP = KEY_MOD_ALT | 'b';
Uint32 K_STATS = KEY_MOD_CTRL | 'a';
Uint32 K_QUESTLOG = KEY_MOD_ALT | 'q';
Uint32 K_SESSION = KEY_MOD_CTRL | 'z';
Uint32 K_WALK = KEY_MOD_CTRL | 'w';
Uint32 K_LOOK = KEY_MOD_CTRL | 'l';
Uint32 K_USE = KEY_MOD_CTRL | 'u';
Uint32 K_OPTIONS = KEY_MOD_CTRL | 'o';
Uint32 K_REPEATSPELL = KEY_MOD_CTRL | 'r';
Uint32 K_SIGILS = KEY_MOD_CTRL | 's';
Uint32 K_MANUFACTURE = KEY_MOD_CTRL | 'm';
Uint32 K_ITEMS = KEY_MOD_CTRL | 'i';
Uint32 K_MAP = SDLK_TAB;
Uint32 K_MINIMAP = KEY_MOD_ALT | 't';
Uint32 K_ROTATELEFT = SDLK_LEFT;
Uint32 K_ROTATERIGHT = SDLK_RIGHT;
Uint32 K_FROTATELEFT = KEY_MOD_SHIFT | SDLK_LEFT;
Uint32 K_FROTATERIGHT = KEY_MOD_SHIFT | SDLK_RIGHT;
Uint32 K_BROWSER = SDLK_F2;
Uint32 K_BROWSERWIN = KEY_MOD_CTRL | SDLK_F2;
Uint32 K_ESCAPE = SDLK_ESCAPE;
Uint32 K_CONSOLE = SDLK_F1;
Uint32 K_SHADOWS = SDLK_F3;
Uint32 K_KNOWLEDGE = KEY_MOD_CTRL | 'k';
Uint32 K_ENCYCLOPEDIA = KEY_MOD_CTRL | 'e';
Uint32 K_HELP = KEY_MOD_CTRL | 'h';
Uint32 K_NOTEPAD = KEY_MOD_CTRL | 'n';
Uint32 K_HIDEWINS = KEY_MOD_ALT | 'd';
Uint32 K_ITEM1 = KEY_MOD_CTRL | '1';
Uint32 K_ITEM2 = KEY_MOD_CTRL | '2';
Uint32 K_ITEM3 = KEY_MOD_CTRL | '3';
Uint32 K_ITEM4 = KEY_MOD_CTRL | '4';
Uint32 K_ITEM5 = KEY_MOD_CTRL | '5';
Uint32 K_ITEM6 = KEY_MOD_CTRL | '6';
Uint32 K_ITEM7 = KEY_MOD_CTRL | '7';
Uint32 K_ITEM8 = KEY_MOD_CTRL | '8';
Uint32 K_ITEM9 = KEY_MOD_CTRL | '9';
Uint32 K_ITEM10 = KEY_MOD_CTRL | '0';
// ")" has no name in key_symbols; key.ini writes it as the bare character, as in "LCTRL )".
Uint32 K_ITEM11 = KEY_MOD_CTRL | ')';
Uint32 K_ITEM12 = KEY_MOD_CTRL | '=';
Uint32 K_SCREENSHOT = KEY_MOD_CTRL | 'p';
Uint32 K_VIEWTEXTASOVERTEXT = KEY_MOD_ALT | 'o';
// The one default with two modifiers; key_to_text shows it as "ctrl-a".
Uint32 K_AFK = KEY_MOD_CTRL | KEY_MOD_ALT | 'a';
Uint32 K_SIT = KEY_MOD_ALT | 's';
Uint32 K_BUDDY = KEY_MOD_CTRL | 'b';
Uint32 K_NEXT_CHAT_TAB = KEY_MOD_CTRL | SDLK_PAGEDOWN;
Uint32 K_PREV_CHAT_TAB = KEY_MOD_CTRL | SDLK_PAGEUP;
Uint32 K_RULES = SDLK_F5;
// The spells use the same twelve keys as the items, with alt in place of ctrl.
Uint32 K_SPELL1 = KEY_MOD_ALT | '1';
Uint32 K_SPELL2 = KEY_MOD_ALT | '2';
Uint32 K_SPELL3 = KEY_MOD_ALT | '3';
Uint32 K_SPELL4 = KEY_MOD_ALT | '4';
Uint32 K_SPELL5 = KEY_MOD_ALT | '5';
Uint32 K_SPELL6 = KEY_MOD_ALT | '6';
Uint32 K_SPELL7 = KEY_MOD_ALT | '7';
Uint32 K_SPELL8 = KEY_MOD_ALT | '8';
Uint32 K_SPELL9 = KEY_MOD_ALT | '9';
Uint32 K_SPELL10 = KEY_MOD_ALT | '0';
Uint32 K_SPELL11 = KEY_MOD_ALT | ')';
Uint32 K_SPELL12 = KEY_MOD_ALT | '=';
Uint32 K_PREVQUICKSPELLBAR = KEY_MOD_ALT | SDLK_DOWN;
Uint32 K_NEXTQUICKSPELLBAR = KEY_MOD_ALT | SDLK_UP;
Uint32 K_TABCOMPLETE = KEY_MOD_CTRL | SDLK_SPACE;
Uint32 K_WINDOWS_ON_TOP = KEY_MOD_ALT | 'w';
Uint32 K_MARKFILTER = KEY_MOD_CTRL | 'f';
Uint32 K_OPAQUEWIN = KEY_MOD_CTRL | 'd';
Uint32 K_GRAB_MOUSE = KEY_MOD_ALT | 'g';
Uint32 K_FIRST_PERSON = KEY_MOD_ALT | 'f';
Uint32 K_EXTEND_CAM = KEY_MOD_ALT | 'e';
Uint32 K_CUT = KEY_MOD_CTRL | 'x';
Uint32 K_COPY = KEY_MOD_CTRL | 'c';
Uint32 K_PASTE = KEY_MOD_CTRL | 'v';
Uint32 K_COPY_ALT = KEY_MOD_CTRL | SDLK_INSERT;
Uint32 K_PASTE_ALT = KEY_MOD_SHIFT | SDLK_INSERT;
// 0 marks an action without a key; number_unbound_keys replaces it unless key.ini names one.
Uint32 K_COUNTERS = 0;
Uint32 K_INCUNABLES = KEY_MOD_CTRL | 'g';
Uint32 K_OBTENIR = KEY_MOD_ALT | 'r';
Uint32 K_VOIR_MUSIQUE_CARTE = KEY_MOD_ALT | 'z';
Uint32 K_FENETRE_MUSIQUE = KEY_MOD_ALT | 'm';

// In the order of lookups; "#K_COUNTERS" is listed twice.
const key_binding key_bindings[KEY_BINDING_COUNT] = {
	{"#K_QUIT", &K_QUIT},
	{"#K_QUIT_ALT", &K_QUIT_ALT},
	{"#K_CAMERAUP", &K_CAMERAUP},
	{"#K_CAMERADOWN", &K_CAMERADOWN},
	{"#K_ZOOMOUT", &K_ZOOMOUT},
	{"#K_ZOOMIN", &K_ZOOMIN},
	{"#K_TURNLEFT", &K_TURNLEFT},
	{"#K_TURNRIGHT", &K_TURNRIGHT},
	{"#K_ADVANCE", &K_ADVANCE},
	{"#K_HEALTHBAR", &K_HEALTHBAR},
	{"#K_VIEWNAMES", &K_VIEWNAMES},
	{"#K_VIEWHP", &K_VIEWHP},
	{"#K_STATS", &K_STATS},
	{"#K_QUESTLOG", &K_QUESTLOG},
	{"#K_SESSION", &K_SESSION},
	{"#K_WALK", &K_WALK},
	{"#K_LOOK", &K_LOOK},
	{"#K_USE", &K_USE},
	{"#K_OPTIONS", &K_OPTIONS},
	{"#K_REPEATSPELL", &K_REPEATSPELL},
	{"#K_SIGILS", &K_SIGILS},
	{"#K_MANUFACTURE", &K_MANUFACTURE},
	{"#K_ITEMS", &K_ITEMS},
	{"#K_MAP", &K_MAP},
	{"#K_MINIMAP", &K_MINIMAP},
	{"#K_ROTATELEFT", &K_ROTATELEFT},
	{"#K_ROTATERIGHT", &K_ROTATERIGHT},
	{"#K_FROTATELEFT", &K_FROTATELEFT},
	{"#K_FROTATERIGHT", &K_FROTATERIGHT},
	{"#K_BROWSER", &K_BROWSER},
	{"#K_BROWSERWIN", &K_BROWSERWIN},
	{"#K_ESCAPE", &K_ESCAPE},
	{"#K_CONSOLE", &K_CONSOLE},
	{"#K_SHADOWS", &K_SHADOWS},
	{"#K_KNOWLEDGE", &K_KNOWLEDGE},
	{"#K_ENCYCLOPEDIA", &K_ENCYCLOPEDIA},
	{"#K_HELP", &K_HELP},
	{"#K_NOTEPAD", &K_NOTEPAD},
	{"#K_HIDEWINS", &K_HIDEWINS},
	{"#K_ITEM1", &K_ITEM1},
	{"#K_ITEM2", &K_ITEM2},
	{"#K_ITEM3", &K_ITEM3},
	{"#K_ITEM4", &K_ITEM4},
	{"#K_ITEM5", &K_ITEM5},
	{"#K_ITEM6", &K_ITEM6},
	{"#K_ITEM7", &K_ITEM7},
	{"#K_ITEM8", &K_ITEM8},
	{"#K_ITEM9", &K_ITEM9},
	{"#K_ITEM10", &K_ITEM10},
	{"#K_ITEM11", &K_ITEM11},
	{"#K_ITEM12", &K_ITEM12},
	{"#K_SCREENSHOT", &K_SCREENSHOT},
	{"#K_VIEWTEXTASOVERTEXT", &K_VIEWTEXTASOVERTEXT},
	{"#K_AFK", &K_AFK},
	{"#K_SIT", &K_SIT},
	{"#K_BUDDY", &K_BUDDY},
	{"#K_NEXT_CHAT_TAB", &K_NEXT_CHAT_TAB},
	{"#K_PREV_CHAT_TAB", &K_PREV_CHAT_TAB},
	{"#K_RULES", &K_RULES},
	{"#K_SPELL1", &K_SPELL1},
	{"#K_SPELL2", &K_SPELL2},
	{"#K_SPELL3", &K_SPELL3},
	{"#K_SPELL4", &K_SPELL4},
	{"#K_SPELL5", &K_SPELL5},
	{"#K_SPELL6", &K_SPELL6},
	{"#K_SPELL7", &K_SPELL7},
	{"#K_SPELL8", &K_SPELL8},
	{"#K_SPELL9", &K_SPELL9},
	{"#K_SPELL10", &K_SPELL10},
	{"#K_SPELL11", &K_SPELL11},
	{"#K_SPELL12", &K_SPELL12},
	{"#K_PREVQUICKSPELLBAR", &K_PREVQUICKSPELLBAR},
	{"#K_NEXTQUICKSPELLBAR", &K_NEXTQUICKSPELLBAR},
	{"#K_TABCOMPLETE", &K_TABCOMPLETE},
	{"#K_WINDOWS_ON_TOP", &K_WINDOWS_ON_TOP},
	{"#K_MARKFILTER", &K_MARKFILTER},
	{"#K_OPAQUEWIN", &K_OPAQUEWIN},
	{"#K_GRAB_MOUSE", &K_GRAB_MOUSE},
	{"#K_FIRST_PERSON", &K_FIRST_PERSON},
	{"#K_EXTEND_CAM", &K_EXTEND_CAM},
	{"#K_CUT", &K_CUT},
	{"#K_COPY", &K_COPY},
	{"#K_PASTE", &K_PASTE},
	{"#K_COPY_ALT", &K_COPY_ALT},
	{"#K_PASTE_ALT", &K_PASTE_ALT},
	{"#K_COUNTERS", &K_COUNTERS},
	{"#K_INCUNABLES", &K_INCUNABLES},
	{"#K_OBTENIR", &K_OBTENIR},
	{"#K_COUNTERS", &K_COUNTERS},
	{"#K_VOIR_MUSIQUE_CARTE", &K_VOIR_MUSIQUE_CARTE},
	{"#K_FENETRE_MUSIQUE", &K_FENETRE_MUSIQUE},
};

// The same checksum key_symbols is built with, so its results can be compared with the table's.
Uint32 key_name_crc32(const char *data, size_t len)
{
	return crc32_msb_first(data, len);
}

Uint32 parse_key_token(const char *token)
{
	size_t len = strlen(token);
	// "W" and "w" both give 119, so shift has to be written as a token of its own. Longer names
	// are not folded: "TAB" is known, "tab" is not.
	if (len == 1)
		return static_cast<Uint32>(tolower(static_cast<unsigned char>(token[0])));
	if (len == 0)
		return 0;
	Uint32 crc = crc32_msb_first(token, len);
	for (const key_symbol &symbol : key_symbols) {
		// Only the checksums are compared, so a name added to the table must not share its
		// checksum with another; the earlier entry would answer for both.
		if (symbol.crc == crc)
			return symbol.value;
	}
	return 0;
}

void read_key_bindings()
{
	read_key_file();
	number_unbound_keys();
}

// Takes the full name with its "#K_", unlike find_binding. 0 stands for an empty or unknown name
// and, before read_key_bindings has run, also for an action without a key.
Uint32 get_key_value(const char *name)
{
	if (name == NULL || name[0] == '\0') {
		LOG_ERROR("%s() empty name\n", __func__);
		return 0;
	}
	for (const key_binding &binding : key_bindings) {
		if (my_strcompare(name, binding.name))
			return *binding.key;
	}
	return 0;
}

// Shows one modifier at most, ctrl before alt before shift, followed by the low byte of the code
// as a character: K_WALK's default becomes "ctrl-w". The caller's buffer is returned so that the
// call can stand inside an expression.
char *key_to_text(Uint32 key, char *buffer, size_t size)
{
	const char *prefix = "";
	if (key & KEY_MOD_CTRL)
		prefix = "ctrl-";
	else if (key & KEY_MOD_ALT)
		prefix = "alt-";
	else if (key & KEY_MOD_SHIFT)
		prefix = "shift-";
	safe_snprintf(buffer, size, "%s%c", prefix, static_cast<char>(key & 0xFF));
	return buffer;
}

// The keyboard shortcuts: one key code variable per named binding, each with
// a built-in default that key.ini may override.
//
// A key code is the SDL 1.2 key symbol (or a character key's lower-case
// character) in the low 16 bits, plus the shift, control and alt bits.
// read_key_bindings runs once at start-up, after the options: it applies
// key.ini (looked up in the configuration base first, then in the data
// places) and then gives every binding still at 0 a distinct code from 324
// upwards, above every key symbol, which no key press produces.
// The game window compares key presses with the variables directly; the
// console and the GUI look bindings up by name. Main thread only.
#ifndef QV_CONFIG_KEYS_H
#define QV_CONFIG_KEYS_H

#include <SDL_types.h>
#include <cstddef>

#define KEY_MOD_SHIFT 0x80000000u
#define KEY_MOD_CTRL 0x40000000u
#define KEY_MOD_ALT 0x20000000u
#define KEY_MOD_MASK (KEY_MOD_SHIFT | KEY_MOD_CTRL | KEY_MOD_ALT)
#define KEY_SYM_MASK 0xFFFFu

// Unbound bindings are numbered from here, just above SDLK_UNDO (322).
#define KEY_FIRST_UNBOUND_CODE 324u

#define KEY_BINDING_COUNT 91
#define KEY_BINDING_NAME_SIZE 28

// A binding's key.ini name, "#K_" included, and its variable. "#K_COUNTERS"
// appears twice for the same variable; lookups stop at the first.
struct key_binding {
	char name[KEY_BINDING_NAME_SIZE];
	Uint32 *key;
};

extern const key_binding key_bindings[KEY_BINDING_COUNT];

// Key codes, whole run: defaults at start, key.ini applied once at start-up.
extern Uint32 K_QUIT;
extern Uint32 K_QUIT_ALT;
extern Uint32 K_CAMERAUP;
extern Uint32 K_CAMERADOWN;
extern Uint32 K_ZOOMOUT;
extern Uint32 K_ZOOMIN;
extern Uint32 K_TURNLEFT;
extern Uint32 K_TURNRIGHT;
extern Uint32 K_ADVANCE;
extern Uint32 K_HEALTHBAR;
extern Uint32 K_VIEWNAMES;
extern Uint32 K_VIEWHP;
extern Uint32 K_STATS;
extern Uint32 K_QUESTLOG;
extern Uint32 K_SESSION;
extern Uint32 K_WALK;
extern Uint32 K_LOOK;
extern Uint32 K_USE;
extern Uint32 K_OPTIONS;
extern Uint32 K_REPEATSPELL;
extern Uint32 K_SIGILS;
extern Uint32 K_MANUFACTURE;
extern Uint32 K_ITEMS;
extern Uint32 K_MAP;
extern Uint32 K_MINIMAP;
extern Uint32 K_ROTATELEFT;
extern Uint32 K_ROTATERIGHT;
extern Uint32 K_FROTATELEFT;
extern Uint32 K_FROTATERIGHT;
extern Uint32 K_BROWSER;
extern Uint32 K_BROWSERWIN;
extern Uint32 K_ESCAPE;
extern Uint32 K_CONSOLE;
extern Uint32 K_SHADOWS;
extern Uint32 K_KNOWLEDGE;
extern Uint32 K_ENCYCLOPEDIA;
extern Uint32 K_HELP;
extern Uint32 K_NOTEPAD;
extern Uint32 K_HIDEWINS;
extern Uint32 K_ITEM1;
extern Uint32 K_ITEM2;
extern Uint32 K_ITEM3;
extern Uint32 K_ITEM4;
extern Uint32 K_ITEM5;
extern Uint32 K_ITEM6;
extern Uint32 K_ITEM7;
extern Uint32 K_ITEM8;
extern Uint32 K_ITEM9;
extern Uint32 K_ITEM10;
extern Uint32 K_ITEM11;
extern Uint32 K_ITEM12;
extern Uint32 K_SCREENSHOT;
extern Uint32 K_VIEWTEXTASOVERTEXT;
extern Uint32 K_AFK;
extern Uint32 K_SIT;
extern Uint32 K_BUDDY;
extern Uint32 K_NEXT_CHAT_TAB;
extern Uint32 K_PREV_CHAT_TAB;
extern Uint32 K_RULES;
extern Uint32 K_SPELL1;
extern Uint32 K_SPELL2;
extern Uint32 K_SPELL3;
extern Uint32 K_SPELL4;
extern Uint32 K_SPELL5;
extern Uint32 K_SPELL6;
extern Uint32 K_SPELL7;
extern Uint32 K_SPELL8;
extern Uint32 K_SPELL9;
extern Uint32 K_SPELL10;
extern Uint32 K_SPELL11;
extern Uint32 K_SPELL12;
extern Uint32 K_PREVQUICKSPELLBAR;
extern Uint32 K_NEXTQUICKSPELLBAR;
extern Uint32 K_TABCOMPLETE;
extern Uint32 K_WINDOWS_ON_TOP;
extern Uint32 K_MARKFILTER;
extern Uint32 K_OPAQUEWIN;
extern Uint32 K_GRAB_MOUSE;
extern Uint32 K_FIRST_PERSON;
extern Uint32 K_EXTEND_CAM;
extern Uint32 K_CUT;
extern Uint32 K_COPY;
extern Uint32 K_PASTE;
extern Uint32 K_COPY_ALT;
extern Uint32 K_PASTE_ALT;
extern Uint32 K_COUNTERS;
extern Uint32 K_INCUNABLES;
extern Uint32 K_OBTENIR;
extern Uint32 K_VOIR_MUSIQUE_CARTE;
extern Uint32 K_FENETRE_MUSIQUE;

// Applies key.ini, then numbers the bindings left at 0.
void read_key_bindings();

// The code of the binding named `name` ("#K_..." in any case); 0 when no
// binding has that name. A null or empty name is logged as an error.
Uint32 get_key_value(const char *name);

// "ctrl-", else "alt-", else "shift-" (only one modifier is named), followed
// by the low 8 bits of the key as a character; meaningful only for character
// keys. Writes at most `size` bytes, terminator included; returns buffer.
char *key_to_text(Uint32 key, char *buffer, size_t size);

// One key.ini token: a single character gives it in lower case, a key symbol
// name in upper case ("F1", "LCTRL") its SDL value; anything else 0.
Uint32 parse_key_token(const char *token);

// The CRC key symbol names are matched by: polynomial 0x04C11DB7, most
// significant bit first, starting from 0, no final inversion.
Uint32 key_name_crc32(const char *data, size_t len);

#endif

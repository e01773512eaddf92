// The server text filter that every RAW_TEXT line passes before it reaches
// the chat history: it reacts to the server's event lines, drops lines of
// ignored players, warns when the player writes to one, recolours the line
// for its channel and runs the word filter. Main thread only.
#ifndef QV_CHAT_SERVER_TEXT_H
#define QV_CHAT_SERVER_TEXT_H

#include <cstdint>

// Options (whole run): summoning lines are counted but not shown; the
// harvesting effect plays on the own actor while harvesting.
extern int summoning_filter;
extern int use_harvesting_eye_candy;

// Whole run: the help command opens the help window until the player has
// used the help request or the mod chat; what the next "Tu es dans " line
// is for (0 nothing, 1 the clipboard, 2 the active channel).
extern int local_help_enabled;
extern int location_request;
// Per frame: a storage listing arrived as server text ("Items you have in
// your storage:"); the storage window's drawing clears it.
extern int storage_list_in_chat;

// With show_speech_bubbles on, a local line that opens with colour code 133
// ("Name: text") becomes the overhead text of the first actor of that name
// (the text from its colour code on, 1023 bytes at most); a negative
// length never makes one.
void show_chat_as_overhead_text(const char *text, int len, uint8_t channel);

// Filters one server text line of channel in place (a terminated buffer of
// size bytes) and reacts to it; returns the length to print, 0 to drop it.
int filter_server_text(char *text, int len, int size, uint8_t channel);
// Per connection: the harvesting effect running on the own actor, null
// when none. Its handle is held (ec_hold), so the effect binding's sweep
// never frees it while it is kept here, even once a map change or the
// actor's removal ended the effect; let go when the actors are removed.
struct ec_internal_reference;
extern ec_internal_reference *harvesting_effect;
// Every 500 ms from the frame drawing: the harvesting effect ends once the
// player stopped harvesting; one ended by something else is let go and
// made again while the player harvests.
void update_harvesting_effect();
// Lets go of the harvesting effect (recalled if it still runs) and forgets
// it.
void release_harvesting_effect();

#endif

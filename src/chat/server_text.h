// The server text filter that every RAW_TEXT line passes before it reaches
// the chat history. So far only the options it reads. Main thread only.
#ifndef QV_CHAT_SERVER_TEXT_H
#define QV_CHAT_SERVER_TEXT_H

#include <cstdint>

// Options (whole run): summoning lines are counted but not shown; the
// harvesting effect plays on the own actor while harvesting.
extern int summoning_filter;
extern int use_harvesting_eye_candy;

// Offers a chat line as a speech bubble over the actor who said it (local
// lines only; a negative length never makes one). Bubbles need the actor
// table, so for now no line becomes one.
void show_chat_as_overhead_text(const char *text, int len, uint8_t channel);

// Filters one server text line of channel in place (size: its buffer) and
// reacts to it; returns the new length, 0 or below to drop the line.
int filter_server_text(char *text, int len, int size, uint8_t channel);
// Per connection: the harvesting effect running on the own actor, null
// when none; forgotten when the actors are removed.
struct ec_internal_reference;
extern ec_internal_reference *harvesting_effect;

#endif

// The server text filter that every RAW_TEXT line passes before it reaches
// the chat history. So far only the options it reads. Main thread only.
#ifndef QV_CHAT_SERVER_TEXT_H
#define QV_CHAT_SERVER_TEXT_H

// Options (whole run): summoning lines are counted but not shown; the
// harvesting effect plays on the own actor while harvesting.
extern int summoning_filter;
extern int use_harvesting_eye_candy;

// Per connection: the harvesting effect running on the own actor, null
// when none; forgotten when the actors are removed.
struct ec_internal_reference;
extern ec_internal_reference *harvesting_effect;

#endif

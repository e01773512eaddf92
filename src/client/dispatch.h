// The server message dispatcher: the main loop hands every received frame
// to dispatch_server_message, in arrival order, on the main thread.
//
// Each message type has one size rule: a frame too short for what its
// handling reads is logged ("CAUTION: Possibly forged <NAME> packet
// received.", "CAUTION(2): ..." when a count in the payload does not match
// the length, some at error level with their own text) and dropped, never
// handled. Frames of 2 bytes or less are forged; types 254, 255 and types
// not in the table are ignored. The dispatcher does the work itself for the
// messages of the client core (login, date and time, ping, version, feature
// flags, item texts, map markers) and otherwise calls the handler of the
// module that owns the state. Every handler gets the payload's real length
// (or fields the dispatcher decoded) and bounds its own reads; text
// payloads are handed on as terminated copies, cut at the payload's end.
#ifndef QV_CLIENT_DISPATCH_H
#define QV_CLIENT_DISPATCH_H

#include <cstdint>

struct queue_record;

// Per connection: the minute of the previous NEW_MINUTE (-1 before the
// first); bit 1 of the last FEATURE_FLAGS (the help window's extra tabs).
extern int16_t last_game_minute;
extern int help_window_extra_tabs;

// frame: type byte, length field, payload; size: its total size.
void dispatch_server_message(const uint8_t *frame, int size);
// One main-loop pass's share of the queue: pops, dispatches and frees
// frames in order until the queue is empty or DISPATCH_BUDGET_MS have gone
// by (at least one frame); the rest waits for the next pass, so that a
// flood of slow frames (map changes) cannot stop the drawing and the
// events. Then saves the server's map marks once when frames changed them.
// Returns the number of frames dispatched.
const uint32_t DISPATCH_BUDGET_MS = 30;
int dispatch_queued_messages(queue_record *queue);
// Writes the server's marks and rebuilds the shown marks when a marker
// frame changed them since the last time.
void save_changed_server_marks();

#endif

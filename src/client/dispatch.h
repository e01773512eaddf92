// The server message dispatcher: each frame the receive thread queued is
// handed, in order, to the handler of its type. So far in its least form:
// no message type is handled yet. Main thread only.
#ifndef QV_CLIENT_DISPATCH_H
#define QV_CLIENT_DISPATCH_H

#include <cstdint>

struct queue_record;

// Handles one frame (type, u16 length, payload) of `size` bytes.
void dispatch_server_message(const uint8_t *frame, int size);
// Pops and dispatches every queued frame, freeing each.
void dispatch_queued_messages(queue_record *queue);

#endif

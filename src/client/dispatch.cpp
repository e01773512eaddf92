#include "client/dispatch.h"

#include "base/queue.h"
#include "client/multiplayer.h"

void dispatch_server_message(const uint8_t *, int)
{
}

void dispatch_queued_messages(queue_record *queue)
{
	while (queued_message *message = static_cast<queued_message *>(queue_pop(queue))) {
		dispatch_server_message(message->bytes, static_cast<int>(message->size));
		free_queued_message(message);
	}
}

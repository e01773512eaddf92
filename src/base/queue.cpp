#include "base/queue.h"

#include <cstdint>
#include <cstdlib>

#include "base/checked_lock.h"
#include "base/qvloggingwrapper.h"

// Sits at the start of every node block; the nodes follow it. The two
// counters are written by the pushing and the popping thread respectively,
// so they are kept on different cache lines.
struct queue_node_block {
	int handed_out;
	char separate_lines[64 - sizeof(int)];
	int given_back;
};

namespace
{

// Blocks are aligned to their size so that a node finds its block by
// masking its address.
const size_t NODE_BLOCK_SIZE = 1024;
const size_t FIRST_NODE_OFFSET =
	(sizeof(queue_node_block) + sizeof(queue_node) - 1) / sizeof(queue_node) * sizeof(queue_node);
const int NODES_PER_BLOCK = static_cast<int>((NODE_BLOCK_SIZE - FIRST_NODE_OFFSET) / sizeof(queue_node));

queue_node_block *block_of(queue_node *node)
{
	return reinterpret_cast<queue_node_block *>(reinterpret_cast<uintptr_t>(node) & ~(NODE_BLOCK_SIZE - 1));
}

queue_node *node_in(queue_node_block *block, int index)
{
	return reinterpret_cast<queue_node *>(reinterpret_cast<char *>(block) + FIRST_NODE_OFFSET) + index;
}

// The queue's lock is held by the callers of the routines below.

bool is_empty(const queue_record *queue)
{
	return queue->tail == queue->head;
}

queue_node_block *fresh_block(queue_record *queue)
{
	queue_node_block *block = queue->spare_block;
	queue->spare_block = NULL;
	if (!block) {
		void *memory = NULL;
		if (posix_memalign(&memory, NODE_BLOCK_SIZE, NODE_BLOCK_SIZE) != 0)
			return NULL;
		block = static_cast<queue_node_block *>(memory);
	}
	block->handed_out = 0;
	block->given_back = 0;
	return block;
}

queue_node *new_node(queue_record *queue, void *data)
{
	queue_node_block *block = queue->node_block;
	if (!block || block->handed_out == NODES_PER_BLOCK) {
		block = fresh_block(queue);
		if (!block)
			return NULL;
		queue->node_block = block;
	}
	queue_node *node = node_in(block, block->handed_out++);
	node->data = data;
	node->next = NULL;
	return node;
}

// A block is done when every node it holds was handed out and given back.
void release_node(queue_record *queue, queue_node *node)
{
	queue_node_block *block = block_of(node);
	if (++block->given_back < NODES_PER_BLOCK)
		return;
	if (block == queue->node_block) {
		block->handed_out = 0;
		block->given_back = 0;
	} else if (!queue->spare_block) {
		queue->spare_block = block;
	} else {
		free(block);
	}
}

void link_at_tail(queue_record *queue, queue_node *node)
{
	queue->tail->next = node;
	queue->tail = node;
	queue->nodes++;
}

// Unlinks node, whose predecessor is prev, and returns its data.
void *unlink_after(queue_record *queue, queue_node *prev, queue_node *node)
{
	void *data = node->data;
	prev->next = node->next;
	if (queue->tail == node)
		queue->tail = prev;
	release_node(queue, node);
	queue->nodes--;
	return data;
}

void *take_first(queue_record *queue)
{
	if (is_empty(queue))
		return NULL;
	return unlink_after(queue, queue->head, queue->head->next);
}

queue_node *find_predecessor(queue_record *queue, const queue_node *node)
{
	for (queue_node *prev = queue->head; prev->next; prev = prev->next) {
		if (prev->next == node)
			return prev;
	}
	return NULL;
}

// Only the current and the spare block can remain once the queue is empty.
void free_record(queue_record *queue)
{
	if (queue->condition)
		SDL_DestroyCond(queue->condition);
	if (queue->mutex)
		SDL_DestroyMutex(queue->mutex);
	free(queue->node_block);
	free(queue->spare_block);
	free(queue->head);
	free(queue);
}

// The lock errors name the public routine. *wake tells whether a consumer
// sleeps on the condition, read under the same holding as the link.
int push_entry(queue_record *queue, void *data, const char *routine, const char *allocation_error, bool *wake)
{
	if (!queue) {
		LOG_ERROR("Null pointer for queue");
		return 0;
	}
	checked_lock(queue->mutex, __FILE__, routine, __LINE__);
	queue_node *node = new_node(queue, data);
	if (node)
		link_at_tail(queue, node);
	*wake = queue->waiting > 0;
	checked_unlock(queue->mutex, __FILE__, routine, __LINE__);
	if (!node) {
		LOG_ERROR("%s", allocation_error);
		return 0;
	}
	return 1;
}

} // namespace

int queue_initialise(queue_record **queue)
{
	if (!queue)
		return 0;
	*queue = NULL;
	queue_record *record = static_cast<queue_record *>(calloc(1, sizeof(queue_record)));
	if (!record) {
		LOG_ERROR("Failed to allocate memory for queue");
		return 0;
	}
	record->head = static_cast<queue_node *>(calloc(1, sizeof(queue_node)));
	if (!record->head) {
		LOG_ERROR("Failed to allocate memory for queue node");
		free_record(record);
		return 0;
	}
	record->tail = record->head;
	record->mutex = SDL_CreateMutex();
	record->condition = SDL_CreateCond();
	// Without its lock the queue would not be safe between threads.
	if (!record->mutex || !record->condition) {
		LOG_ERROR("Failed to allocate memory for queue");
		free_record(record);
		return 0;
	}
	*queue = record;
	return 1;
}

int queue_push(queue_record *queue, void *data)
{
	bool wake;
	return push_entry(queue, data, __func__, "Failed to allocate memory for queue node", &wake);
}

int queue_push_signal(queue_record *queue, void *data)
{
	bool wake = false;
	if (!push_entry(queue, data, __func__, "Failed to allocate memory for queue", &wake))
		return 0;
	if (wake)
		SDL_CondSignal(queue->condition);
	return 1;
}

void *queue_pop(queue_record *queue)
{
	if (!queue)
		return NULL;
	CHECKED_LOCK(queue->mutex);
	void *data = take_first(queue);
	CHECKED_UNLOCK(queue->mutex);
	return data;
}

void *queue_pop_blocking(queue_record *queue)
{
	if (!queue)
		return NULL;
	CHECKED_LOCK(queue->mutex);
	// Counted before the wait releases the lock, so a push that links an
	// entry after this point always sees the sleeper and signals.
	if (is_empty(queue)) {
		queue->waiting++;
		SDL_CondWait(queue->condition, queue->mutex);
		queue->waiting--;
	}
	void *data = take_first(queue);
	CHECKED_UNLOCK(queue->mutex);
	return data;
}

int queue_isempty(queue_record *queue)
{
	if (!queue)
		return 1;
	CHECKED_LOCK(queue->mutex);
	int empty = is_empty(queue);
	CHECKED_UNLOCK(queue->mutex);
	return empty;
}

queue_node *queue_front_node(queue_record *queue)
{
	if (!queue || is_empty(queue))
		return NULL;
	return queue->head->next;
}

void *queue_delete_node(queue_record *queue, queue_node *node)
{
	if (!queue || !node)
		return NULL;
	CHECKED_LOCK(queue->mutex);
	void *data = NULL;
	queue_node *prev = node == queue->head ? NULL : find_predecessor(queue, node);
	if (prev)
		data = unlink_after(queue, prev, node);
	CHECKED_UNLOCK(queue->mutex);
	return data;
}

void queue_destroy(queue_record *queue)
{
	if (!queue)
		return;
	CHECKED_LOCK(queue->mutex);
	while (!is_empty(queue))
		free(take_first(queue));
	CHECKED_UNLOCK(queue->mutex);
	free_record(queue);
}

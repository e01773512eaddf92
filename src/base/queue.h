// First-in first-out queue of untyped data pointers, guarded by its own
// recursive SDL mutex, with a condition for consumers that wait. It carries
// received server frames from the network thread to the main loop and skin
// requests from the main thread to the skin loader threads; other modules
// use it from one thread as a plain ordered list (walk it from
// queue_front_node through next; that walk takes no lock).
//
// head is a dummy node: the first entry is head->next, and the queue is
// empty exactly when tail == head. The queue owns its nodes; an entry's data
// belong to whoever pops it, but queue_destroy frees what is still queued
// with free(). Nodes come from small blocks the queue allocates itself, in
// order, under its lock: a stream between two threads then touches memory
// in sequence and never calls the allocator per entry. A block is freed
// (or kept as the one spare) once all its nodes are taken off. Every
// routine accepts a null queue. Lock failures are reported on stderr and
// the routine goes on.
//
// queue_push_signal signals the condition only while a consumer sleeps in
// queue_pop_blocking (counted in waiting, under the lock): a signal with
// nobody waiting does nothing but costs the pushing thread a call into the
// condition on every entry. An owner that wakes its workers at shutdown
// still signals condition itself.
#ifndef QV_BASE_QUEUE_H
#define QV_BASE_QUEUE_H

#include <SDL/SDL_mutex.h>

struct queue_node_block;

struct queue_node {
	void *data;
	queue_node *next;
};

struct queue_record {
	queue_node *head;
	queue_node *tail;
	SDL_mutex *mutex;
	SDL_cond *condition;
	int nodes;
	// Consumers inside queue_pop_blocking's wait on condition.
	int waiting;
	// The block new nodes come from, and an empty one kept for reuse.
	queue_node_block *node_block;
	queue_node_block *spare_block;
};

// Stores a new empty queue in *queue; 1, or 0 (and *queue null) on failure.
int queue_initialise(queue_record **queue);
// Appends data; plain pushes wake no waiting consumer. 1, or 0 on failure.
int queue_push(queue_record *queue, void *data);
// Appends data and signals one waiting consumer.
int queue_push_signal(queue_record *queue, void *data);
// The first entry's data, or null when empty.
void *queue_pop(queue_record *queue);
// Waits once on the condition when empty; null when woken with nothing
// queued, so callers loop (and test their stop flag between calls). At
// shutdown the owner wakes its waiting workers by signalling condition.
void *queue_pop_blocking(queue_record *queue);
int queue_isempty(queue_record *queue);
// The first entry's node, or null; no lock: for queues one thread owns.
queue_node *queue_front_node(queue_record *queue);
// Removes the node from anywhere in the queue and returns its data; null
// when the queue is empty or the node is the head or not queued.
void *queue_delete_node(queue_record *queue, queue_node *node);
void queue_destroy(queue_record *queue);

#endif

/*
 * Tests the locked queue, first from one thread and then between SDL threads, and the lock helpers
 * that report errors. Entries are small integers cast to pointers, and null means that nothing was
 * popped, so the numbers start at 1. Because queue_destroy frees data still queued, a test that
 * pushes such numbers has to empty the queue before the fixture's TearDown. The threaded tests
 * share a struct with their worker, poll its atomic fields with a time limit and join the thread
 * before reading the plain ones.
 */
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_thread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/checked_lock.h"
#include "base/queue.h"

namespace
{

void *tag(uintptr_t n)
{
	return reinterpret_cast<void *>(n);
}

uintptr_t as_int(void *p)
{
	return reinterpret_cast<uintptr_t>(p);
}

// Polls in 1 ms steps for at most limit_ms; true when done became set.
bool wait_for(const std::atomic<int> &done, int limit_ms)
{
	// The limit turns a hang into a failed check.
	for (int i = 0; i < limit_ms && !done; i++)
		SDL_Delay(1);
	return done != 0;
}

class QueueTest : public ::testing::Test
{
protected:
	// If this fails, the test body is skipped but TearDown still runs, with a null queue, which
	// queue_destroy accepts.
	void SetUp() override { ASSERT_EQ(1, queue_initialise(&queue)); }
	void TearDown() override { queue_destroy(queue); }

	queue_record *queue = NULL;
};

} // namespace

TEST_F(QueueTest, NewQueueIsEmptyWithTailAtHead)
{
	// The head is a node that holds no entry: the first entry is head->next, and an empty queue
	// has its tail on the head.
	EXPECT_EQ(queue->head, queue->tail);
	EXPECT_EQ(nullptr, queue->head->next);
	EXPECT_EQ(0, queue->nodes);
	EXPECT_EQ(1, queue_isempty(queue));
	EXPECT_EQ(nullptr, queue_front_node(queue));
}

TEST_F(QueueTest, PopOfEmptyQueueGivesNullAndKeepsCountZero)
{
	EXPECT_EQ(nullptr, queue_pop(queue));
	EXPECT_EQ(0, queue->nodes);
	EXPECT_EQ(queue->head, queue->tail);
}

TEST_F(QueueTest, EntriesComeOutInPushOrder)
{
	ASSERT_EQ(1, queue_push(queue, tag(1)));
	ASSERT_EQ(1, queue_push_signal(queue, tag(2)));
	EXPECT_EQ(2, queue->nodes);
	EXPECT_EQ(0, queue_isempty(queue));
	EXPECT_EQ(tag(1), queue_pop(queue));
	EXPECT_EQ(tag(2), queue_pop(queue));
	EXPECT_EQ(1, queue_isempty(queue));
	EXPECT_EQ(nullptr, queue_front_node(queue));
	EXPECT_EQ(0, queue->nodes);
	EXPECT_EQ(nullptr, queue->head->next);
}

TEST_F(QueueTest, FrontNodeWalksTheEntriesAsAList)
{
	for (uintptr_t i = 1; i <= 3; i++)
		queue_push(queue, tag(i));
	std::string walked;
	// The size bound stops the walk if the nodes ever form a ring.
	for (queue_node *n = queue_front_node(queue); n && walked.size() < 10; n = n->next)
		walked += std::to_string(as_int(n->data));
	EXPECT_EQ("123", walked);
	// The tags must be gone before TearDown, which would otherwise free them as heap blocks.
	while (queue_pop(queue)) {
	}
}

TEST_F(QueueTest, DeletingTheTailMakesItsPredecessorTheTail)
{
	queue_push(queue, tag(1));
	queue_push(queue, tag(2));
	queue_node *second = queue->head->next->next;
	EXPECT_EQ(tag(2), queue_delete_node(queue, second));
	EXPECT_EQ(queue->head->next, queue->tail);
	EXPECT_EQ(1, queue->nodes);

	// This push goes through the tail, so it would be lost or land in a deleted node had the tail
	// not moved back to the first entry.
	queue_push(queue, tag(3));
	EXPECT_EQ(tag(1), queue_pop(queue));
	EXPECT_EQ(tag(3), queue_pop(queue));
	EXPECT_EQ(1, queue_isempty(queue));
}

TEST_F(QueueTest, DeletingFirstOrMiddleKeepsTheRestInOrder)
{
	for (uintptr_t i = 1; i <= 4; i++)
		queue_push(queue, tag(i));
	EXPECT_EQ(tag(2), queue_delete_node(queue, queue->head->next->next));
	EXPECT_EQ(tag(1), queue_delete_node(queue, queue_front_node(queue)));
	EXPECT_EQ(2, queue->nodes);
	EXPECT_EQ(tag(3), queue_pop(queue));
	EXPECT_EQ(tag(4), queue_pop(queue));
}

TEST_F(QueueTest, DeletingTheOnlyEntryEmptiesTheQueue)
{
	queue_push(queue, tag(1));
	EXPECT_EQ(tag(1), queue_delete_node(queue, queue_front_node(queue)));
	EXPECT_EQ(1, queue_isempty(queue));
	EXPECT_EQ(nullptr, queue->head->next);
	// Pushing once more shows that the tail went back to the head together with the last entry.
	queue_push(queue, tag(2));
	EXPECT_EQ(tag(2), queue_pop(queue));
}

TEST_F(QueueTest, DeleteRefusesHeadForeignNodesAndEmptyQueues)
{
	// This node is in no queue, so the delete has to look for it among the entries, both with an
	// empty queue and with one entry, rather than unlink what it is given.
	queue_node stranger = {tag(9), NULL};
	EXPECT_EQ(nullptr, queue_delete_node(queue, &stranger));
	queue_push(queue, tag(1));
	EXPECT_EQ(nullptr, queue_delete_node(queue, queue->head));
	EXPECT_EQ(nullptr, queue_delete_node(queue, &stranger));
	EXPECT_EQ(nullptr, queue_delete_node(queue, NULL));
	EXPECT_EQ(1, queue->nodes);
	EXPECT_EQ(tag(1), queue_pop(queue));
}

TEST_F(QueueTest, LongRunsWithDeletionsKeepOrderAcrossManyRefills)
{
	// Several thousand entries per round, a third deleted from the middle,
	// so that node storage is used up, given back and reused many times.
	for (int round = 0; round < 5; round++) {
		const uintptr_t count = 3000 + round * 500;
		for (uintptr_t i = 1; i <= count; i++)
			ASSERT_EQ(1, queue_push(queue, tag(i)));
		int deleted = 0;
		queue_node *n = queue_front_node(queue);
		while (n) {
			// next is read before the delete, since the node's storage is given back and may be
			// reused.
			queue_node *next = n->next;
			if (as_int(n->data) % 3 == 0) {
				ASSERT_EQ(n->data, queue_delete_node(queue, n));
				deleted++;
			}
			n = next;
		}
		// In the second round, for example, 3500 entries lose 1166 multiples of 3 and 2334 must
		// remain.
		EXPECT_EQ(static_cast<int>(count) - deleted, queue->nodes);
		uintptr_t expected = 1;
		for (void *data = queue_pop(queue); data; data = queue_pop(queue)) {
			// Multiples of 3 were deleted, so expected runs 1, 2, 4, 5, 7; two never follow each
			// other, so one step over is enough.
			if (expected % 3 == 0)
				expected++;
			ASSERT_EQ(expected, as_int(data));
			expected++;
		}
		EXPECT_EQ(1, queue_isempty(queue));
		EXPECT_EQ(0, queue->nodes);
	}
}

TEST_F(QueueTest, RoutinesMayBeCalledWhileHoldingTheLock)
{
	// SDL mutexes may be locked again by the thread that holds them. With a plain lock the push
	// below would wait for itself forever.
	ASSERT_EQ(0, SDL_mutexP(queue->mutex));
	queue_push(queue, tag(1));
	EXPECT_EQ(0, queue_isempty(queue));
	EXPECT_EQ(tag(1), queue_pop(queue));
	EXPECT_EQ(0, SDL_mutexV(queue->mutex));
}

TEST(Queue, DestroyFreesTheDataStillQueued)
{
	queue_record *queue = NULL;
	ASSERT_EQ(1, queue_initialise(&queue));
	// Real heap blocks here, because the queue frees what it still holds.
	for (int i = 0; i < 3; i++)
		queue_push(queue, malloc(24));
	// The sanitizer build's leak checker fails the run on anything left.
	queue_destroy(queue);
}

TEST(Queue, NullQueueIsAcceptedEverywhere)
{
	EXPECT_EQ(0, queue_push(NULL, tag(1)));
	EXPECT_EQ(0, queue_push_signal(NULL, tag(1)));
	EXPECT_EQ(nullptr, queue_pop(NULL));
	// The blocking pop must return at once too, as there is no condition to wait on.
	EXPECT_EQ(nullptr, queue_pop_blocking(NULL));
	EXPECT_EQ(1, queue_isempty(NULL));
	EXPECT_EQ(nullptr, queue_front_node(NULL));
	EXPECT_EQ(nullptr, queue_delete_node(NULL, NULL));
	queue_destroy(NULL);
	EXPECT_EQ(0, queue_initialise(NULL));
}

namespace
{

const uintptr_t TRANSFER_COUNT = 100000;

// done is atomic because the main thread polls it while the consumer runs. The two plain counters
// belong to the consumer and are read by the main thread only after joining it.
struct transfer {
	queue_record *queue;
	std::atomic<int> done{0};
	uintptr_t received = 0;
	uintptr_t first_wrong = 0;
};

int produce(void *arg)
{
	transfer *t = static_cast<transfer *>(arg);
	for (uintptr_t i = 1; i <= TRANSFER_COUNT; i++)
		queue_push_signal(t->queue, tag(i));
	return 0;
}

int consume(void *arg)
{
	transfer *t = static_cast<transfer *>(arg);
	while (t->received < TRANSFER_COUNT) {
		void *data = queue_pop_blocking(t->queue);
		// A blocking pop may return null without an entry; that must not count as received.
		if (!data)
			continue;
		t->received++;
		// Item n carries the number n, so the count doubles as the expected value. Only the first
		// mismatch is kept, and 0 can stand for none because received is at least 1 here.
		if (as_int(data) != t->received && !t->first_wrong)
			t->first_wrong = t->received;
	}
	t->done = 1;
	return 0;
}

} // namespace

TEST_F(QueueTest, ProducerAndConsumerThreadsMoveEveryItemInOrder)
{
	transfer t;
	t.queue = queue;
	SDL_Thread *consumer = SDL_CreateThread(consume, &t);
	SDL_Thread *producer = SDL_CreateThread(produce, &t);
	ASSERT_NE(nullptr, consumer);
	ASSERT_NE(nullptr, producer);
	// Once the producer has ended, all items have been pushed, so the 30 seconds allow only for
	// the consumer to catch up.
	SDL_WaitThread(producer, NULL);

	bool finished = wait_for(t.done, 30000);
	if (!finished) {
		// Let a stuck consumer end so that the failure is reported.
		for (uintptr_t i = 0; i < TRANSFER_COUNT && !t.done; i++)
			queue_push_signal(queue, tag(TRANSFER_COUNT + 1));
	}
	SDL_WaitThread(consumer, NULL);
	if (!finished) {
		// Extra entries may remain after the rescue above. They are tags, so they are popped here
		// before TearDown could free them.
		while (queue_pop(queue)) {
		}
	}
	EXPECT_TRUE(finished);
	EXPECT_EQ(TRANSFER_COUNT, t.received);
	EXPECT_EQ(0u, t.first_wrong);
	EXPECT_EQ(1, queue_isempty(queue));
	EXPECT_EQ(0, queue->nodes);
}

namespace
{

// last starts as a non-null tag, so finding null there later proves that a pop returned null. It
// is a plain pointer and may be read only after the join, while popped is atomic for polling
// during the run.
struct waiter {
	queue_record *queue;
	std::atomic<int> started{0};
	std::atomic<int> stop{0};
	std::atomic<int> done{0};
	std::atomic<int> empty_wakeups{0};
	void *last = tag(1);
	std::atomic<uintptr_t> popped{0};
};

// A worker loop of the kind the skin loaders run: pop, and test the stop
// flag after every return.
int wait_loop(void *arg)
{
	waiter *w = static_cast<waiter *>(arg);
	// Set before the first pop, so started says only that the thread runs, not that it is asleep
	// in the queue yet.
	w->started = 1;
	while (!w->stop) {
		w->last = queue_pop_blocking(w->queue);
		if (w->last)
			w->popped = as_int(w->last);
		else
			w->empty_wakeups++;
	}
	w->done = 1;
	return 0;
}

// Wakes waiting consumers the way shutdown does, until the worker ends.
bool wake_until_done(waiter &w)
{
	// One broadcast could fall between the worker's stop test and its wait and be missed, so it is
	// repeated each millisecond until the worker reports its end. The caller must set stop first,
	// or the worker would go back to waiting.
	for (int i = 0; i < 5000 && !w.done; i++) {
		SDL_mutexP(w.queue->mutex);
		SDL_CondBroadcast(w.queue->condition);
		SDL_mutexV(w.queue->mutex);
		SDL_Delay(1);
	}
	return w.done != 0;
}

} // namespace

TEST_F(QueueTest, BlockedConsumerGetsTheEntryPushedWithSignal)
{
	waiter w;
	w.queue = queue;
	SDL_Thread *thread = SDL_CreateThread(wait_loop, &w);
	ASSERT_NE(nullptr, thread);
	ASSERT_TRUE(wait_for(w.started, 5000));
	// Gives the worker time to fall asleep in the pop. Should it be late, the entry is already
	// queued and the test still holds.
	SDL_Delay(5);

	queue_push_signal(queue, tag(42));
	for (int i = 0; i < 5000 && w.popped == 0; i++)
		SDL_Delay(1);
	EXPECT_EQ(42u, w.popped);

	w.stop = 1;
	EXPECT_TRUE(wake_until_done(w));
	SDL_WaitThread(thread, NULL);
}

TEST_F(QueueTest, BlockedConsumerWokenAtShutdownReturnsNull)
{
	waiter w;
	w.queue = queue;
	SDL_Thread *thread = SDL_CreateThread(wait_loop, &w);
	ASSERT_NE(nullptr, thread);
	ASSERT_TRUE(wait_for(w.started, 5000));
	// The pause lets the worker get past its first stop test and into the pop; if it saw stop
	// before that, last would still be tag(1).
	SDL_Delay(5);

	w.stop = 1;
	EXPECT_TRUE(wake_until_done(w));
	SDL_WaitThread(thread, NULL);
	EXPECT_EQ(nullptr, w.last);
	EXPECT_GE(w.empty_wakeups, 1);
	EXPECT_EQ(1, queue_isempty(queue));
}

namespace
{

// Polls in 1 ms steps for at most limit_ms, reading under the queue's lock.
bool wait_for_sleepers(queue_record *queue, int sleepers, int limit_ms)
{
	for (int i = 0; i < limit_ms; i++) {
		SDL_mutexP(queue->mutex);
		// Copied under the lock because the consumer changes the count from its own thread; the
		// lock is released before the delay so that the consumer can go on.
		int waiting = queue->waiting;
		SDL_mutexV(queue->mutex);
		if (waiting == sleepers)
			return true;
		SDL_Delay(1);
	}
	return false;
}

bool wait_for_popped(const waiter &w, uintptr_t value, int limit_ms)
{
	for (int i = 0; i < limit_ms && w.popped != value; i++)
		SDL_Delay(1);
	// Tested again after the loop, so a value that arrives during the last delay still counts.
	return w.popped == value;
}

} // namespace

// Pushes only reach the condition while a consumer sleeps, so each entry
// here is pushed at a consumer known to be asleep: a lost signal would
// leave it asleep with the entry queued.
TEST_F(QueueTest, EveryPushWakesAConsumerAsleepInPop)
{
	const uintptr_t ROUNDS = 300;
	waiter w;
	w.queue = queue;
	SDL_Thread *thread = SDL_CreateThread(wait_loop, &w);
	ASSERT_NE(nullptr, thread);
	ASSERT_TRUE(wait_for(w.started, 5000));

	// Holds the last round that went through. A failed round leaves the loop instead of the test,
	// because the worker still uses w and must be stopped and joined before w goes away.
	uintptr_t woken = 0;
	for (uintptr_t i = 1; i <= ROUNDS; i++) {
		// The worker has to be asleep again before each push; otherwise it could pick up the entry
		// without being signalled, and the round would prove nothing.
		if (!wait_for_sleepers(queue, 1, 5000))
			break;
		queue_push_signal(queue, tag(i));
		if (!wait_for_popped(w, i, 5000))
			break;
		woken = i;
	}
	EXPECT_EQ(ROUNDS, woken);

	w.stop = 1;
	EXPECT_TRUE(wake_until_done(w));
	SDL_WaitThread(thread, NULL);
	// With the worker joined, the count can be read without the lock, and it must be back at 0 for
	// the sleeper that was woken.
	EXPECT_EQ(0, queue->waiting);
	EXPECT_EQ(1, queue_isempty(queue));
}

TEST(CheckedLock, FailuresAreReportedOnStderrAndReturned)
{
	testing::internal::CaptureStderr();
	int lock_result = checked_lock(NULL, "queue.cpp", "queue_pop", 12);
	// Read at once, because the failing unlock below sets SDL's error text again.
	std::string lock_error = SDL_GetError();
	int unlock_result = checked_unlock(NULL, "queue.cpp", "queue_destroy", 34);
	std::string unlock_error = SDL_GetError();
	std::string printed = testing::internal::GetCapturedStderr();

	EXPECT_EQ(-1, lock_result);
	EXPECT_EQ(-1, unlock_result);
	EXPECT_FALSE(lock_error.empty());
	EXPECT_EQ("Lock error '" + lock_error + "' at file 'queue.cpp' in funcion 'queue_pop' line 12\n"
		"Unlock error '" + unlock_error + "' at file 'queue.cpp' in funcion 'queue_destroy' line 34\n",
		printed);
}

TEST(CheckedLock, SuccessPrintsNothing)
{
	SDL_mutex *mutex = SDL_CreateMutex();
	ASSERT_NE(nullptr, mutex);
	testing::internal::CaptureStderr();
	// The lock is released again before the mutex is destroyed, and both calls must return 0
	// without writing to stderr.
	EXPECT_EQ(0, CHECKED_LOCK(mutex));
	EXPECT_EQ(0, CHECKED_UNLOCK(mutex));
	EXPECT_EQ("", testing::internal::GetCapturedStderr());
	SDL_DestroyMutex(mutex);
}

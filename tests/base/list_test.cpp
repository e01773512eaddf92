/*
 * Checks the doubly linked list, using small integers cast to data pointers wherever real memory
 * is not needed. A test builds a list by appending or pushing, changes it, then reads it back as
 * numbers. Data handed to the free callback is collected in a record shared by the tests, so a
 * test that uses it clears it first. Lists that still hold tags are destroyed with a callback that
 * frees nothing, since a tag is not a heap block.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/list.h"

namespace
{

void *tag(uintptr_t n)
{
	return reinterpret_cast<void *>(n);
}

// The data from first to last, checking every prev link on the way.
std::vector<uintptr_t> contents(list_node *list)
{
	std::vector<uintptr_t> out;
	list_node *prev = NULL;
	// The bound of 100 ends the walk if a bad link turns the list into a cycle, so the test fails
	// instead of hanging.
	for (list_node *n = list; n && out.size() < 100; n = n->next) {
		EXPECT_EQ(prev, n->prev);
		out.push_back(reinterpret_cast<uintptr_t>(n->data));
		prev = n;
	}
	return out;
}

list_node *nth(list_node *list, int i)
{
	// With three nodes, i = 2 gives the last one and i = 3 gives NULL; a larger i would read
	// through NULL.
	while (i-- > 0)
		list = list->next;
	return list;
}

std::vector<uintptr_t> freed;

void note_free(void *data)
{
	freed.push_back(reinterpret_cast<uintptr_t>(data));
}

list_node *list_of(std::initializer_list<uintptr_t> values)
{
	list_node *list = NULL;
	for (uintptr_t v : values)
		list_append_data(&list, tag(v));
	return list;
}

} // namespace

TEST(List, AppendAddsAtTheEndPushAtTheFront)
{
	list_node *list = NULL;
	EXPECT_EQ(1, list_append_data(&list, tag(2)));
	EXPECT_EQ(1, list_append_data(&list, tag(3)));
	EXPECT_EQ(1, list_push_data(&list, tag(1)));
	EXPECT_EQ((std::vector<uintptr_t>{1, 2, 3}), contents(list));
	list_destroy_with(list, [](void *) {});
}

TEST(List, PopTakesTheFirstAndEmptiesAOneNodeList)
{
	list_node *list = list_of({5, 6});
	EXPECT_EQ(tag(5), list_pop_data(&list));
	EXPECT_EQ((std::vector<uintptr_t>{6}), contents(list));
	// Taking the last node must also reset the caller's pointer, which the next pop relies on to
	// see an empty list.
	EXPECT_EQ(tag(6), list_pop_data(&list));
	EXPECT_EQ(nullptr, list);
	EXPECT_EQ(nullptr, list_pop_data(&list));
}

TEST(List, RemoveNodeFreesDataAndRelinksNeighbours)
{
	// index counts from 0 but the data from 1: index 1 removes datum 2, leaves {1, 3} and must put
	// exactly {2} in freed.
	struct remove_case {
		int index;
		std::vector<uintptr_t> left;
	};
	const remove_case cases[] = {
		{0, {2, 3}},
		{1, {1, 3}},
		{2, {1, 2}},
	};
	for (const remove_case &c : cases) {
		freed.clear();
		list_node *list = list_of({1, 2, 3});
		list_remove_node(&list, nth(list, c.index), note_free);
		EXPECT_EQ(c.left, contents(list)) << c.index;
		EXPECT_EQ((std::vector<uintptr_t>{static_cast<uintptr_t>(c.index + 1)}), freed);
		list_destroy_with(list, [](void *) {});
	}
}

TEST(List, RemovingTheOnlyNodeEmptiesTheList)
{
	freed.clear();
	list_node *list = list_of({9});
	list_remove_node(&list, list, note_free);
	EXPECT_EQ(nullptr, list);
	EXPECT_EQ((std::vector<uintptr_t>{9}), freed);
}

TEST(List, DeleteNodeLeavesTheDataAlone)
{
	// A real heap block, because the free() further down is only valid if deleting the node did
	// not already free it.
	void *data = malloc(8);
	list_node *list = NULL;
	list_append_data(&list, tag(1));
	list_append_data(&list, data);
	list_delete_node(&list, list->next);
	EXPECT_EQ((std::vector<uintptr_t>{1}), contents(list));
	free(data);
	list_destroy_with(list, [](void *) {});
}

TEST(List, DestroyWithPassesEveryDataInOrder)
{
	freed.clear();
	list_destroy_with(list_of({4, 5, 6}), note_free);
	EXPECT_EQ((std::vector<uintptr_t>{4, 5, 6}), freed);
}

TEST(List, DestroyFreesNodesAndData)
{
	list_node *list = NULL;
	for (int i = 0; i < 5; i++)
		list_push_data(&list, malloc(32));
	// Only the sanitizer build can fail this test: its leak checker fails
	// the run on any node or datum left behind (nothing else can see a
	// free).
	list_destroy(list);
	list_destroy(NULL);
}

/*
 * Edits the list through the address of the caller's head pointer, which changes whenever the
 * first node does. Both removers and the pop share one unlinking step; the destroyers take the
 * first node itself, so the caller's variable still holds the old address afterwards and must be
 * reset before reuse.
 */
#include "base/list.h"

#include <cstdlib>

namespace
{

list_node *new_node(void *data)
{
	list_node *node = static_cast<list_node *>(malloc(sizeof(list_node)));
	if (!node)
		return NULL;
	node->next = NULL;
	node->prev = NULL;
	node->data = data;
	return node;
}

void unlink_node(list_node **list, list_node *node)
{
	if (node->prev)
		node->prev->next = node->next;
	else
		*list = node->next;
	if (node->next)
		node->next->prev = node->prev;
}

} // namespace

int list_append_data(list_node **list, void *data)
{
	list_node *node = new_node(data);
	if (!node)
		return 0;
	if (!*list) {
		*list = node;
		return 1;
	}
	// No tail pointer is kept, so each append walks the whole list; pushing takes constant time.
	list_node *last = *list;
	while (last->next)
		last = last->next;
	last->next = node;
	node->prev = last;
	return 1;
}

int list_push_data(list_node **list, void *data)
{
	list_node *node = new_node(data);
	if (!node)
		return 0;
	node->next = *list;
	if (*list)
		(*list)->prev = node;
	*list = node;
	return 1;
}

void *list_pop_data(list_node **list)
{
	list_node *first = *list;
	if (!first)
		return NULL;
	void *data = first->data;
	unlink_node(list, first);
	free(first);
	return data;
}

void list_remove_node(list_node **list, list_node *node, list_free_fn free_fn)
{
	// The node is still linked here, so free_fn must not remove it itself.
	free_fn(node->data);
	list_delete_node(list, node);
}

void list_delete_node(list_node **list, list_node *node)
{
	unlink_node(list, node);
	free(node);
}

void list_destroy(list_node *first)
{
	list_destroy_with(first, free);
}

void list_destroy_with(list_node *first, list_free_fn free_fn)
{
	while (first) {
		// Read before the node is freed.
		list_node *next = first->next;
		free_fn(first->data);
		free(first);
		first = next;
	}
}

// Doubly linked list of untyped data pointers. A list is the address of a
// variable that points to the first node (null when empty); the first node's
// prev and the last node's next are null. The data belong to the caller
// until a routine that frees them is called (list_destroy frees them with
// free()). Not locked: used by the main thread only (server pop-ups, the
// console, the language window, links seen in chat).
#ifndef QV_BASE_LIST_H
#define QV_BASE_LIST_H

struct list_node {
	list_node *next;
	list_node *prev;
	void *data;
};

typedef void (*list_free_fn)(void *data);

// The adders return 1, or 0 when no node could be allocated (the list and
// the data are left as they were).
int list_append_data(list_node **list, void *data);
int list_push_data(list_node **list, void *data);
// Unlinks and frees the first node; its data, or null for an empty list.
void *list_pop_data(list_node **list);
// Frees the node's data with free_fn, then unlinks and frees the node.
void list_remove_node(list_node **list, list_node *node, list_free_fn free_fn);
// Unlinks and frees the node; its data stay with the caller.
void list_delete_node(list_node **list, list_node *node);
void list_destroy(list_node *first);
void list_destroy_with(list_node *first, list_free_fn free_fn);

#endif

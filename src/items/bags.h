// The bag window: the items of a bag on the ground next to the player. Main
// thread only.
#ifndef QV_ITEMS_BAGS_H
#define QV_ITEMS_BAGS_H

#include <cstdint>

// Whole run: the bag window's id, -1 while not created.
extern int bag_win;

// Server messages of the ground: the items of the open bag, one new item,
// a removed slot, one new bag at a walk cell, the bag list, a removed bag.
void get_ground_items(const uint8_t *payload, int length);
void get_new_ground_item(const uint8_t *payload, int length);
void remove_item_from_ground(uint8_t slot);
void add_bag(int x, int y, int bag_id);
void get_bags_list(const uint8_t *payload, int length);
void remove_bag(int bag_id);

// Forgets every bag on the ground (map change).
void reset_bags_list();
// A click on the bag of 3D object object_id: asks the server for its
// content. Until the ground bags keep their objects, nothing is asked.
void open_bag(int object_id);

#endif

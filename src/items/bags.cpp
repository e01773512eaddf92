#include "items/bags.h"

// Whole run.
int bag_win = -1;

// The bag table and the ground-items window arrive with the inventory;
// until then these messages change nothing.
void get_ground_items(const uint8_t *, int) {}
void get_new_ground_item(const uint8_t *, int) {}
void remove_item_from_ground(uint8_t) {}
void add_bag(int, int, int) {}
void get_bags_list(const uint8_t *, int) {}
void remove_bag(int) {}

// Until the bag table arrives with the inventory there is nothing to forget.
void reset_bags_list() {}

void open_bag(int) {}

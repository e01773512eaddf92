// The bag window: the items of a bag on the ground next to the player. Main
// thread only.
#ifndef QV_ITEMS_BAGS_H
#define QV_ITEMS_BAGS_H

// Whole run: the bag window's id, -1 while not created.
extern int bag_win;

// Forgets every bag on the ground (map change).
void reset_bags_list();

#endif

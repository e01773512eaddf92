// Ground bags and the ground-items window. The server places bags by their
// id (0..199) on walk cells; each is a 3D object whose tilt and rotation
// come from an MD5 hash of its place, so that every client shows a bag the
// same way. The bag the player opens is listed in the ground-items window
// (at most 50 slots) where its items are picked up or looked at. Bag ids of
// 200 and more and slots of 50 and more are ignored. Main thread only.
#ifndef QV_ITEMS_BAGS_H
#define QV_ITEMS_BAGS_H

#include <cstdint>

const int BAG_SLOTS = 200;
const int GROUND_ITEM_SLOTS = 50;

// One ground bag: its walk cell and 3D object (-1 no bag).
struct bag {
	int x, y;
	int obj_id;
};
// Per map (reset_bags_list on a map change).
extern bag bag_list[BAG_SLOTS];

// One slot of the open bag (quantity 0: empty; id always -1).
struct ground_item {
	int pos;
	int image_id;
	int quantity;
	int id;
};
// Per open bag.
extern ground_item ground_item_list[GROUND_ITEM_SLOTS];
// When the inventory's "Get All" opened the bag with the automatic
// emptying on (cur_time, 0 none): contents arriving within 1000 ms are all
// picked up.
extern uint32_t auto_pick_time;

// Whole run: the ground-items window's id, -1 while not created; its grid.
extern int bag_win;
extern int ground_columns;
extern int ground_rows;

// Server messages (payloads with their real length).
void get_ground_items(const uint8_t *payload, int length);
void get_new_ground_item(const uint8_t *payload, int length);
void remove_item_from_ground(uint8_t slot);
void add_bag(int x, int y, int bag_id);
void get_bags_list(const uint8_t *payload, int length);
void remove_bag(int bag_id);

// Forgets every bag without destroying its object (map change: the map's
// objects are already gone).
void reset_bags_list();
// A click on a bag's 3D object: INSPECT_BAG for its bag.
void open_bag(int object_id);
// "Get All" and its key: the bag on the player's own cell is emptied when
// its window is open, else opened. Nothing without a bag there.
void open_bag_under_player();
// PICK_UP_ITEM of every non-empty slot.
void pick_up_all_ground_items();

// The same angles for the same place on every client (degrees): tilt in
// -30..30, rotation in -180..180.
float hashed_tilt_angle(float tile_x, float tile_y, int id, int map_width, int map_height);
float hashed_rotation_angle(float tile_x, float tile_y, int id, int map_width, int map_height);

// Creates the window on first use and shows it, scrolled to the top.
void display_ground_items_window();
// The window's grid for a body width (the window's resize rule): columns,
// rows and the scroll length.
void ground_grid_for_width(int width, int *columns, int *rows, int *scroll_length);
int ground_items_click_handler(struct window_record *win, int mx, int my, uint32_t flags);

#endif

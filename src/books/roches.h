// The rocks ("roches") the server places on the map: up to 200, each a 3D
// object on the ground of its walk cell, turned and tilted by the hashed
// angles that every client computes alike. Main thread only.
#ifndef QV_BOOKS_ROCHES_H
#define QV_BOOKS_ROCHES_H

#include <cstdint>

#define MAX_ROCHES 200

struct roche {
	int x, y;     // walk cells
	int object_id; // the 3D object, -1 when the slot is empty
};

// Per map: the slots, indexed by the server's rock id.
extern roche roches[MAX_ROCHES];

// GET_NEW_ROCHE.
void add_roche(int x, int y, int id);
// GET_ROCHE_LIST: a count byte and count 5-byte records (payload with its
// real length).
void add_roche_list(const uint8_t *payload, int length);
// REMOVE_ROCHE.
void remove_roche(int id);
// The harvest of a 3D object: when it is a rock, HARVEST with the rock id is
// sent and 1 returned; 0 for any other object.
int click_roche(int object_id);
// A new map: every slot emptied (the map's objects go with it).
void clear_roches();

#endif

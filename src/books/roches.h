// The rocks ("roches") the server places on the map. Main thread only.
#ifndef QV_BOOKS_ROCHES_H
#define QV_BOOKS_ROCHES_H

#include <cstdint>

void add_roche(int x, int y, int kind);
// GET_ROCHE_LIST: a count byte and count 5-byte records.
void add_roche_list(const uint8_t *payload, int length);
void remove_roche(int index);

#endif

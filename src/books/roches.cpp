#include "books/roches.h"

// The rock table arrives with the map objects it draws.
void add_roche(int, int, int) {}
void add_roche_list(const uint8_t *, int) {}
void remove_roche(int) {}

#include "client/opening.h"

// Whole run.
int opening_root_win = -1;
uint32_t opening_out_id = 0;

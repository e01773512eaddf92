// Harvesting: whether the player is harvesting and the effect shown on the
// own actor meanwhile. Main thread only.
#ifndef QV_CHARACTER_HARVESTING_H
#define QV_CHARACTER_HARVESTING_H

// Per connection: set while harvesting.
extern int now_harvesting;
// The same flag, for the item counts.
int is_harvesting();

// Forgets the harvesting state (a new connection starts idle).
void clear_harvesting();

#endif

#include "hud/gamewin.h"

// Whole run.
int game_window_id = -1;
int first_person = 0;

#include "world/selection.h"

// Option.
int use_new_selection = 1;

// Per frame.
int read_mouse_now = 0;

// Picking reads back the frame that the scene drawing marks; until picking
// runs no frame is marked and nothing becomes the pick.
int add_selection(int index, int type)
{
	(void)index, (void)type;
	return 0;
}

actor *selected_actor = nullptr;

int selected_id = -1;
int selected_kind = 4;

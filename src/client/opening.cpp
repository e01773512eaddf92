#include "client/opening.h"

#include "gui/qvwindows.h"

// Whole run.
int opening_root_win = -1;
uint32_t opening_out_id = 0;

void create_opening_root_window(int width, int height)
{
	if (opening_root_win < 0)
		opening_root_win = create_window("Opening", -1, 0, 0, 0, width, height, QVW_BEHIND);
}

#include "map_editor/multi_select.h"

#include "map_editor/interface.h"

void reset_mult_obj()
{
	selected_3d_object = -1;
}

void add_mult_obj(int)
{
}

void remove_mult_obj(int)
{
}

int is_mult_obj(int)
{
	return 0;
}

void select_prev_mult_obj()
{
}

void select_next_mult_obj()
{
}

void transform_all_obj(const SDL_KeyboardEvent *)
{
}

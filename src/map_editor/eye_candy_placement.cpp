#include "map_editor/eye_candy_placement.h"

int eye_candy_confirmed = 0;
int eye_candy_ready_to_add = 0;
int last_ec_index = -2;

void update_eye_candy_position(float, float)
{
}

void eye_candy_add_effect()
{
}

void eye_candy_done_adding_effect()
{
}

void add_eye_candy_point()
{
}

void delete_eye_candy_point()
{
}

void select_eye_candy_effect(int)
{
}

void kill_eye_candy_effect()
{
}

void eye_candy_adjust_z(float)
{
}

void change_eye_candy_effect()
{
}

void draw_eye_candy_selectors()
{
}

void draw_eye_candy_obj_info()
{
}

void draw_bounds_on_minimap()
{
}

void show_eye_candy_window()
{
}

#include "map_editor/minimap.h"

int minimap_on = 0;
GLuint minimap_tex = 0;
int map_has_changed = 1;

void delete_minimap_texture()
{
	if (minimap_tex)
		glDeleteTextures(1, &minimap_tex);
	minimap_tex = 0;
}

void draw_minimap()
{
}

void check_mouse_minimap()
{
}

void draw_mouse_minimap()
{
}

void display_new_map_menu()
{
}

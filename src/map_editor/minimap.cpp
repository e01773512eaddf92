#include "map_editor/minimap.h"

GLuint minimap_tex = 0;
int map_has_changed = 1;

void delete_minimap_texture()
{
	if (minimap_tex)
		glDeleteTextures(1, &minimap_tex);
	minimap_tex = 0;
}

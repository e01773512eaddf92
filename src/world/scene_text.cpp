// The scene's text (world/scene_text.h).
#include "world/scene_text.h"

#include "chat/chat.h"
#include "render/font.h"
#include "render/font_batch.h"
#include "world/scene.h"

using font_batch::draw_3d_string;

void draw_ortho_ingame_string_sized(float x, float y, float z, const unsigned char *text, int max_lines)
{
	// At zoom_level 3 the division cancels the zoom, so a name_text_size of 1 gives 0.12 by 0.17.
	float zoom_x = name_text_size * zoom_level * 0.12f / 3.0f;
	float zoom_y = name_text_size * zoom_level * 0.17f / 3.0f;
	draw_3d_string(x, y, z, text, max_lines, zoom_x, zoom_y, false);
}

void draw_ingame_string(float x, float z, const unsigned char *text, int max_lines, float zoom_x, float zoom_y)
{
	// The caller's z goes in as the ground y and the height is fixed at 0, unlike the names above.
	float factor = chat_text_size * zoom_level / 3.0f;
	draw_3d_string(x, z, 0.0f, text, max_lines, zoom_x * factor, zoom_y * factor, true);
}

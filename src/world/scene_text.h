// Text drawn in the 3D scene at the camera's zoom: overhead names and the
// chat bubbles on the ground, through the font's batches
// (render/font_batch.h). Main thread only (GL calls).
#ifndef QV_WORLD_SCENE_TEXT_H
#define QV_WORLD_SCENE_TEXT_H

void draw_ortho_ingame_string_sized(float x, float y, float z, const unsigned char *text, int max_lines);
void draw_ingame_string(float x, float z, const unsigned char *text, int max_lines, float zoom_x, float zoom_y);

#endif

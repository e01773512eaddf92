// The font module's batch primitives (render/font_draw.cpp), for the text
// drawers that live beside the data they draw: the chat's message view
// (chat/message_view.h) and the scene's text (world/scene_text.h). They
// honour the text draw hooks exactly as the font's own drawers do, so
// everything drawn through them lands in the same batches. Main thread only.
#ifndef QV_RENDER_FONT_BATCH_H
#define QV_RENDER_FONT_BATCH_H

namespace font_batch
{

// The byte drawn at a cursor position.
extern const unsigned char cursor_char;

void begin_quads();
void end_quads();
void set_color(float r, float g, float b);
// Blending with the source alpha and the font texture bound; the alpha test
// passes above alpha_ref when it is not negative.
void begin_text_state(float alpha_ref);
void end_text_state();
// "\n" and "\r" both end a line.
bool is_line_break(unsigned char c);
// A text in the 3D scene at zooms x, y; on_ground puts the second
// coordinate on the depth axis at height 0 and skips the colour codes.
void draw_3d_string(float x, float y, float z, const unsigned char *text, int max_lines, float zoom_x, float zoom_y,
		    bool on_ground);

} // namespace font_batch

#endif

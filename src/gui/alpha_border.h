// The soft shadow along the left, bottom and right sides of a window: 8
// pixels wide at the sides and 16 high below, none above. The window
// manager calls it, instead of the plain outline, for windows with the
// alpha-border flag while the "use_alpha_border" option is on, with the
// window's top-left corner as origin (y downwards) and texturing off. The
// texture "textures/alphaborder" is registered on first use and kept for
// the run. Main thread only.
#ifndef QV_GUI_ALPHA_BORDER_H
#define QV_GUI_ALPHA_BORDER_H

struct window_record;

// Draws the window's outline in its background colour, then darkens the
// frame buffer around it through the texture's alpha; draws nothing when
// the texture cannot be registered.
void draw_window_alphaborder(const window_record *win);

#endif

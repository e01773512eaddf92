// The HUD bars: the column at the right and the bar at the bottom of the
// client window, whose sizes the 3D view leaves out. setup_hud_for_mode lays
// them out for the new-character screen or the game and rebuilds the
// projection. Main thread only.
#ifndef QV_HUD_HUD_H
#define QV_HUD_HUD_H

#define HUD_MODE_NEW_CHARACTER 0
#define HUD_MODE_GAME 1
#define HUD_MODE_KEEP 2

// Whole run: width of the right column (64 in the game, 270 on the
// new-character screen, 0 when the HUD is switched off) and height of the
// bottom bar (49, or 0), in pixels.
extern int hud_width;
extern int hud_bottom_height;

// Mode HUD_MODE_NEW_CHARACTER, HUD_MODE_GAME or HUD_MODE_KEEP (the current
// one): sets hud_width for it and calls set_projection_matrix.
void setup_hud_for_mode(int mode);

#endif

// The Misc window at the bottom of the right HUD column: compass, analogue
// and digital clocks, the knowledge (research) bar, the HUD timer's row
// (hud/hud_timer draws it and takes its clicks) and the list of the eleven
// skill levels above it, each with its hover text and click (the server's
// time, the position, the research list, an experience bar for a skill).
// Laid out from the bottom up in a 64-pixel column. Main thread only.
#ifndef QV_HUD_MISC_WINDOW_H
#define QV_HUD_MISC_WINDOW_H

#include <cstdint>

// Whole run: the window's id, -1 until created.
extern int misc_win;
// Per frame: the mouse is over the clocks, the knowledge bar, the compass;
// the skill row under it (-1 none). Cleared once their texts are drawn.
extern int clock_hovered, knowledge_hovered, compass_hovered;
extern int misc_hovered_row;
// Whole run: the first skill row shown, the rows shown (11 at most).
extern int misc_skill_scroll;
extern int misc_skill_rows;

// Height of the window: the timer's row and the 332 pixels of the rest.
int misc_window_height();
// Creates the window the first time, else moves it back to the column's
// bottom; the skills of the experience bars are marked shown. enable 1
// (the game HUD) makes the HUD menu's lines for the skill list, the frame
// rate, the minimap, the quick-item bar and the location selectable.
void init_misc_window(int enable);

int misc_window_display_handler(struct window_record *win);
int misc_window_click_handler(struct window_record *win, int mx, int my, uint32_t flags);
int misc_window_mouseover_handler(struct window_record *win, int mx, int my);

#endif

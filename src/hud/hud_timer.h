// The HUD timer: a countdown or stopwatch row of the Misc window. So far
// only the option that shows it. Main thread only.
#ifndef QV_HUD_HUD_TIMER_H
#define QV_HUD_HUD_TIMER_H

// Option (whole run): the timer row is shown (and takes its space).
extern int view_hud_timer;
// Every 500 ms from the frame drawing: the timer's step. The timer keeps
// no count yet.
void hud_timer_tick();

#endif

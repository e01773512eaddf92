// The in-game root window ("Game"): the window under every game window
// while the player is in the world. Main thread only.
#ifndef QV_HUD_GAMEWIN_H
#define QV_HUD_GAMEWIN_H

// Whole run: the window id of the game root window, -1 until it is created.
extern int game_window_id;
// Whole run: the camera's first-person view, toggled by the game window's
// key; the projection then adds no camera translation.
extern int first_person;

#endif

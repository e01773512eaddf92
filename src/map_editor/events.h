// HandleEvent, the editor's one event handler: the main loop passes it
// every SDL event. It reads the modifiers, and then handles the window's
// close (the save-before-quit window), a resize, the timer's user event 0
// (the camera's tick), the keyboard (four stages: control keys, plain
// keys, keys whatever the modifiers, and characters by their Unicode
// translation) and the mouse (the windows first, then painting, picking,
// carrying, cloning and deleting by mode and tool, the wheel's zoom), and
// ends every event not ended early with the windows' drag. It also keeps
// the one-step undo of the last deletion (control and z).
//
// Main thread.
#ifndef QV_MAP_EDITOR_EVENTS_H
#define QV_MAP_EDITOR_EVENTS_H

#include <cstdint>

#include <SDL/SDL.h>

// Set at the start of every event from SDL's modifier state.
extern int mod_key_status;
extern int shift_on;
extern int ctrl_on;
extern int alt_on;
// The mouse position in window pixels and its motion in the last motion
// event; the button counters: 0 while up, then 1 for the first mouse
// event after the press and more while held.
extern int mouse_x;
extern int mouse_y;
extern int mouse_delta_x;
extern int mouse_delta_y;
extern int left_click;
extern int right_click;
extern int middle_click;
// In the 3D mode a pick selects without carrying (Space sets it, a right
// click clears it).
extern uint8_t no_move_object;

// The last undoable deletion: its kind, a copy of the deleted record (a
// 3D object, 2D object, light or particle system; null when none), and
// the last erased tile with its former value (-1: none).
enum undo_kind { UNDO_TILE = 0, UNDO_2D = 1, UNDO_3D = 2, UNDO_LIGHT = 3, UNDO_PARTICLES = 6 };
extern int undo_type;
extern void *undo_object;
extern int undo_tile;
extern uint8_t undo_tile_value;

// Always 0.
int HandleEvent(SDL_Event *event);
// After a dialog: drops the events queued while it ran, takes the buttons
// as they are held now (the releases went with the queue) and sets
// left_click to 2, so that the click that opened the dialog is not taken
// as a new press.
void forget_queued_events();
// Brings the last deletion back (a new slot); a second call does nothing.
void undo();
// Drops the held copy (a new map, the end).
void forget_undo();
void zoomin();
void zoomout();

// The map point (x, y) in world units: inside the map, its tile and its
// height cell.
int point_in_map(float x, float y);
int tile_at(float x, float y);
int height_cell_at(float x, float y);

#endif

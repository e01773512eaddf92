// What lies under the mouse: an actor, a 3D object or the ground. The
// colour-coded method (use_new_selection) collects, during a picking frame,
// the candidates that were drawn; at the start of the next frame
// update_selection draws them once more, each in a flat colour naming its
// candidate number, reads a 5 x 5 block around the mouse and picks the best
// weighted coverage. The legacy method reads the pixel under the mouse
// after each candidate during the frame itself; the last one that changed
// it wins. The game window reads the pick. Main thread only (the GL
// context's).
#ifndef QV_WORLD_SELECTION_H
#define QV_WORLD_SELECTION_H

#include <cstdint>
#include <vector>

struct actor;

// Option: the colour-coded method (needs texture combiners, two texture
// units and a 32-bit colour depth); off, the legacy method.
extern int use_new_selection;

// Selection types: 0-2 actors (by kind), 3 a 3D object, 4 the ground, 5 an
// end marker that never becomes the pick.
const int SELECTION_ACTOR_LAST = 2;
const int SELECTION_OBJECT = 3;
const int SELECTION_GROUND = 4;
const int SELECTION_END = 5;
// Candidate numbers wrap at this count (both colour channels are used).
const int SELECTION_CODES = 16384;

struct selection_candidate {
	int type;
	int index; // the actor's slot in actors_list, or the 3D object's id
};

// Per frame: 1 on the frames that pick (set by the game window).
extern int read_mouse_now;
// Colour-coded method: the candidates drawn this frame, and whether this
// frame and the previous one collect them.
extern std::vector<selection_candidate> selection_candidates;
extern uint8_t selection_pass_active;
extern uint8_t selection_pass_previous;
// Legacy method: the colour last read under the mouse.
extern int8_t last_pick_colour[3];
// The pick: its kind (the selection type: 0 talk, 1 protected, 2
// attackable actor, 3 object, 4 nothing else), the actor id or object id
// (-1 for the ground), and the picked actor or null (cleared whenever
// actors are removed).
enum { SELECT_ACTOR_TALK = 0, SELECT_ACTOR_PROTECTED = 1, SELECT_ACTOR_ATTACKABLE = 2 };
extern int selected_kind;
extern int selected_id;
extern actor *selected_actor;
// Where the pointer stood (window pixels) when the pick was last taken;
// -1, -1 before the first.
extern int pick_read_x, pick_read_y;

// The pick was taken under the pointer where it stands now.
void note_pick_place();
// True when (x, y) is within a few pixels of where the pick was taken:
// what the pick names still lies under it.
int pick_read_near(int x, int y);
// The pick becomes the ground.
void drop_pick();

// Registers what was just drawn as a candidate (index, type). Colour-coded:
// appends it while collecting (not types 4 and 5); 0. Legacy, on picking
// frames: 1 when the pixel under the mouse changed and it became the pick.
int add_selection(int index, int type);
// Once per frame before the world passes: reads back the candidates that
// the previous frame collected (colour-coded) or resets the pick (legacy).
void update_selection();

// The colour that names candidate j: red 2 * ((j / 128) % 128), green
// (2 * j) % 256, blue 127.
void selection_colour(int j, uint8_t rgb[3]);
// Reads the 5 x 5 block around the mouse from the colour buffer and sets
// the pick from the candidates' weighted coverage (the lowest number on a
// tie); the ground when no candidate scores.
void read_selection_pick();

#endif

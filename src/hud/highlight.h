// Ground highlight markers: the short acknowledgement drawn on a walk cell
// when the player walks, attacks, touches or casts there, or is told to come
// closer. Ten slots; a marker lives 500 ms of drawn frames after its last
// placement, its four chevrons closing in on the cell centre, sinking to the
// ground and fading. Slots are never cleared otherwise (they outlive a map
// change until they expire). Main thread only (the GL context's).
#ifndef QV_HUD_HIGHLIGHT_H
#define QV_HUD_HIGHLIGHT_H

#include <cstdint>

#define HIGHLIGHT_MARKER_COUNT 10
#define HIGHLIGHT_MARKER_LIFE 500

// Marker types, by colour; any other value keeps the current GL colour.
enum {
	HIGHLIGHT_TYPE_WALK_DESTINATION = 1, // green
	HIGHLIGHT_TYPE_SPELL_TARGET = 2,     // blue (a touched actor)
	HIGHLIGHT_TYPE_ATTACK_TARGET = 3,    // red
	HIGHLIGHT_TYPE_LOCK = 4,             // yellow (sit lock)
	HIGHLIGHT_TYPE_TOO_FAR = 5           // orange
};

struct highlight_marker {
	int16_t x, y;     // walk cell
	int32_t time_left; // ms
	int32_t type;
	int32_t active;
};

// Whole run.
extern highlight_marker highlight_markers[HIGHLIGHT_MARKER_COUNT];

// Places a marker at walk cell (x, y), or restarts the one already there
// with the new type; nothing when all ten slots hold other cells.
void add_highlight_marker(short x, short y, int type);
// In the world's 3D pass: ages every marker by cur_time - last_time, drops
// the expired ones and draws the rest (additive blending, no texture).
void display_highlight_markers();

#endif

// Map sound areas: per map, the areas with a background and a crowd sound
// (boundaries) and the areas with a walking sound (walk boundaries), read
// from the "map" elements of the sound configuration. An area is the whole
// map, a rectangle given by two corners, or a quadrilateral given by four,
// in walk cells. A quadrilateral is checked and its edge angles computed
// when it is read; the containment test compares a cell's angles with them,
// so a convex area listed clockwise (x to the right, y upwards) holds its
// inside and edges, and the same corners listed the other way hold nothing.
//
// Main thread reads; the stream thread reads the records under
// sound_list_mutex.
#ifndef QV_SOUND_SOUND_AREAS_H
#define QV_SOUND_SOUND_AREAS_H

#include <libxml/tree.h>

const int MAX_MAP_SOUND_DEFS = 150;
const int MAX_SOUND_MAP_BOUNDARIES = 20;
const int MAX_SOUND_WALK_BOUNDARIES = 40;
const int MAX_SOUND_DEFAULT_BOUNDARIES = 4;

struct sound_boundary_point {
	int x, y;          // walk cells, -1 unset
	double edge_angle; // angle of the edge from this corner to the next
};

struct sound_xy {
	int x, y;
};

struct sound_boundary {
	int background_sound; // in a walk boundary: the walking sound
	int crowd_sound;
	int time_of_day_flags;
	int is_default; // the whole map
	sound_boundary_point points[4];
	int skipped_edge; // edge number - 1 the containment leaves out, -1 none
	sound_xy box_min, box_max;
};

struct map_sound_def {
	int id; // map number, -1 none
	char name[60];
	sound_boundary boundaries[MAX_SOUND_MAP_BOUNDARIES];
	sound_boundary walk_boundaries[MAX_SOUND_WALK_BOUNDARIES];
	int num_boundaries;
	int num_walk_boundaries;
	int default_boundaries[MAX_SOUND_DEFAULT_BOUNDARIES];
	int num_default_boundaries;
};

// Whole run, replaced by every configuration load.
extern map_sound_def map_sound_defs[MAX_MAP_SOUND_DEFS];
extern int num_map_sound_defs;
// Per map: the definition of the current map, -1 none; a reload keeps it.
extern int current_map_sound_def;

// Reads one "map" element of the configuration.
void read_map_sound_def(const xmlNode *node);
// Every definition back to id -1, no name, boundaries at their defaults.
void clear_map_sound_defs();
void select_map_sound_def(int map_number);

// 1 accepted (rectangles of four corners are turned into two), 0 refused.
int validate_boundary(sound_boundary *b, const char *map_name);
int point_in_boundary(int x, int y, const sound_boundary *b);
// The angle of (dx, dy) in edge k's (1 to 4) frame, in [0, 6.283).
double boundary_angle(int edge, int dx, int dy);
// The angle of cell (x, y) seen from corner `edge` (1 to 4) of the area.
double boundary_edge_angle(int x, int y, int edge, const sound_boundary *b);

#endif

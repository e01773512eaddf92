/*
 * Reads the sound areas of each map from XML nodes into a fixed table and answers whether a walk
 * cell lies inside an area. read_map_sound_def adds one map and fills its boundaries;
 * validate_boundary then refuses a boundary or works out the box, edge angles and skipped edge
 * that point_in_boundary depends on. select_map_sound_def finds the table entry for a map number.
 * clear_map_sound_defs has to run before the first map is read, because -1 and not 0 marks a
 * missing value.
 */
#include "sound/sound_areas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "sound/sound_defs.h"

// Whole run.
map_sound_def map_sound_defs[MAX_MAP_SOUND_DEFS];
int num_map_sound_defs = 0;
// Per map.
int current_map_sound_def = -1;

namespace
{

// The angles' own constants: the stored angles and the containment test
// must agree, so they are not pi / 2 and 2 pi.
const double quarter_turn = 1.57075;
const double full_turn = 6.283;

bool named(const xmlNode *node, const char *name)
{
	return strcasecmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

void node_text(const xmlNode *node, char *dest, size_t max_chars)
{
	sound_node_text(node, dest, max_chars);
}

void reset_boundary(sound_boundary &b)
{
	b.background_sound = b.crowd_sound = -1;
	b.time_of_day_flags = 0xffff;
	b.is_default = 0;
	// A corner at -1 is one not given; validate_boundary tells two corners from four by it, so a
	// slot has to be reset before it is filled.
	for (sound_boundary_point &p : b.points)
		p = {-1, -1, -1.0};
	b.skipped_edge = -1;
	b.box_min = b.box_max = {-1, -1};
}

void reset_map_sound_def(map_sound_def &d)
{
	d.id = -1;
	d.name[0] = '\0';
	for (sound_boundary &b : d.boundaries)
		reset_boundary(b);
	for (sound_boundary &b : d.walk_boundaries)
		reset_boundary(b);
	d.num_boundaries = d.num_walk_boundaries = 0;
	for (int &i : d.default_boundaries)
		i = -1;
	d.num_default_boundaries = 0;
}

bool point_set(const sound_boundary_point &p)
{
	// One coordinate of -1 is enough to make the corner count as not given, so -1 cannot serve as
	// a real coordinate.
	return p.x != -1 && p.y != -1;
}

// "x,y": the first number ends at a comma or at its sixth character (which
// is dropped); each number counts at most 5 characters.
void read_corner(sound_boundary_point &p, const xmlNode *node)
{
	char text[50];
	node_text(node, text, 49);
	char first[6] = "";
	size_t len = 0;
	const char *rest = nullptr;
	for (const char *c = text; *c; c++) {
		if (*c == ',' || len == 5) {
			rest = c + 1;
			break;
		}
		first[len++] = *c;
	}
	// Without a separator the corner keeps its old values, -1,-1 in a fresh slot, and
	// validate_boundary then treats it as not given.
	if (!rest) {
		LOG_ERROR("%s: Error parsing coordinates", sndconfig_str);
		return;
	}
	first[len] = '\0';
	char second[6];
	safe_strncpy(second, rest, sizeof(second));
	p.x = atoi(first);
	p.y = atoi(second);
}

// The boundary keeps its mask when the text is refused.
int read_hex_flags(const char *text, int &flags)
{
	int value;
	if (!read_time_of_day_flags(text, value))
		return 0;
	flags = value;
	return 1;
}

int corner_number(const xmlNode *node)
{
	static const char *const names[4] = {"point1", "point2", "point3", "point4"};
	for (int k = 0; k < 4; k++)
		if (named(node, names[k]))
			return k;
	return -1;
}

void read_boundary_is_default(map_sound_def &d, sound_boundary &b, const xmlNode *c)
{
	char text[50];
	node_text(c, text, 49);
	int value = atoi(text);
	if (value != 0 && value != 1) {
		LOG_ERROR("%s: is_default setting (%s) invalid for map boundary in map '%s'", sndconfig_str, text, d.name);
		return;
	}
	b.is_default = value;
	if (!value)
		return;
	if (d.num_default_boundaries >= MAX_SOUND_DEFAULT_BOUNDARIES) {
		LOG_ERROR("%s: Maximum defaults reached for map '%s'", sndconfig_str, d.name);
		return;
	}
	// The index comes from a pointer difference, so b has to be an element of d.boundaries and not
	// of d.walk_boundaries.
	d.default_boundaries[d.num_default_boundaries++] = static_cast<int>(&b - d.boundaries);
}

void read_boundary(map_sound_def &d, const xmlNode *node)
{
	if (d.num_boundaries >= MAX_SOUND_MAP_BOUNDARIES) {
		LOG_ERROR("%s: reached max boundaries for map '%s'", sndconfig_str, d.name);
		return;
	}
	sound_boundary &b = d.boundaries[d.num_boundaries++];
	char text[50];
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (c->type != XML_ELEMENT_NODE)
			continue;
		int k = corner_number(c);
		if (k >= 0) {
			read_corner(b.points[k], c);
		} else if (named(c, "background")) {
			node_text(c, text, 49);
			b.background_sound = find_sound_type(text);
			// An unknown sound is reported, but the boundary stays with a negative sound index.
			if (b.background_sound < 0)
				LOG_ERROR("%s: background sound not found for map boundary type '%s' in map '%s'", sndconfig_str, text, d.name);
		} else if (named(c, "crowd")) {
			node_text(c, text, 49);
			b.crowd_sound = find_sound_type(text);
			if (b.crowd_sound < 0)
				LOG_ERROR("%s: crowd sound not found for map boundary type '%s' in map '%s'", sndconfig_str, text, d.name);
		} else if (named(c, "time_of_day_flags")) {
			node_text(c, text, 49);
			if (!read_hex_flags(text, b.time_of_day_flags))
				LOG_ERROR("%s: time_of_day flags (%s) invalid for map boundary in map '%s'", sndconfig_str, text, d.name);
		} else if (named(c, "is_default")) {
			read_boundary_is_default(d, b, c);
		}
	}
	if (!validate_boundary(&b, d.name)) {
		// A refused default leaves the defaults list too.
		if (b.is_default && d.num_default_boundaries > 0 &&
		    d.default_boundaries[d.num_default_boundaries - 1] == d.num_boundaries - 1)
			d.default_boundaries[--d.num_default_boundaries] = -1;
		// The slot goes to the next boundary, which would otherwise inherit these corners and
		// sounds.
		reset_boundary(b);
		d.num_boundaries--;
	}
}

void read_walk_boundary(map_sound_def &d, const xmlNode *node)
{
	if (d.num_walk_boundaries >= MAX_SOUND_WALK_BOUNDARIES) {
		LOG_ERROR("%s: reached max walk boundaries for map '%s'", sndconfig_str, d.name);
		return;
	}
	sound_boundary &b = d.walk_boundaries[d.num_walk_boundaries++];
	char text[50];
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (c->type != XML_ELEMENT_NODE)
			continue;
		int k = corner_number(c);
		if (k >= 0) {
			read_corner(b.points[k], c);
		} else if (named(c, "sound")) {
			node_text(c, text, 49);
			// A walk area has a single sound, kept in background_sound; crowd_sound stays -1.
			b.background_sound = find_sound_type(text);
			if (b.background_sound < 0)
				LOG_ERROR("%s: sound not found for walk boundary type '%s' in map '%s'", sndconfig_str, text, d.name);
		} else if (named(c, "time_of_day_flags")) {
			node_text(c, text, 49);
			if (!read_hex_flags(text, b.time_of_day_flags))
				LOG_ERROR("%s: time_of_day flags (%s) invalid for walk boundary in map '%s'", sndconfig_str, text, d.name);
		}
	}
	if (!validate_boundary(&b, d.name)) {
		reset_boundary(b);
		d.num_walk_boundaries--;
	}
}

void report_point_missing(const char *map_name)
{
	LOG_ERROR("%s: Point missing for boundary in map '%s'. Non-default boundaries must contain 2 or 4 points.", sndconfig_str, map_name);
}

// The angle of corner `to` seen from corner `from` in edge k's frame.
double corner_angle(const sound_boundary *b, int edge, int from, int to)
{
	const sound_boundary_point &p = b->points[from], &q = b->points[to];
	return boundary_angle(edge, q.x - p.x, q.y - p.y);
}

} // namespace

// Turns the offset into the frame of one edge, so that one comparison serves all four. For a
// rectangle with corners running up, right, down and left, each side has angle pi in its own frame
// and the inside lies below that. For edge 1, (0, 5) gives 3.14, (3, 3) gives 2.36, and (-3, 3)
// gives -2.36 + 6.283 = 3.93, which is outside.
double boundary_angle(int edge, int dx, int dy)
{
	double a, bb;
	switch (edge) {
	case 1: a = dx; bb = -dy; break;
	case 2: a = -dy; bb = -dx; break;
	case 3: a = -dx; bb = dy; break;
	default: a = dy; bb = dx; break;
	}
	// On this axis the constants replace atan2: for edge 1, (3, 0) gives 1.57075 and (-3, 0) gives
	// 4.71225. A zero offset gives 0, the smallest angle, so a corner passes the test of the edge
	// that starts there.
	if (bb == 0.0) {
		if (a > 0.0)
			return quarter_turn;
		if (a < 0.0)
			return -quarter_turn + full_turn;
		return 0.0;
	}
	double angle = atan2(a, bb);
	return a < 0.0 ? angle + full_turn : angle;
}

// Prepares a filled boundary for point_in_boundary: a default passes without corners, two corners
// become a box, four a box with or without edge angles. Three corners are refused, and on 0 the
// caller has to drop the boundary.
int validate_boundary(sound_boundary *b, const char *map_name)
{
	sound_boundary_point *p = b->points;
	if (b->is_default) {
		for (const sound_boundary_point &q : b->points) {
			if (q.x != -1 || q.y != -1) {
				LOG_WARNING("Warning: Points defined for default boundary. Points will be ignored.\n");
				break;
			}
		}
		return 1;
	}
	if (!point_set(p[0]) || !point_set(p[1])) {
		report_point_missing(map_name);
		return 0;
	}
	// The box grows from the first corner with each further one given, so two corners may come in
	// either order: 20,5 and 10,30 give 10,5 to 20,30.
	b->box_min = b->box_max = {p[0].x, p[0].y};
	for (int k = 1; k < 4; k++) {
		if (p[k].x < 0 || p[k].y < 0)
			continue;
		b->box_min = {std::min(b->box_min.x, p[k].x), std::min(b->box_min.y, p[k].y)};
		b->box_max = {std::max(b->box_max.x, p[k].x), std::max(b->box_max.y, p[k].y)};
	}
	bool third_absent = p[2].x == -1 && p[2].y == -1 && p[3].x == -1 && p[3].y == -1;
	if (third_absent)
		return 1;
	if (!point_set(p[2]) || !point_set(p[3])) {
		report_point_missing(map_name);
		return 0;
	}
	const sound_xy lo = b->box_min, hi = b->box_max;
	// An upright rectangle in this corner order needs no angles: 10,10 10,20 20,20 20,10 is cut
	// down to 10,10 and 20,20, and with the last two corners cleared the box alone decides.
	if (p[0].x == lo.x && p[0].y == lo.y && p[1].x == lo.x && p[1].y == hi.y &&
	    p[2].x == hi.x && p[2].y == hi.y && p[3].x == hi.x && p[3].y == lo.y) {
		p[1] = {hi.x, hi.y, -1.0};
		p[2] = p[3] = {-1, -1, -1.0};
		return 1;
	}
	for (int k = 0; k < 4; k++)
		p[k].edge_angle = corner_angle(b, k + 1, k, (k + 1) % 4);
	// Each test asks whether the corner after next lies beyond an edge, as when the shape bends
	// inwards; the following edge is then left out. With corners 0,0 4,5 0,10 10,5, the first edge
	// has angle 2.47 and the diagonal 3.14, so skipped_edge becomes 1. A later match replaces an
	// earlier one.
	if (p[3].edge_angle < corner_angle(b, 4, 3, 1))
		b->skipped_edge = 0;
	if (p[0].edge_angle < corner_angle(b, 1, 0, 2))
		b->skipped_edge = 1;
	if (p[1].edge_angle < corner_angle(b, 2, 1, 3))
		b->skipped_edge = 2;
	if (p[2].edge_angle < corner_angle(b, 3, 2, 0))
		b->skipped_edge = 3;
	return 1;
}

double boundary_edge_angle(int x, int y, int edge, const sound_boundary *b)
{
	const sound_boundary_point &corner = b->points[edge - 1];
	return boundary_angle(edge, x - corner.x, y - corner.y);
}

int point_in_boundary(int x, int y, const sound_boundary *b)
{
	// Cells on the border count as inside. A default boundary keeps its box at -1,-1 and so holds
	// no cell from 0 up; defaults have to be found through default_boundaries.
	if (x < b->box_min.x || x > b->box_max.x || y < b->box_min.y || y > b->box_max.y)
		return 0;
	if (!point_set(b->points[2]) || !point_set(b->points[3]))
		return 1;
	for (int k = 0; k < 4; k++) {
		if (k == b->skipped_edge)
			continue;
		// A larger angle than the edge's own is outside; an equal one, a cell in line with the
		// edge, still passes.
		if (boundary_edge_angle(x, y, k + 1, b) > b->points[k].edge_angle)
			return 0;
	}
	return 1;
}

void clear_map_sound_defs()
{
	// Static storage starts at 0, which would read as corners given at 0,0 and as sound 0, so the
	// -1 marks are written here.
	for (map_sound_def &d : map_sound_defs)
		reset_map_sound_def(d);
	num_map_sound_defs = 0;
}

void select_map_sound_def(int map_number)
{
	// The result is an index into the table as it stands, so a map has to be selected again after
	// the table is reread. The first entry with the number wins, and -1 means there is none.
	current_map_sound_def = -1;
	for (int i = 0; i < num_map_sound_defs; i++) {
		if (map_sound_defs[i].id == map_number) {
			current_map_sound_def = i;
			return;
		}
	}
}

void read_map_sound_def(const xmlNode *node)
{
	if (num_map_sound_defs >= MAX_MAP_SOUND_DEFS) {
		LOG_ERROR("%s: Maximum number of maps reached!", sndconfig_str);
		return;
	}
	// The entry is counted before its id is known; without an id it stays in the table with id -1
	// and no boundaries.
	map_sound_def &d = map_sound_defs[num_map_sound_defs++];
	xmlChar *name = xmlGetProp(node, reinterpret_cast<const xmlChar *>("name"));
	if (name) {
		safe_strncpy(d.name, reinterpret_cast<const char *>(name), sizeof(d.name));
		xmlFree(name);
	}
	xmlChar *id = xmlGetProp(node, reinterpret_cast<const xmlChar *>("id"));
	if (!id) {
		d.id = -1;
		LOG_ERROR("%s: map has no id", sndconfig_str);
		return;
	}
	d.id = atoi(reinterpret_cast<const char *>(id));
	xmlFree(id);
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (c->type == XML_ENTITY_REF_NODE)
			LOG_ERROR("%s: Include not allowed in map sound def", sndconfig_str);
		else if (c->type != XML_ELEMENT_NODE)
			continue;
		else if (named(c, "boundary_def"))
			read_boundary(d, c);
		else if (named(c, "walk_boundary_def"))
			read_walk_boundary(d, c);
		else
			LOG_ERROR("%s: Boundary definition expected. Found: %s", sndconfig_str, reinterpret_cast<const char *>(c->name));
	}
}

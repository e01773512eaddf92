// Effect placement: the ambient effects of the effect mode, placed from the
// effect dialog, outlined on the minimap (clouds, fireflies, leaves and
// petals cover an area), picked again in the 3D view to move or delete,
// raised and lowered, shown in an info panel, and stored in the map as
// effect codes (effects/effect_code).
//
// Every definition that shows a running effect holds its handle; a copy
// of a definition copies the handle, so each copy below clears one of the
// two at once: one handle, one definition. Main thread.
#ifndef QV_MAP_EDITOR_EYE_CANDY_PLACEMENT_H
#define QV_MAP_EDITOR_EYE_CANDY_PLACEMENT_H

#include <string>
#include <vector>

#include "effects/eye_candy_wrapper.h"
#include "eye_candy/eye_candy.h"

struct map_particle_record;

// The first name of an effect selector in a pick: picks at or above it are
// effects, not 3D objects (15000 the effect being edited, 15001 + i the
// placed effect i).
const int EYE_CANDY_SELECTOR_BASE = 15000;
// The most outline points an effect being edited takes.
const int EYE_CANDY_MAX_POINTS = 13;

// One placed or edited effect.
struct EffectDefinition {
	// 0 fire .. 16 candle (the codes' kinds); -1 when the dialog had no
	// kind chosen; above 16 as read from a map (kept, never shown).
	int type = 0;
	float hue = 0.0f;
	float saturation = 0.0f;
	float scale = 0.0f;
	float density = 0.0f;
	float base_height = 0.0f;
	// Map x, y (world units) and height; (-1, -1, 0) until placed.
	ec::Vec3 position = ec::Vec3(-1.0f, -1.0f, 0.0f);
	// Radians; read from the codes of waterfalls and portals.
	float angle = 0.0f;
	// The outline around position, in ascending angle.
	ec::SmoothPolygonBoundingRange bounds;
	// The fountain's flag as a map had it (the dialog gives 0).
	int backlit = 0;
	// The running effect that shows this definition, or null.
	ec_reference reference = nullptr;
	// The 72 code characters a map record had, written back as they were
	// while the values come from that record (empty once the dialog set
	// them): a load and save changes no record.
	std::string kept_code;
};

// The placed effects in placement order (a loaded map appends its own),
// and the effect being edited, whose handle is the preview.
extern std::vector<EffectDefinition> effects;
extern EffectDefinition current_effect;
// The dialog was built and shown once; it was confirmed since it was last
// shown; 1 (2 once the minimap was toggled) while an effect is being
// edited, else 0; what the left button holds on the minimap (-2 nothing,
// -1 the centre, else a point's index).
extern int eye_candy_initialized;
extern int eye_candy_confirmed;
extern int eye_candy_ready_to_add;
extern int last_ec_index;

// The kinds that cover an outlined area (cloud, fireflies, leaves, petals).
bool is_bounded_effect(int type);
// The polar position of (x2, y2) seen from (x1, y1): angle in [0, 2 pi),
// 0 towards +y and growing towards -x; radius the distance.
ec::SmoothPolygonElement angle_to(float x1, float y1, float x2, float y2);
// Whether the map point is on the centre or an outline point (within 9
// units); sets last_ec_index to it, or (false) to the index a new point
// there takes (-1 while there is no centre).
bool find_bounds_index(float x, float y);
// The map point under a pixel inside the minimap frame; false outside it
// or without a map.
bool minimap_point(int mouse_x, int mouse_y, float *x, float *y);

// The dialog's values into the effect being edited, and its preview
// started anew (kinds 13 to 15 and -1 have none).
void change_eye_candy_effect();
void remove_current_eye_candy_effect();
// The dialog's OK: the preview follows the mouse, or for an outlined kind
// the minimap opens for its centre and points.
void confirm_eye_candy_effect();
void update_eye_candy_position(float x, float y);
void add_eye_candy_point();
void delete_eye_candy_point();
void eye_candy_add_effect();
void eye_candy_done_adding_effect();
void eye_candy_adjust_z(float delta);
void select_eye_candy_effect(int name);
void kill_eye_candy_effect();
int get_eye_candy_count();
void destroy_all_eye_candy();

// Drawing: the selector cubes (scene and picking pass), the info panel
// (2D), and the outlines over the minimap (the minimap calls it last).
void draw_eye_candy_selectors();
void draw_eye_candy_obj_info();
void draw_bounds_on_minimap();

// The map records: the placed effect index as an "ec://" record, and a
// record read back into a placed effect (its effect started for kinds 0
// to 12 and 16).
void serialize_eye_candy_effect(int index, map_particle_record *record);
void deserialize_eye_candy_effect(const map_particle_record &record);

#endif

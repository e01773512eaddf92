// Effect placement: ambient effects placed, outlined, moved and deleted on
// the map in the effect mode.
//
// Least form: the state and the calls the editor's mouse, keys, toolbar
// and scene make, doing nothing until the editor places effects (no
// effect is ever ready, confirmed or selected). Main thread.
#ifndef QV_MAP_EDITOR_EYE_CANDY_PLACEMENT_H
#define QV_MAP_EDITOR_EYE_CANDY_PLACEMENT_H

// The first name of an effect selector in a pick: picks at or above it are
// effects, not 3D objects.
const int EYE_CANDY_SELECTOR_BASE = 15000;

// Whether the effect dialog was confirmed, and 1 (2 once applied) while an
// effect waits to be added; the outline's current point (-2: none).
extern int eye_candy_confirmed;
extern int eye_candy_ready_to_add;
extern int last_ec_index;

void update_eye_candy_position(float x, float y);
void eye_candy_add_effect();
void eye_candy_done_adding_effect();
void add_eye_candy_point();
void delete_eye_candy_point();
void select_eye_candy_effect(int name);
void kill_eye_candy_effect();
void eye_candy_adjust_z(float step);
void change_eye_candy_effect();
void draw_eye_candy_selectors();
void draw_eye_candy_obj_info();
// Draws the placed effects' outlines on the minimap (the minimap calls it
// last, over its own drawing).
void draw_bounds_on_minimap();
// Shows the effect dialog.
void show_eye_candy_window();

#endif

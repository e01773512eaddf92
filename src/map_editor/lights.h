// The editor's lights and day cycle: the light table, the sun and global
// light tables, the material and the GL lights.
//
// Least form: the empty light table, until the editor has its lights. Main
// thread.
#ifndef QV_MAP_EDITOR_LIGHTS_H
#define QV_MAP_EDITOR_LIGHTS_H

const int MAX_LIGHTS = 1000;

struct light;

// Per map: the light slots, null when free.
extern light *lights_list[MAX_LIGHTS];

void clear_lights_list();
void build_global_light_table();
void build_sun_pos_table();
void reset_material();
// The GL lights' parameters (start-up and every window resize).
void init_lights();

#endif

// The editor's shadows: stencil shadows from the sun by day and from the
// nearest lights by night.
//
// Least form: the shadow scenes draw the objects without shadows, until
// the editor has its shadows. Main thread.
#ifndef QV_MAP_EDITOR_SHADOWS_H
#define QV_MAP_EDITOR_SHADOWS_H

// Whether shadows are drawn (alt and s).
extern int shadows_on;

// Rebuilds the shadow matrix from the sun's position.
void SetShadowMatrix();
void draw_sun_shadowed_scene();
void draw_night_shadowed_scene();

#endif

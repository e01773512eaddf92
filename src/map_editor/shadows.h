// The editor's shadows: stencil shadows from the sun by day and from the
// nearest lights by night.
//
// Least form: the sun shadow matrix's rebuild, until the editor has its
// shadows. Main thread.
#ifndef QV_MAP_EDITOR_SHADOWS_H
#define QV_MAP_EDITOR_SHADOWS_H

// Rebuilds the shadow matrix from the sun's position.
void SetShadowMatrix();

#endif

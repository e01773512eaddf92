// The multi-object selection.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the multi-object selection. Main thread.
#ifndef QV_MAP_EDITOR_MULTI_SELECT_H
#define QV_MAP_EDITOR_MULTI_SELECT_H

// Empties the group and the 3D selection.
void reset_mult_obj();

#endif

// The editor's interface over the scene: the window-pixel drawing mode
// that the toolbar, the panels and the windows draw in, and the map point
// under the mouse.
//
// Enter2DMode and Leave2DMode are whole; the rest is a least form until
// the editor has its toolbar and panels. Main thread.
#ifndef QV_MAP_EDITOR_INTERFACE_H
#define QV_MAP_EDITOR_INTERFACE_H

// The ground point under the mouse, in world units (per pass).
extern float scene_mouse_x;
extern float scene_mouse_y;

// Window pixels, y down, depth test and lighting off; the two matrices
// and those attributes saved.
void Enter2DMode();
void Leave2DMode();
void get_world_x_y();

#endif

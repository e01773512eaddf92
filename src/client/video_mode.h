// The video-mode change at run time: the window opened again in the new mode
// by render/gl_init, then every GL resource its owners keep rebuilt (the
// texture cache and the meshes' vertex buffers, lights, cursors, the effect
// textures, the HUD, the sky, the root windows, the map textures) and the
// book windows destroyed to be made again. Main thread, with the GL context.
#ifndef QV_CLIENT_VIDEO_MODE_H
#define QV_CLIENT_VIDEO_MODE_H

// Switches the video mode at run time and rebuilds every GL resource.
void set_new_video_mode(int want_full_screen, int mode);

#endif

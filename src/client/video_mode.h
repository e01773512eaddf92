// The video-mode change at run time: the window opened again in the new mode
// by render/gl_init, then every GL resource its owners keep rebuilt (the
// texture cache and the meshes' vertex buffers, lights, cursors, the effect
// textures, the HUD, the sky, the root windows, the map textures) and the
// book windows destroyed to be made again. Main thread, with the GL context.
#ifndef QV_CLIENT_VIDEO_MODE_H
#define QV_CLIENT_VIDEO_MODE_H

// Opens the window and its context (render/gl_init `init_video`), then the
// game's steps a new context needs: the minimap's textures and the check of
// the options against what the context can do. At start-up and at each
// change of mode.
void open_game_video();
// Switches the video mode at run time and rebuilds every GL resource.
void set_new_video_mode(int want_full_screen, int mode);

#endif

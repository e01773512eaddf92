// The loading window: the progress bar and the text of the step under way
// while the start-up and the map loader work. Main thread only.
#ifndef QV_CLIENT_LOADING_WINDOW_H
#define QV_CLIENT_LOADING_WINDOW_H

// Whole run: the loading window, -1 while not shown; the text of the step
// under way and the progress so far, 0 to 100 percent.
extern int loading_win;
extern char loading_text[256];
extern float loading_progress;

// Creates and shows the loading window at that size (`snapshot` 1 draws
// the last frame behind it).
void create_loading_win(int width, int height, int snapshot);
// A new step of `percent` percent begins: shows its text and the progress
// so far, adding the percentage.
void update_loading_win(const char *text, float percent);
void destroy_loading_win();

#endif

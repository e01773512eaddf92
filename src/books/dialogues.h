// The NPC dialogue window. So far only its two options, which its context
// menu also binds by name. Main thread only.
#ifndef QV_BOOKS_DIALOGUES_H
#define QV_BOOKS_DIALOGUES_H

// Options (whole run): responses can be chosen with keys, and the keys work
// wherever the pointer is in the window, not only over the portrait.
extern int use_keypress_dialog_boxes;
extern int use_full_dialogue_window;

// Hides the NPC dialogue window when it is open (map change).
void hide_dialogue_window();

#endif

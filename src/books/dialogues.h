// The NPC dialogue window. So far only its two options, which its context
// menu also binds by name. Main thread only.
#ifndef QV_BOOKS_DIALOGUES_H
#define QV_BOOKS_DIALOGUES_H

// Options (whole run): responses can be chosen with keys, and the keys work
// wherever the pointer is in the window, not only over the portrait.
extern int use_keypress_dialog_boxes;
extern int use_full_dialogue_window;

// Whole run: the texture handles of the portrait sheets 1..16 (slot 0
// unused), 0 when the sheet does not exist.
extern int portraits_tex[17];

#endif

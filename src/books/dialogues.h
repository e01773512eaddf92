// The NPC dialogue window. So far only its two options, which its context
// menu also binds by name. Main thread only.
#ifndef QV_BOOKS_DIALOGUES_H
#define QV_BOOKS_DIALOGUES_H

#include <cstdint>

// Options (whole run): responses can be chosen with keys, and the keys work
// wherever the pointer is in the window, not only over the portrait.
extern int use_keypress_dialog_boxes;
extern int use_full_dialogue_window;
// Option (whole run): the dialogue closes itself when a storage opens
// (the first of the dialogue options the storage window's menu shows).
extern int autoclose_storage_dialogue;

// Per dialogue: the name (terminated) and portrait of the NPC speaking, and
// its wrapped text.
extern char npc_name[20];
extern int npc_portrait;
extern char dialogue_string[2048];

void show_dialogue_window();
void hide_dialogue_window();
// NPC_OPTIONS_LIST: the answers (payload with its real length).
void read_npc_responses(const uint8_t *payload, int length);

// Width in pixels of the dialogue window's text.
extern int dialogue_window_width;

// Whole run: the texture handles of the portrait sheets 1..16 (slot 0
// unused), 0 when the sheet does not exist.
extern int portraits_tex[17];

#endif

#include "books/dialogues.h"

// Options.
int use_keypress_dialog_boxes = 0;
int use_full_dialogue_window = 0;

// The dialogue window is opened by the server's NPC messages; until it
// exists there is nothing to hide.
void hide_dialogue_window()
{
}

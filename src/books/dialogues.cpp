#include "books/dialogues.h"

// Options.
int use_keypress_dialog_boxes = 0;
int use_full_dialogue_window = 0;

int portraits_tex[17];

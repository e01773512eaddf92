#include "books/dialogues.h"

// Options.
int use_keypress_dialog_boxes = 0;
int use_full_dialogue_window = 0;
int autoclose_storage_dialogue = 0;

// Per dialogue.
char npc_name[20] = "";
int npc_portrait = 0;
char dialogue_string[2048] = "";
// Whole run.
int dialogue_window_width = 646;

// The dialogue window arrives with the books and dialogues.
void show_dialogue_window() {}
void hide_dialogue_window() {}
void read_npc_responses(const uint8_t *, int) {}

int portraits_tex[17];

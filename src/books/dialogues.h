// The NPC dialogue window: the NPC's portrait, name and text, the numbered
// responses the player answers by clicking (or by their key), a history of
// the last 8 answers given to the same NPC ("[repeat]" and a menu), a copy
// of the conversation for the clipboard, and the automatic answer to the
// storage response. Main thread only.
#ifndef QV_BOOKS_DIALOGUES_H
#define QV_BOOKS_DIALOGUES_H

#include <cstdint>

#define MAX_NPC_RESPONSES 40
#define NPC_RESPONSE_TEXT_SIZE 200
#define DIALOGUE_HISTORY_SIZE 8

// Options (whole run): responses can be chosen with keys, and the keys work
// wherever the pointer is in the window, not only over the portrait.
extern int use_keypress_dialog_boxes;
extern int use_full_dialogue_window;
// Option (whole run): the dialogue closes itself when a storage opens
// (the first of the dialogue options the storage window's menu shows).
extern int autoclose_storage_dialogue;
// Settings kept in the binary settings file: answer the storage response by
// itself, leave the responses out of copies, and leave line feeds out.
extern int dialogue_auto_select_storage;
extern int dialogue_copy_excludes_responses;
extern int dialogue_copy_excludes_newlines;

// Per dialogue: the name (terminated) and portrait of the NPC speaking
// (-1 none), and its wrapped text.
extern char npc_name[20];
extern int npc_portrait;
extern char dialogue_string[2048];

struct response_box {
	int x, y, width, height;
};

// One response, also the record of a history entry.
struct npc_response {
	char text[NPC_RESPONSE_TEXT_SIZE];
	response_box numbered; // while the response keys are shown
	response_box plain;
	uint16_t npc_id;
	uint32_t response_id;
	int in_use;
	int mouse_over;
};

extern npc_response dialogue_responses[MAX_NPC_RESPONSES];
// The NPC the close notice names, -1 when none.
extern int dialogue_npc_id;

// The answers given, in a ring; current is the one "[repeat]" sends.
struct dialogue_history {
	npc_response entries[DIALOGUE_HISTORY_SIZE];
	int active, newest, oldest, current;
};
extern dialogue_history dialogue_answers;

// Whole run: the window (-1 until created) and its place, kept in the
// binary settings file.
extern int dialogue_win;
extern int dialogue_menu_x;
extern int dialogue_menu_y;

void show_dialogue_window();
void hide_dialogue_window();
// NPC_OPTIONS_LIST: the answers (payload with its real length).
void read_npc_responses(const uint8_t *payload, int length);
// Sends the answer to the server and keeps it in the history.
void answer_npc_response(int index);
// Whether the close label tells the server, by the port of the server.
int dialogue_close_notice_wanted(unsigned int port);
// The text "[copy]" puts on the clipboard.
void build_dialogue_copy(char *out, int size);

// Width in pixels of the dialogue window.
extern int dialogue_window_width;

// Whole run: the texture handles of the portrait sheets 1..16 (slot 0
// unused), 0 when the sheet does not exist.
extern int portraits_tex[17];

#endif

// Temporary: what the chat history and the clipboard layer are about to
// provide; removed when they land.
#ifndef QV_GUI_TEXT_FIELD_PENDING_H
#define QV_GUI_TEXT_FIELD_PENDING_H
#include <string>
struct text_entry;
void text_entry_grow(text_entry *entry, int need);
int text_entry_insert_char(text_entry *entry, char c, int pos);
enum clipboard_selection { CLIPBOARD_MAIN, CLIPBOARD_PRIMARY };
void clipboard_copy_text(const char *text);
bool clipboard_get_text(clipboard_selection which, std::string *out);
#endif

/*
 * Grows the buffers of text entries, inserts single characters into them and keeps copied text in
 * one string in memory. Growing can fall short, so callers look at the entry's size and text again
 * afterwards.
 */
#include "gui/text_field_pending.h"
#include <cstdlib>
#include <cstring>
#include "chat/chat_history.h"
std::string pending_clipboard;
void text_entry_grow(text_entry *entry, int need)
{
	if (need < entry->size || entry->size >= 65535)
		return;
	int new_size = entry->size == 0 ? need + 1 : entry->size * 2;
	while (new_size < need)
		new_size *= 2;
	// The size is stored in 16 bits.
	if (new_size > 65535)
		new_size = 65535;
	char *grown = static_cast<char *>(realloc(entry->size != 0 ? entry->text : NULL, new_size));
	if (!grown)
		return;
	if (entry->size == 0)
		grown[0] = '\0';
	entry->text = grown;
	entry->size = static_cast<uint16_t>(new_size);
}
int text_entry_insert_char(text_entry *entry, char c, int pos)
{
	if (pos < 0 || pos > entry->len || pos >= entry->size)
		return 0;
	// A full entry keeps its length and loses its last character.
	int new_len = entry->len + 1 < entry->size - 1 ? entry->len + 1 : entry->size - 1;
	if (new_len - pos - 1 > 0)
		memmove(entry->text + pos + 1, entry->text + pos, new_len - pos - 1);
	entry->text[pos] = c;
	entry->text[new_len] = '\0';
	entry->len = static_cast<uint16_t>(new_len);
	return 1;
}
void clipboard_copy_text(const char *text)
{
	if (text)
		pending_clipboard = text;
}
bool clipboard_get_text(clipboard_selection which, std::string *out)
{
	(void)which;
	*out = pending_clipboard;
	return !out->empty();
}

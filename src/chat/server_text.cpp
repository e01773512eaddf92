#include "chat/server_text.h"

// Options.
int summoning_filter = 0;
int use_harvesting_eye_candy = 0;

void show_chat_as_overhead_text(const char *text, int len, uint8_t channel)
{
	(void)text;
	(void)len;
	(void)channel;
}

// The word filters and the reactions to server lines arrive with the chat
// filters; until then every line is shown as it came.
int filter_server_text(char *, int len, int, uint8_t)
{
	return len;
}

ec_internal_reference *harvesting_effect = nullptr;

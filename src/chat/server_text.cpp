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

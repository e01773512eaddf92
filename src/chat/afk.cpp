#include "chat/afk.h"

// Option.
int auto_afk_time = 5;
char afk_message[128] = "";
int afk_local = 0;
int afk_snd_warning = 0;
// Whole run.
uint32_t auto_afk_interval = 5 * 60000;

uint32_t last_action_time = 0;

void free_afk_message_log()
{
}

void check_auto_afk() {}

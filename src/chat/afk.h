// Away from keyboard: the player counts as away after a while without
// input. Main thread only.
#ifndef QV_CHAT_AFK_H
#define QV_CHAT_AFK_H

#include <cstdint>

// Option: minutes without input before the player is away (0: never).
extern int auto_afk_time;
// Whole run: the same in milliseconds.
extern uint32_t auto_afk_interval;

// Options: the away reply (empty: none); local lines that mention the
// player are logged while away; a sound marks a logged message.
extern char afk_message[128];
extern int afk_local;
extern int afk_snd_warning;

// Whole run: cur_time of the player's last key or click, for the automatic
// away state.
extern uint32_t last_action_time;
// Every 500 ms from the frame drawing: goes away after auto_afk_interval
// without input and back on input. The away state is not kept yet.
void check_auto_afk();
// Shutdown: the messages logged while away.
void free_afk_message_log();

#endif

// The away state ("AFK"): entered by the console command "afk", its hot key
// or after auto_afk_time minutes without a key press or click, left by the
// same command or key, or by the first activity when the automatic state
// is on. While away the character sits down, private messages (and local
// lines naming the player, with afk_local) are logged by sender and the
// first message of each sender is answered once with afk_message; leaving
// prints who wrote how often and how many links were seen. The log stays
// until the player next goes away, for the command "msg". A moderator's
// private message is logged and answered under the moderator's own name,
// never under last_pm_sender (another player would get the answer). The
// decisions on which lines count are the server text filter's. Main thread
// only.
#ifndef QV_CHAT_AFK_H
#define QV_CHAT_AFK_H

#include <cstdint>
#include <string>
#include <vector>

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

// Whole run: non-zero while away.
extern int afk_state;

struct afk_sender {
	std::string name;
	std::vector<std::string> messages;
};

// Whole run (emptied when going away): the senders in order of their first
// message, and the messages of all of them.
extern std::vector<afk_sender> afk_senders;
extern int afk_message_total;

void enter_afk();
void leave_afk();
// Every 500 ms: goes away after the idle time, comes back after activity
// (not while disconnected, nor with the automatic state off).
void check_auto_afk();
// The console command and the hot key: toggles the state; `message`, when
// not empty, becomes afk_message first.
void toggle_afk(const char *message);

// Files a received message: channel 1 (private) and 5 (moderator private)
// with the whole line, colour byte included; 0 (local) with the text after
// the colour byte, the sender being its first word.
void log_afk_message(const char *text, int len, uint8_t channel);
// Sends afk_message as a private message to the sender of the line: for
// channel 1 last_pm_sender, for 5 the moderator named in `text`, else the
// first word of the text unless that sender is already in the log.
void send_afk_reply(const char *text, int len, uint8_t channel);
// 1 when a local line (without its colour byte) names the player after the
// speaker's part; flag 0: lines starting with '#' or '[' never do.
int is_own_name_mentioned(const char *text, int len, int flag);
// Prints the messages of one sender (0-based; out of range: nothing).
void print_afk_messages(int sender);
// Shutdown and going away: forgets the log.
void free_afk_message_log();

// The console commands "afk" ([message]) and "msg" (number or "tout");
// return 1.
int cmd_afk(char *text, int len);
int cmd_msg(char *text, int len);

#endif

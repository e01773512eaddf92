// The console command table: a typed line starting with '#' (or the
// translated command character) names a command. Built-in commands have a
// handler; names read from commands.lst only the server understands, and
// their lines are sent as typed. A handler gets the text after the command
// word and its length and returns non-zero when it handled the line (0: the
// line still goes to the server). Main thread only.
#ifndef QV_CHAT_COMMANDS_H
#define QV_CHAT_COMMANDS_H

#include <cstdint>

typedef int (*console_handler)(char *text, int len);

struct console_command {
	char name[64];
	console_handler handler; // null: a server command
};

// Whole run: in registration order.
extern console_command *console_commands;
extern uint16_t console_command_count;

// Adds a command, or gives a same-named one (case aside) this handler.
void register_console_command(const char *name, console_handler handler);
// Runs a typed command line (writable). 1 when the client handled it, 0
// when it went to the server (or was empty).
int run_console_command(char *line, int len);
// Start-up: the server command names of the file, then the built-ins.
void init_console_commands(const char *file_name);
// Shutdown: the table and the completion names.
void free_console_commands();
// The map-marking commands, also used by the NPC dialogue window: "mark
// name" marks the own cell of the current map (text: the text after the
// command word, len its length; nothing for one byte or less); returns 1.
// unmark_location removes the first of the player's marks whose whole text
// is that name (case aside; leading blanks skipped), saving at once;
// announce prints "<name> unmarked". Server marks are never removed.
int cmd_mark(char *text, int len);
void unmark_location(const char *name, int announce);
// The version text ("... Version 1.9.5 - <release>").
void format_version_string(char *buffer, int size);

#endif

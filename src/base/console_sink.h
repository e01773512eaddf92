// The player's console as the foundation sees it: one printer, installed by
// the chat at start-up (chat/chat_history), through which the foundation and
// the rendering core (the cache's "mem" dump, the screenshot, the extension
// report, the video start-up) show a line to the player. Until one is
// installed, and in a program without the chat (the editor, the
// benchmarks), the lines go nowhere. Main thread.
#ifndef QV_BASE_CONSOLE_SINK_H
#define QV_BASE_CONSOLE_SINK_H

#include <cstdint>

// colour: a colour code index (0..27); channel: the chat channel byte; len:
// the text's length, or -1 for a terminated text.
typedef void (*console_printer)(uint8_t colour, uint8_t channel, const char *text, int len);

// Whole run. A null printer drops the lines.
void set_console_printer(console_printer printer);
void print_to_console(uint8_t colour, uint8_t channel, const char *text, int len);

#endif

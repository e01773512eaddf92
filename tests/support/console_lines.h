// The console's lines as a test reads them: the text of a line of the chat
// history without its leading colour byte, and that colour's index.
// Header only: it reads the client's chat history, which every test
// program links and the support library does not.
#ifndef QV_TESTS_CONSOLE_LINES_H
#define QV_TESTS_CONSOLE_LINES_H

#include <cstdint>
#include <string>

#include "chat/chat_history.h"

namespace qvtest
{

// The line `back` lines before the newest; *colour (when asked) gets its
// colour index (the colour byte less 127).
inline std::string console_line(int back = 0, int *colour = nullptr)
{
	const text_entry &e = chat_history[chat_history_last - back];
	if (colour)
		*colour = (uint8_t)e.text[0] - 127;
	return std::string(e.text + 1, e.len - 1);
}

inline std::string last_console_line(int *colour = nullptr)
{
	return console_line(0, colour);
}

} // namespace qvtest

#endif

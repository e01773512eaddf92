/*
 * Passes each console line on to the printer set last, and drops it while that pointer is null.
 */
#include "base/console_sink.h"

namespace
{

// Whole run.
console_printer installed_printer = nullptr;

} // namespace

void set_console_printer(console_printer printer)
{
	installed_printer = printer;
}

void print_to_console(uint8_t colour, uint8_t channel, const char *text, int len)
{
	if (installed_printer)
		installed_printer(colour, channel, text, len);
}

#include "chat/console.h"

#include <cstddef>

// Whole run.
int console_root_win = -1;
uint32_t console_out_id = 0;
int nr_console_lines = 0;
text_entry input_line;
widget_record *input_widget = NULL;
// Option.
int dark_channeltext = 0;
int time_warning_hour = -1;
int time_warning_sun = -1;
int time_warning_day = -1;
int write_ini_on_exit = 1;

// The tab completion arrives with the input line's key handling; until then
// there is nothing to offer names to.
void add_completion_name(const char *) {}

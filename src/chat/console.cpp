#include "chat/console.h"

#include "client/multiplayer.h"
#include "client/protocol.h"

#include <cstddef>
#include <GL/gl.h>
#include "base/asc.h"
#include "client/bin_cfg.h"
#include "config/qvconfig.h"
#include "gui/qvwindows.h"

#include "chat/chat.h"
#include "render/font.h"

namespace
{
const int max_console_scroll = CHAT_HISTORY_SIZE;
}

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
int console_text_width = 0;
int console_total_lines = 0;
int console_scroll = 0;
int console_refresh = 0;

void console_count_entry_lines(text_entry *entry)
{
	int lines = text_entry_rewrap(entry, chat_text_size, chat_font, console_text_width, NULL);
	if (entry->deleted) {
		if (console_scroll == 0)
			console_refresh = 1;
		return;
	}
	if (console_scroll > 0) {
		console_scroll += lines;
		if (console_scroll > max_console_scroll)
			console_scroll = max_console_scroll;
	} else {
		console_refresh = 1;
	}
	console_total_lines += lines;
}

int get_console_text_width()
{
	return console_text_width;
}

void reset_console_scroll()
{
	console_refresh = 1;
	overlay_line_count = 0;
	console_scroll = 0;
	console_total_lines = 0;
}

// The time warnings arrive with the console commands.
void announce_time_warnings() {}

int cmd_date(char *, int)
{
	uint8_t message = GET_DATE;
	my_tcp_send(server_socket, &message, 1);
	return 1;
}

int cmd_time(char *, int)
{
	uint8_t message = GET_TIME;
	my_tcp_send(server_socket, &message, 1);
	return 1;
}

void create_console_window(int width, int height)
{
	if (console_root_win < 0)
		console_root_win = create_window("Console", -1, 0, 0, 0, width, height, QVW_BEHIND);
}

void init_console_commands(const char *)
{
}

int cmd_glinfo(const char *, int)
{
	const char *vendor = reinterpret_cast<const char *>(glGetString(GL_VENDOR));
	const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
	const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
	char line[300];
	safe_snprintf(line, sizeof(line), "OpenGL: %s, %s, %s", vendor ? vendor : "?", renderer ? renderer : "?",
		      version ? version : "?");
	append_chat_text_colored(0, 3, line, -1);
	return 1;
}

int cmd_save_all(const char *, int)
{
	save_bin_cfg();
	if (write_ini_on_exit)
		write_qv_ini();
	return 1;
}

void free_input_history()
{
}

void free_console_commands()
{
}

// The tab completion arrives with the input line's key handling; until then
// there is nothing to offer names to.
void add_completion_name(const char *) {}

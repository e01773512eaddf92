#include "client/login.h"

#include "gui/qvwindows.h"

#include <cstring>

#include "base/asc.h"
#include "config/translate.h"

// Whole run.
int login_root_win = -1;
char login_error[520] = "";

void set_login_error(const char *text, int length, int raw)
{
	if (length <= 0) {
		safe_snprintf(login_error, sizeof(login_error), "%s: %s", reg_error_str, wrongpass_str);
		return;
	}
	if (raw) {
		safe_snprintf(login_error, sizeof(login_error), "%.*s", length, text);
		return;
	}
	int n = length < (int)sizeof(login_error) - 1 ? length : (int)sizeof(login_error) - 1;
	memcpy(login_error, text, n);
	login_error[n] = 0;
}

void create_login_root_window(int width, int height)
{
	if (login_root_win < 0)
		login_root_win = create_window("Login", -1, 0, 0, 0, width, height, QVW_BEHIND);
}

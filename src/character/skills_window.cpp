/*
 * Forwards the drawing, clicks, filling and history reset of the skills tab to the shared
 * home-page tab code, with skills_tab tying the view to the page "newskills" for all four.
 */
#include "character/skills_window.h"

#include "gui/qvwindows.h"

// Whole run.
int skills_win = -1;
page_view skills_view = {-1, 0, -1, -1, {}, 0, 0};

namespace
{

home_page_tab skills_tab = {&skills_view, "newskills", false};

int skills_display(window_record *win)
{
	return draw_home_page_tab(&skills_tab, win);
}

int skills_click(window_record *win, int mx, int my, uint32_t flags)
{
	return click_page_view(&skills_view, win, mx, my, flags);
}

} // namespace

void reset_skills_history()
{
	forget_home_page(&skills_tab, skills_win);
}

void fill_skills_window()
{
	fill_home_page_tab(&skills_tab, skills_win, skills_display, skills_click);
}

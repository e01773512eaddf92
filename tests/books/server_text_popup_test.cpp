// The server text popup as the player meets it: an announcement in its own
// panel in the middle of the screen, a second one appended under an empty
// line in the same panel, a text taller than the screen scrolled with a bar
// (title strip and resize grip then), "OK" closing it, and an empty text
// opening nothing; the panel drawn with its scroll bar.
#include <cstring>
#include <string>

#include "books/server_popup.h"
#include "chat/chat.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "gui/window_fixture.h"

namespace
{

class TextPopup : public wintest::Gui
{
protected:
	void SetUp() override
	{
		wintest::Gui::SetUp();
		server_popup_win = -1;
		memset(&server_popup_text, 0, sizeof(server_popup_text));
	}
	void TearDown() override
	{
		free(server_popup_text.text);
		memset(&server_popup_text, 0, sizeof(server_popup_text));
		wintest::Gui::TearDown();
	}
};

TEST_F(TextPopup, AnnouncementsShareOnePanel)
{
	show_server_text_popup("");
	EXPECT_EQ(-1, server_popup_win);
	show_server_text_popup("Le march\xe9 ouvre \xe0 midi.");
	const int win = server_popup_win;
	ASSERT_GE(win, 0);
	window_record *w = get_window_record(win);
	const int first_height = w->height;
	EXPECT_EQ(0u, w->window_flags & (QVW_HAS_TITLE | QVW_SIZABLE));
	EXPECT_EQ((wintest::screen_width - w->width - 75) / 2, w->screen_x);
	EXPECT_NE(nullptr, widget_find(win, 102));
	show_server_text_popup("Une temp\xeate approche.");
	EXPECT_EQ(win, server_popup_win);
	std::string plain;
	for (const char *c = server_popup_text.text; *c; c++)
		if (*c != '\r')
			plain += *c;
	EXPECT_EQ("Le march\xe9 ouvre \xe0 midi.\n\nUne temp\xeate approche.", plain);
	EXPECT_GT(w->height, first_height);
	EXPECT_EQ(nullptr, widget_find(win, 103));
	// "OK" closes it and forgets the text.
	widget_record *ok = widget_find(win, 102);
	ASSERT_NE(nullptr, ok);
	left_click_at(w->screen_x + ok->x + 3, w->screen_y + ok->y + 3);
	EXPECT_EQ(-1, server_popup_win);
	EXPECT_EQ(nullptr, server_popup_text.text);
}

TEST_F(TextPopup, ATallTextScrolls)
{
	std::string text;
	for (int i = 1; i <= 60; i++)
		text += "Ligne " + std::to_string(i) + " de l'annonce.\n";
	show_server_text_popup(text.c_str());
	window_record *w = get_window_record(server_popup_win);
	ASSERT_NE(nullptr, w);
	EXPECT_EQ(wintest::screen_height - 75, w->height);
	EXPECT_NE(0u, w->window_flags & QVW_HAS_TITLE);
	EXPECT_NE(0u, w->window_flags & QVW_SIZABLE);
	ASSERT_NE(nullptr, widget_find(server_popup_win, 103));
	wintest::draw_all();
	EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "server_text_popup"));
	click_in_windows(w->screen_x + 50, w->screen_y + 50, QV_MOUSE_WHEEL_DOWN);
	EXPECT_EQ(1, vscrollbar_get_pos(server_popup_win, 103));
}

} // namespace

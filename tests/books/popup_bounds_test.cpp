// A server that floods DISPLAY_POPUP with new ids: at most 32 popups stay
// open (the oldest closed first, with a log line), so the window table
// keeps room for the player's own windows; and a popup whose window cannot
// be made (the table full) is dropped instead of kept without a window.
#include <string>
#include <vector>

#include "books/server_popup_fixture.h"
#include "gui/qvwindows.h"
#include "support/main_log.h"

namespace
{

std::vector<uint8_t> popup_with_a_button(int id)
{
	const std::string title = "Question " + std::to_string(id);
	std::vector<uint8_t> p = {static_cast<uint8_t>(id & 0xff), static_cast<uint8_t>(id >> 8), 0,
				  static_cast<uint8_t>(title.size())};
	p.insert(p.end(), title.begin(), title.end());
	p.insert(p.end(), {0, 0, 0, 8, 1, 3, 'O', 'u', 'i', 1});
	return p;
}

void display(int id)
{
	popuptest::display(popup_with_a_button(id));
}

class PopupBounds : public popuptest::ServerPopups
{
protected:
	void TearDown() override
	{
		for (int w : others)
			destroy_window(w);
		popuptest::ServerPopups::TearDown();
	}
	std::vector<int> others;
};

TEST_F(PopupBounds, AFloodKeepsTheNewestThirtyTwoAndRoomForOtherWindows)
{
	for (int id = 1; id <= 1000; id++)
		display(id);
	EXPECT_EQ(32, server_popup_count());
	EXPECT_EQ(-1, server_popup_window(968)) << "the oldest went first";
	EXPECT_GE(server_popup_window(969), 0);
	EXPECT_GE(server_popup_window(1000), 0);
	EXPECT_NE(std::string::npos, qvtest::all_logs().find("More than 32 server popups open: popup 1 closed"));
	const int storage = create_window("Stockage", -1, 0, 10, 10, 200, 200, 0);
	EXPECT_GE(storage, 0) << "a window of the player's still opens";
	if (storage >= 0)
		others.push_back(storage);
}

TEST_F(PopupBounds, APopupWithoutAWindowIsDropped)
{
	for (int w; (w = create_window("Plein", -1, 0, 0, 0, 10, 10, 0)) >= 0;)
		others.push_back(w);
	display(5);
	EXPECT_EQ(0, server_popup_count());
	EXPECT_EQ(-1, server_popup_window(5));
	EXPECT_NE(std::string::npos, qvtest::all_logs().find("No window for server popup 5: dropped"));
	// Room again: the same id opens.
	destroy_window(others.back());
	others.pop_back();
	display(5);
	EXPECT_EQ(1, server_popup_count());
	EXPECT_GE(server_popup_window(5), 0);
}

} // namespace

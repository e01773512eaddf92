// Shared by the tests of the server's popups: the window fixture with the
// main log open and every message the client sends recorded, and no server
// popup left after a test; display() hands the client a DISPLAY_POPUP
// payload as the network would.
#ifndef QV_TESTS_BOOKS_SERVER_POPUP_FIXTURE_H
#define QV_TESTS_BOOKS_SERVER_POPUP_FIXTURE_H

#include <cstdint>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "books/server_popup.h"
#include "gui/window_fixture.h"
#include "hud/hud_support.h"

namespace popuptest
{

inline void display(const std::vector<uint8_t> &payload)
{
	popup_create_from_network(payload.data(), static_cast<int>(payload.size()));
}

class ServerPopups : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		init_logging("log");
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		hudtest::start_sending();
	}
	void TearDown() override
	{
		reset_popup_list();
		hudtest::stop_sending();
		wintest::Gui::TearDown();
	}
};

} // namespace popuptest

#endif

// A trade as the server plays it, through the dispatcher (whole frames, so
// the size rules are tested with the handlers): both offers, the accept
// colours drawn for real (Mesa under Xvfb, read back), the window's clicks
// as the bytes they send, and the trade log's entry in the console and in
// the character's own file. The screens are kept under build/screens/.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "client/dispatch.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/window_fixture.h"
#include "hud/gamewin.h"
#include "io/qvpathwrapper.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/storage.h"
#include "items/trade.h"
#include "items/trade_log.h"
#include "support/console_lines.h"
#include "../hud/hud_support.h"

namespace
{

using hudtest::bytes;

// Wraps the payload in a whole server frame: the type, a 16-bit little-endian length, then the
// payload. The length counts the type byte but not itself, so a payload of 11 bytes gives 12, 0
// and a frame of 14 bytes.
void deliver(uint8_t type, const bytes &payload)
{
	bytes f = {type, static_cast<uint8_t>((payload.size() + 1) & 0xff),
		   static_cast<uint8_t>((payload.size() + 1) >> 8)};
	f.insert(f.end(), payload.begin(), payload.end());
	dispatch_server_message(f.data(), static_cast<int>(f.size()));
}

// The text runs to the end of the frame with no terminating zero, so its length comes from the
// frame alone.
void deliver_text(const std::string &text)
{
	bytes p = {CHAT_SERVER, 0x83};
	p.insert(p.end(), text.begin(), text.end());
	deliver(RAW_TEXT, p);
}

// GET_TRADE_OBJECT with uids on.
bytes trade_object(int image, uint32_t quantity, int storage, int slot, int side, int uid = -1)
{
	// Eleven bytes, low byte first in each number. The uid keeps only 16 bits: 981 goes out as
	// 0xd5, 0x03, and -1 as 0xff, 0xff, which the trade log later shows as 65535.
	return {static_cast<uint8_t>(image),
		static_cast<uint8_t>(image >> 8),
		static_cast<uint8_t>(quantity),
		static_cast<uint8_t>(quantity >> 8),
		static_cast<uint8_t>(quantity >> 16),
		static_cast<uint8_t>(quantity >> 24),
		static_cast<uint8_t>(storage),
		static_cast<uint8_t>(slot),
		static_cast<uint8_t>(side),
		static_cast<uint8_t>(uid),
		static_cast<uint8_t>(uid >> 8)};
}

// An inventory of one potion (image 5, 4 of them at position 2).
bytes own_inventory()
{
	return {1, 5, 0, 4, 0, 0, 0, 2, 0x0c, 0xff, 0xff};
}

// The name carries no terminating zero; it ends where the frame ends.
bytes name_payload(int storage, const std::string &name)
{
	bytes p = {static_cast<uint8_t>(storage)};
	p.insert(p.end(), name.begin(), name.end());
	return p;
}

// Callers pass the login in lower case, since that is how the log's file name holds it: "BRUNO"
// logs into trade_bruno.log.
std::string log_path(const std::string &login)
{
	return std::string(get_path_config()) + "trade_" + login + ".log";
}

// Puts each test inside a freshly started trade with "Garde Aubin". Server messages go in through
// deliver(), clicks go straight to the window's handler, and results are read from the globals,
// the outgoing buffer or the drawn frame.
class Trade : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		// Comes before anything asks for the configuration path, so that the trade logs land in
		// the temporary home.
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		load_translatables();
		init_chat_history();
		for (int sheet = 1; sheet <= 2; sheet++) {
			std::string name = "textures/items" + std::to_string(sheet) + ".dds";
			items_text[sheet] = load_texture_cached(name.c_str(), 0);
		}
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		hudtest::start_sending();
		// Window ids and dragged items are globals that outlive a test; -1 marks no window and
		// nothing dragged.
		trade_win = items_win = manufacture_win = storage_win = -1;
		// Must match trade_object() and own_inventory(), which both write the two uid bytes.
		item_uid_enabled = 1;
		dragged_slot = storage_dragged_item = -1;
		reset_all_quantities();
		// With this mode the entry is expected both in the console and in the character's file.
		trade_log_mode = 3;
		safe_strncpy(username_str, "Elise", sizeof(username_str));
		// The partner's name and then the own inventory start the trade, in that order; the window
		// is open after these two messages.
		deliver(GET_TRADE_PARTNER_NAME, name_payload(1, "Garde Aubin"));
		deliver(GET_YOUR_TRADEOBJECTS, own_inventory());
		if (items_win >= 0)
			hide_window(items_win);
		// Drops whatever the start queued, so that a test sees only the bytes of its own clicks.
		clear_tcp_out();
	}
	void TearDown() override
	{
		hudtest::stop_sending();
		wintest::Gui::TearDown();
	}
	window_record *win() { return get_window_record(trade_win); }
	// Coordinates are relative to the window. The handler is called directly, so a click also
	// reaches a window that an earlier trade exit has hidden.
	int click(int mx, int my, uint32_t flags)
	{
		window_record *w = win();
		return w->on_click(w, mx, my, flags);
	}
	// The pixels of the partner's "Accept" text, centred on x 241 at y 174.
	std::vector<const unsigned char *> partner_accept_pixels(const wintest::frame &f)
	{
		// The pointers lead into the frame's own pixels and are valid only as long as the frame
		// passed in. A pixel counts when red or green is strong, which catches red, yellow and
		// green text alike.
		std::vector<const unsigned char *> lit;
		window_record *w = win();
		for (int y = 174; y < 188; y++)
			for (int x = 215; x < 268; x++) {
				const unsigned char *p = f.at(w->screen_x + x, w->screen_y + y);
				if (p[0] > 150 || p[1] > 150)
					lit.push_back(p);
			}
		return lit;
	}
	// r and g are flags, not intensities: 1, 1 asks for yellow, 0, 1 for green.
	void accept_colour_is(const char *what, int r, int g)
	{
		wintest::draw_all(0.0f);
		wintest::frame f = wintest::read_frame();
		wintest::save_screen(f, std::string("trade_window_") + what);
		std::vector<const unsigned char *> lit = partner_accept_pixels(f);
		// Without enough lit pixels the text was not drawn at all, and the share below would mean
		// nothing.
		ASSERT_GT(lit.size(), 10u) << what;
		int matching = 0;
		for (const unsigned char *p : lit)
			matching += (p[0] > 150) == (r != 0) && (p[1] > 150) == (g != 0) && p[2] < 100;
		// More than 80% must match, which leaves room for blended glyph edges: of 50 lit pixels at
		// least 41.
		EXPECT_GT(matching * 10, static_cast<int>(lit.size()) * 8) << what;
	}
};

TEST_F(Trade, TheStartOpensTheWindowWithClearedOffers)
{
	ASSERT_GE(trade_win, 0);
	EXPECT_EQ(get_show_window(trade_win), 1);
	EXPECT_EQ(win()->width, 317);
	EXPECT_EQ(win()->height, 247);
	EXPECT_EQ(item_list[2].quantity, 4);
	EXPECT_STREQ(trade_partner_name, "Garde Aubin");
	EXPECT_EQ(trade_storage_available, 1);
	for (const trade_item &t : trade_lists)
		EXPECT_EQ(t.quantity, 0);
	// Refused during the trade, with the console line.
	open_or_toggle_window(&manufacture_win, 0);
	// The id stays negative, so the refused window was not even created.
	EXPECT_LT(manufacture_win, 0);
	EXPECT_EQ(qvtest::last_console_line(), std::string(misc_trade_str));
}

TEST_F(Trade, OffersAddUpAndComeOff)
{
	// index counts through both offers in one array: 0 to 15 are the own slots, 16 to 31 the
	// partner's, so the partner's slot 15 is 31.
	struct {
		const char *what;
		std::vector<bytes> objects;
		int index, quantity, storage, uid;
	} cases[] = {
		{"5 and 3 for one slot show 8", {trade_object(5, 5, 1, 3, 0), trade_object(5, 3, 1, 3, 0)}, 3, 8, 1, -1},
		{"the partner's side, storage kept", {trade_object(7, 2, 2, 0, 1, 44)}, 16, 2, 2, 44},
		{"partner uid 981 is kept as 20", {trade_object(47, 1, 1, 15, 1, 981)}, 31, 1, 1, 20},
		{"own uid 981 stays", {trade_object(47, 1, 1, 15, 0, 981)}, 15, 1, 1, 981},
		{"slot 16 is ignored", {trade_object(5, 9, 1, 16, 0)}, 0, 0, 0, 0},
	};
	for (auto &c : cases) {
		// Quantities for the same slot add up, so each case has to start from empty lists.
		memset(trade_lists, 0, sizeof(trade_lists));
		for (const bytes &o : c.objects)
			deliver(GET_TRADE_OBJECT, o);
		EXPECT_EQ(trade_lists[c.index].quantity, c.quantity) << c.what;
		if (c.quantity) {
			EXPECT_EQ(trade_lists[c.index].storage, c.storage) << c.what;
			EXPECT_EQ(trade_lists[c.index].uid, c.uid) << c.what;
		}
	}
	memset(trade_lists, 0, sizeof(trade_lists));
	deliver(GET_TRADE_OBJECT, trade_object(5, 5, 1, 3, 1));
	// Takes 2 from the partner's slot 3, leaving 5 - 2 = 3.
	deliver(REMOVE_TRADE_OBJECT, {2, 0, 0, 0, 3, 1});
	EXPECT_EQ(trade_lists[16 + 3].quantity, 3);
	// Short frames change nothing.
	deliver(GET_TRADE_OBJECT, {5, 0, 1, 0, 0, 0, 1, 3, 1, 0});
	// Five bytes instead of six: the side is missing, so the message must not be applied to either
	// offer.
	deliver(REMOVE_TRADE_OBJECT, {2, 0, 0, 0, 3});
	EXPECT_EQ(trade_lists[16 + 3].quantity, 3);
}

TEST_F(Trade, PartnerNamePayloads)
{
	struct {
		const char *what;
		bytes payload;
		const char *name;
		int storage;
	} cases[] = {
		{"empty payload: no storage and no name", {}, "", 0},
		{"storage byte only", {1}, "", 1},
		{"a name up to the end", name_payload(0, "Lise"), "Lise", 0},
		{"cut to 31", name_payload(1, std::string(40, 'n')), "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", 1},
	};
	for (auto &c : cases) {
		// Values no case expects, so that a handler leaving either one untouched fails, the empty
		// payload included.
		safe_strncpy(trade_partner_name, "before", sizeof(trade_partner_name));
		trade_storage_available = 7;
		deliver(GET_TRADE_PARTNER_NAME, c.payload);
		EXPECT_STREQ(trade_partner_name, c.name) << c.what;
		EXPECT_EQ(trade_storage_available, c.storage) << c.what;
	}
}

TEST_F(Trade, ThePartnersAcceptGoesRedYellowGreenAndRedAgain)
{
	deliver(GET_TRADE_OBJECT, trade_object(5, 5, 1, 0, 0));
	deliver(GET_TRADE_OBJECT, trade_object(3, 3, 2, 1, 1));
	accept_colour_is("red", 1, 0);
	// The partner accepts in two steps: the first message turns the text yellow, the second green,
	// and one rejection undoes both.
	deliver(GET_TRADE_ACCEPT, {1});
	accept_colour_is("yellow", 1, 1);
	deliver(GET_TRADE_ACCEPT, {1});
	accept_colour_is("green", 0, 1);
	deliver(GET_TRADE_REJECT, {1});
	accept_colour_is("rejected", 1, 0);
	// Both offers are drawn: the cells are no longer the black background.
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	window_record *w = win();
	// Cells are 33 pixels wide. The own offer starts at x 10 and the partner's at x 175, so the
	// partner's slot 1 is sampled at 175 + 33 + 16 = 224.
	const unsigned char *own = f.at(w->screen_x + 10 + 16, w->screen_y + 30 + 8);
	const unsigned char *partner = f.at(w->screen_x + 175 + 33 + 16, w->screen_y + 30 + 8);
	EXPECT_GT(own[0] + own[1] + own[2], 40) << f.describe(w->screen_x + 26, w->screen_y + 38);
	EXPECT_GT(partner[0] + partner[1] + partner[2], 40);
}

TEST_F(Trade, ClicksSendTheirBytes)
{
	deliver(GET_TRADE_OBJECT, trade_object(5, 5, 1, 0, 0));
	deliver(GET_TRADE_OBJECT, trade_object(3, 3, 1, 1, 1));
	deliver(GET_TRADE_OBJECT, trade_object(6, 1, 2, 5, 1));
	clear_tcp_out();
	// An inventory item dragged onto the window.
	dragged_slot = 2;
	click(150, 100, QV_MOUSE_LEFT);
	// Source 1 is the inventory, then position 2 and an amount of 1, both little-endian.
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{PUT_OBJECT_ON_TRADE, 1, 2, 0, 1, 0, 0, 0}}));
	dragged_slot = -1;
	clear_tcp_out();
	// A storage item only when the partner's side allows storage.
	storage_items[0] = {9, 5, 2, -1};
	storage_item_count = 1;
	// An index into storage_items, not a position: the request carries the entry's 9, with source
	// 2 for the storage.
	storage_dragged_item = 0;
	trade_storage_available = 0;
	click(150, 100, QV_MOUSE_LEFT);
	EXPECT_TRUE(hudtest::sent_messages().empty());
	trade_storage_available = 1;
	click(150, 100, QV_MOUSE_LEFT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{PUT_OBJECT_ON_TRADE, 2, 9, 0, 1, 0, 0, 0}}));
	storage_dragged_item = -1;
	clear_tcp_out();
	// Own cell: left takes back, right looks; partner cell: right looks,
	// left switches where it goes.
	click(20, 40, QV_MOUSE_LEFT);
	click(20, 40, QV_MOUSE_RIGHT);
	click(175 + 33 + 10, 40, QV_MOUSE_RIGHT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{REMOVE_OBJECT_FROM_TRADE, 0, 1, 0, 0, 0},
								 {LOOK_AT_TRADE_ITEM, 0, 0},
								 {LOOK_AT_TRADE_ITEM, 1, 1}}));
	click(175 + 33 + 10, 40, QV_MOUSE_LEFT);
	EXPECT_EQ(trade_lists[16 + 1].storage, 2);
	click(175 + 33 + 10, 40, QV_MOUSE_LEFT);
	EXPECT_EQ(trade_lists[16 + 1].storage, 1);
	// A third switch leaves the slot at storage 2, which the accept message below has to report.
	click(175 + 33 + 10, 40, QV_MOUSE_LEFT);
	clear_tcp_out();
	// Accept: 16 flags, 0 for empty slots, else the slot's storage.
	bytes accept = {ACCEPT_TRADE, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
	// The flags describe the partner's offer: slots 1 and 5 hold items bound for storage 2. The
	// own item in slot 0 does not show, as flag 0 is 0.
	click(76, 180, QV_MOUSE_LEFT);
	EXPECT_EQ(hudtest::sent_messages(), std::vector<bytes>{accept});
	// 17 = the type byte and 16 flags.
	EXPECT_EQ(tcp_out_data[1], 0x11);
	clear_tcp_out();
	// Once the own side has fully accepted, the same button takes the acceptance back.
	trade_you_accepted = 2;
	click(76, 180, QV_MOUSE_LEFT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{REJECT_TRADE}}));
	EXPECT_EQ(tcp_out_length, 3);
	EXPECT_EQ(tcp_out_data[1], 1);
	clear_tcp_out();
	// The abort corner.
	click(310, 5, QV_MOUSE_LEFT);
	EXPECT_EQ(hudtest::sent_messages(), (std::vector<bytes>{{EXIT_TRADE}}));
	// The window closes on the click itself, without waiting for the server's exit message.
	EXPECT_EQ(get_show_window(trade_win), 0);
}

TEST_F(Trade, TheLogWritesOneEntryAfterTheTradesResult)
{
	std::string file = log_path("elise");
	remove(file.c_str());
	deliver(GET_TRADE_OBJECT, trade_object(5, 2, 1, 0, 0));
	deliver(GET_TRADE_OBJECT, trade_object(42, 3, 1, 4, 1, -1));
	deliver(GET_TRADE_OBJECT, trade_object(999, 1, 2, 6, 1, 7));
	// Makes the next click the second, final accept, the one that prepares the log entry.
	trade_you_accepted = 1;
	int before = chat_history_last;
	click(76, 180, QV_MOUSE_LEFT);
	deliver(GET_TRADE_EXIT, {});
	EXPECT_EQ(get_show_window(trade_win), 0);
	EXPECT_EQ(chat_history_last, before) << "nothing before the result";
	// The entry waits for the first storage or inventory message after the exit; here it is the
	// storage.
	deliver(STORAGE_ITEMS, {0, 1});
	std::string text = qvtest::read_file(file);
	EXPECT_EQ(qvtest::count_of(text, "Echange (Elise <--> Garde Aubin) "), 1) << text;
	EXPECT_EQ(qvtest::count_of(text, "\n   --> 2 Potion de soin"), 1) << text;
	// Image 42 has no known name, so the entry falls back to the image number and the uid.
	EXPECT_EQ(qvtest::count_of(text, "\n   <-- 3 image_id=42 id=65535\n"), 1) << text;
	EXPECT_EQ(qvtest::count_of(text, "\n   <-- 1 image_id=999 id=7 (d\xe9p\xf4t)\n"), 1) << text;
	int colour = 0;
	std::string line = qvtest::last_console_line(&colour);
	EXPECT_EQ(colour, 10);
	// The console gets the entry on one line: the breaks are gone but the three-space indents
	// stay, as the next check shows.
	EXPECT_EQ(line.find('\n'), std::string::npos);
	EXPECT_NE(line.find(" image_id=42 id=65535   <-- 1 image_id=999"), std::string::npos) << line;
	// The following inventory writes nothing more.
	deliver(HERE_YOUR_INVENTORY, own_inventory());
	EXPECT_EQ(qvtest::read_file(file), text);
}

TEST_F(Trade, AnEntryIsDroppedByAnEarlyInventoryOrAnAbort)
{
	std::string file = log_path("elise");
	// Removed once, before all cases: an entry written by any of them would leave the file behind.
	remove(file.c_str());
	deliver(GET_TRADE_OBJECT, trade_object(5, 2, 1, 0, 0));
	struct {
		const char *what;
		// The final inventory would write a pending entry, so each sequence ends with it to prove
		// that the entry was dropped.
		std::vector<int> steps; // 0 exit, 1 inventory, 2 abort text, 3 failed text
	} cases[] = {
		{"inventory before the exit", {1, 0, 1}},
		{"aborted by the partner", {0, 2, 1}},
		{"a failed session", {3, 0, 1}},
	};
	for (auto &c : cases) {
		trade_you_accepted = 1;
		click(76, 180, QV_MOUSE_LEFT);
		for (int step : c.steps) {
			if (step == 0)
				deliver(GET_TRADE_EXIT, {});
			else if (step == 1)
				deliver(HERE_YOUR_INVENTORY, own_inventory());
			else if (step == 2)
				deliver_text("Garde Aubin aborted the trade.");
			else
				deliver_text("Trade session failed");
		}
		EXPECT_FALSE(qvtest::path_exists(file)) << c.what;
	}
}

TEST_F(Trade, EachCharacterLogsIntoItsOwnFile)
{
	for (const char *name : {"Elise", "BRUNO"}) {
		safe_strncpy(username_str, name, sizeof(username_str));
		// Starts a new trade under the name just set; SetUp's own start ran as "Elise".
		deliver(GET_YOUR_TRADEOBJECTS, own_inventory());
		deliver(GET_TRADE_OBJECT, trade_object(5, 1, 1, 0, 0));
		trade_you_accepted = 1;
		click(76, 180, QV_MOUSE_LEFT);
		deliver(GET_TRADE_EXIT, {});
		deliver(HERE_YOUR_INVENTORY, own_inventory());
	}
	EXPECT_EQ(qvtest::count_of(qvtest::read_file(log_path("bruno")), "Echange (BRUNO <--> "), 1);
	// Counts only the foreign name, because this file may already hold Elise's entries from other
	// tests.
	EXPECT_EQ(qvtest::count_of(qvtest::read_file(log_path("elise")), "BRUNO"), 0);
}

} // namespace

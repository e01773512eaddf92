// The serve step's items as a game server keeps them, played to a plain
// socket on 127.0.0.1: a dropped item leaves the inventory (the quantity
// asked for, cut to the stack) for the bag on the walked actor's cell or a
// new bag there, with a line; an inspected bag sends its contents, a pick
// up takes the quantity asked for back into the inventory and a bag picked
// empty is removed; the kept inventory follows the scenario's own replies.
// A trade partner opens a trade with her name and offers, shows what the
// player puts on or takes back, takes back both accepts when the offers
// change, accepts with the player and, at the second accept, hands the
// items over: the trade closes and the new inventory follows. Every read
// gives up after 10 s.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "support/scripted_server.h"
#include "support/test_support.h"

namespace
{

typedef std::vector<uint8_t> bytes;

class Peer
{
public:
	explicit Peer(uint16_t port)
	{
		fd_ = socket(AF_INET, SOCK_STREAM, 0);
		timeval limit = {10, 0};
		setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_port = htons(port);
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		connected_ = connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
	}
	~Peer() { close(fd_); }
	Peer(const Peer &) = delete;
	Peer &operator=(const Peer &) = delete;

	bool connected() const { return connected_; }
	bool send(const bytes &b) { return write(fd_, b.data(), b.size()) == static_cast<ssize_t>(b.size()); }
	// The next whole frame (header and payload), empty when none came.
	bytes frame()
	{
		bytes header = receive(3);
		if (header.size() < 3)
			return {};
		bytes payload = receive(static_cast<size_t>(header[1] | header[2] << 8) - 1);
		header.insert(header.end(), payload.begin(), payload.end());
		return header;
	}

private:
	bytes receive(size_t count)
	{
		bytes got(count);
		size_t have = 0;
		while (have < count) {
			ssize_t n = read(fd_, got.data() + have, count - have);
			if (n <= 0)
				break;
			have += static_cast<size_t>(n);
		}
		got.resize(have);
		return got;
	}

	int fd_ = -1;
	bool connected_ = false;
};

// The next two frames, in the order they came.
bytes two_frames(Peer &peer)
{
	bytes first = peer.frame();
	bytes second = peer.frame();
	first.insert(first.end(), second.begin(), second.end());
	return first;
}

bytes u32(uint32_t v) { return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)}; }

bytes operator+(bytes a, const bytes &b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

// A 10-byte inventory record without a unique id.
bytes item(uint16_t image, uint32_t quantity, uint8_t pos, uint8_t flags)
{
	return bytes{(uint8_t)image, (uint8_t)(image >> 8)} + u32(quantity) + bytes{pos, flags, 0xff, 0xff};
}

bytes ground_item(uint16_t image, uint32_t quantity, uint8_t slot)
{
	return bytes{(uint8_t)image, (uint8_t)(image >> 8)} + u32(quantity) + bytes{slot};
}

bytes text(uint8_t type, const std::string &line)
{
	return qvtest::frame(type, bytes{0x83} + bytes(line.begin(), line.end()));
}

const uint8_t MOVE_TO = 1, DROP_ITEM = 22, PICK_UP_ITEM = 23, INSPECT_BAG = 25, USE_INVENTORY_ITEM = 31;
const uint8_t INVENTORY_ITEM_TEXT = 20, GET_NEW_INVENTORY_ITEM = 21, REMOVE_ITEM_FROM_INVENTORY = 22,
	      HERE_YOUR_GROUND_ITEMS = 23, GET_NEW_GROUND_ITEM = 24, REMOVE_ITEM_FROM_GROUND = 25, GET_NEW_BAG = 27,
	      REMOVE_BAG = 29, HERE_YOUR_INVENTORY = 19;

TEST(ScriptedServerItems, DropsFillBagsAndPickUpsEmptyThemByTheQuantitiesAsked)
{
	qvtest::TempDir dir;
	qvtest::write_file(dir.file("main.json"), qvtest::scenario_json({
		R"({"accept": true})",
		R"({"serve": {"ms": 30000, "actor": 1, "from": [10, 10], "step_ms": 10,
			"inventory": [{"pos": 0, "image": 10, "quantity": 12, "flags": 14},
				      {"pos": 1, "image": 5, "quantity": 3, "flags": 12}],
			"item_names": {"10": "Pomme"},
			"bags": [{"id": 0, "at": [10, 10], "items": [{"image": 20, "quantity": 3, "flags": 12}]}],
			"replies": [{"type": 31, "send": [{"type": 21, "payload": "05 00 02 00 00 00 01 0c ff ff"}]}]}})",
	}));
	qvtest::ScriptedServer server(qvtest::scenario_file, dir.file("main.json"), 30);
	ASSERT_NE(0, server.port()) << server.finish(1);
	{
		Peer peer(server.port());
		ASSERT_TRUE(peer.connected());
		EXPECT_EQ(qvtest::frame(HERE_YOUR_INVENTORY, bytes{2} + item(10, 12, 0, 14) + item(5, 3, 1, 12)),
			  peer.frame());

		// 5 of the 12 apples dropped where bag 0 lies: into that bag.
		ASSERT_TRUE(peer.send(qvtest::frame(DROP_ITEM, bytes{0} + u32(5))));
		EXPECT_EQ(qvtest::frame(GET_NEW_INVENTORY_ITEM, item(10, 7, 0, 14)), peer.frame());
		EXPECT_EQ(text(INVENTORY_ITEM_TEXT, "Tu as pos\xe9 par terre : 5 Pomme."), peer.frame());
		ASSERT_TRUE(peer.send(qvtest::frame(INSPECT_BAG, {0})));
		EXPECT_EQ(qvtest::frame(HERE_YOUR_GROUND_ITEMS, bytes{2} + ground_item(20, 3, 0) + ground_item(10, 5, 1)),
			  peer.frame());

		// 2 apples back onto their stack, then more than are left: the rest.
		ASSERT_TRUE(peer.send(qvtest::frame(PICK_UP_ITEM, bytes{1} + u32(2))));
		EXPECT_EQ(qvtest::frame(GET_NEW_INVENTORY_ITEM, item(10, 9, 0, 14)), peer.frame());
		EXPECT_EQ(qvtest::frame(GET_NEW_GROUND_ITEM, ground_item(10, 3, 1)), peer.frame());
		ASSERT_TRUE(peer.send(qvtest::frame(PICK_UP_ITEM, bytes{1} + u32(100))));
		EXPECT_EQ(qvtest::frame(GET_NEW_INVENTORY_ITEM, item(10, 12, 0, 14)), peer.frame());
		EXPECT_EQ(qvtest::frame(REMOVE_ITEM_FROM_GROUND, {1}), peer.frame());
		// The bread into the first free slot; the bag is then empty and goes.
		ASSERT_TRUE(peer.send(qvtest::frame(PICK_UP_ITEM, bytes{0} + u32(3))));
		EXPECT_EQ(qvtest::frame(GET_NEW_INVENTORY_ITEM, item(20, 3, 2, 12)), peer.frame());
		EXPECT_EQ(qvtest::frame(REMOVE_ITEM_FROM_GROUND, {0}), peer.frame());
		EXPECT_EQ(qvtest::frame(REMOVE_BAG, {0}), peer.frame());

		// A drunk potion (the scenario's reply) leaves 2: dropping 9 of them
		// two cells east drops those 2 into a new bag there.
		ASSERT_TRUE(peer.send(qvtest::frame(USE_INVENTORY_ITEM, {1})));
		EXPECT_EQ(qvtest::frame(GET_NEW_INVENTORY_ITEM, item(5, 2, 1, 12)), peer.frame());
		ASSERT_TRUE(peer.send(qvtest::frame(MOVE_TO, {12, 0, 10, 0})));
		EXPECT_EQ(qvtest::frame(2, {1, 0, 22}), peer.frame());
		EXPECT_EQ(qvtest::frame(2, {1, 0, 22}), peer.frame());
		ASSERT_TRUE(peer.send(qvtest::frame(DROP_ITEM, bytes{1} + u32(9))));
		EXPECT_EQ(qvtest::frame(REMOVE_ITEM_FROM_INVENTORY, {1}), peer.frame());
		EXPECT_EQ(text(INVENTORY_ITEM_TEXT, "Tu as pos\xe9 par terre : 2 objet."), peer.frame());
		EXPECT_EQ(qvtest::frame(GET_NEW_BAG, {12, 0, 10, 0, 0}), peer.frame());
		// An empty slot drops nothing: the next answer is the bag's.
		ASSERT_TRUE(peer.send(qvtest::frame(DROP_ITEM, bytes{1} + u32(1))));
		ASSERT_TRUE(peer.send(qvtest::frame(INSPECT_BAG, {0})));
		EXPECT_EQ(qvtest::frame(HERE_YOUR_GROUND_ITEMS, bytes{1} + ground_item(5, 2, 0)), peer.frame());
	}
	EXPECT_EQ("scenario passed", server.finish());
}

const uint8_t TRADE_WITH = 32, ACCEPT_TRADE = 33, PUT_OBJECT_ON_TRADE = 36, REMOVE_OBJECT_FROM_TRADE = 37,
	      LOOK_AT_INVENTORY_ITEM = 19, REJECT_TRADE = 34, EXIT_TRADE = 35;
const uint8_t GET_TRADE_OBJECT = 35, GET_TRADE_ACCEPT = 36, GET_TRADE_REJECT = 37, GET_TRADE_EXIT = 38,
	      REMOVE_TRADE_OBJECT = 39, GET_YOUR_TRADEOBJECTS = 40, GET_TRADE_PARTNER_NAME = 41;

bytes trade_object(uint16_t image, uint32_t quantity, uint8_t slot, uint8_t side)
{
	return qvtest::frame(GET_TRADE_OBJECT,
			     bytes{(uint8_t)image, (uint8_t)(image >> 8)} + u32(quantity) + bytes{1, slot, side, 0xff, 0xff});
}

TEST(ScriptedServerItems, ATradePartnerShowsTheOffersAcceptsTwiceAndHandsTheItemsOver)
{
	qvtest::TempDir dir;
	qvtest::write_file(dir.file("main.json"), qvtest::scenario_json({
		R"({"accept": true})",
		R"({"serve": {"ms": 30000, "actor": 1, "from": [10, 10],
			"inventory": [{"pos": 0, "image": 10, "quantity": 12, "flags": 14},
				      {"pos": 1, "image": 5, "quantity": 3, "flags": 12}],
			"trade": {"partner": 5, "name": "Voyageuse", "offers": [{"image": 20, "quantity": 2, "flags": 12}]},
			"replies": [{"type": 19, "send": [{"type": 20, "payload": "83", "text": "Po"}]}]}})",
	}));
	qvtest::ScriptedServer server(qvtest::scenario_file, dir.file("main.json"), 30);
	ASSERT_NE(0, server.port()) << server.finish(1);
	const bytes inventory = bytes{2} + item(10, 12, 0, 14) + item(5, 3, 1, 12);
	const bytes accept = qvtest::frame(ACCEPT_TRADE, bytes(16, 0));
	const bytes accepted = qvtest::frame(GET_TRADE_ACCEPT, {0}) + qvtest::frame(GET_TRADE_ACCEPT, {1});
	{
		Peer peer(server.port());
		ASSERT_TRUE(peer.connected());
		EXPECT_EQ(qvtest::frame(HERE_YOUR_INVENTORY, inventory), peer.frame());

		// Another actor (the guard) is no trade partner, and nothing is on
		// trade before one opened: the look's answer comes first.
		ASSERT_TRUE(peer.send(qvtest::frame(TRADE_WITH, u32(2))));
		ASSERT_TRUE(peer.send(qvtest::frame(PUT_OBJECT_ON_TRADE, bytes{1, 0, 0} + u32(1))));
		ASSERT_TRUE(peer.send(qvtest::frame(LOOK_AT_INVENTORY_ITEM, {0})));
		EXPECT_EQ(text(INVENTORY_ITEM_TEXT, "Po"), peer.frame());

		ASSERT_TRUE(peer.send(qvtest::frame(TRADE_WITH, u32(5))));
		EXPECT_EQ(qvtest::frame(GET_TRADE_PARTNER_NAME, bytes{0} + bytes{'V', 'o', 'y', 'a', 'g', 'e', 'u', 's', 'e'}),
			  peer.frame());
		EXPECT_EQ(qvtest::frame(GET_YOUR_TRADEOBJECTS, inventory), peer.frame());
		EXPECT_EQ(trade_object(20, 2, 0, 1), peer.frame());

		// 5 apples, then 50 more: cut to the 7 left; a third put has none.
		ASSERT_TRUE(peer.send(qvtest::frame(PUT_OBJECT_ON_TRADE, bytes{1, 0, 0} + u32(5))));
		EXPECT_EQ(trade_object(10, 5, 0, 0), peer.frame());
		ASSERT_TRUE(peer.send(qvtest::frame(PUT_OBJECT_ON_TRADE, bytes{1, 0, 0} + u32(50))));
		EXPECT_EQ(trade_object(10, 7, 0, 0), peer.frame());
		ASSERT_TRUE(peer.send(qvtest::frame(PUT_OBJECT_ON_TRADE, bytes{1, 0, 0} + u32(1))));
		ASSERT_TRUE(peer.send(accept));
		EXPECT_EQ(accepted, two_frames(peer));

		// Two taken back after both accepted: both accepts are withdrawn.
		ASSERT_TRUE(peer.send(qvtest::frame(REMOVE_OBJECT_FROM_TRADE, bytes{0} + u32(2))));
		EXPECT_EQ(qvtest::frame(GET_TRADE_REJECT, {0}), peer.frame());
		EXPECT_EQ(qvtest::frame(GET_TRADE_REJECT, {1}), peer.frame());
		EXPECT_EQ(qvtest::frame(REMOVE_TRADE_OBJECT, u32(2) + bytes{0, 0}), peer.frame());

		// A reject takes back the player's accept only.
		ASSERT_TRUE(peer.send(accept));
		EXPECT_EQ(accepted, two_frames(peer));
		ASSERT_TRUE(peer.send(qvtest::frame(REJECT_TRADE)));
		EXPECT_EQ(qvtest::frame(GET_TRADE_REJECT, {0}), peer.frame());

		// Two accepts: the 10 apples go, the bread comes into a free slot.
		ASSERT_TRUE(peer.send(accept));
		EXPECT_EQ(accepted, two_frames(peer));
		ASSERT_TRUE(peer.send(accept));
		EXPECT_EQ(accepted, two_frames(peer));
		EXPECT_EQ(qvtest::frame(GET_TRADE_EXIT), peer.frame());
		EXPECT_EQ(qvtest::frame(HERE_YOUR_INVENTORY,
					bytes{3} + item(10, 2, 0, 14) + item(5, 3, 1, 12) + item(20, 2, 2, 12)),
			  peer.frame());

		// A trade left with the abort corner is closed at once.
		ASSERT_TRUE(peer.send(qvtest::frame(TRADE_WITH, u32(5))));
		for (int frames = 0; frames < 3; frames++)
			peer.frame();
		ASSERT_TRUE(peer.send(qvtest::frame(EXIT_TRADE)));
		EXPECT_EQ(qvtest::frame(GET_TRADE_EXIT), peer.frame());
	}
	EXPECT_EQ("scenario passed", server.finish());
}

} // namespace

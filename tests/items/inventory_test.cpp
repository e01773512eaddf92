// The inventory records: the four server messages through the dispatcher
// (whole frames, so the size rules are tested with the handlers), the pending
// uses and their ageing on the main loop's clock, the cooldowns and the
// quantity presets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "client/dispatch.h"
#include "client/multiplayer.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "client/main.h"
#include "client/protocol.h"
#include "items/items.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

typedef std::vector<uint8_t> bytes;

// Builds a whole message: the type, a 16-bit length with the low byte first, then the payload. The
// length counts the type byte but not itself, hence size + 1: a payload of 400 bytes gives 401,
// sent as 0x91 0x01, in a frame of 403 bytes.
bytes frame(uint8_t type, const bytes &payload)
{
	bytes f = {type, static_cast<uint8_t>((payload.size() + 1) & 0xff), static_cast<uint8_t>((payload.size() + 1) >> 8)};
	f.insert(f.end(), payload.begin(), payload.end());
	return f;
}

void deliver(uint8_t type, const bytes &payload)
{
	bytes f = frame(type, payload);
	dispatch_server_message(f.data(), static_cast<int>(f.size()));
}

// A record: image id, quantity, position, flags and (with uids) the uid.
bytes record(int image, uint32_t quantity, int pos, int flags, int uid = -1, bool with_uid = true)
{
	// Numbers go low byte first: a quantity of 70000 (0x11170) becomes 70 11 01 00 in hex. The
	// record takes 8 bytes, or 10 with the uid, and the default uid of -1 is sent as ff ff.
	bytes r = {static_cast<uint8_t>(image), static_cast<uint8_t>(image >> 8),
		   static_cast<uint8_t>(quantity),       static_cast<uint8_t>(quantity >> 8),
		   static_cast<uint8_t>(quantity >> 16), static_cast<uint8_t>(quantity >> 24),
		   static_cast<uint8_t>(pos),            static_cast<uint8_t>(flags)};
	if (with_uid) {
		r.push_back(static_cast<uint8_t>(uid));
		r.push_back(static_cast<uint8_t>(uid >> 8));
	}
	return r;
}

// Prefixes the records with their count in a single byte. GET_NEW_INVENTORY_ITEM has no such
// count, so its tests deliver bare records.
bytes inventory(const std::vector<bytes> &records)
{
	bytes p = {static_cast<uint8_t>(records.size())};
	for (const bytes &r : records)
		p.insert(p.end(), r.begin(), r.end());
	return p;
}

// Fixture for the item records. Logging, translations and the chat history are set up once for the
// suite, while the slots, the clock and the item text are globals put back before each test.
class Inventory : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The temporary home comes first, so that the configuration path asked for next, and the
		// log opened after it, belong to the test run.
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_logging("log");
		init_translatables();
		load_translatables();
		init_chat_history();
		create_tcp_out_mutex();
	}
	static void TearDownTestSuite()
	{
		free_chat_history();
		free_translations();
	}
	void SetUp() override
	{
		memset(item_list, 0, sizeof(item_list));
		// Zeroed memory is not a valid idle slot: -1 means that no use is pending, and the
		// cooldown length is used as a divisor, so its resting value is 1.
		for (item &slot : item_list) {
			slot.pending_action = -1;
			slot.cooldown_length = 1;
		}
		// Records are read as 10 bytes while this is set; a test sending 8-byte records must clear
		// it first.
		item_uid_enabled = 1;
		cur_time = 100000;
		inventory_text[0] = 0;
	}
};

TEST_F(Inventory, TheWholeInventoryReplacesEverySlotAndKeepsTheCooldownOfAnUnchangedPicture)
{
	item_list[2] = {};
	item_list[2].image_id = 7;
	item_list[2].quantity = 3;
	item_list[2].cooldown_end = 150000;
	item_list[2].cooldown_length = 30000;
	item_list[4].image_id = 8;
	item_list[4].quantity = 1;
	item_list[4].cooldown_end = 150000;
	item_list[9].quantity = 5; // not named: becomes empty
	int serial = inventory_text_serial;
	// Slot 2 keeps its picture 7, slot 4 changes from 8 to 9, and the record for position 44 is
	// one past the last slot. Slot 40 gets a quantity that needs more than 16 bits.
	deliver(HERE_YOUR_INVENTORY, inventory({record(7, 10, 2, 0x0f, 1234), record(9, 1, 4, 0x08),
						record(11, 2, 44, 0), record(12, 70000, 40, 0x02, 40000)}));
	EXPECT_EQ(10, item_list[2].quantity);
	EXPECT_EQ(150000u, item_list[2].cooldown_end) << "same picture: the cooldown runs on";
	EXPECT_EQ(0u, item_list[4].cooldown_end) << "a new picture has no cooldown";
	EXPECT_EQ(1, item_list[4].cooldown_length);
	EXPECT_EQ(0, item_list[9].quantity);
	EXPECT_EQ(1234, item_list[2].uid);
	EXPECT_EQ(-1, item_list[4].uid);
	// The uid is held as a signed 16-bit number, so 40000 reads back as 40000 - 65536 = -25536.
	EXPECT_EQ(static_cast<int16_t>(40000), item_list[40].uid);
	EXPECT_EQ(70000, item_list[40].quantity);
	// Flag bits 0, 1, 3, 2 in that order of words.
	EXPECT_EQ(1, item_list[2].flag_bit0);
	EXPECT_EQ(1, item_list[2].ingredient);
	EXPECT_EQ(1, item_list[2].usable);
	EXPECT_EQ(1, item_list[2].stackable);
	// Slot 4 was sent 0x08 and slot 40 0x02, one bit each, which shows that the bits are not mixed
	// up; 0x0f in slot 2 sets all four.
	EXPECT_EQ(0, item_list[4].stackable);
	EXPECT_EQ(1, item_list[4].usable);
	EXPECT_EQ(1, item_list[40].ingredient);
	EXPECT_EQ(0, item_list[40].usable);
	EXPECT_EQ(0, inventory_text_serial) << "the message is reset with the inventory";
	(void)serial;
}

TEST_F(Inventory, AnEmptyListEmptiesEverySlotAndABadLengthChangesNothing)
{
	item_list[3].quantity = 4;
	item_list[3].cooldown_end = 120000;
	// The order matters, as the cases share slot 3: the two bad lengths must leave its 4 untouched
	// before the last case empties it. A count of 0 calls for a payload of exactly one byte, so
	// {0, 1, 2} is too long, and {} lacks even the count.
	const struct {
		bytes payload;
		int quantity_left;
		const char *warning;
	} cases[] = {
		{{0, 1, 2}, 4, "CAUTION(2): Possibly forged HERE_YOUR_INVENTORY packet received."},
		{{}, 4, "CAUTION: Possibly forged HERE_YOUR_INVENTORY packet received."},
		{{0}, 0, nullptr},
	};
	for (const auto &c : cases) {
		// Cleared in each round so that the handler's setting it can be seen.
		item_uid_enabled = 0;
		qvtest::take_main_log();
		deliver(HERE_YOUR_INVENTORY, c.payload);
		std::string log = qvtest::take_main_log();
		EXPECT_EQ(c.quantity_left, item_list[3].quantity) << c.payload.size();
		if (c.warning) {
			EXPECT_NE(std::string::npos, log.find(c.warning)) << c.warning;
		}
		if (!c.payload.empty()) {
			EXPECT_EQ(1, item_uid_enabled) << "set before the length is checked";
		}
	}
	EXPECT_EQ(120000u, item_list[3].cooldown_end) << "emptied slots keep their cooldowns";
}

TEST_F(Inventory, NewItemRecordsUpdateEachSlotAndIgnorePosition44)
{
	// The number of records follows from the length: 30 bytes with uids on make three records of
	// 10. The one for position 44 sits in the middle, so the record after it must still be stored.
	deliver(GET_NEW_INVENTORY_ITEM, [] {
		bytes p = record(20, 3, 5, 0x04, 77);
		bytes q = record(21, 9, 44, 0x04, 78);
		bytes r = record(22, 1, 43, 0, 79);
		p.insert(p.end(), q.begin(), q.end());
		p.insert(p.end(), r.begin(), r.end());
		return p;
	}());
	EXPECT_EQ(3, item_list[5].quantity);
	EXPECT_EQ(20, item_list[5].image_id);
	EXPECT_EQ(5, item_list[5].pos);
	EXPECT_EQ(77, item_list[5].uid);
	EXPECT_EQ(1, item_list[43].quantity);
	// Shows that the record for position 44 did not land in some other slot.
	for (int i = 0; i < INVENTORY_SLOTS; i++)
		if (i != 5 && i != 43) {
			EXPECT_EQ(0, item_list[i].quantity) << i;
		}
	// Without uids the records are 8 bytes and the uid is -1.
	item_uid_enabled = 0;
	// Two records of 8 bytes; the uid argument is ignored when with_uid is false.
	bytes p = record(30, 2, 6, 0, 0, false);
	bytes q = record(31, 4, 7, 0, 0, false);
	p.insert(p.end(), q.begin(), q.end());
	deliver(GET_NEW_INVENTORY_ITEM, p);
	EXPECT_EQ(2, item_list[6].quantity);
	EXPECT_EQ(-1, item_list[6].uid);
	EXPECT_EQ(4, item_list[7].quantity);
	EXPECT_EQ(31, item_list[7].image_id);
}

TEST_F(Inventory, ANewItemInAnEmptySlotOrWithAnotherPictureLosesTheCooldown)
{
	// A cooldown survives only when the slot held something and the picture is the same. The
	// second case has the same picture but an old quantity of 0, so it counts as a new item.
	const struct {
		int old_image, old_quantity, new_image;
		uint32_t cooldown_after;
	} cases[] = {{5, 2, 5, 200000}, {5, 0, 5, 0}, {5, 2, 6, 0}};
	for (const auto &c : cases) {
		item_list[8].image_id = c.old_image;
		item_list[8].quantity = c.old_quantity;
		item_list[8].cooldown_end = 200000;
		item_list[8].cooldown_length = 5000;
		deliver(GET_NEW_INVENTORY_ITEM, record(c.new_image, 1, 8, 0, 1));
		EXPECT_EQ(c.cooldown_after, item_list[8].cooldown_end) << c.old_quantity << " " << c.new_image;
	}
}

TEST_F(Inventory, RemovedPositionsEmptyTheirSlotsAndKeepTheRest)
{
	for (int s : {1, 2, 40}) {
		item_list[s].quantity = 5;
		item_list[s].image_id = 50 + s;
	}
	// The payload is a plain list of positions, one byte each. 200 is no slot and must be passed
	// over without harm to the others.
	deliver(REMOVE_ITEM_FROM_INVENTORY, {1, 40, 200});
	EXPECT_EQ(0, item_list[1].quantity);
	EXPECT_EQ(51, item_list[1].image_id) << "the other fields stay";
	EXPECT_EQ(5, item_list[2].quantity);
	EXPECT_EQ(0, item_list[40].quantity);
}

TEST_F(Inventory, AUseAnsweredInTimeAsksForItsSoundAndAStaleOneIsForgotten)
{
	const struct {
		int waited_ms;
		int sound;
	} cases[] = {{0, USE_INVENTORY_ITEM}, {1999, USE_INVENTORY_ITEM}, {2000, 0}, {5000, 0}};
	for (const auto &c : cases) {
		item_list[3].quantity = 1;
		item_list[3].pending_action = USE_INVENTORY_ITEM;
		item_list[3].pending_action_ms = 0;
		// The first call gives the ageing its starting time and must leave the use pending; the
		// second adds the wait. Later rounds begin at 500000 again, so the clock also steps back
		// between them, for example from 501999.
		age_item_actions(500000);
		age_item_actions(500000 + c.waited_ms);
		EXPECT_EQ(c.waited_ms >= 2000 ? -1 : USE_INVENTORY_ITEM, item_list[3].pending_action) << c.waited_ms;
		// A use forgotten at 2000 ms gives 0, meaning no sound; one still pending gives its own
		// action. Either way the slot ends up idle, with its waiting time back at 0.
		EXPECT_EQ(c.sound, finish_pending_action(3)) << c.waited_ms;
		EXPECT_EQ(-1, item_list[3].pending_action);
		EXPECT_EQ(0, item_list[3].pending_action_ms);
	}
}

TEST_F(Inventory, TheFirstAnsweredSlotOfAUseWithPlaysItsSoundTheSecondNothing)
{
	item_list[1].pending_action = ITEM_ON_ITEM;
	item_list[2].pending_action = ITEM_ON_ITEM;
	item_list[1].quantity = item_list[2].quantity = 1;
	// Slot 2 is answered before slot 1 on purpose: the sound goes to whichever answer comes first,
	// not to the lower slot.
	EXPECT_EQ(ITEM_ON_ITEM, finish_pending_action(2));
	EXPECT_EQ(ITEM_ON_ITEM, item_list[1].pending_action) << "the other slot waits on";
	EXPECT_EQ(0, finish_pending_action(1));
	EXPECT_EQ(0, finish_pending_action(1)) << "nothing pending: nothing happens";
	// An update of the slot finishes its use too.
	item_list[4].pending_action = USE_INVENTORY_ITEM;
	// Both an update and a removal count as the server's answer, so neither may leave the slot
	// waiting.
	deliver(GET_NEW_INVENTORY_ITEM, record(9, 2, 4, 0x08, 5));
	EXPECT_EQ(-1, item_list[4].pending_action);
	item_list[4].pending_action = USE_INVENTORY_ITEM;
	deliver(REMOVE_ITEM_FROM_INVENTORY, {4});
	EXPECT_EQ(-1, item_list[4].pending_action);
}

TEST_F(Inventory, CooldownsReplaceEveryEarlierOneAndALengthOfZeroStaysADivisor)
{
	// A cooldown that no payload below mentions; it must be gone after the first message.
	item_list[9].cooldown_end = 777;
	item_list[9].cooldown_length = 5000;
	// In a record of five bytes the first is the slot, the second the length and the fourth the
	// time left, both in seconds: 30 becomes 30000 ms, and 10 ends at 100000 + 10000 = 110000. The
	// second payload adds a record for position 44 and a stray byte, neither of which changes slot
	// 5. Three bytes hold no whole record, yet the earlier cooldowns are still cleared.
	const struct {
		bytes payload;
		uint32_t end5;
		int length5;
	} cases[] = {
		{{5, 30, 1, 10, 1}, 110000, 30000},
		{{5, 30, 1, 10, 1, 44, 3, 0, 3, 0, 9}, 110000, 30000},
		{{5, 0, 0, 4, 0}, 104000, 1},
		{{1, 2, 3}, 0, 1},
	};
	for (const auto &c : cases) {
		deliver(GET_ITEMS_COOLDOWN, c.payload);
		EXPECT_EQ(c.end5, item_list[5].cooldown_end) << c.payload.size();
		EXPECT_EQ(c.length5, item_list[5].cooldown_length) << c.payload.size();
		EXPECT_EQ(0u, item_list[9].cooldown_end);
		EXPECT_EQ(1, item_list[9].cooldown_length);
	}
}

TEST_F(Inventory, TheItemTextIsKeptColourFirstAndBounded)
{
	int serial = inventory_text_serial;
	deliver(INVENTORY_ITEM_TEXT, {135, 'P', 'o', 'm', 'm', 'e'});
	// 135 is 0x87, the colour byte, kept in front of the letters. The escape ends before the P,
	// which is no hex digit.
	EXPECT_EQ(std::string("\x87Pomme"), inventory_text);
	EXPECT_EQ(serial + 1, inventory_text_serial);
	deliver(INVENTORY_ITEM_TEXT, bytes(400, 'a'));
	EXPECT_EQ(298u, strlen(inventory_text));
	set_inventory_text(7, std::string(400, 'b').c_str());
	// Colour 7 is stored as 127 + 7 = 134. The bound of 298 includes this byte, leaving 297 for
	// the text.
	EXPECT_EQ(static_cast<char>(134), inventory_text[0]);
	EXPECT_EQ(298u, strlen(inventory_text));
	EXPECT_EQ(0, inventory_text[299]);
	set_inventory_text(7, "");
	// An empty text gets no colour byte, so a first byte of 0 is enough to tell that there is no
	// message.
	EXPECT_EQ(0, inventory_text[0]);
	// Two messages and two direct calls: the serial moves on even when the text is cut or empty.
	EXPECT_EQ(serial + 4, inventory_text_serial);
}

TEST_F(Inventory, PresetsResetToTheirDefaultsAndABadIndexIsOnlyLogged)
{
	// Spoils the presets first, so that a reset that did nothing would be noticed.
	for (int i = 0; i < 6; i++) {
		item_quantities.preset[i].value = 999;
		safe_strncpy(item_quantities.preset[i].text, "999", 12);
	}
	const int defaults[] = {1, 5, 10, 20, 50, 100};
	for (int i = 0; i < 6; i++) {
		reset_quantity(i);
		EXPECT_EQ(defaults[i], item_quantities.preset[i].value);
		EXPECT_EQ(std::to_string(defaults[i]), item_quantities.preset[i].text);
		// Value, text and length describe the same number and must change together: 100 goes with
		// "100" and 3.
		EXPECT_EQ(static_cast<int>(std::to_string(defaults[i]).size()), item_quantities.preset[i].length);
	}
	// Entry 6 exists in the array but has no default, so it must keep its 42 when the reset is
	// refused.
	item_quantities.preset[6].value = 42;
	qvtest::take_main_log();
	reset_quantity(6);
	EXPECT_EQ(42, item_quantities.preset[6].value);
	EXPECT_NE(std::string::npos,
		  qvtest::take_main_log().find("Trying to reset invalid element of quantities, pos = 6"));
}

} // namespace

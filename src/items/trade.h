// A trade: the server-run exchange with one other player. Both offers (16
// slots a side) are kept as the server sends them; the trade window shows
// them side by side, puts inventory or storage items on the trade, takes
// them back, looks at them, chooses for each received item whether it goes
// to the inventory or the storage, accepts in two steps, rejects or aborts.
// The client never changes an offer on its own. Main thread only.
#ifndef QV_ITEMS_TRADE_H
#define QV_ITEMS_TRADE_H

#include <cstdint>

const int TRADE_SLOTS = 16;
const int TRADE_PARTNER_NAME_CHARS = 31;

// One offered item.
struct trade_item {
	int storage;  // from (own side) or to (partner side): 1 inventory, 2 storage
	int image_id;
	int quantity; // 0 empty slot
	int16_t uid;  // -1 when the server sends no uids
};

// Per trade: the player's 16 slots, then the partner's 16, by trade slot.
extern trade_item trade_lists[2 * TRADE_SLOTS];
// Per trade: the accept steps of the player and of the partner (0 none, 1
// first accept, 2 final accept).
extern int trade_you_accepted;
extern int trade_other_accepted;
// Per trade: storage items may go on the trade and received items into the
// storage; the partner's name (terminated).
extern int trade_storage_available;
extern char trade_partner_name[TRADE_PARTNER_NAME_CHARS + 1];

// Whole run: the trade window's id, -1 while not created.
extern int trade_win;

// Server messages (payloads with their real length).
void get_trade_object(const uint8_t *payload, int length);
void remove_trade_object(const uint8_t *payload, int length);
// The trade's start: the offers cleared, the inventory loaded, the trade
// and inventory windows opened, the manufacture and magic windows hidden.
void get_your_trade_objects(const uint8_t *payload, int length);
void get_trade_partner_name(const uint8_t *payload, int length);

// Creates the trade window on first use, else shows and raises it.
void display_trade_window();

#endif

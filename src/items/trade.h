// The trade window: the items two players exchange. Main
// thread only.
#ifndef QV_ITEMS_TRADE_H
#define QV_ITEMS_TRADE_H

#include <cstdint>

// Whole run: the trade window's id, -1 while not created.
extern int trade_win;

// Per trade: the acceptance steps of the player and of the partner.
extern int trade_accept_own;
extern int trade_accept_partner;

// Server messages of the trade (payloads with their real length; the name
// terminated).
void get_trade_object(const uint8_t *payload, int length);
void remove_trade_object(const uint8_t *payload, int length);
void get_your_trade_objects(const uint8_t *payload, int length);
void get_trade_partner_name(const char *name, int length);

#endif

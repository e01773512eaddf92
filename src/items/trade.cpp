#include "items/trade.h"

// Whole run.
int trade_win = -1;

// Per trade.
int trade_accept_own = 0;
int trade_accept_partner = 0;

// The trade window's item lists arrive with it; until then these messages
// change nothing.
void get_trade_object(const uint8_t *, int) {}
void remove_trade_object(const uint8_t *, int) {}
void get_your_trade_objects(const uint8_t *, int) {}
void get_trade_partner_name(const char *, int) {}

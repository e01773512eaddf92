#include "items/trade_log.h"

// Option.
int trade_log_mode = 0;

// The trade log compares inventories around a trade; it arrives with the
// trade window.
void trade_log_on_inventory() {}
void trade_log_on_storage() {}
void trade_log_trade_closed() {}

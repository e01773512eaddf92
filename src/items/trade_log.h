// The trade log: every completed trade, printed to the console, appended to
// a per-character file, or both. So far only the option that chooses.
// Main thread only.
#ifndef QV_ITEMS_TRADE_LOG_H
#define QV_ITEMS_TRADE_LOG_H

#include <cstdint>

// Option (whole run): 0 no log, 1 console, 2 file, 3 console and file.
extern int trade_log_mode;

// The trade log's steps: after an inventory, after a storage list, when a
// trade closes.
void trade_log_on_inventory();
void trade_log_on_storage();
void trade_log_trade_closed();

#endif

// The trade log: every completed trade, printed to the console, appended to
// the player's "trade_<name>.log" in the per-server folder, or both. The
// final accept takes a snapshot of both offers, the server's closing of
// the trade makes it pending, an aborted or failed trade forgets it, and
// the next inventory or storage list (the trade's result applied) writes
// it. The file's name is made from the login name at each write, so every
// character of a run logs into its own file. Main thread only.
#ifndef QV_ITEMS_TRADE_LOG_H
#define QV_ITEMS_TRADE_LOG_H

#include <cstdint>

struct trade_item;

// Option (whole run): 0 no log, 1 console, 2 file, 3 console and file.
extern int trade_log_mode;

// The final accept: copies of both offers (count slots each) and names.
void trade_log_accepted(const char *partner_name, const trade_item *own, const trade_item *partner, int count);
// The server closed the trade window.
void trade_log_trade_closed();
// The server says the trade was aborted or failed.
void trade_log_abort();
// After an inventory, after a storage list: a pending entry is written.
void trade_log_on_inventory();
void trade_log_on_storage();

// The log file's name for a login name (no folder).
void trade_log_file_name(const char *login, char *out, int size);

#endif

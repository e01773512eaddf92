// The trade log: every completed trade, printed to the console, appended to
// a per-character file, or both. So far only the option that chooses.
// Main thread only.
#ifndef QV_ITEMS_TRADE_LOG_H
#define QV_ITEMS_TRADE_LOG_H

// Option (whole run): 0 no log, 1 console, 2 file, 3 console and file.
extern int trade_log_mode;

#endif

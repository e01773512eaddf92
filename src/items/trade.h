// The trade window: the items two players exchange. Main
// thread only.
#ifndef QV_ITEMS_TRADE_H
#define QV_ITEMS_TRADE_H

// Whole run: the trade window's id, -1 while not created.
extern int trade_win;

#endif

#include "character/counters.h"

// Option.
int floating_session_counters = 0;

// The counters window and its file arrive with the character windows;
// until then nothing is counted.
void set_pending_product(const char *, int) {}
void count_critical_failure(const char *) {}
void count_break(const char *) {}
void load_counters() {}

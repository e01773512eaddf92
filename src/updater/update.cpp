#include "updater/update.h"

// Option.
int autoupdate = 1;

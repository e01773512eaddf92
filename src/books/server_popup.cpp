#include "books/server_popup.h"

// Option.
int serverpopup = 1;

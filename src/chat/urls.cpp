#include "chat/urls.h"

// Option.
char browser[71] = "";

#include "books/server_popup.h"

// Option.
int serverpopup = 1;

void reset_popup_list()
{
}

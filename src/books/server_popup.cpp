#include "books/server_popup.h"

// Option.
int serverpopup = 1;

// The popup windows arrive with the books and dialogues.
void popup_create_from_network(const uint8_t *, int) {}

void reset_popup_list()
{
}

#include "chat/urls.h"

// Option.
char browser[71] = "";

void clear_url_list()
{
}

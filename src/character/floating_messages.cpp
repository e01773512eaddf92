#include "character/floating_messages.h"

// No text can be queued until the message table exists.
void draw_floating_messages(int, float)
{
}

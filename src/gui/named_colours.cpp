#include "gui/named_colours.h"

void init_named_colours()
{
}

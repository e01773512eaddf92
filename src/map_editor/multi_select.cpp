#include "map_editor/multi_select.h"

void reset_mult_obj()
{
}

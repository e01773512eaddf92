#include "gui/context_menu.h"

void cm_check_close(int)
{
}

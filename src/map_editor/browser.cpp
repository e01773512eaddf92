#include "map_editor/browser.h"

int browser_win = -1;

void init_browser()
{
}

void display_browser()
{
}

#include "chat/ignore.h"

// Options.
int use_global_ignores = 1;
int save_ignores = 1;

void load_all_ignores()
{
}

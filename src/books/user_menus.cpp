#include "books/user_menus.h"

// Option.
int enable_user_menus = 0;

// No bar exists yet to show or hide.
void toggle_user_menus(int *var)
{
	*var = !*var;
}

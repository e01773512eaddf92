#include "character/spells.h"

#include "gui/qvwindows.h"

// Whole run.
int sigil_win = -1;
int quickspell_win = -1;
int quickspells_size = 6;

void resize_quickspell_window(int slot)
{
	(void)slot;
	window_record *win = get_window_record(quickspell_win);
	if (!win)
		return;
	win->width = QUICKSPELL_SLOT_SIZE;
	win->height = QUICKSPELL_SLOT_SIZE * quickspells_size;
}

void load_spells_xml()
{
}

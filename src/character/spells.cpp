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

// Per connection.
char spell_text[500] = "";
int spell_text_changed = 0;

// The sigils, active spells and quick spells arrive with the magic windows;
// until then these messages change nothing.
void get_your_sigils(uint32_t, uint32_t) {}
void get_active_spell(uint8_t, uint8_t, uint16_t) {}
void get_active_spell_list(const uint8_t *, int) {}
void remove_active_spell(uint8_t) {}
void get_spell_cast(const uint8_t *, int) {}
void load_quickspells() {}

void load_spells_xml()
{
}

// Per connection.
int spell_target_mode = 0;
int selected_quickspell = -1;

// The spell list's requirements arrive with the magic window; until then
// no spell depends on the items.
void update_spell_castability() {}

void restart_active_spell_sounds() {}

// Per connection.
int spell_2_active = 0;

// Spells: the magic window where sigils are put together, and the quick-spell
// bar with the spells the player keeps at hand. Main thread only.
#ifndef QV_CHARACTER_SPELLS_H
#define QV_CHARACTER_SPELLS_H

// Edge of one slot of the quick-spell bar, in pixels.
#define QUICKSPELL_SLOT_SIZE 30

// Whole run: window ids, -1 while not created.
extern int sigil_win;
extern int quickspell_win;
// Option: the number of quick-spell slots shown, 1 to 20.
extern int quickspells_size;

// Sets the number of shown quick-spell slots from quickspells_size and
// resizes the bar; `slot` is unused (callers pass 0).
void resize_quickspell_window(int slot);

// Start-up: the spell definitions.
void load_spells_xml();

#endif

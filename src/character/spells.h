// Spells: the magic window where sigils are put together, and the quick-spell
// bar with the spells the player keeps at hand. Main thread only.
#ifndef QV_CHARACTER_SPELLS_H
#define QV_CHARACTER_SPELLS_H

#include <cstdint>

// Edge of one slot of the quick-spell bar, in pixels.
#define QUICKSPELL_SLOT_SIZE 30

// Whole run: window ids, -1 while not created.
extern int sigil_win;
extern int quickspell_win;
// Per connection: what the server asked a spell to be cast on (2 a ground
// cell, 3 an actor, 0 nothing); the quick-spell slot (1-based) chosen for a
// target, -1 none.
extern int spell_target_mode;
extern int selected_quickspell;
// Option: the number of quick-spell slots shown, 1 to 20.
extern int quickspells_size;

// Sets the number of shown quick-spell slots from quickspells_size and
// resizes the bar; `slot` is unused (callers pass 0).
void resize_quickspell_window(int slot);

// After every inventory change: which spells the carried items allow.
void update_spell_castability();

// Server messages of the magic: the known sigils (two bit masks), one
// active spell (slot, spell, seconds), the whole list, its end, a cast
// (payload with its real length) and the count of casts of a spell.
void get_your_sigils(uint32_t sigils, uint32_t more_sigils);
void get_active_spell(uint8_t slot, uint8_t spell, uint16_t seconds);
void get_active_spell_list(const uint8_t *payload, int length);
void remove_active_spell(uint8_t slot);
void get_spell_cast(const uint8_t *payload, int length);
// After the sound is turned on again or every sound was stopped (the sound
// tick, with the actor list lock held): the active spells' looping sounds
// start again. No active spell keeps a sound yet, so there is none to
// restart.
void restart_active_spell_sounds();
// Per player: the quick-spell bar.
void load_quickspells();
// Per connection: the last spell text (wrapped) and whether it changed
// since the spells window drew it.
extern char spell_text[500];
extern int spell_text_changed;

// Start-up: the spell definitions.
void load_spells_xml();

// Per connection: set while the poison spell (id 2) is active on the player.
extern int spell_2_active;

#endif

// Buffs: the temporary states the server gives actors, as bits of the
// actor record (ADD_NEW_ACTOR carries bits 0..18, SEND_BUFFS all 32). Bits
// 2 and 6 keep an effect running on the actor while set; bits 1..6 show an
// icon (a cell of "textures/sigils.dds") under the name; bit 0 makes the
// actor translucent and bit 10 makes it run. Main thread only.
#ifndef QV_ACTORS_BUFFS_H
#define QV_ACTORS_BUFFS_H

#include <cstdint>

const uint32_t BUFF_INVISIBILITY = 0x1;
const uint32_t BUFF_MAGIC_PROTECTION = 0x4;
const uint32_t BUFF_SHIELD = 0x40;
const uint32_t BUFF_DOUBLE_SPEED = 0x400;
const int BUFF_ICON_SIZE = 32;

// SEND_BUFFS, and the creation handlers: stores the bits of the actor with
// that id (if any) and updates its effects.
void set_actor_buffs(int actor_id, uint32_t buffs);
// Starts the effects of set bits and recalls those of cleared bits.
void update_actor_buff_effects(int actor_id);
// The sigil cells of the icons of those bits, in drawing order; returns
// their number (at most 6).
int get_buff_icon_cells(uint32_t buffs, int cells[6]);
// Draws the icon row under the banner anchored at window point (x, y, z).
void draw_actor_buff_icons(int actor_id, float x, float y, float z);

#endif

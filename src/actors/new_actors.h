// Enhanced (multi-part) actors: player characters and creatures assembled
// from the body-part tables of their type, with a skin slot the rendering
// core paints from the parts' textures. Every part index of a message is
// checked against its table (out of range or a missing table counts as
// "none"). Wear and unwear changes of an actor created with deferral wait
// in its record's queue for the next state pass. Main thread.
#ifndef QV_ACTORS_NEW_ACTORS_H
#define QV_ACTORS_NEW_ACTORS_H

#include <cstdint>

struct actor;
struct enhanced_actor;

// ADD_ENHANCED_ACTOR.
void handle_add_enhanced_actor(const uint8_t *payload, int length);
// ACTOR_WEAR_ITEM and ACTOR_UNWEAR_ITEM (slots 0..7).
void handle_actor_wear_item(int actor_id, uint8_t slot, uint8_t item);
void handle_actor_unwear_item(int actor_id, uint8_t slot);
// GET_ACTOR_TITRE.
void set_actor_title(const uint8_t *payload, int length);
// Replays the queued body-part changes of the actor (state pass).
void replay_pending_part_changes(actor *a);
// Whole run: the tint of each glow mode.
extern float glow_colours[5][3];
void init_glow_colours();

#endif

// Enhanced (multi-part) actors: player characters and creatures assembled
// from the body-part tables of their type, with a skin slot that the
// rendering core paints from the parts' texture names. Every part index of
// a message is checked against its table: an index beyond the table, or a
// table the type lacks, counts as "none" (no texture, no mesh). Wear and
// unwear changes first ask for the skin again, then wait in the actor's
// queue for the next state pass, which changes the meshes; a newly worn
// weapon, shield, cape, helmet or neck piece replaces the previous mesh.
// Main thread; the creation keeps actors_list_mutex while it fills the
// record, the wear handlers run under it during the replay.
#ifndef QV_ACTORS_NEW_ACTORS_H
#define QV_ACTORS_NEW_ACTORS_H

#include <cstdint>

struct actor;
struct enhanced_actor;

// Body-part slots of the wear messages.
enum { KIND_OF_WEAPON = 0, KIND_OF_SHIELD, KIND_OF_CAPE, KIND_OF_HELMET, KIND_OF_LEG_ARMOR, KIND_OF_BODY_ARMOR,
       KIND_OF_BOOT_ARMOR, KIND_OF_NECK };
// The part indexes that mean "not worn".
const int SHIELD_NONE = 11, CAPE_NONE = 30, HELMET_NONE = 20, NECK_NONE = 0, WEAPON_NONE = 0;

// Slot of a new enhanced actor that owns `parts`, returned with the lock
// held; -1 (lock not held, parts freed, skin slot released) when the table
// is full.
int create_enhanced_actor(enhanced_actor *parts, float x, float y, float z, float z_rot, float scale, int id,
			  const char *skin_key);
// ADD_ENHANCED_ACTOR.
void handle_add_enhanced_actor(const uint8_t *payload, int length);
// ACTOR_WEAR_ITEM and ACTOR_UNWEAR_ITEM (slots 0..7).
void handle_actor_wear_item(int actor_id, uint8_t slot, uint8_t item);
void handle_actor_unwear_item(int actor_id, uint8_t slot);
// 1 when the change waits for the next state pass, 0 to apply it now.
int queue_actor_part_change(actor *a, int slot, int item);
// GET_ACTOR_TITRE: the title cut to its field.
void set_actor_title(const uint8_t *payload, int length);
// Replays the queued body-part changes of the actor (state pass).
void replay_pending_part_changes(actor *a);
// The preview figure of the character-creation screen (lock released).
actor *add_creation_preview_actor(float x, float y, float z_rot, float scale, int actor_type, int skin, int hair,
				  int shirt, int pants, int boots, int head);
// Whole run: the tint of each glow mode.
extern float glow_colours[5][3];
void init_glow_colours();
// Per connection: the own character's name differs from the login name.
extern int own_name_differs;

#endif

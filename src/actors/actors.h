// Actor records and the table of actors near the player. The server's
// messages create, move and remove them on the main thread; the actor code
// keeps each record's map cluster up to date.
#ifndef QV_ACTORS_ACTORS_H
#define QV_ACTORS_ACTORS_H

#include <cstdint>

struct actor
{
	// Cluster of the walk cell under the actor; actors of another non-zero
	// cluster than the player's are not drawn.
	int16_t map_cluster;
	// Position in walk cells.
	int32_t x_tile_pos, y_tile_pos;
};

const int ENHANCED_ACTOR_TEXTURES = 24;
const int ENHANCED_ACTOR_NAME_SIZE = 128;

// The body parts of a multi-part actor, owned by its actor record. The
// skin calls read only the texture names, in this order: trousers texture
// and mask, boots texture and mask, shirt torso and arms textures, their
// masks, hands texture, head texture, hands mask, head mask, the bare head,
// torso, arms, legs and feet of the body skin, hair, weapon, shield, helmet,
// neck, cape, the bare hands. An empty name is an absent part; a name may
// carry an extension.
struct enhanced_actor
{
	int32_t leading_words[12]; // the actor code's own values
	char textures[ENHANCED_ACTOR_TEXTURES][ENHANCED_ACTOR_NAME_SIZE];
	int32_t trailing_words[6]; // the actor code's own values
};

// Per connection: the player's own actor, null until the server names it.
extern actor *own_actor;

// Option: the size factor of the titles drawn over actors.
extern float taille_titre_texte;

// Options: floating damage and healing numbers; selection by the name
// banner; a backdrop behind banners; the own mana as numbers and as a bar;
// blood on hits.
extern int use_floating_messages;
extern int select_with_mouse_on_banner;
extern int use_alpha_banner;
extern int view_mp;
extern int view_mana_bar;
extern int enable_blood;

#endif

#include "actors/new_actors.h"

#include "actors/actors.h"

float glow_colours[5][3];

void handle_add_enhanced_actor(const uint8_t *, int) {}
void handle_actor_wear_item(int, uint8_t, uint8_t) {}
void handle_actor_unwear_item(int, uint8_t) {}
void set_actor_title(const uint8_t *, int) {}

void replay_pending_part_changes(actor *a)
{
	a->defer_part_changes = 0;
	for (int j = 0; j < a->pending_part_count && j < MAX_PENDING_PART_CHANGES; j++) {
		if (a->pending_part_items[j] < 0)
			handle_actor_unwear_item(a->actor_id, static_cast<uint8_t>(a->pending_part_slots[j]));
		else
			handle_actor_wear_item(a->actor_id, static_cast<uint8_t>(a->pending_part_slots[j]),
					       static_cast<uint8_t>(a->pending_part_items[j]));
	}
	a->pending_part_count = 0;
	a->defer_part_changes = 1;
}

void init_glow_colours() {}

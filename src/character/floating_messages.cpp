#include "character/floating_messages.h"

#include "base/asc.h"
#include "platform/clock.h"

// Whole run.
floating_message floating_messages[FLOATING_MESSAGE_COUNT];

namespace
{

const unsigned int stack_gap = 550;

bool is_live(const floating_message &m, unsigned int now)
{
	return m.lifetime > 0 && static_cast<int>(now - m.start) < m.lifetime;
}

} // namespace

void add_floating_message(int actor_id, const char *text, int direction, float r, float g, float b,
			  int lifetime)
{
	unsigned int now = qv_get_ticks();
	unsigned int start = now;
	floating_message *free_slot = nullptr;
	for (floating_message &m : floating_messages) {
		if (!is_live(m, now)) {
			if (!free_slot)
				free_slot = &m;
			continue;
		}
		if (m.actor_id == actor_id && m.direction == direction && static_cast<int>(start - m.start) < (int)stack_gap)
			start = m.start + stack_gap;
	}
	if (!free_slot || lifetime <= 0)
		return;
	free_slot->actor_id = actor_id;
	safe_strncpy(free_slot->text, text ? text : "", sizeof(free_slot->text));
	free_slot->direction = direction;
	free_slot->r = r, free_slot->g = g, free_slot->b = b;
	free_slot->start = start;
	free_slot->lifetime = lifetime;
}

// The texts are kept above; their rising and fading drawing comes with the
// character windows' text styles.
void draw_floating_messages(int, float)
{
}

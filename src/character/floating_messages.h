// Floating messages: short coloured texts above an actor that drift away
// while they fade (experience, levels, mana, counters, combat information),
// in 25 slots. A burst for one actor and direction shows one after the
// other, 550 ms apart, staggered against the last five messages added; with
// every slot busy a message is dropped. Time is cur_time, the main loop's
// tick. The actors' banner pass draws them. Main thread only.
#ifndef QV_CHARACTER_FLOATING_MESSAGES_H
#define QV_CHARACTER_FLOATING_MESSAGES_H

#include <cstdint>

#define FLOATING_MESSAGE_COUNT 25
#define FLOATING_MESSAGE_TEXT_SIZE 50
#define FLOATING_MESSAGE_HISTORY 5

// Directions: 3 sinks by a tenth of the window height, 5 by a twentieth,
// 2 and 4 slide in from the left and from the right, the rest rise.
struct floating_message {
	int actor_id;
	char text[FLOATING_MESSAGE_TEXT_SIZE]; // at most 49 characters
	uint32_t start_time;                   // cur_time it starts to show; may lie ahead
	uint32_t duration;                     // ms
	int direction;
	uint16_t active;
	float r, g, b;
};

// Whole run.
extern floating_message floating_messages[FLOATING_MESSAGE_COUNT];

void add_floating_message(int actor_id, const char *text, int direction, float r, float g, float b,
			  int duration);
// A change of a value: "name: +d" in green rising, "name: -d" in red
// sinking (1500 ms).
void floating_stat_change(int actor_id, int old_value, int new_value, const char *name);
// A new level: "value name" in blue rising (2000 ms).
void floating_gain(int actor_id, int value, const char *name);
// Forgets every message and the stagger history.
void clear_floating_messages();

// The opacity of a message at cur_time: 1 until its last duration^2/4000
// ms, then falling linearly to 0.
float floating_message_alpha(const floating_message &m);

// Draws the floating texts of one actor while the model-view matrix holds
// that actor's position; height is the height of its overhead texts in
// model units. A negative id draws nothing; expired slots of any actor are
// freed on the way.
void draw_floating_messages(int actor_id, float height);

#endif

// Floating messages: short texts rising above an actor (combat information,
// counters), in 25 slots. A message for the same actor and direction that
// comes less than 550 ms after the previous one starts 550 ms after it, so
// that they stack; with every slot busy the message is dropped. Time from
// the injectable clock. The actors' banner pass draws them. Main thread
// only.
#ifndef QV_CHARACTER_FLOATING_MESSAGES_H
#define QV_CHARACTER_FLOATING_MESSAGES_H

#define FLOATING_MESSAGE_COUNT 25
#define FLOATING_MESSAGE_TEXT_SIZE 50

struct floating_message {
	int actor_id;
	char text[FLOATING_MESSAGE_TEXT_SIZE]; // at most 49 characters
	int direction;
	float r, g, b;
	unsigned int start; // ticks; may lie ahead (stacked)
	int lifetime;       // ms; 0 for a free slot
};

// Whole run.
extern floating_message floating_messages[FLOATING_MESSAGE_COUNT];

void add_floating_message(int actor_id, const char *text, int direction, float r, float g, float b,
			  int lifetime);
// Draws the floating texts of one actor while the model-view matrix holds
// that actor's position; height is the height of its overhead texts in
// model units. A negative id draws nothing.
void draw_floating_messages(int actor_id, float height);

#endif

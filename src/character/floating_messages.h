// Short coloured texts that float above an actor and fade: gains, losses
// and combat information. So far only the drawing entry point the actors'
// banner pass calls; nothing queues a text yet, so nothing is drawn.
// Client only; main thread, inside the drawing of the world.
#ifndef QV_CHARACTER_FLOATING_MESSAGES_H
#define QV_CHARACTER_FLOATING_MESSAGES_H

// Draws the floating texts of one actor while the model-view matrix holds
// that actor's position; height is the height of its overhead texts in
// model units. A negative id draws nothing.
void draw_floating_messages(int actor_id, float height);

#endif

// The banner over every visible actor: the floating damage or heal number,
// for the player's own actor the mana text and bar (from the player's
// stats), the health text and bar, the title and the name in the colour of the
// actor's kind, the buff icons and an optional backdrop, laid out in window
// pixels around the projection of a point above the actor's head; and the
// speech bubble, drawn in the actor's own frame, which ages the overhead
// text by the frame time. The banner under the mouse is recorded for
// selection. Main thread, inside the drawing of the world.
#ifndef QV_ACTORS_ACTOR_BANNER_H
#define QV_ACTORS_ACTOR_BANNER_H

struct actor;

// Display switches (whole run).
extern int show_health_bars;
extern int show_health_numbers;
extern int show_speech_bubbles;
extern int health_as_numbers;
// Per frame: the mouse lies over the player's own banner.
extern int own_banner_hovered;

const int HEALTH_LEVELS = 7;
const int BUBBLE_LINE_LENGTH = 60;

struct health_level
{
	const char *word;
	float lowest, highest, middle;
};
extern const health_level health_levels[HEALTH_LEVELS];

// The level 0..6 of a health ratio.
int health_level_of(float ratio);
// The actor's health ratio; a level above 6 sent by the server is reported
// in the chat and corrected to 6.
float actor_health_ratio(actor *a);
// The colour of a ratio at brightness b and alpha a (into out[4]).
void health_colour(float ratio, float brightness, float alpha, float out[4]);
// The bubble's lines (at most three of at most 60 characters): their
// number.
int split_bubble_text(const char *text, char lines[3][BUBBLE_LINE_LENGTH + 1]);
// The player's own actor shows its mana row (view_mp or view_mana_bar,
// while alive).
bool own_mana_row_shown(const actor *a);
// The rise in pixels of a floating number t ms after it appeared.
float floating_number_rise(int t);

void draw_actor_banner(actor *a, float height);
void draw_actor_bubble(actor *a);

#endif

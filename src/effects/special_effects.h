// The special effects of spells and events (the older effects, drawn
// without the effect engine). Main thread only.
#ifndef QV_EFFECTS_SPECIAL_EFFECTS_H
#define QV_EFFECTS_SPECIAL_EFFECTS_H

// Option: special effects are shown.
extern int special_effects;

#endif

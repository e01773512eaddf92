// The animation of actors: building an animation entry of an actor type
// from a frame element, and switching an actor's running animation with
// blending, its bounding box and its sound. An entry whose animation is -1
// means back to idle. Main thread; cal_actor_set_anim runs with
// actors_list_mutex held by its callers.
#ifndef QV_ACTORS_CAL_H
#define QV_ACTORS_CAL_H

#include "actors/actor_defs.h"

struct actor;

// text: "<animation file> <kind>"; sound_name, sound_scale_text may be null.
actor_anim cal_load_anim(actor_def *def, const char *text, const char *sound_name, const char *sound_scale_text,
			 int duration_ms);
void cal_set_anim_sound(actor_anim *anim, const char *sound_name, const char *sound_scale_text);
void cal_actor_set_anim(int slot, int anim_index, int kind, float duration, float speed, int sound, float sound_scale);
inline void cal_actor_set_anim(int slot, const actor_anim &anim)
{
	cal_actor_set_anim(slot, anim.anim_index, anim.kind, anim.duration, anim.duration_scale, anim.sound,
			   anim.sound_scale);
}
void cal_actor_set_anim_sound(actor *a, int sound, float sound_scale);

// The attachment entry of the actor's pair and whether this actor is the
// held one (plays the entry's held frames); null without a partner.
const attached_actor_def *get_actor_attachment(const actor *a, bool *held);

#endif

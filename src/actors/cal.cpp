/*
 * Loads animations from the text of actor definitions and switches actors from one animation to
 * another. cal_load_anim turns a text into an actor_anim whose values are later handed to
 * cal_actor_set_anim, which fades out what the Cal3D mixer was playing, starts the new animation,
 * records it in the actor and then changes the sound. For actors in a pair, get_actor_attachment
 * supplies the entry that can replace the normal idle animation. An index of -1 stands for no
 * animation in loaded records, but as a request to cal_actor_set_anim it means going idle.
 */
#include "actors/cal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "actors/actors.h"
#include "actors/cal3d_io_wrapper.h"
#include "actors/cal3d_wrapper.h"
#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "text/translate.h"
#include "sound/sound.h"

namespace
{

// Blend times in seconds. The first is used when the caller gives no positive duration, the second
// whenever a plain cycle is replaced.
const float DEFAULT_BLEND = 0.65f;
const float CYCLE_BLEND = 0.15f;

actor_anim empty_anim()
{
	actor_anim anim;
	anim.anim_index = -1;
	anim.kind = 0;
	anim.duration = 0.0f;
	anim.duration_scale = 0.0f;
	anim.sound = -1;
	anim.sound_scale = 0.0f;
	return anim;
}

// A missing text means full volume, while text that is not a number gives 0 through atof.
float sound_scale_of(const char *text)
{
	if (!text || !*text)
		return 1.0f;
	return static_cast<float>(atof(text));
}

// Gives -1, no sound, without a log entry when no name is set or the sound configuration is not
// loaded; only an unknown name is logged.
int sound_of(const char *sound_name, const char *type_name)
{
	if (!sound_name || !*sound_name || !sound_config_loaded)
		return -1;
	int sound = get_sound_index(sound_name);
	if (sound == -1)
		LOG_ERROR("Unknown sound (%s) in actor def: %s", sound_name, type_name);
	return sound;
}

} // namespace

// The text is a file name and a kind, such as "walk.caf 0" for a cycle; both must be there.
// Failures before or during the file load return index -1, though kind and sound may already be
// filled in.
actor_anim cal_load_anim(actor_def *def, const char *text, const char *sound_name, const char *sound_scale_text,
			 int duration_ms)
{
	actor_anim anim = empty_anim();
	// One byte more than the 254 characters sscanf may store, for the closing zero.
	char file[255];
	int kind;
	if (!text || sscanf(text, "%254s %d", file, &kind) != 2) {
		LOG_ERROR("Bad animation formation: %s", text ? text : "");
		return anim;
	}
	anim.kind = kind;
	anim.sound = sound_of(sound_name, def->type_name);
	anim.sound_scale = sound_scale_of(sound_scale_text);
	if (!def->core_model)
		return anim;
	anim.anim_index = CalCoreModel_QVLoadCoreAnimation(def->core_model, file, def->scale);
	if (anim.anim_index == -1) {
		LOG_ERROR("Cal3d error: %s: %s\n", file, CalError::getLastErrorDescription().c_str());
		return anim;
	}
	CalCoreAnimation *core = def->core_model->getCoreAnimation(anim.anim_index);
	if (!core) {
		LOG_ERROR(noanimation_str[0] ? noanimation_str : "No animation: %s!\n", file);
		return anim;
	}
	anim.duration = core->getDuration();
	// The speed that makes the animation last duration_ms: a 2 second animation with 1000 ms gets
	// 2.0. Without a wanted time it plays at its own pace.
	anim.duration_scale = duration_ms > 0 ? anim.duration / (duration_ms * 0.001f) : 1.0f;
	return anim;
}

void cal_set_anim_sound(actor_anim *anim, const char *sound_name, const char *sound_scale_text)
{
	anim->sound = sound_name && *sound_name && sound_config_loaded ? get_sound_index(sound_name) : -1;
	anim->sound_scale = sound_scale_of(sound_scale_text);
}

// Works from either half of a pair, telling them apart by the id, which is negative for a partner.
// Returns null, with held false, when there is no usable other half.
const attached_actor_def *get_actor_attachment(const actor *a, bool *held)
{
	*held = false;
	if (!a || a->attached_actor < 0 || a->attached_actor >= actors_count || !actors_list[a->attached_actor])
		return nullptr;
	const actor *other = actors_list[a->attached_actor];
	bool is_main = a->actor_id >= 0;
	const actor *main = is_main ? a : other;
	const actor *partner = is_main ? other : a;
	if (main->actor_type < 0 || main->actor_type >= MAX_ACTOR_DEFS || partner->actor_type < 0 ||
	    partner->actor_type >= MAX_ACTOR_DEFS)
		return nullptr;
	// The partner's type comes first in the table, whichever half asked. A set holder makes held
	// true for the main actor, a clear one for the partner.
	const attached_actor_def *entry = &attached_actors_defs[partner->actor_type][main->actor_type];
	*held = entry->holder ? is_main : !is_main;
	return entry;
}

// Asking for the animation that is already current does nothing: its time, speed and sound run on.
// Otherwise duration serves both as the recorded length and, in most cases, as the blend time.
void cal_actor_set_anim(int slot, int anim_index, int kind, float duration, float speed, int sound, float sound_scale)
{
	if (slot < 0 || slot >= MAX_ACTORS)
		return;
	actor *a = actors_list[slot];
	if (!a || !a->calmodel || anim_index == a->cur_anim)
		return;
	const actor_def &def = actors_defs[a->actor_type];
	if (anim_index == -1) {
		a->seated = 0;
		a->wait_anim_end = 0;
		kind = 0;
		duration = 0.5f;
		bool held;
		const attached_actor_def *entry = get_actor_attachment(a, &held);
		// A held actor goes idle in the pair's own pose, the other half in its type's normal idle.
		const actor_anim &idle = entry && held ? entry->held_idle : def.frames[cal_actor_idle1_frame];
		anim_index = idle.anim_index;
		speed = idle.duration_scale;
	}
	CalMixer *mixer = a->calmodel->getMixer();
	float delay;
	// How the old animation is ended sets the blend time: a cycle fades over 0.15 s, an action is
	// removed at once, and idle groups are faded below with the same delay as the new animation.
	if (a->idle_groups_active || a->cur_anim == -1) {
		delay = duration > 0 ? duration : DEFAULT_BLEND;
	} else if (a->cur_anim_kind == 0) {
		mixer->clearCycle(a->cur_anim, CYCLE_BLEND);
		delay = CYCLE_BLEND;
	} else if (a->cur_anim_kind == 1) {
		mixer->removeAction(a->cur_anim);
		delay = duration > 0 ? duration : DEFAULT_BLEND;
	} else {
		delay = 0.05f;
	}
	if (a->idle_groups_active)
		for (int g = 0; g < def.idle_group_count && g < MAX_IDLE_GROUPS; g++)
			if (a->idle_group_anims[g].anim_index >= 0)
				mixer->clearCycle(a->idle_group_anims[g].anim_index, delay);
	if (anim_index >= 0) {
		if (kind != 0) {
			CalMixer_ExecuteAction_Stop(mixer, anim_index, delay, 0.0f);
		} else {
			mixer->blendCycle(anim_index, 1.0f, delay);
			CalMixer_SetAnimationTime(mixer, 0.0f);
		}
	}
	a->cur_anim = anim_index;
	a->cur_anim_kind = kind;
	a->anim_duration = duration;
	a->anim_speed = speed;
	a->anim_sound = sound;
	a->anim_sound_scale = sound_scale;
	a->anim_time = 0.0f;
	a->anim_start_time = cur_time;
	// Only actions have an end to wait for; a cycle would keep the actor waiting forever.
	a->wait_anim_end = static_cast<uint8_t>(kind != 0);
	a->idle_groups_active = 0;
	// The tiny step puts the skeleton into the new mix, since the bounding box is measured from it
	// next.
	a->calmodel->update(0.0001f);
	update_actor_bbox(a);
	// Reached when even the chosen idle has no animation; nothing would ever end, so the actor
	// must not stay busy.
	if (a->cur_anim == -1)
		a->busy = 0;
	cal_actor_set_anim_sound(a, sound, sound_scale);
}

// A walking actor outside combat leaves its sound to handle_walking_sound. Otherwise an endless
// sound is stopped, while one that ends by itself plays out and only its cookie is forgotten. Dead
// actors start no new sound.
void cal_actor_set_anim_sound(actor *a, int sound, float sound_scale)
{
	if (!a)
		return;
	if (a->moving && !a->fighting) {
		handle_walking_sound(a, sound);
		return;
	}
	if (a->anim_sound_cookie && sound_loops_forever(a->anim_sound_cookie))
		stop_sound(a->anim_sound_cookie);
	a->anim_sound_cookie = 0;
	if (sound >= 0 && !a->dead)
		a->anim_sound_cookie = add_sound_object_gain(sound, static_cast<int>(2 * a->pos_x),
							     static_cast<int>(2 * a->pos_y), a == own_actor, sound_scale);
}

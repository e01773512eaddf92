// What both programs' per-frame driving of the engine share: the guard
// around a step, the step itself (time step, once-a-second heartbeat,
// step limit), the drawing in map space, the camera of an orbit view and
// the end of every effect at shutdown. Each program's ec_idle and ec_draw
// (the client's eye_candy_frame, the editor's effect_frames) set what only
// it knows (camera, detail, anchors, visibility) around these.
#include <cmath>

#include <GL/gl.h>

#include "base/qvloggingwrapper.h"
#include "effects/ec_handles.h"
#include "effects/eye_candy_wrapper.h"
#include "world/own_cluster.h"
#include "world/weather.h"

// Whole run.
bool idle_semaphore = false;
int idle_cycles_this_second = 0;
float average_framerate = 20000.0f;

namespace
{

const int DESTROY_PASSES = 50;
const uint64_t FIRST_STEP = 100000;
const uint64_t LONGEST_STEP = 400000;
const uint64_t SECOND = 1000000;

uint64_t step_length(uint64_t now)
{
	if (ec_cur_time == 0)
		return FIRST_STEP;
	if (now < ec_cur_time || now - ec_cur_time > LONGEST_STEP)
		return LONGEST_STEP;
	return now - ec_cur_time;
}

void ec_heartbeat()
{
	idle_cycles_this_second = 0;
	ec_rebuild_obstruction_lists();
}

} // namespace

bool ec_idle_begin()
{
	if (idle_semaphore || (!use_eye_candy && !force_idle))
		return false;
	idle_semaphore = true;
	force_idle = false;
	for (const std::string &line : ec::logger.fetch())
		LOG_ERROR("%s", line.c_str());
	if (ec::ec_error_status) {
		idle_semaphore = false;
		return false;
	}
	return true;
}

void ec_idle_step(uint64_t now, float framerate, float max_fps)
{
	eye_candy.time_diff = step_length(now);
	average_framerate = framerate;
	eye_candy.framerate = framerate;
	ec_last_time = ec_cur_time;
	ec_cur_time = now;
	eye_candy.max_fps = max_fps;
	if (use_eye_candy && ec_last_time % SECOND >= ec_cur_time % SECOND)
		ec_heartbeat();
	const uint64_t into_second = ec::get_time() % SECOND;
	if (static_cast<uint64_t>(idle_cycles_this_second) * SECOND / max_idle_cycles_per_second <= into_second) {
		eye_candy.own_cluster = get_own_actor_cluster();
		eye_candy.idle();
		idle_cycles_this_second++;
	}
	idle_semaphore = false;
}

ec::Vec3 ec_orbit_eye(float x, float y, float z, float tilt, float turn, float distance)
{
	const float a = tilt * 3.1415927f / 180.0f, b = turn * 3.1415927f / 180.0f;
	const float d = -distance;
	return ec::Vec3(-(x + d * sinf(a) * sinf(b)), -(z + d * cosf(a)), y + d * sinf(a) * cosf(b));
}

void ec_draw_engine()
{
	glPushMatrix();
	glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
	eye_candy.use_fog = use_fog != 0;
	eye_candy.draw();
	glPopMatrix();
}

void ec_destroy_all_effects()
{
	for (int pass = 0; pass < DESTROY_PASSES && !references.empty(); pass++) {
		force_idle = true;
		ec_delete_all_effects();
		ec_idle();
	}
	// What the passes could not end under the step limit the engine
	// destroys now; each destructor marks its handle dead.
	eye_candy.teardown();
	// Every handle goes (those without an effect too) but those an owner
	// still holds (an actor not yet freed): they stay, dead, until it lets
	// go or the program ends.
	size_t kept = 0;
	for (ec_internal_reference *ref : references)
		if (ref->held)
			references[kept++] = ref;
		else
			ec_free_reference(ref);
	references.resize(kept);
	delete self_actor.obstruction;
	self_actor.obstruction = nullptr;
	general_obstructions_list.clear();
}

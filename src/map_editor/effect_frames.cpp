// The editor's per-frame driving of the effect engine: the engine sees
// the editor's camera and window, full detail and the editor's frame rate,
// and steps and draws every effect (no weather, clusters or actors: the
// placed effects and their previews are all it holds).
#include <cmath>

#include "effects/ec_handles.h"
#include "effects/eye_candy_wrapper.h"
#include "map_editor/camera.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"

namespace
{

// The eye sits this many view heights away from the point looked at.
const float EYE_DISTANCE = 4.0f;
const float NO_FRAME_LIMIT = 255.0f;

// Frames a second from the last two frame times (milliseconds).
float editor_frame_rate()
{
	if (cur_time <= last_time)
		return NO_FRAME_LIMIT;
	return 1000.0f / static_cast<float>(cur_time - last_time);
}

} // namespace

void ec_idle()
{
	if (!ec_idle_begin())
		return;
	eye_candy.set_thresholds(15000, min_ec_framerate, max_ec_framerate);
	eye_candy.set_camera(ec_orbit_eye(camera_x, camera_y, camera_z, rx, rz, zoom_level * EYE_DISTANCE));
	eye_candy.set_center(ec_look_at_point());
	eye_candy.set_dimensions(static_cast<float>(window_width), static_cast<float>(window_height),
		powf(zoom_level, 0.1f));
	const uint64_t now = ec::get_time();
	ec_sweep([](ec_internal_reference *) {});
	eye_candy.use_lights = false;
	ec_idle_step(now, editor_frame_rate(), limit_fps ? static_cast<float>(limit_fps) : NO_FRAME_LIMIT);
}

void ec_draw()
{
	if (ec::ec_error_status || !use_eye_candy)
		return;
	ec_draw_engine();
}

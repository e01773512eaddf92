/*
 * Moves the global camera in two steps. update_camera turns the elapsed milliseconds into
 * rotation, tilt, glide and zoom, applies the limits, and marks the culling lists stale when
 * something moved; move_camera then aims a new glide at the own actor and multiplies the view
 * transform onto the current matrix. The glide set by one move_camera call is therefore carried
 * out by the next update_camera. The look-at point is stored negated, so that camera_x, camera_y
 * and camera_z can go straight into glTranslatef.
 */
#include "world/camera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "platform/frame_clock.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "hud/gamewin.h"
#include "world/bbox_tree.h"
#include "world/tiles.h"

#include <GL/gl.h>
#include <SDL.h>

// Whole run.
float rx = -60.0f;
float ry = 0.0f;
float new_zoom_level = 3.0f;
float camera_z = 0.0f;
float old_camera_x = 0.0f, old_camera_y = 0.0f, old_camera_z = 0.0f;
double camera_x_speed = 0.0, camera_y_speed = 0.0, camera_z_speed = 0.0;
int camera_x_frames = 0, camera_y_frames = 0, camera_z_frames = 0;
float camera_rotation_speed = 0.0f, camera_rotation_deceleration = 0.0f;
int camera_rotation_frames = 0;
float camera_tilt_speed = 0.0f, camera_tilt_deceleration = 0.0f;
int camera_tilt_frames = 0;
int camera_zoom_dir = 0;
int camera_zoom_frames = 0;
int camera_zoom_step = 1;
int camera_moved = 0;
int camera_change_count = 0;
float old_rx = -60.0f, old_rz = 45.0f, old_zoom_level = 3.0f;
int camera_snap_pending = 1;
float follow_target_angle = 0.0f;
float follow_angle = 0.0f;
// The user's share of rz while the camera follows without staying behind: the rz shown is this
// value minus follow_angle.
float follow_relative_rz = 0.0f;
int camera_held_by_user = 0;
unsigned int last_camera_update = 0;

// Per frame.
float follow_cam_angle = 0.0f;
float follow_cam_last_angle = 0.0f;
float follow_cam_hold_angle = 0.0f;

// Options.
float min_tilt_angle = 30.0f;
float max_tilt_angle = 90.0f;
int follow_cam = 0;
int fol_cam_behind = 0;
int extended_cam = 0;
float max_zoom_level = 4.0f;
int ext_cam_auto_zoom = 0;
float normal_camera_rotation_speed = 15.0f;
float fine_camera_rotation_speed = 1.0f;
float normal_camera_deceleration = 0.2f;
float follow_strength = 0.1f;
float const_speed = 7.0f;
float lin_speed = 1.0f;
float quad_speed = 1.0f;

namespace
{

const float min_zoom_level = 0.5f;
const float zoom_per_ms = 0.003f;
const float glide_dead_speed = 0.0001f;
const float moved_distance = 0.1f;
const float ground_margin = 0.2f;
const float facing_tolerance = 35.0f;

float radians(float degrees) { return degrees * static_cast<float>(M_PI) / 180.0f; }
float degrees(float radians) { return radians * 180.0f / static_cast<float>(M_PI); }

// Corrects by a single turn only, so the input must lie within -540 to 540 to come out within a
// half turn: 350 gives -10.
float within_half_turn(float a)
{
	if (a >= 180.0f)
		a -= 360.0f;
	else if (a <= -180.0f)
		a += 360.0f;
	return a;
}

// Caps the step at the remaining time, so a long frame stops at the target instead of passing it.
// A leftover count below zero means finished.
void glide(float *value, float old_value, double speed, int *frames, int elapsed)
{
	if (*frames <= 0)
		return;
	if (speed < -glide_dead_speed || speed > glide_dead_speed) {
		*value -= static_cast<float>(speed * std::min(*frames, elapsed));
		// Measured from the position at the last invalidation, not from the previous frame, so a
		// slow drift adds up until it reaches 0.1 and counts as a move.
		if (std::fabs(*value - old_value) >= moved_distance)
			camera_moved++;
	}
	*frames -= elapsed;
}

// Decays a speed towards 0 without passing it.
float decelerate(float speed, float deceleration, int elapsed)
{
	if (speed > 0.0f)
		return std::max(0.0f, speed - elapsed * deceleration);
	if (speed < 0.0f)
		return std::min(0.0f, speed + elapsed * deceleration);
	return speed;
}

void stop_tilt()
{
	camera_tilt_frames = 0;
	camera_tilt_speed = 0.0f;
}

void limit_tilt()
{
	float low = -60.0f, high = -45.0f;
	if (first_person)
		low = -170.0f, high = -30.0f;
	else if (extended_cam)
		low = -max_tilt_angle, high = -min_tilt_angle;
	// rx is negative, which is why the options are negated and swapped. Stopping the tilt here
	// keeps a leftover speed from pushing against the limit in later updates.
	if (rx < low || rx > high) {
		rx = rx < low ? low : high;
		stop_tilt();
	}
}

// The extended camera rises or zooms in when its eye would sink below the
// ground between it and the actor.
void avoid_ground()
{
	if (!extended_cam || !own_actor || first_person || rx < -max_tilt_angle || rx > -min_tilt_angle)
		return;
	// The eye sits at distance d from the look-at point, -rx away from the vertical. Subtracting
	// the negated camera_x and camera_y turns that offset into a world position.
	float t = radians(-rx), r = radians(-rz);
	float d = new_zoom_level * camera_distance;
	float ex = d * sinf(t) * sinf(r) - camera_x, ey = -d * sinf(t) * cosf(r) - camera_y;
	int cx = world_to_cell(ex), cy = world_to_cell(ey);
	// Where the eye's cell is not walkable, the height under the actor stands in for it.
	float ground = get_tile_walkable(cx, cy) ? get_tile_height(cx, cy)
						 : get_tile_height(own_actor->tile_x, own_actor->tile_y);
	float eye_height = d * cosf(t);
	if (ground + ground_margin <= eye_height - camera_z)
		return;
	// The height above the look-at point that the eye needs, comparable with eye_height.
	float h = ground + camera_z + ground_margin;
	// No tilt can lift the eye higher than d above the look-at point, and asinf has no result for
	// a ratio above 1, so a steep case leaves rx alone.
	bool steep = std::fabs(d) - 0.01f <= std::fabs(h);
	bool raise_tilt = false;
	if (!ext_cam_auto_zoom) {
		new_zoom_level = old_zoom_level;
		camera_zoom_frames = 0;
		stop_tilt();
		raise_tilt = true;
	} else if (std::fabs(eye_height) > 0.0001f && h / eye_height * new_zoom_level >= 1.0f) {
		// At a fixed tilt the eye height grows in proportion to the zoom, so this factor puts the
		// eye at h. The result is capped at the zoom the update started with.
		new_zoom_level = h / eye_height * new_zoom_level;
		if (new_zoom_level > old_zoom_level) {
			new_zoom_level = old_zoom_level;
			camera_zoom_frames = 0;
			stop_tilt();
		}
	} else {
		new_zoom_level = 1.0f;
		camera_zoom_frames = 0;
		stop_tilt();
		raise_tilt = true;
	}
	// Picks the tilt whose cosine is h / d. With d = 5 and h = 2.5 the arc sine is 30 degrees, rx
	// becomes -60, and 5 * cos(60) gives the 2.5 wanted.
	if (raise_tilt && !steep)
		rx = degrees(asinf(h / d)) - 90.0f;
}

// The frustum calculations return early while a list's update_needed is clear, so a camera change
// has to come through here to reach them.
void invalidate_views()
{
	set_all_intersect_update_needed(main_bbox_tree);
}

void follow_actor()
{
	// The hold outlasts the button or key: it ends only once the actor moves with neither in use.
	int middle_button = SDL_GetMouseState(NULL, NULL) & SDL_BUTTON(SDL_BUTTON_MIDDLE);
	if (middle_button || camera_rotation_speed != 0.0f)
		camera_held_by_user = 1;
	else if (actor_is_moving(own_actor))
		camera_held_by_user = 0;
	if (follow_angle != follow_target_angle && !camera_held_by_user) {
		invalidate_views();
		// Takes the short way round. Differences below follow_strength snap, so that the two
		// angles become exactly equal and the catching up ends.
		float d = within_half_turn(follow_target_angle - follow_angle);
		if (std::fabs(d) < follow_strength)
			follow_angle = follow_target_angle;
		else {
			float s = d > 0.0f ? 1.0f : -1.0f;
			// With the default options, a lag of 90 degrees gives 0.1 * (90 * 1.1 + 7) / 9, about
			// 1.18 degrees. The tiny addend keeps the divisor above zero when the three speed
			// options are 0.
			follow_angle += follow_strength * (d * (lin_speed + follow_strength * quad_speed) + s * const_speed) /
					(const_speed + lin_speed + quad_speed + 0.000001f);
		}
	}
	// While the user holds a camera that stays behind, follow_angle tracks rz, so following
	// resumes from the user's angle without a jump.
	if (!fol_cam_behind)
		rz -= follow_angle;
	else if (camera_held_by_user)
		follow_angle = -rz;
	else
		rz = -follow_angle;
}

// In mouse-grab mode the character turns to face where the camera looks.
void turn_actor_to_camera()
{
	if (!own_actor || actor_is_moving(own_actor))
		return;
	// follow_target_angle is the negated rot_z, so this is how far the camera is turned from the
	// actor. With rz 100 and rot_z 40 it is 60, above the tolerance, and a left turn is sent.
	float a = within_half_turn(within_half_turn(rz) + follow_target_angle);
	uint8_t turn = 0;
	if (a > facing_tolerance)
		turn = TURN_LEFT;
	else if (a < -facing_tolerance)
		turn = TURN_RIGHT;
	if (turn)
		my_tcp_send(server_socket, &turn, 1);
}

} // namespace

void follow_camera_takes_current_angle()
{
	// Shifts the lag from follow_angle into the user's share, leaving their difference alone. With
	// share 30, angle -10 and target -40, rz is 40 before; afterwards the share is 0, the angle
	// -40 and rz still 40.
	if (!follow_cam || fol_cam_behind)
		return;
	follow_relative_rz += follow_target_angle - follow_angle;
	follow_angle = follow_target_angle;
}

void update_camera()
{
	int elapsed = static_cast<int>(cur_time - last_camera_update);
	old_rx = rx, old_rz = rz, old_zoom_level = zoom_level;
	new_zoom_level = zoom_level;
	// Takes the follow rotation back out of rz, so that the user's turning below acts on the
	// user's share alone.
	if (follow_cam && !fol_cam_behind)
		rz = follow_relative_rz;
	if (own_actor)
		follow_target_angle = -own_actor->rot_z;

	// Rotation and tilt have no duration of their own: they run for as long as their speed is not
	// zero, and deceleration ends them.
	camera_rotation_frames = camera_rotation_speed != 0.0f ? elapsed : 0;
	camera_tilt_frames = camera_tilt_speed != 0.0f ? elapsed : 0;
	if (camera_rotation_frames > 0) {
		rz += camera_rotation_speed * std::min(camera_rotation_frames, elapsed);
		camera_moved++;
		camera_rotation_frames -= elapsed;
	}
	glide(&camera_x, old_camera_x, camera_x_speed, &camera_x_frames, elapsed);
	glide(&camera_y, old_camera_y, camera_y_speed, &camera_y_frames, elapsed);
	glide(&camera_z, old_camera_z, camera_z_speed, &camera_z_frames, elapsed);
	if (camera_tilt_frames > 0) {
		rx += camera_tilt_speed * std::min(camera_tilt_frames, elapsed);
		camera_moved++;
		camera_tilt_frames -= elapsed;
	}
	if (camera_zoom_frames > 0) {
		new_zoom_level += camera_zoom_step * (camera_zoom_dir == 1 ? zoom_per_ms : -zoom_per_ms) *
				  std::min(camera_zoom_frames, elapsed);
		camera_moved++;
		camera_zoom_frames -= elapsed;
	} else
		camera_zoom_step = 1;
	// Slowed after the motion is applied, so this update still moved at the full speed.
	camera_rotation_speed = decelerate(camera_rotation_speed, camera_rotation_deceleration, elapsed);
	camera_tilt_speed = decelerate(camera_tilt_speed, camera_tilt_deceleration, elapsed);

	limit_tilt();
	// Cleared after being applied, so in this mode a rotation or tilt lasts for one update and has
	// no tail.
	if (mouse_grab_mode) {
		camera_rotation_frames = camera_tilt_frames = 0;
		camera_rotation_speed = camera_tilt_speed = 0.0f;
	}
	if (rz > 360.0f)
		rz -= 360.0f;
	else if (rz < 0.0f)
		rz += 360.0f;
	if (new_zoom_level > max_zoom_level || new_zoom_level < min_zoom_level) {
		new_zoom_level = new_zoom_level > max_zoom_level ? max_zoom_level : min_zoom_level;
		camera_zoom_frames = 0;
	}
	avoid_ground();
	if (camera_moved) {
		invalidate_views();
		old_camera_x = camera_x, old_camera_y = camera_y, old_camera_z = camera_z;
	}
	// Saved before follow_actor subtracts follow_angle; saving it later would subtract that angle
	// again on every update.
	follow_relative_rz = rz;
	if (follow_cam)
		follow_actor();
	if (mouse_grab_mode)
		turn_actor_to_camera();
	// Reset at the end, so increments made between two updates still count in the next one.
	camera_moved = 0;
	last_camera_update = cur_time;
}

namespace
{

// The close cameras look from the head: above the mount when riding.
float eye_height(const actor *a)
{
	float size = a->scale;
	if (a->actor_type >= 0 && a->actor_type < MAX_ACTOR_DEFS && actors_defs[a->actor_type].actor_scale > 0.0f)
		size *= actors_defs[a->actor_type].actor_scale;
	// attached_actor is negative when there is no mount. For a rider the mount's shift and the
	// actor's own pos_z are added to the scaled height.
	if (a->attached_actor >= 0)
		return static_cast<float>(a->pos_z) + a->attachment_shift[2] + 2.0f * size;
	return size * (a->seated ? 0.7f : 1.5f);
}

} // namespace

void move_camera()
{
	if (!own_actor)
		return;
	float x = static_cast<float>(own_actor->pos_x) + 0.25f;
	float y = static_cast<float>(own_actor->pos_y) + 0.25f;
	float ground = get_tile_height(own_actor->tile_x, own_actor->tile_y);
	bool close_camera = first_person || extended_cam;
	float z = ground + 1.0f;
	if (close_camera)
		z = ground + eye_height(own_actor);
	int glide_ms = close_camera ? 150 : 300;
	// The jump also drops any glide in progress, which would otherwise carry the camera off the
	// actor in the next update.
	if (camera_snap_pending) {
		camera_x = -x, camera_y = -y, camera_z = -z;
		camera_x_frames = camera_y_frames = camera_z_frames = 0;
		camera_snap_pending = 0;
		invalidate_views();
	} else {
		camera_x_frames = camera_y_frames = camera_z_frames = glide_ms;
		// The stored coordinate is negated, so the sum is the distance still to go. With x = 10,
		// camera_x = -7 and 300 ms the speed is 0.01, and a 16 ms update takes camera_x to -7.16.
		// As each call restarts the full duration, the camera slows as it gets closer.
		camera_x_speed = (x + camera_x) / glide_ms;
		camera_y_speed = (y + camera_y) / glide_ms;
		camera_z_speed = (z + camera_z) / glide_ms;
	}
	// OpenGL applies the last call to the vertices first: the look-at point moves to the origin,
	// the world is turned, then tilted, then pushed away. In first person the push is left out, so
	// the eye is the look-at point.
	if (!first_person)
		glTranslatef(0.0f, 0.0f, -zoom_level * camera_distance);
	glRotatef(rx, 1.0f, 0.0f, 0.0f);
	glRotatef(rz, 0.0f, 0.0f, 1.0f);
	glTranslatef(camera_x, camera_y, camera_z);
}

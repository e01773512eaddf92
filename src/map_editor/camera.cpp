/*
 * Keeps the camera's position, turn and tilt, advances them by timer ticks and applies them to the
 * OpenGL view. Motion is a speed with a count of ticks left: move_camera arms the move to the
 * target and update_camera uses it up. The second half turns the current OpenGL matrices into six
 * planes and tests points, spheres and boxes against them, so CalculateFrustum must run after the
 * view is set and before the tests.
 */
#include "map_editor/camera.h"

#include <cmath>

#include <GL/gl.h>

float camera_x = 0.0f;
float camera_y = 0.0f;
float camera_z = 0.0f;
float mx = 0.0f;
float my = 0.0f;
float mz = 0.0f;
float rx = -60.0f;
float rz = 45.0f;
float camera_rotation_speed = 0.0f;
int camera_rotation_frames = 0;
float camera_tilt_speed = 0.0f;
int camera_tilt_frames = 0;
double camera_x_speed = 0.0;
double camera_y_speed = 0.0;
double camera_z_speed = 0.0;
int camera_x_frames = 0;
int camera_y_frames = 0;
int camera_z_frames = 0;
float m_Frustum[6][4];

namespace
{

const float FULL_TURN = 360.0f;
const float LOWEST_TILT = -180.0f;
// Below these a move is not worth a tick (y and z keep their odd bounds).
const double X_MOVE_MIN = 0.005;
const double YZ_MOVE_MIN_UP = 0.0005;
const double YZ_MOVE_MIN_DOWN = -0.005;
const float TILE_CENTRE = 1.5f;
const float TILE_RADIUS = 2.449f;

enum { A, B, C, D };

void turn_tick()
{
	if (camera_rotation_frames <= 0)
		return;
	rz += camera_rotation_speed;
	// One correction is enough while a step is below a full turn: 358 + 5 = 363 becomes 3.
	if (rz > FULL_TURN)
		rz -= FULL_TURN;
	else if (rz < 0.0f)
		rz += FULL_TURN;
	camera_rotation_frames--;
}

void move_tick()
{
	if (camera_x_frames > 0) {
		// A step too small to apply still uses up its tick, so the count always runs out.
		if (camera_x_speed > X_MOVE_MIN || camera_x_speed < -X_MOVE_MIN)
			camera_x -= static_cast<float>(camera_x_speed);
		camera_x_frames--;
	}
	if (camera_y_frames > 0) {
		if (camera_y_speed > YZ_MOVE_MIN_UP || camera_y_speed < YZ_MOVE_MIN_DOWN)
			camera_y -= static_cast<float>(camera_y_speed);
		camera_y_frames--;
	}
	if (camera_z_frames > 0) {
		if (camera_z_speed > YZ_MOVE_MIN_UP || camera_z_speed < YZ_MOVE_MIN_DOWN)
			camera_z -= static_cast<float>(camera_z_speed);
		camera_z_frames--;
	}
}

void tilt_tick()
{
	if (camera_tilt_frames <= 0)
		return;
	if (camera_tilt_speed < 0.0f) {
		if (rx > LOWEST_TILT)
			rx += camera_tilt_speed;
		// A step past the limit is cut back and the remaining ticks are dropped: from -178 with
		// speed -5, rx becomes -183, then -180, and the tilt ends.
		if (rx < LOWEST_TILT) {
			rx = LOWEST_TILT;
			camera_tilt_frames = 0;
			return;
		}
	} else {
		if (rx < 0.0f)
			rx += camera_tilt_speed;
		if (rx > 0.0f) {
			rx = 0.0f;
			camera_tilt_frames = 0;
			return;
		}
	}
	camera_tilt_frames--;
}

float plane_distance(int side, float x, float y, float z)
{
	return m_Frustum[side][A] * x + m_Frustum[side][B] * y + m_Frustum[side][C] * z + m_Frustum[side][D];
}

} // namespace

void Move()
{
	glRotatef(rx, 1.0f, 0.0f, 0.0f);
	glRotatef(rz, 0.0f, 0.0f, 1.0f);
	glTranslatef(camera_x, camera_y, camera_z);
}

void move_camera()
{
	// The speed is the whole distance, as the position is the negated target: with camera_x -40
	// and mx 45 it is 5, and the next tick gives -45. Move below still draws the position from
	// before that tick.
	camera_x_speed = camera_x + mx;
	camera_x_frames = 1;
	camera_y_speed = camera_y + my;
	camera_y_frames = 1;
	camera_z_speed = camera_z + mz;
	camera_z_frames = 1;
	Move();
}

void update_camera()
{
	turn_tick();
	move_tick();
	tilt_tick();
}

void NormalizePlane(float frustum[6][4], int side)
{
	const float length = std::sqrt(frustum[side][A] * frustum[side][A] + frustum[side][B] * frustum[side][B] +
		frustum[side][C] * frustum[side][C]);
	// A plane without a direction is left as it is, which avoids dividing by zero.
	if (length == 0.0f)
		return;
	for (int i = 0; i < 4; i++)
		frustum[side][i] /= length;
}

void CalculateFrustum()
{
	float proj[16], modl[16], clip[16];
	glGetFloatv(GL_PROJECTION_MATRIX, proj);
	glGetFloatv(GL_MODELVIEW_MATRIX, modl);
	for (int col = 0; col < 4; col++)
		for (int row = 0; row < 4; row++) {
			// OpenGL stores matrices by column, so this is projection times modelview, and the
			// planes come out in world units.
			float sum = 0.0f;
			for (int k = 0; k < 4; k++)
				sum += modl[col * 4 + k] * proj[k * 4 + row];
			clip[col * 4 + row] = sum;
		}
	// Row r of the clip matrix is clip[r], clip[4 + r], clip[8 + r], clip[12 + r].
	const int rows[6] = {0, 0, 1, 1, 2, 2};
	const float signs[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
	for (int side = 0; side < 6; side++) {
		// Each plane is the w row plus or minus an axis row. For the right side, w - x is positive
		// inside, so positive distances point into the view.
		for (int i = 0; i < 4; i++)
			m_Frustum[side][i] = clip[i * 4 + 3] + signs[side] * clip[i * 4 + rows[side]];
		NormalizePlane(m_Frustum, side);
	}
}

int PointInFrustum(float x, float y, float z)
{
	for (int side = 0; side < 6; side++)
		if (plane_distance(side, x, y, z) <= 0.0f)
			return 0;
	return 1;
}

int SphereInFrustum(float x, float y, float z, float radius)
{
	for (int side = 0; side < 6; side++)
		if (plane_distance(side, x, y, z) <= -radius - 1.0f)
			return 0;
	return 1;
}

int CubeInFrustum(float x, float y, float z, float half_x, float half_y, float half_z)
{
	for (int side = 0; side < 6; side++) {
		int corners_out = 0;
		for (int corner = 0; corner < 8; corner++) {
			const float cx = x + ((corner & 1) ? half_x : -half_x);
			const float cy = y + ((corner & 2) ? half_y : -half_y);
			const float cz = z + ((corner & 4) ? half_z : -half_z);
			if (plane_distance(side, cx, cy, cz) <= -1.0f)
				corners_out++;
		}
		// The box is dropped only when all eight corners are behind the same plane. One that is
		// outside but spread over several planes still passes, so the test may keep too much.
		if (corners_out == 8)
			return 0;
	}
	return 1;
}

int check_tile_in_frustrum(float x, float y)
{
	// For the corner (30, 60) the sphere's centre is (31.5, 61.5) at height 0.
	return SphereInFrustum(x + TILE_CENTRE, y + TILE_CENTRE, 0.0f, TILE_RADIUS);
}

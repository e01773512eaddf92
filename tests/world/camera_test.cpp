// The camera's integration over elapsed time: tilt and zoom limits, the
// decay of the rotation, the glide towards the actor, the follow camera,
// and the transform move_camera loads (read back from a GL context).
#include <gtest/gtest.h>

#include <cmath>

#include <GL/gl.h>

#include "actors/actors.h"
#include "client/main.h"
#include "hud/gamewin.h"
#include "support/gl_window.h"
#include "world/camera.h"

namespace
{

// An angle difference brought into -180..180.
float within(float a)
{
	while (a > 180)
		a -= 360;
	while (a < -180)
		a += 360;
	return a;
}

class CameraTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		rx = -60, rz = 45, zoom_level = new_zoom_level = 3;
		camera_x = camera_y = camera_z = 0;
		old_camera_x = old_camera_y = old_camera_z = 0;
		camera_rotation_speed = camera_tilt_speed = 0;
		camera_rotation_deceleration = camera_tilt_deceleration = 0;
		camera_x_frames = camera_y_frames = camera_z_frames = 0;
		camera_zoom_frames = 0, camera_zoom_step = 1, camera_zoom_dir = 0;
		first_person = extended_cam = follow_cam = fol_cam_behind = mouse_grab_mode = 0;
		follow_angle = follow_target_angle = follow_relative_rz = 0;
		camera_held_by_user = 0;
		own_actor = NULL;
		cur_time = 1000;
		last_camera_update = 1000;
	}
	// One update after ms milliseconds.
	void step(int ms)
	{
		cur_time += ms;
		update_camera();
	}
};

TEST_F(CameraTest, TiltStaysWithinTheModesLimits)
{
	struct {
		int first, extended;
		float speed;
		float expected;
	} cases[] = {
	    {0, 0, -1.0f, -60}, {0, 0, 1.0f, -45}, {1, 0, -1.0f, -170},
	    {1, 0, 1.0f, -30},  {0, 1, -1.0f, -90}, {0, 1, 1.0f, -30},
	};
	for (const auto &c : cases) {
		SetUp();
		first_person = c.first, extended_cam = c.extended;
		camera_tilt_speed = c.speed;
		step(500);
		EXPECT_FLOAT_EQ(c.expected, rx) << c.first << c.extended << c.speed;
		EXPECT_EQ(0.0f, camera_tilt_speed) << "the limit stops the tilt";
	}
}

TEST_F(CameraTest, ZoomStopsAtItsLimits)
{
	max_zoom_level = 4.0f;
	struct {
		int dir, step;
		float expected;
	} cases[] = {{1, 1, 3.3f}, {1, 10, 4.0f}, {-1, 10, 0.5f}, {-1, 1, 2.7f}};
	for (const auto &c : cases) {
		SetUp();
		camera_zoom_dir = c.dir, camera_zoom_step = c.step, camera_zoom_frames = 100;
		step(100);
		EXPECT_NEAR(c.expected, new_zoom_level, 1e-4) << c.dir << " " << c.step;
		EXPECT_LE(camera_zoom_frames, 0);
	}
	// A long zoom cut at the limit loses its remaining time.
	SetUp();
	camera_zoom_dir = 1, camera_zoom_step = 10, camera_zoom_frames = 1000;
	step(50);
	EXPECT_FLOAT_EQ(4.0f, new_zoom_level);
	EXPECT_EQ(0, camera_zoom_frames);
	step(10);
	EXPECT_EQ(1, camera_zoom_step) << "no zoom running";
}

TEST_F(CameraTest, RotationDecaysToZeroWithoutTurningBack)
{
	for (float sign : {1.0f, -1.0f}) {
		SetUp();
		camera_rotation_speed = sign * 0.02f;
		camera_rotation_deceleration = 0.0003f;
		float last = rz;
		for (int i = 0; i < 20; i++) {
			step(30);
			EXPECT_GE(sign * camera_rotation_speed, 0.0f);
			float turned = within(rz - last);
			EXPECT_GE(sign * turned, 0.0f) << "frame " << i;
			last = rz;
		}
		EXPECT_EQ(0.0f, camera_rotation_speed);
		EXPECT_GE(rz, 0.0f);
		EXPECT_LE(rz, 360.0f);
	}
}

TEST_F(CameraTest, GlideCoversTenPercentOfThe300msIn30ms)
{
	ASSERT_TRUE(qvtest::open_gl_window());
	actor me = actor();
	me.pos_x = 20.75, me.pos_y = 10.75, me.scale = 1;
	own_actor = &me;
	camera_snap_pending = 0;
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	move_camera();
	EXPECT_EQ(300, camera_x_frames);
	step(30);
	EXPECT_NEAR(-2.1f, camera_x, 1e-4);
	EXPECT_NEAR(-1.1f, camera_y, 1e-4);

	// A pending snap jumps there at once.
	camera_snap_pending = 1;
	glLoadIdentity();
	move_camera();
	EXPECT_FLOAT_EQ(-21.0f, camera_x);
	EXPECT_FLOAT_EQ(-11.0f, camera_y);
	EXPECT_EQ(0, camera_x_frames);
	EXPECT_EQ(0, camera_snap_pending);
	// The transform: back by the zoom distance, tilted, turned, translated.
	GLfloat m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	glLoadIdentity();
	glTranslatef(0, 0, -zoom_level * camera_distance);
	glRotatef(rx, 1, 0, 0);
	glRotatef(rz, 0, 0, 1);
	glTranslatef(-21, -11, camera_z);
	GLfloat expected[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, expected);
	for (int i = 0; i < 16; i++)
		EXPECT_NEAR(expected[i], m[i], 1e-4) << i;
	own_actor = NULL;
}

TEST_F(CameraTest, MoveWithoutActorLeavesTheModelview)
{
	ASSERT_TRUE(qvtest::open_gl_window());
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glTranslatef(1, 2, 3);
	move_camera();
	GLfloat m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	EXPECT_FLOAT_EQ(1, m[12]);
	EXPECT_FLOAT_EQ(2, m[13]);
	EXPECT_FLOAT_EQ(3, m[14]);
	EXPECT_FLOAT_EQ(1, m[0]);
}

TEST_F(CameraTest, FollowCamera)
{
	actor me = actor();
	own_actor = &me;
	follow_cam = 1, fol_cam_behind = 1;
	follow_strength = 0.1f, const_speed = 7, lin_speed = 1, quad_speed = 1;
	// A difference below the strength: one frame snaps to the facing.
	me.rot_z = 0.05f;
	step(20);
	EXPECT_FLOAT_EQ(-0.05f, follow_angle);
	EXPECT_FLOAT_EQ(0.05f, rz);
	// A larger one moves part of the way, towards the target only.
	me.rot_z = 90;
	step(20);
	EXPECT_LT(follow_angle, -0.05f);
	EXPECT_GT(follow_angle, -90.0f);
	// A user turning the camera holds it.
	float held = follow_angle;
	camera_rotation_speed = 0.01f;
	step(20);
	EXPECT_EQ(1, camera_held_by_user);
	EXPECT_FLOAT_EQ(-rz, follow_angle);
	EXPECT_NE(held, follow_angle);
	own_actor = NULL;
}

TEST_F(CameraTest, MouseGrabStopsTheCameraKeys)
{
	mouse_grab_mode = 1;
	camera_rotation_speed = 0.05f, camera_tilt_speed = 0.05f;
	step(20);
	EXPECT_EQ(0.0f, camera_rotation_speed);
	EXPECT_EQ(0.0f, camera_tilt_speed);
}

} // namespace

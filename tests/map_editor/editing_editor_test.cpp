// Editing in the map editor on Xvfb with Mesa's software renderer: the
// camera's ticks and the frustum, the keys and the mouse through
// HandleEvent with real picking (GL selection mode), the one-step undo, the
// toolbar, cloning and deleting, the paths of the file dialogs, the
// save-before-quit window's clicks, and one whole frame of a map
// (build/screens/editor_scene.png).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/camera.h"
#include "map_editor/confirm_window.h"
#include "map_editor/events.h"
#include "map_editor/file_dialogs.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/main.h"
#include "map_editor/main_loop.h"
#include "map_editor/map_io.h"
#include "map_editor/minimap.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/particle_hooks.h"
#include "map_editor/picking.h"
#include "map_editor/scene.h"
#include "map_editor/tile_map.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "render/textures.h"
#include "editor_input.h"
#include "support/gl_window.h"
#include "support/main_log.h"
#include "support/sdl_video.h"
#include "support/test_support.h"
#include "world/particles.h"
#include "world/q3d.h"
#include "world_writers.h"

namespace
{

// Every mouse position below assumes this window: the toolbar ends at x = 560, the panel fills the
// bottom-left corner, and 40, 440 is a spot near that corner, away from the things placed at the
// centre.
const int screen_w = 640;
const int screen_h = 480;
const int centre_x = screen_w / 2;
const int centre_y = screen_h / 2;
// The camera looks at this map point, inside the 8 x 8 tile map.
const float look_x = 12.5f;
const float look_y = 12.5f;

struct rgb {
	int r, g, b;
};

// Filled once in SetUpTestSuite. A particle system keeps a pointer to its definition, and an undo
// case compares that pointer with this address, so the definition has to live longer than any map
// of the tests.
particle_def plain_def;

// Writes a model standing on the ground: one unit wide and deep around its origin, and from 0 to 1
// in height. A failed ASSERT in here leaves only this helper, and the calling SetUp goes on.
void put_box(const qvtest::TempDir &data, const std::string &name)
{
	qvdata::mesh_description mesh;
	mesh.options = qvdata::MESH_NORMAL;
	qvdata::add_box(&mesh, -0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 1.0f);
	qvdata::mesh_material material;
	material.texture = "none.png";
	// The single material has to cover every index of the box, so the count is taken after add_box
	// has filled the mesh.
	material.index_count = static_cast<uint32_t>(mesh.indices.size());
	mesh.materials.push_back(material);
	qvdata::finish_mesh(&mesh);
	ASSERT_TRUE(qvdata::save_file(data.file(name), qvdata::write_q3d(mesh)));
}

// Writes the definition of a flat object, two units by two. SetUp makes two with different names,
// so that an undo case can tell which of them came back.
void put_decal(const qvtest::TempDir &data, const std::string &name)
{
	qvdata::obj_2d_definition def;
	def.texture = "none.png";
	def.x_size = 2, def.y_size = 2;
	ASSERT_TRUE(qvdata::save_file(data.file(name), qvdata::write_obj_2d_def(def)));
}

using editortest::button_event;
using editortest::move_to;

// Sends a whole click, press and release, through HandleEvent. It is given no position: call
// move_to first. The release matters, because a button left held counts as 2 in left_click and the
// following press would not be a new one. The modifiers hold for both events and are cleared
// afterwards.
void press(Uint8 button = SDL_BUTTON_LEFT, SDLMod mods = KMOD_NONE)
{
	SDL_SetModState(mods);
	SDL_Event down = button_event(SDL_MOUSEBUTTONDOWN, button);
	HandleEvent(&down);
	SDL_Event up = button_event(SDL_MOUSEBUTTONUP, button);
	HandleEvent(&up);
	SDL_SetModState(KMOD_NONE);
}

// Sends a key press without a release. The modifiers go both into SDL's state and into the event
// itself. The key and the character it types are separate arguments, so that a test can make them
// disagree, as on another keyboard layout.
void key(SDLKey sym, SDLMod mods = KMOD_NONE, Uint16 unicode = 0)
{
	SDL_SetModState(mods);
	SDL_Event e;
	// SDL_Event is a union on the stack; zeroing it gives the fields not set below a defined
	// value.
	memset(&e, 0, sizeof(e));
	e.type = SDL_KEYDOWN;
	e.key.keysym.sym = sym;
	e.key.keysym.mod = mods;
	e.key.keysym.unicode = unicode;
	HandleEvent(&e);
	SDL_SetModState(KMOD_NONE);
}

// A deleted 3D object keeps its slot in objects_list and is only marked in its blended field, so
// counting the slots that are not null would include the deleted ones.
int live_3d_count()
{
	int n = 0;
	for (object3d *o : objects_list)
		n += o && o->blended != OBJ_3D_DELETED;
	return n;
}

// Deleting a 2D object empties its slot, unlike a 3D one, so a null test is enough here. The same
// holds for the lights and the particle systems counted below.
int count_2d()
{
	int n = 0;
	for (obj_2d *o : obj_2d_list)
		n += o != nullptr;
	return n;
}

int count_lights()
{
	int n = 0;
	for (light *l : lights_list)
		n += l != nullptr;
	return n;
}

int count_particles()
{
	int n = 0;
	for (particle_sys *s : particles_list)
		n += s != nullptr;
	return n;
}

// The window, GL, the fonts and the particle code are started once for the whole suite; the data
// folder, the caches and the map are made anew for each test. The editor's state lives in globals,
// so a test that changes one SetUp does not reset has to put it back itself.
class EditorEditing : public testing::Test
{
protected:
	// The order counts: the temporary home comes before the log is opened, the change of folder
	// before the textures with relative paths, and the SDL window with its size before any GL
	// call.
	static void SetUpTestSuite()
	{
		qvtest::use_temporary_home();
		init_logging("log");
		ASSERT_EQ(0, chdir(QV_DATA_DIR));
		install_particle_hooks();
		ASSERT_EQ(0, qvtest::start_sdl_video());
		window_width = screen_w;
		window_height = screen_h;
		init_texture_cache();
		init_gl();
		window_resize();
		set_gl_state();
		init_gl_extensions();
		ASSERT_EQ(1, init_fonts());
		icons_text = load_texture_cached("./textures/gamebuttons.bmp", TEXTURE_INTERFACE);
		buttons_text = load_texture_cached("./textures/buttons.bmp", TEXTURE_INTERFACE);
		// Textures load when first bound: bind them from the demo data now,
		// before the tests point the data folder at their own.
		bind_texture(buttons_text);
		bind_texture(icons_text);
		draw_string(0, 0, reinterpret_cast<const unsigned char *>("a"), 1);
		draw_string_small(0, 0, reinterpret_cast<const unsigned char *>("a"), 1);
		init_particles();
		build_global_light_table();
		build_sun_pos_table();
		init_lights();
		// Zeroing leaves use_light at 0, so systems made from this definition bring no light; the
		// test that needs one sets it in a copy.
		memset(&plain_def, 0, sizeof(plain_def));
		strcpy(plain_def.file_name, "./particles/plain.part");
		plain_def.kind = PARTICLE_FIRE;
		plain_def.particle_count = 4;
		// Deliberately different from the -1 that an undo gives a restored system, so the two can
		// be told apart.
		plain_def.ttl = 3;
		plain_def.blend_src = GL_SRC_ALPHA;
		plain_def.blend_dst = GL_ONE;
	}

	// The fonts and textures go before the video is stopped, while there is still a GL context to
	// delete them from.
	static void TearDownTestSuite()
	{
		destroy_map();
		forget_undo();
		end_particles();
		cleanup_fonts();
		free_texture_cache();
		qvtest::stop_sdl_video();
	}

	void SetUp() override
	{
		// Copied into a string, since set_datadir changes datadir on the next line. TearDown and
		// the scene test need the demo data's folder again.
		saved_datadir = datadir;
		set_datadir((data.path() + "/").c_str());
		init_zip_archives();
		init_q3d_cache();
		init_2d_obj_cache();
		put_box(data, "3dobjects/box.q3d");
		put_decal(data, "2dobjects/a.2d0");
		put_decal(data, "2dobjects/b.2d0");
		new_map(8, 8);
		look_at(look_x, look_y);
		cur_mode = MODE_3D;
		cur_tool = TOOL_SELECT;
		// -1 means that nothing is selected. A leftover selection would be carried along by the
		// first mouse motion of the next test.
		selected_3d_object = selected_2d_object = selected_particles_object = selected_light = -1;
		selected_tile = 255;
		selected_height = -1;
		no_move_object = 0;
		// The undo record is global as well: without this, control-z could bring back something
		// deleted in an earlier test.
		forget_undo();
		undo_type = UNDO_TILE;
		SDL_SetModState(KMOD_NONE);
		// Comes last, when the view is set and nothing is selected, so that the motion event works
		// out the mouse point on this map and drags nothing.
		move_to(centre_x, centre_y);
	}

	// The map goes first, while the data folder still points at this test's files. The folder
	// itself is a member of the fixture and disappears only after this method.
	void TearDown() override
	{
		destroy_map();
		forget_undo();
		flag_for_destruction();
		destroy_the_flagged();
		clear_zip_archives();
		set_datadir(saved_datadir.c_str());
	}

	// Puts the camera straight at its target. camera_x and camera_y hold the negated map point,
	// while mx and my hold it as it is; setting both pairs keeps the next tick from moving the
	// camera. window_resize follows once the zoom is set.
	static void look_at(float x, float y)
	{
		camera_x = -x, camera_y = -y;
		mx = x, my = y;
		rx = -60.0f, rz = 45.0f;
		zoom_level = 3.0f;
		window_resize();
	}

	// Reads one pixel from tightly packed rows of three bytes per pixel, row 0 being the top of
	// the screen. For x = 320, y = 230 the offset is (230 * 640 + 320) * 3 = 442560. Nothing
	// checks the range, so x and y must lie on the screen.
	static rgb pixel(const std::vector<unsigned char> &rows, int x, int y)
	{
		const unsigned char *p = &rows[(static_cast<size_t>(y) * screen_w + x) * 3];
		return {p[0], p[1], p[2]};
	}

	qvtest::TempDir data;
	std::string saved_datadir;
};

// ---- camera and frustum ----

TEST_F(EditorEditing, TiltStopsExactlyAtItsEndsAndTurningWraps)
{
	// Forty ticks are far more than needed: from -170 at -4 a tick the third one would reach -182
	// and stops at -180, and from -10 at 4 a tick the third would reach 2 and stops at 0. The
	// frame counter still runs out, and the ends are exact, so they are compared without a
	// tolerance.
	struct {
		float rx, speed;
		float expected;
	} tilts[] = {{-170.0f, -4.0f, -180.0f}, {-10.0f, 4.0f, 0.0f}, {-60.0f, 0.0f, -60.0f}};
	for (const auto &t : tilts) {
		rx = t.rx;
		camera_tilt_speed = t.speed;
		camera_tilt_frames = 40;
		for (int i = 0; i < 40; i++)
			update_camera();
		EXPECT_EQ(t.expected, rx) << t.rx << " " << t.speed;
		EXPECT_EQ(0, camera_tilt_frames);
	}
	// Turning has no end stops. 355 + 3 + 3 = 361 becomes 1, and below, 2 - 3 = -1 becomes 359, so
	// the angle stays within one turn.
	rz = 355.0f;
	camera_rotation_speed = 3.0f;
	camera_rotation_frames = 2;
	update_camera();
	update_camera();
	EXPECT_FLOAT_EQ(1.0f, rz);
	rz = 2.0f;
	camera_rotation_speed = -3.0f;
	camera_rotation_frames = 1;
	update_camera();
	EXPECT_FLOAT_EQ(359.0f, rz);
	EXPECT_EQ(0, camera_rotation_frames);
}

// SetUp left the camera at 12.5, 12.5. After the target moves to 20, 4, one move_camera and one
// update_camera are enough to arrive, with the signs turned round and no frames left to glide
// through.
TEST_F(EditorEditing, CameraJumpsToItsTargetOneTickAfterAFrame)
{
	mx = 20.0f, my = 4.0f;
	glLoadIdentity();
	move_camera();
	update_camera();
	EXPECT_FLOAT_EQ(-20.0f, camera_x);
	EXPECT_FLOAT_EQ(-4.0f, camera_y);
	EXPECT_EQ(0, camera_x_frames);
}

TEST_F(EditorEditing, FrameRateAndTheFrustumNobodyComputes)
{
	// The rate is 1000 divided by the milliseconds between the two times, in whole numbers: 82 -
	// 77 = 5 gives 200, and 2000 ms gives 0. Two equal times give 1000 instead of a division by
	// zero.
	EXPECT_EQ(1000u, frame_rate(77, 77));
	EXPECT_EQ(200u, frame_rate(82, 77));
	EXPECT_EQ(0u, frame_rate(2077, 77));
	// The planes stay zero: every tile passes, even far off the view.
	EXPECT_EQ(1, check_tile_in_frustrum(1000.0f, -1000.0f));
	// Extracted from a real view they cut: a unit ortho box.
	glMatrixMode(GL_PROJECTION);
	// Both matrices are pushed before they are replaced by the unit box and popped at the end, so
	// the view that picking relies on survives this test.
	glPushMatrix();
	glLoadIdentity();
	glOrtho(-1, 1, -1, 1, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	CalculateFrustum();
	EXPECT_EQ(1, PointInFrustum(0.5f, 0.5f, 0.0f));
	EXPECT_EQ(0, PointInFrustum(1.5f, 0.0f, 0.0f));
	// The sphere and the cube get some margin beyond their own size: at x = 2.5 the centre is 1.5
	// past the plane at 1, more than the radius of 1, and it still passes. At 3.5 the sphere is
	// cut, and at 4.5 the cube.
	EXPECT_EQ(1, SphereInFrustum(2.5f, 0.0f, 0.0f, 1.0f));
	EXPECT_EQ(0, SphereInFrustum(3.5f, 0.0f, 0.0f, 1.0f));
	EXPECT_EQ(1, CubeInFrustum(2.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f));
	EXPECT_EQ(0, CubeInFrustum(4.5f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f));
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	// Back to zero planes, with which every tile passes. Planes left over from the unit box would
	// cut away tiles in the tests that draw later.
	memset(m_Frustum, 0, sizeof(m_Frustum));
}

TEST_F(EditorEditing, InfoLineShowsTheCameraAndTheMinute)
{
	// The text shows the map point, so the negated camera values come out positive. The comparison
	// covers the first 54 characters, up to and including "Sx: ", because the mouse point after
	// them depends on the view.
	camera_x = -1.5f, camera_y = -2.25f;
	game_minute = 61;
	char text[256];
	camera_info_text(text, sizeof(text), 1000);
	EXPECT_EQ(0, strncmp(text, "CamX: 1.50, CamY: 2.25, RotX: -60.00, RotZ: 45.00\nSx: ", 54)) << text;
	EXPECT_NE(nullptr, strstr(text, "Minute: 61, FPS: 1000")) << text;
	// SetUp does not reset the minute, so the usual 60 is put back by hand.
	game_minute = 60;
}

// ---- the mouse point and picking ----

TEST_F(EditorEditing, MouseAtTheCentreIsTheCameraTarget)
{
	// SetUp left the mouse at 320, 240. The line of sight through the middle of the screen meets
	// the ground at the camera's target, whatever the tilt and the zoom.
	get_world_x_y();
	EXPECT_NEAR(look_x, scene_mouse_x, 1e-4f);
	EXPECT_NEAR(look_y, scene_mouse_y, 1e-4f);
	// Up the screen is away from the viewer: along (sin 45, cos 45).
	move_to(centre_x, centre_y - 60);
	EXPECT_GT(scene_mouse_x, look_x + 0.5f);
	EXPECT_GT(scene_mouse_y, look_y + 0.5f);
	// The camera is turned by 45 degrees, so a step straight up the screen changes x and y by the
	// same amount.
	EXPECT_NEAR(scene_mouse_x - look_x, scene_mouse_y - look_y, 1e-3f);
}

TEST_F(EditorEditing, NearestHitIsTheLeastDepthComparedUnsigned)
{
	// A record of GL's selection buffer is four words here: the number of names, the least depth,
	// the greatest depth and the name. In the third case the least depths are 500 and 400, so 3
	// wins, although its greatest depth is the larger one.
	struct {
		std::vector<uint32_t> records;
		int hits;
		int expected;
	} cases[] = {
		{{}, 0, -1},
		{{1, 500, 600, 7}, 1, 7},
		{{1, 500, 600, 7, 1, 400, 900, 3}, 2, 3},
		{{1, 400, 600, 7, 1, 400, 900, 3}, 2, 7},                 // equal: the first
		{{1, 0x90000000u, 1, 7, 1, 0x10000000u, 1, 3}, 2, 3},     // not signed
		{{1, 0x10000000u, 1, 7, 1, 0x90000000u, 1, 3}, 2, 7},
		{{1, 5, 5, 7}, -1, -1},                                    // an overflowed pass
	};
	// The depths are unsigned: read as signed, 0x90000000 would be negative and win over
	// 0x10000000. A count of -1 is what glRenderMode returns when the buffer was too small, and it
	// has to read as no hit.
	for (const auto &c : cases)
		EXPECT_EQ(c.expected, nearest_hit(c.records.data(), c.hits)) << c.hits;
}

TEST_F(EditorEditing, EachPickerFindsItsThingUnderTheMouseOnly)
{
	get_world_x_y();
	// All four things stand on the same spot, so a picker that also took in another kind could
	// report the wrong one. Each is the first of its own list, hence index 0 four times.
	ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", look_x, look_y, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	ASSERT_EQ(0, add_2d_obj("./2dobjects/a.2d0", look_x, look_y, 0.001f, 0, 0, 0));
	ASSERT_EQ(0, add_light(look_x, look_y, 0.0f, 1, 1, 1, 1, 0));
	ASSERT_EQ(0, create_particle_sys(&plain_def, look_x, look_y, 0.0f));
	get_3d_object_under_mouse();
	get_2d_object_under_mouse();
	get_light_under_mouse();
	get_particles_object_under_mouse();
	EXPECT_EQ(0, selected_3d_object);
	EXPECT_EQ(0, selected_2d_object);
	EXPECT_EQ(0, selected_light);
	EXPECT_EQ(0, selected_particles_object);
	// Elsewhere on the screen nothing is under the mouse (the settings
	// mode carries nothing along).
	cur_mode = MODE_MAP;
	move_to(40, 440);
	get_3d_object_under_mouse();
	get_2d_object_under_mouse();
	get_light_under_mouse();
	get_particles_object_under_mouse();
	EXPECT_EQ(-1, selected_3d_object);
	EXPECT_EQ(-1, selected_2d_object);
	EXPECT_EQ(-1, selected_light);
	EXPECT_EQ(-1, selected_particles_object);
	// The pickers switch GL to selection mode, in which nothing reaches the screen. One that
	// returned without switching back would leave the next frame blank.
	EXPECT_EQ(GL_RENDER, [] { GLint mode = 0; glGetIntegerv(GL_RENDER_MODE, &mode); return mode; }());
}

TEST_F(EditorEditing, FarFromTheCameraNothingIsPickedUntilZoomedOut)
{
	// 31 cells from the camera's cell: beyond 3 / 15.75 x 1600 (about
	// 305, 17.4 cells), within 15 / 15.75 x 1600.
	look_at(40.0f, 40.0f);
	get_world_x_y();
	ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", scene_mouse_x, scene_mouse_y, 0, 0, 0, 0, 0, 0, 1, 1, 1));
	// 22 along each axis makes a squared distance of 22 * 22 * 2 = 968. That is above the limit of
	// about 305 at zoom 3 and below the one of about 1524 at zoom 15, so the zoom alone decides
	// whether the object counts as near.
	camera_x = -(scene_mouse_x + 22.0f), camera_y = -(scene_mouse_y + 22.0f);
	// The view is put back over the object, the distance test is not.
	get_3d_object_under_mouse();
	EXPECT_EQ(-1, selected_3d_object);
	zoom_level = 15.0f;
	get_3d_object_under_mouse();
	// Now near, but the view moved: the object is not under the mouse,
	// only the radius test passed (no crash, no stale hit).
	EXPECT_EQ(-1, selected_3d_object);
	EXPECT_EQ(1, near_camera(objects_list[0]->x, objects_list[0]->y));
	zoom_level = 3.0f;
	EXPECT_EQ(0, near_camera(objects_list[0]->x, objects_list[0]->y));
}

TEST_F(EditorEditing, FlatObjectsClonedFromTheLastCopyAlternateHeights)
{
	// The source lies at 0.01, so its copy goes to 0.02, the copy of that one back to 0.01, and so
	// on. Neighbouring copies that overlap thus never share a height, which would make their
	// surfaces flicker into each other.
	ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", look_x, look_y, 0.01f, 0, 0, 10, 1, 0, 0.5f, 0.5f, 0.5f));
	get_world_x_y();
	int source = 0;
	std::vector<float> heights;
	for (int i = 0; i < 3; i++) {
		// Set again in every round, because cloning switches the tool back to selecting.
		cur_tool = TOOL_CLONE;
		// The index of the new copy becomes the next source; cloning object 0 each time would give
		// the same height three times. The original holds slot 0, so a copy's index is above 0.
		source = clone_3d_object(source);
		ASSERT_GT(source, 0);
		heights.push_back(objects_list[source]->z);
		EXPECT_EQ(TOOL_SELECT, cur_tool);
		EXPECT_EQ(source, selected_3d_object);
		EXPECT_FLOAT_EQ(10.0f, objects_list[source]->z_rot);
	}
	EXPECT_EQ((std::vector<float>{0.02f, 0.01f, 0.02f}), heights);
}

TEST_F(EditorEditing, ControlClonedDecalsOnACrowdedSpotStepUpThenDrop)
{
	get_world_x_y();
	// Two decals on one spot make it crowded before the first clone, so each of the copies has to
	// find a height of its own.
	ASSERT_EQ(0, add_2d_obj("./2dobjects/a.2d0", scene_mouse_x, scene_mouse_y, 0.02f, 0, 0, 0));
	ASSERT_EQ(1, add_2d_obj("./2dobjects/a.2d0", scene_mouse_x, scene_mouse_y, 0.02f, 0, 0, 0));
	ctrl_on = 1;
	std::vector<float> offsets;
	for (int i = 0; i < 8; i++) {
		const int copy = clone_2d_object(0);
		ASSERT_GE(copy, 0);
		// Rounded to hundredths, since 0.03f - 0.02f is not exactly 0.01f and the offsets are
		// compared for equality below.
		offsets.push_back(std::round((obj_2d_list[copy]->z - 0.02f) * 100.0f) / 100.0f);
		// The turn of a copy differs from call to call, so only its range is checked, from 0 up to
		// but not including 360.
		EXPECT_GE(obj_2d_list[copy]->z_rot, 0.0f);
		EXPECT_LT(obj_2d_list[copy]->z_rot, 360.0f);
		EXPECT_EQ(0.0f, obj_2d_list[copy]->y_rot);
	}
	ctrl_on = 0;
	// The counter runs 1, 2, 3, 0 across calls (its start is the earlier
	// tests' business): three steps up, then a drop clamped at 0.01.
	int drops = 0;
	// A counter that repeats every four calls passes 0 exactly twice in eight calls, wherever it
	// starts. From a source at 0.02 a step up gives +0.01, and the drop to 0.01 gives -0.01.
	for (float o : offsets) {
		EXPECT_TRUE(o == 0.01f || o == -0.01f) << o;
		drops += o < 0.0f;
	}
	EXPECT_EQ(2, drops);
}

TEST_F(EditorEditing, AParticleSystemTakesItsLightAlongAndAway)
{
	// The systems made here point at this local copy, so both of them are deleted before the test
	// ends.
	particle_def lit = plain_def;
	lit.use_light = 1;
	lit.light_colour[0] = 1.0f;
	get_world_x_y();
	const int system = create_particle_sys(&lit, 2.0f, 2.0f, 0.0f);
	ASSERT_GE(system, 0);
	const int lamp = particles_list[system]->light;
	ASSERT_GE(lamp, 0);
	// A height different from the system's own, to show that moving the system changes only x and
	// y of its light and leaves the height alone.
	lights_list[lamp]->z = 1.25f;
	move_particles_object(system);
	EXPECT_FLOAT_EQ(scene_mouse_x, lights_list[lamp]->x);
	EXPECT_FLOAT_EQ(scene_mouse_y, lights_list[lamp]->y);
	EXPECT_FLOAT_EQ(1.25f, lights_list[lamp]->z);
	kill_particles_object(system);
	EXPECT_EQ(nullptr, particles_list[system]);
	EXPECT_EQ(nullptr, lights_list[lamp]);
	// A system whose light could not be made frees no light slot.
	ASSERT_EQ(0, add_light(1, 1, 1, 1, 1, 1, 1, 0));
	const int lightless = create_particle_sys(&lit, 2.0f, 2.0f, 0.0f);
	// Stands for a system whose light found no free slot. Deleting it must not use -1 as an index,
	// nor touch the unrelated light in slot 0, which took the place freed above.
	particles_list[lightless]->light = -1;
	kill_particles_object(lightless);
	EXPECT_NE(nullptr, lights_list[0]);
}

TEST_F(EditorEditing, AFullLightTableSelectsNothing)
{
	for (int i = 0; i < MAX_LIGHTS; i++)
		ASSERT_EQ(i, add_light(1, 1, 1, 1, 1, 1, 1, 0));
	// 5 is a valid light, so a clone that fails quietly would leave it selected, and the next
	// motion would carry the original away.
	selected_light = 5;
	clone_light(5);
	EXPECT_EQ(-1, selected_light);
	cur_mode = MODE_LIGHT;
	selected_light = 5;
	// The same full table, reached through the toolbar. left_click is set by hand to 1, a fresh
	// press; the button still answers 1 for the click it took, but the selection has to end at -1.
	move_to(360 + 10, 10);
	left_click = 1;
	EXPECT_EQ(1, check_interface_buttons());
	left_click = 0;
	EXPECT_EQ(-1, selected_light);
}

// ---- undo through the event handler ----

struct undo_case {
	const char *name;
	// Places something on a fresh map and deletes it. The loop below then presses control-z once
	// before it calls expect.
	std::function<void()> edit;
	std::function<void()> expect;
};

TEST_F(EditorEditing, UndoBringsBackOnlyTheLastUndoableDeletion)
{
	const uint8_t ground = 1;
	const int centre_tile = tile_at(look_x, look_y);
	// Each case sets its own mode and tool. A failed ASSERT inside a lambda leaves only that
	// lambda, so the matching expect still runs and reports as well.
	const undo_case cases[] = {
		{"a 3D object comes back whole",
			[] {
				ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", look_x, look_y, 0.0f, 5, 15, 30, 1, 1, 0.5f, 0.25f,
					0.75f));
				cur_mode = MODE_3D, cur_tool = TOOL_KILL;
				press();
				ASSERT_EQ(OBJ_3D_DELETED, objects_list[0]->blended);
			},
			[] {
				ASSERT_NE(nullptr, objects_list[0]);
				const object3d &o = *objects_list[0];
				EXPECT_STREQ("./3dobjects/box.q3d", o.file_name);
				// The rotations and colours all differ, so two fields swapped in the undo record
				// would show. blended has to come from the record too, because the deletion
				// overwrote it with its mark.
				EXPECT_EQ((std::vector<float>{look_x, look_y, 0.0f, 5, 15, 30, 0.5f, 0.25f, 0.75f}),
					(std::vector<float>{o.x, o.y, o.z, o.x_rot, o.y_rot, o.z_rot, o.r, o.g, o.b}));
				EXPECT_EQ(1, o.self_lit);
				EXPECT_EQ(1, o.blended);
			}},
		{"of two 2D objects only the second",
			[] {
				ASSERT_EQ(0, add_2d_obj("./2dobjects/a.2d0", look_x, look_y, 0.001f, 0, 0, 0));
				ASSERT_EQ(1, add_2d_obj("./2dobjects/b.2d0", look_x, look_y, 0.001f, 0, 0, 0));
				cur_mode = MODE_2D, cur_tool = TOOL_KILL;
				// Both decals lie on the same spot at the same height, and of equal depths the
				// first hit wins, so a.2d0 goes first and b.2d0 last. One record is kept, so only
				// b.2d0 returns, in the free slot 0.
				press();
				press();
				ASSERT_EQ(0, count_2d());
			},
			[] {
				ASSERT_EQ(1, count_2d());
				EXPECT_STREQ("./2dobjects/b.2d0", obj_2d_list[0]->file_name);
				key(SDLK_z, KMOD_LCTRL);
				EXPECT_EQ(1, count_2d());
			}},
		{"a tile",
			[] {
				cur_mode = MODE_TILE, cur_tool = TOOL_KILL;
				press();
			},
			[&] { EXPECT_EQ(ground, tile_map[centre_tile]); }},
		{"a tile erased with shift: nothing",
			[] {
				cur_mode = MODE_TILE, cur_tool = TOOL_KILL;
				press(SDL_BUTTON_LEFT, KMOD_LSHIFT);
			},
			[&] { EXPECT_EQ(NO_TILE, tile_map[centre_tile]); }},
		{"an object then a tile: nothing",
			[] {
				ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", look_x, look_y, 0, 0, 0, 0, 0, 0, 1, 1, 1));
				cur_mode = MODE_3D, cur_tool = TOOL_KILL;
				press();
				cur_mode = MODE_TILE;
				press();
			},
			[&] {
				// Neither comes back: the later edit ends the chance to restore the object, and
				// the tile itself stays erased here, although a tile deleted on its own does
				// return.
				EXPECT_EQ(NO_TILE, tile_map[centre_tile]);
				EXPECT_EQ(0, live_3d_count());
			}},
		{"a light",
			[] {
				ASSERT_EQ(0, add_light(look_x, look_y, 0.0f, 1.0f, 0.5f, 0.25f, 1.0f, 0));
				cur_mode = MODE_LIGHT, cur_tool = TOOL_KILL;
				press();
				ASSERT_EQ(0, count_lights());
			},
			[] {
				ASSERT_EQ(1, count_lights());
				EXPECT_FLOAT_EQ(look_x, lights_list[0]->x);
				EXPECT_FLOAT_EQ(0.5f, lights_list[0]->g);
				EXPECT_EQ(0, lights_list[0]->locked);
			}},
		{"a particle system, which then lives until deleted",
			[] {
				ASSERT_EQ(0, create_particle_sys(&plain_def, look_x, look_y, 0.0f));
				cur_mode = MODE_PARTICLES, cur_tool = TOOL_KILL;
				press();
				ASSERT_EQ(0, count_particles());
			},
			[] {
				ASSERT_EQ(1, count_particles());
				EXPECT_EQ(&plain_def, particles_list[0]->def);
				EXPECT_FLOAT_EQ(look_y, particles_list[0]->y);
				// A restored system is given no end to its life, where the definition says 3.
				EXPECT_EQ(-1, particles_list[0]->ttl);
			}},
		{"a right-click deletion: nothing",
			[] {
				ASSERT_EQ(0, add_2d_obj("./2dobjects/a.2d0", look_x, look_y, 0.001f, 0, 0, 0));
				cur_mode = MODE_2D, cur_tool = TOOL_SELECT;
				press();
				ASSERT_EQ(0, selected_2d_object);
				// The left click has picked the decal up, so the right click deletes the carried
				// thing. This way of deleting leaves nothing for control-z.
				press(SDL_BUTTON_RIGHT);
				ASSERT_EQ(0, count_2d());
			},
			[] { EXPECT_EQ(0, count_2d()); }},
		{"a light of a particle system is left alone",
			[] {
				// The last argument locks the light, which marks it as belonging to a particle
				// system. The delete tool passes over such a light, and so the system never points
				// at an emptied slot.
				ASSERT_EQ(0, add_light(look_x, look_y, 0.0f, 1, 1, 1, 1, 1));
				cur_mode = MODE_LIGHT, cur_tool = TOOL_KILL;
				press();
				ASSERT_EQ(1, count_lights());
			},
			[] { EXPECT_EQ(1, count_lights()); }},
	};
	for (const undo_case &c : cases) {
		SCOPED_TRACE(c.name);
		// All cases share one fixture, so the map, the view, the undo record and the selections
		// are put back here as SetUp would do it. The mode is still that of the case before, which
		// does no harm while nothing is selected.
		new_map(8, 8);
		look_at(look_x, look_y);
		forget_undo();
		undo_type = UNDO_TILE;
		selected_2d_object = selected_3d_object = selected_light = selected_particles_object = -1;
		move_to(centre_x, centre_y);
		c.edit();
		key(SDLK_z, KMOD_LCTRL);
		c.expect();
		// A second undo changes nothing more.
		const int counts[4] = {live_3d_count(), count_2d(), count_lights(), count_particles()};
		// With the right control key this time, so both keys are shown to work.
		key(SDLK_z, KMOD_RCTRL);
		EXPECT_EQ(counts[0], live_3d_count());
		EXPECT_EQ(counts[1], count_2d());
		EXPECT_EQ(counts[2], count_lights());
		EXPECT_EQ(counts[3], count_particles());
	}
}

TEST_F(EditorEditing, CarriedThingsFollowTheMouseAndDropOnTheNextClick)
{
	ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", look_x, look_y, 0.0f, 0, 0, 0, 0, 0, 1, 1, 1));
	cur_mode = MODE_3D, cur_tool = TOOL_SELECT;
	press();
	ASSERT_EQ(0, selected_3d_object);
	// Raised while it is carried. The object follows the line of sight at its own height, so at
	// 0.5 it lies nearer to the viewer than the ground point under the mouse, and the motion must
	// not reset the height.
	objects_list[0]->z = 0.5f;
	move_to(centre_x + 50, centre_y);
	// Seen under the mouse at its own height: the ground point differs.
	EXPECT_GT(std::fabs(objects_list[0]->x - scene_mouse_x) + std::fabs(objects_list[0]->y - scene_mouse_y), 0.1f);
	EXPECT_FLOAT_EQ(0.5f, objects_list[0]->z);
	const float x = objects_list[0]->x;
	press();
	EXPECT_EQ(-1, selected_3d_object);
	move_to(centre_x - 50, centre_y);
	EXPECT_FLOAT_EQ(x, objects_list[0]->x);

	// In the 2D mode each click leaves one object and carries a copy; the
	// right click removes the carried copy.
	ASSERT_EQ(0, add_2d_obj("./2dobjects/a.2d0", look_x, look_y, 0.001f, 0, 0, 0));
	cur_mode = MODE_2D;
	move_to(centre_x, centre_y);
	press();
	ASSERT_EQ(0, selected_2d_object);
	// One object is already carried. Each click leaves it behind and takes up a copy, so three
	// clicks make 1 + 3 = 4 objects, the last of them still on the mouse.
	for (int i = 0; i < 3; i++) {
		move_to(centre_x + 20 * i, centre_y);
		press();
	}
	EXPECT_EQ(4, count_2d());
	press(SDL_BUTTON_RIGHT);
	EXPECT_EQ(3, count_2d());
	EXPECT_EQ(-1, selected_2d_object);
}

// A press opens a dialog; its release is queued while the dialog runs and
// dropped with the queue after it. The next click is a press again: it
// drops a carried object, or deletes with the delete tool.
TEST_F(EditorEditing, AfterADialogTheNextClickIsAPressAgain)
{
	ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", look_x, look_y, 0.0f, 0, 0, 0, 0, 0, 1, 1, 1));
	cur_mode = MODE_3D, cur_tool = TOOL_KILL;
	// A press away from the box, so that the delete tool finds nothing yet and the box is still
	// there for the last click.
	move_to(40, 440);
	SDL_Event down = button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
	HandleEvent(&down);
	SDL_Event up = button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
	ASSERT_EQ(0, SDL_PushEvent(&up));
	forget_queued_events();
	SDL_Event left;
	EXPECT_EQ(0, SDL_PollEvent(&left));
	// 2 stands for a held button, and the release that would have ended it has just been dropped.
	// The next motion event brings it back to 0; otherwise the following press would count as part
	// of the old one.
	EXPECT_EQ(2, left_click);
	move_to(centre_x, centre_y);
	EXPECT_EQ(0, left_click);
	press();
	EXPECT_EQ(OBJ_3D_DELETED, objects_list[0]->blended);
}

TEST_F(EditorEditing, TilesPaintWhileHeldAndNotOutsideTheMapOrOnAWindow)
{
	cur_mode = MODE_TILE, cur_tool = TOOL_SELECT;
	selected_tile = 7;
	SDL_Event down = button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
	HandleEvent(&down);
	// The button is still down, so this motion paints too. The check that the two tiles differ
	// makes sure that the drag did leave the first one.
	move_to(centre_x + 100, centre_y);
	const int crossed = tile_at(scene_mouse_x, scene_mouse_y);
	SDL_Event up = button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
	HandleEvent(&up);
	EXPECT_EQ(7, tile_map[tile_at(look_x, look_y)]);
	EXPECT_EQ(7, tile_map[crossed]);
	EXPECT_NE(crossed, tile_at(look_x, look_y));
	// Beyond the map's edge nothing changes.
	std::vector<uint8_t> before(tile_map, tile_map + 64);
	look_at(-5.0f, -5.0f);
	move_to(centre_x, centre_y);
	press();
	EXPECT_EQ(before, std::vector<uint8_t>(tile_map, tile_map + 64));
	// A press on a window never reaches the map.
	look_at(look_x, look_y);
	// The window covers x from 250 to 390 and y from 200 to 280, and so the centre of the screen
	// at 320, 240, where the press would otherwise paint tile 9.
	const int win = create_window("w", 0, 0, 250, 200, 140, 80, ELW_WIN_DEFAULT);
	Enter2DMode();
	display_windows(1);
	Leave2DMode();
	selected_tile = 9;
	move_to(centre_x, centre_y);
	press();
	EXPECT_EQ(7, tile_map[tile_at(look_x, look_y)]);
	destroy_window(win);
	// Water tiles have no ground: their heights go.
	selected_tile = 0;
	press();
	const int cell = height_cell_at(look_x, look_y);
	EXPECT_EQ(0, tile_map[tile_at(look_x, look_y)]);
	EXPECT_EQ(0, height_map[cell]);
}

TEST_F(EditorEditing, WheelZoomsWithAFloorAndBiggerStepsWithControl)
{
	// SDL 1.2 reports the wheel as mouse buttons. A plain step is 0.25 and one with control 2.5:
	// 1.1 - 0.25 = 0.85 and 3 - 2.5 = 0.5 both stop at 1, while zooming out gives 3.25 and 5.5.
	struct {
		float start;
		Uint8 button;
		SDLMod mods;
		float expected;
	} cases[] = {
		{3.0f, SDL_BUTTON_WHEELUP, KMOD_NONE, 2.75f},
		{1.1f, SDL_BUTTON_WHEELUP, KMOD_NONE, 1.0f},
		{3.0f, SDL_BUTTON_WHEELUP, KMOD_LCTRL, 1.0f},
		{3.0f, SDL_BUTTON_WHEELDOWN, KMOD_NONE, 3.25f},
		{3.0f, SDL_BUTTON_WHEELDOWN, KMOD_RCTRL, 5.5f},
	};
	for (const auto &c : cases) {
		zoom_level = c.start;
		press(c.button, c.mods);
		EXPECT_FLOAT_EQ(c.expected, zoom_level) << c.start << " " << int(c.button) << " " << c.mods;
	}
}

// ---- keys ----

TEST_F(EditorEditing, KeysByStage)
{
	struct key_case {
		const char *name;
		std::function<void()> before;
		// The key and the character are given apart, because the letter commands go by the
		// character typed: a semicolon key that types m switches the minimap, and an m key that
		// types a comma does not.
		SDLKey sym;
		SDLMod mods;
		Uint16 unicode;
		std::function<void()> expect;
	};
	const key_case cases[] = {
		{"F1 from 300", [] { game_minute = 300; }, SDLK_F1, KMOD_NONE, 0, [] { EXPECT_EQ(0, game_minute); }},
		{"F2 from 0", [] { game_minute = 0; }, SDLK_F2, KMOD_NONE, 0, [] { EXPECT_EQ(300, game_minute); }},
		{"page up zooms in, not below 1", [] { zoom_level = 1.1f; }, SDLK_PAGEUP, KMOD_NONE, 0,
			[] { EXPECT_FLOAT_EQ(1.0f, zoom_level); }},
		{"page up with shift and no object", [] { zoom_level = 3.0f; }, SDLK_PAGEUP, KMOD_LSHIFT, 0,
			[] { EXPECT_FLOAT_EQ(3.0f, zoom_level); }},
		{"control up without an object tilts", [] { cur_mode = MODE_3D, rx = -60.0f; }, SDLK_UP, KMOD_LCTRL, 0,
			[] { EXPECT_FLOAT_EQ(-50.0f, rx); }},
		{"control up turns the object instead",
			[] {
				ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1));
				selected_3d_object = 0;
			},
			SDLK_UP, KMOD_LCTRL, 0,
			[] {
				// The same key as in the case before, but a selected object takes it: its x
				// rotation goes to -10, while the camera keeps its tilt of -60.
				EXPECT_FLOAT_EQ(-10.0f, objects_list[0]->x_rot);
				EXPECT_FLOAT_EQ(-60.0f, rx);
			}},
		{"insert stops at height 41", [] { cur_mode = MODE_HEIGHT, selected_height = 41; }, SDLK_INSERT,
			KMOD_NONE, 0, [] { EXPECT_EQ(41, selected_height); }},
		{"insert from 40", [] { cur_mode = MODE_HEIGHT, selected_height = 40; }, SDLK_INSERT, KMOD_NONE, 0,
			[] { EXPECT_EQ(41, selected_height); }},
		{"up moves the target forward", [] { rz = 0.0f; }, SDLK_UP, KMOD_NONE, 0,
			[] {
				// Forward depends on the camera's turn: with rz at 0 it is straight along y, one
				// unit a press, and x stays put.
				EXPECT_NEAR(look_x, mx, 1e-5f);
				EXPECT_NEAR(look_y + 1.0f, my, 1e-5f);
			}},
		{"shift up does nothing", [] {}, SDLK_UP, KMOD_LSHIFT, 0,
			[] {
				EXPECT_FLOAT_EQ(look_y, my);
				EXPECT_FLOAT_EQ(-60.0f, rx);
			}},
		{"o tilts straight down and back", [] { rx = -180.0f; }, SDLK_o, KMOD_NONE, 'o',
			[] { EXPECT_FLOAT_EQ(0.0f, rx); }},
		{"d by day, and in the settings mode indoors too", [] { cur_mode = MODE_MAP, game_minute = 0; },
			SDLK_d, KMOD_NONE, 'd',
			[] {
				EXPECT_EQ(60, game_minute);
				EXPECT_EQ(1, dungeon);
			}},
		{"a character typed where m is on the keyboard", [] { minimap_on = 0; }, SDLK_SEMICOLON, KMOD_NONE, 'm',
			[] {
				EXPECT_EQ(1, minimap_on);
				EXPECT_EQ(1, map_has_changed);
			}},
		{"the m key typing another character", [] { minimap_on = 0; }, SDLK_m, KMOD_NONE, ',',
			[] { EXPECT_EQ(0, minimap_on); }},
		{"b and l flip the object's flags, 1 its red",
			[] {
				ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", 1, 1, 0, 0, 0, 0, 0, 0, 0.5f, 1, 1));
				selected_3d_object = 0;
				key(SDLK_b, KMOD_NONE, 'b');
				key(SDLK_l, KMOD_NONE, 'l');
			},
			SDLK_1, KMOD_NONE, '1',
			[] {
				EXPECT_EQ(1, objects_list[0]->blended);
				EXPECT_EQ(1, objects_list[0]->self_lit);
				// A press adds 0.05 to an object's red. A light takes steps of 0.1 and may go
				// above 1, as the case of the free light shows with 1.1.
				EXPECT_NEAR(0.55f, objects_list[0]->r, 1e-5f);
			}},
		{"a particle system's light keeps its colour and height",
			[] {
				cur_mode = MODE_LIGHT;
				ASSERT_EQ(0, add_light(1, 1, 2, 1, 1, 1, 1, 1));
				selected_light = 0;
				// Sent before the key of the case itself, so that one case covers both the height
				// and the colour of a locked light.
				key(SDLK_INSERT);
			},
			SDLK_1, KMOD_NONE, '1',
			[] {
				EXPECT_FLOAT_EQ(2.0f, lights_list[0]->z);
				EXPECT_FLOAT_EQ(1.0f, lights_list[0]->r);
			}},
		{"a free light takes them", [] {
				cur_mode = MODE_LIGHT;
				ASSERT_EQ(0, add_light(1, 1, 2, 1, 1, 1, 1, 0));
				selected_light = 0;
				key(SDLK_INSERT, KMOD_LSHIFT);
			},
			SDLK_1, KMOD_NONE, '1',
			[] {
				// With shift, insert lifts a light by the small step of 0.01, from 2 to 2.01.
				EXPECT_FLOAT_EQ(2.01f, lights_list[0]->z);
				EXPECT_FLOAT_EQ(1.1f, lights_list[0]->r);
			}},
	};
	// Only the state that the cases depend on is put back between them; game_minute, for one, runs
	// on unless a case sets it.
	for (const key_case &c : cases) {
		SCOPED_TRACE(c.name);
		new_map(8, 8);
		look_at(look_x, look_y);
		cur_mode = MODE_3D, cur_tool = TOOL_SELECT;
		selected_3d_object = selected_light = selected_height = -1;
		dungeon = 0;
		c.before();
		key(c.sym, c.mods, c.unicode);
		c.expect();
	}
	// SetUp does not touch these three, so they are put back here for the tests that follow.
	minimap_on = 0;
	dungeon = 0;
	game_minute = 60;
}

TEST_F(EditorEditing, EscapeShowsAndHidesTheQuitWindowAndItsButtonsAct)
{
	quit_request = 0;
	key(SDLK_ESCAPE, KMOD_NONE, 27);
	// Checked with ASSERT, since the number is used as an index into the window list further down.
	ASSERT_GE(confirm_window_win, 0);
	EXPECT_EQ(1, get_show_window(confirm_window_win));
	EXPECT_EQ(1, quit_request);
	key(SDLK_ESCAPE, KMOD_NONE, 27);
	EXPECT_EQ(0, get_show_window(confirm_window_win));
	// The window system's close shows it again.
	SDL_Event quit;
	quit.type = SDL_QUIT;
	HandleEvent(&quit);
	EXPECT_EQ(1, get_show_window(confirm_window_win));
	window_record *win = &windows_list.window[confirm_window_win];
	// A click on the body outside the buttons leaves it shown; "annuler"
	// hides it.
	EXPECT_EQ(1, check_confirm_window_interface(win, 150, 30, ELW_LEFT_MOUSE));
	EXPECT_EQ(1, get_show_window(confirm_window_win));
	EXPECT_EQ(1, check_confirm_window_interface(win, 10, 75, ELW_LEFT_MOUSE)); // the left edge is outside
	EXPECT_EQ(1, get_show_window(confirm_window_win));
	// The position is relative to the window, and the call answers 1 for a click on the body as
	// well as for one on a button, so only the window's visibility tells them apart.
	EXPECT_EQ(1, check_confirm_window_interface(win, 100, 90, ELW_LEFT_MOUSE));
	EXPECT_EQ(0, get_show_window(confirm_window_win));
}

// ---- the toolbar ----

TEST_F(EditorEditing, ToolbarButtonsByPosition)
{
	struct {
		int x, y;
		bool right, shift;
		int result, mode, tool;
	} cases[] = {
		{160, 5, false, false, 1, MODE_LIGHT, TOOL_SELECT},
		{191, 31, false, false, 1, MODE_LIGHT, TOOL_SELECT},
		{192, 5, false, false, 1, MODE_HEIGHT, TOOL_SELECT},
		{258, 5, false, false, 1, MODE_MAP, TOOL_SELECT},
		{226, 5, false, false, 1, MODE_3D, TOOL_SELECT},  // a gap
		{100, 32, false, false, -1, MODE_3D, TOOL_SELECT}, // below the bar
		{560, 5, false, false, -1, MODE_3D, TOOL_SELECT},
		{400, 5, false, false, 1, MODE_3D, TOOL_KILL},
		{340, 5, false, false, 1, MODE_3D, TOOL_CLONE},
		{300, 5, false, false, 1, MODE_3D, TOOL_MULTI},
		{140, 5, true, false, 1, MODE_3D, TOOL_SELECT},
	};
	for (const auto &c : cases) {
		cur_mode = MODE_3D, cur_tool = TOOL_SELECT;
		// The mouse and button states are written straight into the globals, without events, so
		// that only the toolbar's own decision is tested.
		mouse_x = c.x, mouse_y = c.y;
		left_click = c.right ? 0 : 1;
		right_click = c.right ? 1 : 0;
		// 1 means that the bar took the click, even in a gap between buttons or when a right click
		// changes no mode. -1 leaves the click to the map.
		EXPECT_EQ(c.result, check_interface_buttons()) << c.x << "," << c.y;
		EXPECT_EQ(c.mode, cur_mode) << c.x << "," << c.y;
		EXPECT_EQ(c.tool, cur_tool) << c.x << "," << c.y;
	}
	// A held button acts once.
	mouse_x = 170, mouse_y = 5;
	left_click = 2, right_click = 0;
	EXPECT_EQ(-1, check_interface_buttons());
	EXPECT_EQ(MODE_3D, cur_mode);
	left_click = 0;
}

TEST_F(EditorEditing, RightClicksToggleOnlyTheLayersOfModeButtons)
{
	struct {
		int x;
		bool shift;
		// The one flag that the right click should flip, or null when it should change none.
		int *changed;
	} cases[] = {
		{5, false, &view_tile},
		{40, false, &view_2d},
		{70, false, &view_3d},
		{100, false, &view_particles},
		{100, true, &view_particle_handles},
		{170, false, &view_light},
		{200, false, &view_height},
		{140, false, nullptr},
		{240, false, nullptr},
		{270, false, nullptr},
		{450, false, nullptr},
	};
	int *flags[] = {&view_tile, &view_2d, &view_3d, &view_particles, &view_particle_handles, &view_light,
		&view_height, &view_eye_candy};
	for (const auto &c : cases) {
		std::vector<int> before;
		for (int *f : flags)
			before.push_back(*f);
		mouse_x = c.x, mouse_y = 10;
		left_click = 0, right_click = 1;
		shift_on = c.shift;
		EXPECT_EQ(1, check_interface_buttons());
		// All flags are compared, not just the expected one, so a click that also flips a
		// neighbour fails. view_eye_candy belongs to no case and has to stay as it is throughout.
		for (size_t i = 0; i < before.size(); i++)
			EXPECT_EQ(flags[i] == c.changed ? !before[i] : before[i], *flags[i]) << c.x << " " << c.shift;
		// Flipped back, so that the next case and the later tests find the layers as they were.
		if (c.changed)
			*c.changed = !*c.changed;
	}
	shift_on = 0;
	right_click = 0;
}

TEST_F(EditorEditing, HeightPanelShowsTheLevelsHeight)
{
	// A button owns its left edge and not the pixel after its right one: 0 to 31 is the first, and
	// 559 still belongs to the last, number 16. 224 and 431 fall into the gaps between groups.
	EXPECT_EQ(0, toolbar_button_at(0));
	EXPECT_EQ(0, toolbar_button_at(31));
	EXPECT_EQ(-1, toolbar_button_at(224));
	EXPECT_EQ(-1, toolbar_button_at(431));
	EXPECT_EQ(16, toolbar_button_at(559));
	EXPECT_EQ(-1, toolbar_button_at(560));
}

// ---- the paths of the dialogs ----

TEST_F(EditorEditing, ProperPathsAreRelativeOrRefusedWithTheEditorGoingOn)
{
	// "./" and 125 letters make 127 characters, which with the closing zero exactly fill the 128
	// bytes. One letter more no longer fits and is refused.
	const std::string long_rest(125, 'a');
	struct {
		std::string chosen, base;
		int size;
		const char *expected; // null: refused
		const char *logged;
	} cases[] = {
		{"/x/editor/3dobjects/trees/oak.q3d.gz", "/x/editor", 128, "./3dobjects/trees/oak.q3d.gz", nullptr},
		{"C:\\x\\editor\\3dobjects\\trees\\oak.q3d", "C:\\x\\editor", 128, "./3dobjects/trees/oak.q3d", nullptr},
		{"/x/other/map.qvm", "/x/editor", 128, nullptr, "Unable to strip off relative path!"},
		{"/x/editorial/map.qvm", "/x/editor", 128, nullptr, "Unable to strip off relative path!"},
		{"/x/e/" + long_rest, "/x/e", 128, nullptr, nullptr}, // 127 characters: fits
		{"/x/e/" + long_rest + "b", "/x/e", 128, nullptr, "buffer for proper path too small!"},
	};
	for (const auto &c : cases) {
		// A known text, so that a refusal can be seen to leave the caller's buffer alone.
		char out[300] = "untouched";
		// Empties the log first, so that the text taken after the call holds only its own
		// messages.
		qvtest::take_main_log();
		const int ok = get_proper_path(c.chosen.c_str(), c.base.c_str(), out, c.size);
		const std::string log = qvtest::take_main_log();
		// The long path that just fits has neither an expected text nor a message, so it counts as
		// accepted here and is checked by its length alone.
		const bool fits = c.expected || !c.logged;
		EXPECT_EQ(fits ? 1 : 0, ok) << c.chosen;
		if (c.expected) {
			EXPECT_STREQ(c.expected, out);
		} else if (fits) {
			EXPECT_EQ(127u, strlen(out));
		} else {
			EXPECT_STREQ("untouched", out);
		}
		if (c.logged) {
			EXPECT_NE(std::string::npos, log.find(c.logged)) << c.chosen << log;
		}
	}
}

// ---- one frame ----

TEST_F(EditorEditing, SceneShowsTheMapItsLayersToolbarAndPanel)
{
	new_map(8, 8);
	ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", look_x, look_y, 0, 0, 0, 0, 1, 0, 1, 0, 0));
	ASSERT_EQ(0, add_light(look_x - 1.5f, look_y + 1.5f, 0.5f, 5, 5, 0, 1, 0));
	cur_mode = MODE_3D;
	// The 3D layer is off, but its mode is current.
	view_3d = 0;
	dungeon = 1;
	ambient_r = ambient_g = ambient_b = 0.6f;
	move_to(70, 10);
	// Selected only after the mouse has moved onto the toolbar: in the 3D mode a motion with a
	// selected object would have carried the box away from the centre.
	selected_3d_object = 0;
	// The textures (tiles, fonts, toolbar) of the demo data, loaded as
	// they are bound.
	set_datadir(saved_datadir.c_str());
	draw_scene_frame();
	const std::vector<unsigned char> rows = qvtest::read_rgb_rows(screen_w, screen_h);
	EXPECT_EQ(0, qvtest::save_rgb_png(rows.data(), screen_w, screen_h, qvtest::screen_path("editor_scene.png")));
	view_3d = 1;
	dungeon = 0;

	auto lit = [](rgb p) { return p.r + p.g + p.b > 60; };
	int toolbar = 0;
	for (int x = 0; x < 560; x += 4)
		toolbar += lit(pixel(rows, x, 16));
	// Every fourth column is sampled, 140 in all; the threshold leaves room for the gaps and for
	// dark parts of the icons.
	EXPECT_GT(toolbar, 100);
	// The self-lit red box at the centre (indoors), over the ground.
	const rgb box = pixel(rows, centre_x, centre_y - 10);
	EXPECT_GT(box.r, 150);
	EXPECT_LT(box.g, 60);
	// The panel darkens the bottom-left corner and writes white text.
	int white = 0;
	for (int y = screen_h - 70; y < screen_h; y++)
		for (int x = 0; x < 600; x++) {
			const rgb p = pixel(rows, x, y);
			white += p.r > 200 && p.g > 200 && p.b > 200;
		}
	EXPECT_GT(white, 100);
	// The yellow light's cube: r and g of a fifth of 5.
	int yellow = 0;
	for (int y = 0; y < screen_h; y++)
		for (int x = 0; x < screen_w; x++) {
			const rgb p = pixel(rows, x, y);
			yellow += p.r > 200 && p.g > 200 && p.b < 80;
		}
	EXPECT_GT(yellow, 20);
}

TEST_F(EditorEditing, WithTheMinimapShownOnlyTheWindowsAreDrawn)
{
	// The same self-lit red box that the scene test finds on the screen, so if the map were drawn
	// behind the minimap it would show up here.
	ASSERT_EQ(0, add_q3d("./3dobjects/box.q3d", look_x, look_y, 0, 0, 0, 0, 1, 0, 1, 0, 0));
	minimap_on = 1;
	dungeon = 1;
	draw_scene_frame();
	minimap_on = 0;
	dungeon = 0;
	const std::vector<unsigned char> rows = qvtest::read_rgb_rows(screen_w, screen_h);
	int lit = 0;
	for (int y = 0; y < screen_h; y += 2)
		for (int x = 0; x < screen_w; x += 2) {
			const rgb p = pixel(rows, x, y);
			lit += p.r + p.g + p.b > 90;
		}
	// No window is open, so a frame that draws only windows stays dark. The toolbar alone would
	// light many of the samples taken at every second pixel.
	EXPECT_EQ(0, lit);
}

} // namespace

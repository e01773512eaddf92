// The video start-up runs against SDL on Xvfb with Mesa's software renderer.
// A fake driver stands in front of SDL: it records every attribute and mode
// set, and can refuse mode checks and mode sets or name another renderer;
// the sets it lets through reach SDL, without full screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL/SDL.h>
#include <X11/Xlib.h>

#include "base/qvloggingwrapper.h"
#include "books/books.h"
#include "chat/chat_history.h"
#include "client/video_mode.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "text/translate_fixtures.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "io/qvpathwrapper.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "support/sdl_video.h"
#include "support/test_support.h"
#include "world/scene.h"

namespace
{

// A printed line starts with a colour byte, 127 plus one of the indices below: c_yellow1 is byte
// 129, c_green2 byte 137.
const uint8_t first_colour_code = 127;
const int c_red1 = 0;
const int c_yellow1 = 2;
const int c_grey1 = 6;
const int c_green2 = 10;
// EXPECT_PRINTED requires this channel of the lines it finds.
const uint8_t server_channel = 3;

// ---- The fake driver ----

struct mode_set {
	// The arguments as the video code passed them. The flags keep SDL_FULLSCREEN here although SDL
	// gets the call without it, so tests can check for full screen while a plain window is open.
	int width, height, bits;
	Uint32 flags;
	// Copied from the recorded attributes at the moment of the set, since a later attempt
	// overwrites them.
	int depth, stencil, multisample_buffers, multisample_samples;
	int red, green, blue;
};

// The script and the record of one start-up. The refuse_ switches act on mode checks and the fail_
// switches on mode sets, so a test can let a mode pass its check and still fail to open.
struct fake_driver {
	// Indexed by the SDL attribute number.
	int attributes[SDL_GL_SWAP_CONTROL + 1];
	bool refuse_checks_with_stencil;
	bool refuse_checks_with_multisample;
	bool refuse_all_checks;
	bool fail_sets_with_stencil;
	bool fail_sets_with_multisample;
	std::vector<bool> set_results; // consumed in order; true lets a set through
	std::vector<const char *> renderers; // consumed in order, then the GL's
	// Sets that gave a surface go here, in call order; those refused by the test or by SDL go to
	// failed_sets.
	std::vector<mode_set> sets;
	std::vector<mode_set> failed_sets;
};

fake_driver fake;

void reset_fake()
{
	// This clears the fake's record only. SDL keeps the attributes it was given, so a test that
	// loops over multisampling has to reset those in SDL itself.
	fake = fake_driver();
	memset(fake.attributes, 0, sizeof(fake.attributes));
}

int fake_set_attribute(SDL_GLattr attribute, int value)
{
	// Recorded before it is forwarded, because the mode check and the mode set below decide by
	// these values.
	fake.attributes[attribute] = value;
	return SDL_GL_SetAttribute(attribute, value);
}

int fake_mode_ok(int width, int height, int bits, Uint32 flags)
{
	// 0 is SDL's own answer for a mode that is not available.
	if (fake.refuse_all_checks)
		return 0;
	if (fake.refuse_checks_with_stencil && fake.attributes[SDL_GL_STENCIL_SIZE] > 0)
		return 0;
	if (fake.refuse_checks_with_multisample && fake.attributes[SDL_GL_MULTISAMPLEBUFFERS] > 0)
		return 0;
	return SDL_VideoModeOK(width, height, bits, flags & ~SDL_FULLSCREEN);
}

SDL_Surface *fake_set_mode(int width, int height, int bits, Uint32 flags)
{
	mode_set call = {width,
			 height,
			 bits,
			 flags,
			 fake.attributes[SDL_GL_DEPTH_SIZE],
			 fake.attributes[SDL_GL_STENCIL_SIZE],
			 fake.attributes[SDL_GL_MULTISAMPLEBUFFERS],
			 fake.attributes[SDL_GL_MULTISAMPLESAMPLES],
			 fake.attributes[SDL_GL_RED_SIZE],
			 fake.attributes[SDL_GL_GREEN_SIZE],
			 fake.attributes[SDL_GL_BLUE_SIZE]};
	// One scripted result is used up per call, and an empty script lets the set through. The two
	// switches after it can turn a pass into a refusal but not the reverse.
	bool pass = true;
	if (!fake.set_results.empty()) {
		pass = fake.set_results.front();
		fake.set_results.erase(fake.set_results.begin());
	}
	if (fake.fail_sets_with_stencil && call.stencil > 0)
		pass = false;
	if (fake.fail_sets_with_multisample && call.multisample_buffers > 0)
		pass = false;
	if (!pass) {
		fake.failed_sets.push_back(call);
		// The video code logs SDL's error text when a set fails; the death tests look for these
		// words in the log.
		SDL_SetError("refused by the test");
		return NULL;
	}
	SDL_Surface *screen = SDL_SetVideoMode(width, height, bits, flags & ~SDL_FULLSCREEN);
	(screen ? fake.sets : fake.failed_sets).push_back(call);
	return screen;
}

const char *fake_renderer()
{
	if (fake.renderers.empty())
		return reinterpret_cast<const char *>(glGetString(GL_RENDERER));
	// A scripted answer may be null, which plays a failed glGetString. Once the script is used up,
	// the real renderer answers, and the tests rely on that to end the retries.
	const char *answer = fake.renderers.front();
	fake.renderers.erase(fake.renderers.begin());
	return answer;
}

const video_driver fake_video_driver = {fake_set_attribute, fake_mode_ok, fake_set_mode, fake_renderer};

// ---- Chat lines ----

// The history line holding `text`, or null.
const text_entry *chat_line_with(const char *text)
{
	// chat_history_last is the index of the last line and -1 for an empty history, so the loop
	// includes it and does not run when nothing was printed.
	for (int i = 0; i <= chat_history_last; i++) {
		if (chat_history[i].text && strstr(chat_history[i].text, text))
			return &chat_history[i];
	}
	return NULL;
}

int chat_lines_with(const char *text)
{
	int lines = 0;
	for (int i = 0; i <= chat_history_last; i++) {
		if (chat_history[i].text && strstr(chat_history[i].text, text))
			lines++;
	}
	return lines;
}

int colour_of(const text_entry *line)
{
	// char may be signed: byte 129 would read as -127 and give colour -254. The cast keeps it at
	// 129, which is colour 2.
	return static_cast<uint8_t>(line->text[0]) - first_colour_code;
}

// The text before its first line break, enough to find its line.
std::string first_line(const char *text)
{
	// Without a line break find gives npos, and substr then returns the whole text.
	std::string line(text);
	return line.substr(0, line.find('\n'));
}

// A macro, so that failures point at the calling test. ASSERT_NE returns from the enclosing
// function when the line is missing, which protects the reads of line_ after it and limits the
// macro to functions returning void.
#define EXPECT_PRINTED(text, colour)                                                        \
	do {                                                                                \
		const text_entry *line_ = chat_line_with(first_line(text).c_str());         \
		ASSERT_NE(nullptr, line_) << "not printed: " << (text);                     \
		EXPECT_EQ((colour), colour_of(line_)) << (text);                            \
		EXPECT_EQ(server_channel, line_->channel) << (text);                        \
	} while (0)

#define EXPECT_NOT_PRINTED(text) EXPECT_EQ(nullptr, chat_line_with(first_line(text).c_str())) << (text)

// ---- Fixtures ----

class Video : public ::testing::Test
{
protected:
	// Puts the fake driver in place and sets the globals that the start-up reads and also changes,
	// such as full_screen, video_mode and fsaa_samples. Mode 2 is 640x480 at 32 bits. video_width
	// and video_height are not set here, so tests that change them put them back.
	void SetUp() override
	{
		ASSERT_EQ(0, qvtest::start_sdl_video()) << SDL_GetError();
		init_translatables();
		init_chat_history();
		install_full_screen_listener();
		reset_fake();
		set_video_driver(&fake_video_driver);
		window_width = 640;
		window_height = 480;
		bpp = 0;
		full_screen = 0;
		video_mode = 2;
		fsaa_samples = 0;
		have_stencil = 1;
		disable_window_adjustment = 0;
	}
	void TearDown() override
	{
		set_video_driver(NULL);
		qvtest::stop_sdl_video();
		free_chat_history();
		trtest::release_all();
	}
	// Asks SDL what the open context really has, as opposed to what was requested through the
	// fake. The -1 shows a query that wrote nothing.
	int context_attribute(SDL_GLattr attribute)
	{
		int value = -1;
		EXPECT_EQ(0, SDL_GL_GetAttribute(attribute, &value));
		return value;
	}
};

TEST_F(Video, WindowedModeOpensWithStencilAndDepthAndTheFixedState)
{
	// Removes the fake, so this start-up runs on SDL's own calls.
	set_video_driver(NULL);
	init_video();

	SDL_Surface *screen = SDL_GetVideoSurface();
	ASSERT_NE(nullptr, screen);
	EXPECT_EQ(640, screen->w);
	EXPECT_EQ(480, screen->h);
	EXPECT_EQ(0u, screen->flags & SDL_FULLSCREEN);
	// SetUp left bpp at 0; in a window the start-up fills in the depth of the desktop.
	EXPECT_EQ(32, bpp);
	EXPECT_GE(context_attribute(SDL_GL_STENCIL_SIZE), 8);
	EXPECT_GE(context_attribute(SDL_GL_DEPTH_SIZE), 24);
	EXPECT_EQ(1, context_attribute(SDL_GL_DOUBLEBUFFER));
	GLint stencil_bits = 0, depth_bits = 0;
	glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
	glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
	// have_stencil goes in as a request and comes out as the number of stencil bits the context
	// got.
	EXPECT_EQ(stencil_bits, have_stencil);
	EXPECT_GE(depth_bits, 24);

	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
	EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
	EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
	GLint value = 0;
	glGetIntegerv(GL_DEPTH_FUNC, &value);
	EXPECT_EQ(GL_LESS, value);
	glGetIntegerv(GL_SHADE_MODEL, &value);
	EXPECT_EQ(GL_SMOOTH, value);
	glGetIntegerv(GL_FRONT_FACE, &value);
	EXPECT_EQ(GL_CCW, value);
	glGetIntegerv(GL_CULL_FACE_MODE, &value);
	EXPECT_EQ(GL_BACK, value);
	int delay = 0, interval = 0;
	SDL_GetKeyRepeat(&delay, &interval);
	EXPECT_EQ(200, delay);
	EXPECT_EQ(100, interval);
	// -1 asks for the state without changing it.
	EXPECT_EQ(1, SDL_EnableUNICODE(-1));
	// No texture is bound in a new context, so the remembered one must be forgotten.
	EXPECT_EQ(-1, last_texture);

	// Mesa's llvmpipe is a hardware-class context here: no retry.
	EXPECT_NOT_PRINTED(swstencil);
	EXPECT_NOT_PRINTED(last_try);
	EXPECT_EQ(-1, chat_history_last);

	// Only rows of the desktop's depth are asked in a window.
	EXPECT_EQ(1, video_modes[1].supported);
	EXPECT_EQ(1, video_modes[1].selected);
	EXPECT_EQ(0, video_modes[0].supported);
	EXPECT_EQ(0, video_modes[3].selected);
}

TEST_F(Video, ModeFollowsTheDepth)
{
	// mode and full_screen go in; the rest is the mode kept afterwards and the arguments of the
	// last set. Rows come in pairs of one size, odd at 16 bits and even at 32, which is why mode 3
	// turns into 4 on a 32-bit desktop.
	struct Case {
		int full_screen, mode;
		int mode_after, width, height, bits;
	};
	const Case cases[] = {
		{0, 3, 4, 800, 600, 32}, // 32-bit desktop: the odd row becomes the even one
		{0, 4, 4, 800, 600, 32},
		{1, 1, 1, 640, 480, 16}, // a full-screen row keeps its own depth
		{1, 6, 6, 1024, 768, 32},
		{0, 0, 0, 700, 500, 32}, // the user-defined size has no row
	};
	video_width = 700;
	video_height = 500;
	for (const Case &c : cases) {
		// Empties the record, so that sets.back() below belongs to this case.
		reset_fake();
		full_screen = c.full_screen;
		video_mode = c.mode;
		init_video();
		EXPECT_EQ(c.mode_after, video_mode) << "mode " << c.mode;
		ASSERT_FALSE(fake.sets.empty());
		const mode_set &set = fake.sets.back();
		EXPECT_EQ(c.width, set.width) << "mode " << c.mode;
		EXPECT_EQ(c.height, set.height) << "mode " << c.mode;
		EXPECT_EQ(c.bits, set.bits) << "mode " << c.mode;
		EXPECT_EQ(c.full_screen ? SDL_OPENGL | SDL_FULLSCREEN : SDL_OPENGL, set.flags) << "mode " << c.mode;
	}
	// SetUp does not restore these two, and later tests would inherit 700x500.
	video_width = 640;
	video_height = 480;
}

TEST_F(Video, ColourSizesFollowTheDepth)
{
	// Mode 1 is 640x480 at 16 bits, for which 5 bits per colour are asked; mode 2 is the same size
	// at 32 bits and asks for 8.
	full_screen = 1;
	video_mode = 1;
	init_video();
	ASSERT_FALSE(fake.sets.empty());
	EXPECT_EQ(5, fake.sets.back().red);
	EXPECT_EQ(5, fake.sets.back().green);
	EXPECT_EQ(5, fake.sets.back().blue);

	reset_fake();
	video_mode = 2;
	init_video();
	ASSERT_FALSE(fake.sets.empty());
	EXPECT_EQ(8, fake.sets.back().red);
	EXPECT_EQ(8, fake.sets.back().green);
	EXPECT_EQ(8, fake.sets.back().blue);
	EXPECT_EQ(24, fake.sets.back().depth);
	EXPECT_EQ(8, fake.sets.back().stencil);
	EXPECT_EQ(0, fake.attributes[SDL_GL_ALPHA_SIZE]);
}

TEST_F(Video, RefusedStencilModeGoesOnWithoutStencil)
{
	fake.refuse_checks_with_stencil = true;
	init_video();

	EXPECT_PRINTED("Video mode 640x480x32 with a stencil buffer is not available", c_red1);
	// The refusal comes from the mode check, so no set fails: the check is repeated without
	// stencil, passes, and the one set that follows keeps the size and the window.
	ASSERT_EQ(1u, fake.sets.size());
	EXPECT_EQ(0, fake.sets[0].stencil);
	EXPECT_EQ(640, fake.sets[0].width);
	EXPECT_EQ(SDL_OPENGL, fake.sets[0].flags);
	EXPECT_EQ(0, full_screen);
	EXPECT_NOT_PRINTED(safemode);
	EXPECT_NE(nullptr, SDL_GetVideoSurface());
}

TEST_F(Video, ModeRefusedEvenWithoutStencilFallsToTheSafeMode)
{
	video_mode = 4;
	// The refusal holds for the safe mode as well, yet that mode is still set: one set, 640x480x32
	// in full screen, with video_mode moved from 4 to 2.
	fake.refuse_all_checks = true;
	init_video();

	EXPECT_PRINTED("Video mode 800x600x32 with a stencil buffer is not available", c_red1);
	EXPECT_PRINTED("Video mode 800x600x32 without a stencil buffer is not available", c_red1);
	ASSERT_EQ(1u, fake.sets.size());
	EXPECT_EQ(640, fake.sets[0].width);
	EXPECT_EQ(480, fake.sets[0].height);
	EXPECT_EQ(32, fake.sets[0].bits);
	EXPECT_EQ(SDL_OPENGL | SDL_FULLSCREEN, fake.sets[0].flags);
	EXPECT_EQ(1, full_screen);
	EXPECT_EQ(2, video_mode);
	EXPECT_EQ(640, window_width);
	EXPECT_EQ(480, window_height);
}

TEST_F(Video, AntialiasingRefusedByTheModeCheckIsDropped)
{
	fsaa_samples = 4;
	fake.refuse_checks_with_multisample = true;
	init_video();

	EXPECT_PRINTED("Can't use fsaa mode x4, disabling it.", c_yellow1);
	EXPECT_EQ(0u, fsaa_samples);
	ASSERT_FALSE(fake.sets.empty());
	// Antialiasing goes before the stencil buffer does: the sets have no multisampling but still
	// ask for 8 stencil bits.
	for (const mode_set &set : fake.sets) {
		EXPECT_EQ(0, set.multisample_buffers);
		EXPECT_EQ(0, set.multisample_samples);
		EXPECT_EQ(8, set.stencil);
	}
}

TEST_F(Video, AntialiasedModeThatFailsIsSetAgainWithout)
{
	fsaa_samples = 4;
	// Here the mode check passes and the set itself fails. The second attempt changes the
	// multisampling alone, so the stencil stays at 8 and its message must not appear.
	fake.fail_sets_with_multisample = true;
	init_video();

	EXPECT_PRINTED("Can't use fsaa mode x4, disabling it.", c_yellow1);
	EXPECT_EQ(0u, fsaa_samples);
	ASSERT_EQ(1u, fake.failed_sets.size());
	EXPECT_EQ(1, fake.failed_sets[0].multisample_buffers);
	EXPECT_EQ(4, fake.failed_sets[0].multisample_samples);
	ASSERT_EQ(1u, fake.sets.size());
	EXPECT_EQ(0, fake.sets[0].multisample_buffers);
	EXPECT_EQ(8, fake.sets[0].stencil);
	EXPECT_NOT_PRINTED(nohwstencil);
}

TEST_F(Video, SampleCountsAboveOneAskForMultisampling)
{
	struct Case {
		uint32_t samples;
		int buffers_asked, samples_asked;
		size_t sets;
	};
	// One sample means no antialiasing, just like 0. From 2 on, one multisample buffer is asked
	// for, and two sets are counted instead of one. The accepted count stays in fsaa_samples.
	const Case cases[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 1, 2, 2}, {8, 1, 8, 2}};
	for (const Case &c : cases) {
		reset_fake();
		fsaa_samples = c.samples;
		init_video();
		ASSERT_EQ(c.sets, fake.sets.size()) << c.samples;
		EXPECT_EQ(c.buffers_asked, fake.sets[0].multisample_buffers) << c.samples;
		EXPECT_EQ(c.samples_asked, fake.sets[0].multisample_samples) << c.samples;
		EXPECT_EQ(c.samples, fsaa_samples);
		// Leave no multisampling behind for the next case.
		SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
		SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
	}
	fsaa_samples = 0;
}

TEST_F(Video, FailedModeSetFallsBackTo16BitDepthWithoutStencil)
{
	struct Case {
		int full_screen, mode;
		bool hint;
	};
	// The hint is for depths below 32 bits.
	const Case cases[] = {{0, 2, false}, {1, 1, true}};
	for (const Case &c : cases) {
		reset_fake();
		// Each case needs an empty history: a line printed by an earlier case would otherwise be
		// found as if this one had printed it.
		init_chat_history();
		full_screen = c.full_screen;
		video_mode = c.mode;
		// Sets with 24 bits of depth and a stencil buffer fail, so the start-up goes down to 16
		// bits of depth without stencil, which passes.
		fake.fail_sets_with_stencil = true;
		init_video();

		EXPECT_PRINTED(nohwstencil, c_red1);
		if (c.hint) {
			EXPECT_PRINTED(depth_str, c_grey1);
		} else {
			EXPECT_NOT_PRINTED(depth_str);
		}
		ASSERT_EQ(1u, fake.sets.size());
		EXPECT_EQ(16, fake.sets[0].depth);
		EXPECT_EQ(0, fake.sets[0].stencil);
		EXPECT_NE(nullptr, SDL_GetVideoSurface());
		free_chat_history();
	}
}

TEST_F(Video, SoftwareRendererIsRetriedWithoutStencil)
{
	// One scripted name: the first context looks like a software renderer, and after the retry the
	// real renderer is read and accepted. The depth stays at 24 here, unlike after a failed set,
	// where it drops to 16.
	fake.renderers = {"GDI Generic"};
	init_video();

	EXPECT_PRINTED(swstencil, c_red1);
	EXPECT_NOT_PRINTED(last_try);
	ASSERT_EQ(2u, fake.sets.size());
	EXPECT_EQ(8, fake.sets[0].stencil);
	EXPECT_EQ(0, fake.sets[1].stencil);
	EXPECT_EQ(24, fake.sets[1].depth);
	EXPECT_EQ(640, fake.sets[1].width);
	EXPECT_EQ(SDL_OPENGL, fake.sets[1].flags);
	EXPECT_EQ(0, full_screen);
}

TEST_F(Video, SoftwareRendererTwiceEndsInTheSafeMode)
{
	video_mode = 4;
	// The name is matched inside a longer string and without regard to case. Three sets follow:
	// mode 4 as asked, the same without stencil, and the safe mode in full screen, whose renderer
	// is the real one again.
	fake.renderers = {"Microsoft GDI generic", "GDI GENERIC"};
	init_video();

	EXPECT_PRINTED(swstencil, c_red1);
	EXPECT_PRINTED(last_try, c_red1);
	EXPECT_NOT_PRINTED(swmode);
	ASSERT_EQ(3u, fake.sets.size());
	EXPECT_EQ(640, fake.sets[2].width);
	EXPECT_EQ(480, fake.sets[2].height);
	EXPECT_EQ(32, fake.sets[2].bits);
	EXPECT_EQ(SDL_OPENGL | SDL_FULLSCREEN, fake.sets[2].flags);
	EXPECT_EQ(0, fake.sets[2].stencil);
	EXPECT_EQ(1, full_screen);
	EXPECT_EQ(2, video_mode);
}

TEST_F(Video, SoftwareRendererToTheEndSaysSoAndCarriesOn)
{
	// With the name still there after the third set nothing is left to try, so the start-up prints
	// swmode and sets the GL state as usual.
	fake.renderers = {"GDI Generic", "GDI Generic", "GDI Generic"};
	init_video();

	EXPECT_PRINTED(swmode, c_red1);
	EXPECT_EQ(3u, fake.sets.size());
	EXPECT_NE(nullptr, SDL_GetVideoSurface());
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(Video, MissingRendererStringCountsAsSoftware)
{
	// The first answer is null and the second is the real renderer, so one retry is enough.
	fake.renderers = {NULL};
	init_video();

	EXPECT_PRINTED("glGetString(GL_RENDERER) failed", c_red1);
	EXPECT_PRINTED(swstencil, c_red1);
	EXPECT_NOT_PRINTED(last_try);
	EXPECT_EQ(2u, fake.sets.size());
}

TEST_F(Video, FailedRetryWithoutStencilGoesOnToTheLastTry)
{
	fake.renderers = {"GDI Generic"};
	// The first set opens, the retry without stencil fails, and the script is then empty, so the
	// last try gets through. sets[1] is therefore that last try, the safe mode in full screen.
	fake.set_results = {true, false};
	init_video();

	EXPECT_PRINTED(swstencil, c_red1);
	EXPECT_PRINTED(last_try, c_red1);
	ASSERT_EQ(1u, fake.failed_sets.size());
	ASSERT_EQ(2u, fake.sets.size());
	EXPECT_EQ(SDL_OPENGL | SDL_FULLSCREEN, fake.sets[1].flags);
	EXPECT_EQ(1, full_screen);
	ASSERT_NE(nullptr, SDL_GetVideoSurface());
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

// ---- Start-ups that cannot end well: each runs in a child process ----

class VideoDeath : public Video
{
protected:
	void SetUp() override
	{
		// In this style the child starts the test program anew instead of carrying on from a fork,
		// so SetUp and the test body up to EXPECT_EXIT run in both processes.
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		// The child runs this test again from the top: it finds the folder
		// the parent made and writes its log there.
		const char *shared = getenv("QV_VIDEO_DEATH_HOME");
		if (shared) {
			home = shared;
		} else {
			home = qvtest::use_temporary_home();
			setenv("QV_VIDEO_DEATH_HOME", home.c_str(), 1);
			// The process that set the variable is the one that removes it, so the next test gets
			// a folder of its own.
			owner = true;
		}
		// Parent and child both build the log path from get_path_config, so both need the same
		// home folder before the rest of the set-up runs.
		setenv("VALDRUNE_HOME", home.c_str(), 1);
		Video::SetUp();
	}
	void TearDown() override
	{
		Video::TearDown();
		if (owner)
			unsetenv("QV_VIDEO_DEATH_HOME");
	}
	void start_logging()
	{
		// Called inside the EXPECT_EXIT statement, so the child opens the log and the parent does
		// not.
		qvtest::make_dirs(get_path_config());
		init_logging("log");
	}
	std::string child_log()
	{
		std::string dir = std::string(get_path_config()) + "log";
		// The pattern stands outside the quotes so that the shell expands it; the folder stands
		// inside them in case it holds spaces.
		return qvtest::run_output("cat '" + dir + "'/main_*.log");
	}
	std::string home;
	bool owner = false;
};

TEST_F(VideoDeath, NoModeAtAllEndsWithExitCodeOne)
{
	// The set with stencil fails, and so does the fallback to 16 bits of depth without it. Nothing
	// is left to open, and the child must exit with code 1.
	fake.set_results = {false, false};
	EXPECT_EXIT(
		{
			start_logging();
			init_video();
		},
		::testing::ExitedWithCode(1), "");
	std::string log = child_log();
	EXPECT_NE(std::string::npos, log.find("Couldn't set GL mode: refused by the test")) << log;
	EXPECT_NE(std::string::npos, log.find("Couldn't find a hardware accelerated stencil buffer")) << log;
}

TEST_F(VideoDeath, FailedLastTryEndsWithExitCodeOneInsteadOfGoingOnWithoutContext)
{
	fake.renderers = {"GDI Generic"};
	// The first set opens on a software renderer, the retry without stencil fails, and the last
	// try fails too. By then the first context is gone as well, so the start-up has to end here.
	fake.set_results = {true, false, false};
	EXPECT_EXIT(
		{
			start_logging();
			init_video();
		},
		::testing::ExitedWithCode(1), "");
	std::string log = child_log();
	EXPECT_NE(std::string::npos, log.find("Let's try one more thing")) << log;
	EXPECT_NE(std::string::npos, log.find("Couldn't set GL mode: refused by the test")) << log;
}

// ---- Window size for a mode ----

class WindowSize : public Video
{
protected:
	void SetUp() override
	{
		Video::SetUp();
		// The screen size comes from a connection of its own to the X server, so the expected
		// values do not depend on SDL or on the code under test.
		Display *display = XOpenDisplay(NULL);
		ASSERT_NE(nullptr, display);
		screen_width = DisplayWidth(display, DefaultScreen(display));
		screen_height = DisplayHeight(display, DefaultScreen(display));
		XCloseDisplay(display);
	}
	int screen_width = 0;
	int screen_height = 0;
};

TEST_F(WindowSize, ModesGiveTheirSizeAndDepth)
{
	struct Case {
		int full_screen, mode;
		int width, height, bits;
	};
	// Full-screen rows bring their own depth, while a window leaves bpp at 0 for the start-up to
	// fill in. Mode 0 takes video_width and video_height. Numbers outside the table, here 31 and
	// -3, fall back to 640x480 at 16 bits.
	const Case cases[] = {
		{1, 0, 1000, 700, 0},   {1, 5, 1024, 768, 16}, {1, 30, 1366, 768, 32},
		{1, 31, 640, 480, 16},  {1, -3, 640, 480, 16}, {0, 0, 3000, 2000, 0},
		{0, 3, 800, 600, 0},    {0, 22, 800, 480, 0},
	};
	video_width = 1000;
	video_height = 700;
	for (const Case &c : cases) {
		if (c.full_screen == 0 && c.mode == 0) {
			// The user-defined size is never fitted to the screen.
			video_width = 3000;
			video_height = 2000;
		}
		set_window_size_for_video_mode(c.full_screen, c.mode);
		EXPECT_EQ(c.width, window_width) << c.full_screen << " " << c.mode;
		EXPECT_EQ(c.height, window_height) << c.full_screen << " " << c.mode;
		EXPECT_EQ(c.bits, bpp) << c.full_screen << " " << c.mode;
	}
	video_width = 640;
	video_height = 480;
}

TEST_F(WindowSize, WindowedModeLargerThanTheScreenIsClampedAndSaidOnce)
{
	// Mode 12 is 1600x1200, so the test needs a screen narrower than that.
	ASSERT_LT(screen_width, 1600);
	set_window_size_for_video_mode(0, 12);

	EXPECT_EQ(screen_width, window_width);
	EXPECT_EQ(screen_height, window_height);
	std::string text = "Window size adjusted to " + std::to_string(screen_width) + "x" + std::to_string(screen_height);
	EXPECT_PRINTED(text.c_str(), c_yellow1);

	// The window already has the clamped size, so the second call changes nothing and prints no
	// second line.
	set_window_size_for_video_mode(0, 12);
	EXPECT_EQ(1, chat_lines_with(text.c_str()));
}

TEST_F(WindowSize, AdjustmentCanBeTurnedOff)
{
	disable_window_adjustment = 1;
	set_window_size_for_video_mode(0, 12);
	EXPECT_EQ(1600, window_width);
	EXPECT_EQ(1200, window_height);
	// The message follows from a changed size, here 640x480 to 1600x1200, and not from clamping.
	EXPECT_PRINTED("Window size adjusted to 1600x1200", c_yellow1);
}

TEST_F(WindowSize, UnchangedSizeSaysNothing)
{
	// Mode 2 is 640x480, the size SetUp gave the window.
	set_window_size_for_video_mode(0, 2);
	EXPECT_EQ(-1, chat_history_last);
	set_window_size_for_video_mode(1, 2);
	EXPECT_EQ(-1, chat_history_last);
}

// ---- Projection ----

class Projection : public Video
{
protected:
	// Opens mode 4, 800x600, before setting the view. The HUD takes 64 pixels of the width and 49
	// of the height, which leaves a 3D view of 736x551, the ratio the tests expect.
	void SetUp() override
	{
		Video::SetUp();
		set_video_driver(NULL);
		video_mode = 4;
		init_video();
		hud_width = 64;
		hud_bottom_height = 49;
		zoom_level = 3.0f;
		camera_distance = 2.5f;
		perspective = 0.15f;
		far_plane = 100.0f;
		isometric = 0;
		first_person = 0;
	}
	void TearDown() override
	{
		isometric = 1;
		first_person = 0;
		Video::TearDown();
	}
	void read_projection(double m[16])
	{
		// GL stores matrices by column: m[0] and m[5] scale x and y, m[10] and m[14] make the
		// depth, and m[11] and m[15] make w.
		glGetDoublev(GL_PROJECTION_MATRIX, m);
	}
	double ratio() const
	{
		return static_cast<double>(800 - 64) / (600 - 49);
	}
};

TEST_F(Projection, PerspectiveFollowsTheViewAndTheCamera)
{
	// Any value but -1 will do; it makes the reset checked below visible.
	last_texture = 12;
	set_projection_matrix();
	double m[16];
	read_projection(m);

	// 2n/(r-l) and 2n/(t-b) of the frustum: the aspect of the 3D view.
	EXPECT_NEAR(1.0 / 0.15, m[5], 1e-4);
	EXPECT_NEAR(m[5] / ratio(), m[0], 1e-4);
	// Far plane from -(f+n)/(f-n).
	double far = 0.1 * (m[10] - 1.0) / (m[10] + 1.0);
	EXPECT_NEAR(100.0, far, 0.05);
	// The camera translation: w = -(z + t), t = 3 * 2.5 - 3 / 0.15.
	EXPECT_NEAR(-(3.0 * 2.5 - 3.0 / 0.15), m[15], 1e-4);
	EXPECT_EQ(-1, last_texture);
	GLint mode = 0;
	glGetIntegerv(GL_MATRIX_MODE, &mode);
	EXPECT_EQ(GL_MODELVIEW, mode);
}

TEST_F(Projection, SkyMatrixReachesFurther)
{
	set_projection_matrix();
	const double *m = sky_projection_matrix;
	// Solved from the depth terms of a frustum: m[14] / (m[10] - 1) is the near distance and m[14]
	// / (m[10] + 1) the far one. The sky gets 1000, ten times far_plane, and m[15] = 0 shows that
	// the camera translation is left out.
	EXPECT_NEAR(0.1, m[14] / (m[10] - 1.0), 1e-5);
	EXPECT_NEAR(1000.0, m[14] / (m[10] + 1.0), 1.0);
	EXPECT_NEAR(1.0 / 0.15, m[5], 1e-4);
	EXPECT_NEAR(0.0, m[15], 1e-9);
}

TEST_F(Projection, FirstPersonHasNoCameraTranslation)
{
	first_person = 1;
	set_projection_matrix();
	double m[16];
	read_projection(m);
	// With no translation w is plain -z: m[11] is -1 and m[15] is 0.
	EXPECT_NEAR(0.0, m[15], 1e-9);
	EXPECT_NEAR(-1.0, m[11], 1e-9);
}

TEST_F(Projection, IsometricHasANegativeNearPlane)
{
	isometric = 1;
	set_projection_matrix();
	double m[16];
	read_projection(m);

	// Eye z for the depth -1 and +1 of an orthographic projection.
	double near = (-1.0 - m[14]) / m[10];
	double far = (1.0 - m[14]) / m[10];
	// The near plane lies 0.3 behind the eye and the far one 60 in front of it. The zoom of 3 is
	// half the height of the view, so y is scaled by 1/3 and x by 1 / (3 x ratio).
	EXPECT_NEAR(-0.3, -near, 1e-5);
	EXPECT_NEAR(60.0, -far, 1e-4);
	EXPECT_NEAR(1.0 / 3.0, m[5], 1e-6);
	EXPECT_NEAR(1.0 / (3.0 * ratio()), m[0], 1e-6);
}

TEST_F(Projection, ZeroHeightBecomesOne)
{
	// A height of 0 would divide by zero in the aspect. With the HUD values at 0 as well, the view
	// becomes 800x1 and the aspect 800.
	window_height = 0;
	hud_bottom_height = 0;
	hud_width = 0;
	set_projection_matrix();
	EXPECT_EQ(1, window_height);
	double m[16];
	read_projection(m);
	EXPECT_TRUE(std::isfinite(m[0]));
	EXPECT_NEAR(m[5] / 800.0, m[0], 1e-6);
	window_height = 600;
}

TEST_F(Projection, TheViewIsTheCallersNotTheHuds)
{
	// The globals are set to values that would give another matrix. The expected numbers come out
	// only if the view passed in is used; perspective is still read from its global.
	hud_width = 0;
	hud_bottom_height = 0;
	zoom_level = 1.0f;
	build_projection_matrix({64, 49, 0, 3.0f, 2.5f});
	double m[16];
	read_projection(m);
	EXPECT_NEAR(m[5] / ratio(), m[0], 1e-4);
	EXPECT_NEAR(-(3.0 * 2.5 - 3.0 / 0.15), m[15], 1e-4);

	// The third value is the first-person flag: it removes the translation although the global
	// first_person is 0.
	build_projection_matrix({64, 49, 1, 3.0f, 2.5f});
	read_projection(m);
	EXPECT_NEAR(0.0, m[15], 1e-9);
}

TEST_F(Projection, NewVideoModeRebuildsTheWindowAndItsState)
{
	// Start values opposite to the expected ones: an open book window that must be reset to -1,
	// and map textures that must be marked stale.
	book_paper_win = 3;
	book_two_page_win = -1;
	map_textures_stale = 0;
	set_new_video_mode(0, 2);

	SDL_Surface *screen = SDL_GetVideoSurface();
	ASSERT_NE(nullptr, screen);
	EXPECT_EQ(640, screen->w);
	EXPECT_EQ(480, screen->h);
	EXPECT_EQ(640, window_width);
	EXPECT_EQ(2, video_mode);
	EXPECT_EQ(64, hud_width);
	EXPECT_EQ(1, map_textures_stale);
	EXPECT_EQ(-1, book_paper_win);
	EXPECT_EQ(-1, book_two_page_win);
	double m[16];
	read_projection(m);
	// The projection must follow the new window: the view is now 640 - 64 = 576 by 480 - 49 = 431.
	EXPECT_NEAR(m[5] * (480.0 - 49) / (640 - 64), m[0], 1e-4);
	EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
	EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
	EXPECT_TRUE(glIsEnabled(GL_LIGHT7));
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

// ---- The other routines ----

void flip(int *var)
{
	*var = !*var;
}

// Counts the calls of count_check, the option callback that also inverts its variable.
int option_checks = 0;
void count_check(int *var)
{
	*var = !*var;
	option_checks++;
}

TEST_F(Video, TheGameChecksItsOptionsAfterEachNewContext)
{
	int point_particles = 1;
	ASSERT_NE(nullptr,
		  add_var(OPT_BOOL, "use_point_particles", "upp", &point_particles, count_check, 1, "Points", "", 0));
	set_video_driver(NULL);
	// Cleared after add_var, so that just the calls made by the two start-ups below are counted.
	option_checks = 0;

	// The GL start-up alone leaves the game's options to the client.
	init_video();
	EXPECT_EQ(0, option_checks);

	open_game_video();
	EXPECT_EQ(1, option_checks);
	// The callback inverted the value once and it still ends at 1, so the check must hand the
	// option over already turned to 0.
	EXPECT_EQ(1, point_particles);
	EXPECT_NE(nullptr, SDL_GetVideoSurface());
	free_vars();
}

TEST_F(Video, FullScreenToggleIsSavedAndAppliesNextStart)
{
	ASSERT_NE(nullptr, add_var(OPT_BOOL, "full_screen", "fs", &full_screen, flip, 0, "Full Screen", "", 0));
	options_loaded();
	int index = find_var("full_screen", INI_FILE_VAR);
	ASSERT_GE(index, 0);
	// options_loaded leaves the option marked as saved; the toggle has to clear that mark so that
	// the new value gets written.
	ASSERT_EQ(1, our_vars.var[index]->saved);

	toggle_full_screen();
	EXPECT_EQ(1, full_screen);
	EXPECT_EQ(0, our_vars.var[index]->saved);
	EXPECT_PRINTED(video_restart, c_green2);
	toggle_full_screen();
	EXPECT_EQ(0, full_screen);
	free_vars();
}

int full_screen_reports = 0;
void count_full_screen_report()
{
	full_screen_reports++;
}

TEST_F(Video, FullScreenToggleTellsItsListenerOnly)
{
	// Setting a listener returns the one before it, which lets the test put the options module's
	// listener back at the end. With no listener set, the toggle still changes full_screen and the
	// count stays at 1.
	full_screen_reports = 0;
	full_screen_listener options_listener = set_full_screen_listener(count_full_screen_report);
	EXPECT_NE(nullptr, options_listener); // the options module's, installed at start-up
	toggle_full_screen();
	EXPECT_EQ(1, full_screen);
	EXPECT_EQ(1, full_screen_reports);

	EXPECT_EQ(count_full_screen_report, set_full_screen_listener(nullptr));
	toggle_full_screen();
	EXPECT_EQ(0, full_screen);
	EXPECT_EQ(1, full_screen_reports);
	set_full_screen_listener(options_listener);
	EXPECT_PRINTED(video_restart, c_green2);
}

TEST_F(Video, GlErrorsAreReadUntilNoneIsLeft)
{
	set_video_driver(NULL);
	init_video();
	EXPECT_EQ(0, check_gl_errors(__FILE__, __LINE__));
	// 0xFFFF is no capability, so GL records GL_INVALID_ENUM. The check must return that error and
	// also consume it, as the next line confirms.
	glEnable(0xFFFF);
	EXPECT_EQ(GL_INVALID_ENUM, check_gl_errors(__FILE__, __LINE__));
	EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(Video, EmulatedRangeDrawingDrawsTheElements)
{
	set_video_driver(NULL);
	init_video();
	// The assignment compiles only while the emulation keeps the signature of the GL entry point
	// it stands in for.
	PFNGLDRAWRANGEELEMENTSPROC draw = Emul_glDrawRangeElements;

	// With depth test, texturing and culling off and both matrices at identity, the corners at -1
	// and 1 span the whole window in plain white.
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_CULL_FACE);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	glColor3f(1.0f, 1.0f, 1.0f);
	const GLfloat corners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
	const GLushort quad[] = {0, 1, 2, 0, 2, 3};
	glEnableClientState(GL_VERTEX_ARRAY);
	glVertexPointer(2, GL_FLOAT, 0, corners);
	// A range that misses every index: it must be ignored.
	draw(GL_TRIANGLES, 100, 200, 6, GL_UNSIGNED_SHORT, quad);
	glDisableClientState(GL_VERTEX_ARRAY);
	glFinish();

	GLubyte pixel[4] = {0, 0, 0, 0};
	// Nothing swaps the buffers, so the quad is still in the back buffer. The pixel read is the
	// centre of the 640x480 window, which was cleared to black.
	glReadBuffer(GL_BACK);
	glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	EXPECT_EQ(255, pixel[0]);
	EXPECT_EQ(255, pixel[1]);
	EXPECT_EQ(255, pixel[2]);
}

} // namespace

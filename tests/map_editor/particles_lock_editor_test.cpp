// The particle window against the particle engine's own thread: while a
// second thread steps the particle systems as the editor's timer does, the
// window's clicks make, change and end its preview system under the
// particle lock, which the making takes again (recursive). Run under
// ThreadSanitizer by the threaded build; no GL, fonts or GTK are needed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "map_editor/interface.h"
#include "map_editor/particles_window.h"
#include "map_editor/window_manager.h"
#include "render/textures.h"
#include "support/test_support.h"
#include "world/particles.h"

namespace
{

TEST(ParticlesWindowLock, ClicksAndTheEngineThreadShareTheSystems)
{
	qvtest::use_temporary_home();
	init_texture_cache();
	init_particles();
	create_particles_window();
	ASSERT_GE(particles_window, 0);
	window_record *win = &windows_list.window[particles_window];

	std::atomic<bool> done{false};
	std::atomic<int> steps{0};
	std::thread engine([&] {
		while (!done.load()) {
			update_particles();
			steps++;
			std::this_thread::yield();
		}
	});
	for (int i = 0; i < 200; i++) {
		// The count's plus and minus halves, the time to live, the preview
		// raised, and every tenth round the window hidden and shown again
		// (the preview ended and made anew).
		check_particles_window_interface(win, particlenox2 + 5, particlenoy + 10, ELW_LEFT_MOUSE);
		check_particles_window_interface(win, particlenox2 + 30, particlenoy + 10, ELW_LEFT_MOUSE);
		check_particles_window_interface(win, ttlx2 + 5, ttly + 10, ELW_LEFT_MOUSE);
		particles_win_move_preview(0.01f);
		if (i % 10 == 9) {
			toggle_particles_window();
			toggle_particles_window();
		}
	}
	// Let the engine run at least a few passes beside the clicks, bounded.
	for (int wait = 0; wait < 100000 && steps.load() < 10; wait++)
		std::this_thread::yield();
	done = true;
	engine.join();
	EXPECT_GE(steps.load(), 10);
	EXPECT_EQ(600, def.particle_count);
	EXPECT_EQ(200, def.ttl);
	// The last round hid and showed the window: the next step makes a new
	// preview from the definition.
	EXPECT_EQ(-1, part_sys);
	particles_win_move_preview(0.0f);
	ASSERT_GE(part_sys, 0);
	EXPECT_EQ(&def, particles_list[part_sys]->def);
	end_particles();
	free_texture_cache();
}

} // namespace

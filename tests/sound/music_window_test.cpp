// The "Musique" window drawn for real: the list of 30 songs with the one
// picked in green, the volume and the three boxes (saved under
// build/screens/), the wheel scrolling the list, the fourth row clicked
// with the list scrolled by 2 playing entry 5, a click under the list left
// to the controls, and the "Musique de carte" box taking effect when drawn.
#include <string>

#include <libxml/parser.h>

#include "gui/window_fixture.h"
#include "io/qvpathwrapper.h"
#include "sound/sound.h"
#include "support/test_support.h"

namespace
{

class MusicWindow : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		Gui::SetUpTestSuite();
		static bool started = false;
		if (!started)
			init_sound_lists();
		started = true;
	}

	void SetUp() override
	{
		Gui::SetUp();
		qvtest::make_dirs(data.path() + "/music");
		std::string xml = "<musiques>";
		for (int i = 0; i < songs; i++) {
			std::string file = "chant" + std::to_string(i) + ".ogg";
			qvtest::write_file(data.path() + "/music/" + file, "x");
			xml += "<musique num=\"" + std::to_string(i) + "\"><nom>Chant " + std::to_string(i) + "</nom><fichier>" +
			       file + "</fichier></musique>";
		}
		xml += "</musiques>";
		xmlDoc *doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "musiques.xml", nullptr, XML_PARSE_NONET);
		ASSERT_EQ(1, read_music_list(doc, "musiques.xml"));
		xmlFreeDoc(doc);
		use_map_music = server_music = music_random = 1;
		music_list_song = -1;
		music_list_height = 300;
		music_win = -1;
		create_music_window();
		ASSERT_GE(music_win, 0);
		win = get_window_record(music_win);
		// The fonts and the window's pictures come from the demo data; the
		// songs' files from the test's own folder.
		wintest::draw_all();
		set_datadir((data.path() + "/").c_str());
	}

	void TearDown() override
	{
		set_datadir(QV_DATA_DIR "/");
		music_win = -1;
		Gui::TearDown();
	}

	int click_row(int row, uint32_t flags = QV_MOUSE_LEFT)
	{
		int x = win->screen_x + 20, y = win->screen_y + row * 15 + 7;
		mouse_at(x, y);
		return click_in_windows(x, y, flags);
	}

	static const int songs = 30;
	qvtest::TempDir data;
	window_record *win = nullptr;
};

TEST_F(MusicWindow, TheListTheVolumeAndTheBoxesAreDrawn)
{
	EXPECT_EQ(29, music_list_max);
	EXPECT_EQ(300 + 95, win->height);
	EXPECT_EQ(300, win->width);
	play_music_list_song(1);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "music_window_list").empty());
	// Row 1's text is green; the line under the list is the window brown.
	bool green = false;
	for (int x = win->screen_x + 5; x < win->screen_x + 80 && !green; x++)
		for (int y = win->screen_y + 15; y < win->screen_y + 30 && !green; y++)
			green = f.at(x, y)[1] > 180 && f.at(x, y)[0] < 80;
	EXPECT_TRUE(green) << "the picked song in green";
	EXPECT_TRUE(f.is(win->screen_x + 100, win->screen_y + 300, 196, 145, 99, 12))
		<< f.describe(win->screen_x + 100, win->screen_y + 300);
}

TEST_F(MusicWindow, TheFourthRowWithTheListScrolledByTwoPlaysEntryFive)
{
	EXPECT_EQ(1, click_row(0, QV_MOUSE_WHEEL_DOWN));
	EXPECT_EQ(1, click_row(0, QV_MOUSE_WHEEL_DOWN));
	EXPECT_EQ(-1, music_list_song) << "the wheel only scrolls";
	play_music_list_song(1);
	EXPECT_EQ(1, click_row(3));
	EXPECT_EQ(5, music_list_song);
	EXPECT_EQ(0, music_list[1].played) << "the mark of the song before is cleared";
	EXPECT_EQ(1, music_list[5].played);
	EXPECT_STREQ("chant5.ogg", playlist[0].file_name);
	EXPECT_EQ(0, use_map_music);
	int y = win->screen_y + 300 + 40;
	mouse_at(win->screen_x + 20, y);
	click_in_windows(win->screen_x + 20, y, QV_MOUSE_LEFT);
	EXPECT_EQ(5, music_list_song) << "under the list: the controls";
}

TEST_F(MusicWindow, TheMapMusicBoxTakesEffectWhenTheWindowIsDrawn)
{
	play_music_list_song(4);
	ASSERT_EQ(0, use_map_music);
	use_map_music = 1;
	wintest::draw_all();
	EXPECT_EQ(-1, music_list_song) << "back to the map's playlist";
	use_map_music = 0;
	wintest::draw_all();
	EXPECT_EQ(0, music_list_song) << "the list from its first song";
	EXPECT_STREQ("chant0.ogg", playlist[0].file_name);
}

} // namespace

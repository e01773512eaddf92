// Achievements: the definitions file read (required attributes, the id
// limit, duplicates, settings with negative or zero values, element names
// in any case, UTF-8 texts, the language file and its English fallback,
// textures made by ImageMagick), the requests (bits to ids, window names,
// the same name replacing its window, hidden windows dropped, the window
// limit, the failure messages), the window geometry, the pointer and key
// handlers, the image cells, the text wrapping and the settings dump.
#include "character_support.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "character/achievements.h"
#include "config/keys.h"
#include "gui/qvwindows.h"
#include "io/qvpathwrapper.h"

using namespace chartest;

namespace
{

// The first call creates the folder and makes it the data folder; later calls only return the kept
// path. Textures are looked up there, so a system with textures must be built after a call to this
// function, which the helpers below ensure.
std::string folder()
{
	static std::string dir;
	if (dir.empty()) {
		dir = std::string(get_path_config()) + "achievements/";
		qvtest::make_dirs(dir);
		set_datadir(dir.c_str()); // textures are found in the data folder

	}
	return dir;
}

// A red 256 x 256 texture made by ImageMagick, named as the data folder
// knows it.
std::string texture_file(const std::string &name)
{
	std::string path = folder() + name + ".png";
	// ImageMagick runs only if the file is not there yet, so tests that share a name share one
	// picture. The function returns the bare name because that is what a <texture> element holds.
	if (!qvtest::path_exists(path)) {
		EXPECT_EQ(0, qvtest::run("convert -size 256x256 xc:red PNG32:" + path));
	}
	return name;
}

// A second call with the same name overwrites the file. read_system() uses "case" each time, which
// works because the constructor has read the document before the next one is written.
std::string xml_file(const std::string &name, const std::string &body)
{
	std::string path = folder() + name + ".xml";
	qvtest::write_file(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
	return path;
}

// A system read from a document whose root holds these children.
std::unique_ptr<AchievementsSystem> read_system(const std::string &children, bool with_texture = true)
{
	// The texture comes before the children, so "cells" has index 0 and textures given by a test
	// follow it.
	std::string texture = with_texture ? "<texture>" + texture_file("cells") + "</texture>" : "";
	std::string path = xml_file("case", "<achievements_system>" + texture + children + "</achievements_system>");
	// "absent.xml" is never written, so no fallback can hide a failure to read the first path.
	return std::unique_ptr<AchievementsSystem>(new AchievementsSystem(path, folder() + "absent.xml"));
}

// Nothing is escaped here: title and text must already be valid XML, such as "&amp;" for an
// ampersand.
std::string achievement(int id, int image, const std::string &title = "T", const std::string &text = "Texte")
{
	return "<achievement achievement_id=\"" + std::to_string(id) + "\" image_id=\"" + std::to_string(image) +
	       "\" title=\"" + title + "\">" + text + "</achievement>";
}

class Achievements : public Character
{
protected:
	void SetUp() override
	{
		Character::SetUp();
		// Emptying the log here keeps lines of earlier tests out of the searches below.
		qvtest::take_main_log();
	}
};

TEST_F(Achievements, DefinitionsTakeOnlyCompleteNodesBelowTheIdLimit)
{
	// The slots are the highest id taken plus one, so id 7 alone gives 8 and id 1023 gives 1024,
	// the most there can be. A refused node leaves 0 slots, and a null log means that no "Reading
	// xml" line may appear at all.
	struct row {
		const char *what;
		std::string node;
		int id;        // checked slot, -1 for none
		bool taken;
		size_t slots;
		const char *log;
	} rows[] = {
		{"id 1023", achievement(1023, 4), 1023, true, 1024, nullptr},
		{"id 1024", achievement(1024, 4), 1024, false, 0, "Reading xml: Invalid achievement id=1024"},
		{"negative image", achievement(3, -1), 3, false, 0, "Reading xml: Invalid achievements node"},
		{"no text", achievement(3, 1, "T", ""), 3, false, 0, "Reading xml: Invalid achievements node"},
		{"negative id", achievement(-2, 1), -1, false, 0, "Reading xml: Invalid achievements node"},
		{"no title", "<achievement achievement_id=\"2\" image_id=\"1\">x</achievement>", 2, false, 0,
		 "Reading xml: Invalid achievements node"},
		{"no image id", "<achievement achievement_id=\"2\" title=\"t\">x</achievement>", 2, false, 0,
		 "Reading xml: Invalid achievements node"},
		{"upper case", "<ACHIEVEMENT achievement_id=\"7\" image_id=\"1\" title=\"t\">x</ACHIEVEMENT>", 7, true, 8,
		 nullptr},
	};
	for (const row &r : rows) {
		SCOPED_TRACE(r.what);
		std::unique_ptr<AchievementsSystem> system = read_system(r.node);
		std::string log = qvtest::take_main_log();
		// The row with id -1 also checks that a negative index is answered with null.
		EXPECT_EQ(r.taken, system->get_achievement(r.id) != nullptr);
		EXPECT_EQ(r.slots, system->achievement_slots());
		if (r.log)
			EXPECT_NE(std::string::npos, log.find(r.log)) << log;
		else
			EXPECT_EQ(std::string::npos, log.find("Reading xml")) << log;
	}
}

TEST_F(Achievements, FirstOfTwoSameIdsWinsAndTextsBecomeLatin1)
{
	std::unique_ptr<AchievementsSystem> system =
		read_system(achievement(5, 9, "Premi\xc3\xa8re chasse", "Tuer un loup &amp; un ours") +
			    achievement(5, 1, "Seconde", "Autre") + achievement(2, 0, "Court", "Un"));
	std::string log = qvtest::take_main_log();
	EXPECT_NE(std::string::npos, log.find("Reading xml: Duplicate achievement id=5")) << log;
	const Achievement *first = system->get_achievement(5);
	ASSERT_NE(nullptr, first);
	EXPECT_EQ("Premi\xe8re chasse", first->get_title());
	EXPECT_EQ("Tuer un loup & un ours", first->get_text());
	EXPECT_EQ(9, first->get_image_id());
	EXPECT_EQ("ID=5 IMG=9 Title=[Premi\xe8re chasse] Text=[Tuer un loup & un ours]", first->describe());
	// "Première chasse" has 15 characters in Latin-1; its UTF-8 form has 16 bytes, so the length
	// is taken after the conversion. The refused duplicate plays no part.
	EXPECT_EQ(15, system->longest_title);
	// Id 3 lies between the defined 2 and 5: a slot exists for it, but it is empty.
	EXPECT_EQ(nullptr, system->get_achievement(3));
}

TEST_F(Achievements, SettingsKeepDefaultsForNegativeAndZeroValues)
{
	// The defaults are 32, 32, 5, 12 and 2. A negative value keeps the default silently, while a
	// zero size, display or per_row keeps it and is logged. A border of 0 is a valid value and is
	// taken. When an element comes twice, the later value wins.
	struct row {
		const char *what;
		std::string node;
		int size, display, per_row, max_rows, border;
		bool logged;
	} rows[] = {
		{"values", "<image_settings size=\"64\" display=\"40\"/><window_settings per_row=\"7\" max_rows=\"3\" "
			   "border=\"4\"/>",
		 64, 40, 7, 3, 4, false},
		{"negative", "<window_settings per_row=\"-3\" border=\"-1\"/>", 32, 32, 5, 12, 2, false},
		{"zero per_row", "<window_settings per_row=\"0\" border=\"0\"/>", 32, 32, 5, 12, 0, true},
		{"zero size", "<Image_Settings size=\"0\" display=\"0\"/>", 32, 32, 5, 12, 2, true},
		{"later wins", "<window_settings per_row=\"3\"/><window_settings per_row=\"9\"/>", 32, 32, 9, 12, 2,
		 false},
	};
	for (const row &r : rows) {
		SCOPED_TRACE(r.what);
		std::unique_ptr<AchievementsSystem> system = read_system(achievement(1, 1) + r.node);
		std::string log = qvtest::take_main_log();
		EXPECT_EQ(r.size, system->size);
		EXPECT_EQ(r.display, system->display);
		EXPECT_EQ(r.per_row, system->per_row);
		EXPECT_EQ(r.max_rows, system->max_rows);
		EXPECT_EQ(r.border, system->border);
		EXPECT_EQ(r.logged, log.find("of 0 refused") != std::string::npos) << log;
	}
}

TEST_F(Achievements, TextsOfControlsAndMessagesAreRead)
{
	std::unique_ptr<AchievementsSystem> system = read_system(
		achievement(1, 1) + "<window_settings prev=\"&lt;&lt;\" next=\"&gt;&gt;\" close=\"[fermer]\"/>"
				    "<strings too_many=\"Trop de fen\xc3\xaatres\" next_help=\"Page suivante\"/>");
	EXPECT_EQ("<<", system->prev);
	EXPECT_EQ(">>", system->next);
	EXPECT_EQ("[fermer]", system->close);
	EXPECT_EQ("Trop de fen\xeatres", system->too_many);
	EXPECT_EQ("Page suivante", system->next_help);
	// Strings that the file does not give keep their English default.
	EXPECT_EQ("No more pages", system->no_next_help);
	// dump() prints to standard output and not to the log, so the stream has to be captured.
	testing::internal::CaptureStdout();
	system->dump();
	EXPECT_EQ("image props size=32 display=32\n"
		  "window props per_row=5 min_rows=1 max_rows=12 border=2\n"
		  "window strings prev=<< next=>> close=[fermer]\n",
		  testing::internal::GetCapturedStdout());
}

TEST_F(Achievements, FilesMissingEmptyOrForeignAnswerWithTheirMessage)
{
	// Id 1 is the only definition here, which makes the 2 slots expected when this file is read as
	// the fallback.
	std::string good = xml_file("good", "<achievements_system>" + achievement(1, 1) + "<texture>" +
						    texture_file("cells") + "</texture></achievements_system>");
	// The fallback is read only when the first file can't be opened. A first file with a foreign
	// root ends the reading with 0 slots, although a good fallback is given.
	struct row {
		const char *what;
		std::string path, fallback;
		const char *log;
		size_t slots;
	} rows[] = {
		{"fallback", folder() + "none.xml", good, nullptr, 2},
		{"neither", folder() + "none.xml", folder() + "nor.xml", "Reading xml: Can't open file [", 0},
		{"foreign root", xml_file("foreign", "<spells><achievement/></spells>"), good,
		 "Reading xml: Not achievements system.", 0},
	};
	for (const row &r : rows) {
		SCOPED_TRACE(r.what);
		AchievementsSystem system(r.path, r.fallback);
		std::string log = qvtest::take_main_log();
		EXPECT_EQ(r.slots, system.achievement_slots());
		if (r.log) {
			EXPECT_NE(std::string::npos, log.find(r.log)) << log;
			uint32_t bits = 1;
			system.set_bits(&bits, 1);
			system.new_data("Bob", 3);
			EXPECT_EQ("\x7f" "Failed to load achievement data", last_line()); // colour 0
			EXPECT_TRUE(system.get_windows().empty());
			// A failed load leaves the bits in place, unlike a window refused by the limit, after
			// which they are empty.
			EXPECT_EQ(1u, system.get_bits().size()); // kept as it is
		}
	}
	// When both files are missing the message names the second one tried.
	std::string expected = "Can't open file [" + folder() + "nor.xml]";
	AchievementsSystem none(folder() + "none.xml", folder() + "nor.xml");
	EXPECT_NE(std::string::npos, qvtest::take_main_log().find(expected));
}

TEST_F(Achievements, TexturesThatResolveToNoFileMoveTheOthersDown)
{
	std::unique_ptr<AchievementsSystem> system =
		read_system(achievement(1, 1) + "<texture>missing</texture><texture>" +
				    texture_file("second") + "</texture>",
			    true);
	// Three names are listed and two textures remain: "second" moves from index 2 to index 1, so
	// image ids that count on its place in the file would shift with it.
	EXPECT_EQ(2u, system->get_textures().size());

	std::unique_ptr<AchievementsSystem> bare = read_system(achievement(1, 1), false);
	EXPECT_TRUE(bare->get_textures().empty());
	// The definitions were read this time, so the request gets past the first failure and stops at
	// the missing texture with a message of its own.
	uint32_t bits = 2;
	bare->set_bits(&bits, 1);
	bare->new_data("Bob", 3);
	EXPECT_EQ("\x7f" "Failed to load achievement texture", last_line()); // colour 0
	EXPECT_TRUE(bare->get_windows().empty());
}

TEST_F(Achievements, ImageCellsFollowTheCellSize)
{
	// A texture is 256 pixels wide, so cells of 32 give 8 a row and 64 a texture. Image 9 is
	// column 1 of row 1, hence 1/8 and 1/8; image 130 is 2 x 64 + 2, hence texture 2 and u = 2/8.
	// With cells of 64 there are 16 a texture, so image 16 starts the next one.
	struct row {
		int size, image, texture;
		float u, v;
	} rows[] = {
		{32, 0, 0, 0.0f, 0.0f},     {32, 9, 0, 0.125f, 0.125f}, {32, 63, 0, 0.875f, 0.875f},
		{32, 64, 1, 0.0f, 0.0f},    {32, 130, 2, 0.25f, 0.0f},  {64, 5, 0, 0.25f, 0.25f},
		{64, 16, 1, 0.0f, 0.0f},    {256, 3, 3, 0.0f, 0.0f},
	};
	std::unique_ptr<AchievementsSystem> system = read_system(achievement(1, 1));
	for (const row &r : rows) {
		SCOPED_TRACE(std::to_string(r.size) + " " + std::to_string(r.image));
		system->size = r.size;
		int texture = -1;
		float u = -1, v = -1;
		// Only one texture is loaded, yet indices up to 3 are answered: image_cell() works from
		// the cell size alone, and a caller has to check the index against the textures itself.
		ASSERT_TRUE(system->image_cell(r.image, &texture, &u, &v));
		EXPECT_EQ(r.texture, texture);
		EXPECT_FLOAT_EQ(r.u, u);
		EXPECT_FLOAT_EQ(r.v, v);
	}
	// No whole cell fits in 256 pixels, so there is no row to place the image in.
	system->size = 512; // larger than a texture: no cell
	int texture;
	float u, v;
	EXPECT_FALSE(system->image_cell(1, &texture, &u, &v));
}

class AchievementRequests : public Achievements
{
protected:
	void SetUp() override
	{
		Achievements::SetUp();
		system = read_system(achievement(0, 0) + achievement(2, 1) + achievement(63, 2));
	}
	// The order matters: set_bits() stores the words and new_data() then uses them for the named
	// player. An empty vector passes a count of 0.
	void request(const std::vector<uint32_t> &words, const char *name, int len)
	{
		system->set_bits(words.data(), static_cast<int>(words.size()));
		system->new_data(name, len);
	}
	std::unique_ptr<AchievementsSystem> system;
};

TEST_F(AchievementRequests, BitsBecomeAscendingIdsInAWindowAtTheRequestedPlace)
{
	system->set_request_position(140, 70);
	// Bit b of word w stands for id 32 x w + b. 0x5 gives ids 0 and 2, and the top bit of the
	// second word gives 32 + 31 = 63. The name ends at its first space.
	request({0x5u, 0x80000000u}, "Aude la brave", 13);
	ASSERT_EQ(1u, system->get_windows().size());
	AchievementsWindow *window = system->get_windows().front();
	EXPECT_EQ((std::vector<int>{0, 2, 63}), window->get_ids());
	EXPECT_EQ("Aude", window->get_name());
	EXPECT_TRUE(system->get_bits().empty());
	window_record *win = get_window_record(window->get_main_window());
	ASSERT_NE(nullptr, win);
	EXPECT_STREQ("Aude", win->name);
	EXPECT_EQ(140, win->x);
	EXPECT_EQ(70, win->y);
	EXPECT_EQ(0x6633u, win->window_flags);
	// The window record carries the pointer to its object, which lets the click and key handlers,
	// given only the record, find the right one.
	EXPECT_EQ(window, win->user_data);
	EXPECT_TRUE(window->is_shown());
}

TEST_F(AchievementRequests, NamesAreCutAtTheLengthAndEmptyOnesShowAQuestionMark)
{
	// The name ends at the length, a zero byte or a space, whichever comes first: "Bob" stops
	// before the given 7, "Denis" before the given 12. A null pointer, a length of 0 or a negative
	// one gives "<?>".
	struct row {
		const char *name;
		int len;
		const char *title;
	} rows[] = {{"Bertrand", 4, "Bert"}, {"Bob\0zut", 7, "Bob"}, {"", 0, "<?>"}, {nullptr, 5, "<?>"},
		    {"Carla", -1, "<?>"},   {"Denis et Eve", 12, "Denis"}};
	for (const row &r : rows) {
		SCOPED_TRACE(r.title);
		request({1}, r.name, r.len);
		ASSERT_FALSE(system->get_windows().empty());
		EXPECT_EQ(r.title, system->get_windows().back()->get_name());
	}
}

TEST_F(AchievementRequests, TheSameNameReplacesItsWindowAndHiddenOnesAreDropped)
{
	request({1}, "Bob", 3);
	request({4}, "Alice", 5);
	request({0x5}, "Bob", 3);
	ASSERT_EQ(2u, system->get_windows().size());
	// Bob's old window is gone and his new one was added at the end, so Alice is now in front.
	EXPECT_EQ("Alice", system->get_windows().front()->get_name());
	EXPECT_EQ((std::vector<int>{0, 2}), system->get_windows().back()->get_ids());

	// Hiding alone leaves the window in the list; the next request removes it.
	system->get_windows().front()->hide();
	request({}, "Zoe", 3); // no bits: hidden windows go, no window opens
	ASSERT_EQ(1u, system->get_windows().size());
	EXPECT_EQ("Bob", system->get_windows().front()->get_name());
}

TEST_F(AchievementRequests, ASixteenthWindowIsRefused)
{
	for (int i = 0; i < 15; i++) {
		// The names must differ, since a repeated one would replace its window and the count would
		// never reach 15.
		std::string name = "Joueur" + std::to_string(i);
		request({1}, name.c_str(), static_cast<int>(name.size()));
	}
	ASSERT_EQ(15u, system->get_windows().size());
	request({1}, "Dernier", 7);
	EXPECT_EQ(15u, system->get_windows().size());
	EXPECT_EQ("\x7f" "Too many achievement windows open already", last_line()); // colour 0
	// The refused request still uses up its bits, so they can't leak into the next player's
	// window.
	EXPECT_TRUE(system->get_bits().empty());

	system->hide_all();
	for (AchievementsWindow *window : system->get_windows())
		EXPECT_FALSE(window->is_shown());
	// The request drops the hidden windows before it checks the limit, so the name refused above
	// now gets a window and is alone.
	request({1}, "Dernier", 7);
	EXPECT_EQ(1u, system->get_windows().size());
}

TEST_F(AchievementRequests, WindowSizeFollowsRowsAndPages)
{
	// The rows are the ids divided by per_row, rounded up: 12 over 5 gives 3, of which max_rows
	// shows 2. Width is 32 x per_row + 6, so 5 gives 166; height is 32 x rows shown + 19, so 2
	// gives 83. With max_rows 0 only the 19 remain.
	struct row {
		int ids, per_row, max_rows, rows, rows_shown, width, height;
	} rows[] = {
		{12, 5, 2, 3, 2, 166, 83}, {3, 5, 12, 1, 1, 166, 51}, {5, 5, 12, 1, 1, 166, 51},
		{6, 5, 12, 2, 2, 166, 83}, {12, 4, 0, 3, 0, 134, 19},
	};
	for (const row &r : rows) {
		SCOPED_TRACE(std::to_string(r.ids) + " ids, " + std::to_string(r.per_row) + " a row");
		// The settings must be in place before the request, because the window takes its size when
		// it is created.
		system->per_row = r.per_row;
		system->max_rows = r.max_rows;
		// Sets the lowest bits, one for each id: 12 gives 0xFFF. Ids without a definition count as
		// well, and the repeated name replaces the window of the row before.
		request({(1u << r.ids) - 1}, "Gaston", 6);
		AchievementsWindow *window = system->get_windows().back();
		EXPECT_EQ(r.rows, window->get_rows());
		EXPECT_EQ(r.rows_shown, window->get_rows_shown());
		window_record *win = get_window_record(window->get_main_window());
		EXPECT_EQ(r.width, win->width);
		EXPECT_EQ(r.height, win->height);
	}
}

TEST_F(AchievementRequests, ClicksAndEscapeReachTheirWindow)
{
	request({1}, "Bob", 3);
	request({1}, "Alice", 5);
	AchievementsWindow *bob = system->get_windows().front();
	AchievementsWindow *alice = system->get_windows().back();
	window_record *win = get_window_record(bob->get_main_window());

	// A click above the body, with my = -1, is not taken. A right click is taken but sets neither
	// flag, and ctrl sets ctrl_clicked in place of clicked.
	struct click {
		int my;
		uint32_t flags;
		int taken;
		bool clicked, ctrl_clicked;
	} clicks[] = {{5, QV_MOUSE_LEFT, 1, true, false},
		      {5, QV_MOUSE_LEFT | KEY_MOD_CTRL, 1, false, true},
		      {5, QV_MOUSE_RIGHT, 1, false, false},
		      {-1, QV_MOUSE_LEFT, 0, false, false}};
	for (const click &c : clicks) {
		// No frame is drawn between the rows, so the flags are cleared by hand.
		bob->clicked = bob->ctrl_clicked = false;
		EXPECT_EQ(c.taken, click_achievements_window(win, 3, c.my, c.flags));
		EXPECT_EQ(c.clicked, bob->clicked);
		EXPECT_EQ(c.ctrl_clicked, bob->ctrl_clicked);
	}

	EXPECT_EQ(0, keypress_achievements_window(win, 0, 0, 'a', 'a'));
	EXPECT_TRUE(bob->is_shown());
	// 27 is Escape. Alone it hides its own window; with ctrl, as tried below, it hides Alice's
	// too.
	EXPECT_EQ(1, keypress_achievements_window(win, 0, 0, 27, 27));
	EXPECT_FALSE(bob->is_shown());
	EXPECT_TRUE(alice->is_shown());
	// A hidden window can be opened again as long as no request has dropped it.
	bob->open(0, 0);
	EXPECT_TRUE(bob->is_shown());
	EXPECT_EQ(1, keypress_achievements_window(win, 0, 0, 27 | KEY_MOD_CTRL, 27));
	EXPECT_FALSE(bob->is_shown());
	EXPECT_FALSE(alice->is_shown());
}

TEST(AchievementText, WrapsAtTheLastSpaceSkippingColourCodes)
{
	// With 6 characters a line, "abc def" is one too long, so it breaks at the space, which is
	// dropped. "abcdefghij" has no space in reach and is cut after the sixth letter. "def", the
	// colour code and " gh" take 7 bytes but only 6 visible characters, so they stay together.
	struct row {
		const char *what;
		std::string text;
		int width;
		std::vector<std::string> lines;
	} rows[] = {
		{"short", "Un loup", 100, {"Un loup"}},
		{"empty", "", 100, {}},
		// (52 - 2 x 2) / 8 = 6 characters a line.
		{"two spaces", "abc def ghi", 52, {"abc", "def", "ghi"}},
		{"three lines", "aa bb cc dd ee", 52, {"aa bb", "cc dd", "ee"}},
		{"colour codes not counted", "\x80\x81" "abc def\x82 gh", 52, {"\x80\x81" "abc", "def\x82 gh"}},
		{"long word cut", "abcdefghij kl", 52, {"abcdef", "ghij", "kl"}},
	};
	for (const row &r : rows) {
		SCOPED_TRACE(r.what);
		Achievement a(1, 1, "T", r.text);
		a.prepare(r.width, 2);
		EXPECT_TRUE(a.is_prepared());
		EXPECT_EQ(r.lines, a.get_lines());
		// At 500 pixels each of these texts would fit on fewer lines or the same, so unchanged
		// lines show that the second call did nothing.
		a.prepare(500, 2); // once only
		EXPECT_EQ(r.lines, a.get_lines());
	}
}

TEST_F(Achievements, TooltipWidthAndLinesNeverShrink)
{
	std::unique_ptr<AchievementsSystem> system = read_system(achievement(1, 1, "Un titre assez long pour"));
	EXPECT_EQ(24, system->longest_title);
	EXPECT_EQ(196, system->tooltip_width()); // 8 x 24 + 2 x 2 over 32 x 5 + 3 x 2
	system->display = 40;
	// The wider of two widths wins: the image row is now 40 x 5 + 3 x 2 = 206, more than the 196
	// of the title.
	EXPECT_EQ(206, system->tooltip_width());
	EXPECT_EQ(2, system->most_tooltip_lines);
	// The call keeps the highest count seen and answers it: 3 raises the starting 2, and 1
	// afterwards changes nothing.
	EXPECT_EQ(3, system->note_tooltip_lines(3));
	EXPECT_EQ(3, system->note_tooltip_lines(1));
}

} // namespace

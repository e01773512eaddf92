// The notepad as a player meets it: notes.xml read and written (accented
// letters and ampersands kept, names cut, foreign elements left), a file
// that could not be read kept aside before the next save, a failed save
// leaving the old file, the Main tab's buttons and scroll bar, removing a
// category with a double click, the save message, "sauve", and both kinds
// of tab drawn.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "books/notepad.h"
#include "chat/chat_history.h"
#include "chat/console.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "gui/widgets.h"
#include "gui/window_fixture.h"
#include "io/qvpathwrapper.h"
#include "platform/clock.h"
#include "support/test_support.h"

namespace
{

const char header[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

class Notepad : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		qvtest::use_temporary_home();
		qvtest::make_dirs(get_path_config());
		init_chat_history();
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		reset();
		qvtest::run(std::string("rm -rf ") + notes_file_path() + "*");
	}
	void TearDown() override
	{
		reset();
		wintest::Gui::TearDown();
	}
	static void reset()
	{
		ipu_clear(&note_popup);
		free_notes();
		notepad_loaded = 0;
		notepad_window = main_note_tab = -1;
		next_note_widget_id = 0;
		notepad_hint[0] = notepad_status[0] = '\0';
		tab_info.window_id = -1;
		disable_double_click = 0;
	}
	static void notes_file(const std::string &text) { qvtest::write_file(notes_file_path(), text); }
	static std::string notes_text() { return qvtest::read_file(notes_file_path()); }
	// The information window with the notepad on its first tab.
	static void open_notepad()
	{
		display_tab_info();
		ASSERT_GE(notepad_window, 0);
		ASSERT_GE(main_note_tab, 0);
	}
	static std::vector<std::string> names()
	{
		std::vector<std::string> n;
		for (int i = 0; i < note_count; i++)
			n.push_back(note_table[i].name);
		return n;
	}
	static std::string text_of(int i) { return note_table[i].text.text ? note_table[i].text.text : ""; }
	static bool shown(int window, uint32_t widget)
	{
		widget_record *w = widget_find(window, widget);
		return w && !(w->widget_flags & 0x40);
	}
	// A left click on the widget, as the window hands it over.
	static int click_widget(int window, uint32_t widget)
	{
		widget_record *w = widget_find(window, widget);
		return w ? widget_dispatch_click(w, 2, 2, QV_MOUSE_LEFT) : -2;
	}
};

TEST_F(Notepad, ReadsWhatTheFileHolds)
{
	notes_file(std::string(header) +
		   "<pad>\n"
		   "  <note NAME=\"Qu\xc3\xaates\">Tuer le loup &amp; le renard, \xc3\xa0 l'est</note>\n"
		   "  <Autre NAME=\"x\">y</Autre>\n"
		   "  <!-- un commentaire -->\n"
		   "  <NOTE NAME=\"Un nom de trente caract\xc3\xa8res !!\">z</NOTE>\n"
		   "  <NOTE>sans nom</NOTE>\n"
		   "  <NOTE NAME=\"vide\"/>\n"
		   "</pad>\n");
	open_notepad();
	EXPECT_EQ(1, notepad_loaded);
	ASSERT_EQ((std::vector<std::string>{"Qu\xeates", "Un nom de trente caract\xe8", "", "vide"}), names());
	EXPECT_EQ("Tuer le loup & le renard, \xe0 l'est", text_of(0));
	EXPECT_EQ("sans nom", text_of(2));
	EXPECT_EQ("", text_of(3));
	EXPECT_EQ(128, note_table[0].text.size);
	// Buttons with ids 0.. in file order, two a row.
	for (int i = 0; i < note_count; i++)
		EXPECT_EQ(i, note_table[i].list_button);
	widget_record *second = widget_find(main_note_tab, 1);
	ASSERT_NE(nullptr, second);
	EXPECT_EQ(280, second->x);
	EXPECT_EQ(50, second->y);
	EXPECT_EQ(77, widget_find(main_note_tab, 2)->y);
}

TEST_F(Notepad, SavesAndReadsBackAccentsAndAmpersands)
{
	open_notepad();
	add_note_from_popup("Caf\xe9 & th\xe9", nullptr);
	text_entry_set(&note_table[0].text, "Acheter du pain & du fromage <frais>\n\xe9t\xe9");
	ASSERT_EQ(1, save_notes_xml());
	const std::string saved = notes_text();
	// Once in the name, once in the text: never escaped twice.
	EXPECT_EQ(2, qvtest::count_of(saved, "&amp;")) << saved;
	EXPECT_EQ(0, qvtest::count_of(saved, "&amp;amp;")) << saved;
	EXPECT_NE(std::string::npos, saved.find("Caf\xc3\xa9 &amp; th\xc3\xa9")) << saved;
	EXPECT_FALSE(qvtest::path_exists(std::string(notes_file_path()) + ".tmp"));
	// xmllint reads it as the XML it says it is.
	EXPECT_EQ(0, qvtest::run(std::string("xmllint --noout ") + notes_file_path()));
	reset();
	open_notepad();
	ASSERT_EQ((std::vector<std::string>{"Caf\xe9 & th\xe9"}), names());
	EXPECT_EQ("Acheter du pain & du fromage <frais>\n\xe9t\xe9", text_of(0));
}

TEST_F(Notepad, AFileThatCouldNotBeReadIsKeptAside)
{
	struct {
		const char *text;
	} cases[] = {{"<PAD><NOTE NAME=\"a\">pas fini"}, {"<?xml version=\"1.0\"?>\n<LIVRE/>\n"}};
	for (const auto &c : cases) {
		reset();
		qvtest::run(std::string("rm -rf ") + notes_file_path() + "*");
		notes_file(c.text);
		open_notepad();
		EXPECT_EQ(0, note_count);
		add_note_from_popup("Neuve", nullptr);
		ASSERT_EQ(1, save_notes_xml());
		EXPECT_EQ(c.text, qvtest::read_file(std::string(notes_file_path()) + ".bak"));
		EXPECT_NE(std::string::npos, notes_text().find("Neuve"));
		// Only the first save keeps the old file.
		qvtest::write_file(std::string(notes_file_path()) + ".bak", "gard\xe9");
		ASSERT_EQ(1, save_notes_xml());
		EXPECT_EQ("gard\xe9", qvtest::read_file(std::string(notes_file_path()) + ".bak"));
	}
}

TEST_F(Notepad, ANoteTooLongIsCutAndTheFileKeptAside)
{
	const std::string long_text(70000, 'a');
	const std::string file = std::string(header) + "<PAD><NOTE NAME=\"long\">" + long_text + "</NOTE></PAD>\n";
	notes_file(file);
	open_notepad();
	ASSERT_EQ(1, note_count);
	EXPECT_EQ(TEXT_ENTRY_MAX_SIZE, note_table[0].text.size);
	EXPECT_EQ(TEXT_ENTRY_MAX_SIZE - 1, static_cast<int>(text_of(0).size()));
	ASSERT_EQ(1, save_notes_xml());
	EXPECT_EQ(file, qvtest::read_file(std::string(notes_file_path()) + ".bak"));
}

TEST_F(Notepad, AFailedSaveLeavesTheOldFile)
{
	notes_file(std::string(header) + "<PAD><NOTE NAME=\"a\">ancien</NOTE></PAD>\n");
	open_notepad();
	text_entry_set(&note_table[0].text, "nouv");
	// The temporary file cannot be made: a folder has its name.
	qvtest::make_dirs(std::string(notes_file_path()) + ".tmp");
	const std::string before = notes_text();
	EXPECT_EQ(1, click_widget(main_note_tab, save_notes_button));
	EXPECT_STREQ(note_save_failed_str, notepad_status);
	EXPECT_EQ(before, notes_text());
	qvtest::run(std::string("rmdir ") + notes_file_path() + ".tmp");
	EXPECT_EQ(1, click_widget(main_note_tab, save_notes_button));
	EXPECT_STREQ(note_saved_str, notepad_status);
	EXPECT_NE(std::string::npos, notes_text().find("nouv"));
}

TEST_F(Notepad, ScrollBarFromElevenRows)
{
	open_notepad();
	for (int i = 0; i < 20; i++)
		add_note_from_popup(("N" + std::to_string(i)).c_str(), nullptr);
	EXPECT_FALSE(shown(main_note_tab, note_scroll_bar));
	add_note_from_popup("N20", nullptr);
	EXPECT_TRUE(shown(main_note_tab, note_scroll_bar));
	// The new category's row is scrolled into view, the first row out.
	EXPECT_EQ(1, vscrollbar_get_pos(main_note_tab, note_scroll_bar));
	EXPECT_TRUE(shown(main_note_tab, static_cast<uint32_t>(note_table[20].list_button)));
	EXPECT_FALSE(shown(main_note_tab, static_cast<uint32_t>(note_table[0].list_button)));
	// The wheel over the Main tab scrolls back.
	window_record *main_tab = get_window_record(main_note_tab);
	EXPECT_EQ(1, main_tab->on_click(main_tab, 100, 200, QV_MOUSE_WHEEL_UP));
	EXPECT_EQ(0, vscrollbar_get_pos(main_note_tab, note_scroll_bar));
	EXPECT_TRUE(shown(main_note_tab, static_cast<uint32_t>(note_table[0].list_button)));
}

TEST_F(Notepad, RemovingTakesADoubleClickAndFreesTheButtonId)
{
	open_notepad();
	add_note_from_popup("Un", nullptr);
	add_note_from_popup("Deux", nullptr);
	add_note_from_popup("Trois", nullptr);
	// Deux's tab is open and selected from its button.
	click_widget(main_note_tab, static_cast<uint32_t>(note_table[0].list_button));
	EXPECT_EQ(note_table[0].tab_window, tab_group_get_tab_window(notepad_window, note_tabs));
	const int tab = note_table[0].tab_window;
	const uint32_t remove = static_cast<uint32_t>(note_table[0].remove_button);
	note_last_click = qv_get_ticks() - 10000;
	click_widget(tab, remove);
	EXPECT_EQ(3, note_count);
	click_widget(tab, remove);
	EXPECT_EQ((std::vector<std::string>{"Deux", "Trois"}), names());
	EXPECT_FALSE(get_window_record(tab));
	add_note_from_popup("Quatre", nullptr);
	EXPECT_EQ(0, note_table[2].list_button);
	// With double clicks off one click removes.
	disable_double_click = 1;
	const int quatre = note_table[2].tab_window;
	click_widget(quatre, static_cast<uint32_t>(note_table[2].remove_button));
	EXPECT_EQ((std::vector<std::string>{"Deux", "Trois"}), names());
}

TEST_F(Notepad, NewCategoryFromThePopupAndTheSaveMessage)
{
	open_notepad();
	EXPECT_EQ(1, click_widget(main_note_tab, new_category_button));
	ASSERT_GE(note_popup.window_id, 0);
	EXPECT_TRUE(is_window_shown_or_pending(note_popup.window_id));
	EXPECT_EQ(25, note_popup.max_chars);
	note_popup.on_input("Recettes", note_popup.user_data);
	ipu_close(&note_popup);
	ASSERT_EQ((std::vector<std::string>{"Recettes"}), names());
	EXPECT_EQ(note_table[0].tab_window, tab_group_get_tab_window(notepad_window, note_tabs));
	tab_group_select(notepad_window, note_tabs, 0);
	EXPECT_EQ(1, click_widget(main_note_tab, save_notes_button));
	EXPECT_STREQ(note_saved_str, notepad_status);
	// The tabs shown with their parent come up in the frame after.
	wintest::draw_all();
	wintest::draw_all();
	const wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "notepad_main").empty());
	EXPECT_STREQ(note_saved_str, notepad_status);
	tab_group_select(notepad_window, note_tabs, 1);
	text_entry_set(&note_table[0].text, "Soupe aux l\xe9gumes : carottes, poireaux.");
	wintest::draw_all();
	EXPECT_FALSE(wintest::save_screen(wintest::read_frame(), "notepad_category").empty());
	EXPECT_STREQ("", notepad_status);
}

TEST_F(Notepad, SaveEverythingSavesTheNotesOnlyOnceOpened)
{
	cmd_save_all("", 0);
	EXPECT_FALSE(qvtest::path_exists(notes_file_path()));
	open_notepad();
	add_note_from_popup("Console", nullptr);
	cmd_save_all("", 0);
	EXPECT_NE(std::string::npos, notes_text().find("Console"));
}

} // namespace

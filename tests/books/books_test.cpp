// Books as the player meets them: the book language laid out into pages with
// a font of fixed widths (wrapping, alignment, justification, stanzas,
// chapters, titles, blank lines, dialogue), the store and the server's book
// messages (a stored id, a stale store, file books in the language folders,
// names that would leave the data), the two book windows with their arrows
// and close label, page turns asked of the server, and the Image window;
// both book windows and the Image window drawn and saved.
#include <cstring>
#include <string>
#include <vector>

#include "books/books.h"
#include "chat/chat_history.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/themes.h"
#include "gui/window_fixture.h"
#include "hud/hud_support.h"
#include "io/qvpathwrapper.h"
#include "render/font.h"
#include "support/console_lines.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace
{

typedef std::vector<std::string> lines;
typedef std::vector<uint8_t> bytes;

std::string header()
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

// A READ_BOOK payload of a server book.
bytes server_book(int id, int type, const std::string &xml)
{
	// Six bytes come before the text: 1 for a server book, the type, then the id and the text
	// length, both low byte first. Id 0x1234 is sent as 0x34, 0x12.
	bytes p = {1, static_cast<uint8_t>(type), static_cast<uint8_t>(id & 0xff), static_cast<uint8_t>(id >> 8),
		   static_cast<uint8_t>(xml.size() & 0xff), static_cast<uint8_t>(xml.size() >> 8)};
	p.insert(p.end(), xml.begin(), xml.end());
	return p;
}

// The first byte 0 marks a file book. No length is sent: the name runs to the end of the payload.
bytes file_book(int id, int type, const std::string &name)
{
	bytes p = {0, static_cast<uint8_t>(type), static_cast<uint8_t>(id & 0xff), static_cast<uint8_t>(id >> 8)};
	p.insert(p.end(), name.begin(), name.end());
	return p;
}

// A null pointer ends the lines of a page. An empty page gives an empty list, which differs from a
// page holding blank lines, where each one is an empty string.
std::vector<lines> pages_of(const book *b)
{
	std::vector<lines> pages;
	for (int i = 0; i < b->page_count; i++) {
		lines page;
		for (int l = 0; b->pages[i]->lines[l]; l++)
			page.push_back(b->pages[i]->lines[l]);
		pages.push_back(page);
	}
	return pages;
}

std::string spaces(int n)
{
	return std::string(n, ' ');
}

// Base of the book tests. The store, the window ids and the text size are globals, so they are
// reset both before and after a test, and sending is captured in between.
class Books : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		init_logging("log");
		init_chat_history();
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		reset();
		hudtest::start_sending();
		safe_strncpy(lang, "fr", sizeof(lang));
	}
	void TearDown() override
	{
		hudtest::stop_sending();
		reset();
		wintest::Gui::TearDown();
	}
	// Setting the ids to -1 makes the next book or image create its window anew instead of using
	// an id left by an earlier test.
	static void reset()
	{
		book_paper_win = book_two_page_win = image_win = -1;
		open_book_id = -1;
		book_reload = 0;
		book_text_size = 1.0f;
		free_books();
	}
	// Wraps the body in the root element, delivers it as a server message and looks the id up. The
	// result is null if the book was refused. If the id was already stored, the earlier book comes
	// back and the new body is ignored, so a test that wants a fresh layout needs a fresh id or an
	// emptied store.
	static book *read(int id, int type, const std::string &body)
	{
		bytes p = server_book(id, type, header() + "<livre>" + body + "</livre>");
		handle_read_book(p.data(), static_cast<int>(p.size()));
		return find_book(id);
	}
	// What the books sent (the window manager's keep-alive left out).
	static std::vector<hudtest::bytes> sent()
	{
		std::vector<hudtest::bytes> out;
		for (const hudtest::bytes &m : hudtest::sent_messages())
			if (m[0] != SERVER_PING)
				out.push_back(m);
		return out;
	}
};

// Every glyph of the book font 12 pixels wide: 11 pixels a character at
// size 1. The 800 x 600 window gives pages of 368 x 460, so 276-pixel lines
// (25 characters) and 19 lines a page.
class Layout : public Books
{
protected:
	void SetUp() override
	{
		Books::SetUp();
		// The loaded font is set aside and its slot cleared before the test font goes in, so that
		// TearDown can free the one and put back the other.
		saved = fonts[theme_book_font];
		fonts[theme_book_font] = nullptr;
		fonttest::install_font(theme_book_font, 12);
		set_font(0);
	}
	void TearDown() override
	{
		free(fonts[theme_book_font]);
		fonts[theme_book_font] = saved;
		Books::TearDown();
	}
	font_info *saved = nullptr;
};

// Lines take three quarters of the page each way: 276 of 368 and 345 of 460. At size 1 a line is
// 18 pixels high, and 345 / 18 gives 19 lines; at size 1.5 it is 27 pixels high.
TEST_F(Layout, GeometryFollowsTheWindowAndTheTextSize)
{
	book *b = read(1, 1, "<texte>a</texte>");
	ASSERT_NE(nullptr, b);
	EXPECT_EQ(368, book_page_width);
	EXPECT_EQ(460, book_page_height);
	EXPECT_EQ(276, b->line_width);
	EXPECT_EQ(19, b->lines_per_page);
	// The store is emptied so that the second book is laid out with the new text size.
	free_books();
	book_text_size = 1.5f;
	b = read(2, 1, "<texte>a</texte>");
	EXPECT_EQ(12, b->lines_per_page); // 345 / 27
}

// One body and the pages it must give: the outer list holds pages, the inner ones their lines.
struct layout_case {
	const char *what;
	std::string body;
	std::vector<lines> pages;
};

TEST_F(Layout, ElementsLayOutAsTheBookLanguageSays)
{
	// Exactly one full page of lines. The stanza cases cut it or add to it to reach the page's
	// end.
	const std::string n19 = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19";
	lines nineteen;
	for (int i = 1; i <= 19; i++)
		nineteen.push_back(std::to_string(i));
	lines fifteen(nineteen.begin(), nineteen.begin() + 15);
	// Lines hold 25 characters. Justifying "un deux trois quatre" shares 8 spaces over three gaps
	// as 3, 3 and 2, the wider ones first. Centring "abc" puts (25 - 3) / 2 = 11 spaces before it,
	// right alignment 22. After 15 lines only 4 are left on the page, so a stanza of 5 moves whole
	// to the next one. Of 25 blank lines, 19 fill the first page and the other 6 vanish, leaving
	// an empty second page. A chapter skips page 1 to open on page 2.
	const std::vector<layout_case> cases = {
		{"a justified line spreads its spaces, the last line stays",
		 "<texte>un deux trois quatre cinq six sept</texte>",
		 {{"un   deux   trois  quatre", "cinq six sept"}}},
		{"centred and right-aligned", "<texte align=\"centre\">abc</texte><texte align=\"droite\">abc</texte>",
		 {{spaces(11) + "abc", spaces(22) + "abc"}}},
		{"a line ended by a line feed is not spread", "<texte>un deux\ntrois</texte>", {{"un deux", "trois"}}},
		{"a word longer than a line is cut", "<texte>" + std::string(30, 'a') + "</texte>",
		 {{std::string(25, 'a'), std::string(5, 'a')}}},
		{"a space in the first half of the line does not break it",
		 "<texte>ab cdefghijklmnopqrstuvwxyzABC</texte>", {{"ab cdefghijklmnopqrstuvwx", "yzABC"}}},
		{"indent", "<texte retrait=\"3\">abc</texte>", {{"   abc"}}},
		{"an empty element and an unknown one add nothing", "<texte></texte><image>x</image><texte>a</texte>",
		 {{"a"}}},
		{"paragraph spacing from saut_de_ligne",
		 "<paragraphe>a</paragraphe><saut_de_ligne nombre=\"3\"/><paragraphe>b</paragraphe>",
		 {{"a", "", "", "", "", "b", "", "", ""}}},
		{"blank lines past the page start one page and are dropped", "<saut_de_ligne nombre=\"25\"/>",
		 {lines(19, ""), {}}},
		{"a text ending at the bottom leaves an empty page", "<texte>" + n19 + "</texte>", {nineteen, {}}},
		{"a stanza that fits a page is not split",
		 "<texte>" + n19.substr(0, n19.find("16") - 1) + "</texte><strophe>a\nb\nc\nd\ne</strophe>",
		 {fifteen, {"a", "b", "c", "d", "e", ""}}},
		{"a stanza longer than a page is split", "<strophe>" + n19 + "\n20</strophe>",
		 {nineteen, {"20", ""}}},
		{"a chapter opens an even page", "<chapitre>Texte</chapitre>",
		 {{},
		  {"", "", "", "", "", "", spaces(7) + "Chapitre 1", "", "", "", "", spaces(10) + "Texte"},
		  {}}},
		{"a chapter number", "<chapitre num=\"4\" align=\"gauche\"></chapitre>",
		 {{}, {"", "", "", "", "", "", spaces(7) + "Chapitre 4", "", "", "", ""}, {}}},
		{"dialogue framed, never justified, then a blank line", "<dialogue>Salut a toi\nOui</dialogue>",
		 {{"\xab\xa0Salut a toi", "\xac\xa0Oui\xa0\xbb", ""}}},
	};
	// Each case needs an id of its own, because a stored id would show the earlier case's book.
	int id = 10;
	for (const layout_case &c : cases) {
		book *b = read(id, 1, c.body);
		ASSERT_NE(nullptr, b) << c.what;
		EXPECT_EQ(c.pages, pages_of(b)) << c.what;
		// Page numbers start at 1, while the array index starts at 0.
		for (int i = 0; i < b->page_count; i++)
			EXPECT_EQ(i + 1, b->pages[i]->number) << c.what;
		id++;
	}
}

TEST_F(Layout, TitlesAuthorsAndColours)
{
	book *b = read(3, 2, "<titre rouge=\"1\" vert=\"0.5\" bleu=\"x\">Les Chroniques de l'\xc3\xaele de Valdrune</titre>"
			     "<dialogue>Oui</dialogue><auteur>Moi</auteur>");
	ASSERT_NE(nullptr, b);
	// The window title keeps 34 characters, which drops the last "e". The two UTF-8 bytes of the
	// accented letter have become one Latin-1 byte.
	EXPECT_STREQ("Les Chroniques de l'\xeele de Valdrun", b->title);
	std::vector<lines> pages = pages_of(b);
	ASSERT_EQ(3u, pages.size());
	EXPECT_TRUE(pages[0].empty());
	ASSERT_EQ(15u, pages[1].size()); // 6 blank, 2 title lines, dialogue and its blank, 4 blank, the author
	// The centring spaces are skipped before comparing. The title breaks here after 23 characters
	// and goes on in the next line.
	EXPECT_EQ("Les Chroniques de l'\xeele", pages[1][6].substr(pages[1][6].find_first_not_of(' ')));
	// Colours are indexed like lines: 6 is the first title line, after six blank ones, and 8 the
	// dialogue after two title lines.
	const float *title = b->pages[1]->colours[6];
	EXPECT_FLOAT_EQ(1.0f, title[0]);
	EXPECT_FLOAT_EQ(0.5f, title[1]);
	EXPECT_FLOAT_EQ(0.1f, title[2]); // not a number: the default
	// The dialogue takes the colour of the title before it.
	EXPECT_FLOAT_EQ(1.0f, b->pages[1]->colours[8][0]);
	EXPECT_EQ(spaces(11) + "Moi", pages[1][14]);
	EXPECT_TRUE(pages[2].empty());
}

// A second message with a known id neither replaces the stored text nor adds an entry. It does
// show the window again, which is why the window is hidden in between.
TEST_F(Books, AStoredIdShowsTheStoredBook)
{
	book *first = read(7, 1, "<texte>premier</texte>");
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(7, open_book_id);
	EXPECT_EQ(1, get_show_window(book_paper_win));
	hide_window(book_paper_win);
	read(7, 1, "<texte>second</texte>");
	EXPECT_EQ(first, books_list);
	EXPECT_EQ(nullptr, books_list->next);
	EXPECT_EQ("premier", std::string(first->pages[0]->lines[0]));
	EXPECT_EQ(1, get_show_window(book_paper_win));
	EXPECT_TRUE(sent().empty());
}

TEST_F(Books, OpenAndCloseTalkToTheServer)
{
	open_book(9);
	// The request carries the id low byte first.
	EXPECT_EQ((std::vector<hudtest::bytes>{{REQUEST_BOOK, 9, 0}}), sent());
	read(9, 2, "<texte>a</texte>");
	// Starts the record afresh, so that the earlier request is not counted below.
	hudtest::start_sending();
	open_book(9);
	EXPECT_TRUE(sent().empty());
	EXPECT_EQ(1, get_show_window(book_two_page_win));
	// Closing returns 1 and tells the server when the book is the open one. For id 12, which is
	// not open, it returns 0 and sends nothing.
	EXPECT_EQ(1, close_book(9));
	EXPECT_EQ(0, get_show_window(book_two_page_win));
	EXPECT_EQ(-1, open_book_id);
	EXPECT_EQ(0, close_book(12));
	EXPECT_EQ((std::vector<hudtest::bytes>{{BOOK_CLOSED}}), sent());
}

// Book 5 is in the store, yet with the reload flag set it is asked for again. The open book is
// closed first, so BOOK_CLOSED goes out before the request. The store, the page width and the flag
// are then back at zero, and the window stays hidden until the answer arrives.
TEST_F(Books, AStaleStoreIsEmptiedAndTheBookAskedAgain)
{
	read(5, 1, "<texte>a</texte>");
	read(6, 1, "<texte>b</texte>");
	ASSERT_EQ(6, open_book_id);
	book_reload = 1;
	open_book(5);
	EXPECT_EQ((std::vector<hudtest::bytes>{{BOOK_CLOSED}, {REQUEST_BOOK, 5, 0}}), sent());
	EXPECT_EQ(nullptr, books_list);
	EXPECT_EQ(0, book_page_width);
	EXPECT_EQ(0, book_reload);
	EXPECT_EQ(0, get_show_window(book_paper_win));
	// The window holds no freed book.
	wintest::draw_all();
	read(5, 1, "<texte>c</texte>");
	EXPECT_EQ(1, get_show_window(book_paper_win));
}

TEST_F(Books, BadServerBooks)
{
	// Empties the log so that the search below sees just this test's messages.
	qvtest::take_main_log();
	bytes broken = server_book(3, 1, "<livre><texte>a</livre>");
	handle_read_book(broken.data(), static_cast<int>(broken.size()));
	EXPECT_EQ("Impossible de lire le livre", qvtest::last_console_line());
	read(3, 1, "</x>");
	// Well-formed XML, but with another root element, so it is refused with a log line naming the
	// id.
	bytes wrong = server_book(4, 1, "<book><texte>a</texte></book>");
	handle_read_book(wrong.data(), static_cast<int>(wrong.size()));
	// An entity of the document's own is left unexpanded; an outside one is
	// never fetched.
	bytes entity = server_book(5, 1, "<!DOCTYPE livre [<!ENTITY e SYSTEM \"/etc/hostname\">]><livre><texte>&e;</texte></livre>");
	handle_read_book(entity.data(), static_cast<int>(entity.size()));
	// A length past the payload reads only what came.
	bytes cut = server_book(6, 1, "<livre><texte>abc</texte></livre>");
	// Raises the low length byte to claim 255 bytes, though only 33 follow. The book is still read
	// from those that came.
	cut[4] = 0xff;
	handle_read_book(cut.data(), static_cast<int>(cut.size()));
	// One byte short of the six that come before the text, so no book 8 is stored.
	bytes five = {1, 1, 8, 0, 0};
	handle_read_book(five.data(), 5);
	const std::string log = qvtest::take_main_log();
	EXPECT_NE(std::string::npos, log.find("L'element racine n'est pas <livre> dans le livre serveur num\xe9ro 4"));
	EXPECT_EQ(nullptr, find_book(3));
	EXPECT_EQ(nullptr, find_book(4));
	EXPECT_EQ(nullptr, find_book(8));
	ASSERT_NE(nullptr, find_book(6));
	EXPECT_EQ("abc", std::string(find_book(6)->pages[0]->lines[0]));
	// Either outcome passes, no book or a book without the file's text. That is why the check
	// depends on there being a first line.
	book *e = find_book(5);
	if (e && e->page_count && e->pages[0]->lines[0]) {
		const std::string host = qvtest::read_file("/etc/hostname").substr(0, 3);
		EXPECT_EQ(std::string::npos, std::string(e->pages[0]->lines[0]).find(host));
	}
}

// Keeps its books under the updates path. The languages folder there is removed before and after a
// test, so that a file from one test cannot answer a lookup in the next.
class FileBooks : public Books
{
protected:
	void SetUp() override
	{
		Books::SetUp();
		folder = std::string(get_path_updates()) + "languages/";
		qvtest::run("rm -rf " + folder);
		qvtest::make_dirs(folder + "fr");
		qvtest::make_dirs(folder + "en");
	}
	void TearDown() override
	{
		qvtest::run("rm -rf " + folder);
		Books::TearDown();
	}
	void open_file_book(int id, int type, const std::string &name)
	{
		bytes p = file_book(id, type, name);
		handle_read_book(p.data(), static_cast<int>(p.size()));
	}
	std::string folder;
};

// guide.xml exists in both folders and the French text wins; other.xml exists just in English and
// is found there. Book 21 has type 2, so opening it swaps the one-page window for the two-page
// one. File books are marked as local and cause no message.
TEST_F(FileBooks, TheLanguageFolderFirstThenEnglish)
{
	qvtest::write_file(folder + "fr/guide.xml", header() + "<livre><texte>Guide</texte></livre>");
	qvtest::write_file(folder + "en/guide.xml", header() + "<livre><texte>Guide en</texte></livre>");
	qvtest::write_file(folder + "en/other.xml", header() + "<livre><texte>Autre</texte></livre>");
	open_file_book(20, 1, "guide.xml");
	open_file_book(21, 2, "other.xml");
	ASSERT_NE(nullptr, find_book(20));
	EXPECT_EQ("Guide", std::string(find_book(20)->pages[0]->lines[0]));
	EXPECT_EQ(0, find_book(20)->from_server);
	ASSERT_NE(nullptr, find_book(21));
	EXPECT_EQ("Autre", std::string(find_book(21)->pages[0]->lines[0]));
	EXPECT_EQ(1, get_show_window(book_two_page_win));
	EXPECT_EQ(0, get_show_window(book_paper_win)); // the one-page window hidden
	EXPECT_TRUE(sent().empty());
}

// Names that climb out of the folder or start at the root get the same answer as an absent file.
// The first line names the path under the English folder, tried last, and the second the name as
// it was sent. Nothing is stored.
TEST_F(FileBooks, AMissingOrRefusedNamePrintsTwoLines)
{
	struct {
		const char *name;
	} cases[] = {{"absent.xml"}, {"../../../etc/hostname"}, {"/etc/hostname"}};
	for (const auto &c : cases) {
		const int before = chat_history_last;
		open_file_book(30, 1, c.name);
		char full[300], bare[300];
		safe_snprintf(full, sizeof(full), book_open_str, (std::string("languages/en/") + c.name).c_str());
		safe_snprintf(bare, sizeof(bare), book_open_str, c.name);
		EXPECT_EQ(before + 2, chat_history_last) << c.name;
		// Index 0 is the newest console line and 1 the one before it.
		EXPECT_EQ(full, qvtest::console_line(1)) << c.name;
		int colour = -1;
		EXPECT_EQ(bare, qvtest::console_line(0, &colour)) << c.name;
		EXPECT_EQ(0, colour);
		EXPECT_EQ(nullptr, books_list) << c.name;
	}
}

// Five pages (lines per page 19: 4 x 19 + 1 lines).
std::string five_pages()
{
	std::string text;
	for (int i = 0; i < 77; i++)
		text += "l\n";
	return "<texte>" + text + "</texte>";
}

class BookWindows : public Books
{
protected:
	// Takes coordinates relative to the window, adds its screen position and returns the id of the
	// window that took the click.
	static int click(int win, int x, int y, uint32_t flags = QV_MOUSE_LEFT)
	{
		window_record *w = get_window_record(win);
		return click_in_windows(w->screen_x + x, w->screen_y + y, flags);
	}
	// The window is 20 pixels taller than its page, and the labels sit in that strip. Ten pixels
	// up from the bottom is its middle.
	static int bar_y(int win) { return get_window_record(win)->height - 10; }
};

TEST_F(BookWindows, LocalBooksTurnByViewsAndStopAtTheEnds)
{
	book *b = read(40, 1, "<texte>a</texte>");
	b->from_server = 0;
	free_books();
	// A two-page local book of five pages: views 1-2, 3-4 and 5.
	bytes p = server_book(41, 2, header() + "<livre>" + five_pages() + "</livre>");
	handle_read_book(p.data(), static_cast<int>(p.size()));
	b = find_book(41);
	ASSERT_NE(nullptr, b);
	ASSERT_EQ(5, b->page_count);
	// The book came as a server message. Clearing the flag makes the arrows turn it here instead
	// of asking the server.
	b->from_server = 0;
	const int win = book_two_page_win;
	const int w = get_window_record(win)->width;
	EXPECT_EQ(2 * 368, w);
	EXPECT_EQ(460 + 20, get_window_record(win)->height);
	struct {
		const char *what;
		int x;
		uint32_t flags;
		// The page expected after the step, counted from 0. A view starts on an even page, so the
		// five pages give 0, 2 and 4. The steps build on one another: reordering them changes the
		// expected values.
		int page;
	} steps[] = {
		{"->", w - 65, QV_MOUSE_LEFT, 2},       {"->", w - 65, QV_MOUSE_LEFT, 4},
		{"-> at the end", w - 65, QV_MOUSE_LEFT, 4}, {"<<", 20, QV_MOUSE_LEFT, 0},
		{"<- at the start", 60, QV_MOUSE_LEFT, 0}, {">>", w - 20, QV_MOUSE_LEFT, 4},
		{"<-", 60, QV_MOUSE_LEFT, 2},          {"wheel up", 200, QV_MOUSE_WHEEL_UP, 0},
		{"wheel down", 200, QV_MOUSE_WHEEL_DOWN, 2}, {"between labels", 40, QV_MOUSE_LEFT, 2},
	};
	for (const auto &s : steps) {
		// Labels are clicked in the bottom strip, while the wheel is turned over the text.
		const int y = s.flags == QV_MOUSE_LEFT ? bar_y(win) : 100;
		EXPECT_EQ(win, click(win, s.x, y, s.flags)) << s.what;
		EXPECT_EQ(s.page, b->current_page) << s.what;
	}
	// A click over the text turns nothing.
	click(win, w - 65, 100);
	EXPECT_EQ(2, b->current_page);
	EXPECT_TRUE(sent().empty());
	// "[X]" closes the book for the server and hides the window.
	click(win, w / 2, bar_y(win));
	EXPECT_EQ(0, get_show_window(win));
	EXPECT_EQ((std::vector<hudtest::bytes>{{BOOK_CLOSED}}), sent());
	// The book opens again where it was left.
	open_book(41);
	EXPECT_EQ(2, b->current_page);
}

// For a server book the arrows just send a request: the id low byte first, a count of two bytes,
// then 1 for forward or 0 for back. "<<" asks for all 5 pages back. The page shown stays at 0
// until turn_book_pages brings the answer.
TEST_F(BookWindows, ServerBooksAskTheServerToTurn)
{
	bytes p = server_book(0x1234, 1, header() + "<livre>" + five_pages() + "</livre>");
	handle_read_book(p.data(), static_cast<int>(p.size()));
	book *b = find_book(0x1234);
	ASSERT_NE(nullptr, b);
	const int win = book_paper_win;
	const int w = get_window_record(win)->width;
	click(win, w - 65, bar_y(win));
	click(win, 20, bar_y(win));
	click(win, 100, 100, QV_MOUSE_WHEEL_DOWN);
	EXPECT_EQ((std::vector<hudtest::bytes>{{READ_BOOK_PAGE, 0x34, 0x12, 1, 0, 1},
					       {READ_BOOK_PAGE, 0x34, 0x12, 5, 0, 0},
					       {READ_BOOK_PAGE, 0x34, 0x12, 1, 0, 1}}),
		  sent());
	EXPECT_EQ(0, b->current_page);
	// The server's answers.
	struct {
		int id;
		int16_t views, direction;
		int page;
	} answers[] = {{0x1234, 1, 1, 1}, {0x1234, 2, 1, 3}, {0x1234, 9, 1, 4}, {0x1234, 1, 7, 3},
		       {0x1234, 0, 1, 3}, {0x1234, -2, 0, 3}, {0x99, 1, 1, 3}};
	// The answers add up from page 0: forward 1 gives 1, forward 2 gives 3, and forward 9 stops at
	// the last page, 4. Direction 7 is not 1 and so goes back, to 3. Counts of 0 and -2, and an id
	// other than the open book's, leave the page alone.
	for (const auto &a : answers) {
		turn_book_pages(a.id, a.views, a.direction);
		EXPECT_EQ(a.page, b->current_page) << a.views << " " << a.direction;
	}
}

TEST_F(BookWindows, BothWindowsDrawn)
{
	read(50, 1, "<titre>Feuille</titre><texte rouge=\"0\" vert=\"0\" bleu=\"0.6\">Une feuille volante, "
		    "du texte bleu sur le papier.</texte>");
	const int paper = book_paper_win;
	wintest::draw_all();
	wintest::frame one = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(one, "book_paper"));
	window_record *w = get_window_record(paper);
	// The black bar at the bottom, the page above it not grey.
	EXPECT_TRUE(one.is(w->screen_x + 200, w->screen_y + w->height - 2, 0, 0, 0, 20))
		<< one.describe(w->screen_x + 200, w->screen_y + w->height - 2);
	EXPECT_FALSE(one.is(w->screen_x + 20, w->screen_y + 20, 128, 128, 128, 4));
	read(51, 2, "<titre>Chroniques</titre><auteur>Un scribe</auteur><chapitre>Il \xc3\xa9tait une fois.</chapitre>");
	EXPECT_EQ(0, get_show_window(paper));
	wintest::draw_all();
	wintest::frame two = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(two, "book_two_pages"));
	w = get_window_record(book_two_page_win);
	// The window takes the book's title as its name.
	EXPECT_EQ(std::string("Chroniques"), w->name);
}

TEST_F(BookWindows, TheImageWindow)
{
	show_image_window("paper1.dds");
	const int win = image_win;
	ASSERT_GE(win, 0);
	window_record *w = get_window_record(win);
	EXPECT_STREQ("Image", w->name);
	EXPECT_EQ(276, w->width);
	EXPECT_EQ(256, w->height);
	EXPECT_EQ(-1, w->parent_id);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "image_window"));
	EXPECT_FALSE(f.is(w->screen_x + 128, w->screen_y + 128, 128, 128, 128, 4));
	show_image_window("compass.dds");
	// A second image reuses the open window and changes just the name.
	EXPECT_EQ(win, image_win);
	EXPECT_STREQ("compass.dds", image_name);
	const std::string longer(300, 'x');
	show_image_window(longer.c_str());
	// A name of 300 characters is cut to 199.
	EXPECT_EQ(199u, strlen(image_name));
	// The close box discards the window.
	click_in_windows(w->screen_x + w->width - 5, w->screen_y + 5, QV_MOUSE_LEFT);
	EXPECT_EQ(-1, image_win);
	// The id went back to -1 with the close, so this creates a new window.
	show_image_window("paper1.dds");
	EXPECT_GE(image_win, 0);
}

} // namespace

namespace
{

// These ids lie above 65535, the most that the two id bytes of a book message can hold, so a book
// sent by the server cannot share one. The count and the lookups together show that the store
// holds these eight and nothing else.
TEST_F(Books, TheRaceBooksAndTheGuideOfTheDataTree)
{
	init_books();
	const int ids[] = {200000, 200001, 200002, 200004, 200005, 200006, 200007, 200008};
	int count = 0;
	for (book *b = books_list; b; b = b->next)
		count++;
	EXPECT_EQ(8, count);
	for (int id : ids) {
		book *b = find_book(id);
		ASSERT_NE(nullptr, b) << id;
		EXPECT_EQ(2, b->type);
		EXPECT_EQ(0, b->from_server);
		EXPECT_GE(b->page_count, 4) << id; // title, author, chapter pages
		EXPECT_NE('\0', b->title[0]);
	}
	// The creation screen opens one without asking the server.
	open_book(200001);
	EXPECT_TRUE(sent().empty());
	EXPECT_EQ(1, get_show_window(book_two_page_win));
	EXPECT_STREQ("Haut-Elfe", get_window_record(book_two_page_win)->name);
	bytes p = file_book(3, 1, "books/guide_du_voyageur.xml");
	handle_read_book(p.data(), static_cast<int>(p.size()));
	ASSERT_NE(nullptr, find_book(3));
	EXPECT_STREQ("Guide du voyageur", find_book(3)->title);
	// The guide has type 1, so it replaces the two-page window left open above.
	EXPECT_EQ(0, get_show_window(book_two_page_win));
	EXPECT_EQ(1, get_show_window(book_paper_win));
	wintest::draw_all();
	EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "book_guide"));
}

} // namespace

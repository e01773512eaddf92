// The quest log: NPC_TEXT quest texts through the dispatcher, titles and
// their marks, repeated texts, untitled texts, the wrapping, long titles
// and texts bounded, the file read back at the next login (every entry,
// once), and each character's texts in its own file.
#include "character_support.h"

#include <cstring>

#include "character/quest_log.h"
#include "hud/interface.h"

using namespace chartest;

namespace
{

// Puts no separator between the two, so datadir has to end in a slash. It is read at each call,
// after the fixture has set it.
std::string data_file(const std::string &name)
{
	return std::string(datadir) + name;
}

class QuestLog : public Character
{
protected:
	// The data folder is made once per process. The name is set before the load because it decides
	// which file is opened, and the old file is removed in between so that each test starts with
	// an empty log.
	void SetUp() override
	{
		Character::SetUp();
		static bool folder = false;
		if (!folder) {
			std::string dir = std::string(get_path_config()) + "data/";
			qvtest::make_dirs(dir);
			set_datadir(dir.c_str());
			folder = true;
		}
		quest_win_len_x = 580;
		login("Rodrigue");
		remove(data_file("rodrigue_quest.log").c_str());
		load_quest_log();
	}
	// The log's file is closed before the base fixture is taken down.
	void TearDown() override
	{
		free_quest_log();
		Character::TearDown();
	}
	// Only changes the name; the log keeps its current file until load_quest_log is called.
	void login(const char *name)
	{
		safe_strncpy(login_name, name, sizeof(login_name));
	}
	// NPC_TEXT as the server sends it: the payload bytes as they stand.
	void npc_text(const std::string &payload)
	{
		send_frame(NPC_TEXT, bytes(payload.begin(), payload.end()));
	}
	// Titles are stored with their brackets but without the marks, so they must be asked for in
	// that form. Null when no quest has the title.
	const quest_record *quest(const std::string &title)
	{
		for (const quest_record &q : quest_records())
			if (q.title == title)
				return &q;
		return nullptr;
	}
};

// Six messages leave three quests. A slash before the closing bracket completes the quest, a "#"
// after the opening one files the text under the plain title, the repeated text is dropped, and so
// is the title that is never closed. Stored texts keep their \x8b but not the title.
TEST_F(QuestLog, NpcTextsFileUnderTheirTitlesWithTheirMarks)
{
	npc_text("\x8a\x8b[La pomme d'or]Apporte-moi une pomme.");
	npc_text("\x8a\x8b[Le loup gris/]Merci pour le loup.");
	npc_text("\x8a\x8b[#La pomme d'or]Une pomme, vite.");
	npc_text("\x8a\x8b[La pomme d'or]Apporte-moi une pomme.");
	npc_text("\x8a\x8b[Sans fin");
	npc_text("\x8a\x8bUn texte sans titre.");
	ASSERT_EQ(3u, quest_records().size());
	const quest_record *apple = quest("[La pomme d'or]");
	ASSERT_NE(nullptr, apple);
	EXPECT_EQ((std::vector<std::string>{"\x8b" "Apporte-moi une pomme.", "\x8b" "Une pomme, vite."}), apple->texts);
	EXPECT_EQ(0, apple->completed);
	const quest_record *wolf = quest("[Le loup gris]");
	ASSERT_NE(nullptr, wolf);
	EXPECT_EQ(1, wolf->completed);
	ASSERT_NE(nullptr, quest("[Qu\xeate Inconnue]"));
	EXPECT_EQ("[Qu\xeate Inconnue]", quest_records()[0].title) << "newest first";
	free_quest_log(); // closes the file: everything is on disk
	// The file keeps the marks, so that reading it back gives the same state, but not the leading
	// \x8a. The untitled text is written with the title it was filed under.
	EXPECT_EQ("\x8b[La pomme d'or]Apporte-moi une pomme.\n"
		  "\x8b[Le loup gris/]Merci pour le loup.\n"
		  "\x8b[#La pomme d'or]Une pomme, vite.\n"
		  "\x8b[Qu\xeate Inconnue]Un texte sans titre.\n",
		  qvtest::read_file(data_file("rodrigue_quest.log")));
}

// The rows build on each other in one log, so their order matters: a text is refused only because
// an earlier row stored it. An empty title is accepted.
TEST_F(QuestLog, TheReturnSaysWhetherTheTextWasKept)
{
	const struct {
		std::string text;
		int kept;
	} rows[] = {
		{"\x8b[Titre]texte", 1}, {"\x8b[Titre]texte", 0}, {"\x8b[Titre/]texte", 0}, {"\x8b[Titre", 0},
		{"\x8b[]vide", 1},       {"\x8bsans titre", 1},   {"\x8bsans titre", 0},
	};
	for (const auto &r : rows)
		EXPECT_EQ(r.kept, add_quest_entry(r.text.c_str(), static_cast<int>(r.text.size()))) << r.text;
	EXPECT_EQ(0, quest("[Titre]")->completed) << "a repeat with the mark is dropped whole";
}

// The words come to 110 characters, more than one line of 71 holds, so at least one break is
// needed. The loop measures each line up to its line feed; the rest after the last one is not
// measured.
TEST_F(QuestLog, TextsWrapAtTheWindowWidthAndWordsAreNotSplit)
{
	std::string words;
	for (int i = 0; i < 20; i++)
		words += " mot" + std::to_string(i);
	add_quest_text("[W]", ("\x8b" + words).c_str(), 0, 0);
	const std::string wrapped = quest("[W]")->texts[0];
	size_t start = 0;
	for (size_t lf = wrapped.find('\n'); lf != std::string::npos; lf = wrapped.find('\n', start)) {
		EXPECT_LE(lf - start, 71u);
		start = lf + 1;
	}
	EXPECT_NE(std::string::npos, wrapped.find('\n'));
	std::string solid = "\x8b" + std::string(80, 'x');
	add_quest_text("[S]", solid.c_str(), 0, 0);
	EXPECT_EQ('\n', quest("[S]")->texts[0][0]) << "no blank: the first byte breaks";
}

// The title's limit includes its brackets: the 300 letters are cut, yet the closing bracket is
// still there.
TEST_F(QuestLog, LongTitlesAndTextsStayBounded)
{
	std::string text = "\x8b[" + std::string(300, 'T') + "]" + std::string(3000, 'y');
	EXPECT_EQ(1, add_quest_entry(text.c_str(), static_cast<int>(text.size())));
	const quest_record &q = quest_records()[0];
	EXPECT_EQ(static_cast<size_t>(QUEST_TITLE_MAX), q.title.size());
	EXPECT_EQ(']', q.title.back());
	EXPECT_EQ(static_cast<size_t>(QUEST_TEXT_MAX), q.texts[0].size());
}

// i % 7 spreads 30 texts over seven titles; with the untitled one that makes 8 quests and 31
// texts. The file must still have 31 lines at the end, so reading it back may not write the
// entries again.
TEST_F(QuestLog, TheNextLoginReadsEveryEntryOnce)
{
	for (int i = 0; i < 30; i++) {
		std::string t = "\x8b[Q" + std::to_string(i % 7) + "]texte " + std::to_string(i);
		add_quest_entry(t.c_str(), 0);
	}
	add_quest_entry("\x8bsans titre", 0);
	// No shutdown between: the login closes the stream first.
	load_quest_log();
	EXPECT_EQ(8u, quest_records().size());
	size_t texts = 0;
	for (const quest_record &q : quest_records())
		texts += q.texts.size();
	EXPECT_EQ(31u, texts);
	// Index 0 is the newest quest, which a login selects.
	EXPECT_EQ(0, selected_quest);
	// Sent again after the login: already listed, not written twice.
	EXPECT_EQ(0, add_quest_entry("\x8b[Q0]texte 0", 0));
	free_quest_log();
	EXPECT_EQ(31, qvtest::count_of(qvtest::read_file(data_file("rodrigue_quest.log")), "\n"));
}

TEST_F(QuestLog, EachCharacterWritesItsOwnFile)
{
	add_quest_entry("\x8b[A]pour Rodrigue", 0);
	// The file name is the character's name in lower case with the blank as an underscore. The new
	// name takes effect at the load below, which also leaves Rodrigue's entries out of the list.
	login("Autre Nom");
	remove(data_file("autre_nom_quest.log").c_str());
	load_quest_log();
	EXPECT_TRUE(quest_records().empty());
	add_quest_entry("\x8b[B]pour Autre", 0);
	free_quest_log();
	EXPECT_EQ("\x8b[A]pour Rodrigue\n", qvtest::read_file(data_file("rodrigue_quest.log")));
	EXPECT_EQ("\x8b[B]pour Autre\n", qvtest::read_file(data_file("autre_nom_quest.log")));
}

// Of the four lines the unclosed title and the empty line give nothing. In the last one the slash
// is the whole title, so what remains is "[]", completed; being read last, it comes first in the
// list.
TEST_F(QuestLog, ALineWithoutItsBracketIsSkippedAndAShortLineIsUntitled)
{
	qvtest::write_file(data_file("rodrigue_quest.log"), "\x8b[Ouvert sans fin\n\x8bx\n\n\x8b[/]fini");
	load_quest_log();
	ASSERT_EQ(2u, quest_records().size());
	EXPECT_EQ("[]", quest_records()[0].title);
	EXPECT_EQ(1, quest_records()[0].completed);
	EXPECT_EQ("\x8b" "fini", quest_records()[0].texts[0]) << "the last line had no line feed";
	EXPECT_EQ("\x8bx", quest("[Qu\xeate Inconnue]")->texts[0]);
}

} // namespace

/*
 * Checks the table of start-up loading steps and the reader of the knowledge list. The step tests
 * look a step up by its text, run its work function alone and then check which texture its global
 * handle refers to. The list tests write small knowledge.lst files under a temporary data folder,
 * call load_knowledge_list and read the resulting count and entries. Handles, lang and the list
 * are globals, so each test sets up the state it relies on before it acts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/cache.h"
#include "character/knowledge.h"
#include "client/init.h"
#include "text/translate.h"
#include "hud/hud.h"
#include "io/qvpathwrapper.h"
#include "render/textures.h"
#include "world/shadows.h"
#include "support/test_support.h"

namespace
{

TEST(LoadingSteps, TheirSharesAddUpToTheWholeBar)
{
	init_translatables();
	int total = 0;
	for (int i = 0; i < loading_step_count; i++) {
		EXPECT_GT(loading_steps[i].percent, 0) << i;
		EXPECT_NE('\0', loading_steps[i].text[0]) << i;
		EXPECT_NE(nullptr, loading_steps[i].work) << i;
		total += loading_steps[i].percent;
	}
	// A new step changes this count, and its percent has to come out of the other steps' shares to
	// keep the sum at 100.
	EXPECT_EQ(26, loading_step_count);
	EXPECT_EQ(100, total);
}

// The HUD frame and the icon bar draw with the handles this step keeps:
// without them the frame is drawn untextured (white) and the icons are not.
TEST(LoadingSteps, TheIconStepKeepsTheHudAndIconTextures)
{
	init_translatables();
	cache_system_init(16);
	init_texture_cache();
	// Starting from -1 means that a handle of 0 or more below was set by the step itself.
	hud_texture = icons_texture = -1;
	const loading_step *icons = nullptr;
	for (int i = 0; i < loading_step_count; i++)
		if (strcmp(loading_steps[i].text, load_icons_str) == 0)
			icons = &loading_steps[i];
	ASSERT_NE(nullptr, icons);
	icons->work();
	// Fatal checks, because the handles index texture_handles right after.
	ASSERT_GE(hud_texture, 0);
	ASSERT_GE(icons_texture, 0);
	EXPECT_STREQ("textures/gamebuttons2", texture_handles[hud_texture].name);
	EXPECT_STREQ("textures/gamebuttons", texture_handles[icons_texture].name);
	free_texture_cache();
}

// The ground, 2D and 3D objects bind the cloud shadows with this handle.
TEST(LoadingSteps, TheTexturesStepKeepsTheCloudShadows)
{
	init_translatables();
	cache_system_init(16);
	init_texture_cache();
	ground_detail_text = -1;
	// Tells a step that was not found under this text from one that ran without setting the
	// handle.
	bool ran = false;
	for (int i = 0; i < loading_step_count; i++)
		if (strcmp(loading_steps[i].text, "init textures") == 0) {
			loading_steps[i].work();
			ran = true;
		}
	ASSERT_TRUE(ran);
	ASSERT_GE(ground_detail_text, 0);
	EXPECT_STREQ("textures/ground_detail", texture_handles[ground_detail_text].name);
	free_texture_cache();
}

// knowledge.lst of the language folder, in a data folder of the test's own.
class KnowledgeList : public testing::Test
{
protected:
	void SetUp() override
	{
		qvtest::use_temporary_home();
		set_datadir((data_.path() + "/").c_str());
		strcpy(lang, "fr");
		qvtest::make_dirs(data_.file("languages/fr"));
		qvtest::make_dirs(data_.file("languages/en"));
	}
	void write_list(const char *language, const std::string &text)
	{
		qvtest::write_file(data_.file(std::string("languages/") + language + "/knowledge.lst"), text);
	}
	qvtest::TempDir data_;
};

TEST_F(KnowledgeList, ReadsFiveFieldsPerLine)
{
	// The fields are category, id, flag, listed and name, so "2 300 1 0" gives flag 1 and listed
	// 0. The second line ends in \r\n, and the \r must not end up in the name; the third name has
	// 60 letters and is cut to 40.
	write_list("fr", "1 20 0 1 Forge\n2 300 1 0 Potions de soin\r\n3 65535 0 1 " + std::string(60, 'n') + "\n");
	load_knowledge_list();
	ASSERT_EQ(3, knowledge_count);
	EXPECT_EQ(1, knowledge_list[0].category);
	EXPECT_EQ(20, knowledge_list[0].id);
	EXPECT_EQ(1, knowledge_list[0].listed);
	EXPECT_STREQ("Forge", knowledge_list[0].name);
	EXPECT_EQ(300, knowledge_list[1].id);
	EXPECT_EQ(1, knowledge_list[1].flag);
	EXPECT_STREQ("Potions de soin", knowledge_list[1].name);
	EXPECT_EQ(65535, knowledge_list[2].id);
	EXPECT_EQ(40u, strlen(knowledge_list[2].name));
}

TEST_F(KnowledgeList, ALineOfFourFieldsEndsTheList)
{
	// The second line has four numbers but no name, so reading stops there and the well-formed
	// third line is not loaded.
	write_list("fr", "1 1 0 1 First\n1 2 0 1\n1 3 0 1 Third\n");
	load_knowledge_list();
	ASSERT_EQ(1, knowledge_count);
	EXPECT_STREQ("First", knowledge_list[0].name);
}

TEST_F(KnowledgeList, TheEnglishListStandsInAndNoListLeavesItEmpty)
{
	write_list("en", "4 5 0 1 English entry");
	load_knowledge_list();
	ASSERT_EQ(1, knowledge_count);
	// The last line needs no line end: its name keeps every character.
	EXPECT_STREQ("English entry", knowledge_list[0].name);
	std::remove(data_.file("languages/en/knowledge.lst").c_str());
	// The second load must bring the count back from 1 to 0.
	load_knowledge_list();
	EXPECT_EQ(0, knowledge_count);
}

TEST_F(KnowledgeList, AtMost1024EntriesAreKept)
{
	std::string text;
	// Ids run from 0 to 1099 in file order, so id 1023 in the last slot shows that the first 1024
	// lines are kept.
	for (int i = 0; i < 1100; i++)
		text += "1 " + std::to_string(i) + " 0 1 entry\n";
	write_list("fr", text);
	load_knowledge_list();
	EXPECT_EQ(KNOWLEDGE_LIST_SIZE, knowledge_count);
	EXPECT_EQ(1023, knowledge_list[1023].id);
}

} // namespace

// Combat information: who is counted for a critical hit, what the options
// and the theme let through to the chat and the floating texts, the
// ignored and the malformed kinds, and the poison doses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "actors/actors.h"
#include "character/counters.h"
#include "character/floating_messages.h"
#include "chat/chat_history.h"
#include "text/translate.h"
#include "gui/themes.h"
#include "hud/info_combat.h"
#include "support/test_support.h"

namespace
{

// Sends combat events to process_info_combat and checks the three places they can show up: the
// counters, the chat history and the floating_messages array. An event is a kind, the actor hit,
// the actor who caused it and an amount; the ids are looked up in actors_list, which SetUp fills
// with the player (10) and a creature (20). Chat and floating texts each pass an option and a
// switch per kind in the theme, while the counters ignore the options.
class InfoCombat : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		init_translatables();
		init_actors_list();
	}
	void SetUp() override
	{
		init_chat_history();
		memset(floating_messages, 0, sizeof(floating_messages));
		// Everything starts switched on, so a test turns off only what it is about.
		for (int i = 0; i < COMBAT_INFO_KINDS; i++)
			theme_console_combat_info[i] = theme_floating_combat_info[i] = 1;
		info_combat_console = info_combat_float_msg = 1;
		me = add(10, "Alix");
		// The leading byte, the double space and the trailing space are deliberate: the chat line
		// has to read "Loup gris" without them.
		creature = add(20, "\x8fLoup  gris ");
		own_actor_id = 10;
	}
	// The list points into this fixture's records, which die with the test, so it must be emptied
	// here.
	void TearDown() override
	{
		for (int i = 0; i < actors_count; i++)
			actors_list[i] = nullptr;
		actors_count = 0;
	}
	// Takes the next slot of records, so actors_count must start at 0 and a test can hold four
	// actors at most, the two from SetUp included.
	actor *add(int id, const char *name)
	{
		actor *a = &records[actors_count];
		*a = actor();
		a->actor_id = id;
		strcpy(a->actor_name, name);
		actors_list[actors_count++] = a;
		return a;
	}
	static std::string last_line()
	{
		return chat_history_last >= 0 ? chat_history[chat_history_last].text : "";
	}
	static int floating_count()
	{
		int n = 0;
		for (const floating_message &m : floating_messages)
			n += m.active != 0;
		return n;
	}
	actor records[4];
	actor *me = nullptr, *creature = nullptr;
};

TEST_F(InfoCombat, CriticalHitsCountAsGivenOrReceivedByThePlayer)
{
	// SetUp doesn't reset the counters, so they are compared with their earlier values, and the
	// maximum is checked only as at least 42.
	int given = combat_info_count("Critiques donn\xe9s");
	int received = combat_info_count("Critiques re\xe7us");
	// The creature is hit by the player, so this counts as given; with the ids swapped further
	// down it counts as received.
	process_info_combat(0, 20, 10, 42);
	EXPECT_EQ(given + 1, combat_info_count("Critiques donn\xe9s"));
	EXPECT_GE(combat_info_count("Max critique donn\xe9"), 42);
	EXPECT_NE(std::string::npos, last_line().find("Loup gris re\xe7oit un coup critique de 42 d\xe9g\xe2ts."))
		<< last_line();
	EXPECT_EQ(13, chat_history[chat_history_last].channel);
	process_info_combat(0, 10, 20, 7);
	EXPECT_EQ(received + 1, combat_info_count("Critiques re\xe7us"));
	// Between two other actors: texts only.
	add(30, "Brume");
	process_info_combat(0, 30, 20, 5);
	EXPECT_EQ(given + 1, combat_info_count("Critiques donn\xe9s"));
	EXPECT_EQ(received + 1, combat_info_count("Critiques re\xe7us"));
	// All three events float a text, the one between strangers too; the first took slot 0.
	EXPECT_EQ(3, floating_count());
	EXPECT_STREQ("Crit:42", floating_messages[0].text);
}

TEST_F(InfoCombat, WithBothOptionsOffOnlyTheCountersChange)
{
	info_combat_console = info_combat_float_msg = 0;
	int lines = chat_history_last;
	int doses = combat_info_count("Doses poison re\xe7us en combat");
	process_info_combat(9, 10, 20, 5);
	EXPECT_EQ(lines, chat_history_last);
	EXPECT_EQ(0, floating_count());
	// The counter rises by the event's amount, 5 doses, not by one per event.
	EXPECT_EQ(doses + 5, combat_info_count("Doses poison re\xe7us en combat"));
}

TEST_F(InfoCombat, TheThemeSwitchesEachKind)
{
	// Chat and floating texts have separate switches: fire loses its floating text and keeps the
	// chat line, then cold does the reverse.
	theme_floating_combat_info[COMBAT_INFO_FIRE] = 0;
	process_info_combat(6, 20, 10, 12);
	EXPECT_NE(std::string::npos, last_line().find("d\xe9g\xe2ts de chaleur."));
	EXPECT_EQ(0, floating_count());
	theme_console_combat_info[COMBAT_INFO_COLD] = 0;
	int lines = chat_history_last;
	process_info_combat(5, 20, 10, 12);
	EXPECT_EQ(lines, chat_history_last);
	ASSERT_EQ(1, floating_count());
	EXPECT_STREQ("Froid:12", floating_messages[0].text);
	EXPECT_FLOAT_EQ(theme_cold_damage_colour[2], floating_messages[0].b);
}

TEST_F(InfoCombat, IgnoredMalformedAndUnknownActorEventsChangeNothing)
{
	int lines = chat_history_last;
	// These three use known actors, so only the kind can stop them. The fourth has a valid kind
	// and an actor that isn't in the list.
	process_info_combat(3, 20, 10, 1);
	process_info_combat(4, 20, 10, 1);
	process_info_combat(10, 20, 10, 1);
	process_info_combat(0, 999, 10, 1);
	EXPECT_EQ(lines, chat_history_last);
	EXPECT_EQ(0, floating_count());
}

} // namespace

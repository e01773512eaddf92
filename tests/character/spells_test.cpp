// Magic: the definition file and "creatnecro" (written here), casting as
// the bytes sent, the server's answers through the dispatcher, what each
// spell lacks, the active spells, the quick-spell bars and their files,
// the book's layout, the demo's necromancy icon sheet.
#include "character_support.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "character/spells.h"
#include "client/multiplayer.h"
#include "config/keys.h"
#include "hud/gamewin.h"
#include "hud/hud_support.h"
#include "hud/interface.h"
#include "items/items.h"

using namespace chartest;

namespace
{

// The spells have ids 1, 2 and 5 but sit at list indexes 0, 1 and 2, so a test that mixes up id
// and index fails on the third. Each spell also carries one special case: Soin is in two groups,
// Bouclier names an unknown skill before a real one and a reagent without uid, and the third needs
// sigil 40, beyond the first 32. Accents are UTF-8 here, while the tests expect single-byte
// characters after loading.
const char *const demo_xml =
	"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	"<Magic>\n"
	" <Spell_list>\n"
	"  <spell><name>Soin</name><desc>Rend la vie</desc><id>1</id><icon>3</icon><mana>10</mana>\n"
	"   <lvl skill=\"mag\">5</lvl><group>0</group><group>2</group><sigil>1</sigil><sigil>3</sigil>\n"
	"   <reagent id=\"44\" uid=\"7\">2</reagent></spell>\n"
	"  <spell><name>Bouclier</name><desc>Prot\xc3\xa8ge</desc><id>2</id><icon>4</icon><mana>20</mana>\n"
	"   <lvl skill=\"zzz\">1</lvl><lvl skill=\"mag\">90</lvl><group>0</group>\n"
	"   <sigil>21</sigil><sigil>3</sigil><reagent id=\"45\">3</reagent></spell>\n"
	"  <spell><name>T\xc3\xa9l\xc3\xa9portation</name><desc>Ailleurs</desc><id>5</id><icon>6</icon><mana>5</mana>\n"
	"   <lvl skill=\"mag\">1</lvl><group>1</group><sigil>2</sigil><sigil>40</sigil><reagent id=\"46\">1</reagent>\n"
	"  </spell>\n"
	" </Spell_list>\n"
	" <Sigil_list><sigil id=\"1\">Restaurer</sigil><sigil id=\"2\">Espace</sigil><sigil id=\"3\">Accro\xc3\xaetre</sigil>"
	"<sigil id=\"21\">Protection</sigil><sigil id=\"40\">Loin</sigil><sigil id=\"99\">Hors</sigil></Sigil_list>\n"
	" <Necro_list><necro id=\"0\" img=\"5\" name=\"#invoque\">Invoquer</necro></Necro_list>\n"
	" <Groups><group id=\"0\">Magie blanche</group><group id=\"1\">Magie noire</group>"
	"<group id=\"2\">Invocation</group></Groups>\n"
	"</Magic>\n";

// Zeroing the struct first means the fields not given here are 0 and not stack garbage.
item carried(int uid, int image, int pos, int quantity)
{
	item it = {};
	it.uid = static_cast<int16_t>(uid);
	it.image_id = image;
	it.pos = pos;
	it.quantity = quantity;
	return it;
}

// The current spell, as a cast of that spell would leave it.
void make_current(int id)
{
	// current_spell owns a heap entry, so the old one is freed before build_quickspell() makes its
	// successor. The argument is the spell's id, not its place in spells_list.
	free(current_spell);
	current_spell = build_quickspell(id);
}

// Puts the text in the test's config directory and returns the full path, ready to hand to a
// loader.
std::string write(const std::string &name, const std::string &text)
{
	std::string path = std::string(get_path_config()) + "/" + name;
	qvtest::write_file(path, text);
	return path;
}

// Each test starts with the demo spells loaded, no items, no selected sigils and no chosen quick
// slot, with outgoing traffic captured. Since the game state is global, whatever a test sets
// beyond this list has to be put back by the test itself.
class Spells : public Character
{
protected:
	void SetUp() override
	{
		Character::SetUp();
		hudtest::start_sending();
		// A fatal failure here also keeps the test body from running, so no test works on a
		// half-loaded spell list.
		ASSERT_EQ(1, load_spells_xml_file(write("spells.xml", demo_xml).c_str()));
		memset(item_list, 0, sizeof(item_list));
		clear_selected_sigils();
		current_spell_win = -1;
		selected_quickspell = -1;
		quick_target_pending = 0;
		spell_target_actor = -1;
		// The login name is part of the quick-spell file names: with "Ana" the first bar is
		// spells_ana.dat.
		safe_strncpy(login_name, "Ana", sizeof(login_name));
	}
	void TearDown() override
	{
		hudtest::stop_sending();
		Character::TearDown();
	}
	// The captured traffic split into messages, each as its type byte and payload without the
	// length field. A cast that is 27 04 00 02 01 03 in raw() appears here as 27 02 01 03.
	static std::vector<bytes> sent() { return hudtest::sent_messages(); }
	// The raw frame bytes: type, 16-bit length, payload.
	static bytes raw() { return bytes(tcp_out_data, tcp_out_data + tcp_out_length); }
};

TEST_F(Spells, TheDefinitionFileFillsSpellsSigilsGroupsAndIcons)
{
	EXPECT_EQ(3, num_spells);
	// The file's two-byte UTF-8 letters arrive as one byte each: c3 a9 becomes e9.
	EXPECT_STREQ("T\xe9l\xe9portation", spells_list[2].name);
	EXPECT_STREQ("Prot\xe8ge", spells_list[1].desc);
	EXPECT_EQ(7, spells_list[0].reagents_uid[0]);
	EXPECT_EQ(-1, spells_list[1].reagents_uid[0]) << "no uid: any item of the image";
	EXPECT_EQ(&own_stats.magic_skill, spells_list[0].skill_ptr[0]);
	EXPECT_EQ(nullptr, spells_list[1].skill_ptr[0]) << "an unknown skill ends the list";
	// Soin is in groups 0 and 2.
	EXPECT_EQ(2, spell_groups[0].count);
	// Groups hold indexes into spells_list, not ids: Soin has id 1 but is entry 0.
	EXPECT_EQ(0, spell_groups[2].spells[0]);
	EXPECT_EQ(3, num_groups);
	EXPECT_STREQ("Magie noire", spell_groups[1].name);
	EXPECT_STREQ("Accro\xeetre", sigils_list[3].name);
	EXPECT_EQ(0, sigils_list[0].have);
	EXPECT_STREQ("#invoque", necro_list[0].name);
	// The demo file defines only necro 0, so the text of entry 5 comes from the client's own
	// defaults, which a load must leave in place.
	EXPECT_STREQ("Soigner", necro_list[5].desc);
}

// SetUp has already loaded three spells, so each row also proves that a failed load clears the
// earlier spells and does not just leave the lists as they were.
TEST_F(Spells, UnreadableOrForeignFilesLeaveTheTwentySevenBuiltInSigils)
{
	const struct {
		const char *text; // null: no file
	} rows[] = {{nullptr}, {"<not xml"}, {"<Other><Spell_list/></Other>"}};
	for (const auto &r : rows) {
		std::string path = std::string(get_path_config()) + "/bad.xml";
		// Removes what an earlier row or run wrote, or the null row would find a file after all.
		remove(path.c_str());
		if (r.text)
			write("bad.xml", r.text);
		EXPECT_EQ(0, load_spells_xml_file(path.c_str())) << (r.text ? r.text : "missing");
		EXPECT_EQ(0, spells_xml_loaded);
		EXPECT_EQ(0, num_spells);
		int known = 0;
		for (const sigil_def &s : sigils_list)
			known += s.have;
		EXPECT_EQ(27, known);
		EXPECT_EQ(1, sigils_list[26].have);
	}
}

// A record is a name line, a count n, then three blocks of n numbers. Loup gives 8 per block, of
// which 6 are kept; the other two of each block must still be read past, or 7 would be taken for
// the start of the second block and "Rat" would never be found as a name.
TEST_F(Spells, CreatnecroKeepsAtMostSixIngredientsAndReadsOnAfterThem)
{
	std::string path = write("creatnecro", "Creatures\nLapin\n1\n11\n21\n2\nLoup\n8\n"
					      "1\n2\n3\n4\n5\n6\n7\n8\n"
					      "11\n12\n13\n14\n15\n16\n17\n18\n"
					      "21\n22\n23\n24\n25\n26\n27\n28\nRat\n-3\n");
	// With 0 as second argument the loader only counts the records. The caller uses that count to
	// provide the arrays, and a second call with 1 fills them.
	int n = load_creatnecro_file(path.c_str(), 0);
	ASSERT_EQ(3, n);
	char *names[3] = {};
	int recipes[3][NECRO_RECIPE_INTS] = {};
	int *recipe_ptrs[3] = {recipes[0], recipes[1], recipes[2]};
	// The globals are pointed at arrays on this test's stack, so the old pointers are kept and
	// restored before the function returns.
	char **saved_names = necro_creature_names;
	int **saved_recipes = necro_creature_recipes;
	necro_creature_names = names;
	necro_creature_recipes = recipe_ptrs;
	EXPECT_EQ(3, load_creatnecro_file(path.c_str(), 1));
	EXPECT_STREQ("Loup\n", names[1]);
	EXPECT_EQ(6, recipes[1][0]);
	EXPECT_EQ(1, recipes[1][1]);
	// The blocks are packed by the kept count: with n = 6 they start at 1, 7 and 13. Entry 18 is
	// therefore the sixth number of the third block, 26.
	EXPECT_EQ(11, recipes[1][7]);
	EXPECT_EQ(26, recipes[1][18]);
	EXPECT_STREQ("Rat\n", names[2]);
	EXPECT_EQ(0, recipes[2][0]) << "a negative count is none";
	// The loader allocates the names, while the recipe arrays belong to the caller, so only the
	// names are freed.
	for (char *p : names)
		free(p);
	necro_creature_names = saved_names;
	necro_creature_recipes = saved_recipes;
	EXPECT_EQ(0, load_creatnecro_file(write("creatnecro1", "Creatures\n").c_str(), 0));
	// A count far beyond the file's end: the record counts, the reading
	// stops at the end.
	EXPECT_EQ(1, load_creatnecro_file(write("creatnecro2", "Creatures\nGeant\n2000000000\n1\n").c_str(), 0));
	// A file that cannot be opened gives -1, which keeps it apart from the 0 of a file with a
	// heading and no creatures.
	EXPECT_EQ(-1, load_creatnecro_file("/nonexistent/creatnecro", 0));
}

TEST_F(Spells, TwoSigilsAndCastSendTheCastMessageByteForByte)
{
	selected_sigils[0] = 1;
	// Slot 1 stays empty on purpose: a gap is skipped, and the message holds the sigils in slot
	// order without a hole.
	selected_sigils[2] = 3;
	cast_prepared_spell();
	// Type 27, the length 4 with its low byte first, the number of sigils, then the sigils 1 and
	// 3. The length is the three payload bytes plus one.
	EXPECT_EQ((bytes{0x27, 0x04, 0x00, 0x02, 0x01, 0x03}), raw());
	EXPECT_EQ(4, last_spell_len) << "the message without its length field";
}

TEST_F(Spells, FewerThanTwoSigilsShowTheMessageAndSendNothing)
{
	selected_sigils[4] = 3;
	cast_prepared_spell();
	EXPECT_TRUE(sent().empty());
	EXPECT_EQ(134, static_cast<uint8_t>(spell_info_line[0]));
	// The text is compared from the second byte on because a control byte stands before it.
	EXPECT_STREQ("This spell requires at least 2 sigils", spell_info_line + 1);
	EXPECT_EQ(1, spell_info_held);
}

TEST_F(Spells, ASpellWithAnUnknownSigilIsSelectedButNeverSent)
{
	// Bit n of the first word is sigil n, and bit n of the second is sigil 32 + n. Here only 1, 2
	// and 3 are known; further down, bit 8 of the second word gives 32 + 8 = 40.
	get_your_sigils((1u << 1) | (1u << 2) | (1u << 3), 0);
	// selected_spell is an index into spells_list, so 2 means the spell with id 5.
	selected_spell = 2; // needs sigil 40
	EXPECT_EQ(0, copy_spell_sigils());
	cast_prepared_spell();
	EXPECT_TRUE(sent().empty());
	EXPECT_NE(0u, spells_list[2].missing & MISSING_SIGILS);
	get_your_sigils((1u << 2), 1u << 8);
	// The copy is made again after the sigils change, and the cast then sends both sigils, 2 and
	// 40.
	EXPECT_EQ(1, copy_spell_sigils());
	cast_prepared_spell();
	EXPECT_EQ((std::vector<bytes>{{0x27, 2, 2, 40}}), sent());
}

TEST_F(Spells, TheServersAnswersThroughTheDispatcher)
{
	// Sub-code 1 for a spell the bar does not name asks its name; the
	// counters, which keep names of their own, ask it too.
	send_frame(SPELL_CAST, {1, 9, 12});
	EXPECT_EQ((std::vector<bytes>{{0x30, 9}, {0x30, 9}}), sent());
	EXPECT_EQ(1, spell_target_mode);
	EXPECT_EQ(9, static_cast<uint8_t>(current_spell->spell_id));
	// Sub-code 6 brings the name for spell 9. Its bytes carry no terminator, so the name's length
	// has to come from the message's length.
	send_frame(SPELL_CAST, {6, 9, 'F', 'e', 'u'});
	EXPECT_STREQ("Feu", current_spell->name);
	// Sub-code 2 leaves the current spell alone; 4 and 5 set the target kind.
	send_frame(SPELL_CAST, {2});
	EXPECT_STREQ("Feu", current_spell->name);
	EXPECT_EQ(0, spell_target_mode);
	send_frame(SPELL_CAST, {4, 9, 12});
	EXPECT_EQ(3, spell_target_mode);
	send_frame(SPELL_CAST, {5, 9, 12});
	EXPECT_EQ(2, spell_target_mode);
	EXPECT_EQ(ACTION_WAND, action_mode);
}

TEST_F(Spells, ShortCastAnswersAreDropped)
{
	// Sub-code 1 with one byte or two is shorter than the three-byte answer the dispatcher accepts
	// elsewhere, and the last row has a sub-code that is not handled. All must leave the state
	// untouched.
	const bytes rows[] = {{1}, {1, 9}, {0, 3}, {5}, {6}, {200, 1}};
	for (const bytes &payload : rows) {
		clear_tcp_out();
		// 7 is a marker that the accepted answers in these tests do not set, so any write to the
		// mode shows.
		spell_target_mode = 7;
		send_frame(SPELL_CAST, payload);
		EXPECT_EQ(7, spell_target_mode) << payload.size();
		EXPECT_TRUE(sent().empty());
	}
}

std::string config_file(const std::string &name)
{
	return std::string(get_path_config()) + "/" + name;
}

// add_current_spell_to_quickspells() takes whatever current_spell holds, so the spell must be made
// current first. Afterwards current_spell stays on this id.
void add_spell(int id)
{
	make_current(id);
	add_current_spell_to_quickspells();
}

// A creature in view beside the player, for target casts.
class SpellTargets : public Spells
{
protected:
	void SetUp() override
	{
		Spells::SetUp();
		// Value-initialises the actor, so fields not set here are zero.
		wolf = actor();
		wolf.actor_id = 0x1234;
		wolf.scale = 1.0f;
		actors_list[1] = &wolf;
		actors_count = 2;
		// Bars left on disk by other tests would be read back by load_quickspells(). With the five
		// files gone it starts from five empty bars.
		for (int b = 0; b < 5; b++) {
			char name[64];
			quickspell_file_name("Ana", b, name, sizeof(name));
			remove(config_file(name).c_str());
		}
		load_quickspells();
	}
	void TearDown() override
	{
		// actors_list points at a member of this fixture, so the pointer is taken out before the
		// fixture goes away.
		wolf_leaves();
		Spells::TearDown();
	}
	void wolf_leaves()
	{
		actors_list[1] = nullptr;
		actors_count = 1;
	}
	actor wolf;
};

TEST_F(SpellTargets, AQuickspellOnAClickedCreatureAnswersTheTargetRequest)
{
	make_current(5);
	add_current_spell_to_quickspells();
	// Quick slots are numbered from 1 in this call, while the arrays in quickspell_bars start at
	// 0.
	select_quickspell(1);
	clear_tcp_out();
	ASSERT_EQ(1, cast_quickspell_on_actor(0x1234));
	// A second passes between the cast and the server's request, and the remembered creature must
	// still be used.
	hudtest::fake_ticks() += 1000;
	send_frame(SPELL_CAST, {5, 5, 6});
	std::vector<bytes> s = sent();
	ASSERT_EQ(2u, s.size());
	EXPECT_EQ((bytes{0x27, 2, 2, 40}), s[0]);
	// The creature's id goes out as four bytes, lowest first: 0x1234 is 34 12 00 00.
	EXPECT_EQ((bytes{0x28, 0x34, 0x12, 0, 0}), s[1]);
}

// The clicked creature is named in the answer to the one target request
// that follows the cast: not again when a spell cast from the book asks
// for a target later, and not when it left the view before the request.
TEST_F(SpellTargets, TheClickedCreatureIsNamedOnceAndOnlyWhileInView)
{
	add_spell(5);
	select_quickspell(1);
	const struct {
		uint8_t request; // SPELL_CAST 5 (attack) or 4 (touch)
		uint8_t answer;
	} rows[] = {{5, 0x28}, {4, 0x1c}};
	for (const auto &row : rows) {
		clear_tcp_out();
		ASSERT_EQ(1, cast_quickspell_on_actor(0x1234));
		send_frame(SPELL_CAST, {row.request, 5, 6});
		EXPECT_EQ((std::vector<bytes>{{0x27, 2, 2, 40}, {row.answer, 0x34, 0x12, 0, 0}}), sent())
			<< int(row.request);
		clear_tcp_out();
		// The same request again, with no quick-spell cast before it. The remembered target was
		// used up by the first answer, so nothing may go out.
		send_frame(SPELL_CAST, {row.request, 5, 6});
		EXPECT_TRUE(sent().empty()) << "a later request named the old target again: " << int(row.request);
	}
	clear_tcp_out();
	ASSERT_EQ(1, cast_quickspell_on_actor(0x1234));
	wolf_leaves();
	send_frame(SPELL_CAST, {5, 5, 6});
	EXPECT_EQ((std::vector<bytes>{{0x27, 2, 2, 40}}), sent()) << "the creature gone, nothing is attacked";
}

// The slot chosen for targets keeps its spell when slots before it are
// removed or moved and when another bar is shown; it is forgotten with
// its spell.
TEST_F(SpellTargets, TheChosenSlotFollowsItsSpell)
{
	add_spell(1);
	add_spell(2);
	add_spell(5);
	select_quickspell(3);
	const bytes teleport = {0x27, 2, 2, 40};
	// Each check expects exactly one message, the cast of the third spell. Had the choice stuck to
	// a slot number instead of the spell, another spell's sigils would be sent.
	auto cast_sends = [](const bytes &expected, const char *after) {
		clear_tcp_out();
		EXPECT_EQ(1, cast_quickspell_on_actor(0x1234)) << after;
		EXPECT_EQ((std::vector<bytes>{expected}), sent()) << after;
	};
	remove_quickspell(1);
	EXPECT_EQ(2, selected_quickspell);
	cast_sends(teleport, "the first slot removed");
	// The bar now holds spells 2 and 5, so this move and the next both swap its two slots: the
	// chosen number goes from 2 to 1 and back to 2 while the spell stays the same.
	move_quickspell(2, 2);
	EXPECT_EQ(1, selected_quickspell);
	cast_sends(teleport, "moved to the first slot");
	move_quickspell(2, 0);
	EXPECT_EQ(2, selected_quickspell);
	cast_sends(teleport, "the slot before moved down");
	quickspell_key_pressed(K_NEXTQUICKSPELLBAR);
	add_spell(1);
	cast_sends(teleport, "another bar shown");
	// Slot numbers in remove_quickspell() refer to the shown bar, so the first bar is brought back
	// before its slot 2 is removed.
	quickspell_key_pressed(K_PREVQUICKSPELLBAR);
	remove_quickspell(2);
	EXPECT_EQ(-1, selected_quickspell);
	clear_tcp_out();
	EXPECT_EQ(0, cast_quickspell_on_actor(0x1234)) << "its spell removed, nothing is chosen";
}

TEST_F(Spells, CastabilityMarksWhatEachSpellLacks)
{
	get_your_sigils(~0u, ~0u);
	have_stats = 1;
	// With 15 mana the spells costing 10 and 5 pass and the one costing 20 does not. Magic skill
	// 10 is enough for levels 5 and 1.
	own_stats.ethereal_points.cur = 15;
	own_stats.magic_skill.cur = 10;
	// Soin: two stacks of image 44 uid 7, one large enough, one too small.
	item_list[0] = carried(7, 44, 0, 5);
	// Soin needs 2 of this item. The stack of 5 would do, but a matching stack of 1 still marks
	// the essences as missing.
	item_list[1] = carried(7, 44, 1, 1);
	item_list[2] = carried(9, 45, 2, 3);
	item_list[3] = carried(3, 46, 3, 1);
	update_spell_castability();
	EXPECT_EQ(MISSING_ESSENCES, spells_list[0].missing) << "one stack too small";
	EXPECT_EQ(MISSING_MANA, spells_list[1].missing) << "the unknown skill hides the level 90";
	EXPECT_EQ(0u, spells_list[2].missing);
	item_list[1].quantity = 0;
	// No separate update is called after the quantity changed: get_your_sigils() works out
	// castability again itself. A stack of quantity 0 counts as no stack, which makes Soin
	// castable.
	get_your_sigils(~0u, 0);
	EXPECT_EQ(0u, spells_list[0].missing);
	EXPECT_EQ(MISSING_SIGILS, spells_list[2].missing) << "four bytes clear the sigils 32-63";
}

TEST_F(Spells, ActiveSpellsCountDownSignedAndKeepTheirRows)
{
	send_frame(GET_ACTIVE_SPELL, {3, 5, 30, 0});
	send_frame(GET_ACTIVE_SPELL, {3, 5, 10, 0});
	EXPECT_EQ(30u, active_spells[3].duration) << "the longest duration is kept";
	EXPECT_NEAR(10.98f, active_spell_seconds_left(active_spells[3]), 0.001f);
	// Twenty seconds pass with about 10.98 left, giving roughly -9. A subtraction in unsigned
	// numbers would wrap to a huge value instead.
	cur_time += 20000;
	EXPECT_LT(active_spell_seconds_left(active_spells[3]), 0.0f) << "a passed end is negative, not huge";
	send_frame(REMOVE_ACTIVE_SPELL, {3});
	EXPECT_EQ(5, active_spells[3].spell) << "spell 5 keeps its row";
	EXPECT_EQ(0u, active_spells[3].duration);
	send_frame(GET_ACTIVE_SPELL, {4, 2, 10, 0});
	EXPECT_EQ(1, spell_2_active);
	send_frame(REMOVE_ACTIVE_SPELL, {4});
	// 255 marks a free row. Spell 5 in the row above is the exception that keeps its number and
	// loses only its duration.
	EXPECT_EQ(255, active_spells[4].spell);
	EXPECT_EQ(0, spell_2_active);
	// Slots beyond the ten are ignored.
	active_spell before[ACTIVE_SPELL_SLOTS];
	memcpy(before, active_spells, sizeof(before));
	send_frame(REMOVE_ACTIVE_SPELL, {12});
	send_frame(GET_ACTIVE_SPELL, {200, 2, 10, 0});
	EXPECT_EQ(0, memcmp(before, active_spells, sizeof(before)));
}

TEST_F(Spells, TheTimeBarGoesFromGreenToRed)
{
	const struct {
		// For f from 0 to 1 the values fit red = (1 - f) / 0.4 and green = f / 0.6, both capped at
		// 1: 0.5 gives green 0.8333. A negative f gives the colour of 1 + f, so -0.25 counts as
		// 0.75 and red is 0.25 / 0.4 = 0.625.
		float f, r, g;
	} rows[] = {{1, 0, 1}, {0, 1, 0}, {0.5f, 1, 0.8333f}, {0.6f, 1, 1}, {-0.25f, 0.625f, 1}, {-1, 1, 0}};
	for (const auto &row : rows) {
		float r, g, b;
		time_bar_colour(row.f, &r, &g, &b);
		EXPECT_NEAR(row.r, r, 0.001f) << row.f;
		EXPECT_NEAR(row.g, g, 0.001f) << row.f;
		EXPECT_EQ(0, b);
	}
}

TEST_F(Spells, ASummonSendsThreeBytesAnIngredientOrTheFrenchLine)
{
	// The count 2, then blocks of two: uids 50 and 51, images 700 and 701, quantities 3 and 1.
	// This is the layout the creatnecro loader fills, packed by the count.
	int recipe[NECRO_RECIPE_INTS] = {2, 50, 51, 700, 701, 3, 1};
	int *recipes[1] = {recipe};
	char name[] = "Lapin\n";
	char *names[1] = {name};
	necro_creature_recipes = recipes;
	necro_creature_names = names;
	num_necro_creatures = 1;
	necro_selected = 0;
	necro_double = 0;
	item_list[4] = carried(50, 700, 4, 3);
	summon_creature(1);
	EXPECT_TRUE(sent().empty());
	// The literal is split because d is a hex digit and would otherwise be read as part of the
	// escape.
	EXPECT_STREQ("Il manque des ingr\xe9" "dients pour pouvoir lancer l' invocation !", inventory_text + 1);
	item_list[9] = carried(51, 701, 9, 1);
	summon_creature(255);
	// After the type and the ingredient count comes one group for each ingredient, its inventory
	// position and a 16-bit quantity, low byte first: 4 3 0 and 9 1 0. The last byte is the
	// argument of summon_creature().
	EXPECT_EQ((std::vector<bytes>{{0x1e, 2, 4, 3, 0, 9, 1, 0, 255}}), sent());
	// The globals point at local arrays and must be cleared before this function ends.
	necro_creature_recipes = nullptr;
	necro_creature_names = nullptr;
	num_necro_creatures = -1;
}

// ---- quick-spell bars ----

TEST_F(Spells, QuickspellFilesAreTheRecordsAfterTheirCount)
{
	for (int b = 0; b < 5; b++) {
		char name[64];
		quickspell_file_name("Ana", b, name, sizeof(name));
		remove(config_file(name).c_str());
	}
	load_quickspells();
	add_spell(1);
	add_spell(5);
	// No save is called here: adding a spell writes the files at once.
	std::string bar1 = qvtest::read_file(config_file("spells_ana.dat"));
	ASSERT_EQ(1u + 2 * 92, bar1.size());
	// The first byte is the number of records plus one, so two spells give 3 and an empty bar
	// gives 1. Each record is 92 bytes, with the name at 0, the id at 61 and the sigils from 64.
	EXPECT_EQ(3, bar1[0]);
	EXPECT_EQ("Soin", std::string(bar1.c_str() + 1));
	EXPECT_EQ(1, bar1[1 + 61]);
	EXPECT_EQ(39, bar1[1 + 62]);
	EXPECT_EQ(std::string("\x01\x03", 2), bar1.substr(1 + 64, 2));
	EXPECT_EQ(std::string(1, '\x01'), qvtest::read_file(config_file("spells_ana3.dat"))) << "an empty bar";
}

TEST_F(Spells, AMissingFileIsAnEmptyBarAndTheLaterOnesAreStillRead)
{
	load_quickspells();
	add_spell(1);
	for (int b = 1; b < 5; b++) {
		current_quickspell_bar = b;
		add_spell(5);
	}
	current_quickspell_bar = 0;
	remove(config_file("spells_ana2.dat").c_str());
	load_quickspells();
	ASSERT_NE(nullptr, quickspell_bars[0][0]);
	EXPECT_EQ(nullptr, quickspell_bars[1][0]);
	for (int b = 2; b < 5; b++)
		ASSERT_NE(nullptr, quickspell_bars[b][0]) << b;
	// Saving rewrites the bars from memory. Had the load stopped at the missing second file, bars
	// 3 to 5 would be empty now and this save would wipe their files.
	ASSERT_EQ(1, save_quickspells());
	load_quickspells();
	for (int b = 2; b < 5; b++)
		EXPECT_NE(nullptr, quickspell_bars[b][0]) << "bar " << b + 1 << " survived the save";
	// Another character reads only its own files.
	safe_strncpy(login_name, "Bo \xe9", sizeof(login_name));
	load_quickspells();
	for (int b = 0; b < 5; b++)
		EXPECT_EQ(nullptr, quickspell_bars[b][0]) << b;
	char name[64];
	quickspell_file_name(login_name, 1, name, sizeof(name));
	// The name is lower-cased, and the space and the accented byte each become an underscore. Bar
	// index 1 is file number 2, while index 0 has no number.
	EXPECT_STREQ("spells_bo__2.dat", name);
}

TEST_F(Spells, DamagedQuickspellFilesDropWhatTheyCannotRebuild)
{
	std::string record(92, '\0');
	std::string unknown = record, known = record;
	unknown[61] = 77;
	known[61] = 2;
	known[62] = 39; // the rest is rebuilt, not read
	const struct {
		std::string file;
		int records;
	} rows[] = {
		{std::string(1, '\0'), 0},
		{std::string(1, '\x03') + unknown + known, 1},
		{std::string(1, '\x03') + known, 1},
		{std::string(1, '\x7f') + known + known, 2},
		{"", 0},
	};
	for (const auto &r : rows) {
		qvtest::write_file(config_file("spells_ana.dat"), r.file);
		load_quickspells();
		int n = 0;
		while (n < 20 && quickspell_bars[0][n])
			n++;
		EXPECT_EQ(r.records, n) << r.file.size();
		if (n) {
			EXPECT_STREQ("Bouclier", quickspell_bars[0][0]->name);
		}
	}
}

TEST_F(Spells, AddingMovingAndTheKeys)
{
	for (int b = 0; b < 5; b++) {
		char name[64];
		quickspell_file_name("Ana", b, name, sizeof(name));
		remove(config_file(name).c_str());
	}
	load_quickspells();
	// With two slots shown and spells 1 and 2 in them, the third spell goes into slot 2 and pushes
	// spell 2 to slot 3: 1, 5, 2.
	quickspells_size = 2;
	add_spell(1);
	add_spell(2);
	add_spell(5);
	EXPECT_EQ(2, shown_quickspells);
	EXPECT_EQ(5, quickspell_bars[0][1]->spell_id) << "beyond the shown slots it comes into view";
	EXPECT_EQ(2, quickspell_bars[0][2]->spell_id);
	move_quickspell(2, 2);
	// The move makes it 5, 1, 2, and removing slot 1 then closes the gap to 1, 2.
	EXPECT_EQ(5, quickspell_bars[0][0]->spell_id);
	remove_quickspell(1);
	EXPECT_EQ(1, quickspell_bars[0][0]->spell_id);
	EXPECT_EQ(nullptr, quickspell_bars[0][2]);
	clear_tcp_out();
	EXPECT_EQ(1, quickspell_key_pressed(K_SPELL1));
	EXPECT_EQ(0, quickspell_key_pressed(K_SPELL3)) << "beyond the bar's size the key is free";
	quickspells_size = 6;
	EXPECT_EQ(1, quickspell_key_pressed(K_SPELL3)) << "an empty slot still takes its key";
	// Only the first key sent a cast. The third slot is empty, so its key is consumed without a
	// message.
	EXPECT_EQ((std::vector<bytes>{{0x27, 2, 1, 3}}), sent());
	EXPECT_EQ(1, quickspell_key_pressed(K_PREVQUICKSPELLBAR));
	// The bars form a ring: before index 0 comes 4, and after 4 comes 0 again.
	EXPECT_EQ(4, current_quickspell_bar);
	EXPECT_EQ(1, quickspell_key_pressed(K_NEXTQUICKSPELLBAR));
	EXPECT_EQ(0, current_quickspell_bar);
}

TEST_F(Spells, ShowAndCastSpellCommands)
{
	init_chat_history();
	load_quickspells();
	make_current(1);
	// The text before the hex digits and the spaces between them are skipped, leaving the bytes 27
	// 02 01 03.
	cast_spell_command("xx 27 02 01 03", 14);
	EXPECT_EQ((std::vector<bytes>{{0x27, 2, 1, 3}}), sent());
	show_spell_command("", 0);
	EXPECT_EQ("Soin 27020103", last_line().substr(last_line().find("Soin")));
	clear_tcp_out();
	// Three digits do not make whole bytes, so the command reports an error and sends nothing.
	cast_spell_command("27 0", 4);
	EXPECT_TRUE(sent().empty());
	EXPECT_NE(std::string::npos, last_line().find("Invalid spell string"));
}

// The book's layout from the group sizes: pairs side by side, a last group
// alone in the middle, a group of more than seven on further rows.
TEST_F(Spells, TheBookLayoutPlacesTheGroupsInPairs)
{
	const struct {
		std::vector<int> counts;
		std::vector<std::pair<int, int>> places; // each group's grid
		int base, detail_height, list_rows, list_height;
	} cases[] = {
		{{}, {}, 112, 147, 0, 97},
		{{2, 1, 1}, {{20, 25}, {284, 25}, {152, 78}}, 218, 253, 3, 196},
		{{8, 1}, {{20, 25}, {284, 25}}, 198, 233, 3, 196},
		{{1, 8, 3, 2}, {{20, 25}, {284, 25}, {20, 111}, {284, 111}}, 251, 286, 5, 262},
	};
	for (const auto &c : cases) {
		num_groups = static_cast<int>(c.counts.size());
		// Only the counts are replaced, as the layout is worked out from the group sizes and not
		// from the spells in them.
		for (int g = 0; g < num_groups; g++)
			spell_groups[g].count = c.counts[static_cast<size_t>(g)];
		compute_spell_window_layout();
		for (int g = 0; g < num_groups; g++) {
			EXPECT_EQ(c.places[static_cast<size_t>(g)].first, spell_groups[g].x) << "group " << g;
			EXPECT_EQ(c.places[static_cast<size_t>(g)].second, spell_groups[g].y) << "group " << g;
		}
		EXPECT_EQ(545, spell_layout.detail_width);
		EXPECT_EQ(c.base, spell_layout.detail_base) << num_groups << " groups";
		EXPECT_EQ(c.detail_height, spell_layout.detail_height) << num_groups << " groups";
		EXPECT_EQ(281, spell_layout.list_width);
		EXPECT_EQ(c.list_rows, spell_layout.list_rows) << num_groups << " groups";
		EXPECT_EQ(c.list_height, spell_layout.list_height) << num_groups << " groups";
	}
}

// The necromancy window's icon sheet of the demo data as ImageMagick reads
// it: 256 x 256, transparent between the cells' squares, a dark body with a
// light symbol inside them.
TEST(NecromancyIcons, TheSheetReadsInImageMagickWithItsSymbols)
{
	const std::string path = QV_DATA_DIR "/textures/divers.dds";
	EXPECT_EQ("256x256", qvtest::run_output("identify -format '%wx%h' '" + path + "'"));
	const struct {
		int x, y;
		int alpha;
		int brightest_min, brightest_max; // of r, g, b
	} points[] = {
		{0, 0, 0, 0, 255},             // between the squares
		{31, 16, 0, 0, 255},           // the cell's last column
		{4 * 32 + 16, 16, 255, 200, 255}, // the cross's middle: light
		{0 * 32 + 16, 10, 255, 200, 255}, // the list's first line
		{5 * 32 + 16, 16, 255, 200, 255}, // a plain cell's dot
		{5 * 32 + 8, 8, 255, 0, 120},     // its dark body
	};
	for (const auto &p : points) {
		const std::string at = "p{" + std::to_string(p.x) + "," + std::to_string(p.y) + "}";
		// Adding 0.5 before int() rounds to the nearest value instead of cutting off. The quotes
		// keep the shell from interpreting the brackets and the percent signs.
		std::string got = qvtest::run_output("convert '" + path + "' -format '%[fx:int(255*" + at +
						     ".a+0.5)] %[fx:int(255*max(" + at + ".r,max(" + at + ".g," + at +
						     ".b))+0.5)]' info:");
		int alpha = -1, brightest = -1;
		// Stops here if the command printed anything but two numbers, showing its output, since
		// the checks below would compare the -1 placeholders.
		ASSERT_EQ(2, sscanf(got.c_str(), "%d %d", &alpha, &brightest)) << got;
		EXPECT_EQ(p.alpha, alpha) << p.x << ", " << p.y;
		if (alpha > 0) {
			EXPECT_GE(brightest, p.brightest_min) << p.x << ", " << p.y;
			EXPECT_LE(brightest, p.brightest_max) << p.x << ", " << p.y;
		}
	}
}

} // namespace

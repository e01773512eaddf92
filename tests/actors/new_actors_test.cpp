/*
 * Drives the message that adds an enhanced actor, and the wear, unwear and title messages that
 * follow it, against one actor type defined for the suite. `Enhanced` holds the fields of the
 * message and turns them into bytes; the fixture's `add` hands these to the client's handler and
 * looks the actor up by id. Textures are checked by file name, meshes by their index in the
 * definition's tables and by the number attached to the model. Worn parts change their texture at
 * once but usually their mesh only in `update_actors_state`, so tests call it between a message
 * and the mesh count.
 */
#include "actors_fixture.h"

#include "effects/eye_candy_wrapper.h"
#include "effects/effect_handles_support.h"

using namespace actortest;

namespace
{

const std::string H = "actors/humanoid/";

std::string enhanced_defs()
{
	// A single type, id 4, made so that outcomes can be told apart. Shirts 0 and 1 share a mesh
	// and differ in skin, shirt 2 has another mesh. Shield 11, helmet 20, cape 30 and neck 0 have
	// a skin but no mesh. Weapon 0 has no mesh but carries the attack animation.
	return "<?xml version=\"1.0\"?>\n<actors>\n<actor type=\"Aventurier\" id=\"4\"><skeleton>" + H +
	       "medium.csf</skeleton><frames><CAL_walk>" + H + "walk.caf 0</CAL_walk><CAL_idle>" + H +
	       "idle.caf 0</CAL_idle><CAL_die1>" + H + "death.caf 1</CAL_die1></frames>"
	       "<hskin color=\"brown\"><hands>hands.png</hands><head>head.png</head><torso>body.png</torso>"
	       "<arms>arms.png</arms><legs>legs.png</legs><feet>feet.png</feet></hskin>"
	       "<hair id=\"1\">hair.png</hair>"
	       "<head id=\"0\"><mesh>" + H + "head.cmf</mesh><skin>face.png</skin></head>"
	       "<shirt id=\"0\"><mesh>" + H + "torso.cmf</mesh><arms>sleeves.png</arms><torso>tunic.png</torso></shirt>"
	       "<shirt id=\"1\"><mesh>" + H + "torso.cmf</mesh><arms>mail.png</arms><torso>mail.png</torso></shirt>"
	       "<shirt id=\"2\"><mesh>" + H + "legs.cmf</mesh><arms>robe.png</arms><torso>robe.png</torso></shirt>"
	       "<legs id=\"0\"><mesh>" + H + "legs.cmf</mesh><skin>pants.png</skin></legs>"
	       "<boots id=\"0\"><mesh>" + H + "feet.cmf</mesh><skin>boots.png</skin></boots>"
	       "<weapon id=\"0\"><skin>fist.png</skin><cal_attack_up1>" + H + "attack.caf 1</cal_attack_up1></weapon>"
	       "<weapon id=\"1\"><mesh>" + H + "sword.cmf</mesh><skin>sword.png</skin></weapon>"
	       "<weapon id=\"2\"><mesh>" + H + "shield.cmf</mesh><skin>axe.png</skin></weapon>"
	       "<weapon id=\"15\"><mesh>" + H + "sword.cmf</mesh><skin>fire.png</skin></weapon>"
	       "<weapon id=\"47\"><skin>glove.png</skin><skinmask>glovemask.png</skinmask></weapon>"
	       "<weapon id=\"59\"><skin>gauntlet.png</skin></weapon>"
	       "<shield id=\"0\"><mesh>" + H + "shield.cmf</mesh><skin>shield.png</skin></shield>"
	       "<shield id=\"11\"><skin>noshield.png</skin></shield>"
	       "<helmet id=\"0\"><mesh>" + H + "helmet.cmf</mesh><skin>helm.png</skin></helmet>"
	       "<helmet id=\"20\"><skin>nohelm.png</skin></helmet>"
	       "<cape id=\"30\"><skin>nocape.png</skin></cape>"
	       "<neck id=\"0\"><skin>noneck.png</skin></neck><neck id=\"1\"><skin>amulet.png</skin></neck>"
	       "</actor>\n</actors>\n";
}

// One add message, field by field. The defaults describe an actor with head, shirt, legs and boots
// and nothing else attached, so a test sets only what it is about.
struct Enhanced
{
	int id = 70, x = 20, y = 30, facing = 90, type = 4;
	int skin = 0, hair = 1, shirt = 0, pants = 0, boots = 0, head = 0, shield = 11, weapon = 0, cape = 30,
	    helmet = 20, frame = 0, max_health = 50, cur_health = 40, kind = 1;
	std::string name = "Yseult";
	bool with_scale = false;
	// 16384 stands for a scale of 1, so 8192 is 0.5. Sent only if `with_scale` is set; without it
	// the actor gets scale 1.
	int16_t scale = 16384;
	int neck = -1; // -1: no neck byte (the name's zero is the last byte)
	bool terminated = true;

	std::vector<uint8_t> payload() const
	{
		std::vector<uint8_t> p;
		// Low byte first: 40000 (0x9C40) becomes 40 9C. Higher bits are dropped.
		auto u16 = [&](int v) {
			p.push_back(static_cast<uint8_t>(v & 0xFF));
			p.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
		};
		u16(id);
		u16(x);
		u16(y);
		u16(0);
		u16(facing);
		p.push_back(static_cast<uint8_t>(type));
		p.push_back(0);
		// One byte each, in the order the handler reads them; changing this order shifts the
		// meaning of the parts without any error.
		for (int v : {skin, hair, shirt, pants, boots, head, shield, weapon, cape, helmet, frame})
			p.push_back(static_cast<uint8_t>(v));
		u16(max_health);
		u16(cur_health);
		p.push_back(static_cast<uint8_t>(kind));
		// The name begins at byte 28: five 16-bit values, type and a zero, eleven part bytes, two
		// 16-bit health values and the kind come before it.
		p.insert(p.end(), name.begin(), name.end());
		if (terminated)
			p.push_back(0);
		// The tail has no markers: scale and neck are told apart only by what follows the name, so
		// their order matters.
		if (with_scale)
			u16(scale);
		if (neck >= 0)
			p.push_back(static_cast<uint8_t>(neck));
		return p;
	}
};

class EnhancedActors : public ActorTest
{
protected:
	static void SetUpTestSuite()
	{
		ActorTest::SetUpTestSuite();
		std::string folder = models_dir()->path() + "/actor_defs";
		qvtest::make_dirs(folder);
		// The definitions must be on disk before `load_actor_defs` reads them.
		qvtest::write_file(folder + "/actor_defs.xml", enhanced_defs());
		init_zip_archives();
		load_actor_defs();
		init_glow_colours();
	}

	actor *add(const Enhanced &e)
	{
		// Null means that the message left no actor with this id, which is how the tests see a
		// refusal.
		std::vector<uint8_t> p = e.payload();
		handle_add_enhanced_actor(p.data(), static_cast<int>(p.size()));
		return find_actor_by_id(e.id);
	}

	static size_t attached_meshes(const actor *a)
	{
		// Counts what is really attached to the model, whatever the part fields say.
		return a->calmodel->getVectorMesh().size();
	}

	static const actor_def &def() { return actors_defs[4]; }
};

TEST_F(EnhancedActors, PartsGiveTexturesAndMeshes)
{
	actor *a = add(Enhanced());
	ASSERT_NE(nullptr, a);
	enhanced_actor *parts = a->body_parts;
	EXPECT_EQ(1, a->is_enhanced);
	EXPECT_STREQ("Yseult", a->actor_name);
	EXPECT_FLOAT_EQ(1.0f, a->scale);
	// Tile 20 lies at 10.0: a tile is half a unit wide.
	EXPECT_DOUBLE_EQ(10.0, a->pos_x);
	EXPECT_EQ(30, a->tile_y);
	EXPECT_STREQ("sleeves.png", parts->arms_tex);
	EXPECT_STREQ("tunic.png", parts->torso_tex);
	EXPECT_STREQ("hands.png", parts->hands_tex);
	EXPECT_STREQ("hands.png", parts->hands_tex_save);
	EXPECT_STREQ("face.png", parts->head_tex); // the head's own skin
	EXPECT_STREQ("head.png", parts->head_base);
	EXPECT_STREQ("feet.png", parts->boots_base);
	EXPECT_STREQ("hair.png", parts->hair_tex);
	EXPECT_STREQ("pants.png", parts->pants_tex);
	EXPECT_STREQ("fist.png", parts->weapon_tex); // weapon 0 still gives its skin
	// The definition does have skins for shield 11, cape 30 and helmet 20, but these values mean
	// nothing worn, so names like noshield.png must not show up. The neck is empty because the
	// message has no neck byte.
	for (const char *none : {parts->shield_tex, parts->cape_tex, parts->helmet_tex, parts->neck_tex})
		EXPECT_STREQ("", none);
	// Head, shirt, legs, boots; no weapon, shield, cape, helmet or neck.
	EXPECT_EQ(4u, attached_meshes(a));
	EXPECT_EQ(def().head_table[0].mesh_index, parts->head_mesh);
	EXPECT_EQ(-1, parts->shield_mesh);
	EXPECT_EQ(-1, parts->weapon_mesh);
}

TEST_F(EnhancedActors, ScaleAndNeckFromTheTail)
{
	Enhanced e;
	e.with_scale = true;
	e.scale = 8192;
	e.neck = 1;
	actor *a = add(e);
	EXPECT_FLOAT_EQ(0.5f, a->scale);
	EXPECT_STREQ("amulet.png", a->body_parts->neck_tex);
	// The second message uses the same id; clearing the list first keeps the replacing of
	// duplicates out of this test.
	remove_all_actors();
	e.with_scale = false;
	e.terminated = false; // the name runs to the end; its last byte is the neck
	// With no ending zero and no scale, the 1 is the last byte of the message and is read as neck
	// 1, the amulet.
	e.name = "Brangien\x01";
	e.neck = -1;
	a = add(e);
	ASSERT_NE(nullptr, a);
	EXPECT_STREQ("amulet.png", a->body_parts->neck_tex);
}

TEST_F(EnhancedActors, UndefinedOrNegativeTypesAreRefused)
{
	// The type byte is read as signed: 0x80 is -128 and 0xFF is -1, both refused as negative,
	// while 9 is in range but has no definition. The log shows the signed value, hence the cast
	// below.
	for (int type : {0x80, 0xFF, 9}) {
		Enhanced e;
		e.type = type;
		EXPECT_EQ(nullptr, add(e)) << type;
		EXPECT_NE(std::string::npos,
			  logged().find("Illegal/missing enhanced actor definition " + std::to_string(static_cast<int8_t>(type))));
	}
	Enhanced zero;
	zero.type = 0;
	EXPECT_NE(nullptr, add(zero)); // type 0 is accepted undefined
}

TEST_F(EnhancedActors, GlovesPaintTheHands)
{
	// Three outcomes: 47 paints the hands and leaves the weapon texture empty, 59 gives its skin
	// to both, and the sword leaves the hands bare.
	struct Case {
		int weapon;
		const char *hands, *weapon_tex;
	} cases[] = {{47, "glove.png", ""}, {59, "gauntlet.png", "gauntlet.png"}, {1, "hands.png", "sword.png"}};
	for (const Case &c : cases) {
		remove_all_actors();
		Enhanced e;
		e.weapon = c.weapon;
		actor *a = add(e);
		EXPECT_STREQ(c.hands, a->body_parts->hands_tex) << c.weapon;
		EXPECT_STREQ(c.weapon_tex, a->body_parts->weapon_tex) << c.weapon;
	}
}

TEST_F(EnhancedActors, IndexesBeyondTheirTablesCountAsNone)
{
	// Each value lies outside what its table defines. The actor must still be created, with the
	// part in question left empty.
	Enhanced e;
	e.shield = 200;
	e.weapon = 250;
	e.helmet = 150;
	e.cape = 101;
	e.skin = 12;
	e.shirt = 255;
	e.neck = 90;
	actor *a = add(e);
	ASSERT_NE(nullptr, a);
	EXPECT_STREQ("", a->body_parts->shield_tex);
	EXPECT_STREQ("", a->body_parts->weapon_tex);
	EXPECT_STREQ("", a->body_parts->hands_tex);
	EXPECT_STREQ("", a->body_parts->neck_tex);
	// One fewer than the usual four: shirt 255 gives no mesh.
	EXPECT_EQ(3u, attached_meshes(a)); // head, legs, boots
	// The wear messages take the same kind of index, so they are tried as well; the state pass
	// then runs whatever was queued, and the mesh count must not move.
	handle_actor_wear_item(e.id, KIND_OF_SHIELD, 77);
	handle_actor_wear_item(e.id, KIND_OF_WEAPON, 241);
	update_actors_state();
	EXPECT_EQ(3u, attached_meshes(a));
	// An attack with a weapon beyond the table plays weapon 0's animation.
	queue_actor_command(e.id, 46);
	// The queued commands are started with the list locked, as the call works on the shared actor
	// list.
	SDL_mutexP(actors_list_mutex);
	start_queued_actor_commands();
	SDL_mutexV(actors_list_mutex);
	EXPECT_EQ(def().weapon_table[0].frames[0].anim_index, a->cur_anim);
}

TEST_F(EnhancedActors, FramesAndNames)
{
	// Frames 2, 14 and 15 make the actor start dead, seated or fighting. A name of 29 characters
	// is kept whole; one of 30 is dropped, not cut, and the actor is still added. The byte 0x8f
	// and the guild after it stay in the stored name.
	struct Case {
		int frame;
		std::string name;
		bool dead, seated, fighting;
		std::string stored;
	} cases[] = {
		{2, "Mort", true, false, false, "Mort"},
		{14, "Assis", false, true, false, "Assis"},
		{15, "Garde", false, false, true, "Garde"},
		{0, std::string(29, 'a'), false, false, false, std::string(29, 'a')},
		{0, std::string(30, 'a'), false, false, false, ""},
		{0, "Tristan\x8f[GUILDE]", false, false, false, "Tristan\x8f[GUILDE]"},
	};
	for (const Case &c : cases) {
		remove_all_actors();
		Enhanced e;
		e.frame = c.frame;
		e.name = c.name;
		actor *a = add(e);
		ASSERT_NE(nullptr, a) << c.name;
		EXPECT_EQ(c.dead, a->dead != 0) << c.name;
		EXPECT_EQ(c.seated, a->seated != 0) << c.name;
		EXPECT_EQ(c.fighting, a->fighting != 0) << c.name;
		EXPECT_EQ(c.stored, a->actor_name);
	}
}

TEST_F(EnhancedActors, DuplicatesByIdAndNpcNamesAreReplaced)
{
	// Names are compared without regard to case for this kind: MARCHAND under id 72 removes
	// Marchand under id 70. Forgeron, of the same kind but another name, stays.
	Enhanced first;
	first.kind = 3;
	first.name = "Marchand";
	add(first);
	Enhanced other = first;
	other.id = 71;
	other.name = "Forgeron";
	add(other);
	Enhanced second = first;
	second.id = 72;
	second.name = "MARCHAND";
	add(second);
	EXPECT_EQ(nullptr, find_actor_by_id(70));
	EXPECT_NE(nullptr, find_actor_by_id(71));
	EXPECT_NE(nullptr, find_actor_by_id(72));
	EXPECT_NE(std::string::npos, logged().find("Duplicate actor name(72) = Marchand => MARCHAND"));
	// The same id with a new name: the id alone is enough to replace the old actor.
	Enhanced again = other;
	again.name = "Forgeron2";
	add(again);
	EXPECT_STREQ("Forgeron2", find_actor_by_id(71)->actor_name);
	// Four messages leave two actors, 71 and 72.
	EXPECT_EQ(2, actors_count);
}

TEST_F(EnhancedActors, WearWaitsForTheStatePassAndReplacesThePreviousMesh)
{
	actor *a = add(Enhanced());
	// Shirt 2 has a mesh of its own, so the texture and the mesh can be seen to change at
	// different times.
	handle_actor_wear_item(70, KIND_OF_BODY_ARMOR, 2);
	EXPECT_STREQ("robe.png", a->body_parts->torso_tex); // at once
	EXPECT_EQ(def().shirt_table[0].mesh_index, a->body_parts->shirt_mesh);
	handle_actor_wear_item(70, KIND_OF_WEAPON, 1);
	// The shirt and the weapon each wait as one entry.
	EXPECT_EQ(2, a->pending_part_count);
	update_actors_state();
	EXPECT_EQ(0, a->pending_part_count);
	EXPECT_EQ(1, a->defer_part_changes);
	EXPECT_EQ(def().shirt_table[2].mesh_index, a->body_parts->shirt_mesh);
	EXPECT_EQ(1, a->cur_weapon);
	// The four basic parts and the sword. The new shirt took the place of the old one; were the
	// old mesh left attached, there would be six.
	EXPECT_EQ(5u, attached_meshes(a));
	// Another weapon takes the place of the first.
	handle_actor_wear_item(70, KIND_OF_WEAPON, 2);
	update_actors_state();
	EXPECT_EQ(5u, attached_meshes(a));
	EXPECT_EQ(def().weapon_table[2].mesh_index, a->body_parts->weapon_mesh);
	// Same with a helmet and a shield, worn twice.
	for (int round = 0; round < 2; round++) {
		handle_actor_wear_item(70, KIND_OF_HELMET, 0);
		handle_actor_wear_item(70, KIND_OF_SHIELD, 0);
		update_actors_state();
		// Helmet and shield bring 5 to 7. The second round must stay at 7, as putting on a part
		// already worn replaces its mesh and does not add one.
		EXPECT_EQ(7u, attached_meshes(a));
	}
	// A shirt with the same mesh changes only the skin.
	handle_actor_wear_item(70, KIND_OF_BODY_ARMOR, 1);
	handle_actor_wear_item(70, KIND_OF_BODY_ARMOR, 0);
	update_actors_state();
	EXPECT_EQ(def().shirt_table[0].mesh_index, a->body_parts->shirt_mesh);
	EXPECT_EQ(7u, attached_meshes(a));
	// Taking off the shield and the helmet is immediate.
	handle_actor_unwear_item(70, KIND_OF_SHIELD);
	handle_actor_unwear_item(70, KIND_OF_HELMET);
	EXPECT_EQ(5u, attached_meshes(a));
	EXPECT_EQ(SHIELD_NONE, a->cur_shield);
	EXPECT_STREQ("", a->body_parts->helmet_tex);
	// Unlike the shield and the helmet, taking off a weapon is queued: the sixth mesh count, 4, is
	// reached only after the state pass.
	handle_actor_unwear_item(70, KIND_OF_WEAPON);
	EXPECT_EQ(1, a->pending_part_count);
	update_actors_state();
	EXPECT_EQ(4u, attached_meshes(a));
	EXPECT_EQ(WEAPON_NONE, a->cur_weapon);
	handle_actor_wear_item(70, 8, 1); // no such slot
	// An unknown slot leaves nothing in the queue.
	EXPECT_EQ(0, a->pending_part_count);
}

TEST_F(EnhancedActors, TakingOffGlovesGivesTheBareHandsBack)
{
	actor *a = add(Enhanced());
	handle_actor_wear_item(70, KIND_OF_WEAPON, 47);
	EXPECT_STREQ("glove.png", a->body_parts->hands_tex);
	EXPECT_STREQ("glovemask.png", a->body_parts->hands_mask);
	update_actors_state();
	handle_actor_unwear_item(70, KIND_OF_WEAPON);
	// Checked before another state pass: the bare texture is back as soon as the unwear message is
	// handled.
	EXPECT_STREQ("hands.png", a->body_parts->hands_tex);
}

TEST_F(EnhancedActors, IdsReadUnsignedByTheWearMessagesFindTheActor)
{
	Enhanced e;
	// Too large for a signed 16-bit id: it is stored as 40000 - 65536 = -25536. The wear call
	// passes 40000 and has to find the same actor.
	e.id = 40000;
	actor *a = add(e);
	ASSERT_NE(nullptr, a);
	EXPECT_EQ(40000 - 65536, a->actor_id);
	// Cape 30 has no mesh, but its change is queued all the same, which shows that the message
	// reached the actor.
	handle_actor_wear_item(40000, KIND_OF_CAPE, 30);
	EXPECT_EQ(1, a->pending_part_count);
}

TEST_F(EnhancedActors, MoreThanSixteenChangesApplyAtOnce)
{
	actor *a = add(Enhanced());
	// Fills the queue exactly, alternating shirts 0 and 1.
	for (int i = 0; i < MAX_PENDING_PART_CHANGES; i++)
		handle_actor_wear_item(70, KIND_OF_BODY_ARMOR, i % 2);
	EXPECT_EQ(MAX_PENDING_PART_CHANGES, a->pending_part_count);
	// With the queue full, this change is applied directly and the waiting ones are kept. They
	// therefore run after it, and the state pass overrides shirt 2 with an older change.
	handle_actor_wear_item(70, KIND_OF_BODY_ARMOR, 2);
	EXPECT_EQ(def().shirt_table[2].mesh_index, a->body_parts->shirt_mesh);
	update_actors_state(); // the queue ends on shirt 1
	EXPECT_EQ(def().shirt_table[1].mesh_index, a->body_parts->shirt_mesh);
}

TEST_F(EnhancedActors, WeaponEffectsComeAndGo)
{
	// A difference is checked, not a total, so effects already running do not matter.
	int before = ec_running_effects();
	Enhanced e;
	e.weapon = 15;
	actor *a = add(e);
	EXPECT_EQ(before + 1, ec_running_effects());
	handle_actor_unwear_item(70, KIND_OF_WEAPON);
	// The effect ends with the unwear message itself, before the state pass deals with the queued
	// weapon change.
	EXPECT_EQ(before, ec_running_effects());
	update_actors_state();
	handle_actor_wear_item(70, KIND_OF_WEAPON, 15);
	update_actors_state();
	EXPECT_EQ(before + 1, ec_running_effects());
	EXPECT_EQ(15, a->cur_weapon);
}

TEST_F(EnhancedActors, TitlesAreCutToTheirField)
{
	add(Enhanced());
	Enhanced twin;
	twin.id = 70;
	create_actor("", 70, 0, 0, 0, 0, 1.0f); // a second record with that id
	// `create_actor` returns with the list mutex held, so the caller must release it; the same
	// pair is used when the table is filled below.
	SDL_mutexV(actors_list_mutex);
	// The id, low byte first; the title follows with no ending zero, so its length comes from the
	// message size.
	std::vector<uint8_t> p = {70, 0};
	std::string title = "Chevalier de la Table Ronde";
	p.insert(p.end(), title.begin(), title.end());
	set_actor_title(p.data(), static_cast<int>(p.size()));
	// Both records with id 70 get the title, cut to 19 characters.
	for (int i = 0; i < actors_count; i++)
		EXPECT_STREQ("Chevalier de la Tab", actors_list[i]->actor_title);
	// Only the id and no title text: the stored title becomes "0".
	set_actor_title(p.data(), 2);
	EXPECT_STREQ("0", actors_list[0]->actor_title);
	// Shorter than an id. Nothing is checked afterwards; the call only has to return.
	set_actor_title(p.data(), 1);
}

TEST_F(EnhancedActors, FullTableDropsTheNewActor)
{
	// Ids from 2000 up stay clear of the 70 used below, so the new actor is dropped for lack of
	// room and not matched as a duplicate.
	for (int i = 0; i < MAX_ACTORS; i++) {
		create_actor("", 2000 + i, 0, 0, 0, 0, 1.0f);
		SDL_mutexV(actors_list_mutex);
	}
	EXPECT_EQ(nullptr, add(Enhanced()));
	EXPECT_EQ(MAX_ACTORS, actors_count);
	// Called directly, without the message handler, creation reports the full table with -1.
	EXPECT_EQ(-1, create_enhanced_actor(new enhanced_actor(), 0, 0, 0, 0, 1, 5, nullptr));
}

TEST_F(EnhancedActors, CreationPreviewAndGlowColours)
{
	// Built from plain arguments, with no message. Head, shirt, legs and boots are attached as for
	// an actor from the server, but weapon 0 gives no skin here, where the message gives fist.png.
	actor *a = add_creation_preview_actor(10, 12, 45, 1.0f, 4, 0, 1, 0, 0, 0, 0);
	ASSERT_NE(nullptr, a);
	EXPECT_STREQ("Nouveau Personnage", a->actor_name);
	EXPECT_EQ(10, a->tile_x);
	EXPECT_EQ(20, a->max_health);
	EXPECT_EQ(4u, attached_meshes(a));
	EXPECT_STREQ("hair.png", a->body_parts->hair_tex);
	EXPECT_STREQ("", a->body_parts->weapon_tex);
	// The colours were filled in by `init_glow_colours` in the suite's setup.
	EXPECT_FLOAT_EQ(0.8f, glow_colours[GLOW_ICE][2]);
	EXPECT_FLOAT_EQ(0.02f, glow_colours[GLOW_FIRE][1]);
}

} // namespace

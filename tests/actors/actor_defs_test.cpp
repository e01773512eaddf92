/*
 * Tests the actor definition loader by writing small XML files, loading them and checking the
 * global tables and the log. The load helper wraps actor elements in a document and runs the
 * loader; humanoid_type builds one such element with a skeleton. Checks on refused input look for
 * the log line and also for the neighbouring values that must still be read. The last tests go on
 * from the definitions to the actors and models made from them.
 */
#include "actors_fixture.h"

#include "actors/cal3d_wrapper.h"
#include "actors/skeletons.h"
#include "sound/sound.h"

using namespace actortest;

namespace
{

class ActorDefs : public ActorTest
{
protected:
	// The flag is a global that one test sets to 1; resetting it here keeps later tests from
	// reading sound elements.
	void TearDown() override
	{
		sound_config_loaded = 0;
		ActorTest::TearDown();
	}

	// Can be called again within a test, which replaces the file and runs the loader over the
	// tables already filled. The doctype goes before the root element, where XML requires it.
	void load(const std::string &actors, const std::string &doctype = "")
	{
		put("actor_defs/actor_defs.xml", "<?xml version=\"1.0\"?>\n" + doctype + "<actors>\n" + actors + "</actors>\n");
		load_actor_defs();
	}
};

const std::string H = "actors/humanoid/";

// The type name is "Humain" followed by the id, and the log checks below rely on it. The body is
// inserted as raw XML after the skeleton.
std::string humanoid_type(int id, const std::string &body)
{
	return "<actor type=\"Humain" + std::to_string(id) + "\" id=\"" + std::to_string(id) + "\"><skeleton>" + H +
	       "medium.csf</skeleton>" + body + "</actor>\n";
}

// The two scales end up in different places: actor_scale is kept as a field, while mesh_scale is
// already applied to the vertices of the loaded mesh. The ghost value also shows that surrounding
// blanks and the French "Oui" are accepted.
TEST_F(ActorDefs, PlainTypeGetsSkinMeshScalesAndItsBody)
{
	load("<actor type=\"Loup gris\" id=\"2\"><skin>actors/creature/skin.png</skin>"
	     "<mesh>actors/creature/body.cmf</mesh><skeleton>actors/creature/canine.csf</skeleton>"
	     "<actor_scale>1.5</actor_scale><mesh_scale>2.0</mesh_scale><walk_speed>3.5</walk_speed>"
	     "<ghost> Oui </ghost></actor>\n");
	const actor_def &def = actors_defs[2];
	EXPECT_EQ(2, def.type_id);
	EXPECT_STREQ("Loup gris", def.type_name);
	EXPECT_STREQ("actors/creature/skin.png", def.skin_name);
	EXPECT_FLOAT_EQ(1.5f, def.actor_scale);
	// Neither scale nor bone_scale is given in the XML, so both must show their default of 1.
	EXPECT_FLOAT_EQ(1.0f, def.scale);
	EXPECT_FLOAT_EQ(1.0f, def.bone_scale);
	EXPECT_DOUBLE_EQ(3.5, def.walk_speed);
	EXPECT_EQ(1, def.ghost);
	ASSERT_NE(nullptr, def.core_model);
	ASSERT_GE(def.skeleton_index, 0);
	EXPECT_STREQ("actors/creature/canine.csf", skeletons_list[def.skeleton_index].skeleton_name);
	ASSERT_NE(nullptr, def.shirt_table);
	int body = def.shirt_table[0].mesh_index;
	ASSERT_GE(body, 0);
	// Loaded with mesh_scale 2: the head box's top doubles.
	float top = 0;
	for (auto &v : def.core_model->getCoreMesh(body)->getCoreSubmesh(0)->getVectorVertex())
		top = std::max(top, v.position.z);
	// The unscaled box reaches 0.78 + 0.08 = 0.86, so the expected top is 1.72.
	EXPECT_NEAR(2 * (0.78f + 0.08f), top, 1e-4);
	// The type has no frames element, so the whole frame table must keep -1 for both animation and
	// sound.
	for (const actor_anim &frame : def.frames) {
		EXPECT_EQ(-1, frame.anim_index);
		EXPECT_EQ(-1, frame.sound);
	}
}

// An actor without an id is reported as -1, and 256 is the first value past the range. For the
// repeated id 5 the second element replaces the name and skin, but the mesh file that only the
// first one gave remains.
TEST_F(ActorDefs, IdsOutOfRangeAreSkippedAndRepeatsReadOverTheFirst)
{
	load("<actor type=\"Trop\" id=\"256\"><skin>x</skin></actor>\n"
	     "<actor type=\"Sans\"><skin>x</skin></actor>\n"
	     "<actor type=\"Premier\" id=\"5\"><skin>first.png</skin><mesh>a.cmf</mesh></actor>\n"
	     "<actor type=\"Second\" id=\"5\"><skin>second.png</skin></actor>\n"
	     "<nonsense/>\n");
	EXPECT_STREQ("Second", actors_defs[5].type_name);
	EXPECT_STREQ("second.png", actors_defs[5].skin_name);
	EXPECT_STREQ("a.cmf", actors_defs[5].file_name); // merged over the first
	std::string log = logged();
	EXPECT_NE(std::string::npos, log.find("Data Error in Trop(256): Actor ID out of range 256"));
	EXPECT_NE(std::string::npos, log.find("Data Error in Sans(-1): Actor ID out of range -1"));
	EXPECT_NE(std::string::npos, log.find("Data Error in Second(5): Already loaded Premier(5)"));
	EXPECT_NE(std::string::npos, log.find("parse error: actor or include expected"));
}

// Unknown elements stand before valid ones at three levels: the actor, its frames and a cape. The
// walk animation, the late skin and the cape skin prove that reading goes on after each of them.
// Shirt id 100 is refused with a log line of its own.
TEST_F(ActorDefs, UnknownElementsAreLoggedAndTheRestIsRead)
{
	load(humanoid_type(6, "<colour>red</colour><frames><CAL_fly>x.caf 0</CAL_fly>"
			      "<CAL_walk>" + H + "walk.caf 0</CAL_walk></frames>"
			      "<shirt id=\"100\"><mesh>" + H + "torso.cmf</mesh></shirt>"
			      "<cape id=\"3\"><cloth>wool</cloth><skin>cape.png</skin></cape>"
			      "<skin>late.png</skin>"));
	const actor_def &def = actors_defs[6];
	EXPECT_GE(def.frames[cal_actor_walk_frame].anim_index, 0);
	EXPECT_STREQ("late.png", def.skin_name);
	ASSERT_NE(nullptr, def.cape_table);
	EXPECT_STREQ("cape.png", def.cape_table[3].skin_name);
	std::string log = logged();
	EXPECT_NE(std::string::npos, log.find("Unknown actor attribute \"colour\""));
	EXPECT_NE(std::string::npos, log.find("unknown frame property \"CAL_fly\""));
	EXPECT_NE(std::string::npos, log.find("Unable to find id/property node shirt"));
	EXPECT_NE(std::string::npos, log.find("unknown cape property \"cloth\""));
}

// Checks the limits of the idle groups. The group "arms" comes first and takes index 0, so g0 to
// g14 fill indexes 1 to 15 and g15 is the first to be skipped.
TEST_F(ActorDefs, FrameDurationAndIdleGroups)
{
	std::string groups;
	for (int g = 0; g < 17; g++)
		groups += "<CAL_IDLE_GROUP>g" + std::to_string(g) + " " + H + "idle.caf</CAL_IDLE_GROUP>";
	// With the idle clip above, g0 is offered 18 animations, more than a group holds.
	for (int n = 0; n < 17; n++)
		groups += "<CAL_IDLE_GROUP>g0 " + H + "walk.caf</CAL_IDLE_GROUP>";
	groups += "<CAL_IDLE_GROUP>lonely</CAL_IDLE_GROUP>";
	load(humanoid_type(7, "<frames><CAL_idle duration=\"500\">" + H + "idle.caf 0</CAL_idle>"
			      "<CAL_idle2>" + H + "idle.caf 0</CAL_idle2>"
			      "<CAL_IDLE_GROUP>arms " + H + "missing.caf</CAL_IDLE_GROUP>" + groups + "</frames>"));
	const actor_def &def = actors_defs[7];
	EXPECT_FLOAT_EQ(4.0f, def.frames[cal_actor_idle1_frame].duration_scale); // 2 s in 500 ms
	EXPECT_FLOAT_EQ(1.0f, def.frames[cal_actor_idle2_frame].duration_scale);
	ASSERT_EQ(MAX_IDLE_GROUPS, def.idle_group_count);
	EXPECT_STREQ("arms", def.idle_groups[0].name);
	EXPECT_EQ(1, def.idle_groups[0].count);
	// A clip that fails to load still takes its place in the group, with -1 as its index.
	EXPECT_EQ(-1, def.idle_groups[0].anims[0].anim_index);
	EXPECT_STREQ("g0", def.idle_groups[1].name);
	EXPECT_EQ(MAX_IDLE_GROUP_ANIMS, def.idle_groups[1].count);
	// The order of the clips is kept: the 2 second idle clip comes first, then the 1 second walk
	// clip.
	EXPECT_FLOAT_EQ(2.0f, def.idle_groups[1].anims[0].duration);
	EXPECT_FLOAT_EQ(1.0f, def.idle_groups[1].anims[1].duration);
	std::string log = logged();
	EXPECT_NE(std::string::npos, log.find("Too many idle groups in actor def Humain7: group g15 is skipped"));
	EXPECT_NE(std::string::npos, log.find("Too many animations in idle group g0 of actor def Humain7"));
	EXPECT_NE(std::string::npos, log.find("cal3d erreur : " + H + "missing.caf"));
}

// A part takes what it lacks from the defaults of its group, and from the defaults without a group
// name if it names none. Shirt 1 keeps its own torso and gets arms and mesh; shirt 2 finds "Robe"
// although it writes "robe".
TEST_F(ActorDefs, PartsTakeMissingValuesFromTheirDefaultsGroup)
{
	load(humanoid_type(8, "<defaults>"
			      "<shirt><mesh>" + H + "torso.cmf</mesh><arms>arms.png</arms><torso>torso.png</torso></shirt>"
			      "<shirt group=\"Robe\"><mesh>" + H + "legs.cmf</mesh><arms>robe.png</arms></shirt>"
			      "<weapon><mesh>" + H + "sword.cmf</mesh><skin>blade.png</skin></weapon>"
			      "</defaults>"
			      "<shirt id=\"1\"><torso>own.png</torso></shirt>"
			      "<shirt id=\"2\" group=\"robe\"><torso>r.png</torso></shirt>"
			      "<weapon id=\"48\"><glow>fire</glow></weapon>"
			      "<weapon id=\"5\"><glow>ice</glow></weapon>"
			      "<head id=\"0\"><mesh>" + H + "head.cmf</mesh></head>"
			      "<head number=\"3\"><mesh>" + H + "head.cmf</mesh></head>"
			      "<hskin color=\"pale\"><hands>h.png</hands></hskin>"
			      "<hair id=\"4\">blond.png</hair>"));
	const actor_def &def = actors_defs[8];
	ASSERT_NE(nullptr, def.shirt_table);
	EXPECT_STREQ("own.png", def.shirt_table[1].torso_name);
	EXPECT_STREQ("arms.png", def.shirt_table[1].arms_name);
	EXPECT_GE(def.shirt_table[1].mesh_index, 0);
	EXPECT_STREQ("robe.png", def.shirt_table[2].arms_name);
	EXPECT_STREQ(std::string(H + "legs.cmf").c_str(), def.shirt_table[2].model_name);
	EXPECT_NE(def.shirt_table[1].mesh_index, def.shirt_table[2].mesh_index);
	ASSERT_NE(nullptr, def.weapon_table);
	EXPECT_STREQ("blade.png", def.weapon_table[48].skin_name); // a glove: skin only
	EXPECT_STREQ("", def.weapon_table[48].model_name);
	EXPECT_EQ(-1, def.weapon_table[48].mesh_index);
	EXPECT_EQ(GLOW_FIRE, def.weapon_table[48].glow);
	// Weapon 5 has the same defaults as 48 but does receive the mesh, which shows that the
	// exception depends on the id.
	EXPECT_GE(def.weapon_table[5].mesh_index, 0);
	EXPECT_EQ(GLOW_ICE, def.weapon_table[5].glow);
	ASSERT_NE(nullptr, def.head_table);
	EXPECT_GE(def.head_table[0].mesh_index, 0);
	// The head given as number 3 is stored at index 2, while an id is used as the index directly.
	EXPECT_EQ(def.head_table[0].mesh_index, def.head_table[2].mesh_index); // one mesh, two heads
	// The skin is chosen by a colour name here: "pale" must lead to index 2.
	EXPECT_STREQ("h.png", def.skin_table[2].hands_name);
	EXPECT_STREQ("blond.png", def.hair_table[4].hair_name);
	// An enhanced type: no body mesh is made from <mesh>.
	EXPECT_EQ(-1, def.shirt_table[0].mesh_index);
}

// Weapon animations go into numbered slots: cal_attack_up1 into 0, cal_attack_down10 into 19 and
// cal_range_fire_out into 24. The test then loads twice, without and with the sound definitions
// marked as loaded, because that flag decides whether sound elements are looked at.
TEST_F(ActorDefs, WeaponAnimationsAndSounds)
{
	load(humanoid_type(9, "<weapon id=\"3\"><mesh>" + H + "sword.cmf</mesh>"
			      "<cal_attack_up1 duration=\"400\">" + H + "attack.caf 1</cal_attack_up1>"
			      "<cal_attack_down10>" + H + "attack.caf 1</cal_attack_down10>"
			      "<cal_range_fire_out>" + H + "idle.caf 0</cal_range_fire_out>"
			      "<snd_attack_up2 sound_scale=\"0.5\">clang</snd_attack_up2>"
			      "<CAL_held_idle>" + H + "idle.caf 0</CAL_held_idle>"
			      "<sharpness>9</sharpness></weapon>"
			      "<sounds><battlecry>roar</battlecry><walk>steps</walk><song>la</song></sounds>"));
	const weapon_part &weapon = actors_defs[9].weapon_table[3];
	EXPECT_GE(weapon.frames[0].anim_index, 0);
	EXPECT_FLOAT_EQ(2.0f, weapon.frames[0].duration_scale); // 0.8 s in 400 ms
	EXPECT_GE(weapon.frames[19].anim_index, 0);
	EXPECT_GE(weapon.frames[24].anim_index, 0);
	// Slot 1 got only a sound element, so its animation stays -1 while its sound scale is still
	// stored.
	EXPECT_EQ(-1, weapon.frames[1].anim_index);
	EXPECT_FLOAT_EQ(0.5f, weapon.frames[1].sound_scale);
	std::string log = logged();
	EXPECT_NE(std::string::npos, log.find("unknown weapon property \"sharpness\""));
	// CAL_held_idle has no effect checked here, but it must not be reported as an unknown
	// property.
	EXPECT_EQ(std::string::npos, log.find("CAL_held_idle"));
	// The sound definitions are not loaded: no sound element is read.
	EXPECT_EQ(std::string::npos, log.find("roar"));
	EXPECT_EQ(-1, actors_defs[9].battlecry_sound);
	// With the flag set, the same sound name is now looked up and reported as unknown, and so is
	// the element "song".
	sound_config_loaded = 1;
	load(humanoid_type(9, "<sounds><battlecry>roar</battlecry><song>la</song></sounds>"));
	log = logged();
	EXPECT_NE(std::string::npos, log.find("Unknown battlecry sound (roar) in actor def: Humain9"));
	EXPECT_NE(std::string::npos, log.find("Unknown sound \"song\""));
}

// The first index of the table is the type that contains the attachment element, the second is the
// id given in it. Type 2 is defined first and supplies the skeleton in which the parent bone is
// found.
TEST_F(ActorDefs, AttachmentsFillTheRowOfTheHoldingType)
{
	load("<actor type=\"Cheval\" id=\"2\"><skeleton>actors/creature/canine.csf</skeleton></actor>\n" +
	     humanoid_type(10, "<actor_attachment id=\"2\"><holder>yes</holder><parent_bone>neck</parent_bone>"
			       "<local_bone>root</local_bone><local_bone>nothing</local_bone>"
			       "<held_shift x=\"0.1\" y=\"0.2\" z=\"0.3\" w=\"1\"/>"
			       "<CAL_held_idle>actors/creature/idle.caf 0</CAL_held_idle>"
			       "<saddle/></actor_attachment>"
			       "<actor_attachment id=\"300\"><holder>no</holder></actor_attachment>"));
	const attached_actor_def &entry = attached_actors_defs[10][2];
	EXPECT_EQ(1, entry.holder);
	EXPECT_EQ(3, entry.parent_bone); // the canine's neck
	// The first local_bone, "root", is overwritten by the second one, whose failed lookup leaves
	// -1.
	EXPECT_EQ(-1, entry.local_bone); // the second, missing bone
	EXPECT_FLOAT_EQ(0.2f, entry.held_shift[1]);
	EXPECT_FLOAT_EQ(0.3f, entry.held_shift[2]);
	// Held: loaded into the canine's model.
	ASSERT_GE(entry.held_idle.anim_index, 0);
	EXPECT_NE(nullptr, actors_defs[2].core_model->getCoreAnimation(entry.held_idle.anim_index));
	// No held_walk animation was given, so it keeps the default of -1.
	EXPECT_EQ(-1, entry.held_walk.anim_index);
	std::string log = logged();
	EXPECT_NE(std::string::npos, log.find("bone nothing was not found in skeleton of actor type 10"));
	EXPECT_NE(std::string::npos, log.find("unknown attachment shift attribute \"w\""));
	EXPECT_NE(std::string::npos, log.find("unknown attachment property \"saddle\""));
	EXPECT_NE(std::string::npos, log.find("Unable to find id/property node actor_attachment"));
}

// Type 10 is loaded with an attachment and a head, then the file is replaced by one that has only
// type 2. A type missing from the new file must be zeroed completely, while a type that is read
// again gets the loader's defaults.
TEST_F(ActorDefs, ReloadingForgetsTypesAndAttachmentsTheNewFileLacks)
{
	load("<actor type=\"Cheval\" id=\"2\"><skeleton>actors/creature/canine.csf</skeleton></actor>\n" +
	     humanoid_type(10, "<actor_attachment id=\"2\"><holder>yes</holder><parent_bone>neck</parent_bone>"
			       "<held_shift x=\"0.1\"/></actor_attachment><head id=\"1\"><mesh>" + H +
				       "head.cmf</mesh></head>"));
	// These two checks make sure there was something to forget; without them the later ones could
	// pass on tables that were never filled.
	ASSERT_EQ(1, attached_actors_defs[10][2].holder);
	ASSERT_NE(nullptr, actors_defs[10].head_table);

	load("<actor type=\"Cheval\" id=\"2\"><skeleton>actors/creature/canine.csf</skeleton></actor>\n");
	const attached_actor_def &entry = attached_actors_defs[10][2];
	EXPECT_EQ(0, entry.holder);
	// Zero here, not -1: the row of a type that is gone is cleared and not given defaults. Compare
	// the last check, where the row of type 2 holds -1.
	EXPECT_EQ(0, entry.parent_bone);
	EXPECT_FLOAT_EQ(0.0f, entry.held_shift[0]);
	EXPECT_STREQ("", actors_defs[10].type_name);
	EXPECT_EQ(0, actors_defs[10].type_id);
	EXPECT_EQ(nullptr, actors_defs[10].core_model);
	EXPECT_EQ(nullptr, actors_defs[10].head_table);
	EXPECT_EQ(0, actors_defs[10].skeleton_index);
	// The type read again starts from its defaults, with an empty row.
	EXPECT_STREQ("Cheval", actors_defs[2].type_name);
	EXPECT_EQ(-1, attached_actors_defs[2][10].parent_bone);
}

// Covers three kinds of entity: a file holding a whole actor, a text file used as the content of
// skin, and an inline one that expands to two elements. The reference to plume stands inside the
// included actor file, so entities declared in the main document must also work there. The file
// names are relative to the definition file's directory.
TEST_F(ActorDefs, ExternalEntitiesAreReadInPlace)
{
	put("actor_defs/oiseau.xml", "<actor type=\"Oiseau\" id=\"3\"><skin>&plume;</skin></actor>");
	put("actor_defs/plume.txt", "actors/bird/skin.png");
	load("&oiseau;\n<actor type=\"Loup\" id=\"2\"><skin>loup.png</skin>&parts;</actor>\n",
	     "<!DOCTYPE actors [\n<!ENTITY oiseau SYSTEM \"oiseau.xml\">\n<!ENTITY plume SYSTEM \"plume.txt\">\n"
	     "<!ENTITY parts \"<ghost>vrai</ghost><actor_scale>2</actor_scale>\">\n]>\n");
	EXPECT_STREQ("Oiseau", actors_defs[3].type_name);
	EXPECT_STREQ("actors/bird/skin.png", actors_defs[3].skin_name);
	EXPECT_EQ(1, actors_defs[2].ghost);
	EXPECT_FLOAT_EQ(2.0f, actors_defs[2].actor_scale);
}

// The first load finds no file and the second finds a well-formed one with the wrong root element.
// Both must return normally and leave a message.
TEST_F(ActorDefs, MissingOrForeignFilesAreLogged)
{
	qvtest::run("rm -f " + data_path + "actor_defs/actor_defs.xml");
	load_actor_defs();
	EXPECT_NE(std::string::npos, logged().find("Unable to read actor definition file actor_defs/actor_defs.xml"));
	put("actor_defs/actor_defs.xml", "<?xml version=\"1.0\"?><monsters/>");
	load_actor_defs();
	EXPECT_NE(std::string::npos, logged().find("Unknown key \"monsters\" (\"actors\" expected)."));
}

// A type whose skeleton is missing or refused is never drawn: no core model
// is kept, so meeting such a creature makes no model (a model without a
// skeleton stops the library in an assertion).
TEST_F(ActorDefs, ATypeWithoutItsSkeletonHasNoModelAndItsActorsNone)
{
	put("actors/broken/garbage.csf", "this is no skeleton at all, just some bytes");
	struct bad_type
	{
		int id;
		const char *skeleton;
	};
	// The two ways to fail: a skeleton file that does not exist and one whose content is refused.
	// Mesh and animations are named as well, so the missing skeleton is what the two types have in
	// common.
	const bad_type cases[] = {{5, "actors/broken/missing.csf"}, {6, "actors/broken/garbage.csf"}};
	std::string xml;
	for (const bad_type &c : cases)
		xml += "<actor type=\"Casse" + std::to_string(c.id) + "\" id=\"" + std::to_string(c.id) +
		       "\"><skin>actors/creature/skin.png</skin><mesh>actors/creature/body.cmf</mesh>"
		       "<skeleton>" + c.skeleton + "</skeleton><frames><CAL_idle>actors/creature/idle.caf 0"
		       "</CAL_idle><CAL_walk>actors/creature/walk.caf 0</CAL_walk></frames></actor>\n";
	load(xml + humanoid_type(1, ""));
	for (const bad_type &c : cases) {
		EXPECT_EQ(nullptr, actors_defs[c.id].core_model) << c.skeleton;
		EXPECT_EQ(-1, actors_defs[c.id].skeleton_index) << c.skeleton;
		// The plain actor, then a humanoid on that type as partner.
		int slot = add_actor(add_new_actor_payload(100 + c.id, 4, 4, 0, 0, c.id, 0, 0, 0, 0, "Bete"));
		// The actor must still get a slot in the list; only its model is missing.
		ASSERT_GE(slot, 0) << c.skeleton;
		EXPECT_EQ(nullptr, actors_list[slot]->calmodel) << c.skeleton;
		// The last byte of the extra data carries the type of the partner. The rider has the
		// working type 1 and gets a model, while the partner, found through the attached_actor
		// index, has none.
		slot = add_actor(add_new_actor_payload(200 + c.id, 5, 5, 0, 0, 1, 0, 0, 0, 0, "Cavalier",
						       {0, 0x40, static_cast<uint8_t>(c.id)}));
		ASSERT_GE(slot, 0) << c.skeleton;
		EXPECT_NE(nullptr, actors_list[slot]->calmodel) << c.skeleton;
		ASSERT_GE(actors_list[slot]->attached_actor, 0) << c.skeleton;
		EXPECT_EQ(nullptr, actors_list[actors_list[slot]->attached_actor]->calmodel) << c.skeleton;
	}
	EXPECT_NE(std::string::npos, logged().find("cal3d erreur : actors/broken/missing.csf"));
	EXPECT_NE(std::string::npos, logged().find("cal3d erreur : actors/broken/garbage.csf"));
}

// A core model without a skeleton and a null pointer are both answered with null. The loaded type
// 1 is the counter-check that new_calmodel does succeed once there is a skeleton.
TEST_F(ActorDefs, AModelIsRefusedForACoreModelWithoutSkeleton)
{
	CalCoreModel bare("Model");
	EXPECT_EQ(nullptr, new_calmodel(&bare));
	EXPECT_EQ(nullptr, new_calmodel(nullptr));
	load(humanoid_type(1, ""));
	ASSERT_NE(nullptr, actors_defs[1].core_model);
	CalModel *model = new_calmodel(actors_defs[1].core_model);
	EXPECT_NE(nullptr, model);
	free_calmodel(model);
}

// Loads the definitions of the demo data and checks that types 1 to 4 have a model, a skeleton and
// the walk and die animations.
TEST_F(ActorDefs, DemoDataTreeDefinitionsLoad)
{
	std::string demo = qvtest::read_file(std::string(QV_DATA_DIR) + "/actor_defs/actor_defs.xml");
	ASSERT_FALSE(demo.empty());
	put("actor_defs/actor_defs.xml", demo);
	// The log length is taken before loading, so the search at the end covers only what this load
	// has written.
	size_t before = logged().size();
	load_actor_defs();
	for (int id : {1, 2, 3, 4}) {
		EXPECT_NE(nullptr, actors_defs[id].core_model) << id;
		EXPECT_GE(actors_defs[id].skeleton_index, 0) << id;
		EXPECT_GE(actors_defs[id].frames[cal_actor_walk_frame].anim_index, 0) << id;
		EXPECT_GE(actors_defs[id].frames[cal_actor_die1_frame].anim_index, 0) << id;
	}
	EXPECT_GE(actors_defs[4].weapon_table[1].mesh_index, 0);
	EXPECT_GE(actors_defs[4].shirt_table[0].mesh_index, 0); // from the defaults
	EXPECT_EQ(std::string::npos, logged().find("cal3d erreur", before));
}

} // namespace

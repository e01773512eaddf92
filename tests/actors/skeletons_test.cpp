/*
 * Registers small made-up skeletons and checks which bone lands in each body slot, then loads demo
 * animations and checks how actors play them. The skeleton cases feed a core model and a file name
 * to register_skeleton, and read the result back from the global skeletons_list through the index
 * it returns. That table is shared and has a fixed size, so names are chosen with care to be new
 * or to repeat. The animation cases need the demo definitions loaded first, then work on actors
 * made by add_actor.
 */
#include "actors_fixture.h"

#include "actors/cal.h"
#include "actors/skeletons.h"

using namespace actortest;

namespace
{

// A core model whose skeleton has bones of these names (in this order,
// all children of the first).
struct NamedSkeleton
{
	// Bone 0 gets parent -1 and is the root; each later name gets parent 0. A name's place in the
	// list is its bone index, which the tests compare against.
	explicit NamedSkeleton(const std::vector<const char *> &names) : model("Model")
	{
		qvmodels::model_spec spec;
		for (size_t i = 0; i < names.size(); i++)
			spec.bones.push_back({names[i], i ? 0 : -1, 0, 0, static_cast<float>(i), 0, 0, 0, 0, 0, 0});
		skeleton = qvmodels::make_skeleton(spec);
		model.setCoreSkeleton(skeleton.get());
	}
	// Declared before model, so it is destroyed after it: the model is handed the raw pointer from
	// get() and must not outlive its skeleton.
	CalCoreSkeletonPtr skeleton;
	CalCoreModel model;
};

class Skeletons : public ActorTest
{
};

int bone_of(int index, int slot)
{
	return skeletons_list[index].bones[slot];
}

TEST_F(Skeletons, TableRowsByFileNameEnding)
{
	NamedSkeleton birdlike({"root", "body1", "body2", "head", "mouth"});
	struct Case {
		const char *file;
		// These are the bone indexes expected in birdlike, so 3 means "head" and 4 "mouth".
		int head, mouth, neck, body, slot13;
	} cases[] = {
		{"a/bird.csf", 3, 4, 2, 1, 2},   // slot 13 = neck (body2)
		{"a/bird2.csf", 3, 4, 2, 1, 3},  // slot 13 = head
		{"b/penguin.csf", 3, 4, 2, 1, 3},
	};
	for (const Case &c : cases) {
		int index = register_skeleton(&birdlike.model, c.file);
		ASSERT_GE(index, 0) << c.file;
		// The bone named "head" is expected in body_top_bone, while the slot called head_bone
		// varies by file: 2 for bird.csf, 3 for bird2.csf.
		EXPECT_EQ(c.head, bone_of(index, body_top_bone)) << c.file;
		EXPECT_EQ(c.mouth, bone_of(index, mouth_bone)) << c.file;
		EXPECT_EQ(c.neck, bone_of(index, neck_bone)) << c.file;
		EXPECT_EQ(c.body, bone_of(index, body_bone)) << c.file;
		EXPECT_EQ(c.slot13, bone_of(index, head_bone)) << c.file;
		EXPECT_EQ(-1, bone_of(index, weapon_left_bone)) << c.file;
	}
}

TEST_F(Skeletons, DemoHumanoidGetsEveryMediumSlot)
{
	CalCoreModel model("Model");
	ASSERT_TRUE(CalCoreModel_QVLoadCoreSkeleton(&model, "actors/humanoid/medium.csf"));
	int index = register_skeleton(&model, "actors/humanoid/medium.csf");
	// Indexed by slot number. Slot 10 is the one without a bone, and bone 5 fills slots 0, 1 and
	// 13.
	const int expected[NUM_BODY_PARTS] = {5, 5, 3, 1, 6, 7, 8, 21, 26, 24, -1, 12, 16, 5};
	for (int slot = 0; slot < NUM_BODY_PARTS; slot++)
		EXPECT_EQ(expected[slot], bone_of(index, slot)) << slot;
}

TEST_F(Skeletons, SameFileNameGivesTheFirstEntry)
{
	NamedSkeleton first({"root", "head", "mouth", "neck", "bodyF"});
	NamedSkeleton second({"head", "root"});
	int a = register_skeleton(&first.model, "c/canine.csf");
	int b = register_skeleton(&second.model, "c/canine.csf");
	// In the second skeleton "head" is bone 0, yet the slot still reads 1: a known name returns
	// the stored entry without looking at the new model's bones.
	EXPECT_EQ(a, b);
	EXPECT_EQ(1, bone_of(a, body_top_bone));
	// The whole path is the key, so the same file name in another folder gets an entry of its own.
	EXPECT_NE(a, register_skeleton(&second.model, "d/canine.csf"));
}

TEST_F(Skeletons, MissingBonesAreMinusOneWithALogLine)
{
	// There is no "jaw" here, so the mouth slot stays -1 and the name that was looked for is
	// logged. The other slots are still filled.
	NamedSkeleton horse({"root", "head", "neck1", "front_body"});
	int index = register_skeleton(&horse.model, "e/horse.csf");
	EXPECT_EQ(-1, bone_of(index, mouth_bone));
	EXPECT_EQ(1, bone_of(index, body_top_bone));
	EXPECT_NE(std::string::npos, logged().find("aucun os avec le nom 'jaw'"));
}

TEST_F(Skeletons, UnknownSkeletonsAreGuessed)
{
	NamedSkeleton bare({"root", "tail"});
	int index = register_skeleton(&bare.model, "f/blob.csf");
	// Neither "root" nor "tail" serves as a guess, so the guessed slots stay at -1.
	for (int slot : {0, 1, 2, 3, 13})
		EXPECT_EQ(-1, bone_of(index, slot)) << slot;
	EXPECT_NE(std::string::npos, logged().find("The skeleton 'f/blob.csf' is unknown"));
	NamedSkeleton jawed({"root", "jaw"});
	index = register_skeleton(&jawed.model, "f/snapper.csf");
	// With only a jaw to go by, bone 1 stands in for top, mouth, neck and slot 13; the body slot
	// gets no such substitute.
	EXPECT_EQ(1, bone_of(index, body_top_bone)); // no head: the jaw
	EXPECT_EQ(1, bone_of(index, mouth_bone));
	EXPECT_EQ(1, bone_of(index, neck_bone));
	EXPECT_EQ(-1, bone_of(index, body_bone));
	EXPECT_EQ(1, bone_of(index, head_bone));
}

TEST_F(Skeletons, LastBoneOfADuplicatedNameWins)
{
	NamedSkeleton twice({"root", "head", "head"});
	EXPECT_EQ(2, get_skeleton_bone_by_name(twice.skeleton.get(), "head"));
	// Bone names are matched with their case, unlike many text lookups in this program.
	EXPECT_EQ(-1, get_skeleton_bone_by_name(twice.skeleton.get(), "Head"));
}

TEST_F(Skeletons, AFortyFirstSkeletonIsRefused)
{
	NamedSkeleton any({"root", "head"});
	// Starts from the current count, so it works however many skeletons are already registered.
	// The count is part of each name: a repeated name would return its old entry, the count would
	// not rise and the loop would never end.
	while (skeletons_count < MAX_SKELETONS)
		ASSERT_GE(register_skeleton(&any.model, ("fill/" + std::to_string(skeletons_count) + ".csf").c_str()), 0);
	EXPECT_EQ(-1, register_skeleton(&any.model, "fill/one-more.csf"));
	EXPECT_NE(std::string::npos, logged().find("'fill/one-more.csf' is not registered"));
	EXPECT_EQ(0, register_skeleton(&any.model, skeletons_list[0].skeleton_name)); // known ones still found
	actor a{};
	a.actor_type = 9;
	// An actor whose definition has no skeleton gives -1 for its bones, as does a null actor.
	actors_defs[9].skeleton_index = -1;
	EXPECT_EQ(-1, get_actor_bone_id(&a, body_top_bone));
	EXPECT_EQ(-1, get_actor_bone_id(nullptr, body_top_bone));
}

// ----------------------------------------------------------- animations

class Animations : public ActorTest
{
protected:
	// This static function hides the base one, so the base setup has to be called by hand, and
	// before the definitions are loaded.
	static void SetUpTestSuite()
	{
		ActorTest::SetUpTestSuite();
		load_demo_defs();
	}
};

TEST_F(Animations, DurationSetsTheSpeed)
{
	actor_def *def = &actors_defs[1];
	struct Case {
		const char *text;
		int duration_ms;
		// The figures fit clip length over wanted duration: 0.5 at 2000 ms means a clip of 1 s,
		// 2.0 at 600 ms one of 1.2 s. A duration of 0 keeps the scale at 1.
		float speed;
		int kind;
	} cases[] = {
		{"actors/humanoid/walk.caf 0", 2000, 0.5f, 0},
		{"actors/humanoid/walk.caf 0", 0, 1.0f, 0},
		{"actors/humanoid/death.caf 1", 600, 2.0f, 1},
	};
	for (const Case &c : cases) {
		actor_anim anim = cal_load_anim(def, c.text, nullptr, nullptr, c.duration_ms);
		EXPECT_GE(anim.anim_index, 0) << c.text;
		EXPECT_NEAR(c.speed, anim.duration_scale, 1e-5) << c.text;
		EXPECT_EQ(c.kind, anim.kind);
		EXPECT_EQ(-1, anim.sound);
		EXPECT_FLOAT_EQ(1.0f, anim.sound_scale);
	}
	// A text without the number after the file name is malformed; the next case is well formed but
	// its file can't be loaded. Both give index -1, and the second still keeps its sound scale.
	actor_anim bad = cal_load_anim(def, "only-a-name", nullptr, "0.5", 0);
	EXPECT_EQ(-1, bad.anim_index);
	EXPECT_NE(std::string::npos, logged().find("Bad animation formation: only-a-name"));
	actor_anim missing = cal_load_anim(def, "actors/nothing.caf 0", nullptr, "0.5", 0);
	EXPECT_EQ(-1, missing.anim_index);
	EXPECT_FLOAT_EQ(0.5f, missing.sound_scale);
}

TEST_F(Animations, SettingTheRunningAnimationAgainChangesNothing)
{
	int slot = add_actor(add_new_actor_payload(50, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Danseur"));
	actor *a = actors_list[slot];
	const actor_anim &walk = actors_defs[1].frames[cal_actor_walk_frame];
	cal_actor_set_anim(slot, walk);
	EXPECT_EQ(walk.anim_index, a->cur_anim);
	uint32_t started = a->anim_start_time;
	// A marker value, followed by a clock moved on by 500 ms: a restart would change the time or
	// the start, so both must stay as they are.
	a->anim_time = 0.3f;
	advance_clock(500);
	cal_actor_set_anim(slot, walk);
	EXPECT_EQ(started, a->anim_start_time);
	EXPECT_FLOAT_EQ(0.3f, a->anim_time);
	// An action waits for its end; -1 goes back to idle.
	cal_actor_set_anim(slot, actors_defs[1].frames[cal_actor_attack_up_1_frame]);
	EXPECT_EQ(1, a->wait_anim_end);
	EXPECT_EQ(1, a->cur_anim_kind);
	// Set by hand to show that going back to idle also clears it.
	a->seated = 1;
	cal_actor_set_anim(slot, -1, 0, 0, 1, -1, 1);
	EXPECT_EQ(actors_defs[1].frames[cal_actor_idle1_frame].anim_index, a->cur_anim);
	EXPECT_EQ(0, a->seated);
	EXPECT_EQ(0, a->wait_anim_end);
}

TEST_F(Animations, BonePositionFollowsThePose)
{
	int slot = add_actor(add_new_actor_payload(51, 4, 4, 0, 0, 1, 0, 0, 0, 0, "Pose"));
	actor *a = actors_list[slot];
	float head[3] = {9, 9, 9};
	get_actor_bone_position(a, get_actor_bone_id(a, body_top_bone), nullptr, head);
	EXPECT_NEAR(1.52f, head[2], 0.05f);
	float offset[3] = {0, 0, 0.1f}, above[3];
	get_actor_bone_position(a, get_actor_bone_id(a, body_top_bone), offset, above);
	// The offset is added to the bone's own position, here 0.1 upwards, with some tolerance for
	// the pose.
	EXPECT_NEAR(head[2] + 0.1f, above[2], 0.02f);
	float untouched[3] = {9, 9, 9};
	get_actor_bone_position(a, -1, nullptr, untouched);
	// Neither -1 nor 27 names a bone of this skeleton, and the output array must then keep its old
	// contents.
	get_actor_bone_position(a, 27, nullptr, untouched);
	EXPECT_FLOAT_EQ(9.0f, untouched[0]);
}

} // namespace

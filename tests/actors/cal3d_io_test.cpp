/*
 * Checks how Cal3D skeletons, meshes and animations get from disk into a core model through the
 * client's wrapper, with good, damaged and hand-built files. `put` writes bytes under the data
 * path, then a wrapper call loads them by a relative name and answers true or an index from 0 up
 * when it accepts the file, false or -1 when it refuses. `le32`, `put_int`, `put_float`,
 * `animation_file` and `skeleton_file` build the bytes. Animations are remembered by name and
 * scale, failures included, so a test that needs a new parse needs a new name. The bounding box
 * tests use a posed skeleton instead of file contents.
 */
#include "actors_fixture.h"

#include <algorithm>
#include <cmath>

#include "actors/cal3d_wrapper.h"

using namespace actortest;

namespace
{

class ModelLoading : public ActorTest
{
};

std::string file_bytes(const std::string &path)
{
	return qvtest::read_file(path);
}

TEST_F(ModelLoading, DemoSkeletonMeshAndAnimationsLoadThroughTheFileSystem)
{
	CalCoreModel model("Model");
	ASSERT_TRUE(CalCoreModel_QVLoadCoreSkeleton(&model, "actors/humanoid/medium.csf"));
	// 27 bones have ids 0 to 26, so weaponR sits on the last one.
	EXPECT_EQ(27u, model.getCoreSkeleton()->getVectorCoreBone().size());
	EXPECT_EQ(26, model.getCoreSkeleton()->getCoreBoneId("weaponR"));
	EXPECT_EQ(21, model.getCoreSkeleton()->getCoreBoneId("weaponL"));
	int mesh = CalCoreModel_QVLoadCoreMesh(&model, "actors/humanoid/body.cmf");
	ASSERT_GE(mesh, 0);
	EXPECT_EQ("actors/humanoid/body.cmf", model.getCoreMesh(mesh)->getFilename());
	int anim = CalCoreModel_QVLoadCoreAnimation(&model, "actors/humanoid/walk.caf", 1.0f);
	ASSERT_GE(anim, 0);
	EXPECT_FLOAT_EQ(1.0f, model.getCoreAnimation(anim)->getDuration());
}

TEST_F(ModelLoading, CompressedModelFilesAreFoundToo)
{
	put("gz/bird.csf", file_bytes(data_path + "actors/bird/bird.csf"));
	// gzip replaces the plain file with bird.csf.gz. The name asked for below then no longer
	// exists as such, and the load passes only if the lookup falls back on the compressed file.
	ASSERT_EQ(0, qvtest::run("gzip -f " + data_path + "gz/bird.csf"));
	CalCoreModel model("Model");
	EXPECT_TRUE(CalCoreModel_QVLoadCoreSkeleton(&model, "gz/bird.csf"));
}

TEST_F(ModelLoading, OneParsePerFileAndScaleSharedByEveryModel)
{
	CalCoreModel first("Model"), second("Model");
	CalCoreModel_QVLoadCoreSkeleton(&first, "actors/creature/canine.csf");
	CalCoreModel_QVLoadCoreSkeleton(&second, "actors/creature/canine.csf");
	// Taken after the skeletons and just before the animations: the cache is one instance for the
	// whole process and may already hold entries of other tests, so only its growth can be
	// checked.
	size_t before = CalAnimationCache::instance().size();
	int a = CalCoreModel_QVLoadCoreAnimation(&first, "actors/creature/idle.caf", 1.0f);
	int b = CalCoreModel_QVLoadCoreAnimation(&second, "actors/creature/idle.caf", 1.0f);
	int c = CalCoreModel_QVLoadCoreAnimation(&second, "actors/creature/idle.caf", 2.0f);
	// Three loads add two entries: scale 1.0 is shared by both models, scale 2.0 is an entry of
	// its own.
	EXPECT_EQ(before + 2, CalAnimationCache::instance().size());
	// Each model numbers its own animations, so the indexes say nothing about sharing; the
	// pointers behind them do.
	EXPECT_EQ(first.getCoreAnimation(a), second.getCoreAnimation(b));
	EXPECT_NE(second.getCoreAnimation(b), second.getCoreAnimation(c));
	// Scaled once: the translations of the 2.0 copy are twice the others.
	CalVector t1, t2;
	CalQuaternion r;
	// Both states are read at time 0 of the same track, so the scale is the only difference.
	// Scaling the 2.0 copy twice would give a ratio of 4.
	second.getCoreAnimation(b)->getCoreTrack(3)->getState(0.0f, t1, r);
	second.getCoreAnimation(c)->getCoreTrack(3)->getState(0.0f, t2, r);
	EXPECT_NEAR(2 * t1.z, t2.z, 1e-5);
	EXPECT_NEAR(2 * t1.y, t2.y, 1e-5);
}

TEST_F(ModelLoading, MissingAnimationIsNotTriedAgain)
{
	CalCoreModel model("Model");
	ASSERT_TRUE(CalCoreModel_QVLoadCoreSkeleton(&model, "actors/bird/bird.csf"));
	EXPECT_EQ(-1, CalCoreModel_QVLoadCoreAnimation(&model, "actors/late.caf", 1.0f));
	// The bird's own walk, so that the last load below cannot be refused for naming a bone the
	// model lacks.
	put("actors/late.caf", file_bytes(data_path + "actors/bird/walk.caf"));
	// The file exists by now, yet the earlier failure is remembered for this name at scale 1.0.
	// Scale 0.5 is another key, so the next call does read the file.
	EXPECT_EQ(-1, CalCoreModel_QVLoadCoreAnimation(&model, "actors/late.caf", 1.0f));
	EXPECT_GE(CalCoreModel_QVLoadCoreAnimation(&model, "actors/late.caf", 0.5f), 0);
}

TEST_F(ModelLoading, MissingFilesFail)
{
	CalCoreModel model("Model");
	EXPECT_FALSE(CalCoreModel_QVLoadCoreSkeleton(&model, "actors/none.csf"));
	EXPECT_EQ(-1, CalCoreModel_QVLoadCoreMesh(&model, "actors/none.cmf"));
	EXPECT_FALSE(QvDataSource("actors/none.cmf").ok());
}

// Little-endian bytes of a 32-bit value.
std::string le32(int32_t v)
{
	// Shifting makes the byte order independent of the machine: 7 gives 07 00 00 00, and -1 gives
	// four FF bytes.
	std::string s(4, '\0');
	for (int i = 0; i < 4; i++)
		s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
	return s;
}

TEST_F(ModelLoading, DataSourceReadsAreBoundedByTheFile)
{
	// Six bytes in all: the integer takes four and leaves two, too few for the float. The two-byte
	// read after the failed float succeeds only if that failure left the position alone.
	put("bytes/short", le32(7) + "ab");
	QvDataSource source("bytes/short");
	ASSERT_TRUE(source.ok());
	int value = 0;
	ASSERT_TRUE(source.readInteger(value));
	EXPECT_EQ(7, value);
	float f;
	EXPECT_FALSE(source.readFloat(f)); // two bytes left: nothing consumed
	char two[2];
	EXPECT_TRUE(source.readBytes(two, 2));
	EXPECT_FALSE(source.readBytes(two, 1));
}

TEST_F(ModelLoading, StringLengthIsCappedByTheBytesLeft)
{
	// Each case is a four-byte length followed by text. A length beyond the end is cut to the
	// bytes left, so 100 before "cut" gives "cut"; a zero inside the text ends it, so six bytes of
	// "ab\0cd\0" give "ab". A negative length, or a file too short to hold the length, fails.
	struct Case {
		std::string bytes;
		bool ok;
		std::string text;
	} cases[] = {
		{le32(5) + "hello", true, "hello"},
		{le32(6) + std::string("ab\0cd\0", 6), true, "ab"},
		{le32(100) + "cut", true, "cut"},      // runs past the end
		{le32(0x7FFFFFFF) + "x", true, "x"},   // no huge buffer
		{le32(-1) + "x", false, ""},
		{"ab", false, ""},
	};
	for (const Case &c : cases) {
		put("bytes/string", c.bytes);
		QvDataSource source("bytes/string");
		// A start value that no case expects, so a read that reports success without writing the
		// text is noticed.
		std::string text = "unchanged";
		EXPECT_EQ(c.ok, source.readString(text)) << c.text;
		if (c.ok) {
			EXPECT_EQ(c.text, text);
		}
	}
}

// Every truncation and a spread of bit flips of each demo file: the loader
// refuses or loads, never reads or writes out of bounds (run under ASan).
TEST_F(ModelLoading, TruncatedAndBitFlippedModelFilesAreSafe)
{
	const char *files[] = {"actors/bird/bird.csf", "actors/bird/body.cmf", "actors/bird/walk.caf"};
	for (const char *name : files) {
		std::string original = file_bytes(data_path + name);
		// The last three characters, the extension, choose the loader and name the damaged copy.
		std::string kind = std::string(name).substr(std::string(name).size() - 3);
		int loaded_truncated = 0;
		// The step grows with the length: 1 up to 15 bytes, 2 from 16, 11 at 160. The headers are
		// cut at nearly each byte while long files stay quick.
		for (size_t length = 0; length < original.size(); length += 1 + length / 16) {
			put("bad/file." + kind, original.substr(0, length));
			CalCoreModel model("Model");
			CalCoreModel_QVLoadCoreSkeleton(&model, "actors/bird/bird.csf");
			if (kind == "csf") {
				loaded_truncated += CalCoreModel_QVLoadCoreSkeleton(&model, "bad/file.csf") ? 1 : 0;
			} else if (kind == "cmf") {
				loaded_truncated += CalCoreModel_QVLoadCoreMesh(&model, "bad/file.cmf") >= 0;
			} else {
				// Checked through the data source, not the animation loader: that one remembers a
				// failure by name and would answer -1 for the later lengths without reading them.
				QvDataSource source("bad/file.caf");
				loaded_truncated += source.holds_sound(MODEL_ANIMATION);
			}
		}
		EXPECT_EQ(0, loaded_truncated) << name;
		// About 400 flips a file, at least 7 bits apart. The stride is made odd so that successive
		// flips move through all eight positions within a byte: 1000 bytes give 8000 / 400 = 20,
		// made 21, hence 381 flips.
		size_t stride = std::max<size_t>(7, original.size() * 8 / 400) | 1;
		for (size_t bit = 0; bit < original.size() * 8; bit += stride) {
			std::string flipped = original;
			// Bit 21, for example, is in byte 2 under the mask 0x20.
			flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
			put("bad/file." + kind, flipped);
			CalCoreModel model("Model");
			CalCoreModel_QVLoadCoreSkeleton(&model, "actors/bird/bird.csf");
			if (kind == "csf") {
				CalCoreModel_QVLoadCoreSkeleton(&model, "bad/file.csf");
			} else if (kind == "cmf") {
				CalCoreModel_QVLoadCoreMesh(&model, "bad/file.cmf");
			} else {
				// A fresh name each time: the cache keeps what it read.
				std::string name = "bad/flip" + std::to_string(bit) + ".caf";
				put(name, flipped);
				int id = CalCoreModel_QVLoadCoreAnimation(&model, name.c_str(), 1.0f);
				// A flip may leave a valid file, so acceptance is no failure. An accepted
				// animation is also played, because a wrong bone or keyframe would only be used
				// once the mixer applies the tracks to a skeleton.
				if (id >= 0) {
					CalModel instance(&model);
					instance.getMixer()->blendCycle(id, 1.0f, 0.0f);
					instance.update(0.3f);
				}
			}
		}
	}
}

void put_int(std::string &out, int32_t value)
{
	// Copies the value's own memory, so the bytes are in the machine's order, unlike those of
	// `le32`.
	out.append(reinterpret_cast<const char *>(&value), 4);
}

void put_float(std::string &out, float value)
{
	out.append(reinterpret_cast<const char *>(&value), 4);
}

// An animation file as Cal3D lays it out: one track per entry of
// `keyframes`, on `bone`, each keyframe at rest.
std::string animation_file(float duration, const std::vector<int> &keyframes, int bone = 0)
{
	// The explicit length keeps the zero that ends the four-byte tag; without it the string would
	// stop after three characters.
	std::string out("CAF\0", 4);
	put_int(out, Cal::CURRENT_FILE_VERSION);
	put_float(out, duration);
	put_int(out, static_cast<int32_t>(keyframes.size()));
	for (int count : keyframes) {
		put_int(out, bone);
		put_int(out, count);
		for (int k = 0; k < count; k++) {
			// Keyframes are 0.1 apart, so two of them lie at 0 and 0.1, within a duration of 1.
			put_float(out, 0.1f * k);
			// A zero translation, then the rotation as a quaternion with its w last: 0, 0, 0, 1
			// turns nothing.
			for (float v : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
				put_float(out, v);
		}
	}
	return out;
}

// The loader itself turns these down, but only after building (and
// leaking) the tracks read before the fault: they never reach it. The
// sanitizer build's leak check fails this test if one does.
TEST_F(ModelLoading, AnimationsTheLoaderWouldRefuseHalfwayAreRefusedFirst)
{
	// Apart from the first, each case has one fault. The track without keyframes comes last on
	// purpose: two good tracks would already be built when a loader working front to back met it.
	struct Case {
		const char *name;
		std::string bytes;
		bool loads;
	} cases[] = {
	    {"two tracks", animation_file(1.0f, {2, 2}), true},
	    {"a later track without keyframes", animation_file(1.0f, {2, 2, 0}), false},
	    {"no tracks", animation_file(1.0f, {}), false},
	    {"zero duration", animation_file(0.0f, {2}), false},
	    {"negative duration", animation_file(-1.0f, {2}), false},
	    {"duration not a number", animation_file(std::nanf(""), {2}), false},
	    {"negative bone", animation_file(1.0f, {2}, -1), false},
	};
	for (const Case &c : cases) {
		put("bad/halfway.caf", c.bytes);
		// The cases can share one file name because this call reads the file again each time: the
		// first is accepted and the next, under the same name, refused.
		CalCoreAnimationPtr animation = load_checked_animation("bad/halfway.caf");
		EXPECT_EQ(c.loads, animation != nullptr) << c.name;
		// Only an accepted animation has tracks to give back, and that is done while the pointer
		// still holds it.
		if (animation)
			release_core_animation_tracks(animation.get());
	}
}

// A skeleton file as Cal3D lays it out: one bone per entry of `parents`,
// each at rest, naming the bones that give it as their parent.
std::string skeleton_file(const std::vector<int> &parents)
{
	std::string out("CSF\0", 4);
	put_int(out, Cal::CURRENT_FILE_VERSION);
	put_int(out, static_cast<int32_t>(parents.size()));
	for (size_t b = 0; b < parents.size(); b++) {
		// The name's length, with no ending zero: "b" and one digit. The remainder by 10 keeps it
		// at two characters for any number of bones.
		put_int(out, 2);
		out += "b" + std::to_string(b % 10);
		// Two resting transforms of seven floats each, translation then quaternion: the bone's
		// own, and the one into bone space.
		for (float v : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
			put_float(out, v);
		put_int(out, parents[b]);
		// Worked out from `parents` so that both directions agree: {-1, 0, 0} makes bone 0 list 1
		// and 2. A parent such as 99 appears in no list of children.
		std::vector<int> children;
		for (size_t c = 0; c < parents.size(); c++)
			if (parents[c] == static_cast<int>(b))
				children.push_back(static_cast<int>(c));
		put_int(out, static_cast<int32_t>(children.size()));
		for (int c : children)
			put_int(out, c);
	}
	return out;
}

// Checked before Cal3D's loader sees them; a chain of parents is walked
// only once every parent is known to be a bone.
TEST_F(ModelLoading, SkeletonsThatAreNoForestAreRefused)
{
	// Only -1 marks a root. With {1, 99} a walk from bone 0 reaches bone 1 and would then index
	// bone 99, so checking bone 0's parent alone is not enough. {1, 0} and {0} hold valid indexes,
	// but a walk up them has no end.
	struct Case {
		const char *name;
		std::vector<int> parents;
		bool loads;
	} cases[] = {
	    {"a root and two children", {-1, 0, 0}, true},
	    {"a chain", {-1, 0, 1}, true},
	    {"the first parent a later bone out of range", {1, 99}, false},
	    {"the first parent a later bone below -1", {1, -7}, false},
	    {"a loop", {1, 0}, false},
	    {"its own parent", {0}, false},
	};
	int made = 0;
	for (const Case &c : cases) {
		// A fresh name each time: one parse per file.
		std::string name = "bad/forest" + std::to_string(made++) + ".csf";
		put(name, skeleton_file(c.parents));
		CalCoreModel model("Model");
		EXPECT_EQ(c.loads, CalCoreModel_QVLoadCoreSkeleton(&model, name.c_str())) << c.name;
	}
}

TEST(BoundingBox, MarginIsAQuarterOfTheExtentLessAQuarterAtLeastATenth)
{
	// The margin is extent / 4 - 0.25, but at least 0.1, and goes on both sides. Extent 6 gives
	// 1.5 - 0.25 = 1.25; extent 1.3 gives 0.075, raised to 0.1. The two rules meet at extent 1.4.
	struct Case {
		float extent, margin;
	} cases[] = {{0.0f, 0.1f}, {1.0f, 0.1f}, {1.3f, 0.1f}, {2.0f, 0.25f}, {6.0f, 1.25f}};
	for (const Case &c : cases) {
		float minimum = 1.0f, maximum = 1.0f + c.extent;
		widen_bbox_axis(minimum, maximum);
		EXPECT_NEAR(1.0f - c.margin, minimum, 1e-5) << c.extent;
		EXPECT_NEAR(1.0f + c.extent + c.margin, maximum, 1e-5) << c.extent;
	}
}

TEST_F(ModelLoading, BoundingBoxFollowsTheBonesOfThePose)
{
	CalCoreModel core("Model");
	ASSERT_TRUE(CalCoreModel_QVLoadCoreSkeleton(&core, "actors/humanoid/medium.csf"));
	// Value-initialised, so the model pointer is null for the first box update.
	actor a{};
	float untouched[3] = {7, 7, 7};
	memcpy(a.bbox_min, untouched, sizeof(untouched));
	update_actor_bbox(&a); // no model: unchanged
	EXPECT_EQ(0, memcmp(a.bbox_min, untouched, sizeof(untouched)));
	a.calmodel = new_calmodel(&core);
	// Puts the bones in their pose without moving time on; the box is computed from their
	// positions.
	a.calmodel->update(0.0f);
	update_actor_bbox(&a);
	// Bones span z 0.05 (toes) .. 1.52 (head): a margin of 1.47 / 4 - 0.25;
	// x spans the hands (0.5): the least margin.
	EXPECT_NEAR(1.52f + 0.1175f, a.bbox_max[2], 1e-4);
	EXPECT_NEAR(0.05f - 0.1175f, a.bbox_min[2], 1e-4);
	EXPECT_NEAR(0.25f + 0.1f, a.bbox_max[0], 1e-4);
	EXPECT_NEAR(-0.25f - 0.1f, a.bbox_min[0], 1e-4);
	// The actor is a local outside the actor list, so the test frees its model itself. Null is
	// accepted too.
	free_calmodel(a.calmodel);
	free_calmodel(nullptr);
}

} // namespace

namespace
{

// What Cal3D's own saver writes is accepted, springs and extra texture
// maps included.
TEST_F(ModelLoading, FilesOfCal3DsSaverAreAccepted)
{
	CalCoreMeshPtr mesh = qvmodels::make_mesh(qvmodels::bird(), {1});
	CalCoreSubmesh *submesh = mesh->getCoreSubmesh(0);
	CalCoreMeshPtr springy = new CalCoreMesh();
	CalCoreSubmesh *copy = new CalCoreSubmesh();
	int vertices = submesh->getVertexCount(), faces = submesh->getFaceCount();
	// Sizes the arrays for two texture maps and one spring before the setters below, which fill
	// existing slots and do not add any.
	copy->reserve(vertices, 2, faces, 1);
	for (int v = 0; v < vertices; v++) {
		copy->setVertex(v, submesh->getVectorVertex()[v]);
		copy->setTextureCoordinate(v, 0, submesh->getVectorVectorTextureCoordinate()[0][v]);
		// The second map repeats the first: what counts is that the file holds two sets of
		// coordinates per vertex.
		copy->setTextureCoordinate(v, 1, submesh->getVectorVectorTextureCoordinate()[0][v]);
		// Cal3D stores a vertex weight in the file only for a submesh with springs, so the spring
		// below changes the layout of each vertex as well.
		copy->setPhysicalProperty(v, {0.5f});
	}
	for (int f = 0; f < faces; f++)
		copy->setFace(f, submesh->getVectorFace()[f]);
	CalCoreSubmesh::Spring spring;
	spring.vertexId[0] = 0;
	spring.vertexId[1] = 1;
	spring.springCoefficient = 0.3f;
	spring.idleLength = 0.1f;
	copy->setSpring(0, spring);
	springy->addCoreSubmesh(copy);
	// The saver writes to a real path and needs the folder to exist, while the loader below takes
	// the name relative to the data path.
	qvtest::make_dirs(data_path + "saved");
	ASSERT_TRUE(CalSaver::saveCoreMesh(data_path + "saved/springy.cmf", springy.get()));
	CalCoreModel model("Model");
	ASSERT_TRUE(CalCoreModel_QVLoadCoreSkeleton(&model, "actors/bird/bird.csf"));
	EXPECT_GE(CalCoreModel_QVLoadCoreMesh(&model, "saved/springy.cmf"), 0);
}

TEST_F(ModelLoading, MeshesAndAnimationsOfAnotherSkeletonAreRefused)
{
	CalCoreModel model("Model");
	ASSERT_TRUE(CalCoreModel_QVLoadCoreSkeleton(&model, "actors/bird/bird.csf"));
	// The humanoid's parts name bones up to 26; the bird has 10.
	EXPECT_EQ(-1, CalCoreModel_QVLoadCoreMesh(&model, "actors/humanoid/body.cmf"));
	EXPECT_EQ(-1, CalCoreModel_QVLoadCoreAnimation(&model, "actors/humanoid/walk.caf", 1.0f));
	// The same model still takes its own mesh after the two refusals.
	EXPECT_GE(CalCoreModel_QVLoadCoreMesh(&model, "actors/bird/body.cmf"), 0);
}

} // namespace

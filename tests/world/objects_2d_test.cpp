/*
 * Covers flat objects from their text definition to their place on the map. add_2d_obj finds the
 * definition in a cache sorted by file name or loads it, and stores an object in obj_2d_list whose
 * obj_pointer refers to that definition. The tests follow this pointer to see when definitions are
 * shared, and check the boxes and the display and state changes made from the result. A definition
 * that finds no room in the cache is owned by its object instead, which shapes how things are
 * released.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/textures.h"
#include "world/objects_2d.h"
#include "world_fixture.h"

using namespace worldtest;

namespace
{

class Objects2dTest : public WorldTest
{
protected:
	void TearDown() override
	{
		// Objects go before the definitions, because they still point at them.
		destroy_all_2d_objects();
		destroy_all_2d_obj_defs();
		WorldTest::TearDown();
	}

	static obj_2d_def *parse(const std::string &text)
	{
		// The length is passed along with the text. The result is heap memory that the caller must
		// free.
		return parse_obj_2d_def(text.data(), text.size(), "./2dobjects", 0);
	}

	void put_definition(const std::string &name, const std::string &type = "ground", float alpha = 0)
	{
		qvdata::obj_2d_definition d;
		d.texture = "leaf.png";
		d.type = type;
		d.alpha_test = alpha;
		// These sizes are the basis of the expected boxes: 2 wide and 1 high before any rotation.
		d.x_size = 2, d.y_size = 1;
		put(name, qvdata::write_obj_2d_def(d));
	}
};

TEST_F(Objects2dTest, DefinitionKeysAndValues)
{
	struct parse_case {
		const char *text;
		int type;
		float u_start, v_start, alpha, x_size;
	};
	// Unset numbers show as -1, except alpha_test, which is 0, also for a negative input. Texture
	// positions are divided by the file's size: 32 / 128 = 0.25 for u_start, while v_start has 1
	// added and gives 1.25. Without a usable size they stay unset. Colon, equals sign or a plain
	// blank may separate key and value.
	const parse_case cases[] = {
		{"type: Plant", OBJ_2D_PLANT, -1, -1, 0, -1},
		{"type = plant\n", OBJ_2D_PLANT, -1, -1, 0, -1},
		{"Type: plant", OBJ_2D_INVALID, -1, -1, 0, -1},   // only "type" in this case
		{"TYPE: fence", OBJ_2D_INVALID, -1, -1, 0, -1},
		{"type:fence", OBJ_2D_FENCE, -1, -1, 0, -1},
		{"type :=  Fence", OBJ_2D_FENCE, -1, -1, 0, -1},
		{"type\nground", OBJ_2D_INVALID, -1, -1, 0, -1},  // a line end before the value
		{"FILE_X_LEN: 128 u_start: 32 file_y_len 128 v_start 32", OBJ_2D_INVALID, 0.25f, 1.25f, 0, -1},
		{"u_start: 32 file_x_len: 128", OBJ_2D_INVALID, 0.25f, -1, 0, -1}, // order does not matter
		{"alpha_test: -2", OBJ_2D_INVALID, -1, -1, 0, -1},
		{"alpha_test: 0.4 X_Size: 1.5 unknown: 7", OBJ_2D_INVALID, -1, -1, 0.4f, 1.5f},
		{"u_start: 32 file_x_len: 0", OBJ_2D_INVALID, -1, -1, 0, -1}, // no division by zero
	};
	for (const parse_case &c : cases) {
		obj_2d_def *d = parse(c.text);
		ASSERT_NE(nullptr, d);
		EXPECT_EQ(c.type, d->object_type) << c.text;
		EXPECT_FLOAT_EQ(c.u_start, d->u_start) << c.text;
		EXPECT_FLOAT_EQ(c.v_start, d->v_start) << c.text;
		EXPECT_FLOAT_EQ(c.alpha, d->alpha_test) << c.text;
		EXPECT_FLOAT_EQ(c.x_size, d->x_size) << c.text;
		free(d);
	}
	// Keys and values longer than 255 characters are cut, never overrun.
	std::string long_text = std::string(1000, 'k') + ": " + std::string(1000, 'v');
	// Nothing is compared here: the call only has to return, and free accepts whatever pointer it
	// gives.
	free(parse(long_text));
}

TEST_F(Objects2dTest, WriterOutputReadsBack)
{
	qvdata::obj_2d_definition d;
	d.texture = "leaf.png";
	// The writer stores pixels and the loader returns fractions: 32 / 128 = 0.25 and 96 / 128 =
	// 0.75.
	d.file_x_len = 128, d.u_start = 32, d.u_end = 96;
	d.x_size = 1.5f, d.y_size = 0.75f, d.alpha_test = 0.3f, d.type = "plant";
	put("2dobjects/sub/leaf.2d", qvdata::write_obj_2d_def(d));
	obj_2d_def *def = load_obj_2d_def("./2dobjects/sub/leaf.2d");
	ASSERT_NE(nullptr, def);
	EXPECT_FLOAT_EQ(0.25f, def->u_start);
	EXPECT_FLOAT_EQ(0.75f, def->u_end);
	EXPECT_FLOAT_EQ(0.3f, def->alpha_test);
	EXPECT_EQ(OBJ_2D_PLANT, def->object_type);
	ASSERT_GE(def->texture, 0);
	// The texture is looked up in the definition's own folder, and its handle carries the name
	// without the extension.
	EXPECT_STREQ("./2dobjects/sub/leaf", texture_handles[def->texture].name);
	free(def);
	EXPECT_EQ(nullptr, load_obj_2d_def("./2dobjects/none.2d"));
	put("2dobjects/empty.2d", "");
	EXPECT_EQ(nullptr, load_obj_2d_def("./2dobjects/empty.2d"));
	// An empty file is reported like one that cannot be opened.
	EXPECT_EQ(1, logged_count("Can't open file (read)\"./2dobjects/empty.2d\""));
}

TEST_F(Objects2dTest, DefinitionsAreSharedThroughASortedCache)
{
	for (const char *name : {"c", "a", "b"})
		put_definition(std::string("2dobjects/") + name + ".2d");
	// Added in the order c, a, b, so that the cache order checked below can only come from
	// sorting.
	ASSERT_EQ(0, add_2d_obj(0, "./2dobjects/c.2d", 1, 1, 0, 0, 0, 0, 1));
	ASSERT_EQ(1, add_2d_obj(1, "./2dobjects/a.2d", 1, 1, 0, 0, 0, 0, 1));
	ASSERT_EQ(2, add_2d_obj(2, "./2dobjects/b.2d", 1, 1, 0, 0, 0, 0, 1));
	// No such file was written: the name matches a.2d without regard to case, so four objects
	// share three definitions.
	ASSERT_EQ(3, add_2d_obj(3, "./2dobjects/A.2D", 1, 1, 0, 0, 0, 0, 1));
	ASSERT_EQ(3, obj_2d_def_count);
	EXPECT_STREQ("./2dobjects/a.2d", obj_2d_def_cache[0]->file_name);
	EXPECT_STREQ("./2dobjects/c.2d", obj_2d_def_cache[2]->file_name);
	EXPECT_EQ(obj_2d_list[1]->obj_pointer, obj_2d_list[3]->obj_pointer);
	// A taken slot: the lowest free one.
	EXPECT_EQ(4, add_2d_obj(0, "./2dobjects/a.2d", 1, 1, 0, 0, 0, 0, 1));
	EXPECT_EQ(-1, add_2d_obj(5, "./2dobjects/none.2d", 1, 1, 0, 0, 0, 0, 1));
	EXPECT_EQ(1, logged_count("Error: Can't load 2d object: ./2dobjects/none.2d"));
}

TEST_F(Objects2dTest, DefinitionsBeyondAFullCacheBelongToTheirObject)
{
	put_definition("2dobjects/extra.2d");
	for (int i = 0; i < MAX_OBJ_2D_DEF; i++) {
		// Allocated one by one, since the cache owns its entries and TearDown releases them.
		obj_2d_def *d = static_cast<obj_2d_def *>(calloc(1, sizeof(obj_2d_def)));
		// The zero-padded number makes the names ascend with the index, which keeps the filled
		// cache in the sorted order its search relies on.
		snprintf(d->file_name, sizeof(d->file_name), "./2dobjects/filler%04d.2d", i);
		obj_2d_def_cache[i] = d;
	}
	obj_2d_def_count = MAX_OBJ_2D_DEF;
	ASSERT_EQ(0, add_2d_obj(0, "./2dobjects/extra.2d", 1, 1, 0, 0, 0, 0, 1));
	ASSERT_EQ(1, add_2d_obj(1, "./2dobjects/extra.2d", 1, 1, 0, 0, 0, 0, 1));
	EXPECT_EQ(MAX_OBJ_2D_DEF, obj_2d_def_count);
	// Read again for every object, and freed with it (the leak check of the
	// sanitizer build sees the rest).
	EXPECT_NE(obj_2d_list[0]->obj_pointer, obj_2d_list[1]->obj_pointer);
	destroy_2d_object(0);
	EXPECT_EQ(nullptr, obj_2d_list[0]);
}

TEST_F(Objects2dTest, BoxesByType)
{
	put_definition("2dobjects/ground.2d", "ground");
	put_definition("2dobjects/plant.2d", "plant");
	put_definition("2dobjects/fence.2d", "fence");
	ASSERT_EQ(0, add_2d_obj(0, "./2dobjects/ground.2d", 10, 20, 0.5f, 0, 0, 0, 1));
	ASSERT_EQ(1, add_2d_obj(1, "./2dobjects/plant.2d", 10, 20, 0, 0, 0, 45, 1));
	ASSERT_EQ(2, add_2d_obj(2, "./2dobjects/plant.2d", 10, 20, 0, 0, 0, 0, 1));
	ASSERT_EQ(3, add_2d_obj(3, "./2dobjects/fence.2d", 10, 20, 0, 0, 0, 90, 1));
	float box[6];
	ASSERT_EQ(1, get_2d_bbox(0, box));
	EXPECT_NEAR(9.0f, box[0], 1e-5f);   // x_size 2 around x
	EXPECT_NEAR(19.5f, box[1], 1e-5f);  // y_size 1 around y
	EXPECT_NEAR(0.5f, box[2], 1e-5f);
	// A plant stands up (x + 90) and ignores its z rotation: it turns to the
	// camera when drawn.
	float plant[6];
	ASSERT_EQ(1, get_2d_bbox(1, box));
	ASSERT_EQ(1, get_2d_bbox(2, plant));
	for (int k = 0; k < 6; k++)
		EXPECT_NEAR(plant[k], box[k], 1e-5f) << k;
	// The plant's top lies at y_size times the square root of 2, while the fence below, with the
	// same sizes, ends at 1.
	EXPECT_NEAR(1.0f * 1.4142135f, box[5], 1e-4f);
	// A fence turned by 90 degrees lies along y.
	ASSERT_EQ(1, get_2d_bbox(3, box));
	// The width of 2 now runs along y around 20, giving 19 to 21.
	EXPECT_NEAR(19.0f, box[1], 1e-5f);
	EXPECT_NEAR(21.0f, box[4], 1e-5f);
	EXPECT_NEAR(1.0f, box[5], 1e-5f);
	// An empty slot and a negative index both return 0.
	EXPECT_EQ(0, get_2d_bbox(4, box));
	EXPECT_EQ(0, get_2d_bbox(-1, box));
}

TEST_F(Objects2dTest, DisplayStateAndNameQueries)
{
	put_definition("2dobjects/ground.2d", "ground");
	put_definition("2dobjects/plant.2d", "plant");
	for (int i = 0; i < 5; i++)
		add_2d_obj(i, "./2dobjects/ground.2d", 3, 3, 0, 0, 0, 0, 1);
	add_2d_obj(5, "./2dobjects/plant.2d", 5, 5, 0, 0, 0, 0, 1);
	// Two ids of four bytes each, lowest byte first: 3 and 4. The length passed below also counts
	// the two bytes that precede the ids in the message.
	uint8_t ids[8] = {3, 0, 0, 0, 4, 0, 0, 0};
	set_2d_objects_state(9, ids, 2 + 8);
	EXPECT_EQ(9, obj_2d_list[3]->state);
	EXPECT_EQ(9, obj_2d_list[4]->state);
	EXPECT_EQ(0, obj_2d_list[2]->state);
	// A length of 3 leaves no room for a whole id after those two bytes, so the value applies to
	// all objects and the null pointer is not read.
	set_2d_objects_display(0, nullptr, 3);
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(0, obj_2d_list[i]->display);
	EXPECT_STREQ("", get_2d_object_name_at(3, 3));
	// Five ground objects share this spot, and only a displayed one may be found. The point (3.2,
	// 2.9) lies inside its box of 2 to 4 by 2.5 to 3.5.
	obj_2d_list[2]->display = 1;
	EXPECT_STREQ("./2dobjects/ground.2d", get_2d_object_name_at(3.2f, 2.9f));
	obj_2d_list[5]->display = 1;
	EXPECT_STREQ("", get_2d_object_name_at(5, 5)); // plants are not ground objects
}

} // namespace

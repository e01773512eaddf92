#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL/SDL.h>

#include "actors/actors.h"
#include "client/main.h"
#include "io/qvfilewrapper.h"
#include "render/image.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "render/texture_fixture.h"

using texturetest::bound_pixels;
using texturetest::rgb;

namespace
{

// Part numbers of the body-part record.
enum part {
	pants_tex = 0,
	pants_mask = 1,
	boots_tex = 2,
	torso_tex = 4,
	arms_tex = 5,
	hands_tex = 8,
	head_tex = 9,
	legs_base = 15,
	hair_tex = 17,
	weapon_tex = 18,
	shield_tex = 19,
	helmet_tex = 20,
	neck_tex = 21,
	cape_tex = 22,
};

// A region of the skin in 1/128 of its side, with the part drawn there.
struct region {
	int part;
	uint32_t x, y, width, height;
	rgb colour;
};

// Every region but the neck, each part in a colour of its own.
const region plain_regions[] = {
	{pants_tex, 39, 88, 40, 40, {200, 0, 0}},
	{boots_tex, 0, 88, 39, 40, {0, 200, 0}},
	{torso_tex, 79, 74, 49, 54, {0, 0, 200}},
	{arms_tex, 0, 48, 40, 40, {200, 200, 0}},
	{hands_tex, 34, 32, 16, 16, {200, 0, 200}},
	{head_tex, 34, 0, 32, 32, {0, 200, 200}},
	{hair_tex, 0, 0, 34, 48, {100, 50, 0}},
	{weapon_tex, 89, 38, 39, 36, {0, 100, 50}},
	{shield_tex, 50, 38, 39, 36, {50, 0, 100}},
	{helmet_tex, 40, 74, 39, 14, {0, 0, 0}},
	{cape_tex, 66, 0, 62, 38, {120, 120, 120}},
};
const region neck_region = {neck_tex, 40, 48, 10, 26, {10, 20, 30}};

const rgb white = {255, 255, 255};
const uint32_t wait_limit_ms = 20000;
const int loader_threads = 2;
const uint32_t cycle_limit_ms = 5000;

std::string part_file(const region &r)
{
	return "skins/part" + std::to_string(r.part);
}

class ActorSkins : public texturetest::TextureTest
{
protected:
	void SetUp() override
	{
		texturetest::TextureTest::SetUp();
		memset(&parts, 0, sizeof(parts));
		cached_actor_texture_slots = 32;
	}

	void name_part(int part, const std::string &name) { my_strcp(parts.textures[part], name.c_str()); }

	static actor_texture_slot &slot(int n) { return actor_texture_handles[n]; }

	static int state_of(int n)
	{
		SDL_mutexP(slot(n).mutex);
		int state = slot(n).state;
		SDL_mutexV(slot(n).mutex);
		return state;
	}

	// Waits (bounded) for a loader thread to finish the slot.
	static bool wait_assembled(int n)
	{
		for (uint32_t waited = 0; waited < wait_limit_ms; waited++) {
			if (state_of(n) == ACTOR_SKIN_ASSEMBLED)
				return true;
			SDL_Delay(1);
		}
		return false;
	}

	// Waits (bounded) until no request is queued and both loader threads
	// sleep on the queue: every request made before has been handled.
	static bool wait_loaders_idle()
	{
		for (uint32_t waited = 0; waited < wait_limit_ms; waited++) {
			SDL_mutexP(actor_texture_queue->mutex);
			bool idle = queue_isempty(actor_texture_queue) && actor_texture_queue->waiting == loader_threads;
			SDL_mutexV(actor_texture_queue->mutex);
			if (idle)
				return true;
			SDL_Delay(1);
		}
		return false;
	}

	static bool wait_state(int n, int state)
	{
		for (uint32_t waited = 0; waited < wait_limit_ms; waited++) {
			if (state_of(n) == state)
				return true;
			SDL_Delay(1);
		}
		return false;
	}

	// The assembled picture's pixel (RGBA pictures only).
	static rgb picture_pixel(int n, uint32_t x, uint32_t y)
	{
		const image_record &p = slot(n).picture;
		const uint8_t *at = p.data + (static_cast<size_t>(y) * p.width + x) * 4;
		return {at[0], at[1], at[2]};
	}

	// Uploads the slot's picture and reads the skin texture back.
	static std::vector<uint8_t> uploaded_skin(int n)
	{
		EXPECT_EQ(0, bind_actor_texture(n, nullptr)); // uploads
		EXPECT_EQ(1, bind_actor_texture(n, nullptr)); // binds
		EXPECT_EQ(ACTOR_SKIN_COMPLETE, state_of(n));
		return bound_pixels();
	}

	enhanced_actor parts;
};

bool near(const rgb &want, const uint8_t *got, int tolerance)
{
	return abs(want.r - got[0]) <= tolerance && abs(want.g - got[1]) <= tolerance && abs(want.b - got[2]) <= tolerance;
}

// Checks the first and the last pixel of every region in a skin of `side`.
void expect_regions(const std::vector<uint8_t> &skin, uint32_t side, const std::vector<region> &regions,
	int tolerance)
{
	ASSERT_EQ(static_cast<size_t>(side) * side * 4, skin.size());
	uint32_t s = side / 128;
	for (const region &r : regions) {
		SCOPED_TRACE(r.part);
		uint32_t corners[2][2] = {{r.x * s, r.y * s}, {(r.x + r.width) * s - 1, (r.y + r.height) * s - 1}};
		for (auto &c : corners) {
			const uint8_t *pixel = &skin[(static_cast<size_t>(c[1]) * side + c[0]) * 4];
			EXPECT_TRUE(near(r.colour, pixel, tolerance))
				<< "at " << c[0] << "," << c[1] << ": " << int(pixel[0]) << " " << int(pixel[1]) << " "
				<< int(pixel[2]);
		}
	}
}

TEST_F(ActorSkins, PartsOfSolidColoursLandAtTheirRegions)
{
	for (const region &r : plain_regions) {
		solid(part_file(r) + ".png", r.width * 4, r.height * 4, r.colour);
		name_part(r.part, part_file(r) + ".png");
	}
	// The neck is never part of the skin.
	solid(part_file(neck_region) + ".png", neck_region.width * 4, neck_region.height * 4, neck_region.colour);
	name_part(neck_tex, part_file(neck_region));

	int n = load_enhanced_actor(&parts, "Ana");
	ASSERT_GE(n, 0);
	ASSERT_LT(n, ACTOR_TEXTURE_SLOTS);
	ASSERT_TRUE(wait_assembled(n));
	EXPECT_STREQ("", slot(n).part_names[neck_tex]);
	EXPECT_STREQ("skins/part17", slot(n).part_names[hair_tex]);
	ASSERT_EQ(IMAGE_RGBA8, slot(n).picture.format); // plain PNG parts
	ASSERT_EQ(512u, slot(n).picture.width);

	std::vector<region> expected(std::begin(plain_regions), std::end(plain_regions));
	// Uncovered: the neck and the gap between hands, shield and cape.
	expected.push_back({-1, 40, 48, 10, 26, white});
	expected.push_back({-1, 50, 32, 16, 6, white});
	std::vector<uint8_t> picture(slot(n).picture.data, slot(n).picture.data + slot(n).picture.sizes[0]);
	expect_regions(picture, 512, expected, 0);

	std::vector<uint8_t> skin = uploaded_skin(n);
	// The GL compressed the upload to DXT1; every block holds one colour.
	EXPECT_EQ(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, texturetest::bound_level_value(GL_TEXTURE_INTERNAL_FORMAT));
	expect_regions(skin, 512, expected, 8);
	EXPECT_EQ(nullptr, slot(n).picture.data);
}

struct block_case {
	const char *label;
	int poor;
	uint32_t side;
	uint32_t format;
};

TEST_F(ActorSkins, DxtPartsAreCopiedBlockByBlock)
{
	std::vector<region> used;
	for (const region &r : plain_regions) {
		if (r.part == pants_tex || r.part == hair_tex || r.part == weapon_tex || r.part == cape_tex)
			used.push_back(r);
	}
	for (const region &r : used) {
		solid_dxt(part_file(r) + ".dds", r.width * 8, r.height * 8, 4, r.colour);
		name_part(r.part, part_file(r) + ".dds");
	}
	const block_case cases[] = {
		{"four levels at 8 times", 0, 1024, IMAGE_DXT1},
		{"poor man: level 2 of each part", 1, 256, IMAGE_RGBA8},
	};
	for (const block_case &c : cases) {
		SCOPED_TRACE(c.label);
		// As the option's callback does.
		set_poor_man(c.poor);
		unload_texture_cache();
		int n = load_enhanced_actor(&parts, c.label);
		ASSERT_LT(n, ACTOR_TEXTURE_SLOTS);
		ASSERT_TRUE(wait_assembled(n));
		EXPECT_EQ(c.format, slot(n).picture.format);
		EXPECT_EQ(c.side, slot(n).picture.width);
		std::vector<uint8_t> skin = uploaded_skin(n);
		expect_regions(skin, c.side, used, 8);
		free_actor_texture(n);
	}
}

TEST_F(ActorSkins, DxtOnePartsJoinADxtFivePicture)
{
	std::vector<region> used;
	for (const region &r : plain_regions) {
		if (r.part == hair_tex || r.part == cape_tex || r.part == shield_tex)
			used.push_back(r);
	}
	for (const region &r : used) {
		std::string fourcc = r.part == cape_tex ? "DXT5" : "DXT1";
		solid_dxt(part_file(r) + ".dds", r.width * 4, r.height * 4, 3, r.colour, fourcc);
		name_part(r.part, part_file(r));
	}
	int n = load_enhanced_actor(&parts, nullptr);
	ASSERT_TRUE(wait_assembled(n));
	EXPECT_EQ(IMAGE_DXT5, slot(n).picture.format);
	EXPECT_EQ(512u, slot(n).picture.width);
	std::vector<uint8_t> skin = uploaded_skin(n);
	expect_regions(skin, 512, used, 8);
	// The colour blocks of DXT1 parts are opaque in the DXT5 skin.
	const region &hair = used[0];
	ASSERT_EQ(hair_tex, hair.part);
	EXPECT_EQ(255, skin[3]);
	EXPECT_EQ(255, skin[((hair.height * 4 - 1) * 512 + hair.width * 4 - 1) * 4 + 3]);
}

TEST_F(ActorSkins, MaskedRegionFollowsTheBlendFormula)
{
	const rgb texture = {240, 10, 100};
	const rgb bare = {20, 200, 60};
	solid("skins/pants.png", 40, 40, texture);
	solid("skins/legs.png", 40, 40, bare);
	// Mask alpha rises along x and y.
	std::string mask;
	for (uint32_t y = 0; y < 40; y++) {
		for (uint32_t x = 0; x < 40; x++) {
			mask += std::string(3, '\0');
			mask += static_cast<char>((x * 6 + y) & 0xFF);
		}
	}
	from_rgba("skins/pants_mask.png", 40, 40, mask);
	name_part(pants_tex, "skins/pants.png");
	name_part(legs_base, "skins/legs");
	name_part(pants_mask, "skins/pants_mask.png");

	int n = load_enhanced_actor(&parts, nullptr);
	ASSERT_TRUE(wait_assembled(n));
	ASSERT_EQ(IMAGE_RGBA8, slot(n).picture.format);
	ASSERT_EQ(128u, slot(n).picture.width);
	EXPECT_EQ(0, slot(n).picture.alpha);
	for (uint32_t y = 0; y < 40; y++) {
		for (uint32_t x = 0; x < 40; x++) {
			int m = (x * 6 + y) & 0xFF;
			rgb got = picture_pixel(n, 39 + x, 88 + y);
			int want[3] = {(m * texture.r + (255 - m) * bare.r) / 255, (m * texture.g + (255 - m) * bare.g) / 255,
				(m * texture.b + (255 - m) * bare.b) / 255};
			ASSERT_NEAR(want[0], got.r, 1) << x << "," << y;
			ASSERT_NEAR(want[1], got.g, 1) << x << "," << y;
			ASSERT_NEAR(want[2], got.b, 1) << x << "," << y;
		}
	}
	// Outside the region the fill stays.
	rgb outside = picture_pixel(n, 38, 88);
	EXPECT_EQ(255, outside.r);
	EXPECT_EQ(255, outside.g);
	EXPECT_EQ(255, outside.b);
}

TEST_F(ActorSkins, MaskWithoutAlphaLeavesTheTextureUnblended)
{
	const rgb texture = {240, 10, 100};
	solid("skins/pants.png", 40, 40, texture);
	solid("skins/legs.png", 40, 40, {20, 200, 60});
	solid("skins/flat_mask.png", 40, 40, {128, 128, 128});
	name_part(pants_tex, "skins/pants");
	name_part(legs_base, "skins/legs");
	name_part(pants_mask, "skins/flat_mask");

	int n = load_enhanced_actor(&parts, nullptr);
	ASSERT_TRUE(wait_assembled(n));
	EXPECT_EQ(1, logged_count("Mask image 'skins/flat_mask' has no alpha channel!"));
	rgb got = picture_pixel(n, 39 + 20, 88 + 20);
	EXPECT_EQ(texture.r, got.r);
	EXPECT_EQ(texture.g, got.g);
	EXPECT_EQ(texture.b, got.b);
}

TEST_F(ActorSkins, PartOfWrongSizeIsLeftOut)
{
	solid("skins/pants.png", 41, 40, {240, 10, 100});
	solid("skins/hair.png", 34, 48, {1, 2, 3});
	name_part(pants_tex, "skins/pants");
	name_part(hair_tex, "skins/hair");

	int n = load_enhanced_actor(&parts, nullptr);
	ASSERT_TRUE(wait_assembled(n));
	EXPECT_EQ(1, logged_count("File 'skins/pants.png' has wrong size <41, 40> instead of being 2 ^ x * <40, 40>."));
	ASSERT_EQ(128u, slot(n).picture.width);
	rgb legs = picture_pixel(n, 39 + 5, 88 + 5);
	EXPECT_EQ(255, legs.r);
	EXPECT_EQ(255, legs.g);
	EXPECT_EQ(255, legs.b);
	rgb hair = picture_pixel(n, 10, 10);
	EXPECT_EQ(1, hair.r);
	EXPECT_EQ(3, hair.b);
}

TEST_F(ActorSkins, IdenticalPartsReuseAReleasedSlot)
{
	solid("skins/hair.png", 34, 48, {1, 2, 3});
	name_part(hair_tex, "skins/hair");
	int first = load_enhanced_actor(&parts, "Ana");
	ASSERT_TRUE(wait_assembled(first));
	uploaded_skin(first);
	uint32_t id = slot(first).id;

	// Held by the first actor: another slot is assembled.
	int second = load_enhanced_actor(&parts, "Bob");
	EXPECT_NE(first, second);
	ASSERT_TRUE(wait_assembled(second));

	free_actor_texture(first);
	int third = load_enhanced_actor(&parts, "Cid");
	EXPECT_EQ(first, third);
	EXPECT_EQ(id, slot(third).id);
	// The request the reuse queued is a no-op.
	ASSERT_TRUE(wait_loaders_idle());
	EXPECT_EQ(ACTOR_SKIN_COMPLETE, state_of(third));
	EXPECT_EQ(id, slot(third).id);
	EXPECT_EQ(nullptr, slot(third).picture.data);
	EXPECT_EQ(1, bind_actor_texture(third, nullptr));
}

TEST_F(ActorSkins, ReleasedSlotAboveTheCachedOnesLosesItsSkin)
{
	cached_actor_texture_slots = 1;
	int held = load_enhanced_actor(&parts, "Ana");
	name_part(hair_tex, "skins/none");
	int other = load_enhanced_actor(&parts, "Bob");
	ASSERT_EQ(0, held);
	ASSERT_EQ(1, other);
	ASSERT_TRUE(wait_assembled(other));
	uploaded_skin(other);
	uint32_t id = slot(other).id;
	ASSERT_TRUE(glIsTexture(id));
	free_actor_texture(other);
	EXPECT_EQ(0u, slot(other).id);
	EXPECT_FALSE(glIsTexture(id));
	EXPECT_EQ(ACTOR_SKIN_REQUESTED, state_of(other));
}

TEST_F(ActorSkins, RebuiltSkinIsSwappedInOnlyWhenReady)
{
	solid("skins/old.png", 34, 48, {250, 0, 0});
	solid("skins/new.png", 34, 48, {0, 0, 250});
	name_part(hair_tex, "skins/old");
	int n = load_enhanced_actor(&parts, "Ana");
	ASSERT_TRUE(wait_assembled(n));
	uploaded_skin(n);
	uint32_t old_id = slot(n).id;

	change_enhanced_actor(n, &parts); // same parts: nothing to do
	EXPECT_EQ(ACTOR_SKIN_COMPLETE, state_of(n));

	name_part(hair_tex, "skins/new.png");
	change_enhanced_actor(n, &parts);
	ASSERT_TRUE(wait_assembled(n));
	EXPECT_EQ(0, get_actor_texture_ready(n));
	EXPECT_EQ(1, bind_actor_texture(n, nullptr)); // uploads the rebuild, binds the old skin
	EXPECT_EQ(1, get_actor_texture_ready(n));
	EXPECT_EQ(old_id, slot(n).id);
	EXPECT_EQ(static_cast<GLint>(old_id), texturetest::current_binding());
	std::vector<uint8_t> skin = bound_pixels();
	EXPECT_NEAR(250, skin[0], 8);

	use_ready_actor_texture(n);
	EXPECT_EQ(ACTOR_SKIN_COMPLETE, state_of(n));
	EXPECT_EQ(0u, slot(n).new_id);
	EXPECT_FALSE(glIsTexture(old_id));
	EXPECT_EQ(1, bind_actor_texture(n, nullptr));
	skin = bound_pixels();
	EXPECT_NEAR(0, skin[0], 8);
	EXPECT_NEAR(250, skin[2], 8);
}

TEST_F(ActorSkins, FullSlotTableAnswersTheFullHandle)
{
	set_poor_man(1); // small empty skins
	for (int i = 0; i < ACTOR_TEXTURE_SLOTS; i++) {
		std::string name = "actor" + std::to_string(i);
		ASSERT_EQ(i, load_enhanced_actor(&parts, name.c_str()));
	}
	int full_before = logged_count("Error: out of texture space");
	EXPECT_EQ(ACTOR_TEXTURE_SLOTS, load_enhanced_actor(&parts, "one more"));
	EXPECT_EQ(full_before + 1, logged_count("Error: out of texture space"));

	int handle_before = logged_count("handle: 256, max_handle: 256");
	EXPECT_EQ(0, bind_actor_texture(ACTOR_TEXTURE_SLOTS, nullptr));
	EXPECT_EQ(handle_before + 1, logged_count("handle: 256, max_handle: 256"));
	EXPECT_EQ(0, get_actor_texture_ready(ACTOR_TEXTURE_SLOTS));
	free_actor_texture(ACTOR_TEXTURE_SLOTS);
	change_enhanced_actor(ACTOR_TEXTURE_SLOTS, &parts);
	use_ready_actor_texture(-1);
}

TEST_F(ActorSkins, UnloadRequestsTheHeldSkinsAgain)
{
	solid("skins/hair.png", 34, 48, {1, 2, 3});
	name_part(hair_tex, "skins/hair");
	int n = load_enhanced_actor(&parts, "Ana");
	ASSERT_TRUE(wait_assembled(n));
	uploaded_skin(n);
	uint32_t id = slot(n).id;

	unload_texture_cache();
	EXPECT_FALSE(glIsTexture(id));
	ASSERT_TRUE(wait_assembled(n));
	EXPECT_EQ(0u, slot(n).id);
	uploaded_skin(n);
	EXPECT_NE(0u, slot(n).id);
}

// A loader thread finds PNG parts (their masks are searched under the
// folder names of the file system) while the main thread opens files of the
// per-server folder. The skin must come out whole; a folder name rewritten
// under the loader's feet shows under ThreadSanitizer.
TEST_F(ActorSkins, PngPartsAssembledWhileTheMainThreadOpensFiles)
{
	for (const region &r : plain_regions) {
		solid(part_file(r) + ".png", r.width, r.height, r.colour);
		name_part(r.part, part_file(r) + ".png");
	}
	qvtest::write_file(std::string(get_path_config()) + "settings_probe.txt", "x");
	int failed_opens = 0;
	const int rounds = 20;
	for (int round = 0; round < rounds; round++) {
		unload_texture_cache();
		int n = load_enhanced_actor(&parts, "Ana");
		ASSERT_LT(n, ACTOR_TEXTURE_SLOTS);
		for (uint32_t waited = 0; state_of(n) != ACTOR_SKIN_ASSEMBLED && waited < wait_limit_ms; waited++) {
			qv_file *file = qv_open_anywhere("settings_probe.txt");
			failed_opens += file == nullptr;
			qv_close(file);
			failed_opens += qv_file_exists_anywhere("settings_probe.txt") != 1;
		}
		ASSERT_TRUE(wait_assembled(n));
		ASSERT_EQ(128u, slot(n).picture.width);
		for (const region &r : plain_regions) {
			rgb got = picture_pixel(n, r.x, r.y);
			ASSERT_EQ(r.colour.r, got.r) << r.part;
			ASSERT_EQ(r.colour.g, got.g) << r.part;
			ASSERT_EQ(r.colour.b, got.b) << r.part;
		}
		free_actor_texture(n);
	}
	EXPECT_EQ(0, failed_opens);
}

// The option changes while the loaders work: a request takes the value it
// finds, so a skin requested after the change is small and plain.
TEST_F(ActorSkins, PoorManTakesEffectForRequestsAfterTheChange)
{
	std::vector<region> used;
	for (const region &r : plain_regions) {
		if (r.part == hair_tex || r.part == cape_tex)
			used.push_back(r);
	}
	for (const region &r : used) {
		solid_dxt(part_file(r) + ".dds", r.width * 8, r.height * 8, 4, r.colour);
		name_part(r.part, part_file(r));
	}
	for (int round = 0; round < 10; round++) {
		int n = load_enhanced_actor(&parts, "Ana");
		set_poor_man(1);
		set_poor_man(0);
		free_actor_texture(n);
	}
	ASSERT_TRUE(wait_loaders_idle());
	set_poor_man(1);
	unload_texture_cache();
	int n = load_enhanced_actor(&parts, "Bob");
	ASSERT_TRUE(wait_assembled(n));
	EXPECT_EQ(IMAGE_RGBA8, slot(n).picture.format);
	EXPECT_EQ(256u, slot(n).picture.width);
}

// A part file that is a named pipe: the loader that reads it waits until
// the test writes it, so the test knows that assembly is under way.
class BlockingPart
{
public:
	explicit BlockingPart(const std::string &path) : path_(path) { created_ = mkfifo(path.c_str(), 0600) == 0; }
	~BlockingPart() { release(""); }
	bool created() const { return created_; }

	// Hands the waiting reader these bytes and the end of the file; false
	// when no reader came within the wait limit.
	bool release(const std::string &content)
	{
		if (released_)
			return true;
		int fd = -1;
		for (uint32_t waited = 0; fd < 0 && waited < wait_limit_ms; waited++) {
			fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
			if (fd < 0)
				SDL_Delay(1);
		}
		if (fd < 0)
			return false;
		released_ = true;
		fcntl(fd, F_SETFL, 0);
		bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
		close(fd);
		return written;
	}

private:
	std::string path_;
	bool created_ = false;
	bool released_ = false;
};

TEST_F(ActorSkins, PartsChangedTwiceDuringARebuildGiveOneSkinWithTheLastParts)
{
	const rgb old_colour = {250, 0, 0};
	const rgb last_colour = {0, 0, 250};
	solid("skins/old.png", 34, 48, old_colour);
	solid("skins/slow_source.png", 34, 48, {0, 250, 0});
	solid("skins/middle.png", 34, 48, {250, 250, 0});
	solid("skins/last.png", 34, 48, last_colour);
	name_part(hair_tex, "skins/old");
	int n = load_enhanced_actor(&parts, "Ana");
	ASSERT_TRUE(wait_assembled(n));
	uploaded_skin(n);
	const uint32_t old_id = slot(n).id;

	BlockingPart slow(data_file("skins/slow.png"));
	ASSERT_TRUE(slow.created());
	name_part(hair_tex, "skins/slow");
	change_enhanced_actor(n, &parts);
	ASSERT_TRUE(wait_state(n, ACTOR_SKIN_ASSEMBLING));
	name_part(hair_tex, "skins/middle");
	change_enhanced_actor(n, &parts);
	name_part(hair_tex, "skins/last");
	change_enhanced_actor(n, &parts);
	ASSERT_TRUE(slow.release(qvtest::read_file(data_file("skins/slow_source.png"))));

	ASSERT_TRUE(wait_loaders_idle());
	ASSERT_EQ(ACTOR_SKIN_ASSEMBLED, state_of(n));
	EXPECT_STREQ("skins/last", slot(n).part_names[hair_tex]);
	rgb got = picture_pixel(n, 10, 10);
	EXPECT_EQ(last_colour.r, got.r);
	EXPECT_EQ(last_colour.g, got.g);
	EXPECT_EQ(last_colour.b, got.b);

	// One rebuild waits to be swapped in; the old skin is drawn meanwhile.
	EXPECT_EQ(1, bind_actor_texture(n, nullptr));
	EXPECT_EQ(1, get_actor_texture_ready(n));
	EXPECT_EQ(old_id, slot(n).id);
	EXPECT_EQ(0, logged_count("New texture id in use"));
	use_ready_actor_texture(n);
	EXPECT_EQ(1, bind_actor_texture(n, nullptr));
	std::vector<uint8_t> skin = bound_pixels();
	ASSERT_FALSE(skin.empty());
	EXPECT_NEAR(last_colour.r, skin[0], 8);
	EXPECT_NEAR(last_colour.b, skin[2], 8);
}

// Among the free slots that keep their skins, the one the same actor used
// last is taken even when another was used longer ago; an actor of a new
// name takes the least recently used one.
TEST_F(ActorSkins, AFreeSlotLastUsedByTheSameActorIsPreferred)
{
	struct use {
		const char *actor;
		const char *hair;
		uint32_t time;
	};
	const use first_uses[] = {{"Ana", "skins/a", 10}, {"Bob", "skins/b", 20}};
	int slots[2];
	for (int i = 0; i < 2; i++) {
		cur_time = first_uses[i].time;
		name_part(hair_tex, first_uses[i].hair);
		slots[i] = load_enhanced_actor(&parts, first_uses[i].actor);
	}
	ASSERT_EQ(0, slots[0]);
	ASSERT_EQ(1, slots[1]);
	free_actor_texture(slots[0]);
	free_actor_texture(slots[1]);

	cur_time = 30;
	struct later_use {
		const char *actor;
		const char *hair;
		int expected;
	};
	const later_use later[] = {
		{"Ana", "skins/c", 0}, // not slot 2, which was never used
		{"Dan", "skins/d", 2}, // free slots 2 and up were used longest ago
	};
	for (const later_use &u : later) {
		SCOPED_TRACE(u.actor);
		name_part(hair_tex, u.hair);
		EXPECT_EQ(u.expected, load_enhanced_actor(&parts, u.actor));
	}
	EXPECT_STREQ("skins/c", slot(0).part_names[hair_tex]);
	EXPECT_STREQ("skins/b", slot(1).part_names[hair_tex]);
}

// Three DXT parts offer the scales 1 to 8; a fourth offers 2 alone. The skin
// takes the one scale all offer, and below 4 it is plain RGBA.
TEST_F(ActorSkins, OnePartOfferedOnlyAtScaleTwoMakesA256RgbaSkin)
{
	std::vector<region> used;
	for (const region &r : plain_regions) {
		if (r.part == pants_tex || r.part == weapon_tex || r.part == cape_tex) {
			solid_dxt(part_file(r) + ".dds", r.width * 8, r.height * 8, 4, r.colour);
			name_part(r.part, part_file(r));
			used.push_back(r);
		}
		if (r.part == hair_tex) {
			solid_dxt(part_file(r) + ".dds", r.width * 2, r.height * 2, 1, r.colour);
			name_part(r.part, part_file(r));
			used.push_back(r);
		}
	}
	int n = load_enhanced_actor(&parts, nullptr);
	ASSERT_TRUE(wait_assembled(n));
	EXPECT_EQ(IMAGE_RGBA8, slot(n).picture.format);
	ASSERT_EQ(256u, slot(n).picture.width);
	std::vector<uint8_t> picture(slot(n).picture.data, slot(n).picture.data + slot(n).picture.sizes[0]);
	expect_regions(picture, 256, used, 8);
}

// Fails the program rather than hanging when a cycle takes too long.
class Watchdog
{
public:
	Watchdog()
		: thread_([this] {
			  while (!done_) {
				  std::this_thread::sleep_for(std::chrono::milliseconds(10));
				  if (since_progress() > cycle_limit_ms) {
					  fprintf(stderr, "A start and stop of the loader threads took over %u ms\n", cycle_limit_ms);
					  fflush(stderr);
					  _exit(1);
				  }
			  }
		  })
	{
	}
	~Watchdog()
	{
		done_ = true;
		thread_.join();
	}
	void progress() { last_ = now(); }

private:
	static uint64_t now()
	{
		return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
			std::chrono::steady_clock::now().time_since_epoch()).count());
	}
	uint64_t since_progress() const { return now() - last_; }

	std::atomic<bool> done_{false};
	std::atomic<uint64_t> last_{now()};
	std::thread thread_;
};

TEST_F(ActorSkins, LoaderThreadsStopWithoutHanging)
{
	free_texture_cache();
	Watchdog watchdog;
	for (int cycle = 0; cycle < 100; cycle++) {
		init_texture_cache();
		// Requests that the threads chew through keep them between the
		// queue and their stop test when the stop comes.
		for (int i = 0; i < cycle * 4; i++) {
			int n = load_enhanced_actor(&parts, nullptr);
			free_actor_texture(n);
		}
		free_texture_cache();
		watchdog.progress();
	}
	init_texture_cache();
	EXPECT_NE(nullptr, actor_texture_queue);
}

} // namespace

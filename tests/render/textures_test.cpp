/*
 * Registers picture names with the texture cache, lets the first bind or id query load the files,
 * and reads the outcome back from the GL, from texture_handles and from the log. The tests of
 * binding turn on last_texture, the GL name the cache takes to be bound, which decides whether a
 * bind reaches the GL. The last three tests hand image records made in memory straight to
 * build_texture and need no files. The log runs on through the whole suite, so a count expected to
 * be exactly 1 relies on a text that a single test brings about.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "base/cache.h"
#include "client/main.h"
#include "gui/qvwindows.h"
#include "hud/gamewin.h"
#include "render/image.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "render/texture_fixture.h"

using texturetest::bound_level_value;
using texturetest::bound_parameter;
using texturetest::bound_pixels;
using texturetest::current_binding;
using texturetest::rgb;

namespace
{

// The fixture starts a new cache for each test, so the handles expected below count from 0.
class TextureCache : public texturetest::TextureTest
{
};

// The extension is cut off before the lookup, so a .dds, a .png and a bare name share one handle.
TEST_F(TextureCache, OneHandlePerNameStem)
{
	int first = load_texture_cached("textures/gamebuttons.dds", TEXTURE_INTERFACE);
	EXPECT_EQ(first, load_texture_cached("textures/gamebuttons", TEXTURE_WORLD));
	EXPECT_EQ(first, load_texture_cached("textures/gamebuttons.png", TEXTURE_FONT));
	EXPECT_STREQ("textures/gamebuttons", texture_handles[first].name);
	// The type given at the first registration stays; the later calls with TEXTURE_WORLD and
	// TEXTURE_FONT do not change it.
	EXPECT_EQ(TEXTURE_INTERFACE, texture_handles[first].type);

	// Names are compared with their case, so this is a second entry.
	int other_case = load_texture_cached("textures/GameButtons.dds", TEXTURE_INTERFACE);
	EXPECT_NE(first, other_case);
	// A dot in a folder name is no extension.
	int folder_dot = load_texture_cached("./textures/paper1", TEXTURE_PICTURE);
	EXPECT_STREQ("./textures/paper1", texture_handles[folder_dot].name);
	// Five calls made three entries: gamebuttons, GameButtons and ./textures/paper1.
	EXPECT_EQ(3, texture_handles_used);
	// Nothing was read: the names name no file.
	EXPECT_EQ(0u, texture_handles[first].id);
	EXPECT_EQ(0, texture_handles[first].failed);
}

// A handle is a position in texture_handles and must not move when later names are added; only
// texture_index is kept in sorted order.
TEST_F(TextureCache, HandlesComeInRegistrationOrderWhateverTheirSortOrder)
{
	std::vector<std::string> names = {"zeta", "alpha", "Mid", "beta", "omega"};
	for (size_t i = 0; i < names.size(); i++)
		EXPECT_EQ(static_cast<int>(i), load_texture_cached(names[i].c_str(), TEXTURE_WORLD));
	// The second round must find the entries of the first through their stems: "Mid.bmp" gives 2
	// again.
	for (size_t i = 0; i < names.size(); i++)
		EXPECT_EQ(static_cast<int>(i), load_texture_cached((names[i] + ".bmp").c_str(), TEXTURE_WORLD));
	// texture_index lists the handles by rising hash. Equal hashes may stand side by side, hence
	// LE and not LT.
	for (int i = 1; i < texture_handles_used; i++) {
		const texture_entry &a = texture_handles[texture_index[i - 1]];
		const texture_entry &b = texture_handles[texture_index[i]];
		EXPECT_LE(a.hash, b.hash);
	}
}

// Valid handles run from 0 to 8191. A full table answers a new name with TEXTURE_HANDLES_MAX, one
// past the last, and every function that takes a handle has to cope with that value.
TEST_F(TextureCache, The8193rdNameGetsTheFullTableHandle)
{
	char name[32];
	for (int i = 0; i < TEXTURE_HANDLES_MAX; i++) {
		snprintf(name, sizeof(name), "textures/t%d", i);
		ASSERT_EQ(i, load_texture_cached(name, TEXTURE_WORLD));
	}
	int full_before = logged_count("Error: out of texture space");
	EXPECT_EQ(TEXTURE_HANDLES_MAX, load_texture_cached("textures/one_more", TEXTURE_WORLD));
	EXPECT_EQ(full_before + 1, logged_count("Error: out of texture space"));
	// Names already registered are still found when the table is full.
	EXPECT_EQ(17, load_texture_cached("textures/t17.dds", TEXTURE_WORLD));

	// With the GL binding at 0 and last_texture at -1, a bind that wrongly went through would
	// change at least one of them.
	glBindTexture(GL_TEXTURE_2D, 0);
	last_texture = -1;
	int handle_before = logged_count("handle: 8192, max_handle: 8192");
	bind_texture(TEXTURE_HANDLES_MAX);
	EXPECT_EQ(handle_before + 1, logged_count("handle: 8192, max_handle: 8192"));
	EXPECT_EQ(0, current_binding());
	EXPECT_EQ(-1, last_texture);
	EXPECT_EQ(0u, get_texture_id(TEXTURE_HANDLES_MAX));
}

// A failed load sets the failed flag, which keeps later binds and queries from trying the file,
// and logging, again.
TEST_F(TextureCache, MissingFileIsLoggedOnceAndBindsZero)
{
	solid("textures/red.png", 8, 8, {255, 0, 0});
	int present = load_texture_cached("textures/red.png", TEXTURE_INTERFACE);
	int missing = load_texture_cached("textures/none.png", TEXTURE_INTERFACE);

	// A real texture is bound first, so the 0 read afterwards comes from the bind of the missing
	// one and is not left over.
	bind_texture(present);
	ASSERT_NE(0, current_binding());
	bind_texture(missing);
	EXPECT_EQ(0, current_binding());
	EXPECT_EQ(1, logged_count("File 'textures/none' not found!"));
	EXPECT_EQ(1, logged_count("Error loading image 'textures/none'"));
	EXPECT_EQ(1, texture_handles[missing].failed);

	// Binding the present texture in between makes the second bind of the missing one a real
	// change of texture; the log counts must stay at 1 all the same.
	bind_texture(present);
	bind_texture(missing);
	EXPECT_EQ(0u, get_texture_id(missing));
	EXPECT_EQ(0, get_texture_alpha(missing));
	EXPECT_EQ(0, current_binding());
	EXPECT_EQ(1, logged_count("File 'textures/none' not found!"));
	EXPECT_EQ(1, logged_count("Error loading image 'textures/none'"));
}

TEST_F(TextureCache, PngNameLoadsTheDdsOfItsStem)
{
	// The two files differ in size and colour, so the GL state shows which one was read: 16 pixels
	// wide and blue means the DDS.
	solid("textures/sign.png", 8, 8, {255, 0, 0});
	solid("textures/sign.dds", 16, 16, {0, 0, 255}, "DDS:", "-define dds:compression=dxt1 -define dds:mipmaps=0");
	int handle = load_texture_cached("textures/sign.png", TEXTURE_INTERFACE);
	bind_texture(handle);
	ASSERT_NE(0u, texture_handles[handle].id);
	EXPECT_EQ(16, bound_level_value(GL_TEXTURE_WIDTH));
	EXPECT_EQ(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, bound_level_value(GL_TEXTURE_INTERNAL_FORMAT));
	std::vector<uint8_t> pixels = bound_pixels();
	ASSERT_EQ(16u * 16 * 4, pixels.size());
	EXPECT_EQ(0, pixels[0]);
	EXPECT_EQ(255, pixels[2]);
	// DXT1 packs 4 x 4 pixels into 8 bytes, half a byte per pixel: 16 * 16 / 2 = 128.
	EXPECT_EQ(16 * 16 / 2, texture_handles[handle].size);
}

// Compaction frees the GL texture and its bytes but leaves the handle and its cache item in place,
// so callers may keep a handle for as long as the cache lives.
TEST_F(TextureCache, UnusedTextureIsCompactedAndReloadedOnNextBind)
{
	solid("textures/idle.png", 8, 8, {0, 255, 0});
	solid("textures/busy.png", 4, 4, {0, 0, 255});
	int idle = load_texture_cached("textures/idle", TEXTURE_INTERFACE);
	int busy = load_texture_cached("textures/busy", TEXTURE_INTERFACE);

	// The cache system outlives the single tests, so the clock starts from its own LRU_time; a
	// fixed time could lie before the last pass.
	uint32_t start = cache_system->LRU_time + 1000;
	cur_time = start;
	bind_texture(idle);
	bind_texture(busy);
	uint32_t first_id = texture_handles[idle].id;
	ASSERT_NE(0u, first_id);
	// PNG pictures of this type count four bytes per pixel: 256 + 64 = 320.
	EXPECT_EQ(8 * 8 * 4 + 4 * 4 * 4, texture_cache->total_size);

	// The first pass only notes which items were used since the last one.
	cur_time = start + 60000;
	cache_system_maint(get_show_window(game_window_id));
	EXPECT_EQ(first_id, texture_handles[idle].id);
	// Only busy is used between the two passes, which is what spares it in the second one.
	cur_time = start + 200000;
	bind_texture(busy);

	cur_time = start + 400000;
	cache_system_maint(get_show_window(game_window_id));
	EXPECT_EQ(0u, texture_handles[idle].id);
	EXPECT_EQ(0, texture_handles[idle].size);
	// The item stays registered with size 0, and the next load fills it in again.
	EXPECT_EQ(0, texture_handles[idle].cache_ptr->size);
	EXPECT_FALSE(glIsTexture(first_id));
	EXPECT_NE(0u, texture_handles[busy].id);
	EXPECT_EQ(4 * 4 * 4, texture_cache->total_size);

	// Binding loads the file anew under the same handle; the GL name may differ from the first
	// one.
	bind_texture(idle);
	EXPECT_NE(0u, texture_handles[idle].id);
	EXPECT_EQ(static_cast<GLint>(texture_handles[idle].id), current_binding());
	EXPECT_EQ(8 * 8 * 4, texture_handles[idle].cache_ptr->size);
	EXPECT_EQ(idle, load_texture_cached("textures/idle", TEXTURE_INTERFACE));
}

// A picture that was read but refused by the GL ends like a missing file: id 0, size 0, failed set
// and a single log line.
TEST_F(TextureCache, ImageTheGlCannotTakeIsFreedAndNotLoadedAgain)
{
	GLint largest = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
	ASSERT_GT(largest, 0);
	// ImageMagick's limits forbid pictures this wide: a DDS of black blocks.
	uint32_t width = static_cast<uint32_t>(largest) * 2;
	// Four pixels high is one row of blocks, 8 bytes each. With a limit of 16384 the width is
	// 32768, which makes 8192 blocks or 65536 bytes.
	qvtest::write_file(data_file("textures/wide.dds"),
		ddstest::dds_file(ddstest::block_spec("DXT1", width, 4), std::string(width / 4 * 8, '\0')));
	int handle = load_texture_cached("textures/wide", TEXTURE_INTERFACE);
	EXPECT_EQ(0u, get_texture_id(handle));
	EXPECT_EQ(1, texture_handles[handle].failed);
	EXPECT_EQ(0, texture_handles[handle].size);
	EXPECT_EQ(1, logged_count("Error loading image 'textures/wide'"));
	// The second query must return 0 from the failed flag without another attempt, so the count
	// stays at 1.
	EXPECT_EQ(0u, get_texture_id(handle));
	EXPECT_EQ(1, logged_count("Error loading image 'textures/wide'"));
}

// bind_texture skips the GL call when last_texture already holds the texture's name. Code that
// binds through the GL directly therefore has to set last_texture to -1 afterwards.
TEST_F(TextureCache, RepeatedBindReachesTheGlOnlyAfterReset)
{
	solid("textures/a.png", 4, 4, {1, 2, 3});
	int handle = load_texture_cached("textures/a", TEXTURE_INTERFACE);
	bind_texture(handle);
	GLint id = static_cast<GLint>(texture_handles[handle].id);
	ASSERT_EQ(id, current_binding());
	EXPECT_EQ(id, last_texture);

	glBindTexture(GL_TEXTURE_2D, 0); // behind the cache's back
	// The cache still believes the texture is bound, so this call does nothing and the binding
	// stays 0.
	bind_texture(handle);
	EXPECT_EQ(0, current_binding());
	last_texture = -1;
	bind_texture(handle);
	EXPECT_EQ(id, current_binding());

	// last_texture still equals id here, yet the unbuffered bind goes to the GL.
	glBindTexture(GL_TEXTURE_2D, 0);
	bind_texture_unbuffered(handle);
	EXPECT_EQ(id, current_binding());
	EXPECT_EQ(id, last_texture);
}

// An unbuffered bind on another unit that first loads its texture: the load
// binds the new name there, which must not enter last_texture, or the next
// bind of that texture on unit 0 would be skipped.
TEST_F(TextureCache, UnbufferedFirstBindLeavesLastTextureAsItWas)
{
	// The entry point is loaded at run time and may be null; without it the test cannot switch
	// units.
	ASSERT_NE(nullptr, QVglActiveTexture);
	solid("textures/a.png", 4, 4, {255, 0, 0});
	solid("textures/b.png", 4, 4, {0, 255, 0});
	int a = load_texture_cached("textures/a", TEXTURE_INTERFACE);
	int b = load_texture_cached("textures/b", TEXTURE_INTERFACE);
	bind_texture(a);
	const GLint a_id = static_cast<GLint>(texture_handles[a].id);
	ASSERT_EQ(a_id, last_texture);

	QVglActiveTexture(GL_TEXTURE1);
	bind_texture_unbuffered(b);
	const GLint b_id = static_cast<GLint>(texture_handles[b].id);
	ASSERT_NE(0, b_id);
	EXPECT_EQ(b_id, current_binding());
	EXPECT_EQ(a_id, last_texture);
	// Each unit has its own binding, so unit 0 still holds a, in step with last_texture.
	QVglActiveTexture(GL_TEXTURE0);

	EXPECT_EQ(a_id, current_binding());
	bind_texture(b);
	EXPECT_EQ(b_id, current_binding());
	EXPECT_EQ(b_id, last_texture);
	std::vector<uint8_t> pixels = bound_pixels();
	ASSERT_FALSE(pixels.empty());
	EXPECT_EQ(0, pixels[0]);
	EXPECT_EQ(255, pixels[1]);
}

// Unloading must also forget last_texture. If a had the name 5 and b were then created as 5, a
// stale 5 would make the cache skip the bind.
TEST_F(TextureCache, DeletedTextureIsNotTakenForTheNextOne)
{
	solid("textures/a.png", 4, 4, {255, 0, 0});
	solid("textures/b.png", 4, 4, {0, 255, 0});
	int a = load_texture_cached("textures/a", TEXTURE_INTERFACE);
	int b = load_texture_cached("textures/b", TEXTURE_INTERFACE);
	bind_texture(a);
	unload_texture_cache();
	EXPECT_EQ(0u, texture_handles[a].id);
	// The GL may hand out the same name again; b must still be the one bound.
	bind_texture(b);
	EXPECT_EQ(static_cast<GLint>(texture_handles[b].id), current_binding());
	// The names alone may agree by reuse; the green pixel shows that the picture is really b's.
	std::vector<uint8_t> pixels = bound_pixels();
	ASSERT_FALSE(pixels.empty());
	EXPECT_EQ(0, pixels[0]);
	EXPECT_EQ(255, pixels[1]);
}

// One row of the table: the type and the poor man setting to load with, the file stem, and the GL
// state expected of the bound texture. width is that of level 0 after any level was skipped;
// max_level counts from 0.
struct type_case {
	const char *label;
	int type;
	int poor;
	const char *file;
	GLint width;
	GLint max_level;
	GLint wrap;
	GLint min_filter;
	GLint internal_format;
};

// The interface row takes just the top level of a file with nine. The poor man row drops the 256
// level, so it starts at 128 and has levels 0 to 7. The picture row starts from a PNG and still
// ends up as DXT1, while an unknown type is kept as plain RGBA8.
TEST_F(TextureCache, TypeDecidesHowTheTextureIsLoaded)
{
	// 9 levels, 256 down to 1.
	solid("textures/levels.dds", 256, 256, {200, 40, 40}, "DDS:", "-define dds:compression=dxt1 -define dds:mipmaps=8");
	solid("textures/picture.png", 32, 32, {40, 200, 40});
	const type_case cases[] = {
		{"interface", TEXTURE_INTERFACE, 0, "textures/levels", 256, 0, GL_REPEAT, GL_LINEAR,
			GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
		{"font", TEXTURE_FONT, 0, "textures/levels", 256, 8, GL_CLAMP_TO_EDGE, GL_LINEAR,
			GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
		{"picture", TEXTURE_PICTURE, 0, "textures/picture", 32, 0, GL_CLAMP_TO_EDGE, GL_LINEAR,
			GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
		{"world", TEXTURE_WORLD, 0, "textures/levels", 256, 8, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR,
			GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
		{"world, poor man", TEXTURE_WORLD, 1, "textures/levels", 128, 7, GL_REPEAT, GL_LINEAR_MIPMAP_NEAREST,
			GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
		{"atlas", TEXTURE_ATLAS, 0, "textures/levels", 256, 8, GL_CLAMP_TO_EDGE, GL_LINEAR,
			GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
		{"unknown type", 9, 0, "textures/picture", 32, 0, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_RGBA8},
	};
	// Most rows expect a DXT1 internal format, which the GL can only give with this extension.
	ASSERT_TRUE(have_extension(ext_texture_compression_s3tc));
	for (const type_case &c : cases) {
		SCOPED_TRACE(c.label);
		// A name keeps the type of its first registration and several rows share a file, so each
		// row needs an empty cache.
		free_texture_cache();
		init_texture_cache();
		set_poor_man(c.poor);
		int handle = load_texture_cached(c.file, c.type);
		bind_texture(handle);
		ASSERT_NE(0u, texture_handles[handle].id);
		EXPECT_EQ(c.width, bound_level_value(GL_TEXTURE_WIDTH));
		EXPECT_EQ(c.max_level, bound_parameter(GL_TEXTURE_MAX_LEVEL));
		EXPECT_EQ(c.wrap, bound_parameter(GL_TEXTURE_WRAP_S));
		EXPECT_EQ(c.wrap, bound_parameter(GL_TEXTURE_WRAP_T));
		EXPECT_EQ(GL_LINEAR, bound_parameter(GL_TEXTURE_MAG_FILTER));
		EXPECT_EQ(c.min_filter, bound_parameter(GL_TEXTURE_MIN_FILTER));
		EXPECT_EQ(c.internal_format, bound_level_value(GL_TEXTURE_INTERNAL_FORMAT));
		// The last level must exist and be one pixel wide: 256 >> 8 and 128 >> 7 are both 1.
		if (c.max_level > 0) {
			EXPECT_EQ(1, bound_level_value(GL_TEXTURE_WIDTH, c.max_level));
		}
	}
}

// The setting is applied when a texture is loaded, so the cache has to be unloaded before the next
// bind can show it.
TEST_F(TextureCache, PoorManTakesEffectAfterUnload)
{
	solid("textures/levels.dds", 64, 64, {200, 40, 40}, "DDS:", "-define dds:compression=dxt1 -define dds:mipmaps=6");
	int handle = load_texture_cached("textures/levels", TEXTURE_WORLD);
	bind_texture(handle);
	EXPECT_EQ(64, bound_level_value(GL_TEXTURE_WIDTH));
	int size = texture_handles[handle].size;

	set_poor_man(1);
	unload_texture_cache();
	EXPECT_EQ(0u, texture_handles[handle].id);
	EXPECT_EQ(0, texture_cache->total_size);
	bind_texture(handle);
	EXPECT_EQ(32, bound_level_value(GL_TEXTURE_WIDTH));
	// The dropped top level alone took 64 * 64 / 2 = 2048 bytes, and the cache total must follow
	// the smaller size.
	EXPECT_LT(texture_handles[handle].size, size);
	EXPECT_EQ(texture_handles[handle].size, texture_cache->total_size);
}

// Two pixels of each uncompressed image format and how the GL gives them
// back as RGBA. Channel values are exact in the stored bit depths.
struct format_case {
	// An IMAGE_ constant; pixels holds the bytes as stored, rgba the eight bytes expected back.
	uint32_t format;
	std::vector<uint8_t> pixels;
	std::vector<uint8_t> rgba;
};

TEST_F(TextureCache, BuildTextureUploadsEachPixelFormat)
{
	// In the first row the bytes C4 F8 form the word F8C4: A is F, R is 8, G is C, B is 4. Each
	// nibble widens to eight bits by doubling its digit, giving 88 CC 44 FF in RGBA order.
	const format_case cases[] = {
		// 16-bit words, little-endian: A4 R4 G4 B4.
		{IMAGE_ARGB4, {0xC4, 0xF8, 0xF0, 0x70}, {0x88, 0xCC, 0x44, 0xFF, 0x00, 0xFF, 0x00, 0x77}},
		{IMAGE_RGB8, {10, 20, 30, 40, 50, 60}, {10, 20, 30, 255, 40, 50, 60, 255}},
		// R5 G6 B5.
		{IMAGE_R5G6B5, {0x00, 0xF8, 0xFF, 0x07}, {255, 0, 0, 255, 0, 255, 255, 255}},
		{IMAGE_RGBA8, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
		{IMAGE_BGR8, {30, 20, 10, 60, 50, 40}, {10, 20, 30, 255, 40, 50, 60, 255}},
		{IMAGE_BGRA8, {3, 2, 1, 4, 7, 6, 5, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
		// A1 R5 G5 B5.
		{IMAGE_A1RGB5, {0x1F, 0xFC, 0xE0, 0x03}, {255, 0, 255, 255, 0, 255, 0, 0}},
		{IMAGE_A8, {7, 200}, {0, 0, 0, 7, 0, 0, 0, 200}},
		// Read back, luminance lands in red only.
		{IMAGE_L8, {7, 200}, {7, 0, 0, 255, 200, 0, 0, 255}},
		{IMAGE_LA8, {7, 100, 200, 50}, {7, 0, 0, 100, 200, 0, 0, 50}},
	};
	for (const format_case &c : cases) {
		SCOPED_TRACE(c.format);
		// The rows are const and image.data takes a writable pointer, so each case works on a
		// copy.
		std::vector<uint8_t> data = c.pixels;
		image_record image;
		// Fields not set below must read as zero.
		memset(&image, 0, sizeof(image));
		image.data = data.data();
		image.width = 2;
		image.height = 1;
		image.mipmaps = 1;
		image.sizes[0] = static_cast<uint32_t>(data.size());
		image.format = c.format;
		uint32_t id = build_texture(&image, 0, GL_LINEAR, 0, TEXTURE_FORMAT_KEEP);
		ASSERT_NE(0u, id);
		// build_texture leaves the new texture bound and noted in last_texture, which is why
		// bound_pixels can read it without a bind.
		EXPECT_EQ(static_cast<int>(id), last_texture);
		EXPECT_EQ(static_cast<GLint>(id), current_binding());
		EXPECT_EQ(c.rgba, bound_pixels());
		// delete_texture takes the address because it also clears the caller's id.
		delete_texture(&id);
		EXPECT_EQ(0u, id);
	}
}

TEST_F(TextureCache, BuildTextureRefusesUnknownFormats)
{
	uint8_t pixels[4] = {1, 2, 3, 4};
	image_record image;
	memset(&image, 0, sizeof(image));
	image.data = pixels;
	image.width = 1;
	image.height = 1;
	image.mipmaps = 1;
	image.sizes[0] = 4;

	image.format = 15;
	EXPECT_EQ(0u, build_texture(&image, 0, GL_LINEAR, 0, TEXTURE_FORMAT_KEEP));
	EXPECT_EQ(1, logged_count("Unsupported image format (15)"));
	// The source is now valid, so the refusal can only come from the requested texture format.
	image.format = IMAGE_RGBA8;
	EXPECT_EQ(0u, build_texture(&image, 0, GL_LINEAR, 0, 14));
	EXPECT_EQ(1, logged_count("Unsupported texture format (14)"));

	// A compressed request of plain pixels is compressed by the GL.
	uint32_t id = build_texture(&image, 0, GL_LINEAR, 0, TEXTURE_FORMAT_DXT5);
	ASSERT_NE(0u, id);
	EXPECT_EQ(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, bound_level_value(GL_TEXTURE_INTERNAL_FORMAT));
	delete_texture(&id);
}

TEST_F(TextureCache, CompressedSourcesNeedTheirExtension)
{
	// An all-white DXT1 block.
	uint8_t block[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
	image_record image;
	memset(&image, 0, sizeof(image));
	image.data = block;
	image.width = 4;
	image.height = 4;
	image.mipmaps = 1;
	image.sizes[0] = sizeof(block);
	image.format = IMAGE_DXT1;

	// One block covers 4 x 4 pixels, so the readback is 16 * 4 = 64 bytes.
	uint32_t id = build_texture(&image, 1, GL_LINEAR, 1, TEXTURE_FORMAT_RGBA8);
	ASSERT_NE(0u, id);
	std::vector<uint8_t> pixels = bound_pixels();
	ASSERT_EQ(64u, pixels.size());
	EXPECT_EQ(std::vector<uint8_t>(64, 0xFF), pixels);
	delete_texture(&id);

	// extensions is shared by the whole program. Only EXPECT checks stand between here and the
	// restore, so a failing check cannot leave the bits cleared for later tests.
	uint64_t all = extensions;
	extensions &= ~(uint64_t(1) << ext_texture_compression_s3tc);
	EXPECT_EQ(0u, build_texture(&image, 1, GL_LINEAR, 0, TEXTURE_FORMAT_KEEP));
	EXPECT_EQ(1, logged_count("Can't use s3tc compressed source formats because GL_EXT_texture_compression_s3tc "
	                          "is not supported."));
	// Both bits are now clear, and the message expected is the one for the general extension, so
	// that check comes first.
	extensions &= ~(uint64_t(1) << arb_texture_compression);
	EXPECT_EQ(0u, build_texture(&image, 1, GL_LINEAR, 0, TEXTURE_FORMAT_KEEP));
	EXPECT_EQ(1, logged_count("Can't use compressed source formats because GL_ARB_texture_compression is not "
	                          "supported."));
	extensions = all;
}

} // namespace

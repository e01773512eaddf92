// One texture given back to the cache (unload_texture, used for the
// pictures of the screens before the game once the game shows): its GL
// texture goes, its handle stays and loads the same picture again on the
// next bind; the other textures stay loaded; handles out of range are
// ignored.
#include <gtest/gtest.h>

#include <vector>

#include <GL/gl.h>

#include "render/textures.h"
#include "render/texture_fixture.h"

using texturetest::bound_pixels;
using texturetest::current_binding;

namespace
{

class TextureUnload : public texturetest::TextureTest
{
};

TEST_F(TextureUnload, OneTextureGoesAndLoadsAgainOnItsNextBind)
{
	solid("textures/back.png", 4, 4, {255, 0, 0});
	solid("textures/other.png", 4, 4, {0, 255, 0});
	int back = load_texture_cached("textures/back", TEXTURE_PICTURE);
	int other = load_texture_cached("textures/other", TEXTURE_INTERFACE);
	bind_texture(back);
	bind_texture(other);
	ASSERT_NE(0u, texture_handles[back].id);
	const uint32_t other_id = texture_handles[other].id;
	ASSERT_NE(0u, other_id);

	unload_texture(back);
	EXPECT_EQ(0u, texture_handles[back].id);
	EXPECT_EQ(0, texture_handles[back].size);
	EXPECT_EQ(0, texture_handles[back].failed) << "an unloaded texture is not a failed one";
	EXPECT_EQ(other_id, texture_handles[other].id) << "the other texture stays";

	bind_texture(back);
	EXPECT_NE(0u, texture_handles[back].id);
	EXPECT_EQ(static_cast<GLint>(texture_handles[back].id), current_binding());
	std::vector<uint8_t> pixels = bound_pixels();
	ASSERT_FALSE(pixels.empty());
	EXPECT_EQ(255, pixels[0]);
	EXPECT_EQ(0, pixels[1]);
}

TEST_F(TextureUnload, HandlesOutOfRangeAndUnloadedOnesAreIgnored)
{
	solid("textures/back.png", 4, 4, {255, 0, 0});
	int back = load_texture_cached("textures/back", TEXTURE_PICTURE);
	unload_texture(back);
	unload_texture(-1);
	unload_texture(texture_handles_used);
	unload_texture(TEXTURE_HANDLES_MAX);
	EXPECT_EQ(0u, texture_handles[back].id);
	bind_texture(back);
	EXPECT_NE(0u, texture_handles[back].id);
}

} // namespace

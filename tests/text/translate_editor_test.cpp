/*
 * Tests the smaller set of texts registered in the map editor's build: the particle group comes
 * first in errors, and texts outside it keep their defaults. Each test that registers the texts
 * releases them before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/translate.h"
#include "text/translate_fixtures.h"
#include "world/particles.h"

namespace
{

TEST(EditorTranslations, OnlyTheParticleTextsAreRegistered)
{
	init_translatables();
	ASSERT_NE(nullptr, errors);
	EXPECT_STREQ("particles", errors[0].name);
	EXPECT_EQ(10, errors[0].count);
	EXPECT_STREQ("Using point sprites", point_sprites_enabled);
	EXPECT_STREQ("systems", part_sys_str);

	// No misc group is registered here, so its error text is passed over, while the accented
	// particle text arrives as Latin-1.
	trtest::apply("<errors><particles><system>syst\xc3\xa8mes</system></particles>"
		      "<misc><error>Erreur</error></misc></errors>",
		      errors, ERRORS_GROUPS_COUNT, XML_STRINGS);
	EXPECT_STREQ("syst\xe8mes", part_sys_str);
	EXPECT_STREQ("Error", reg_error_str);
	trtest::release_all();
}

TEST(EditorTranslations, OtherTextsStillHoldTheirDefaults)
{
	init_translatables();
	EXPECT_STREQ("Can't open file", cant_open_file);
	EXPECT_STREQ("Notepad", w_note_str);
	EXPECT_STREQ("Walk", tt_walk);
	trtest::release_all();
}

TEST(EditorTranslations, OptionLabelsAreOnlyWritten)
{
	distring label;
	add_options_distringid("zoom", &label, "Zoom", "Camera zoom");
	EXPECT_STREQ("Zoom", label.name);
	EXPECT_STREQ("Camera zoom", label.desc);
}

} // namespace

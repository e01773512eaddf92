// Where the inventory puts an item's description under its window: beside
// the help line when the help is short, on the line below it when the help
// runs past the description's place (the pick-up help in French and in
// English does), against the window's bottom without a help.
#include <gtest/gtest.h>

#include "hud/hud.h"
#include "items/items.h"

namespace
{

const int height = 300;

TEST(ItemDescriptionRow, ShortHelpKeepsTheDescriptionBesideIt)
{
	ASSERT_LT(tooltip_width("Regarder"), 260);
	EXPECT_EQ(height + 10, item_description_y(height, "Regarder"));
}

TEST(ItemDescriptionRow, TheDescriptionGoesBelowAHelpThatReachesItsPlace)
{
	const struct {
		const char *help;
		int lines;
	} cases[] = {
		{"Pickup item. +ctrl/+alt to drop/store all", 1},
		{"Ramasser l'objet. +Ctrl/+Alt : tout jeter/tout ranger", 1},
		{"Ramasser l'objet. +Ctrl/+Alt : tout jeter/tout ranger\nseconde ligne", 2},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.help);
		ASSERT_GE(tooltip_width(c.help), 260);
		// Below the help's box: its lines of 15 pixels and its margins.
		EXPECT_EQ(height + 10 + c.lines * 15 + 4 + 1, item_description_y(height, c.help));
	}
}

TEST(ItemDescriptionRow, WithoutHelpTheDescriptionSitsAgainstTheWindow)
{
	EXPECT_EQ(height - 5, item_description_y(height, nullptr));
	EXPECT_EQ(height - 5, item_description_y(height, ""));
}

} // namespace

// The slots of the window table, in a program of their own so that slot 0
// belongs to the first window a test makes (no context menu, no drawing).
#include <gtest/gtest.h>

#include "gui/qvwindows.h"

namespace
{

int count_used()
{
	int n = 0;
	for (int i = 0; i < windows_list.used_slots; i++)
		n += get_window_record(i) != nullptr;
	return n;
}

TEST(WindowSlots, SlotZeroIsNeverReusedAndAtMost127SlotsAreUsed)
{
	int first = create_window("first", -1, 0, 0, 0, 10, 10, 0);
	ASSERT_EQ(0, first);
	int second = create_window("second", -1, 0, 0, 0, 10, 10, 0);
	ASSERT_EQ(1, second);
	destroy_window(first);
	EXPECT_EQ(2, create_window("third", -1, 0, 0, 0, 10, 10, 0)) << "slot 0 stays free: appended";
	destroy_window(second);
	EXPECT_EQ(1, create_window("fourth", -1, 0, 0, 0, 10, 10, 0)) << "the first free slot from 1";

	int last = 0;
	while ((last = create_window("w", -1, 0, 0, 0, 10, 10, 0)) >= 0) {
	}
	EXPECT_EQ(-1, last);
	EXPECT_EQ(127, windows_list.used_slots);
	EXPECT_EQ(126, count_used()) << "slot 0 is lost for good";
	destroy_window(5);
	EXPECT_EQ(5, create_window("again", -1, 0, 0, 0, 10, 10, 0));
	EXPECT_EQ(-1, create_window("full", -1, 0, 0, 0, 10, 10, 0));
}

} // namespace

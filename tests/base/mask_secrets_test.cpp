/*
 * Feeds option and setting texts to mask_secrets and compares the returned string with the
 * expected masked one. The parameterised cases use a buffer larger than their text needs, as the
 * mask can be longer than the value it replaces. A separate test covers buffers too small for the
 * result.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/qvloggingwrapper.h"

namespace
{

struct MaskCase
{
	const char *text;
	const char *masked;
};

class MaskSecrets : public testing::TestWithParam<MaskCase>
{
};

TEST_P(MaskSecrets, HidesEveryPasswordValue)
{
	char buf[256];
	EXPECT_STREQ(GetParam().masked, mask_secrets(GetParam().text, buf, sizeof(buf)));
}

// The mask is eight asterisks whatever the value's length, so "one" and "hunter2" come out alike
// and the length is not shown either.
INSTANTIATE_TEST_SUITE_P(Forms, MaskSecrets,
	testing::Values(MaskCase{"password=hunter2", "password=********"},
		MaskCase{"--password=hunter2", "--password=********"},
		MaskCase{"#password= \"my secret\"", "#password= \"********\""},
		MaskCase{"#password = \"x\" # keep", "#password = \"********\" # keep"},
		MaskCase{"password hunter2", "password ********"},
		MaskCase{"PassWord=Hunter2", "PassWord=********"},
		MaskCase{"valdrune -p hunter2 --full_screen=1 test", "valdrune -p ******** --full_screen=1 test"},
		MaskCase{"valdrune -p=hunter2 test", "valdrune -p=******** test"},
		MaskCase{"a --password=one -p two", "a --password=******** -p ********"},
		MaskCase{"#password= \"open", "#password= \"********"},
		// Neither a password key nor its short option.
		MaskCase{"--full_screen=1", "--full_screen=1"},
		MaskCase{"passwords=3 old_password=x", "passwords=3 old_password=x"},
		MaskCase{"-pgain 2 x-p y", "-pgain 2 x-p y"},
		MaskCase{"-p --debug", "-p --debug"},
		MaskCase{"password=", "password="},
		MaskCase{"password", "password"},
		MaskCase{"", ""}));

TEST(MaskSecretsBuffer, IsCutToTheBufferAndStaysTerminated)
{
	char buf[12];
	// The 9 characters of "password=", two asterisks and the terminator fill the 12 bytes exactly.
	EXPECT_STREQ("password=**", mask_secrets("password=hunter2", buf, sizeof(buf)));
	// A size of 0 has no room even for a terminator, yet the result must still read as an empty
	// string.
	EXPECT_STREQ("", mask_secrets("password=hunter2", buf, 0));
}

} // namespace

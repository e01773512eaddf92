// The inventory's French button captions, as data/languages/fr gives them,
// read well once split in two lines of three characters: no letter is cut
// off and no word is broken in two.
#include <gtest/gtest.h>

#include <string>

#include "items/items.h"
#include "support/test_support.h"

namespace
{

// The text of <name>...</name> in the file, "" when it is missing.
std::string element(const std::string &xml, const std::string &name)
{
	const std::string open = "<" + name + ">", close = "</" + name + ">";
	const size_t start = xml.find(open);
	if (start == std::string::npos)
		return std::string();
	const size_t end = xml.find(close, start);
	return end == std::string::npos ? std::string() : xml.substr(start + open.size(), end - start - open.size());
}

std::string without(const std::string &text, char gone)
{
	std::string out;
	for (char c : text)
		if (c != gone)
			out += c;
	return out;
}

TEST(FrenchCaptions, TheInventoryButtonsKeepEveryLetterAndBreakNoWord)
{
	const std::string help = qvtest::read_file(QV_SOURCE_DIR "/data/languages/fr/strings/help.xml");
	ASSERT_FALSE(help.empty());
	for (const char *name : {"getall", "drpall", "mixone", "mixall"}) {
		const std::string caption = element(help, name);
		ASSERT_FALSE(caption.empty()) << name;
		char label[32];
		split_button_label(caption.c_str(), label, sizeof(label));
		EXPECT_EQ(without(caption, ' '), without(without(label, '\n'), ' ')) << name << ": a letter is cut off";
		// Two halves: the first ends where a word ends.
		EXPECT_TRUE(caption.size() <= 3 || caption[3] == ' ' || caption[2] == ' ') << name << ": \"" << caption
											      << "\" splits a word";
	}
}

} // namespace

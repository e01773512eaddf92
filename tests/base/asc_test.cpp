/*
 * Checks the general text helpers: comparing, searching, trimming, wrapping into lines, converting
 * between UTF-8 and ISO-8859-1, and reading values from XML nodes. Most cases are tables run
 * through one loop, with the input in the failure message. Ownership differs between helpers, and
 * the tests show it by what they free: converted texts and line arrays belong to the caller, while
 * the text for a missing property is shared. XML cases parse a short document through XmlDoc and
 * pass its nodes on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "support/test_support.h"

namespace
{

// Takes over an array ended by a null pointer: each line is copied and freed, then the array
// itself. A null array gives an empty vector, so a test that must tell null apart has to check the
// pointer directly.
std::vector<std::string> take_lines(char **lines)
{
	std::vector<std::string> out;
	if (!lines)
		return out;
	for (char **p = lines; *p; p++) {
		out.push_back(*p);
		free(*p);
	}
	free(lines);
	return out;
}

// A parsed document whose root is the element under test.
class XmlDoc
{
public:
	// A text that can't be parsed leaves doc_ null, and root() then gives null as well.
	explicit XmlDoc(const std::string &xml)
		: doc_(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "test.xml", NULL, 0))
	{
	}
	~XmlDoc() { xmlFreeDoc(doc_); }
	// Two copies would both free the same document.
	XmlDoc(const XmlDoc &) = delete;
	XmlDoc &operator=(const XmlDoc &) = delete;

	// The node belongs to the document and is valid only while this object lives.
	xmlNode *root() const { return xmlDocGetRootElement(doc_); }

private:
	xmlDoc *doc_;
};

// Everything the log files of the temporary home hold.
std::string read_all_logs(const std::string &dir)
{
	std::string all;
	DIR *d = opendir(dir.c_str());
	// A missing directory counts as empty logs.
	if (!d)
		return all;
	while (struct dirent *e = readdir(d)) {
		// Skips "." and ".." along with hidden files.
		if (e->d_name[0] != '.')
			all += qvtest::read_file(dir + "/" + e->d_name);
	}
	closedir(d);
	return all;
}

} // namespace

struct CompareCase {
	const char *a;
	const char *b;
	int equal;
};

TEST(MyStrcompare, FoldsOnlyAsciiLettersAndNeedsEqualLength)
{
	// Bytes 0xC9 and 0xE9 are the two cases of one accented letter in ISO-8859-1 and must stay
	// different. "[" and "{" are 0x20 apart, just like "A" and "a", so folding by that bit alone
	// would wrongly make them equal.
	const CompareCase cases[] = {
		{"Abc", "aBC", 1},
		{"abc", "abcd", 0},
		{"abcd", "abc", 0},
		{"", "", 1},
		{"\xc9", "\xe9", 0},
		{"\xc9t\xc9", "\xc9T\xc9", 1},
		{"[", "{", 0},
	};
	for (const CompareCase &c : cases)
		EXPECT_EQ(c.equal, my_strcompare(c.a, c.b)) << c.a << " / " << c.b;
}

TEST(MyStrncompare, ComparesExactlyLenBytes)
{
	// The first six bytes, "hello" and the blank, match; the seventh sets "t" against "w".
	EXPECT_EQ(1, my_strncompare("HELLO there", "hello world", 6));
	EXPECT_EQ(0, my_strncompare("HELLO there", "hello world", 7));
	// The terminator takes part: "ab" and "abc" differ in their third byte.
	EXPECT_EQ(0, my_strncompare("ab", "abc", 3));
	EXPECT_EQ(1, my_strncompare("ab", "AB", 3));
}

TEST(SafeStrcasestr, FindsWithinTheGivenLengthsOnly)
{
	const char *hay = "Hello World";
	// The match covers bytes 6 to 10, so it needs the full length of 11.
	EXPECT_EQ(hay + 6, safe_strcasestr(hay, 11, "wORLD", 5));
	EXPECT_EQ(hay, safe_strcasestr(hay, 11, "HELLO", 5));
	EXPECT_EQ(nullptr, safe_strcasestr(hay, 11, "worlds", 6));
	// The match must end inside haystack_len.
	EXPECT_EQ(nullptr, safe_strcasestr(hay, 10, "world", 5));
	EXPECT_EQ(nullptr, safe_strcasestr("ab", 2, "abc", 3));
	// The search stops at the haystack's terminator.
	const char buf[] = {'a', 'b', '\0', 'c', 'd'};
	EXPECT_EQ(nullptr, safe_strcasestr(buf, sizeof(buf), "cd", 2));
}

TEST(GetStringOccurance, GivesStartOrEndOfTheKey)
{
	const char *text = "name = x\nSize = 5";
	int len = static_cast<int>(strlen(text));
	EXPECT_EQ(9, get_string_occurance("size", text, len, 1));
	// The last argument picks the start (1) or the position just after the key (0): "Size" begins
	// at 9 and ends at 13. That is also why a length of 12 no longer finds it.
	EXPECT_EQ(13, get_string_occurance("size", text, len, 0));
	EXPECT_EQ(0, get_string_occurance("NAME", text, len, 1));
	EXPECT_EQ(4, get_string_occurance("NAME", text, len, 0));
	EXPECT_EQ(-1, get_string_occurance("colour", text, len, 1));
	EXPECT_EQ(-1, get_string_occurance("colour", text, len, 0));
	// The key must lie inside the first text_len bytes.
	EXPECT_EQ(-1, get_string_occurance("size", text, 12, 1));
	EXPECT_EQ(-1, get_string_occurance("name = x", text, 3, 1));
}

struct TrimCase {
	const char *in;
	const char *out;
};

TEST(XmlTrim, DropsEndsAndFoldsInnerWhiteSpace)
{
	const TrimCase cases[] = {
		{"  a \tb  ", "a b"},
		{"   ", ""},
		{"", ""},
		{"abc", "abc"},
		{"\r\n a\n\n\v\fb\r", "a b"},
		{" one  two   three ", "one two three"},
		// Bytes from 0x80 up are text, not white space.
		{"\xa0x \xe9", "\xa0x \xe9"},
	};
	for (const TrimCase &c : cases) {
		// Both functions edit the text in place, so each gets its own copy.
		std::string a = c.in;
		std::string b = c.in;
		EXPECT_STREQ(c.out, xmlTrim(&a[0])) << '"' << c.in << '"';
		EXPECT_STREQ(c.out, trim(&b[0])) << '"' << c.in << '"';
	}
	EXPECT_EQ(nullptr, xmlTrim(nullptr));
	EXPECT_EQ(nullptr, trim(nullptr));
}

struct UpperCase {
	const char *text;
	// With -1 the whole text is examined; with 0 there is nothing to judge and the answer is 0.
	int n;
	int upper;
};

TEST(MyIsupper, TellsCapitalTexts)
{
	// Two capitals alone are not enough. Digits are accepted after the capitals, as in "AB12", but
	// not in front of them or mixed in between.
	const UpperCase cases[] = {
		{"AB", -1, 0},
		{"HELLO", -1, 1},
		{"HeLLO", -1, 0},
		{"ABCD1", -1, 1},
		{"AB12", -1, 1},
		{"A1B2C3D", -1, 0},
		{"1ABC", -1, 0},
		{"HI THERE!", -1, 1},
		// Only the first n characters are examined.
		{"HELLo", 4, 1},
		{"HELLo", 5, 0},
		{"HELLO", 0, 0},
	};
	for (const UpperCase &c : cases)
		EXPECT_EQ(c.upper, my_isupper(c.text, c.n)) << c.text << " n=" << c.n;
	EXPECT_EQ(0, my_isupper(nullptr, -1));
}

TEST(MyTolower, LowersInPlace)
{
	// The last byte is an accented capital in ISO-8859-1, which is left as it is.
	char text[] = "AbC-Z\xc9";
	EXPECT_EQ(text, my_tolower(text));
	EXPECT_STREQ("abc-z\xc9", text);
	EXPECT_EQ(nullptr, my_tolower(nullptr));
}

struct CleanCase {
	const char *src;
	size_t size;
	const char *dst;
	int len;
};

TEST(CleanFileName, LowersAndTurnsBackslashes)
{
	// The size includes the terminator: with 6, five characters fit and the result is 5, the
	// length written and not that of the source.
	const CleanCase cases[] = {
		{"Maps\\Start.PNG", 64, "maps/start.png", 14},
		{"Maps\\Start.PNG", 6, "maps/", 5},
		{"Maps\\Start.PNG", 1, "", 0},
		{"", 64, "", 0},
		{"A/B\\\\C", 64, "a/b//c", 6},
	};
	for (const CleanCase &c : cases) {
		char dst[64];
		// Filled with a visible character so that a missing terminator would show in the
		// comparison.
		memset(dst, 'x', sizeof(dst));
		EXPECT_EQ(c.len, clean_file_name(dst, c.src, c.size)) << c.src << " size " << c.size;
		EXPECT_STREQ(c.dst, dst) << c.src << " size " << c.size;
	}
}

TEST(AppendChar, GrowsBy256WhenFull)
{
	// Starting from a null buffer, the first character allocates 256 bytes and the 257th makes it
	// 512, which is enough for all 300.
	char *buf = nullptr;
	int pos = 0;
	int capacity = 0;
	for (int i = 0; i < 300; i++)
		append_char(&buf, static_cast<char>('a' + i % 26), &pos, &capacity);
	EXPECT_EQ(300, pos);
	EXPECT_EQ(512, capacity);
	for (int i = 0; i < 300; i++)
		ASSERT_EQ('a' + i % 26, buf[i]) << i;
	free(buf);
}

struct SubstituteCase {
	const char *src;
	char c;
	const char *replacement;
	const char *out;
};

TEST(SubstituteCharWithString, ReplacesEveryOccurrence)
{
	const SubstituteCase cases[] = {
		{"a,b,c", ',', "", "abc"},
		{",a,", ',', "--", "--a--"},
		{"a b", ' ', "%20", "a%20b"},
		{"abc", 'x', "yyy", "abc"},
		{"", ',', "x", ""},
		{"aaa", 'a', "a", "aaa"},
	};
	for (const SubstituteCase &c : cases) {
		// A null pointer asks the function to allocate; the result is the caller's to free.
		char *dst = nullptr;
		char *ret = substitute_char_with_string(c.src, &dst, c.c, c.replacement);
		EXPECT_EQ(dst, ret);
		EXPECT_STREQ(c.out, dst) << c.src;
		free(dst);
	}
}

TEST(SubstituteCharWithString, ReusesTheGivenBuffer)
{
	// Two bytes can't hold "1::2::3", which needs eight, so the block has to grow. The pointer is
	// passed by address because growing may move it; the old text is overwritten.
	char *dst = static_cast<char *>(malloc(2));
	strcpy(dst, "z");
	substitute_char_with_string("1.2.3", &dst, '.', "::");
	EXPECT_STREQ("1::2::3", dst);
	substitute_char_with_string("1.2", &dst, '.', "");
	EXPECT_STREQ("12", dst);
	free(dst);
}

struct LinesCase {
	const char *text;
	int width;
	std::vector<std::string> lines;
};

TEST(GetLines, BreaksAtBlanksAndPunctuation)
{
	// In "un deux :trois" the first ten characters end at ":t". The blank before ":" is no place
	// to break, so the line ends after "un ". The rest has no break within ten characters and is
	// cut hard after "deux :troi", leaving "s".
	const LinesCase cases[] = {
		{"hello world again", 10, {"hello ", "world ", "again"}},
		{"abcdefghijklmno", 10, {"abcdefghij", "klmno"}},
		{"hello world", 11, {"hello world"}},
		{"ab\r\ncd", 10, {"ab", "cd"}},
		// A lone CR ends the visible text of its line.
		{"ab\rcd\nef", 10, {"ab", "ef"}},
		{"ab\r", 10, {"ab"}},
		{"ab\n\ncd\n", 10, {"ab", "", "cd"}},
		{"path/to/somewhere", 10, {"path/to/", "somewhere"}},
		{"abcd-efghijkl", 10, {"abcd-", "efghijkl"}},
		// A blank before ":" stays with it.
		{"un deux :trois", 10, {"un ", "deux :troi", "s"}},
		// A blank just past a full line is dropped, one more blank skipped.
		{"0123456789 abc", 10, {"0123456789", "abc"}},
		{"0123456789  abc", 10, {"0123456789", "abc"}},
		// A visible break just past a full line opens the next one.
		{"0123456789?abc", 10, {"0123456789", "?abc"}},
		{"abc", 1, {"a", "b", "c"}},
	};
	for (const LinesCase &c : cases)
		EXPECT_EQ(c.lines, take_lines(get_lines(c.text, c.width))) << '"' << c.text << "\" width " << c.width;
}

TEST(GetLines, EmptyOrNullTextGivesNull)
{
	// Checked on the pointer itself, because take_lines would turn null and an empty array into
	// the same result.
	EXPECT_EQ(nullptr, get_lines("", 10));
	EXPECT_EQ(nullptr, get_lines(nullptr, 10));
	EXPECT_EQ(nullptr, get_lines_dialogue("", 10));
	EXPECT_EQ(nullptr, get_lines_dialogue(nullptr, 10));
}

TEST(GetLinesDialogue, BreakCharacterOpensTheNextLine)
{
	// Where get_lines leaves the blank or hyphen at the end of a line, this one moves it to the
	// start of the next: "hello" and then " world". Nothing is dropped except line ends.
	const LinesCase cases[] = {
		{"hello world again", 10, {"hello", " world", " again"}},
		{"abcd-efghijkl", 10, {"abcd", "-efghijkl"}},
		{"well-known fact", 10, {"well-known", " fact"}},
		{"ab\r\ncd", 10, {"ab", "cd"}},
		{"abcdefghijklmno", 10, {"abcdefghij", "klmno"}},
		// A line feed ending a full line keeps what follows it.
		{"abc\n xyz", 4, {"abc", " xyz"}},
		{"abc\n\ndef", 4, {"abc", "", "def"}},
	};
	for (const LinesCase &c : cases)
		EXPECT_EQ(c.lines, take_lines(get_lines_dialogue(c.text, c.width))) << '"' << c.text << "\" width " << c.width;
	// The same two texts through get_lines, for contrast: the blank that follows the full line, or
	// its line feed, is dropped.
	std::vector<std::string> plain = {"well-known", "fact"};
	EXPECT_EQ(plain, take_lines(get_lines("well-known fact", 10)));
	plain = {"abc", "xyz"};
	EXPECT_EQ(plain, take_lines(get_lines("abc\n xyz", 4)));
}

TEST(FromUtf8, ConvertsLatin1AndRefusesTheRest)
{
	// Five bytes of UTF-8 become four characters, as the accented letter takes two.
	char *e = fromUTF8(BAD_CAST "caf\xc3\xa9", 5);
	ASSERT_NE(nullptr, e);
	EXPECT_STREQ("caf\xe9", e);
	free(e);

	// Empty input still gives an allocated text, which keeps it apart from the null of a refused
	// conversion.
	char *empty = fromUTF8(BAD_CAST "", 0);
	ASSERT_NE(nullptr, empty);
	EXPECT_STREQ("", empty);
	free(empty);

	const char *refused[] = {
		"\xe2\x82\xac",  // euro sign, outside ISO-8859-1
		"ab\xa9",        // continuation byte first
		"ab\xc3",        // sequence cut at the end
	};
	for (const char *text : refused)
		EXPECT_EQ(nullptr, fromUTF8(BAD_CAST text, static_cast<int>(strlen(text)))) << text;
}

TEST(ToUtf8, ConvertsAndRoundTrips)
{
	xmlChar *u = toUTF8("\xe9", 1);
	ASSERT_NE(nullptr, u);
	EXPECT_STREQ("\xc3\xa9", reinterpret_cast<char *>(u));
	free(u);

	// Only high bytes: the output fills twice the input length exactly.
	std::string latin(5000, '\xff');
	// One plain letter takes one byte and the other 4999 characters two each: 1 + 9998 = 9999.
	latin[0] = 'A';
	latin[2500] = '\xe9';
	xmlChar *wide = toUTF8(latin.data(), static_cast<int>(latin.size()));
	ASSERT_NE(nullptr, wide);
	int wide_len = xmlStrlen(wide);
	EXPECT_EQ(9999, wide_len);
	char *back = fromUTF8(wide, wide_len);
	ASSERT_NE(nullptr, back);
	EXPECT_EQ(latin, std::string(back));
	free(back);
	free(wide);

	xmlChar *none = toUTF8("", 0);
	ASSERT_NE(nullptr, none);
	EXPECT_STREQ("", reinterpret_cast<char *>(none));
	free(none);
}

TEST(MyXmlStrncopy, CutsAtMaxCharsAndFillsOrAllocates)
{
	EXPECT_EQ(-1, my_xmlStrncopy(nullptr, nullptr, 0));

	char *owned = nullptr;
	// The limit counts characters, not bytes: four characters here are five bytes of UTF-8. The
	// null pointer makes the function allocate the result.
	EXPECT_EQ(4, my_xmlStrncopy(&owned, "caf\xc3\xa9 cr\xc3\xa8me", 4));
	EXPECT_STREQ("caf\xe9", owned);
	free(owned);

	char buf[32];
	memset(buf, 'x', sizeof(buf));
	char *dst = buf;
	// A limit of 0 means the whole text. As dst already points to a buffer, that one is filled and
	// the pointer stays the same.
	EXPECT_EQ(10, my_xmlStrncopy(&dst, "caf\xc3\xa9 cr\xc3\xa8me", 0));
	EXPECT_EQ(buf, dst);
	EXPECT_STREQ("caf\xe9 cr\xe8me", buf);

	// max_chars beyond the text does not pad.
	EXPECT_EQ(2, my_xmlStrncopy(&dst, "ab", 50));
	EXPECT_STREQ("ab", buf);

	// Not UTF-8 at all: nothing to copy.
	owned = nullptr;
	EXPECT_EQ(0, my_xmlStrncopy(&owned, "ab\xff", 0));
	EXPECT_STREQ("", owned);
	free(owned);

	// Conversion stops at a character ISO-8859-1 lacks.
	owned = nullptr;
	// The result counts the three characters of the source, though only "a" was written, so it
	// can't be used as the length of the copy.
	EXPECT_EQ(3, my_xmlStrncopy(&owned, "a\xe2\x82\xac" "b", 0));
	EXPECT_STREQ("a", owned);
	free(owned);
}

TEST(MyUtf8ToIsolat1, AdvancesBothSides)
{
	char text[] = "\xc3\xa9t\xc3\xa9";
	char out[8] = {};
	char *in = text;
	size_t in_len = strlen(text);
	char *o = out;
	// One byte is held back for the terminator, already there because out starts as zeros. Three
	// characters are written, so 7 falls to 4.
	size_t out_len = sizeof(out) - 1;
	EXPECT_EQ(1, my_UTF8Toisolat1(&in, &in_len, &o, &out_len));
	EXPECT_STREQ("\xe9t\xe9", out);
	EXPECT_EQ(0u, in_len);
	EXPECT_EQ(sizeof(out) - 4, out_len);
}

TEST(GetBoolValue, AcceptsYesWordsOnly)
{
	// The content is trimmed and compared whole without regard to case, which is why "oui oui"
	// does not count as yes.
	const struct {
		const char *xml;
		int value;
	} cases[] = {
		{"<v> Oui </v>", 1},
		{"<v>VRAI</v>", 1},
		{"<v>yes</v>", 1},
		{"<v>True</v>", 1},
		{"<v>\n1\n</v>", 1},
		{"<v>no</v>", 0},
		{"<v>0</v>", 0},
		{"<v>oui oui</v>", 0},
		{"<v></v>", 0},
		{"<v/>", 0},
	};
	for (const auto &c : cases) {
		XmlDoc doc(c.xml);
		ASSERT_NE(nullptr, doc.root()) << c.xml;
		EXPECT_EQ(c.value, get_bool_value(doc.root())) << c.xml;
	}
	EXPECT_EQ(0, get_bool_value(nullptr));
}

TEST(GetStringValue, CopiesBoundedAndUnconverted)
{
	XmlDoc doc("<r><a>abcdef</a><b/><c>caf\xc3\xa9</c></r>");
	xmlNode *a = xmlFirstElementChild(doc.root());
	xmlNode *b = xmlNextElementSibling(a);
	xmlNode *c = xmlNextElementSibling(b);
	char buf[8] = "junk";
	// Size 4 leaves room for three characters and the terminator.
	get_string_value(buf, 4, a);
	EXPECT_STREQ("abc", buf);
	get_string_value(buf, sizeof(buf), a);
	EXPECT_STREQ("abcdef", buf);
	get_string_value(buf, sizeof(buf), b);
	EXPECT_STREQ("", buf);
	get_string_value(buf, sizeof(buf), c);
	// The two UTF-8 bytes are kept, as this helper does not convert to ISO-8859-1.
	EXPECT_STREQ("caf\xc3\xa9", buf);
	strcpy(buf, "junk");
	// A null node empties the buffer instead of leaving the old text.
	get_string_value(buf, sizeof(buf), nullptr);
	EXPECT_STREQ("", buf);
}

TEST(GetNumberValue, ReadsLeadingNumber)
{
	// Leading blanks are skipped and reading stops at the first character that can't belong to the
	// number. An empty element and a null node both give 0.
	XmlDoc doc("<r><i>  42abc</i><n>-7</n><f> 2.5x</f><e/></r>");
	xmlNode *i = xmlFirstElementChild(doc.root());
	xmlNode *n = xmlNextElementSibling(i);
	xmlNode *f = xmlNextElementSibling(n);
	xmlNode *e = xmlNextElementSibling(f);
	EXPECT_EQ(42, get_int_value(i));
	EXPECT_EQ(-7, get_int_value(n));
	EXPECT_EQ(0, get_int_value(e));
	EXPECT_EQ(0, get_int_value(nullptr));
	EXPECT_FLOAT_EQ(2.5f, get_float_value(f));
	EXPECT_FLOAT_EQ(0.0f, get_float_value(e));
	EXPECT_FLOAT_EQ(0.0f, get_float_value(nullptr));
}

TEST(GetItemStringValue, ReadsNamedChildOrKeepsDefault)
{
	// Both elements match "NAME" when case is ignored, and the first one wins. The text and the
	// comment ahead of them are passed over.
	XmlDoc doc("<item>text<!-- c --><Name>sword</Name><name>axe</name></item>");
	char buf[16] = "default";
	get_item_string_value(buf, sizeof(buf), doc.root(), BAD_CAST "colour");
	EXPECT_STREQ("default", buf);
	get_item_string_value(buf, sizeof(buf), doc.root(), BAD_CAST "NAME");
	EXPECT_STREQ("sword", buf);
	// A null item empties the buffer, whereas a missing child keeps the default.
	get_item_string_value(buf, sizeof(buf), nullptr, BAD_CAST "name");
	EXPECT_STREQ("", buf);
}

TEST(GetIntProperty, MatchesNameCaseInsensitively)
{
	// Only an attribute that is absent gives -1; one that is empty or not a number gives 0, and so
	// does a null node.
	XmlDoc doc("<n Count=\" 12\" empty=\"\" bad=\"x\"/>");
	EXPECT_EQ(12, get_int_property(doc.root(), "count"));
	EXPECT_EQ(0, get_int_property(doc.root(), "empty"));
	EXPECT_EQ(0, get_int_property(doc.root(), "bad"));
	EXPECT_EQ(-1, get_int_property(doc.root(), "missing"));
	EXPECT_EQ(0, get_int_property(nullptr, "count"));
}

TEST(GetStringProperty, ConvertsOrGivesSharedEmptyText)
{
	XmlDoc doc("<n Title=\"caf\xc3\xa9\" price=\"5\xe2\x82\xac\" blank=\"\"/>");
	char *title = get_string_property(doc.root(), "title");
	ASSERT_NE(nullptr, title);
	EXPECT_STREQ("caf\xe9", title);
	free(title);

	// The euro sign has no place in ISO-8859-1, so the conversion fails and gives null, not an
	// empty text.
	EXPECT_EQ(nullptr, get_string_property(doc.root(), "price"));

	// An attribute that is present but empty gives a text of its own, to be freed. The text for a
	// missing attribute looks the same but is shared and must not be freed.
	char *blank = get_string_property(doc.root(), "blank");
	ASSERT_NE(nullptr, blank);
	EXPECT_STREQ("", blank);
	free(blank);

	char *missing = get_string_property(doc.root(), "missing");
	ASSERT_NE(nullptr, missing);
	EXPECT_STREQ("", missing);
	// Comparing the pointers shows that each miss returns the very same text.
	EXPECT_EQ(missing, get_string_property(doc.root(), "other"));
	EXPECT_EQ(missing, get_string_property(nullptr, "title"));
}

// The row with the null name ends the table. Lookups return the number beside the name, not the
// row's position: "sword" is in row 0 but gives 1.
const dichar KINDS[] = {
	{"sword", 1},
	{"Shield", 2},
	{"axe", 3},
	{NULL, 0},
};

TEST(GetProperty, LooksTheValueUpInTheTable)
{
	XmlDoc doc("<item Type=\"SHIELD\" other=\"bow\"/>");
	EXPECT_EQ(2, get_property(doc.root(), "type", "item type", KINDS));
	EXPECT_EQ(-1, get_property(doc.root(), "other", "item type", KINDS));
	EXPECT_EQ(-1, get_property(doc.root(), "missing", "item type", KINDS));
	// A null node gives 0, a number no named row in KINDS uses, while an unknown value or a
	// missing attribute gives -1.
	EXPECT_EQ(0, get_property(nullptr, "type", "item type", KINDS));
}

TEST(FindDescriptionIndex, FirstMatchingRowOrLoggedMinusOne)
{
	// The home has to be replaced before logging starts, so that the log files land in the
	// temporary directory read below.
	std::string home = qvtest::use_temporary_home();
	init_logging("log");
	std::string log_dir = std::string(get_path_config()) + "log";

	EXPECT_EQ(1, find_description_index(KINDS, "SWORD", "weapon"));
	EXPECT_EQ(3, find_description_index(KINDS, "axe", "weapon"));
	EXPECT_EQ(-1, find_description_index(KINDS, "spear", "weapon"));
	XmlDoc doc("<item/>");
	EXPECT_EQ(-1, get_property(doc.root(), "type", "item type", KINDS));
	// Logging is ended before the files are read back.
	exit_logging();

	std::string logs = read_all_logs(log_dir);
	EXPECT_THAT(logs, testing::HasSubstr("Unknown weapon \"spear\"\n"));
	EXPECT_THAT(logs, testing::HasSubstr("Unable to find property type in node item\n"));
	// A lookup that succeeds must leave no line in the log.
	EXPECT_THAT(logs, testing::Not(testing::HasSubstr("SWORD")));
}

TEST(XmlGetNumber, ReadsExactAttributeName)
{
	XmlDoc doc("<n size=\"15\" scale=\"1.25\" Upper=\"3\"/>");
	EXPECT_EQ(15, xmlGetInt(doc.root(), "size"));
	// The case of the name matters here, unlike in get_int_property, and a missing attribute gives
	// 0 instead of -1.
	EXPECT_EQ(0, xmlGetInt(doc.root(), "upper"));
	EXPECT_EQ(3, xmlGetInt(doc.root(), "Upper"));
	EXPECT_EQ(0, xmlGetInt(doc.root(), "missing"));
	EXPECT_FLOAT_EQ(1.25f, xmlGetFloat(doc.root(), "scale"));
	EXPECT_FLOAT_EQ(0.0f, xmlGetFloat(doc.root(), "missing"));
}

/*
 * Checks the exception's full text, its copies and the macro that raises it. A table gives
 * constructor values with the exact text expected of them, and several tests share its rows
 * through make(). A second group raises from named functions, each of which notes the line of its
 * macro first, so that the recorded place can be compared. Some tests install a global locale that
 * groups digits, which would show in any number formatted through it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <string>

#include "exceptions/extendedexception.h"

using quorvane::ExtendedException;

namespace
{

// One set of constructor values and the text they should give. A line of 0 means that no place is
// known, and then file and function are left out of the text too.
struct FullTextCase {
	std::uint32_t number;
	const char *error_name;
	const char *description;
	const char *file;
	const char *function;
	std::uint32_t line;
	const char *expected;
};

const FullTextCase full_text_cases[] = {
	{2, "item_not_found", "Node is zero", "src/xml/xmlhelper.cpp", "get_node_name", 31,
		"EXTENDED EXCEPTION(2:item_not_found): Node is zero in get_node_name at src/xml/xmlhelper.cpp (line 31)"},
	{2, "item_not_found", "Node is zero", "src/xml/xmlhelper.cpp", "get_node_name", 0,
		"EXTENDED EXCEPTION(2:item_not_found): Node is zero"},
	{3, "io_error", "", "a.cpp", "f", 0,
		"EXTENDED EXCEPTION(3:io_error): "},
	{7, "internal_error", "", "a.cpp", "f", 5,
		"EXTENDED EXCEPTION(7:internal_error):  in f at a.cpp (line 5)"},
	{4294967295u, "x", "big", "b.cpp", "g", 4294967295u,
		"EXTENDED EXCEPTION(4294967295:x): big in g at b.cpp (line 4294967295)"},
	{12345, "x", "caract\xe8re", "c.cpp", "h", 100000,
		"EXTENDED EXCEPTION(12345:x): caract\xe8re in h at c.cpp (line 100000)"},
};

// The constructor takes the description before the error name, the other way round from the
// table's fields.
ExtendedException make(const FullTextCase &c)
{
	return ExtendedException(c.number, c.description, c.error_name, c.file, c.function, c.line);
}

// Groups thousands with a separator, so that a leak of the global locale
// into the text shows.
struct GroupingPunct: std::numpunct<char> {
	char do_thousands_sep() const override { return '\''; }
	std::string do_grouping() const override { return "\3"; }
};

// Installs the grouping locale for the length of a scope. With it, a stream that uses the global
// locale would print 1234567 as 1'234'567.
class GlobalLocaleWithGrouping
{
public:
	GlobalLocaleWithGrouping():
		old(std::locale::global(std::locale(std::locale::classic(), new GroupingPunct)))
	{
	}
	// Also runs when a failed assertion leaves the test early, so the grouping never reaches the
	// tests that follow.
	~GlobalLocaleWithGrouping() { std::locale::global(old); }

private:
	std::locale old;
};

} // namespace

TEST(ExtendedException, FullTextHasLocationOnlyWithALine)
{
	for (const FullTextCase &c: full_text_cases) {
		ExtendedException e = make(c);
		EXPECT_EQ(c.expected, e.get_full_description());
		EXPECT_STREQ(c.expected, e.what());
	}
}

TEST(ExtendedException, FullTextIgnoresTheGlobalLocale)
{
	GlobalLocaleWithGrouping grouping;
	ExtendedException e(1234567, "d", "n", "f.cpp", "fn", 98765);
	EXPECT_STREQ("EXTENDED EXCEPTION(1234567:n): d in fn at f.cpp (line 98765)", e.what());
}

// Compares addresses, not only text: both what() calls and get_full_description() must give the
// same stored string, so a pointer from what() stays good while the object is unchanged.
TEST(ExtendedException, WhatIsBuiltOnceAndStaysTheSame)
{
	ExtendedException e = make(full_text_cases[0]);
	const char *first = e.what();
	const char *second = e.what();
	EXPECT_EQ(first, second);
	EXPECT_EQ(first, e.get_full_description().c_str());
	EXPECT_STREQ(full_text_cases[0].expected, second);
}

TEST(ExtendedException, AccessorsGiveTheConstructorValues)
{
	ExtendedException e(3, "the description", "io_error", "some/file.cpp", "a_function", 77);
	EXPECT_EQ(3u, e.get_number());
	EXPECT_EQ("the description", e.get_description());
	EXPECT_EQ("some/file.cpp", e.get_file());
	EXPECT_EQ("a_function", e.get_function());
	EXPECT_EQ(77u, e.get_line());
}

// The original's text is built before the copy is made. The copy must still have its own buffer,
// or its pointer would dangle once the original is gone.
TEST(ExtendedException, CopyBuildsTheSameTextOfItsOwn)
{
	ExtendedException original = make(full_text_cases[0]);
	const char *original_text = original.what();
	ExtendedException copy(original);
	EXPECT_NE(original_text, copy.what());
	EXPECT_STREQ(original_text, copy.what());
	EXPECT_EQ(original.get_line(), copy.get_line());
	EXPECT_EQ(original.get_number(), copy.get_number());
}

// The target's text is built first, so a text kept across the assignment would show as the old
// one. The assignment to itself goes through a reference and must leave the values whole.
TEST(ExtendedException, AssignmentReplacesABuiltText)
{
	ExtendedException target = make(full_text_cases[0]);
	EXPECT_STREQ(full_text_cases[0].expected, target.what());
	const ExtendedException source = make(full_text_cases[3]);
	target = source;
	EXPECT_STREQ(full_text_cases[3].expected, target.what());
	EXPECT_EQ("f", target.get_function());
	EXPECT_EQ(5u, target.get_line());

	const ExtendedException &same = target;
	target = same;
	EXPECT_STREQ(full_text_cases[3].expected, target.what());
}

// Caught by reference to the base class: catching by value would slice the object and lose its
// text.
TEST(ExtendedException, CaughtAsStandardException)
{
	try {
		throw make(full_text_cases[1]);
	} catch (const std::exception &e) {
		EXPECT_STREQ(full_text_cases[1].expected, e.what());
		return;
	}
	FAIL() << "not caught as std::exception";
}

// The raise helper, from named functions so that the recorded function,
// file and line can be checked.
namespace
{

// The line of the latest macro, set by the function about to raise. The assignment must stay
// directly above the macro, because it stores __LINE__ + 1.
int raise_line = 0;

void raise_item_not_found(int index)
{
	raise_line = __LINE__ + 1;
	EXTENDED_EXCEPTION(item_not_found, "Entry " << index << " of " << std::string("list") << ' ' << 2.5);
}

void raise_io_error()
{
	raise_line = __LINE__ + 1;
	EXTENDED_EXCEPTION(io_error, "XML parser error");
}

// Raises from a member function: the recorded name is expected without its class, as
// "raise_from_member".
struct Raiser {
	static void raise_from_member()
	{
		raise_line = __LINE__ + 1;
		EXTENDED_EXCEPTION(internal_error, "Reader is zero");
	}
};

struct RaiseCase {
	void (*raise)();
	std::uint32_t number;
	const char *name;
	const char *description;
	const char *function;
};

// The table holds functions without arguments, so this one supplies the number. The recorded
// function is still the inner one, where the macro stands.
void raise_item_not_found_1234567()
{
	raise_item_not_found(1234567);
}

} // namespace

TEST(ExtendedExceptionMacro, RecordsCodeNameAndRaisingPlace)
{
	const RaiseCase cases[] = {
		{raise_item_not_found_1234567, 2, "item_not_found", "Entry 1234567 of list 2.5", "raise_item_not_found"},
		{raise_io_error, 3, "io_error", "XML parser error", "raise_io_error"},
		{Raiser::raise_from_member, 7, "internal_error", "Reader is zero", "raise_from_member"},
	};
	// In force while the macro builds its description, so "Entry 1234567" and the line number must
	// come out without separators.
	GlobalLocaleWithGrouping grouping;
	for (const RaiseCase &c: cases) {
		try {
			c.raise();
			// Reached only if nothing was thrown; the loop then goes on to the next case.
			ADD_FAILURE() << c.function << " raised nothing";
		} catch (const ExtendedException &e) {
			EXPECT_EQ(c.number, e.get_number());
			EXPECT_EQ(c.description, e.get_description());
			EXPECT_EQ(c.function, e.get_function());
			EXPECT_EQ(__FILE__, e.get_file());
			EXPECT_EQ(static_cast<std::uint32_t>(raise_line), e.get_line());
			const std::string expected = std::string("EXTENDED EXCEPTION(") + std::to_string(c.number) + ":" +
				c.name + "): " + c.description + " in " + c.function + " at " + __FILE__ +
				" (line " + std::to_string(raise_line) + ")";
			EXPECT_EQ(expected, e.what());
		}
	}
}

TEST(ExtendedExceptionMacro, CodesHaveTheirNumbers)
{
	EXPECT_EQ(2, ExtendedException::item_not_found);
	EXPECT_EQ(3, ExtendedException::io_error);
	EXPECT_EQ(7, ExtendedException::internal_error);
}

/*
 * Checks two groups of helpers over libxml2, one walking a parsed tree and one stepping a text
 * reader, on small documents held in memory. Doc and Reader own the libxml2 objects for the length
 * of a case, and raised_by turns a thrown ExtendedException into a record whose fields can be
 * compared. The tree tests separate a null result, which means that no such element follows, from
 * a null argument, which raises in the navigating and value helpers. The reader tests separate the
 * end of the document, a parse error and a null reader by error number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include "xml/xmlhelper.h"

using quorvane::ExtendedException;

namespace
{

// A parsed document, freed with the object.
class Doc
{
public:
	// The two flags keep parser messages off the test output. Input that cannot be parsed leaves
	// doc null, and root() is then null as well.
	explicit Doc(const std::string &xml):
		doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "test.xml", nullptr,
			XML_PARSE_NOERROR | XML_PARSE_NOWARNING))
	{
	}
	~Doc() { xmlFreeDoc(doc); }
	// A copy would free the same document twice.
	Doc(const Doc &) = delete;
	Doc &operator=(const Doc &) = delete;

	// The node belongs to the document, so it must not be used after this object is gone.
	xmlNodePtr root() const { return xmlDocGetRootElement(doc); }
	xmlDocPtr get() const { return doc; }

private:
	xmlDocPtr doc;
};

// Installed in place of libxml2's own reporting; the failure still reaches the caller through the
// result of the read.
void ignore_reader_error(void *, const char *, xmlParserSeverities, xmlTextReaderLocatorPtr)
{
}

// A text reader over a document in memory, freed with the object; parse
// errors are kept off the test output.
class Reader
{
public:
	explicit Reader(const std::string &xml):
		text(xml),
		reader(xmlReaderForMemory(text.data(), static_cast<int>(text.size()), "test.xml", nullptr, 0))
	{
		xmlTextReaderSetErrorHandler(reader, ignore_reader_error, nullptr);
	}
	// Walks a tree that is already parsed. The reader does not own it, so the Doc has to outlive
	// this object; text stays empty here.
	explicit Reader(xmlDocPtr doc): reader(xmlReaderWalker(doc)) {}
	~Reader() { xmlFreeTextReader(reader); }
	Reader(const Reader &) = delete;
	Reader &operator=(const Reader &) = delete;

	xmlTextReaderPtr get() const { return reader; }
	int type() const { return xmlTextReaderNodeType(reader); }
	std::string name() const
	{
		// Before the first read there is no current node and the name is null, which becomes an
		// empty string here.
		const xmlChar *n = xmlTextReaderConstName(reader);
		return n ? reinterpret_cast<const char *>(n) : "";
	}

private:
	// Declared before the reader because members are built in this order: the reader is opened on
	// this copy, which must stay in place while parsing goes on.
	std::string text;
	xmlTextReaderPtr reader;
};

// Gives a null node a printable name, so that a case table can expect "no element" as an ordinary
// string.
std::string name_or_null(xmlNodePtr node)
{
	return node ? reinterpret_cast<const char *>(node->name) : "(null)";
}

// The first node below root whose name is `name`, searched depth first.
xmlNodePtr find(xmlNodePtr node, const char *name)
{
	// The node passed in is tested first and its later siblings follow, so the start node itself
	// can match. Text nodes can be found too, under libxml2's name "text".
	for (; node != nullptr; node = node->next) {
		if (node->name && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0)
			return node;
		// Children are searched before the next sibling; a node without children passes null and
		// the recursion ends.
		if (xmlNodePtr found = find(node->children, name))
			return found;
	}
	return nullptr;
}

// Holds copies of the exception's details, so they can be checked after the handler has ended.
struct RaisedError {
	bool raised;
	std::uint32_t number;
	std::string description;
	std::string function;
	std::string file;
	std::string text;
};

// An action that does not throw gives raised = false and number 0. An exception of another type is
// not caught here and fails the test by itself.
RaisedError raised_by(const std::function<void()> &action)
{
	try {
		action();
	} catch (const ExtendedException &e) {
		return {true, e.get_number(), e.get_description(), e.get_function(), e.get_file(), e.what()};
	}
	return {false, 0, "", "", "", ""};
}

bool ends_with(const std::string &text, const std::string &tail)
{
	// The size is compared first, since the unsigned subtraction would wrap if the tail were
	// longer than the text.
	return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// Tree helpers

TEST(XmlTree, FirstElementChildSkipsOtherNodes)
{
	struct Case {
		const char *xml;
		const char *expected;
	} cases[] = {
		{"<r><a/><b/></r>", "a"},
		{"<r>text <!--c--> <?pi x?>\n<b>in</b><c/></r>", "b"},
		{"<r>text<!--c--><?pi x?></r>", "(null)"},
		{"<r>   </r>", "(null)"},
		{"<r/>", "(null)"},
	};
	for (const Case &c: cases) {
		Doc doc(c.xml);
		EXPECT_EQ(c.expected, name_or_null(quorvane::get_node_element_children(doc.root()))) << c.xml;
	}
}

TEST(XmlTree, NextElementSkipsOtherSiblingsAndNeverTheNodeItself)
{
	// The fourth case starts from a text node, so the start need not be an element. In the last
	// one, x is a child of a and not a sibling, so nothing follows.
	struct Case {
		const char *xml;
		const char *from;
		const char *expected;
	} cases[] = {
		{"<r><a/><b/></r>", "a", "b"},
		{"<r><a/> <!--c--> text <b/></r>", "a", "b"},
		{"<r><a/><b/>  \n  </r>", "b", "(null)"},
		{"<r><a/> between <b/></r>", "text", "b"},
		{"<r><a><x/></a></r>", "a", "(null)"},
	};
	for (const Case &c: cases) {
		Doc doc(c.xml);
		xmlNodePtr from = find(doc.root(), c.from);
		ASSERT_NE(nullptr, from) << c.xml;
		EXPECT_EQ(c.expected, name_or_null(quorvane::get_next_element_node(from))) << c.xml;
	}
}

TEST(XmlTree, WalkingAListVisitsEveryElementOnce)
{
	Doc doc("<extentions>\n <extention><name>GL_a</name><bit>0</bit></extention>\n <!-- x -->\n"
		" <extention><name>GL_b</name><bit>17</bit></extention>\n</extentions>\n");
	ASSERT_TRUE(quorvane::node_name_equals(doc.root(), "extentions"));
	std::string seen;
	// The loop ends on the null that get_next_element_node gives after the last entry; the blanks
	// and the comment between entries never reach the body.
	for (xmlNodePtr item = quorvane::get_node_element_children(doc.root()); item != nullptr;
			item = quorvane::get_next_element_node(item)) {
		ASSERT_TRUE(quorvane::node_name_equals(item, "extention"));
		xmlNodePtr name = quorvane::get_node_element_children(item);
		// Relies on bit being the element right after name. For the second entry this yields
		// "GL_b=17;".
		xmlNodePtr bit = quorvane::get_next_element_node(name);
		seen += quorvane::get_value_from_node<std::string>(name) + "=" +
			std::to_string(quorvane::get_value_from_node<std::uint32_t>(bit)) + ";";
	}
	EXPECT_EQ("GL_a=0;GL_b=17;", seen);
}

TEST(XmlTree, NodeNameIsTheLocalName)
{
	// libxml2 keeps the prefix p in the node's namespace and not in its name, so "outer" is
	// expected without it.
	Doc doc("<p:outer xmlns:p=\"urn:test\"><inner/></p:outer>");
	EXPECT_EQ("outer", quorvane::get_node_name(doc.root()));
	EXPECT_EQ("inner", quorvane::get_node_name(quorvane::get_node_element_children(doc.root())));
}

TEST(XmlTree, NameComparisonIsWholeAndCaseSensitive)
{
	// The names differ by one final letter in both directions, so a comparison that stopped at the
	// shorter one would be caught.
	struct Case {
		const char *xml;
		const char *expected;
		bool equal;
	} cases[] = {
		{"<extentions/>", "extentions", true},
		{"<extention/>", "extentions", false},
		{"<extentions/>", "extention", false},
		{"<Extentions/>", "extentions", false},
		{"<extentions/>", "", false},
	};
	for (const Case &c: cases) {
		Doc doc(c.xml);
		EXPECT_EQ(c.equal, quorvane::node_name_equals(doc.root(), c.expected)) << c.xml << " " << c.expected;
	}
	// A null node answers false instead of raising, so a caller may test the name of a next
	// element without checking for null first.
	EXPECT_FALSE(quorvane::node_name_equals(nullptr, "extentions"));
}

TEST(XmlTree, MissingElementGivesNullNotAnError)
{
	Doc doc("<extentions><extention><name>GL_a</name></extention></extentions>");
	// The inner call gives extention and the outer one its first child, name, which has no element
	// after it.
	xmlNodePtr name = quorvane::get_node_element_children(quorvane::get_node_element_children(doc.root()));
	xmlNodePtr bit = quorvane::get_next_element_node(name);
	EXPECT_EQ(nullptr, bit);
	EXPECT_FALSE(quorvane::node_name_equals(bit, "bit"));
	// Looking for the missing element is harmless, but taking a value from it raises
	// item_not_found.
	RaisedError error = raised_by([&] { quorvane::get_value_from_node<std::uint32_t>(bit); });
	EXPECT_TRUE(error.raised);
	EXPECT_EQ(2u, error.number);
}

TEST(XmlTree, StringValueIsTheWholeContentUnchanged)
{
	// Text of nested elements is joined in document order, so a, c, e and f give "acef". In the
	// last case the single byte e9 of ISO-8859-1 comes back as the two UTF-8 bytes c3 a9.
	struct Case {
		const char *xml;
		const char *expected;
	} cases[] = {
		{"<v>  two  words \t</v>", "  two  words \t"},
		{"<v>a<b>c<d>e</d></b>f</v>", "acef"},
		{"<v>fish &amp; chips &#233;</v>", "fish & chips \xc3\xa9"},
		{"<v/>", ""},
		// Accented text comes back as the document's UTF-8; callers convert.
		{"<v>caf\xc3\xa9 \xc3\xa0 No\xc3\xabl \xc3\xbf</v>", "caf\xc3\xa9 \xc3\xa0 No\xc3\xabl \xc3\xbf"},
		{"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><v>caf\xe9</v>", "caf\xc3\xa9"},
	};
	for (const Case &c: cases) {
		Doc doc(c.xml);
		ASSERT_NE(nullptr, doc.root()) << c.xml;
		EXPECT_EQ(c.expected, quorvane::get_value_from_node<std::string>(doc.root())) << c.xml;
	}
}

TEST(XmlTree, UnsignedValueIsTheLeadingNumber)
{
	// Leading blanks are skipped and reading stops at the first character that is not a digit, so
	// "1 000" gives 1. The texts of a and b are joined before conversion, which makes 12. Content
	// without a number gives 0, which a caller cannot tell from a written 0. The largest case is
	// the top of the 32-bit range.
	struct Case {
		const char *xml;
		std::uint32_t expected;
	} cases[] = {
		{"<v> 42</v>", 42},
		{"<v>42 </v>", 42},
		{"<v>7 and further words</v>", 7},
		{"<v>\n\t95\n</v>", 95},
		{"<v>12abc</v>", 12},
		{"<v>1 000</v>", 1},
		{"<v><a>1</a><b>2</b></v>", 12},
		{"<v>4294967295</v>", 4294967295u},
		// Wrong-typed content: no number at all.
		{"<v/>", 0},
		{"<v>abc</v>", 0},
		{"<v>  x1</v>", 0},
	};
	for (const Case &c: cases) {
		Doc doc(c.xml);
		EXPECT_EQ(c.expected, quorvane::get_value_from_node<std::uint32_t>(doc.root())) << c.xml;
	}
}

TEST(XmlTree, NullNodeRaisesItemNotFoundNamingTheOperation)
{
	// The value getter reports the header as its file, the other helpers the source file.
	struct Case {
		const char *function;
		const char *file;
		std::function<void()> action;
	} cases[] = {
		{"get_node_element_children", "xml/xmlhelper.cpp", [] { quorvane::get_node_element_children(nullptr); }},
		{"get_next_element_node", "xml/xmlhelper.cpp", [] { quorvane::get_next_element_node(nullptr); }},
		{"get_node_name", "xml/xmlhelper.cpp", [] { quorvane::get_node_name(nullptr); }},
		{"get_value_from_node", "xml/xmlhelper.h", [] { quorvane::get_value_from_node<std::string>(nullptr); }},
		{"get_value_from_node", "xml/xmlhelper.h", [] { quorvane::get_value_from_node<std::uint32_t>(nullptr); }},
	};
	for (const Case &c: cases) {
		RaisedError error = raised_by(c.action);
		ASSERT_TRUE(error.raised) << c.function;
		EXPECT_EQ(2u, error.number);
		EXPECT_EQ("Node is zero", error.description);
		EXPECT_EQ(c.function, error.function);
		// Only the end of the path is compared, because what stands before it depends on how the
		// build names its sources.
		EXPECT_TRUE(ends_with(error.file, c.file)) << error.file;
		// The message is checked up to the line number, which is left open so that edits to the
		// helpers do not break the test.
		const std::string head = std::string("EXTENDED EXCEPTION(2:item_not_found): Node is zero in ") +
			c.function + " at " + error.file + " (line ";
		EXPECT_EQ(0u, error.text.find(head)) << error.text;
		EXPECT_TRUE(ends_with(error.text, ")")) << error.text;
	}
}

// Text-reader helpers

const char small_document[] = "<list>\n <item>one</item>\n <!--c-->\n <item><sub/></item>\n</list>";

TEST(XmlReader, ReadingStepsThroughEveryNodeThenRaisesAtTheEnd)
{
	Reader reader(small_document);
	std::string seen;
	RaisedError error = raised_by([&] {
		// The loop has no exit of its own; the exception at the end of the document leaves it. A
		// name is added after a successful step, so seen holds just the nodes reached.
		for (;;) {
			quorvane::reader_read_helper(reader.get());
			seen += std::to_string(reader.type()) + reader.name() + " ";
		}
	});
	// The numbers are libxml2's node types: 1 element start, 3 text, 8 comment, 14 white space, 15
	// element end. The empty element sub has a start but no end entry.
	EXPECT_EQ("1list 14#text 1item 3#text 15item 14#text 8#comment 14#text 1item 1sub 15item 14#text 15list ", seen);
	ASSERT_TRUE(error.raised);
	EXPECT_EQ(2u, error.number);
	EXPECT_EQ("Nothing to parse any more", error.description);
	EXPECT_EQ("reader_read_helper", error.function);
	EXPECT_TRUE(ends_with(error.file, "xml/xmlhelper.cpp")) << error.file;
	EXPECT_EQ(0u, error.text.find("EXTENDED EXCEPTION(2:item_not_found): Nothing to parse any more in reader_read_helper at "));
}

TEST(XmlReader, NextStepAnswersTheEndWithFalse)
{
	Reader reader(small_document);
	// Two steps that skip blanks: the first lands on list, the second passes the line break and
	// lands on the first item.
	quorvane::reader_read(reader.get(), true);
	quorvane::reader_read(reader.get(), true);
	ASSERT_TRUE(quorvane::reader_name_equals(reader.get(), "item"));
	std::string seen;
	bool moved;
	// Each step passes over the current node's whole subtree, so the text "one", the element sub
	// and the end of each item do not appear.
	while ((moved = quorvane::reader_read_next(reader.get())))
		seen += std::to_string(reader.type()) + reader.name() + " ";
	EXPECT_EQ("14#text 8#comment 14#text 1item 14#text 15list ", seen);
	// Asking again at the end still gives false, while reader_read_helper raises at the same
	// place.
	EXPECT_FALSE(quorvane::reader_read_next(reader.get()));
	EXPECT_EQ(2u, raised_by([&] { quorvane::reader_read_helper(reader.get()); }).number);
}

TEST(XmlReader, SkippingWhiteSpaceStopsOnAnyOtherNode)
{
	struct Case {
		const char *xml;
		bool skip;
		const char *expected;
	} cases[] = {
		{"<r>\n  <a/></r>", true, "1a"},
		{"<r>\n  <a/></r>", false, "14#text"},
		{"<r>\n  text</r>", true, "3#text"},
		{"<r> \n <!--c--></r>", true, "8#comment"},
		{"<r>\n </r>", true, "15r"},
		{"<r><a/></r>", true, "1a"},
		{"<r><a/></r>", false, "1a"},
	};
	for (const Case &c: cases) {
		Reader reader(c.xml);
		// No blank can come before the root here, so this step lands on r with either setting and
		// the second step is the one under test.
		quorvane::reader_read(reader.get(), c.skip);
		ASSERT_TRUE(quorvane::reader_name_equals(reader.get(), "r"));
		quorvane::reader_read(reader.get(), c.skip);
		EXPECT_EQ(c.expected, std::to_string(reader.type()) + reader.name()) << c.xml << " " << c.skip;
	}
}

TEST(XmlReader, SkippingOnlyWhiteSpaceToTheEndRaisesItemNotFound)
{
	// A parser never reports blanks after the root, so the tree is built by hand.
	Doc doc("<r/>");
	// The added text becomes part of the document and is freed with it.
	xmlAddNextSibling(doc.root(), xmlNewDocText(doc.get(), reinterpret_cast<const xmlChar *>("  ")));
	Reader reader(doc.get());
	quorvane::reader_read(reader.get(), true);
	ASSERT_TRUE(quorvane::reader_name_equals(reader.get(), "r"));
	// The blank is passed over and the step after it meets the end, so the error comes from the
	// helper that reader_read calls.
	RaisedError error = raised_by([&] { quorvane::reader_read(reader.get(), true); });
	ASSERT_TRUE(error.raised);
	EXPECT_EQ(2u, error.number);
	EXPECT_EQ("reader_read_helper", error.function);
}

TEST(XmlReader, ParseErrorRaisesIoError)
{
	// The reader parses ahead in chunks: an error near the start shows at the
	// first step, one far into a long document only when the step reaches it.
	std::string long_broken = "<r>";
	// 400 entries of 12 characters put 4800 characters in front of the element that is never
	// closed.
	for (int i = 0; i < 400; i++)
		long_broken += "<a>entry</a>";
	long_broken += "<b></r>";
	struct Case {
		std::string xml;
		bool next;
		const char *function;
	} cases[] = {
		{"not xml at all", false, "reader_read_helper"},
		{"<r><a></r>", false, "reader_read_helper"},
		{"<r><a/>", true, "reader_read_next"},
		{long_broken, false, "reader_read_helper"},
		{long_broken, true, "reader_read_next"},
	};
	for (const Case &c: cases) {
		Reader reader(c.xml);
		RaisedError error = raised_by([&] {
			// The cases that expect reader_read_next need this first step to succeed, so their
			// fault must lie beyond the root's start tag.
			quorvane::reader_read(reader.get(), true);
			for (;;) {
				if (c.next)
					quorvane::reader_read_next(reader.get());
				else
					quorvane::reader_read(reader.get(), true);
			}
		});
		ASSERT_TRUE(error.raised) << c.xml;
		// Number 3 keeps a broken document apart from one that has simply ended, which gives 2.
		EXPECT_EQ(3u, error.number) << c.xml;
		EXPECT_EQ("XML parser error", error.description);
		EXPECT_EQ(c.function, error.function) << c.xml;
	}
}

TEST(XmlReader, MissingOrWrongElementIsSeenByName)
{
	Reader reader("<extentions><extention>5</extention></extentions>");
	// Nothing has been read yet, so there is no current node and no name matches.
	EXPECT_FALSE(quorvane::reader_name_equals(reader.get(), "extentions"));
	quorvane::reader_read(reader.get(), true);
	EXPECT_TRUE(quorvane::reader_name_equals(reader.get(), "extentions"));
	EXPECT_FALSE(quorvane::reader_name_equals(reader.get(), "extention"));
	EXPECT_FALSE(quorvane::reader_name_equals(reader.get(), "Extentions"));
	quorvane::reader_read(reader.get(), true);
	EXPECT_TRUE(quorvane::reader_name_equals(reader.get(), "extention"));
	// Expecting an element, the reader finds the entry's text.
	quorvane::reader_read(reader.get(), true);
	EXPECT_EQ(XML_READER_TYPE_TEXT, reader.type());
	EXPECT_FALSE(quorvane::reader_name_equals(reader.get(), "bit"));
	// The wanted element never comes.
	RaisedError error = raised_by([&] {
		// The loop has no test for the end; it depends on reader_read raising there, which is what
		// stops a search for an element that is absent.
		while (!quorvane::reader_name_equals(reader.get(), "bit"))
			quorvane::reader_read(reader.get(), true);
	});
	EXPECT_TRUE(error.raised);
	EXPECT_EQ(2u, error.number);
}

TEST(XmlReader, NullReader)
{
	RaisedError helper = raised_by([] { quorvane::reader_read_helper(nullptr); });
	EXPECT_EQ(7u, helper.number);
	EXPECT_EQ("Reader is zero", helper.description);
	EXPECT_EQ("reader_read_helper", helper.function);
	EXPECT_EQ(0u, helper.text.find("EXTENDED EXCEPTION(7:internal_error): Reader is zero in reader_read_helper at "));

	// The null check is made in the inner helper, so that is the function named and not
	// reader_read.
	RaisedError read = raised_by([] { quorvane::reader_read(nullptr, true); });
	EXPECT_EQ(7u, read.number);
	EXPECT_EQ("reader_read_helper", read.function);

	// Here a null reader gives the same number and description as a parse error, unlike the two
	// calls above.
	RaisedError next = raised_by([] { quorvane::reader_read_next(nullptr); });
	EXPECT_EQ(3u, next.number);
	EXPECT_EQ("XML parser error", next.description);
	EXPECT_EQ("reader_read_next", next.function);
	EXPECT_EQ(0u, next.text.find("EXTENDED EXCEPTION(3:io_error): XML parser error in reader_read_next at "));

	// The name test never raises on null, just as its counterpart for tree nodes does not.
	EXPECT_FALSE(quorvane::reader_name_equals(nullptr, "r"));
}

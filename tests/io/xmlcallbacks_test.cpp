/*
 * Parses XML through libxml2 while the program's own input callbacks are registered, and also
 * calls those callbacks directly. A test puts a document on disk or into an archive, hands its
 * name to xmlReadFile, and compares a short summary of the tree it gets back. An empty summary
 * means that nothing was parsed. The registration is shared by the whole suite, while folders and
 * archives are fresh for each test.
 */
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <string>
#include <unistd.h>

#include "io/vfs_fixture.h"
#include "io/xmlcallbacks.h"

using namespace vfstest;

namespace
{

class XmlCallbacks : public VfsTest
{
protected:
	static void SetUpTestSuite()
	{
		// Hides the base class's static method, and gtest calls just this one, so the base setup
		// has to be invoked by hand.
		VfsTest::SetUpTestSuite();
		xml_register_qv_input_callbacks();
	}
};

// "<root>/<child name=...>" of the parsed file, or "" when it did not parse.
std::string first_child_name(const char *file)
{
	xmlDocPtr doc = xmlReadFile(file, nullptr, XML_PARSE_NONET);
	if (!doc)
		return "";
	std::string out = reinterpret_cast<const char *>(xmlDocGetRootElement(doc)->name);
	for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
		if (n->type != XML_ELEMENT_NODE)
			continue;
		// xmlGetProp returns an allocated copy, or null without the attribute; either way xmlFree
		// accepts it.
		xmlChar *name = xmlGetProp(n, reinterpret_cast<const xmlChar *>("name"));
		out += std::string("/") + (name ? reinterpret_cast<const char *>(name) : "");
		xmlFree(name);
		break;
	}
	xmlFreeDoc(doc);
	return out;
}

std::string things_xml(const std::string &first, int count)
{
	std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<things>\n";
	// The literal is split before the last "e" because a hex escape takes in every hex digit that
	// follows, so "\xa9e" would be one oversized escape.
	xml += "<thing name=\"" + first + "\">\xc3\xa9p\xc3\xa9" "e</thing>\n";
	for (int i = 0; i < count; i++)
		xml += "<thing name=\"t" + std::to_string(i) + "\">filler text for the parser</thing>\n";
	return xml + "</things>\n";
}

} // namespace

TEST_F(XmlCallbacks, LibxmlParsesAFileThatLivesOnlyInAnArchive)
{
	// Far more than libxml2 asks for in one read.
	std::string xml = things_xml("sword", 3000);
	ASSERT_GT(xml.size(), 100000u);
	load_zip_archive(make_zip(archive_path("defs.zip"), {{"vfs/defs/things.xml", xml}}).c_str());
	// With no loose copy on disk, a successful parse can come only from the archive.
	ASSERT_FALSE(qvtest::path_exists(data_path + "vfs/defs/things.xml"));

	EXPECT_EQ("things/sword", first_child_name("vfs/defs/things.xml"));
}

TEST_F(XmlCallbacks, ThePerServerFolderComesBeforeTheArchives)
{
	put(server(), "vfs/defs/pick.xml", things_xml("mine", 1));
	load_zip_archive(make_zip(archive_path("pick.zip"), {{"vfs/defs/pick.xml", things_xml("shipped", 1)}}).c_str());
	EXPECT_EQ("things/mine", first_child_name("vfs/defs/pick.xml"));
}

TEST_F(XmlCallbacks, NamesTheFileSystemDoesNotFindFallThroughToLibxml)
{
	qvtest::TempDir elsewhere;
	put(elsewhere.path() + "/", "outside.xml", things_xml("outside", 1));
	char old_cwd[1024];
	ASSERT_NE(nullptr, getcwd(old_cwd, sizeof(old_cwd)));
	ASSERT_EQ(0, chdir(elsewhere.path().c_str()));
	// 0 declines the name, which leaves libxml2's own file handler to open it relative to the
	// working directory.
	EXPECT_EQ(0, qv_xml_input_match("outside.xml"));
	std::string parsed = first_child_name("outside.xml");
	// The working directory belongs to the whole process, so it is restored before the result is
	// judged.
	ASSERT_EQ(0, chdir(old_cwd));
	EXPECT_EQ("things/outside", parsed);
}

// A name taken from a data file must not lead libxml2 out of the data tree,
// nor to a fetch, even though an absolute path of our own still works.
TEST_F(XmlCallbacks, NamesLeavingTheDataTreeDoNotParse)
{
	qvtest::TempDir elsewhere;
	put(elsewhere.path() + "/", "outside.xml", things_xml("outside", 1));
	std::string absolute = elsewhere.path() + "/outside.xml";
	EXPECT_EQ("things/outside", first_child_name(absolute.c_str()));
	EXPECT_EQ("things/outside", first_child_name(("file://" + absolute).c_str()));

	// The folder must exist for the climbing path to resolve on disk; otherwise the parse would
	// fail for the wrong reason.
	qvtest::make_dirs(elsewhere.path() + "/inner");
	std::string climbing = elsewhere.path() + "/inner/../outside.xml";
	const char *refused[] = {climbing.c_str(), "../outside.xml", "http://127.0.0.1:9/x.xml",
		"ftp://127.0.0.1:9/x.xml"};
	for (const char *name : refused) {
		SCOPED_TRACE(name);
		// Unlike the unknown plain name above, these names are claimed by the callbacks.
		EXPECT_EQ(1, qv_xml_input_match(name));
		EXPECT_EQ("", first_child_name(name));
	}
}

TEST_F(XmlCallbacks, TheCallbacksReadTheFileThenReportTheEnd)
{
	put(data_path, "vfs/tiny.xml", "<a/>");
	EXPECT_EQ(1, qv_xml_input_match("vfs/tiny.xml"));
	EXPECT_EQ(0, qv_xml_input_match("vfs/none.xml"));
	EXPECT_EQ(nullptr, qv_xml_input_open("vfs/none.xml"));

	void *file = qv_xml_input_open("vfs/tiny.xml");
	ASSERT_NE(nullptr, file);
	char buf[16];
	// Four bytes are read as 3 and then 1: a short read returns what is left, and the read after
	// it returns -1.
	EXPECT_EQ(3, qv_xml_input_read(file, buf, 3));
	EXPECT_EQ(1, qv_xml_input_read(file, buf, sizeof(buf)));
	EXPECT_EQ('>', buf[0]);
	EXPECT_EQ(-1, qv_xml_input_read(file, buf, sizeof(buf)));
	EXPECT_EQ(1, qv_xml_input_close(file));
}

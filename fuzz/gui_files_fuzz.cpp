// The GUI toolkit's data files: the cursor picture, a theme, the named
// colours and the enter list, each read from the fuzzer's bytes as the
// client reads them.
#include "fuzz_support.h"

#include <libxml/parser.h>

#include "gui/cursors.h"
#include "gui/named_colours.h"
#include "gui/themes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string &folder = qvfuzz::private_folders();
	mkdir((folder + "textures").c_str(), 0700);
	qvfuzz::put_data_file("textures/cursors.bmp", data, size);
	read_cursor_bitmap();

	xmlDoc *doc = xmlReadMemory(reinterpret_cast<const char *>(data), static_cast<int>(size), "fuzz.xml", NULL,
				    XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET);
	if (doc) {
		theme_parse(xmlDocGetRootElement(doc));
		xmlFreeDoc(doc);
	}

	qvfuzz::put_data_file("named_colours.xml", data, size);
	QVGL_Colour::Colour_Container colours;
	colours.load_xml();

	qvfuzz::put_data_file("entrable.lst", data, size);
	read_entrable_list();
	is_entrable("door1.q3d");
	return 0;
}

// The data files of the screens before the game: the rules file, the
// language list and the extension list of the capability report, each
// read from the fuzzer's bytes as the client reads them.
#include "fuzz_support.h"

#include <libxml/parser.h>

#include "client/rules.h"
#include "client/video_report.h"
#include "config/langsel.h"
#include "exceptions/extendedexception.h"
#include "io/xmlcallbacks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool started = [] {
		const std::string &folder = qvfuzz::private_folders();
		mkdir((folder + "languages").c_str(), 0700);
		mkdir((folder + "languages/en").c_str(), 0700);
		xml_register_qv_input_callbacks();
		return true;
	}();
	(void)started;

	qvfuzz::put_data_file("languages/en/rules.xml", data, size);
	read_rules_file("languages/en/rules.xml");
	build_rules_display(RULES_WINDOW_LINE_WIDTH);
	uint8_t numbers[] = {0, 1, 2, 80, 255};
	highlight_rules(numbers, sizeof(numbers));
	layout_rules(rules_display, 400, 1.0f);
	free_rules();

	qvfuzz::put_data_file("languages/langsel.xml", data, size);
	read_langsel_file();
	free_langsel_list();

	xmlDoc *doc = xmlReadMemory(reinterpret_cast<const char *>(data), static_cast<int>(size), "extentions.xml", NULL,
				    XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET);
	if (doc) {
		uint8_t flags[VIDEO_FLAG_BYTES] = {0};
		try {
			parse_extentions(xmlDocGetRootElement(doc), "GL_ARB_multitexture GL_EXT_a GL_EXT_b", flags);
		} catch (const quorvane::ExtendedException &) {
		}
		xmlFreeDoc(doc);
	}
	return 0;
}

// The map editor's catalogues, chosen by the first byte: 0 the object
// browser's list (browser.lst), then a few clicks of the browser over what
// it read; 1 the help document (editeur_help.xml), walked for the tab and
// page of the next two bytes and clicked as the help window would be.
// Nothing is drawn on a screen: without a GL context the drawing calls do
// nothing, and the walk's own arithmetic runs as it does in the editor.
#include "fuzz_support.h"

#include <cstdio>

#include <libxml/parser.h>

#include "map_editor/browser.h"
#include "map_editor/help_window.h"
#include "map_editor/window_manager.h"
#include "world/q3d.h"

namespace
{

void start()
{
	static const bool started = [] {
		qvfuzz::private_folders();
		init_q3d_cache();
		return true;
	}();
	(void)started;
}

void browse(const uint8_t *data, size_t size)
{
	FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "r");
	if (!file)
		return;
	read_browser_list(file);
	fclose(file);
	window_record win = {};
	win.len_x = browser_menu_x_len;
	win.len_y = browser_menu_y_len;
	// Open a category (a second-column one too) and a sub-category, page,
	// and go back.
	const int clicks[][2] = {{20, 5}, {20, 23}, {215, 5}, {20, 5}, {412, 390}, {412, 25}, {412, 200}, {412, 200}};
	for (const auto &c : clicks)
		check_browser_interface(&win, c[0], c[1], 0);
}

void read_help(const uint8_t *data, size_t size)
{
	if (size < 2)
		return;
	const int tab = static_cast<int8_t>(data[0]);
	const int page = static_cast<int8_t>(data[1]);
	xmlDoc *document =
		xmlReadMemory(reinterpret_cast<const char *>(data + 2), static_cast<int>(size - 2), "help.xml", nullptr,
			XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
	if (!document)
		return;
	selected_tab = tab;
	cur_page = 0;
	max_pages = n_tabs = 0;
	draw_xml_help(document, tab, page);
	window_record win = {};
	win.len_x = HELP_WINDOW_WIDTH;
	win.len_y = HELP_WINDOW_HEIGHT;
	const int clicks[][2] = {{495, 510}, {495, 510}, {495, 30}, {130, 10}, {370, 10}};
	for (const auto &c : clicks)
		check_help_window_interface(&win, c[0], c[1], 0);
	// The scroll marker's numbers, as the window draws them.
	const int s = (win.len_y - 65) / (max_pages + 1);
	volatile int marker = s * cur_page + 40 + s;
	(void)marker;
	draw_xml_help(document, selected_tab, cur_page);
	FreeXML(document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	start();
	if (size < 1)
		return 0;
	const uint8_t selector = data[0];
	data++, size--;
	if (selector == 0)
		browse(data, size);
	else if (selector == 1)
		read_help(data, size);
	return 0;
}

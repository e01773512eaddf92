// The client's small settings and list files, the first byte choosing which
// file the rest becomes, each then read as the client reads it: key.ini,
// the two icon-bar files (then the bar's width and help texts), fontes.xml
// (then a string measured), the channel names, commands.lst, the
// harvestable and enterable lists, one of the translation string files
// (the second byte picks which), a theme found by the theme list, the
// player's server marks and the whole vd.ini with every option registered.
#include "fuzz_support.h"

#include "chat/chat.h"
#include "chat/commands.h"
#include "config/keys.h"
#include "config/options_catalogue.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "gui/cursors.h"
#include "gui/icon_window.h"
#include "gui/themes.h"
#include "hud/interface.h"
#include "io/xmlcallbacks.h"
#include "render/font.h"
#include "world/mapmarks.h"

namespace
{

enum selector {
	KEY_INI,
	MAIN_ICON_BAR,
	NEW_CHARACTER_ICON_BAR,
	FONTS,
	CHANNELS,
	COMMANDS,
	HARVESTABLE,
	ENTERABLE,
	STRINGS,
	THEMES,
	SERVER_MARKS,
	VD_INI,
	SELECTORS
};

const char *const string_files[] = {"console.xml", "errors.xml", "help.xml", "options.xml",
				    "spells.xml",  "stats.xml",  "titles.xml"};

std::string config_folder()
{
	return get_path_config();
}

void put_config_file(const char *name, const uint8_t *data, size_t size)
{
	FILE *file = fopen((config_folder() + name).c_str(), "wb");
	if (file) {
		if (size)
			fwrite(data, 1, size, file);
		fclose(file);
	}
}

void start()
{
	static const bool started = [] {
		const std::string &data = qvfuzz::private_folders();
		mkdir(config_folder().c_str(), 0700);
		mkdir((data + "languages").c_str(), 0700);
		mkdir((data + "languages/en").c_str(), 0700);
		mkdir((data + "languages/en/strings").c_str(), 0700);
		mkdir((data + "themes").c_str(), 0700);
		my_strcp(lang, "en");
		safe_strncpy(login_name, "Fuzz", sizeof(login_name));
		xml_register_qv_input_callbacks();
		init_translatables();
		load_translatables();
		init_vars();
		return true;
	}();
	(void)started;
}

void read_icon_bar(icon_window_mode mode)
{
	icon_container.free_icons();
	icon_container.read_xml(mode);
	volatile int width = get_icon_bar_width();
	(void)width;
	for (size_t i = 0; i < icon_container.size(); i++)
		icon_container.icon(i)->get_help_text();
	icon_container.free_icons();
}

void read_fonts()
{
	init_fonts();
	const unsigned char text[] = "Valdrune \xe9t\xe9 \x85rouge";
	volatile int width = get_string_width(text);
	(void)width;
	cleanup_fonts();
}

void read_strings(const uint8_t *data, size_t size)
{
	if (size < 1)
		return;
	const char *file = string_files[data[0] % (sizeof(string_files) / sizeof(string_files[0]))];
	for (const char *name : string_files)
		remove((qvfuzz::private_folders() + "languages/en/strings/" + name).c_str());
	qvfuzz::put_data_file(std::string("languages/en/strings/") + file, data + 1, size - 1);
	init_translatables();
	load_translatables();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	start();
	const uint8_t *rest = data + 1;
	size_t length = size - 1;
	switch (data[0] % SELECTORS) {
	case KEY_INI:
		qvfuzz::put_data_file("key.ini", rest, length);
		read_key_bindings();
		break;
	case MAIN_ICON_BAR:
		qvfuzz::put_data_file("main_icon_window.xml", rest, length);
		read_icon_bar(MAIN_ICONS);
		break;
	case NEW_CHARACTER_ICON_BAR:
		qvfuzz::put_data_file("new_character_icon_window.xml", rest, length);
		read_icon_bar(NEW_CHARACTER_ICONS);
		break;
	case FONTS:
		qvfuzz::put_data_file("fontes.xml", rest, length);
		read_fonts();
		break;
	case CHANNELS:
		qvfuzz::put_data_file("languages/en/strings/channels.xml", rest, length);
		load_channel_names();
		break;
	case COMMANDS:
		qvfuzz::put_data_file("commands.lst", rest, length);
		init_console_commands("commands.lst");
		free_console_commands();
		break;
	case HARVESTABLE:
		qvfuzz::put_data_file("harvestable.lst", rest, length);
		read_harvestable_list();
		break;
	case ENTERABLE:
		qvfuzz::put_data_file("entrable.lst", rest, length);
		read_entrable_list();
		break;
	case STRINGS:
		read_strings(rest, length);
		break;
	case THEMES:
		qvfuzz::put_data_file("themes/fuzz.xml", rest, length);
		scan_themes();
		break;
	case SERVER_MARKS:
		put_config_file("servermarks_fuzz.dat", rest, length);
		load_server_markings();
		break;
	case VD_INI:
		put_config_file("vd.ini", rest, length);
		read_qv_ini();
		break;
	}
	return 0;
}

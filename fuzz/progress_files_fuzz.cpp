// The player's progress files read back: the counters file (loaded,
// written again and read once more), the chat log the break and event
// counters are rebuilt from, and the quest log (read at a login, then the
// same bytes as a quest text from the server), a server text handed to
// the astrology window, and the achievements definitions (read, then every
// text wrapped and a request opened). The first byte chooses which file the
// rest becomes.
#include <cstdint>
#include <cstdio>
#include <string>

#include "character/achievements.h"
#include "character/astrology.h"
#include "character/counters.h"
#include "character/quest_log.h"
#include "chat/chat_history.h"
#include "fuzz_support.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"

namespace
{
void put_config_file(const char *name, const uint8_t *data, size_t size)
{
	std::string path = std::string(get_path_config()) + name;
	FILE *file = fopen(path.c_str(), "wb");
	if (file) {
		if (size)
			fwrite(data, 1, size, file);
		fclose(file);
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	qvfuzz::private_folders();
	static bool made = (mkdir_tree(get_path_config(), 0), init_chat_history(), true);
	(void)made;
	if (size < 1)
		return 0;
	const uint8_t choice = data[0] % 5;
	data++;
	size--;
	safe_strncpy(login_name, "Fuzz", sizeof(login_name));
	cleanup_counters();
	if (choice == 4) {
		put_config_file("achievements.xml", data, size);
		std::string path = std::string(get_path_config()) + "achievements.xml";
		AchievementsSystem system(path, path);
		for (size_t id = 0; id < system.achievement_slots(); id++)
			if (Achievement *achievement = system.find_achievement(static_cast<int>(id)))
				achievement->prepare(system.tooltip_width(), system.border);
		const uint32_t bits[2] = {0x5u, 0x80000001u};
		system.set_bits(bits, 2);
		system.new_data("Fuzz", 4);
		return 0;
	}
	if (choice == 0) {
		put_config_file("counters_fuzz.dat", data, size);
		load_counters();
		flush_counters();
		cleanup_counters();
		load_counters();
		char all[] = "";
		print_counters(all, 0);
	} else if (choice == 2) {
		static bool folder = (set_datadir(get_path_config()), true);
		(void)folder;
		FILE *file = fopen((std::string(datadir) + "fuzz_quest.log").c_str(), "wb");
		if (file) {
			if (size)
				fwrite(data, 1, size, file);
			fclose(file);
		}
		load_quest_log();
		std::string text(reinterpret_cast<const char *>(data), size);
		add_quest_entry(text.c_str(), static_cast<int>(size));
		free_quest_log();
	} else if (choice == 3) {
		std::string text(reinterpret_cast<const char *>(data), size);
		if (parse_astrology_text(text.c_str()))
			astrology_menu_handler(nullptr, -1, 0, 0, 4);
	} else {
		load_counters();
		put_config_file(counters_chat_log_name, data, size);
		char yes[] = "YES";
		rescan_chat_log_for_counters(yes, 3);
	}
	cleanup_counters();
	return 0;
}

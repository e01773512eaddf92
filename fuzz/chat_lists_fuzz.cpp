// The player's chat list files (ignored names, filtered words, channel
// colours, text aliases) read back from the per-user folder, then a line of
// the same bytes through the ignore decision, the word filter, the link
// finder, the buddy and own-name lookups and, for the alias file, the
// expansion of every alias read with the bytes as parameters. The first
// byte chooses which file the rest becomes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chat/afk.h"
#include "chat/aliases.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/urls.h"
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
	static bool made = (mkdir_tree(get_path_config(), 0), true);
	(void)made;
	if (size < 1)
		return 0;
	static bool history = (init_chat_history(), true);
	(void)history;
	const uint8_t choice = data[0] % 4;
	data++;
	size--;
	if (choice == 0) {
		put_config_file("local_ignores.txt", data, size);
		ignore_count = 0;
		load_all_ignores();
	} else if (choice == 1) {
		put_config_file("local_filters.txt", data, size);
		load_all_filters();
	} else if (choice == 2) {
		put_config_file(alias_file_name, data, size);
		load_text_aliases();
		std::string params((const char *)data, size);
		params = params.substr(0, strnlen(params.c_str(), params.size()));
		for (int i = 0; i < MAX_ALIASES; i++) {
			std::string out;
			if (alias_text[i])
				expand_alias(params.c_str(), alias_text[i], alias_length[i], &out);
		}
		free_text_aliases();
	} else {
		snprintf(login_name, sizeof(login_name), "fuzz");
		put_config_file(channel_colors_file_name(login_name).c_str(), data, size);
		channel_colors_loaded = 0;
		load_channel_colors();
	}
	std::vector<char> line(data, data + size);
	line.resize(size + 64, '\0');
	int len = (int)strnlen(line.data(), size);
	for (uint8_t channel : {CHAT_LOCAL, CHAT_PERSONAL, CHAT_GM, CHAT_MOD, CHAT_CHANNEL1})
		is_line_ignored(line.data(), len, channel);
	find_urls_in_text(line.data(), len);
	clear_url_list();
	buddy_list_has_name(line.data());
	snprintf(login_name, sizeof(login_name), "fuzz");
	is_own_name_mentioned(line.data(), len, 0);
	filter_received_text(line.data(), len, (int)line.size());
	return 0;
}

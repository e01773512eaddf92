// The player's chat list files (ignored names, filtered words, channel
// colours) read back from the per-user folder, then a line of the same
// bytes through the ignore decision and the word filter. The first byte
// chooses which file the rest becomes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chat/chat.h"
#include "chat/filter.h"
#include "chat/ignore.h"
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
	const uint8_t choice = data[0] % 3;
	data++;
	size--;
	if (choice == 0) {
		put_config_file("local_ignores.txt", data, size);
		ignore_count = 0;
		load_all_ignores();
	} else if (choice == 1) {
		put_config_file("local_filters.txt", data, size);
		load_all_filters();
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
	filter_received_text(line.data(), len, (int)line.size());
	return 0;
}

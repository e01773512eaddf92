// The player's item-list files read from the fuzzer's bytes. Byte 0 picks
// the file and the way in: 0 "item_lists.txt" parsed from memory, 1 the
// same as the configuration folder's file, 2 "item_categories.txt" from
// memory, 3 as the file. What was read is then written out and read back,
// which must give as many lists, or the same categories, again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chat/chat_history.h"
#include "fuzz_support.h"
#include "io/qvpathwrapper.h"
#include "items/item_lists.h"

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
	const uint8_t choice = data[0] % 4;
	std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
	if (choice < 2) {
		ItemListContainer lists;
		if (choice == 0)
			read_item_lists_text(lists, text);
		else {
			put_config_file("item_lists.txt", data + 1, size - 1);
			load_item_lists(lists);
		}
		std::string written = item_lists_text(lists);
		ItemListContainer again;
		read_item_lists_text(again, written);
		if (!lists.lists.empty() && again.lists.size() != lists.lists.size())
			abort();
		return 0;
	}
	ItemCategories cats;
	if (choice == 2)
		read_item_categories_text(cats, text);
	else {
		put_config_file("item_categories.txt", data + 1, size - 1);
		load_item_categories(cats);
	}
	std::string written = item_categories_text(cats);
	ItemCategories again;
	read_item_categories_text(again, written);
	if (item_categories_text(again) != written)
		abort();
	find_item_category(cats, 1, 2);
	return 0;
}

// The item files, read from the fuzzer's bytes as the client reads them.
// Byte 0 picks the way in (modulo 4): 0, the item descriptions
// "item_info.txt" parsed from memory; 1, the same bytes as the data
// folder's file, loaded lazily by the first lookup, then lookups by uid and
// image, and a search; 2, a character's recipes file read and its recipes
// weighed against a carried inventory; 3, its recipe names file.
#include "fuzz_support.h"

#include <cstdlib>
#include <cstring>

#include "items/item_info.h"
#include "items/items.h"
#include "items/manufacture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	qvfuzz::private_folders();
	const char *text = reinterpret_cast<const char *>(data + 1);
	size_t length = size - 1;
	if (data[0] % 4 == 2) {
		read_recipes(data + 1, static_cast<int>(length), recipes);
		for (int s = 0; s < CARRIED_SLOTS; s++) {
			item_list[s].image_id = s;
			item_list[s].quantity = s % 5;
			item_list[s].pos = s;
			item_list[s].uid = -1;
			item_list[s].ingredient = 1;
		}
		update_manufacture_availability();
		return 0;
	}
	if (data[0] % 4 == 3) {
		char *names[RECIPE_SLOTS] = {};
		read_recipe_names(text, static_cast<int>(length), names);
		for (char *name : names)
			free(name);
		return 0;
	}
	item_info.clear();
	if (data[0] % 4 == 0) {
		item_info.loaded = true;
		item_info.parse(text, length);
	} else {
		qvfuzz::put_data_file("item_info.txt", data + 1, length);
	}
	if (item_info_available()) {
		const ItemInfoEntry &first = item_info.entries()[0];
		item_info_num_matches(first.uid, first.image_id);
		item_info_num_matches(-1, first.image_id);
		get_item_description(first.uid, first.image_id);
	}
	int flags[2] = {0, 0};
	item_info_key keys[2] = {{-1, 3}, {12, 345}};
	std::string wanted(text, length < 8 ? length : 8);
	item_info_find_by_text(flags, keys, wanted.c_str(), 2);
	return 0;
}

// The item descriptions of item_info.txt, keyed by the server's item uid
// and the image id: tooltips of the item windows, the trade log's names,
// the storage search. The file is read on the first lookup (the updates
// folder first, then the data folder; a failed load is not retried) and
// kept for the whole run. A line is an entry only with exactly four
// '|'-separated fields (uid, image id, a number kept but unused, the
// description) and a description that is not blank once trimmed; other
// lines are skipped. Main thread only.
#ifndef QV_ITEMS_ITEM_INFO_H
#define QV_ITEMS_ITEM_INFO_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

struct ItemInfoEntry {
	int uid;
	int image_id;
	int number;
	std::string description;
};

class ItemInfoList
{
public:
	// Adds the valid lines of text (length bytes, any bytes) to the entries;
	// the count of entries added.
	int parse(const char *text, size_t length);
	void clear();
	const std::vector<ItemInfoEntry> &entries() const { return list; }
	// Entries matching (uid -1: every entry of that image id).
	int num_matches(int uid, int image_id);
	// The first match's description, empty when none.
	const std::string &description(int uid, int image_id);
	// Whether a match's description holds lower_text (lower case), case
	// ignored.
	bool describes(int uid, int image_id, const std::string &lower_text) const;

	bool loaded = false;
	bool help_shown = false;

private:
	// Every match has the picture: the entries of each image id, in file
	// order.
	const std::vector<int> &of_image(int image_id) const;
	std::vector<ItemInfoEntry> list;
	// The descriptions in lower case, for the searches on every key.
	std::vector<std::string> lower_descriptions;
	std::unordered_map<int, std::vector<int>> by_image;
	int last_found = -1;
	int last_key_uid = 0, last_key_image = 0, last_count = -1;
};

// Whole run: the database.
extern ItemInfoList item_info;
// Setting (whole run): where the players can download item_info.txt.
extern char item_info_url[160];

// Loads on first use; true when there is at least one entry.
bool item_info_available();
int item_info_num_matches(int uid, int image_id);
// The description of the first matching entry, or an empty string.
const char *get_item_description(int uid, int image_id);
// Once per run: tells the chat how to get the file when it is missing and
// how to turn the uids on when the server sends none.
void item_info_help_if_needed();
// An item to search for: its uid (-1 none) and image id.
struct item_info_key {
	int uid;
	int image_id;
};
// For each of the first count items, flag 1, then 0 when its description
// contains text (case ignored). Nothing without entries, items or text.
void item_info_find_by_text(int *flags, const item_info_key *items, const char *text, int count);
// The tooltip rule of the item windows: the description when the option is
// on and exactly one entry matches, else null.
const char *item_description_tooltip(int uid, int image_id);

#endif

// Item lists: named lists of items (image id, item id, wanted quantity) to
// take out of storage one after another, kept in "item_lists.txt" of the
// server profile's configuration folder; and the memory of the storage
// category each item was last seen in ("item_categories.txt"), which lets
// the window ask the storage for the right category first. Both files are
// written to a temporary file renamed into place. Main thread only.
#ifndef QV_ITEMS_ITEM_LISTS_H
#define QV_ITEMS_ITEM_LISTS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

const int ITEM_LISTS_VERSION = 2;
const uint16_t NO_ITEM_ID = 65535;

struct ItemList {
	std::string name;
	std::vector<int> image_ids;
	std::vector<int> quantities;
	std::vector<uint16_t> item_ids; // 65535: none
	uint8_t format_error = 0;

	size_t size() const { return quantities.size(); }
};

struct ItemListContainer {
	std::vector<ItemList> lists; // sorted by name
	int active = 0;
	int saved_active = 0;
	uint32_t last_change = 0; // tick of the last unsaved edit, 0 none
	uint8_t loaded = 0;
	// The file could not be read whole: it is never written over this run.
	uint8_t unreadable = 0;

	bool valid_active_list() const { return static_cast<unsigned>(active) < lists.size(); }
	ItemList &active_list() { return lists[static_cast<size_t>(active)]; }
};

struct ItemCategories {
	std::map<int, int> image_categories;
	std::map<uint16_t, int> item_id_categories;
	uint8_t dirty = 0;
	uint8_t loaded = 0;
};

// Whole run: the one container and the one category memory.
ItemListContainer &item_lists();
ItemCategories &item_categories();

// Option (whole run): milliseconds between two withdrawals of the queue;
// the item-lists window raises a value below 50 to 50.
extern int min_time_between_withdraw;

// Files.
void load_item_lists(ItemListContainer &c);
void save_item_lists_file(ItemListContainer &c);
void load_item_categories(ItemCategories &cats);
void save_item_categories(ItemCategories &cats);
// The readers on the file's bytes (also the fuzz entry points).
void read_item_lists_text(ItemListContainer &c, const std::string &text);
void read_item_categories_text(ItemCategories &cats, const std::string &text);
// The file's text as save_item_lists_file writes it.
std::string item_lists_text(const ItemListContainer &c);
std::string item_categories_text(const ItemCategories &cats);

// Console "sauve" and shutdown: both files; 0.
int save_item_lists();
void item_lists_set_saved_active(int index);
int item_lists_get_active();

// Editing.
void item_list_add_item(ItemList &list, unsigned position, int image_id, uint16_t item_id, int quantity);
void add_item_to_active_list(unsigned position, int image_id, uint16_t item_id, int quantity);
void item_list_remove_item(ItemList &list, unsigned index);
bool fill_item_list_from_inventory(ItemList &list, const std::string &name);
bool create_item_list_from_inventory(ItemListContainer &c, const std::string &name);
void rename_active_item_list(ItemListContainer &c, const std::string &name);
void delete_item_list(ItemListContainer &c, unsigned index);
void select_item_list_by_name(ItemListContainer &c, const std::string &name);
void find_next_item_list(ItemListContainer &c, const std::string &lower_text);
void sort_item_lists(ItemListContainer &c);
bool item_list_name_less(const ItemList &a, const ItemList &b);

// Categories.
int find_item_category(ItemCategories &cats, int image_id, uint16_t item_id);
// A storage listing's item: the first category seen for a key stays.
void update_item_category(int image_id, uint16_t item_id, int category);

// The storage could not make a pick of the window: the window shows it.
// Per run: the tick of the last such pick, 0 none.
extern uint32_t item_lists_alert_time;
void item_lists_alert();

// Opens or closes the item-lists window beside the parent window.
void toggle_item_lists_window(struct window_record *parent);

#endif

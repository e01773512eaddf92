/*
 * Manages named item lists and a memory of item categories, both held in process-wide containers
 * and stored as text. The readers rebuild a container from text, the text builders produce the
 * same layout, and the save functions decide whether a write may happen. Each list keeps its items
 * in three parallel vectors, so an edit has to touch all three at the same index. Lists stay
 * sorted by name after loading, creating and renaming, which moves positions; the active list is
 * therefore selected again by name after the last two. List saves do nothing until the container
 * is marked loaded.
 */
#include "items/item_lists.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "chat/list_file.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "items/items.h"
#include "platform/clock.h"
#include "sound/sound.h"

// Option.
int min_time_between_withdraw = 100;
// Per run: the tick of the last pick the storage could not make.
uint32_t item_lists_alert_time = 0;

namespace
{

const char module_name[] = "item_lists";
const char lists_file[] = "item_lists.txt";
const char categories_file[] = "item_categories.txt";

void chat_error(const char *text)
{
	append_chat_text_colored(7, 3, text, static_cast<int>(strlen(text)));
}

// One line without its line feed and its trailing carriage returns, so
// that a line of them alone is empty and no name ends in one (it would
// not read back as written); false at the end of the text.
bool get_line_strip_cr(std::istream &in, std::string &line)
{
	// getline still delivers a last line that has no line feed.
	if (!std::getline(in, line))
		return false;
	while (!line.empty() && line.back() == '\r')
		line.pop_back();
	return true;
}

// The next line that is not empty; empty at the end.
std::string next_filled_line(std::istream &in)
{
	std::string line;
	while (get_line_strip_cr(in, line))
		if (!line.empty())
			return line;
	// Lines returned above are never empty, so callers can take an empty string as the end of the
	// text.
	return std::string();
}

// The integers from the start of the line up to the first thing that is
// not one within [low, high].
template <typename T> std::vector<T> parse_numbers(const std::string &line, long low, long high)
{
	std::vector<T> out;
	const char *p = line.c_str();
	for (;;) {
		char *end = nullptr;
		// strtol sets errno on overflow but does not clear it, so an old ERANGE would end the
		// parse early.
		errno = 0;
		long v = strtol(p, &end, 10);
		// Stopping instead of skipping makes a bad value show up as a short row. With ids limited
		// to 65535, "5 70000 8" yields just 5, and the size check in read_item_list then rejects
		// the list.
		if (end == p || errno == ERANGE || v < low || v > high)
			break;
		out.push_back(static_cast<T>(v));
		p = end;
	}
	return out;
}

bool read_item_list(ItemList &list, std::istream &in)
{
	// False with format_error still 0 means the text has ended; false with format_error 1 means a
	// broken record. read_item_lists_text relies on that difference.
	std::string name = next_filled_line(in);
	if (name.empty())
		return false;
	// The three initialisers run from left to right, which matches the order of the rows in the
	// file.
	std::string images = next_filled_line(in), counts = next_filled_line(in), ids = next_filled_line(in);
	if (images.empty() || counts.empty() || ids.empty()) {
		LOG_ERROR("%s: %s [%s]\n", module_name, item_list_format_error_str, name.c_str());
		list.format_error = 1;
		return false;
	}
	list.image_ids = parse_numbers<int>(images, -2147483647L - 1, 2147483647L);
	list.quantities = parse_numbers<int>(counts, -2147483647L - 1, 2147483647L);
	list.item_ids = parse_numbers<uint16_t>(ids, 0, 65535);
	size_t n = list.image_ids.size();
	// Other code indexes the three vectors with one index, so a list is accepted only when they
	// are equally long and not empty.
	if (n && n == list.quantities.size() && n == list.item_ids.size()) {
		list.name = name;
		return true;
	}
	LOG_ERROR("%s: %s name=[%s] #id=%d #cnts=%d #uid=%d\n", module_name, item_list_format_error_str, name.c_str(),
		  static_cast<int>(n), static_cast<int>(list.quantities.size()), static_cast<int>(list.item_ids.size()));
	list.format_error = 1;
	return false;
}

std::string config_path(const char *name)
{
	return std::string(get_path_config()) + name;
}

bool write_or_report(const char *name, const std::string &text)
{
	// Callers clear their unsaved mark only on true, so after a failed write the change still
	// counts as unsaved.
	if (write_list_file(name, text))
		return true;
	LOG_ERROR("%s: %s [%s]\n", module_name, item_list_save_error_str, config_path(name).c_str());
	chat_error(item_list_save_error_str);
	return false;
}

} // namespace

ItemListContainer &item_lists()
{
	static ItemListContainer c;
	return c;
}

ItemCategories &item_categories()
{
	static ItemCategories c;
	return c;
}

void read_item_lists_text(ItemListContainer &c, const std::string &text)
{
	// Set ahead of the version check: a wrong version leaves a container that is loaded but empty,
	// and save_item_lists_file writes nothing while it is empty.
	c.loaded = 1;
	c.lists.clear();
	std::istringstream in(text);
	std::string first;
	get_line_strip_cr(in, first);
	char *end = nullptr;
	long version = strtol(first.c_str(), &end, 10);
	if (end == first.c_str() || version != ITEM_LISTS_VERSION) {
		LOG_ERROR("%s: %s [%s]\n", module_name, item_list_version_error_str, config_path(lists_file).c_str());
		chat_error(item_list_version_error_str);
		return;
	}
	bool told = false;
	// Each list is built in place and popped again if it fails. A record with uneven rows has
	// already used up its four lines, so reading goes on with the next record. Each failure is
	// logged, but the chat is told once per file.
	while (in) {
		c.lists.emplace_back();
		if (read_item_list(c.lists.back(), in))
			continue;
		bool bad = c.lists.back().format_error;
		c.lists.pop_back();
		if (bad && !told) {
			chat_error(item_list_format_error_str);
			told = true;
		}
	}
	sort_item_lists(c);
	// saved_active counts positions in sorted order, hence the check after sorting. With three
	// lists, 0 to 2 are accepted and 3 leaves active as it was.
	if (c.saved_active >= 0 && static_cast<size_t>(c.saved_active) < c.lists.size())
		c.active = c.saved_active;
}

void load_item_lists(ItemListContainer &c)
{
	c.loaded = 1;
	c.lists.clear();
	std::string text;
	int got = read_list_file(lists_file, 0, module_name, &text);
	// A negative result blocks later saves through unreadable. Zero leaves that mark as it was,
	// and only text actually read lifts it.
	if (got < 0)
		c.unreadable = 1;
	if (got <= 0)
		return;
	c.unreadable = 0;
	read_item_lists_text(c, text);
}

std::string item_lists_text(const ItemListContainer &c)
{
	std::ostringstream out;
	// A list "Ore" with five of image 12 and no item id becomes the lines "Ore", "12 ", "5 " and
	// "65535 ", then a blank line.
	out << ITEM_LISTS_VERSION << "\n\n";
	for (const ItemList &l : c.lists) {
		out << l.name << "\n";
		for (int v : l.image_ids)
			out << v << " ";
		out << "\n";
		for (int v : l.quantities)
			out << v << " ";
		out << "\n";
		for (uint16_t v : l.item_ids)
			out << v << " ";
		out << "\n\n";
	}
	return out.str();
}

void save_item_lists_file(ItemListContainer &c)
{
	// An unread or unreadable file, or one whose lists were all deleted,
	// keeps its content.
	if (!c.loaded || c.unreadable || c.lists.empty())
		return;
	if (write_or_report(lists_file, item_lists_text(c)))
		c.last_change = 0;
}

void read_item_categories_text(ItemCategories &cats, const std::string &text)
{
	cats.loaded = 1;
	cats.image_categories.clear();
	cats.item_id_categories.clear();
	std::istringstream in(text);
	for (;;) {
		// A record is a category line, then a row of image ids and a row of item ids, each row led
		// by its count. "3", "2 40 41", "1 900" puts images 40 and 41 and item 900 in category 3.
		std::string a = next_filled_line(in), b, c;
		if (a.empty())
			break;
		// These two rows are read without skipping blank lines: an empty row counts as zero
		// mappings and does not swallow the next record's line.
		get_line_strip_cr(in, b);
		get_line_strip_cr(in, c);
		std::vector<int> id = parse_numbers<int>(a, -2147483647L - 1, 2147483647L);
		int category = id.empty() ? -1 : id[0];
		std::vector<int> images = parse_numbers<int>(b, -2147483647L - 1, 2147483647L);
		// Read as long so the leading count is not held to the item id range. An id outside 0 to
		// 65535 stops the loop below instead: "2 900 70000" counts 1 against an expected 2 and is
		// reported.
		std::vector<long> items = parse_numbers<long>(c, -2147483647L - 1, 2147483647L);
		int n = images.empty() ? 0 : images[0];
		int m = items.empty() ? 0 : static_cast<int>(items[0]);
		int counted_images = 0, counted_items = 0;
		// A record without a category keeps none of its mappings: one to
		// -1 would never be learnt again and, written back, would end
		// every later reading at its record.
		for (size_t k = 1; k < images.size(); k++, counted_images++)
			if (category >= 0)
				cats.image_categories[images[k]] = category;
		for (size_t k = 1; k < items.size() && items[k] >= 0 && items[k] <= 65535; k++, counted_items++)
			if (category >= 0)
				cats.item_id_categories[static_cast<uint16_t>(items[k])] = category;
		// Mappings stored before the mismatch was noticed stay, but reading ends here because the
		// following lines may no longer line up with records.
		if (category < 0 || counted_images != n || counted_items != m) {
			chat_error(item_list_cat_format_error_str);
			LOG_ERROR("%s: %s cat=%d expected/actual image=%d/%d item %d/%d\n", module_name,
				  item_list_cat_format_error_str, category, n, counted_images, m, counted_items);
			break;
		}
	}
	cats.dirty = 0;
}

void load_item_categories(ItemCategories &cats)
{
	// Set even when the read fails, so update_item_category does not go back to the file for each
	// item.
	cats.loaded = 1;
	std::string text;
	int got = read_list_file(categories_file, 0, module_name, &text);
	if (got <= 0) {
		cats.image_categories.clear();
		cats.item_id_categories.clear();
		return;
	}
	read_item_categories_text(cats, text);
}

std::string item_categories_text(const ItemCategories &cats)
{
	// Turns the two key-to-category maps into one record per category. The ordered maps make the
	// output ascending, so equal contents give equal text. A category known only from item ids
	// still gets an image row, "0 ".
	std::map<int, std::pair<std::vector<int>, std::vector<uint16_t>>> by_category;
	for (const auto &e : cats.image_categories)
		by_category[e.second].first.push_back(e.first);
	for (const auto &e : cats.item_id_categories)
		by_category[e.second].second.push_back(e.first);
	std::ostringstream out;
	for (const auto &r : by_category) {
		out << r.first << "\n" << r.second.first.size() << " ";
		for (int v : r.second.first)
			out << v << " ";
		out << "\n" << r.second.second.size() << " ";
		for (uint16_t v : r.second.second)
			out << v << " ";
		out << "\n\n";
	}
	return out.str();
}

void save_item_categories(ItemCategories &cats)
{
	if (!cats.dirty)
		return;
	if (write_or_report(categories_file, item_categories_text(cats)))
		cats.dirty = 0;
}

int save_item_lists()
{
	// The result of the first save is not looked at, so a failure there does not hold back the
	// categories.
	save_item_lists_file(item_lists());
	save_item_categories(item_categories());
	return 0;
}

void item_lists_set_saved_active(int index)
{
	// Takes effect only when the lists are next read, so it has to be set before loading.
	item_lists().saved_active = index;
}

int item_lists_get_active()
{
	return item_lists().active;
}

void item_list_add_item(ItemList &list, unsigned position, int image_id, uint16_t item_id, int quantity)
{
	add_sound_object(get_sound_index("Drop Item"), 0, 0, 1);
	size_t n = list.size();
	// With an item id only the same id matches, whatever the image. Without one, the first entry
	// of that image takes the quantity, even if that entry has an id.
	for (size_t i = 0; i < n; i++)
		if (item_id == NO_ITEM_ID ? list.image_ids[i] == image_id : list.item_ids[i] == item_id) {
			list.quantities[i] += quantity;
			return;
		}
	// An item with an id may still join an entry of its image that has none. Adding two of image
	// 12 with id 300 to five of image 12 without id gives seven, and the entry stays without id.
	if (item_id != NO_ITEM_ID)
		for (size_t i = 0; i < n; i++)
			if (list.item_ids[i] == NO_ITEM_ID && list.image_ids[i] == image_id) {
				list.quantities[i] += quantity;
				return;
			}
	// A position past the end appends. All three inserts use the same place to keep the rows
	// aligned.
	size_t at = position < n ? position : n;
	list.image_ids.insert(list.image_ids.begin() + static_cast<long>(at), image_id);
	list.quantities.insert(list.quantities.begin() + static_cast<long>(at), quantity);
	list.item_ids.insert(list.item_ids.begin() + static_cast<long>(at), item_id);
}

void add_item_to_active_list(unsigned position, int image_id, uint16_t item_id, int quantity)
{
	ItemListContainer &c = item_lists();
	if (!c.valid_active_list())
		return;
	item_list_add_item(c.active_list(), position, image_id, item_id, quantity);
	// The unsaved mark is set here; item_list_add_item called directly leaves it alone.
	c.last_change = qv_get_ticks();
}

void item_list_remove_item(ItemList &list, unsigned index)
{
	// The index is unsigned, so a negative value passed in wraps to a huge one and is normally
	// refused here.
	if (index >= list.quantities.size() || index >= list.image_ids.size() || index >= list.item_ids.size())
		return;
	list.image_ids.erase(list.image_ids.begin() + index);
	list.quantities.erase(list.quantities.begin() + index);
	list.item_ids.erase(list.item_ids.begin() + index);
}

bool fill_item_list_from_inventory(ItemList &list, const std::string &name)
{
	list.name = name;
	for (int s = 0; s < CARRIED_SLOTS; s++) {
		const item &it = item_list[s];
		if (it.quantity < 1)
			continue;
		// A uid of -1 becomes 65535, the same value as NO_ITEM_ID. The test for -1 below keeps
		// items without an id from being merged with one another.
		uint16_t id = static_cast<uint16_t>(it.uid);
		auto same = std::find(list.item_ids.begin(), list.item_ids.end(), id);
		if (it.uid != -1 && same != list.item_ids.end()) {
			list.quantities[static_cast<size_t>(same - list.item_ids.begin())] += 1;
			continue;
		}
		list.image_ids.push_back(it.image_id);
		list.quantities.push_back(it.quantity);
		list.item_ids.push_back(id);
	}
	// False when no slot held anything; create_item_list_from_inventory then drops the list it had
	// just added.
	return list.size() > 0;
}

bool create_item_list_from_inventory(ItemListContainer &c, const std::string &name)
{
	c.lists.emplace_back();
	if (!fill_item_list_from_inventory(c.lists.back(), name)) {
		c.lists.pop_back();
		return false;
	}
	// Sorting moves the new list away from the end, so it has to be found again by name. Among
	// equal names the first one becomes active.
	sort_item_lists(c);
	save_item_lists_file(c);
	select_item_list_by_name(c, name);
	return true;
}

void rename_active_item_list(ItemListContainer &c, const std::string &name)
{
	if (!c.valid_active_list())
		return;
	c.active_list().name = name;
	sort_item_lists(c);
	select_item_list_by_name(c, name);
	save_item_lists_file(c);
}

void delete_item_list(ItemListContainer &c, unsigned index)
{
	if (index >= c.lists.size())
		return;
	c.lists.erase(c.lists.begin() + index);
	save_item_lists_file(c);
	// Keeps active in range: deleting the last of three lists while it is active moves active from
	// 2 to 1. With no list left and active at 0 it stays 0, and valid_active_list reports false.
	if (c.active != 0 && static_cast<size_t>(c.active) >= c.lists.size())
		c.active = static_cast<int>(c.lists.size()) - 1;
}

void select_item_list_by_name(ItemListContainer &c, const std::string &name)
{
	// The comparison is exact, including case. Without a match the active list stays as it is.
	for (size_t i = 0; i < c.lists.size(); i++)
		if (c.lists[i].name == name) {
			c.active = static_cast<int>(i);
			return;
		}
}

namespace
{

std::string lower(const std::string &s)
{
	// Changes only A to Z, so sorting and searching do not depend on the locale and other bytes
	// stay as they are.
	std::string out(s);
	for (char &ch : out)
		if (ch >= 'A' && ch <= 'Z')
			ch = static_cast<char>(ch - 'A' + 'a');
	return out;
}

} // namespace

void find_next_item_list(ItemListContainer &c, const std::string &lower_text)
{
	size_t count = c.lists.size();
	if (!count)
		return;
	size_t start = static_cast<size_t>(c.active < 0 ? 0 : c.active);
	// Starts after the active list and wraps round without testing the active one itself: with
	// four lists and active 2 it tries 3, 0, 1. lower_text must already be in lower case.
	for (size_t k = 1; k < count; k++) {
		size_t i = (start + k) % count;
		if (lower(c.lists[i].name).find(lower_text) != std::string::npos) {
			c.active = static_cast<int>(i);
			return;
		}
	}
}

bool item_list_name_less(const ItemList &a, const ItemList &b)
{
	std::string x = lower(a.name), y = lower(b.name);
	size_t n = std::min(x.size(), y.size());
	// Compares the common length as unsigned bytes; on a tie the shorter name goes first, so "Ore"
	// precedes "Ore bag". Equal names give false both ways, as std::sort requires.
	int r = memcmp(x.data(), y.data(), n);
	if (r != 0)
		return r < 0;
	return x.size() < y.size();
}

void sort_item_lists(ItemListContainer &c)
{
	// std::sort is not stable, so names differing only in case may end up in either order. Indexes
	// held from before the sort may point to other lists.
	std::sort(c.lists.begin(), c.lists.end(), item_list_name_less);
}

int find_item_category(ItemCategories &cats, int image_id, uint16_t item_id)
{
	// The item id is more specific than the image, so it is tried first. Nothing is loaded here:
	// with empty maps the answer is -1.
	if (item_id != NO_ITEM_ID) {
		auto it = cats.item_id_categories.find(item_id);
		if (it != cats.item_id_categories.end())
			return it->second;
	}
	auto im = cats.image_categories.find(image_id);
	return im != cats.image_categories.end() ? im->second : -1;
}

void update_item_category(int image_id, uint16_t item_id, int category)
{
	ItemCategories &cats = item_categories();
	// Loading replaces both maps, so it must come before the first new mapping is added or that
	// mapping would be lost.
	if (!cats.loaded)
		load_item_categories(cats);
	// The two keys are judged separately. If image 40 is known under 3 and id 900 arrives with it
	// under 5, the id is stored as 5 while the image stays at 3.
	if (item_id != NO_ITEM_ID && !cats.item_id_categories.count(item_id)) {
		cats.item_id_categories[item_id] = category;
		cats.dirty = 1;
	}
	if (!cats.image_categories.count(image_id)) {
		cats.image_categories[image_id] = category;
		cats.dirty = 1;
	}
}

void item_lists_alert()
{
	item_lists_alert_time = qv_get_ticks();
}

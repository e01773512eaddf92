/*
 * Loads a text table of item descriptions on first use and answers lookups by image id, narrowed
 * by uid when one is given. The free functions try the load before they look anything up in the
 * shared item_info; the class methods work on whatever has been parsed so far. Parsing fills the
 * entries, their lower-case descriptions and an index from image id to entry positions, and these
 * three must stay in step. Counting and description lookups remember their last result, which
 * parsing and clearing forget.
 */
#include "items/item_info.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "chat/urls.h"
#include "io/qvpathwrapper.h"
#include "items/items.h"

// Whole run.
ItemInfoList item_info;
char item_info_url[160] = "https://www.valdrune.fr/telechargement";

namespace
{

const char file_name[] = "item_info.txt";
const int fields_per_line = 4;
// The chat's colour and channel of the help lines.
const int help_colour = 0;
const int help_channel = 3;
// A file larger than this is not an item list; it is refused.
const long max_file_size = 64L * 1024 * 1024;

bool is_blank(char c)
{
	// isspace is undefined for negative values other than EOF, so bytes above 127 must be cast
	// first.
	return isspace(static_cast<unsigned char>(c)) != 0;
}

std::string trimmed(const char *begin, const char *end)
{
	// The begin < end tests let a range of blanks alone collapse to an empty string.
	while (begin < end && is_blank(*begin))
		begin++;
	while (end > begin && is_blank(end[-1]))
		end--;
	return std::string(begin, end);
}

// The item's uid as the entries store it: -1 (none) stays, any other value
// is the server's unsigned 16-bit number.
int entry_uid(int uid)
{
	// For example 70000 becomes 4464 and -2 becomes 65534, so only a plain -1 means none.
	return uid == -1 ? -1 : (uid & 0xFFFF);
}

bool matches(const ItemInfoEntry &e, int uid, int image_id)
{
	// Expects uid to have passed through entry_uid. -1 acts as a wildcard for the whole image id.
	return e.image_id == image_id && (uid == -1 || e.uid == uid);
}

// One line (without its end): an entry when it has four fields and a
// description.
bool parse_line(const char *begin, const char *end, ItemInfoEntry *entry)
{
	std::string fields[fields_per_line];
	int count = 0;
	const char *field = begin;
	// The loop also visits p == end, which closes the last field. "5|12|0|Ring" and "5|12|0|Ring|"
	// both give four fields.
	for (const char *p = begin;; p++) {
		if (p == end || *p == '|') {
			// A '|' ending the line opens no further field.
			if (p == end && field == end && count > 0 && end > begin && end[-1] == '|')
				break;
			// A fifth field rejects the whole line, so a description cannot contain a '|' of its
			// own.
			if (count == fields_per_line)
				return false;
			fields[count++] = std::string(field, p);
			if (p == end)
				break;
			field = p + 1;
		}
	}
	if (count != fields_per_line)
		return false;
	std::string description = trimmed(fields[3].data(), fields[3].data() + fields[3].size());
	if (description.empty())
		return false;
	// atoi skips leading blanks and gives 0 for text that is no number, so such a line is still
	// accepted. The entry is written only once the checks have passed.
	entry->uid = atoi(fields[0].c_str());
	entry->image_id = atoi(fields[1].c_str());
	entry->number = atoi(fields[2].c_str());
	entry->description = description;
	return true;
}

void load_once()
{
	if (item_info.loaded)
		return;
	// Set before the file is opened, so the early returns below also count as the one attempt.
	item_info.loaded = true;
	FILE *file = open_file_data_updates(file_name, "rb", 0);
	if (!file)
		file = open_file_data_datadir(file_name, "rb");
	if (!file)
		return;
	std::string text;
	char buffer[8192];
	size_t n;
	while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) {
		text.append(buffer, n);
		// Tested after each block, so memory use passes the limit by one buffer at most. The
		// emptied text then parses to no entries.
		if (static_cast<long>(text.size()) > max_file_size) {
			LOG_ERROR("%s: too large, not read", file_name);
			text.clear();
			break;
		}
	}
	fclose(file);
	item_info.parse(text.data(), text.size());
}

void to_lower(std::string &s)
{
	// tolower follows the C locale byte by byte, so descriptions and search text both pass through
	// here to compare alike.
	for (char &c : s)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
}

} // namespace

int ItemInfoList::parse(const char *text, size_t length)
{
	int added = 0;
	const char *end = text + length;
	for (const char *line = text; text && line < end;) {
		// memchr is bounded by the length, so the text needs no terminating zero and may contain
		// zero bytes.
		const char *stop = static_cast<const char *>(memchr(line, '\n', end - line));
		const char *line_end = stop ? stop : end;
		const char *content_end = line_end > line && line_end[-1] == '\r' ? line_end - 1 : line_end;
		ItemInfoEntry entry;
		if (parse_line(line, content_end, &entry)) {
			// Taken before the push, list.size() is the position this entry is about to get.
			// lower_descriptions grows once per entry too, so one index serves both vectors.
			by_image[entry.image_id].push_back(static_cast<int>(list.size()));
			std::string lowered = entry.description;
			to_lower(lowered);
			lower_descriptions.push_back(lowered);
			list.push_back(entry);
			added++;
		}
		line = stop ? stop + 1 : end;
	}
	// New entries can change a remembered count, so both memories are dropped.
	last_found = -1;
	last_count = -1;
	return added;
}

const std::vector<int> &ItemInfoList::of_image(int image_id) const
{
	// A shared empty vector lets a miss return a reference as well.
	static const std::vector<int> none;
	auto found = by_image.find(image_id);
	return found == by_image.end() ? none : found->second;
}

void ItemInfoList::clear()
{
	list.clear();
	lower_descriptions.clear();
	by_image.clear();
	last_found = -1;
	last_count = -1;
	// With loaded reset, the next lookup through load_once reads the file again.
	loaded = false;
	help_shown = false;
}

int ItemInfoList::num_matches(int uid, int image_id)
{
	uid = entry_uid(uid);
	// 0 is a valid remembered answer; -1 marks that there is none. The uid is normalised first so
	// equal queries compare equal.
	if (last_count >= 0 && last_key_uid == uid && last_key_image == image_id)
		return last_count;
	int count = 0;
	for (int i : of_image(image_id))
		if (matches(list[i], uid, image_id))
			count++;
	last_key_uid = uid;
	last_key_image = image_id;
	last_count = count;
	return count;
}

const std::string &ItemInfoList::description(int uid, int image_id)
{
	static const std::string none;
	uid = entry_uid(uid);
	if (last_found >= 0 && matches(list[last_found], uid, image_id))
		return list[last_found].description;
	for (int i : of_image(image_id))
		if (matches(list[i], uid, image_id)) {
			last_found = i;
			return list[i].description;
		}
	return none;
}

bool ItemInfoList::describes(int uid, int image_id, const std::string &lower_text) const
{
	uid = entry_uid(uid);
	// An empty lower_text is found in any description, so the result then tells only whether an
	// entry matches.
	for (int i : of_image(image_id))
		if (matches(list[i], uid, image_id) && lower_descriptions[i].find(lower_text) != std::string::npos)
			return true;
	return false;
}

bool item_info_available()
{
	load_once();
	return !item_info.entries().empty();
}

int item_info_num_matches(int uid, int image_id)
{
	load_once();
	return item_info.num_matches(uid, image_id);
}

const char *get_item_description(int uid, int image_id)
{
	load_once();
	// The pointer belongs to the stored entry or to the static empty string; changing the list can
	// invalidate it.
	return item_info.description(uid, image_id).c_str();
}

void item_info_help_if_needed()
{
	if (item_info.help_shown)
		return;
	item_info.help_shown = true;
	// This call performs the load if none was tried, and a file without a valid line gets the same
	// help as a missing one.
	if (!item_info_available()) {
		append_chat_text_colored(help_colour, help_channel, "Could not load the item information file.", -1);
		std::string line = std::string("Download from: ") + item_info_url;
		append_chat_text_colored(help_colour, help_channel, line.c_str(), -1);
		find_urls_in_text(line.c_str(), static_cast<int>(line.size()));
		append_chat_text_colored(help_colour, help_channel,
					 "Save the file in the data or updates/x_y_z directory then restart.", -1);
	}
	if (!item_uid_enabled)
		append_chat_text_colored(help_colour, help_channel,
					 "Use #item_uid (set to 1) to enable unique item information.", -1);
}

void item_info_find_by_text(int *flags, const item_info_key *items, const char *text, int count)
{
	// On this return flags keeps what it held before.
	if (!flags || !items || !text || count <= 0 || !item_info_available())
		return;
	std::string wanted = text;
	to_lower(wanted);
	for (int i = 0; i < count; i++)
		flags[i] = item_info.describes(items[i].uid, items[i].image_id, wanted) ? 0 : 1;
}

const char *item_description_tooltip(int uid, int image_id)
{
	// The option is tested first, so nothing is loaded on this path while it is off.
	if (!show_item_desc_text || !item_info_available() || item_info_num_matches(uid, image_id) != 1)
		return nullptr;
	return get_item_description(uid, image_id);
}

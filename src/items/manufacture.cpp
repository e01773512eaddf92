#include "items/manufacture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "hud/gamewin.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"

// Per character.
item manufacture_list[INGREDIENT_SLOTS + MIX_SLOTS];
int mix_slot_available[MIX_SLOTS];
recipe recipes[RECIPE_SLOTS];
char *recipe_names[RECIPE_SLOTS];
int recipe_makeable[RECIPE_SLOTS];
int recipes_loaded = 0;
int recipe_names_changed = 0;
char *mix_name = nullptr;
int mix_name_settled = 1;
item last_sent_mix[MIX_SLOTS];

// Whole run.
int manufacture_win = -1;

namespace
{

const int record_size = 48;
const int recipe_size = MIX_SLOTS * record_size;

// The character whose recipes are loaded (its safe name), so that a new
// login never writes them into another character's files.
char recipes_owner[64] = "";
// The recipes file could not be read, or held more than the 20 recipes:
// it stays as it is until an edit.
bool keep_recipes_file = false;

int32_t get32(const uint8_t *p)
{
	return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

void put32(uint8_t *p, int32_t value)
{
	uint32_t v = static_cast<uint32_t>(value);
	p[0] = static_cast<uint8_t>(v);
	p[1] = static_cast<uint8_t>(v >> 8);
	p[2] = static_cast<uint8_t>(v >> 16);
	p[3] = static_cast<uint8_t>(v >> 24);
}

void empty_all_recipes(recipe *list)
{
	for (int r = 0; r < RECIPE_SLOTS; r++)
		for (item &it : list[r].items)
			it.quantity = -1;
}

// One record of the file; an image id the inventory would not take, a
// position beyond the carried slots or an amount MANUFACTURE_THIS cannot
// carry makes it an empty item.
item read_item(const uint8_t *p)
{
	item it;
	memset(&it, 0, sizeof(it));
	it.uid = static_cast<int16_t>(p[0] | (p[1] << 8));
	it.image_id = get32(p + 4);
	it.pos = get32(p + 8);
	it.quantity = get32(p + 12);
	if (it.quantity <= 0)
		return it;
	if (!inventory_image_id(it.image_id) || it.quantity > 0xffff || it.pos < -1 ||
	    it.pos >= INVENTORY_SLOTS) {
		memset(&it, 0, sizeof(it));
		it.quantity = -1;
	}
	return it;
}

void recipe_file_names(const char *owner, char *dat, char *names, int size)
{
	safe_snprintf(dat, static_cast<size_t>(size), "recipes_%s.dat", owner);
	safe_snprintf(names, static_cast<size_t>(size), "recipes_%s.names", owner);
}

// The whole file, at most limit + 1 bytes (so that a longer one shows).
bool read_config_file(const char *name, std::string *out, int limit, const char *who)
{
	FILE *f = open_file_config(name, "rb");
	if (!f) {
		if (who)
			LOG_ERROR("%s() %s \"%s\": %s\n", who, cant_open_file, name, strerror(errno));
		else
			LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
		return false;
	}
	out->resize(static_cast<size_t>(limit) + 1);
	size_t got = fread(&(*out)[0], 1, out->size(), f);
	out->resize(got);
	fclose(f);
	return true;
}

bool write_config_file(const char *name, const std::string &bytes, const char *mode, const char *who)
{
	std::string temporary = std::string(name) + ".tmp";
	FILE *f = open_file_config(temporary.c_str(), mode);
	bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
	if (f && fclose(f) != 0)
		ok = false;
	if (ok && file_rename_config(temporary.c_str(), name) == 0)
		return true;
	if (who)
		LOG_ERROR("%s() %s \"%s\": %s\n", who, cant_open_file, name, strerror(errno));
	else
		LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
	if (f)
		file_remove_config(temporary.c_str());
	return false;
}

void save_recipes_of(const char *owner)
{
	char dat[128], names[128];
	recipe_file_names(owner, dat, names, sizeof(dat));
	if (recipe_names_changed) {
		std::string text;
		for (char *name : recipe_names) {
			if (name)
				text += name;
			text += "\n";
		}
		if (write_config_file(names, text, "w", "save_recipe_names"))
			recipe_names_changed = 0;
	}
	if (keep_recipes_file)
		return;
	std::string bytes(RECIPE_FILE_SIZE, '\0');
	for (int r = 0; r < RECIPE_SLOTS; r++)
		for (int i = 0; i < MIX_SLOTS; i++)
			write_recipe_item(recipes[r].items[i],
					  reinterpret_cast<uint8_t *>(&bytes[static_cast<size_t>(r * recipe_size + i * record_size)]));
	write_config_file(dat, bytes, "wb", nullptr);
}

void free_names()
{
	for (char *&name : recipe_names) {
		free(name);
		name = nullptr;
	}
}

int used_items(const item *list)
{
	int n = 0;
	for (int i = 0; i < MIX_SLOTS; i++)
		n += list[i].quantity > 0;
	return n;
}

// Every used item of the recipe pairs with a different sent entry of the
// same amount, picture and uid.
bool recipe_matches_sent(const recipe &r)
{
	bool taken[MIX_SLOTS] = {};
	for (const item &it : r.items) {
		if (it.quantity <= 0)
			continue;
		bool found = false;
		for (int k = 0; k < MIX_SLOTS && !found; k++) {
			const item &s = last_sent_mix[k];
			if (!taken[k] && s.quantity > 0 && s.quantity == it.quantity && s.image_id == it.image_id &&
			    s.uid == it.uid)
				taken[k] = found = true;
		}
		if (!found)
			return false;
	}
	return true;
}

int find_ingredient(const item &wanted, bool with_some)
{
	for (int e = 0; e < INGREDIENT_SLOTS; e++) {
		const item &entry = manufacture_list[e];
		if (entry.quantity < 0 || (with_some && entry.quantity == 0))
			continue;
		if (same_manufacture_item(entry, wanted))
			return e;
	}
	return -1;
}

} // namespace

bool same_manufacture_item(const item &ingredient, const item &wanted)
{
	return ingredient.uid == -1 ? ingredient.image_id == wanted.image_id : ingredient.uid == wanted.uid;
}

void update_manufacture_availability()
{
	for (int e = 0; e < INGREDIENT_SLOTS; e++)
		manufacture_list[e].quantity = -1;
	int next = 0;
	for (int s = 0; s < CARRIED_SLOTS && next < INGREDIENT_SLOTS; s++) {
		const item &carried = item_list[s];
		if (carried.quantity == 0 || !carried.ingredient)
			continue;
		item &entry = manufacture_list[next++];
		entry.quantity = carried.quantity;
		entry.image_id = carried.image_id;
		entry.uid = carried.uid;
		entry.pos = carried.pos;
	}
	for (int r = 0; r < RECIPE_SLOTS; r++) {
		int result = -1;
		for (int i = 0; i < MIX_SLOTS && result != 0; i++) {
			const item &it = recipes[r].items[i];
			if (it.quantity <= 0)
				continue;
			int e = find_ingredient(it, false);
			result = e >= 0 && manufacture_list[e].quantity >= it.quantity ? 1 : 0;
		}
		recipe_makeable[r] = result;
	}
	for (int m = 0; m < MIX_SLOTS; m++) {
		item &slot = manufacture_list[MIX_FIRST + m];
		mix_slot_available[m] = 0;
		if (slot.quantity <= 0)
			continue;
		slot.pos = -1;
		int e = find_ingredient(slot, true);
		if (e < 0)
			e = find_ingredient(slot, false);
		if (e < 0)
			continue;
		item &entry = manufacture_list[e];
		slot.pos = entry.pos;
		if (entry.quantity >= slot.quantity) {
			entry.quantity -= slot.quantity;
			mix_slot_available[m] = 1;
		} else
			entry.quantity = 0;
	}
}

void send_manufacture(int count, const char *empty_text)
{
	if (manufacture_win < 0) {
		set_inventory_text(7, empty_text);
		return;
	}
	uint8_t m[3 + 3 * MIX_SLOTS] = {MANUFACTURE_THIS, 0};
	int n = 0;
	for (int k = 0; k < MIX_SLOTS; k++) {
		const item &slot = manufacture_list[MIX_FIRST + k];
		if (slot.quantity <= 0)
			continue;
		if (!mix_slot_available[k] || slot.pos < 0) {
			set_inventory_text(7, "Il manque des ingr\xe9"
					      "dients pour pouvoir lancer la fabrication !");
			return;
		}
		m[2 + 3 * n] = static_cast<uint8_t>(slot.pos);
		m[3 + 3 * n] = static_cast<uint8_t>(slot.quantity);
		m[4 + 3 * n] = static_cast<uint8_t>(slot.quantity >> 8);
		n++;
	}
	if (n == 0) {
		set_inventory_text(7, empty_text);
		return;
	}
	mix_name_settled = 0;
	for (int k = 0; k < MIX_SLOTS; k++)
		if (manufacture_list[MIX_FIRST + k].quantity > 0)
			last_sent_mix[k] = manufacture_list[MIX_FIRST + k];
	m[1] = static_cast<uint8_t>(n);
	m[2 + 3 * n] = static_cast<uint8_t>(count);
	my_tcp_send(server_socket, m, 3 + 3 * n);
}

void set_mix_name(const char *name)
{
	free(mix_name);
	mix_name = name ? strdup(name) : nullptr;
	mix_name_settled = 1;
}

void set_recipe_name(int slot, const char *name)
{
	if (slot < 0 || slot >= RECIPE_SLOTS || recipe_names[slot] || !name)
		return;
	recipe_names[slot] = strdup(name);
	recipe_names_changed = 1;
}

void clear_recipe_name(int slot)
{
	if (slot < 0 || slot >= RECIPE_SLOTS || !recipe_names[slot])
		return;
	free(recipe_names[slot]);
	recipe_names[slot] = nullptr;
	recipe_names_changed = 1;
}

void set_recipe_name_from_result(const char *name)
{
	int n = used_items(last_sent_mix);
	if (n == 0 || !name)
		return;
	if (!mix_name_settled)
		set_mix_name(name);
	for (int r = 0; r < RECIPE_SLOTS; r++) {
		if (recipe_names[r] || used_items(recipes[r].items) != n || !recipe_matches_sent(recipes[r]))
			continue;
		set_recipe_name(r, name);
		break;
	}
	for (item &sent : last_sent_mix)
		sent.quantity = 0;
}

void write_recipe_item(const item &record, uint8_t *out)
{
	memset(out, 0, record_size);
	out[0] = static_cast<uint8_t>(record.uid);
	out[1] = static_cast<uint8_t>(static_cast<uint16_t>(record.uid) >> 8);
	put32(out + 4, record.image_id);
	put32(out + 8, record.pos);
	put32(out + 12, record.quantity);
	const int32_t rest[] = {record.flag_bit0,      record.ingredient,        record.usable,
				record.stackable,      record.pending_action,    record.pending_action_ms,
				static_cast<int32_t>(record.cooldown_end), record.cooldown_length};
	for (int k = 0; k < 8; k++)
		put32(out + 16 + 4 * k, rest[k]);
}

int read_recipes(const uint8_t *bytes, int length, recipe *out)
{
	memset(out, 0, sizeof(recipe) * RECIPE_SLOTS);
	if (!bytes || length < RECIPE_FILE_SIZE) {
		empty_all_recipes(out);
		return 0;
	}
	for (int r = 0; r < RECIPE_SLOTS; r++)
		for (int i = 0; i < MIX_SLOTS; i++)
			out[r].items[i] = read_item(bytes + r * recipe_size + i * record_size);
	return 1;
}

int read_recipe_names(const char *text, int length, char **names)
{
	int stored = 0, line = 0, at = 0;
	while (text && at < length && line < RECIPE_SLOTS) {
		int end = at;
		while (end < length && text[end] != '\n')
			end++;
		int n = end - at;
		if (n > RECIPE_NAME_CHARS)
			n = RECIPE_NAME_CHARS;
		while (n > 0 && (text[at + n - 1] == '\r' || text[at + n - 1] == ' ' || text[at + n - 1] == 0))
			n--;
		if (n > 0 && !names[line] && !memchr(text + at, 0, static_cast<size_t>(n))) {
			char *name = static_cast<char *>(malloc(static_cast<size_t>(n) + 1));
			if (name) {
				memcpy(name, text + at, static_cast<size_t>(n));
				name[n] = 0;
				names[line] = name;
				stored = 1;
			}
		}
		line++;
		at = end + 1;
	}
	return stored;
}

void load_recipe_names()
{
	static bool first = true;
	if (first) {
		first = false;
		for (char *&name : recipe_names)
			name = nullptr;
		for (item &sent : last_sent_mix)
			sent.quantity = 0;
	}
	char owner[64];
	safe_lower_file_name(username_str, owner, sizeof(owner));
	if (recipes_loaded && strcmp(owner, recipes_owner) != 0) {
		save_recipes_of(recipes_owner);
		free_names();
	}
	safe_strncpy(recipes_owner, owner, sizeof(recipes_owner));
	memset(recipes, 0, sizeof(recipes));
	recipes_loaded = 1;
	keep_recipes_file = false;
	recipe_names_changed = 0;
	char dat[128], names[128];
	recipe_file_names(owner, dat, names, sizeof(dat));
	std::string bytes;
	if (file_exists_config(dat) == 1 && read_config_file(dat, &bytes, RECIPE_FILE_SIZE, nullptr)) {
		const int length = static_cast<int>(bytes.size());
		if (length >= RECIPE_FILE_SIZE)
			read_recipes(reinterpret_cast<const uint8_t *>(bytes.data()), RECIPE_FILE_SIZE, recipes);
		if (length > RECIPE_FILE_SIZE) {
			// The 20 recipes are the file's start; what follows is kept.
			keep_recipes_file = true;
			LOG_WARNING("\"%s\" is longer than %d bytes: its first %d are read\n", dat, RECIPE_FILE_SIZE,
				    RECIPE_FILE_SIZE);
		} else if (length < RECIPE_FILE_SIZE) {
			empty_all_recipes(recipes);
			keep_recipes_file = true;
			LOG_ERROR("%s: %s \"%s\"\n", reg_error_str, cant_open_file, dat);
		}
	}
	update_manufacture_availability();
	std::string text;
	if (file_exists_config(names) == 1 && read_config_file(names, &text, RECIPE_SLOTS * 130, "load_recipe_names") &&
	    read_recipe_names(text.data(), static_cast<int>(text.size()), recipe_names))
		recipe_names_changed = 1;
}

void save_recipe_names()
{
	if (!recipes_loaded)
		return;
	save_recipes_of(recipes_owner);
}

void recipe_edited()
{
	keep_recipes_file = false;
}

void free_recipe_names()
{
	free_names();
	free(mix_name);
	mix_name = nullptr;
}

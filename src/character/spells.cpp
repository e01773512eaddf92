/*
 * Loads the spell, sigil and summoning tables, casts spells from them and tracks the spells at
 * work on the player. The XML loader fills spells_list, sigils_list and spell_groups; the sigils
 * the server grants, the carried items and the player's levels then decide what each spell is
 * still missing. A cast packs selected_sigils into the message of current_spell and sends it, and
 * the server's answers come back through get_spell_cast, which sets the targeting mode and the
 * current spell's name and icon. Active spells sit in fixed slots that server messages update
 * under the sound lock and display_active_spells draws. Summoning checks the chosen recipe against
 * the carried slots before sending it.
 */
#include "character/spells.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <GL/gl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "character/counters.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "hud/gamewin.h"
#include "hud/highlight.h"
#include "hud/hud.h"
#include "items/items.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "sound/sound_engine.h"
#include "sound/sound_requests.h"
#include "world/pathfinder.h"

// Whole run.
spell_info spells_list[MAX_SPELLS];
int num_spells = 0;
sigil_def sigils_list[MAX_SIGILS];
necro_entry necro_list[MAX_NECRO];
spell_group spell_groups[MAX_GROUPS];
int num_groups = 0;
int sigils_texture = -1;
int spells_xml_loaded = 0;
// Stays at -1 until read_necro_creatures succeeds, so the summoning code treats anything not above
// zero as nothing to summon.
int num_necro_creatures = -1;
char **necro_creature_names = nullptr;
// Each recipe holds its ingredient count c, then three runs of c integers. Summoning reads the
// first run as item uids and the third as the quantities needed.
int **necro_creature_recipes = nullptr;

// Per connection.
int8_t selected_sigils[SPELL_SIGILS] = {-1, -1, -1, -1, -1, -1};
// Null until the_current_spell allocates it, so code that only reads it must test it first.
quickspell *current_spell = nullptr;
uint8_t last_spell_message[32];
int last_spell_len = 0;
// The name of the spell last sent, for "show_spell".
static char last_spell_name[60];
// An index into spells_list, not the id a spell carries in its own record; -1 when none is chosen.
int selected_spell = -1;
int selected_quickspell = -1;
// Used up by the first request that needs a target: take_spell_target sets it back to -1.
int spell_target_actor = -1;
int quick_target_pending = 0;
// Set by get_spell_cast: 0 after sub-codes 2 and 3, 1 after sub-code 1, 2 after sub-code 5 and 3
// after sub-code 4.
int spell_target_mode = 0;
active_spell active_spells[ACTIVE_SPELL_SLOTS];
int necro_selected = 0;
int necro_double = 0;
int necro_block_kill = 1;

namespace
{

bool named(const xmlNode *node, const char *name)
{
	return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

const xmlNode *first_child(const xmlNode *parent, const char *name)
{
	for (const xmlNode *n = parent ? parent->children : nullptr; n; n = n->next)
		if (named(n, name))
			return n;
	return nullptr;
}

// Reads the first child only and yields an empty string for a null or empty node, so callers never
// get null.
const xmlChar *node_content(const xmlNode *node)
{
	return node && node->children && node->children->content ? node->children->content : BAD_CAST "";
}

// UTF-8 text into a fixed ISO-8859-1 buffer of size bytes.
void copy_from_utf8(char *out, int size, const xmlChar *text)
{
	char *converted = nullptr;
	// Asks for one character less than the buffer holds, to leave room for the terminator. A
	// failed conversion yields an empty string rather than a partial one.
	if (my_xmlStrncopy(&converted, reinterpret_cast<const char *>(text ? text : BAD_CAST ""), size - 1) < 0 ||
	    !converted) {
		out[0] = 0;
		return;
	}
	safe_strncpy(out, converted, static_cast<size_t>(size));
	free(converted);
}

// The attribute (any case), or null.
const xmlChar *attribute(const xmlNode *node, const char *name)
{
	for (const xmlAttr *a = node->properties; a; a = a->next)
		if (xmlStrcasecmp(a->name, BAD_CAST name) == 0)
			return a->children && a->children->content ? a->children->content : BAD_CAST "";
	return nullptr;
}

// A missing attribute gives the fallback, but one that is present without a number gives 0,
// because atoi does.
int int_attribute(const xmlNode *node, const char *name, int missing)
{
	const xmlChar *v = attribute(node, name);
	return v ? atoi(reinterpret_cast<const char *>(v)) : missing;
}

void reset_tables()
{
	// Only the possession flag is cleared here; sigil names and descriptions stay until a loader
	// overwrites them.
	for (sigil_def &s : sigils_list)
		s.have = 0;
	for (spell_info &s : spells_list) {
		s = spell_info();
		// Zero is a usable icon, sigil or item number, so unused entries are marked with -1 and
		// the loops that read them test the sign.
		s.icon = -1;
		for (int i = 0; i < SPELL_SIGILS; i++)
			s.sigils[i] = -1;
		for (int i = 0; i < SPELL_REAGENTS; i++) {
			s.reagents_id[i] = -1;
			s.reagents_uid[i] = -1;
		}
	}
	for (spell_group &g : spell_groups) {
		g.count = 0;
		for (int &s : g.spells)
			s = -1;
	}
	num_spells = 0;
	num_groups = 0;
}

// A missing element is logged but does not reject the spell: it keeps its slot, since groups refer
// to spells by slot number.
void read_spell(const xmlNode *node, int slot)
{
	spell_info &s = spells_list[slot];
	const xmlNode *n = first_child(node, "name");
	if (n)
		copy_from_utf8(s.name, sizeof(s.name), node_content(n));
	else
		LOG_ERROR("No name for %d spell", slot);
	if ((n = first_child(node, "desc")))
		copy_from_utf8(s.desc, sizeof(s.desc), node_content(n));
	else
		LOG_ERROR("No desc for spell '%s'[%d]", s.name, slot);
	struct {
		const char *tag;
		int32_t *value;
	} numbers[] = {{"id", &s.id}, {"icon", &s.icon}, {"mana", &s.mana}};
	for (const auto &f : numbers) {
		n = first_child(node, f.tag);
		if (!n)
			LOG_ERROR("No %s for spell '%s'[%d]", f.tag, s.name, slot);
		*f.value = get_int_value(n);
	}
	// These counters run on past the array limits: surplus elements are ignored, and the check at
	// the end only needs to know whether any element of each kind was seen.
	int levels = 0, groups = 0, sigils = 0, reagents = 0;
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (named(c, "lvl")) {
			if (levels < SPELL_SKILLS) {
				s.skill_level[levels] = get_int_value(c);
				const xmlChar *skill = attribute(c, "skill");
				char name[STATSTRING_SHORTNAME_SIZE + 8] = "";
				if (skill)
					copy_from_utf8(name, sizeof(name), skill);
				// Keeps a pointer into own_stats, so later castability checks see the current
				// level without another lookup. An unknown skill leaves null, which ends the skill
				// check for this spell at that entry.
				s.skill_ptr[levels] = skill ? find_skill_pair(name) : nullptr;
			}
			levels++;
		} else if (named(c, "group")) {
			int g = get_int_value(c);
			// The group number comes from the file and is used as an index, so it must be checked
			// before the count is read.
			if (g >= 0 && g < MAX_GROUPS && spell_groups[g].count < MAX_SPELLS)
				spell_groups[g].spells[spell_groups[g].count++] = slot;
			groups++;
		} else if (named(c, "sigil")) {
			if (sigils < SPELL_SIGILS)
				s.sigils[sigils] = get_int_value(c);
			sigils++;
		} else if (named(c, "reagent")) {
			if (reagents < SPELL_REAGENTS) {
				s.reagents_id[reagents] = int_attribute(c, "id", -1);
				int uid = int_attribute(c, "uid", -1);
				// The field is 16 bits wide, so a uid outside 0-32767 becomes -1, which
				// reagent_missing takes as matching any uid.
				s.reagents_uid[reagents] = static_cast<int16_t>(uid >= 0 && uid <= 32767 ? uid : -1);
				s.reagents_quant[reagents] = get_int_value(c);
			}
			reagents++;
		}
	}
	const struct {
		int count;
		const char *tag;
	} required[] = {{levels, "lvl"}, {groups, "group"}, {sigils, "sigil"}, {reagents, "reagent"}};
	for (const auto &r : required)
		if (r.count == 0)
			LOG_ERROR("No %s for spell '%s'[%d]", r.tag, s.name, slot);
}

void read_sigils(const xmlNode *list)
{
	for (const xmlNode *c = list ? list->children : nullptr; c; c = c->next) {
		if (!named(c, "sigil"))
			continue;
		int id = int_attribute(c, "id", -1);
		// The id is the index into sigils_list, so the order of the elements in the file does not
		// matter; a repeated id overwrites the earlier entry.
		if (id < 0 || id >= MAX_SIGILS) {
			LOG_ERROR("Sigil id %d outside 0-%d: dropped", id, MAX_SIGILS - 1);
			continue;
		}
		sigil_def &s = sigils_list[id];
		s.id = id;
		copy_from_utf8(s.name, sizeof(s.name), node_content(c));
		s.have = 1;
	}
}

void read_necro_icons(const xmlNode *list)
{
	for (const xmlNode *c = list ? list->children : nullptr; c; c = c->next) {
		if (!named(c, "necro"))
			continue;
		int id = int_attribute(c, "id", -1);
		if (id < 0 || id >= MAX_NECRO)
			continue;
		necro_entry &e = necro_list[id];
		e.img = int_attribute(c, "img", 0);
		safe_strncpy(e.desc, reinterpret_cast<const char *>(node_content(c)), sizeof(e.desc));
		const xmlChar *name = attribute(c, "name");
		copy_from_utf8(e.name, sizeof(e.name), name ? name : BAD_CAST "");
	}
	// Runs after the loop so that this text replaces whatever the file gave for entry 5.
	safe_strncpy(necro_list[5].desc, "Soigner", sizeof(necro_list[5].desc));
}

void read_groups(const xmlNode *list)
{
	for (const xmlNode *c = list ? list->children : nullptr; c; c = c->next) {
		if (!named(c, "group"))
			continue;
		int id = int_attribute(c, "id", -1);
		if (id >= 0 && id < MAX_GROUPS)
			copy_from_utf8(spell_groups[id].name, sizeof(spell_groups[id].name), node_content(c));
		num_groups++;
	}
}

// 0 when the file is not a spell definition file.
int read_definitions(const char *path)
{
	// The file is opened once just to learn from errno why it can't be read; the parser runs with
	// its own messages switched off, and its failure is logged separately.
	errno = 0;
	FILE *probe = fopen(path, "rb");
	if (!probe) {
		LOG_ERROR("Unable to read spells definition file %s: %s", path, strerror(errno));
		return 0;
	}
	fclose(probe);
	xmlDoc *doc = xmlReadFile(path, nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
	const xmlNode *root = doc ? xmlDocGetRootElement(doc) : nullptr;
	int ok = 0;
	if (!root) {
		LOG_ERROR("Unable to parse spells definition file %s", path);
	} else if (xmlStrcasecmp(root->name, BAD_CAST "Magic") != 0) {
		LOG_ERROR("Unknown key \"%s\" (\"Magic\" expected).", reinterpret_cast<const char *>(root->name));
	} else {
		const xmlNode *list = first_child(root, "Spell_list");
		// The bound on num_spells stops the reading once the table is full, because read_spell
		// writes to its slot without a check.
		for (const xmlNode *c = list ? list->children : nullptr; c && num_spells < MAX_SPELLS; c = c->next)
			if (named(c, "spell"))
				read_spell(c, num_spells++);
		read_sigils(first_child(root, "Sigil_list"));
		read_necro_icons(first_child(root, "Necro_list"));
		read_groups(first_child(root, "Groups"));
		ok = 1;
	}
	// The names and numbers were copied into the tables, so the document can be freed here on
	// success and failure alike.
	if (doc)
		xmlFreeDoc(doc);
	return ok;
}

} // namespace

int load_spells_xml_file(const char *path)
{
	// The tables are emptied before reading because read_spell appends to the groups and
	// num_spells counts up from its present value.
	reset_tables();
	int ok = read_definitions(path);
	// The selection and the active spells are dropped whether or not the file loads, as they refer
	// to the tables being replaced.
	for (int8_t &s : selected_sigils)
		s = -1;
	clear_active_spells();
	if (!ok) {
		// A file that fails leaves no spells, but the built-in sigils are put back so that casting
		// by sigils still has names to work with.
		reset_tables();
		init_default_sigils();
	}
	spells_xml_loaded = ok;
	return ok;
}

int load_spells_xml()
{
	sigils_texture = load_texture_cached("textures/sigils.dds", TEXTURE_INTERFACE);
	return load_spells_xml_file("./spells.xml");
}

void init_default_sigils()
{
	// Bounded by both tables, so neither the built-in names nor sigils_list is overrun if their
	// sizes differ.
	for (int i = 0; i < SIGIL_NAMES_COUNT && i < MAX_SIGILS; i++) {
		sigils_list[i].id = i;
		sigils_list[i].have = 1;
		safe_strncpy(sigils_list[i].name, sigil_names[i].name, sizeof(sigils_list[i].name));
		safe_strncpy(sigils_list[i].desc, sigil_names[i].desc, sizeof(sigils_list[i].desc));
	}
}

// Compares the names exactly, case included, and returns the first match in table order, or null
// for a null or unknown name. The result points into own_stats, so the caller must not free it.
attrib_pair *find_skill_pair(const char *short_name)
{
	if (!short_name)
		return nullptr;
	const struct {
		const char *name;
		attrib_pair *pair;
	} skills[] = {
		{attributes.manu.shortname, &own_stats.manufacturing_skill},
		{attributes.alch.shortname, &own_stats.alchemy_skill},
		{attributes.magic.shortname, &own_stats.magic_skill},
		{attributes.summon.shortname, &own_stats.summoning_skill},
		{attributes.attack.shortname, &own_stats.attack_skill},
		{attributes.defense.shortname, &own_stats.defense_skill},
		{attributes.crafting.shortname, &own_stats.crafting_skill},
		{attributes.engineering.shortname, &own_stats.engineering_skill},
		{attributes.potion.shortname, &own_stats.potion_skill},
		{"", &own_stats.spare_skill_1},
		{"", &own_stats.spare_skill_2},
		{attributes.overall.shortname, &own_stats.overall_skill},
		{attributes.harvest.shortname, &own_stats.harvesting_skill},
	};
	for (const auto &s : skills)
		if (strcmp(s.name, short_name) == 0)
			return s.pair;
	return nullptr;
}

void draw_sigil_image(int image, int x, int y, int size, int alpha_test, int unavailable)
{
	// The texture is a grid of 16 by 16 cells, each 1/16 wide. Image 35 lies in column 3 of row 2,
	// so u is 0.1875 and v is 0.125.
	const float cell = 0.0625f;
	float u = (image % 16) * cell, v = (image / 16) * cell;
	bind_texture(sigils_texture);
	if (alpha_test) {
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, 0.05f);
	}
	glBegin(GL_QUADS);
	glTexCoord2f(u, v);
	glVertex2i(x, y);
	glTexCoord2f(u, v + cell);
	glVertex2i(x, y + size);
	glTexCoord2f(u + cell, v + cell);
	glVertex2i(x + size, y + size);
	glTexCoord2f(u + cell, v);
	glVertex2i(x + size, y);
	glEnd();
	if (alpha_test)
		glDisable(GL_ALPHA_TEST);
	// Drawn last so that it covers the image, and after the alpha test is off so that it is not
	// affected by it.
	if (unavailable)
		draw_unavailable_overlay(x, y, size);
}

// Returns the number of creatures, 0 for an empty file or -1 when it can't be opened. With store
// at 0 it only counts; with store set, the name and recipe arrays must already be allocated. After
// the heading, each creature is a name line, a count line and three runs of count numbers, one to
// a line.
int load_creatnecro_file(const char *path, int store)
{
	FILE *f = fopen(path, "r");
	if (!f)
		return -1;
	char line[30];
	int k = -1;
	// Line 0 is a heading.
	if (!fgets(line, sizeof(line), f)) {
		fclose(f);
		return 0;
	}
	while (fgets(line, sizeof(line), f)) {
		k++;
		// The copy keeps the line break that fgets leaves at the end of the name.
		if (store)
			necro_creature_names[k] = strdup(line);
		char number[30];
		int count = fgets(number, sizeof(number), f) ? atoi(number) : 0;
		// Only six ingredients fit a recipe of twenty integers.
		if (count < 0)
			count = 0;
		// Surplus ingredients are still read, only not stored, so the file position stays right
		// for the next creature. With a count of 8, 24 lines are read and 18 numbers kept.
		int kept = count > NECRO_INGREDIENTS ? NECRO_INGREDIENTS : count;
		int *recipe = store ? necro_creature_recipes[k] : nullptr;
		if (recipe) {
			memset(recipe, 0, sizeof(int) * NECRO_RECIPE_INTS);
			recipe[0] = kept;
		}
		// A count beyond the file's end stops at the end, not after
		// billions of empty reads.
		bool ended = false;
		for (int part = 0; part < 3 && !ended; part++)
			for (int i = 0; i < count; i++) {
				if (!fgets(number, sizeof(number), f)) {
					ended = true;
					break;
				}
				if (recipe && i < kept)
					recipe[1 + part * kept + i] = atoi(number);
			}
		if (ended)
			break;
	}
	// Reached both at a normal end and after a cut-off creature, which still counts towards the
	// result because k went up at its name line.
	fclose(f);
	return k + 1;
}

int load_creatnecro(int store)
{
	return load_creatnecro_file("creatnecro", store);
}

void read_necro_creatures()
{
	// Makes the load happen once. A missing file leaves the pointer null, so a later call tries
	// again.
	if (necro_creature_names)
		return;
	// The first pass only counts, to size the arrays that the second pass fills.
	int n = load_creatnecro(0);
	if (n < 0) {
		LOG_ERROR("Le fichier creatnecro est absent...");
		num_necro_creatures = -1;
		return;
	}
	// The extra element stays null and ends the list; it also means that memory is asked for even
	// when the file holds no creature.
	necro_creature_names = static_cast<char **>(calloc(static_cast<size_t>(n) + 1, sizeof(char *)));
	necro_creature_recipes = static_cast<int **>(calloc(static_cast<size_t>(n) + 1, sizeof(int *)));
	for (int i = 0; i < n; i++)
		necro_creature_recipes[i] = static_cast<int *>(calloc(NECRO_RECIPE_INTS, sizeof(int)));
	// A file that grew between the two passes is read only as far as counted.
	int stored = load_creatnecro(1);
	num_necro_creatures = stored < n ? stored : n;
	necro_selected = 0;
}

// ---- casting ----

namespace
{

quickspell *the_current_spell()
{
	if (!current_spell) {
		// Zeroed memory gives empty text fields, but 0 could be a real spell id, so the id is set
		// to -1 by hand.
		current_spell = static_cast<quickspell *>(calloc(1, sizeof(quickspell)));
		current_spell->spell_id = -1;
	}
	return current_spell;
}

void send_bytes_of(const uint8_t *message, int length)
{
	my_tcp_send(server_socket, message, length);
}

void set_info_error(const char *text)
{
	// The first byte is taken by the code 134, so the text starts at the second and has one byte
	// less room.
	spell_info_line[0] = static_cast<char>(134);
	safe_strncpy(spell_info_line + 1, text, sizeof(spell_info_line) - 1);
	spell_info_held = 1;
}

} // namespace

// Sends a complete message and keeps it for repeat_last_spell and the show_spell command. A length
// that would not fit last_spell_message is refused before anything is sent, so what was sent and
// what is remembered stay the same.
void send_spell(const uint8_t *message, int length)
{
	if (length <= 0 || length > static_cast<int>(sizeof(last_spell_message)))
		return;
	send_bytes_of(message, length);
	memcpy(last_spell_message, message, static_cast<size_t>(length));
	last_spell_len = length;
	// The name is taken from current_spell at this moment, so prepare_spell_message must have
	// updated it before the call.
	safe_strncpy(last_spell_name, current_spell ? current_spell->name : "", sizeof(last_spell_name));
}

void repeat_last_spell()
{
	if (last_spell_len > 0)
		send_bytes_of(last_spell_message, last_spell_len);
}

// Builds the cast message in current_spell without sending it, and returns the number of sigils,
// or 0 after showing an error when fewer than two are chosen. The message is the opcode, the count
// and the sigils with gaps closed up: 3, -1, 7 and three more -1 give the opcode, 2, 3, 7.
int prepare_spell_message()
{
	int n = 0;
	uint8_t message[2 + SPELL_SIGILS] = {CAST_SPELL, 0};
	for (int8_t s : selected_sigils)
		if (s != -1)
			message[2 + n++] = static_cast<uint8_t>(s);
	if (n < 2) {
		set_info_error(sigils_str);
		return 0;
	}
	message[1] = static_cast<uint8_t>(n);
	quickspell *q = the_current_spell();
	// With the sigil window in use, the spell may be put together by hand, so the id, icon and
	// name are taken from the selected spell only when another window is current.
	if (current_spell_win != sigils_win && selected_spell >= 0 && selected_spell < MAX_SPELLS) {
		const spell_info &s = spells_list[selected_spell];
		q->spell_id = static_cast<int8_t>(s.id);
		q->icon = static_cast<int8_t>(s.icon);
		safe_strncpy(q->name, s.name, sizeof(q->name));
	}
	// Cleared first so that a short message does not keep the tail of a longer one.
	memset(q->message, 0, sizeof(q->message));
	memcpy(q->message, message, static_cast<size_t>(n + 2));
	return n;
}

void cast_prepared_spell()
{
	int n = prepare_spell_message();
	// The two added bytes are the opcode and the count ahead of the sigils.
	if (n > 0)
		send_spell(current_spell->message, n + 2);
}

// Works all or nothing: a single sigil the player lacks empties the whole selection and returns 0,
// so a partial spell is never left ready to cast.
int copy_spell_sigils()
{
	if (selected_spell >= 0 && selected_spell < MAX_SPELLS) {
		const spell_info &s = spells_list[selected_spell];
		bool all_known = true;
		// The range test comes before the lookup because the sigil numbers were read from the file
		// unchecked.
		for (int i = 0; i < SPELL_SIGILS; i++)
			if (s.sigils[i] >= 0 && (s.sigils[i] >= MAX_SIGILS || !sigils_list[s.sigils[i]].have))
				all_known = false;
		if (all_known) {
			for (int i = 0; i < SPELL_SIGILS; i++)
				selected_sigils[i] = static_cast<int8_t>(s.sigils[i] >= 0 ? s.sigils[i] : -1);
			return 1;
		}
	}
	for (int8_t &s : selected_sigils)
		s = -1;
	return 0;
}

void clear_selected_sigils()
{
	for (int8_t &s : selected_sigils)
		s = -1;
	selected_spell = -1;
	spell_info_line[0] = 0;
}

namespace
{

// The reagent list ends at the first negative id. A carried item matches on its image id, and on
// its uid only when both sides have one; -1 on either side matches anything. Each matching slot is
// compared with the needed quantity on its own.
uint32_t reagent_missing(const spell_info &s)
{
	for (int r = 0; r < SPELL_REAGENTS && s.reagents_id[r] >= 0; r++) {
		bool matched = false;
		for (int i = 0; i < CARRIED_SLOTS; i++) {
			const item &it = item_list[i];
			if (it.quantity <= 0 || it.image_id != s.reagents_id[r])
				continue;
			if (it.uid != -1 && s.reagents_uid[r] != -1 && it.uid != s.reagents_uid[r])
				continue;
			matched = true;
			if (it.quantity < s.reagents_quant[r])
				return MISSING_ESSENCES;
		}
		if (!matched)
			return MISSING_ESSENCES;
	}
	return 0;
}

} // namespace

// Gathers every reason a spell can't be cast as flags in its missing field; 0 means nothing stands
// in the way. It must run again after sigils, items, mana or skills change, since the result is
// stored.
void update_spell_castability()
{
	for (int i = 0; i < num_spells && i < MAX_SPELLS; i++) {
		spell_info &s = spells_list[i];
		s.missing = 0;
		// Until the player's stats have arrived, the mana figure means nothing, so this test waits
		// for have_stats.
		if (have_stats && own_stats.ethereal_points.cur < s.mana)
			s.missing = MISSING_MANA;
		for (int k = 0; k < SPELL_SIGILS; k++)
			if (s.sigils[k] >= 0 && (s.sigils[k] >= MAX_SIGILS || !sigils_list[s.sigils[k]].have))
				s.missing |= MISSING_SIGILS;
		s.missing |= reagent_missing(s);
		for (int k = 0; k < SPELL_SKILLS && s.skill_ptr[k]; k++)
			if (s.skill_ptr[k]->cur < s.skill_level[k])
				s.missing |= MISSING_SKILL;
	}
	// The text shown for the selected spell depends on the flags just computed, so it is refreshed
	// last.
	spell_requirements_text(selected_spell);
}

// Replaces the whole set of known sigils, clearing those whose bit is 0. Bit i of the first word
// is sigil i and of the second is sigil 32 + i, so bit 3 of more_sigils stands for sigil 35.
void get_your_sigils(uint32_t sigils, uint32_t more_sigils)
{
	for (int i = 0; i < 32; i++) {
		sigils_list[i].have = (sigils >> i) & 1;
		sigils_list[32 + i].have = (more_sigils >> i) & 1;
	}
	update_spell_castability();
}

namespace
{

quickspell *bar1_spell_named(int id)
{
	// The id is stored in a signed byte, so id 200 is held as -56; the cast turns it back before
	// comparing.
	for (quickspell *q : quickspell_bars[0])
		if (q && static_cast<uint8_t>(q->spell_id) == id && q->name[0])
			return q;
	return nullptr;
}

void update_current_spell(uint8_t id, uint8_t icon)
{
	quickspell *q = the_current_spell();
	// Repeated answers for the same spell stop here, which avoids asking the server for its name
	// again.
	if (static_cast<uint8_t>(q->spell_id) == id)
		return;
	if (const quickspell *named_one = bar1_spell_named(id)) {
		safe_strncpy(q->name, named_one->name, sizeof(q->name));
	} else {
		// The name is not known yet, so the old one stays until the reply arrives as sub-code 6
		// and spell_name fills it in.
		uint8_t ask[2] = {REQUEST_SPELL_NAME, id};
		send_bytes_of(ask, 2);
	}
	q->spell_id = static_cast<int8_t>(id);
	q->icon = static_cast<int8_t>(icon);
}

void spell_name(uint8_t id, const uint8_t *name, int length)
{
	// The limit leaves one byte of the 60 for the terminator, as the name in the message does not
	// carry one.
	if (length >= 60 || length < 0)
		return;
	store_spell_name(id, reinterpret_cast<const char *>(name), length);
	char text[60];
	memcpy(text, name, static_cast<size_t>(length));
	text[length] = 0;
	quickspell *q = the_current_spell();
	safe_strncpy(q->name, text, sizeof(q->name));
	for (quickspell *slot : quickspell_bars[0])
		if (slot && static_cast<uint8_t>(slot->spell_id) == id)
			safe_strncpy(slot->name, text, sizeof(slot->name));
}

// The pending flag is used up here, so attack mode is set for one cast only and the next falls
// back to mode 0.
void mode_after_cast()
{
	if (quick_target_pending) {
		quick_target_pending = 0;
		set_action_mode(ACTION_ATTACK);
	} else {
		set_action_mode(0);
	}
}

} // namespace

void get_spell_cast(const uint8_t *payload, int length)
{
	if (length < 1)
		return;
	uint8_t code = payload[0];
	// Every sub-code but 2, 3 and 6 carries the spell id and its icon.
	bool needs_two = code != 2 && code != 3 && code != 6;
	if ((needs_two && length < 3) || (code == 6 && length < 2)) {
		LOG_WARNING("SPELL_CAST %d of %d bytes: dropped", code, length);
		return;
	}
	switch (code) {
	case 1:
		spell_target_mode = 1;
		mode_after_cast();
		update_current_spell(payload[1], payload[2]);
		break;
	case 2:
		mode_after_cast();
		spell_target_mode = 0;
		break;
	case 3:
		spell_target_mode = 0;
		append_chat_text_colored(chat_color::red1, CHAT_SERVER, invalid_spell_str, -1);
		break;
	case 4:
		spell_target_mode = 3;
		// The actor was already clicked for the quick-spell, so the touch goes out at once instead
		// of waiting for another click.
		if (selected_quickspell > 0 && quick_target_pending)
			send_touch_to_target();
		set_action_mode(ACTION_WAND);
		update_current_spell(payload[1], payload[2]);
		break;
	case 5:
		if (path_walking)
			stop_path_walking();
		if (selected_quickspell > 0 && quick_target_pending)
			send_attack_to_target();
		spell_target_mode = 2;
		set_action_mode(ACTION_WAND);
		update_current_spell(payload[1], payload[2]);
		break;
	case 6:
		spell_name(payload[1], payload + 2, length - 2);
		break;
	default:
		update_current_spell(payload[1], payload[2]);
		break;
	}
}

namespace
{

// The actor clicked for the quick-spell, named once: a later target request
// (a spell cast from the book) must not name it again, and one that left
// the view meanwhile is not named at all. -1 when there is none.
int take_spell_target(actor **a)
{
	const int id = spell_target_actor;
	spell_target_actor = -1;
	*a = id < 0 ? nullptr : find_actor_by_id(id);
	return *a ? id : -1;
}

// Sends the type and the actor id, low byte first: id 0x1234 goes out as 34 12 00 00.
void send_to_target(uint8_t type, int id)
{
	uint8_t m[5] = {type};
	for (int i = 0; i < 4; i++)
		m[1 + i] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i));
	send_bytes_of(m, 5);
}

} // namespace

void send_attack_to_target()
{
	actor *a;
	const int id = take_spell_target(&a);
	if (id >= 0)
		send_to_target(ATTACK_ACTOR, id);
}

void send_touch_to_target()
{
	actor *a;
	const int id = take_spell_target(&a);
	if (id < 0)
		return;
	// The marker needs the actor's tile, which is why the actor itself is fetched and not just its
	// id.
	add_highlight_marker(static_cast<short>(a->tile_x), static_cast<short>(a->tile_y),
			     HIGHLIGHT_TYPE_SPELL_TARGET);
	send_to_target(TOUCH_ACTOR, id);
}

// ---- active spells ----

int spell_2_active = 0;

namespace
{

// Worked out afresh from all the slots, since more than one can hold spell 2 and clearing one must
// not switch the flag off for the others.
void note_poison()
{
	spell_2_active = 0;
	for (const active_spell &s : active_spells)
		if (s.spell == 2)
			spell_2_active = 1;
}

} // namespace

namespace
{

void stop_slot_sound(active_spell &s)
{
	if (s.sound)
		stop_sound(s.sound);
}

} // namespace

void clear_active_spells()
{
	LOCK_SOUND_LIST();
	for (active_spell &s : active_spells) {
		stop_slot_sound(s);
		// 255 marks an empty slot; the sound is stopped first because this line wipes its handle.
		s = active_spell{255, 0, 0, 0};
	}
	note_poison();
	UNLOCK_SOUND_LIST();
}

void get_active_spell_list(const uint8_t *payload, int length)
{
	LOCK_SOUND_LIST();
	// Each slot takes three bytes: the spell id, then the seconds, low byte first. 2C 01 is 300
	// seconds, so the end lies 300000 ms ahead. A short payload leaves the remaining slots as they
	// were.
	for (int i = 0; i < ACTIVE_SPELL_SLOTS && 3 * i + 3 <= length; i++) {
		active_spell &s = active_spells[i];
		uint8_t id = payload[3 * i];
		uint16_t seconds = static_cast<uint16_t>(payload[3 * i + 1] | (payload[3 * i + 2] << 8));
		s.spell = id;
		if (id >= 128) {
			s.duration = 0;
			s.end_time = cur_time;
		} else {
			s.duration = seconds;
			s.end_time = cur_time + 1000u * seconds;
		}
		s.sound = add_spell_sound(id);
	}
	note_poison();
	UNLOCK_SOUND_LIST();
}

void get_active_spell(uint8_t slot, uint8_t spell, uint16_t seconds)
{
	if (slot >= ACTIVE_SPELL_SLOTS)
		return;
	LOCK_SOUND_LIST();
	active_spell &s = active_spells[slot];
	s.spell = spell;
	s.end_time = cur_time + 1000u * seconds;
	s.sound = add_spell_sound(spell);
	// The duration only grows, as it is the full length of the time bar: a spell of 60 seconds
	// renewed for 30 starts again at about half height.
	if (seconds > s.duration)
		s.duration = seconds;
	note_poison();
	UNLOCK_SOUND_LIST();
}

void remove_active_spell(uint8_t slot)
{
	// The server's slot is not to be trusted: the ten are all there is.
	if (slot >= ACTIVE_SPELL_SLOTS) {
		LOG_WARNING("REMOVE_ACTIVE_SPELL for slot %d: ignored", slot);
		return;
	}
	LOCK_SOUND_LIST();
	active_spell &s = active_spells[slot];
	// Spell 2 must lose its id so that note_poison below no longer counts this slot.
	if (s.spell == 2)
		s.spell = 255;
	s.end_time = 0;
	s.duration = 0;
	stop_slot_sound(s);
	note_poison();
	UNLOCK_SOUND_LIST();
}

void restart_active_spell_sounds()
{
	LOCK_SOUND_LIST();
	for (active_spell &s : active_spells) {
		stop_slot_sound(s);
		if (s.spell != 255)
			s.sound = add_spell_sound(s.spell);
	}
	UNLOCK_SOUND_LIST();
}


// The subtraction is done in signed 64 bits so that a spell past its end gives a negative time
// instead of a huge one. The added 980 ms makes an end 1000 ms away read as 1.98 seconds.
float active_spell_seconds_left(const active_spell &s)
{
	return static_cast<float>(static_cast<int64_t>(s.end_time) - static_cast<int64_t>(cur_time) + 980) / 1000.0f;
}

// Turns the share of time left into a colour from green at 1 to red at 0; at 0.8 red is 0.5 and
// green is full. A negative share counts the other way round: -0.25 becomes 0.75, so such a bar
// goes from red to green as it runs out.
void time_bar_colour(float f, float *r, float *g, float *b)
{
	if (f < 0)
		f += 1;
	auto clamp01 = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
	*r = clamp01((1 - f) * 2.5f);
	*g = clamp01(f / 3 * 5);
	*b = 0;
}

void display_active_spells()
{
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	int k = 0;
	for (const active_spell &s : active_spells) {
		if (s.spell == 255)
			continue;
		// Counted before the test for expired time, so a spell that has run out keeps its row and
		// those above it don't jump.
		k++;
		int y = window_height - 120 - 36 * k;
		float t = active_spell_seconds_left(s);
		if (t < 0)
			continue;
		// A duration of 0 gives an empty bar and avoids dividing by zero.
		float f = s.duration ? t / static_cast<float>(s.duration) : 0;
		// The sign only turns the colours round; fabsf below restores the height.
		if (s.spell == 2)
			f = -f;
		float r, g, b;
		time_bar_colour(f, &r, &g, &b);
		float height = fabsf(f) * 32;
		glDisable(GL_TEXTURE_2D);
		glBegin(GL_QUADS);
		glColor3f(r, g, b);
		glVertex2i(0, y + 32);
		glColor3f(r * 0.3f, g * 0.3f, b * 0.3f);
		glVertex2f(0, y + 32 - height);
		glVertex2f(5, y + 32 - height);
		glColor3f(r, g, b);
		glVertex2i(5, y + 32);
		glEnd();
		glEnable(GL_TEXTURE_2D);
		// In the last five seconds this flips every 250 ms: the icon vanishes in one phase and the
		// number turns from white to red.
		bool steady = t > 5 || lroundf(cur_time / 250.0f) % 2 == 0;
		char text[16];
		safe_snprintf(text, sizeof(text), "%u", static_cast<unsigned>(lroundf(t)));
		if (steady) {
			glColor4f(1, 1, 1, 1);
			draw_sigil_image(32 + s.spell, 8, y, 32, 0, 0);
		}
		float red = 1, other = steady ? 1.0f : 0.0f;
		// Centres the number on x 24, the middle of the 32-pixel icon drawn at 8, moving left 4
		// pixels per character: three digits start at 12.
		draw_string_small_shadowed(24 - 4 * static_cast<int>(strlen(text)), y + 10,
					   reinterpret_cast<const unsigned char *>(text), 1, red, other, other, 0, 0, 0);
	}
	glDisable(GL_BLEND);
	glColor3f(1, 1, 1);
}

// ---- summoning ----

namespace
{

struct summon_entry {
	int uid, found, position, needed;
};

// The chosen creature's ingredients with what the carried slots hold.
int summon_list(summon_entry *list)
{
	if (num_necro_creatures <= 0 || necro_selected < 0 || necro_selected >= num_necro_creatures)
		return 0;
	const int *recipe = necro_creature_recipes[necro_selected];
	int c = recipe[0];
	int n = 0;
	for (int i = 0; i < c; i++)
		list[n++] = {recipe[1 + i], 0, -1, recipe[1 + 2 * c + i]};
	// The extra item, uid 41, is wanted once and comes after the recipe's own ingredients, which
	// is why callers size their lists one above NECRO_INGREDIENTS.
	if (necro_double)
		list[n++] = {41, 0, -1, 1};
	for (int s = 0; s < CARRIED_SLOTS; s++) {
		const item &it = item_list[s];
		if (it.quantity <= 0)
			continue;
		for (int e = 0; e < n; e++)
			if (list[e].uid == it.uid) {
				list[e].found = it.quantity;
				list[e].position = it.pos;
			}
	}
	return n;
}

} // namespace

int necro_summon_list(int *found, int capacity)
{
	summon_entry list[NECRO_INGREDIENTS + 1];
	int n = summon_list(list);
	for (int i = 0; i < n && i < capacity; i++)
		found[i] = list[i].found;
	// Returns the full number of ingredients even when capacity let fewer be written, so the
	// caller must not read past its own array.
	return n;
}

void summon_creature(int mode)
{
	if (num_necro_creatures <= 0)
		return;
	summon_entry list[NECRO_INGREDIENTS + 1];
	int n = summon_list(list);
	int ready = 0;
	// An ingredient counts as ready when enough is carried, or when none is needed at all.
	for (int e = 0; e < n; e++)
		if (list[e].found >= list[e].needed && (list[e].found > 0 || list[e].needed <= 0))
			ready++;
	if (ready != n) {
		// The literals are split after the escape because the d that follows is itself a hex digit
		// and would be read as part of it.
		set_inventory_text(7, mode == 1
					      ? "Il manque des ingr\xe9" "dients pour pouvoir lancer l' invocation !"
					      : "Il manque des ingr\xe9" "dients pour pouvoir lancer plusieurs invocations !");
		return;
	}
	if (ready == 0)
		return;
	// The message is the opcode, the number of entries, three bytes for each entry and the mode.
	// An entry is the inventory position and the quantity, low byte first, so 300 goes out as 2C
	// 01.
	uint8_t m[3 + 3 * (NECRO_INGREDIENTS + 1)] = {MANUFACTURE_THIS, static_cast<uint8_t>(n)};
	int at = 2;
	for (int e = 0; e < n; e++) {
		m[at++] = static_cast<uint8_t>(list[e].position);
		m[at++] = static_cast<uint8_t>(list[e].needed & 0xff);
		m[at++] = static_cast<uint8_t>((list[e].needed >> 8) & 0xff);
	}
	m[at++] = static_cast<uint8_t>(mode);
	send_bytes_of(m, at);
}

int summon_one(widget_record *, int, int, uint32_t)
{
	summon_creature(1);
	return 1;
}

int summon_several(widget_record *, int, int, uint32_t)
{
	summon_creature(255);
	return 1;
}

// ---- console ----

int show_spell_command(const char *, int)
{
	int n = last_spell_len;
	size_t name_length = strlen(last_spell_name);
	// The bounds match the buffer below: 59 characters of name, a space, 60 hex digits and the
	// terminator need 121 of its 123 bytes.
	if (name_length == 0 || name_length >= 60 || n < 1 || n > 30) {
		append_chat_text_colored(chat_color::green2, CHAT_SERVER, no_spell_to_show_str, -1);
		return 1;
	}
	char text[60 + 2 + 61];
	int at = safe_snprintf(text, sizeof(text), "%s ", last_spell_name);
	for (int i = 0; i < n && at + 2 < static_cast<int>(sizeof(text)); i++)
		at += safe_snprintf(text + at, sizeof(text) - static_cast<size_t>(at), "%02x", last_spell_message[i]);
	append_chat_text_colored(chat_color::green2, CHAT_SERVER, text, -1);
	return 1;
}

int cast_spell_command(const char *text, int length)
{
	auto hex = [](char c) -> int {
		if (c >= '0' && c <= '9')
			return c - '0';
		if (c >= 'a' && c <= 'f')
			return c - 'a' + 10;
		if (c >= 'A' && c <= 'F')
			return c - 'A' + 10;
		return -1;
	};
	// The text is cut at the given length, and a null pointer or a length of zero or less gives an
	// empty line, which ends in the error message.
	std::string line(text ? text : "", text && length > 0 ? static_cast<size_t>(length) : 0);
	// Anything ahead of the first "27" is skipped, so a line printed by show_spell, with the name
	// in front, can be given back.
	size_t start = line.find("27");
	uint8_t bytes[30];
	int n = 0;
	bool clean = start != std::string::npos;
	for (size_t i = clean ? start : line.size(); i < line.size() && clean;) {
		if (line[i] == ' ') {
			i++;
			continue;
		}
		// Spaces may stand between pairs but not inside one. A lone digit, another character or a
		// 31st byte rejects the whole line, so nothing is sent in part.
		if (i + 1 >= line.size() || hex(line[i]) < 0 || hex(line[i + 1]) < 0 || n >= 30) {
			clean = false;
			break;
		}
		bytes[n++] = static_cast<uint8_t>(hex(line[i]) * 16 + hex(line[i + 1]));
		i += 2;
	}
	if (clean && n > 0)
		send_spell(bytes, n);
	else
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, invalid_spell_string_str, -1);
	return 1;
}


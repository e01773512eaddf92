/*
 * Gives the program's text buffers their default wording, then overwrites it with the texts in the
 * XML files of the chosen language. Registration builds groups of records that pair an element
 * name with the address of a buffer; loading matches elements to records, converts the text to
 * ISO-8859-1 and writes it through those addresses. The records are freed at the end of a load, so
 * each load needs a registration before it, while the buffers must outlive both. One group, the
 * tooltips, stays searchable by name until free_translations.
 */
#include "text/translate.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"

// ---- Whole run ----
char lang[10] = "en";

// Read before registration as well (the editor, other modules' tests), so
// these carry their default from the start.
char reg_error_str[15] = "Error";
char cant_open_file[35] = "Can't open file";
// The %s is part of the contract: copy_string accepts a translation only if its placeholders match
// those already in the buffer.
char extfound[100] = "%s extension found, using it.";
char extnouse[100] = "%s extension found, NOT using it...";
char extnotfound[100] = "Couldn't find the %s extension, not using it...";
char cache_items_str[20] = "items";
char cache_size_str[20] = "Cache size";
// The particle reader's texts (errors.xml, group "particles").
char particles_filever_wrong[100];
char particle_system_overrun[100];
char particle_strange_pos[100];
char particle_system_dump[50];
char particles_disabled_str[50];
char point_sprites_enabled[50];
char using_textured_quads[50];
char definitions_str[20];
char part_sys_str[20];
char part_part_str[20];
// The names of stats.xml.
attribute_names attributes;

// ---- From init_groups to the end of load_translatables ----
xml_group *errors = NULL;
#ifndef MAP_EDITOR
// Null except between registration and the end of a load. The array length is not stored with the
// pointer, so allocating, parsing and freeing have to use the same count.
xml_group *console_groups = NULL;
xml_group *help_groups = NULL;
xml_group *options_group = NULL;
xml_group *sigils_group = NULL;
xml_group *stats_groups = NULL;
xml_group *stats_extra_group = NULL;
xml_group *titles_group = NULL;
#endif

// ---- From load_translatables to free_translations ----
named_string_group *named_string_groups = NULL;
// Counts finished groups only; after a failed save the array may hold one more slot, unfilled.
int named_string_groups_count = 0;

namespace
{

// Handed out when a lookup fails, so callers get readable text instead of null. It is a constant
// and must not be freed.
const char unknown_string[] = "Unknown string";
// lang holds at most 9 characters, so "languages/", lang and "/strings/" take up to 28, which
// leaves 91 for the file name and one for the terminator.
const size_t strings_path_size = 120;

// The kind decides which record type a group's untyped items are cast to, so an unknown one is
// turned away before any cast.
bool valid_kind(int kind)
{
	return kind == XML_STRINGS || kind == XML_DISTRINGS || kind == XML_STATSTRINGS;
}

// Takes ownership of item: it ends up in the group or is freed here. The result of realloc is
// checked before it replaces group->items, so a failure keeps the records registered so far.
void append_item(xml_group *group, void *item)
{
	void **grown = static_cast<void **>(realloc(group->items, (group->count + 1) * sizeof(void *)));
	if (!grown) {
		LOG_ERROR("No memory to register a text in group '%s'\n", group->name);
		free(item);
		return;
	}
	group->items = grown;
	group->items[group->count++] = item;
}

// Serves both distring and statstring targets. The record does not note which it holds; only the
// kind passed to parse_groups later selects the cast back. A null group yields no record, and the
// callers then skip append_item.
void *new_distringid(xml_group *group, const char *id, void *target)
{
	if (!group)
		return NULL;
	xml_distringid *item = static_cast<xml_distringid *>(calloc(1, sizeof(xml_distringid)));
	if (!item) {
		LOG_ERROR("No memory to register the text '%s'\n", id);
		return NULL;
	}
	safe_strncpy(item->id, id, sizeof(item->id));
	item->target = target;
	return item;
}

} // namespace

// ---- Registration ----

xml_group *add_xml_group(int kind, int count, ...)
{
	// The kind is checked but not stored, so callers must pass the same one again when parsing.
	// count must equal the number of names that follow, because va_arg cannot tell where the list
	// ends.
	if (!valid_kind(kind) || count <= 0)
		return NULL;
	// Zeroed memory gives each group a count of 0 and null items, the state from which
	// append_item's realloc starts.
	xml_group *groups = static_cast<xml_group *>(calloc(count, sizeof(xml_group)));
	if (!groups) {
		LOG_ERROR("No memory for %d text groups\n", count);
		return NULL;
	}
	va_list names;
	va_start(names, count);
	for (int i = 0; i < count; i++)
		safe_strncpy(groups[i].name, va_arg(names, const char *), sizeof(groups[i].name));
	va_end(names);
	return groups;
}

void init_groups()
{
	// A registration before this one that no load ended (a test program
	// registers the texts for each of its fixtures) gives way: its records
	// would be lost, not freed.
	free_group_records();
#ifndef MAP_EDITOR
	console_groups = add_xml_group(XML_STRINGS, CONSOLE_GROUPS_COUNT, "filter", "ignore", "misc", "loading_msg", "cmd");
	errors = add_xml_group(XML_STRINGS, ERRORS_GROUPS_COUNT, "actors", "load", "misc", "particles", "snd", "video",
			       "rules");
	// load_translatables looks up "tooltips" by this exact name to save it; renaming it here alone
	// would leave those lookups with the unknown text.
	help_groups = add_xml_group(XML_STRINGS, HELP_GROUPS_COUNT, "afk", "misc", "new", "tooltips", "buddy");
	options_group = add_xml_group(XML_DISTRINGS, 1, "options");
	sigils_group = add_xml_group(XML_DISTRINGS, 1, "sigils");
	stats_groups = add_xml_group(XML_STATSTRINGS, STATS_GROUPS_COUNT, "base", "cross", "misc", "nexus", "skills");
	stats_extra_group = add_xml_group(XML_STRINGS, 1, "extra");
	titles_group = add_xml_group(XML_STRINGS, 1, "titles");
#else
	// Only one name is passed in this build, so ERRORS_GROUPS_COUNT has to be 1 here.
	errors = add_xml_group(XML_STRINGS, ERRORS_GROUPS_COUNT, "particles");
#endif
}

void init_translatables()
{
	// The groups have to exist first: given a null group, the add functions set the default but
	// register nothing, and the text could not be translated.
	init_groups();
	init_errors();
#ifndef MAP_EDITOR
	init_console();
	init_help();
	init_spells();
	init_stats();
	init_titles();
#endif
}

void add_xml_identifier(xml_group *group, const char *id, char *buffer, const char *default_text, int capacity)
{
	// The default is written before anything can fail, so the buffer is usable even without a
	// group or memory for the record.
	if (capacity > 0)
		safe_strncpy(buffer, default_text, capacity);
	if (!group)
		return;
	xml_identifier *item = static_cast<xml_identifier *>(calloc(1, sizeof(xml_identifier)));
	if (!item) {
		LOG_ERROR("No memory to register the text '%s'\n", id);
		return;
	}
	safe_strncpy(item->id, id, sizeof(item->id));
	item->text = buffer;
	// The terminator's byte is taken off: a buffer of 20 accepts 19 characters. A capacity of 0
	// gives -1, which copy_string skips.
	item->max_chars = capacity - 1;
	append_item(group, item);
}

// No capacity is recorded, because copy_strings takes the field sizes from the distring type. Only
// the target's address is kept, so the target must outlive the load.
void add_xml_distringid(xml_group *group, const char *id, distring *target, const char *name, const char *desc)
{
	safe_snprintf(target->name, sizeof(target->name), "%s", name);
	safe_snprintf(target->desc, sizeof(target->desc), "%s", desc);
	void *item = new_distringid(group, id, target);
	if (item)
		append_item(group, item);
}

void add_xml_statstringid(xml_group *group, const char *id, statstring *target, const char *name,
			  const char *shortname)
{
	safe_strncpy(target->name, name, sizeof(target->name));
	safe_strncpy(target->shortname, shortname, sizeof(target->shortname));
	void *item = new_distringid(group, id, target);
	if (item)
		append_item(group, item);
}

// Spares callers the build switch: the editor has no options group, so there only the defaults are
// set.
void add_options_distringid(const char *id, distring *target, const char *name, const char *desc)
{
#ifndef MAP_EDITOR
	add_xml_distringid(options_group, id, target, name, desc);
#else
	add_xml_distringid(NULL, id, target, name, desc);
#endif
}

// ---- Format checking ----

namespace
{

// What one conversion takes from the argument list: a "*" per starred width
// or precision, then the length modifier and the conversion letter. Flags and
// digits take nothing and do not count.
std::vector<std::string> conversion_signature(const char *text)
{
	// For example, "%s: %-5.*f" gives {"s", "*f"}: the flag and the width 5 are dropped, while the
	// starred precision stays because it consumes an argument.
	std::vector<std::string> signature;
	for (const char *p = strchr(text, '%'); p; p = strchr(p, '%')) {
		p++;
		// "%%" prints a percent sign and takes no argument, so it leaves no entry.
		if (*p == '%') {
			p++;
			continue;
		}
		std::string one;
		// A space is a flag too, so "100% sure" counts as a conversion and yields "s"; a literal
		// percent sign has to be written "%%".
		while (*p && strchr("-+ #0'", *p))
			p++;
		if (*p == '*') {
			one += '*';
			p++;
		}
		while (*p >= '0' && *p <= '9')
			p++;
		if (*p == '.') {
			p++;
			if (*p == '*') {
				one += '*';
				p++;
			}
			while (*p >= '0' && *p <= '9')
				p++;
		}
		while (*p && strchr("hlLqjzZt", *p))
			one += *p++;
		if (!*p) {
			// A conversion cut short by the end of the text.
			one += '!';
			// No conversion letter is '!', so a text ending in a bare "100%" differs from one
			// ending in "100%%", which adds nothing.
			signature.push_back(one);
			break;
		}
		// printf treats %i and %d alike, so a translation may use either for the other.
		one += *p == 'i' ? 'd' : *p;
		p++;
		signature.push_back(one);
	}
	return signature;
}

// Converts UTF-8 into ISO-8859-1, at most max_chars bytes; the text stops
// where a character ISO-8859-1 lacks or a broken sequence stopped it.
void utf8_to_latin1(const char *utf8, char *dest, int max_chars)
{
	if (max_chars < 0)
		return;
	// dest must have room for max_chars + 1 bytes, all of which are cleared here.
	memset(dest, 0, max_chars + 1);
	// iconv only reads its input, whatever its prototype says.
	char *in = const_cast<char *>(utf8);
	size_t in_len = strlen(utf8);
	char *out = dest;
	// The converter is offered one byte less than dest holds, so the terminator written at out
	// afterwards still fits.
	size_t out_len = max_chars;
	my_UTF8Toisolat1(&in, &in_len, &out, &out_len);
	*out = '\0';
}

// libxml2 allocates the content, and the caller must release it through owned with xmlFree once
// done with the returned pointer. A null result is replaced by "", so strlen can take it.
const char *content_of(const xmlNode *node, xmlChar **owned)
{
	*owned = xmlNodeGetContent(node);
	return *owned ? reinterpret_cast<const char *>(*owned) : "";
}

void copy_content(const xmlNode *node, char *dest, int max_chars)
{
	xmlChar *owned;
	utf8_to_latin1(content_of(node, &owned), dest, max_chars);
	xmlFree(owned);
}

// An empty element such as <name/> has no children and is skipped, which keeps the default text.
// Callers also rely on this test before they pass node->children on.
bool is_filled_element(const xmlNode *node)
{
	return node->type == XML_ELEMENT_NODE && node->children;
}

const char *node_name(const xmlNode *node)
{
	return reinterpret_cast<const char *>(node->name);
}

// ---- Applying a document ----

void copy_string(const xmlNode *node, const xml_group *group, xml_identifier *item)
{
	if (item->max_chars < 0)
		return;
	// The translation goes to scratch memory first, because item->text still holds the default
	// that it is compared with and that must survive a refusal.
	char *text = static_cast<char *>(malloc(item->max_chars + 1));
	if (!text) {
		LOG_ERROR("No memory to translate '%s'\n", item->id);
		return;
	}
	// Only the first child is read: text after a nested element or a comment is not taken.
	copy_content(node->children, text, item->max_chars);
	// Checking after the conversion also catches a placeholder lost when the text was cut at
	// max_chars. The cut guarantees that the copy fits the buffer.
	if (same_format_conversions(item->text, text))
		memcpy(item->text, text, strlen(text) + 1);
	else
		LOG_WARNING("Translation of '%s' in group '%s' refused: its placeholders differ from the default's\n",
			    item->id, group->name);
	free(text);
}

void parse_strings(const xmlNode *group_node, const xml_group *group)
{
	for (const xmlNode *node = group_node->children; node; node = node->next) {
		if (!is_filled_element(node))
			continue;
		for (int i = 0; i < group->count; i++) {
			xml_identifier *item = static_cast<xml_identifier *>(group->items[i]);
			if (my_strcompare(node_name(node), item->id)) {
				copy_string(node, group, item);
				// If an id was registered twice, only the first record receives the text. If the
				// file repeats an element, the later one wins.
				break;
			}
		}
	}
}

void copy_strings(const xmlNode *id_node, distring *target)
{
	for (const xmlNode *node = id_node->children; node; node = node->next) {
		if (!is_filled_element(node))
			continue;
		// copy_content writes a terminator beyond the length it is given, hence the sizes less
		// one. A missing name or desc keeps its default.
		if (my_strcompare(node_name(node), "name"))
			copy_content(node->children, target->name, sizeof(target->name) - 1);
		else if (my_strcompare(node_name(node), "desc"))
			copy_content(node->children, target->desc, sizeof(target->desc) - 1);
	}
}

void copy_statstrings(const xmlNode *id_node, statstring *target)
{
	for (const xmlNode *node = id_node->children; node; node = node->next) {
		if (!is_filled_element(node))
			continue;
		if (my_strcompare(node_name(node), "name"))
			copy_content(node->children, target->name, sizeof(target->name) - 1);
		else if (my_strcompare(node_name(node), "shortname"))
			copy_content(node->children, target->shortname, sizeof(target->shortname) - 1);
	}
}

// my_strcompare is non-zero on a match, unlike strcmp. Names that were not registered give null,
// and the parsers pass over them.
xml_distringid *find_distringid(const xml_group *group, const char *name)
{
	for (int i = 0; i < group->count; i++) {
		xml_distringid *item = static_cast<xml_distringid *>(group->items[i]);
		if (my_strcompare(name, item->id))
			return item;
	}
	return NULL;
}

void parse_distrings(const xmlNode *group_node, const xml_group *group)
{
	for (const xmlNode *node = group_node->children; node; node = node->next) {
		if (!is_filled_element(node))
			continue;
		xml_distringid *item = find_distringid(group, node_name(node));
		if (item)
			copy_strings(node, static_cast<distring *>(item->target));
	}
}

void parse_statstrings(const xmlNode *group_node, const xml_group *group)
{
	for (const xmlNode *node = group_node->children; node; node = node->next) {
		if (!is_filled_element(node))
			continue;
		xml_distringid *item = find_distringid(group, node_name(node));
		if (item)
			copy_statstrings(node, static_cast<statstring *>(item->target));
	}
}

// When neither language has the file, the defaults simply stay. The document can be freed right
// after apply, since the texts have been copied out of it.
void apply_string_file(const char *file, void (*apply)(xmlNode *root))
{
	xmlNode *root = NULL;
	xmlDoc *doc = load_strings(file, &root);
	if (!doc)
		return;
	apply(root);
	xmlFreeDoc(doc);
}

} // namespace

int same_format_conversions(const char *format, const char *text)
{
	// Order matters as well as content, because printf reads its arguments in sequence: "%s %d"
	// and "%d %s" do not match.
	return conversion_signature(format) == conversion_signature(text) ? 1 : 0;
}

void parse_groups(xmlNode *root, xml_group *groups, int count, int kind)
{
	if (!root || !groups || !valid_kind(kind))
		return;
	// Groups are the root's children. A childless root is itself tried as a group, but has nothing
	// inside to apply.
	for (xmlNode *node = root->children ? root->children : root; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		for (int i = 0; i < count; i++) {
			if (!my_strcompare(node_name(node), groups[i].name))
				continue;
			if (kind == XML_STRINGS)
				parse_strings(node, &groups[i]);
			else if (kind == XML_DISTRINGS)
				parse_distrings(node, &groups[i]);
			else
				parse_statstrings(node, &groups[i]);
			break;
		}
	}
}

// ---- Loading ----

xmlDoc *load_strings_file(const char *path, xmlNode **root)
{
	*root = NULL;
	// Null stands for a missing file and for one that does not parse, so load_strings falls back
	// to English in both cases.
	xmlDoc *doc = xmlReadFile(path, NULL, 0);
	if (!doc)
		return NULL;
	*root = xmlDocGetRootElement(doc);
	if (!*root) {
		LOG_ERROR("Fatal: couldn't find root element in %s\n", path);
		xmlFreeDoc(doc);
		return NULL;
	}
	return doc;
}

// The fallback works file by file, so a language that lacks one file keeps its others. The caller
// owns the returned document and frees it with xmlFreeDoc.
xmlDoc *load_strings(const char *file, xmlNode **root)
{
	char path[strings_path_size];
	safe_snprintf(path, sizeof(path), "languages/%s/strings/%s", lang, file);
	xmlDoc *doc = load_strings_file(path, root);
	if (doc)
		return doc;
	safe_snprintf(path, sizeof(path), "languages/en/strings/%s", file);
	doc = load_strings_file(path, root);
	if (doc)
		return doc;
	LOG_ERROR("Could not read %s\n", file);
	return NULL;
}

// This and the parsers below bind a group array, its count and its kind, so that apply_string_file
// can call each with just the root.
void parse_errors(xmlNode *root)
{
	parse_groups(root, errors, ERRORS_GROUPS_COUNT, XML_STRINGS);
}

#ifndef MAP_EDITOR
void parse_console(xmlNode *root)
{
	parse_groups(root, console_groups, CONSOLE_GROUPS_COUNT, XML_STRINGS);
}

void parse_help(xmlNode *root)
{
	parse_groups(root, help_groups, HELP_GROUPS_COUNT, XML_STRINGS);
}

void parse_options(xmlNode *root)
{
	parse_groups(root, options_group, 1, XML_DISTRINGS);
}

void parse_spells(xmlNode *root)
{
	parse_groups(root, sigils_group, 1, XML_DISTRINGS);
}

void parse_stats(xmlNode *root)
{
	// stats.xml mixes two record kinds, so the same tree is walked twice; each pass ignores the
	// group elements it has no name for.
	parse_groups(root, stats_extra_group, 1, XML_STRINGS);
	parse_groups(root, stats_groups, STATS_GROUPS_COUNT, XML_STATSTRINGS);
}

void parse_titles(xmlNode *root)
{
	parse_groups(root, titles_group, 1, XML_STRINGS);
}
#endif

void load_translatables()
{
#ifndef MAP_EDITOR
	apply_string_file("console.xml", parse_console);
	apply_string_file("errors.xml", parse_errors);
	apply_string_file("help.xml", parse_help);
	apply_string_file("options.xml", parse_options);
	apply_string_file("spells.xml", parse_spells);
	apply_string_file("stats.xml", parse_stats);
	apply_string_file("titles.xml", parse_titles);

	// Must run before the records are freed, since it reads the ids and text addresses from them.
	save_named_strings(help_groups, HELP_GROUPS_COUNT, "tooltips");
#else
	apply_string_file("errors.xml", parse_errors);
#endif
	free_group_records();
}

void free_group_records()
{
#ifndef MAP_EDITOR
	free_xml_parser(XML_STRINGS, console_groups, CONSOLE_GROUPS_COUNT);
	free_xml_parser(XML_STRINGS, help_groups, HELP_GROUPS_COUNT);
	free_xml_parser(XML_DISTRINGS, options_group, 1);
	free_xml_parser(XML_DISTRINGS, sigils_group, 1);
	free_xml_parser(XML_STATSTRINGS, stats_groups, STATS_GROUPS_COUNT);
	free_xml_parser(XML_STRINGS, stats_extra_group, 1);
	free_xml_parser(XML_STRINGS, titles_group, 1);
	// Clearing the pointers lets init_groups call this again without freeing twice, as
	// free_xml_parser ignores null.
	console_groups = help_groups = options_group = sigils_group = NULL;
	stats_groups = stats_extra_group = titles_group = NULL;
#endif
	free_xml_parser(XML_STRINGS, errors, ERRORS_GROUPS_COUNT);
	errors = NULL;
}

void free_xml_parser(int kind, xml_group *groups, int count)
{
	if (!valid_kind(kind) || !groups)
		return;
	for (int i = 0; i < count; i++) {
		// Only the records are freed; the buffers they point to belong to whoever registered them.
		// No kind of record owns further memory, so one loop serves all three.
		for (int j = 0; j < groups[i].count; j++)
			free(groups[i].items[j]);
		free(groups[i].items);
	}
	free(groups);
}

// ---- Saved groups ----

void save_named_strings(xml_group *groups, int count, const char *name)
{
	if (!groups || !name)
		return;
	const xml_group *group = NULL;
	for (int i = 0; i < count && !group; i++) {
		if (strcmp(groups[i].name, name) == 0)
			group = &groups[i];
	}
	if (!group)
		return;

	// Each successful call appends a group, even under a name saved before.
	named_string_group *grown = static_cast<named_string_group *>(
		realloc(named_string_groups, (named_string_groups_count + 1) * sizeof(named_string_group)));
	if (!grown) {
		LOG_ERROR("No memory to keep the texts of group '%s'\n", name);
		return;
	}
	named_string_groups = grown;
	named_string_group *saved = &named_string_groups[named_string_groups_count];
	saved->name = strdup(name);
	saved->count = 0;
	// At least one entry is requested, because calloc may return null for a size of zero, which
	// would pass for a lack of memory.
	saved->entries = static_cast<named_string *>(calloc(group->count > 0 ? group->count : 1, sizeof(named_string)));
	if (!saved->name || !saved->entries) {
		LOG_ERROR("No memory to keep the texts of group '%s'\n", name);
		free(saved->name);
		free(saved->entries);
		return;
	}
	// The group counts only once its name and entries exist; after a failure above, the next save
	// reuses the slot.
	named_string_groups_count++;
	for (int i = 0; i < group->count; i++) {
		const xml_identifier *item = static_cast<const xml_identifier *>(group->items[i]);
		named_string *entry = &saved->entries[saved->count];
		// The id is copied because its record is freed at the end of the load. The text below is
		// only borrowed, so lookups show the buffer's current content.
		entry->id = strdup(item->id);
		// count does not advance here, so the next item takes this slot and no gap with a null id
		// remains for strcmp to meet.
		if (!entry->id)
			continue;
		entry->text = item->text;
		saved->count++;
	}
}

const char *get_translated_string(const char *group, const char *id)
{
	if (!group || !id)
		return unknown_string;
	// An id not found in one group is still sought in later groups of the same name. The result
	// points into a registered buffer and is not the caller's to free.
	for (int i = 0; i < named_string_groups_count; i++) {
		const named_string_group *saved = &named_string_groups[i];
		if (strcmp(saved->name, group) != 0)
			continue;
		for (int j = 0; j < saved->count; j++) {
			if (strcmp(saved->entries[j].id, id) == 0)
				return saved->entries[j].text;
		}
	}
	return unknown_string;
}

void free_translations()
{
	for (int i = 0; i < named_string_groups_count; i++) {
		named_string_group *saved = &named_string_groups[i];
		// The ids were duplicated and are freed; the texts were borrowed and are left alone.
		for (int j = 0; j < saved->count; j++)
			free(saved->entries[j].id);
		free(saved->entries);
		free(saved->name);
	}
	free(named_string_groups);
	// With the pointer and count reset, a second call does nothing and a later save starts from an
	// empty list.
	named_string_groups = NULL;
	named_string_groups_count = 0;
}

/*
 * Turns an XML sound configuration into fixed global tables that refer to each other by index,
 * with -1 for no sound. load_sound_config parses the file, takes sound_list_mutex, clears the old
 * data and walks the root's children, expanding includes on the way; the reader for each element
 * claims the next slot of its table. Sounds are looked up by name among those read so far, so a
 * sound has to stand before the elements that use it. The server sounds and the warning list are
 * resolved last, when the sound types are in place. Bad input is logged and loading goes on.
 */
#include "sound/sound_defs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "text/translate.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"
#include "sound/sound.h"
#include "sound/sound_areas.h"
#include "sound/sound_engine.h"

// Whole run, replaced by every load.
sound_type sound_type_data[MAX_SOUND_TYPES];
// Entries below the count are in use. A refused sound type is taken back by lowering the count,
// which works only because it is still the last entry and no later element has looked up its index
// yet.
int num_sound_types = 0;
sound_file sound_files[MAX_SOUND_FILES];
int num_sound_files = 0;
background_default background_defaults[MAX_BACKGROUND_DEFAULTS];
int num_background_defaults = 0;
int crowd_default_sound = -1;
int walking_default_sound = -1;
effect_sound effect_sound_defs[MAX_EFFECT_SOUNDS];
int num_effect_sounds = 0;
particle_sound particle_sound_defs[MAX_PARTICLE_SOUNDS];
int num_particle_sounds = 0;
item_sound item_sound_defs[MAX_ITEM_SOUNDS];
int num_item_sounds = 0;
tile_type_sound tile_type_sound_defs[MAX_TILE_TYPE_SOUNDS];
int num_tile_type_sounds = 0;
int spell_sounds[NUM_SPELL_SOUNDS];
int sound_server_ids[NUM_SERVER_SOUNDS];
sound_warning sound_warnings[MAX_SOUND_WARNINGS];
int num_sound_warnings = 0;
// Set as soon as the root element is accepted, before any entry is read, so it does not tell how
// many entries were kept.
int sound_config_loaded = 0;

namespace
{

const uint8_t chat_colour = 0;
const uint8_t chat_channel = 3;
// Entities read into one load, and how deep an included file may include.
const int max_includes = 64;
// The root's children are read at depth 0 and each include adds one. With 3, an include in the
// root, one inside that and one inside that again are read; a fourth level is refused.
const int max_include_depth = 3;

// The position of a name is its index in sound_server_ids, so reordering the list changes which
// sound an index plays. A name that no sound carries ends up as -1 there.
const char *const server_sound_names[NUM_SERVER_SOUNDS] = {
	"Rain", "Teleport_in", "Teleport_out", "Teleporter", "Thunder1",
	"Thunder2", "Thunder3", "Thunder4", "Thunder5", "FireBig"};

struct kind_name {
	const char *text;
	int kind;
};
const kind_name kind_names[] = {
	{"environmental", SOUND_KIND_ENVIRONMENTAL}, {"map", SOUND_KIND_MAP},
	{"actor", SOUND_KIND_ACTOR}, {"walking", SOUND_KIND_WALKING},
	{"crowd", SOUND_KIND_CROWD}, {"gamewin", SOUND_KIND_GAMEWIN},
	{"warnings", SOUND_KIND_WARNINGS}, {"client", SOUND_KIND_CLIENT}};

// Counts the entities of a whole load, refused ones included. The depth limit alone would not do:
// a file with ten references to itself could grow to 10 + 100 + 1000 expansions within three
// levels, while this count stops it at max_includes.
int includes_read = 0;

const char *node_name(const xmlNode *node)
{
	return reinterpret_cast<const char *>(node->name);
}

// Ignores case. Used for the top elements and for the children of most of them, but not for those
// of a sound or a variant.
bool named(const xmlNode *node, const char *name)
{
	return strcasecmp(node_name(node), name) == 0;
}

// Case matters for the children of a sound and of a variant: a "Variant" element there is logged
// as unknown, although "Sound" is accepted at the top.
bool named_exactly(const xmlNode *node, const char *name)
{
	return strcmp(node_name(node), name) == 0;
}

void node_text(const xmlNode *node, char *dest, size_t max_chars)
{
	sound_node_text(node, dest, max_chars);
}

// The sound named by the node's text (at most max_chars), -1 unknown.
int node_sound(const xmlNode *node, char *name, size_t max_chars)
{
	node_text(node, name, max_chars);
	return find_sound_type(name);
}

void reset_variant(sound_variant &v)
{
	v.intro = v.main = v.outro = -1;
	v.gain = 1.0f;
}

// These values are what a sound keeps for a property that its element leaves out or gives wrongly,
// since the property readers store accepted values only. A flags value of 0xffff has all sixteen
// bits set.
void reset_sound_type(sound_type &t)
{
	t.name[0] = '\0';
	for (sound_variant &v : t.variants)
		reset_variant(v);
	t.num_variants = 0;
	t.stereo = 0;
	t.distance = 100.0f;
	t.positional = 1;
	t.loops = 1;
	t.fadeout_time = 0;
	t.echo_delay = 0;
	t.echo_volume = 50;
	t.time_of_day_flags = 0xffff;
	t.priority = 5;
	t.type = SOUND_KIND_ENVIRONMENTAL;
}

void reset_background_default(background_default &d)
{
	d = {-1, 0xffff, 0};
}

void reset_tile_type_sound(tile_type_sound &t)
{
	for (int &tile : t.tile_types)
		tile = -1;
	t.num_tile_types = 0;
	for (tile_type_actor_sound &a : t.actor_entries) {
		a.actor_types[0] = '\0';
		a.sound = -1;
	}
	t.num_actor_entries = 0;
	t.default_sound = -1;
}

void reset_item_sound(item_sound &s)
{
	for (int &id : s.image_ids)
		id = -1;
	s.num_image_ids = 0;
	s.sound = -1;
}

// The content nodes of an entity reference, parsed from the entity's own
// text: an external entity must name a relative file of the data tree.
// Null when refused or unreadable (logged); the caller frees the list.
xmlNode *entity_content(xmlNode *ref)
{
	// The entity is looked up in the document that holds the reference. Included text is parsed
	// against that same document, so an include inside an include must be declared in the main
	// file too.
	xmlEntity *ent = xmlGetDocEntity(ref->doc, ref->name);
	if (!ent || includes_read >= max_includes)
		return nullptr;
	includes_read++;
	std::string text;
	if (ent->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY) {
		const char *system = reinterpret_cast<const char *>(ent->SystemID);
		const char *uri = ent->URI ? reinterpret_cast<const char *>(ent->URI) : system;
		// Both the name as written and the resolved URI are checked, because the URI is what gets
		// opened. The colon test turns away names with a scheme, such as http:, and drive letters
		// as well.
		if (!system || !uri || system[0] == '/' || strchr(system, ':') || qv_has_parent_component(system) ||
		    uri[0] == '/' || strchr(uri, ':')) {
			LOG_ERROR("%s: Include refused: %s", sndconfig_str, system ? system : "");
			return nullptr;
		}
		qv_file *file = qv_open(uri);
		if (!file) {
			LOG_ERROR("%s: Include not found: %s", sndconfig_str, uri);
			return nullptr;
		}
		// The bytes are copied before the file is closed, and the string also supplies the
		// terminating zero that the parser below needs.
		text.assign(reinterpret_cast<const char *>(qv_get_pointer(file)), static_cast<size_t>(qv_get_size(file)));
		qv_close(file);
	} else if (ent->etype == XML_INTERNAL_GENERAL_ENTITY && ent->content) {
		text = reinterpret_cast<const char *>(ent->content);
	} else {
		return nullptr;
	}
	xmlNode *list = nullptr;
	// A chunk may have several elements side by side with no single root, so an included file is
	// just a run of top elements. On failure a partial list can be left behind, so it is freed
	// before returning.
	if (xmlParseBalancedChunkMemory(ref->doc, nullptr, nullptr, 0, reinterpret_cast<const xmlChar *>(text.c_str()), &list) != 0) {
		LOG_ERROR("%s: Include could not be parsed: %s", sndconfig_str, node_name(ref));
		xmlFreeNodeList(list);
		return nullptr;
	}
	return list;
}

// Stage file of a variant: "Intro", "Main" or "Outro". 1 when the stage
// names a file entry afterwards.
int read_stage_file(int &stage, const char *stage_word, const xmlNode *node)
{
	// The first file wins: a repeated stage element is logged and still reported as success, so a
	// second main_sound does not cost the variant its first one.
	if (stage >= 0 && sound_files[stage].file_name[0]) {
		LOG_ERROR("%s: %s stage file already set!", sndconfig_str, stage_word);
		return 1;
	}
	char name[50];
	node_text(node, name, 49);
	char path[200];
	safe_snprintf(path, sizeof(path), "%s%s", datadir, name);
	if (!name[0] || !file_exists(path)) {
		LOG_ERROR("%s: %s stage file does not exist! %s", sndconfig_str, stage_word, name);
		return 0;
	}
	// Stages that name the same file, ignoring case, share one entry and so one index. The table
	// therefore fills by distinct files and not by the number of stages.
	for (int i = 0; i < num_sound_files; i++) {
		if (strcasecmp(sound_files[i].file_name, name) == 0) {
			stage = i;
			return 1;
		}
	}
	if (num_sound_files >= MAX_SOUND_FILES) {
		LOG_ERROR("%s: Too many sound files loaded!", sndconfig_str);
		return 0;
	}
	sound_file &f = sound_files[num_sound_files];
	safe_strncpy(f.file_name, name, sizeof(f.file_name));
	f.sample = -1;
	stage = num_sound_files++;
	return 1;
}

// v must be the last variant claimed, as lowering the count gives back the last slot. It is reset
// because the next variant starts from whatever the slot holds, and a leftover intro would be
// taken as already set.
void drop_variant(sound_type &t, sound_variant &v)
{
	reset_variant(v);
	t.num_variants--;
}

// The slot is claimed first and given back if no main stage results. A bad intro or outro only
// leaves that stage at -1, and the variant stays.
void read_variant(sound_type &t, const xmlNode *node)
{
	if (t.num_variants >= MAX_SOUND_VARIANTS) {
		LOG_ERROR("%s: Too many sound variants defined for this sound type: %s", sndconfig_str, t.name);
		return;
	}
	sound_variant &v = t.variants[t.num_variants++];
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (c->type == XML_ENTITY_REF_NODE) {
			LOG_ERROR("%s: Include not allowed in variant sound def", sndconfig_str);
			continue;
		}
		if (c->type != XML_ELEMENT_NODE)
			continue;
		if (named_exactly(c, "intro_sound")) {
			read_stage_file(v.intro, "Intro", c);
		} else if (named_exactly(c, "main_sound")) {
			// A main file that cannot be used ends the variant at once. Returning here matters,
			// since v no longer belongs to the type after drop_variant and reading on would write
			// into a free slot.
			if (!read_stage_file(v.main, "Main", c)) {
				LOG_ERROR("%s: We do not have a main stage file so this variant for sound type '%s' is disabled", sndconfig_str, t.name);
				drop_variant(t, v);
				return;
			}
		} else if (named_exactly(c, "outro_sound")) {
			read_stage_file(v.outro, "Outro", c);
		} else if (named_exactly(c, "gain")) {
			char text[50];
			node_text(c, text, 49);
			float gain = static_cast<float>(atof(text));
			if (gain > 0.0f)
				v.gain = gain;
			else
				LOG_ERROR("%s: Invalid gain = %s in '%s'", sndconfig_str, text, t.name);
		}
	}
	// Reached with -1 only when there was no main_sound element at all; a failed one has already
	// returned above.
	if (v.main < 0) {
		LOG_ERROR("%s: Main stage not defined! A sound variant for this type is disabled: %s", sndconfig_str, t.name);
		drop_variant(t, v);
	}
}

// An integer property of a sound type, kept when ok, else logged.
void read_int_property(int &field, const xmlNode *node, bool (*ok)(int), const char *label, const sound_type &t)
{
	// A refused value leaves the field as it was: stereo 2 is logged and the default 0 stays. atoi
	// gives 0 for text without a number, and both checks accept 0, so such text stores 0.
	char text[50];
	node_text(node, text, 49);
	int value = atoi(text);
	if (ok(value))
		field = value;
	else
		LOG_ERROR("%s: %s = %d in '%s'", sndconfig_str, label, value, t.name);
}

bool zero_or_one(int v) { return v == 0 || v == 1; }
bool not_negative(int v) { return v >= 0; }

void read_sound_kind(sound_type &t, const xmlNode *node)
{
	char text[50];
	node_text(node, text, 49);
	for (const kind_name &k : kind_names) {
		if (strcasecmp(text, k.text) == 0) {
			t.type = k.kind;
			return;
		}
	}
	LOG_ERROR("%s: Unknown type '%s' for sound '%s'", sndconfig_str, text, t.name);
}

void read_sound_property(sound_type &t, const xmlNode *c)
{
	char text[50];
	if (named_exactly(c, "variant")) {
		read_variant(t, c);
	} else if (named_exactly(c, "stereo")) {
		read_int_property(t.stereo, c, zero_or_one, "stereo", t);
	} else if (named_exactly(c, "distance")) {
		node_text(c, text, 49);
		float d = static_cast<float>(atof(text));
		if (d > 0.0f)
			t.distance = d;
		else
			LOG_ERROR("%s: distance = %f in '%s'", sndconfig_str, d, t.name);
	} else if (named_exactly(c, "positional")) {
		read_int_property(t.positional, c, zero_or_one, "positional", t);
	} else if (named_exactly(c, "loops")) {
		read_int_property(t.loops, c, not_negative, "loops", t);
	} else if (named_exactly(c, "fadeout_time")) {
		read_int_property(t.fadeout_time, c, not_negative, "fadeout_time", t);
	} else if (named_exactly(c, "echo_delay")) {
		read_int_property(t.echo_delay, c, not_negative, "echo_delay", t);
	} else if (named_exactly(c, "echo_volume")) {
		read_int_property(t.echo_volume, c, not_negative, "echo_volume", t);
	} else if (named_exactly(c, "time_of_day_flags")) {
		node_text(c, text, 49);
		int flags;
		// flags is filled in even when the value is refused, which is why the error branch can
		// print it.
		if (read_time_of_day_flags(text, flags))
			t.time_of_day_flags = flags;
		else
			LOG_ERROR("%s: time_of_the_day_flags = 0x%x in '%s'", sndconfig_str, static_cast<unsigned>(flags), t.name);
	} else if (named_exactly(c, "priority")) {
		read_int_property(t.priority, c, not_negative, "priority", t);
	} else if (named_exactly(c, "type")) {
		read_sound_kind(t, c);
	} else {
		LOG_ERROR("%s: Unknown attribute '%s' for sound '%s'", sndconfig_str, node_name(c), t.name);
	}
}

// Claims the slot before reading, so that the property readers can work on it in place and name
// the sound in their messages.
void read_sound(const xmlNode *node)
{
	if (num_sound_types >= MAX_SOUND_TYPES) {
		LOG_ERROR("%s: Maximum number of sounds (%d) reached!", sndconfig_str, MAX_SOUND_TYPES);
		return;
	}
	sound_type &t = sound_type_data[num_sound_types++];
	xmlChar *name = xmlGetProp(node, reinterpret_cast<const xmlChar *>("name"));
	if (!name) {
		LOG_ERROR("%s: sound has no name", sndconfig_str);
	} else {
		safe_strncpy(t.name, reinterpret_cast<const char *>(name), sizeof(t.name));
		xmlFree(name);
		for (const xmlNode *c = node->children; c; c = c->next) {
			if (c->type == XML_ENTITY_REF_NODE)
				LOG_ERROR("%s: Include not allowed in sound def", sndconfig_str);
			else if (c->type == XML_ELEMENT_NODE)
				read_sound_property(t, c);
		}
	}
	// Also catches the sound without a name: its children were not read, so it has no variants.
	// The reset keeps properties already stored from leaking into the next sound, which takes the
	// same slot.
	if (t.num_variants == 0) {
		LOG_ERROR("%s: No sound variants defined! This sound type is disabled: %s", sndconfig_str, t.name);
		reset_sound_type(t);
		num_sound_types--;
	}
}

// Two defaults clash when they have the same map type and share at least one flag bit. Masks
// 0x00ff and 0xff00 can stand side by side; 0x0fff and 0xff00 share 0x0f00 and clash.
bool masks_overlap_on_map_type(const background_default &a, const background_default &b)
{
	return a.map_type == b.map_type && (a.time_of_day_flags & b.time_of_day_flags) != 0;
}

// Unlike effects, particles and items, which stay in their tables with sound -1, a background
// default without a known sound is removed again.
void read_background_default(const xmlNode *node)
{
	if (num_background_defaults >= MAX_BACKGROUND_DEFAULTS) {
		LOG_ERROR("%s: Maximum number of background defaults reached!", sndconfig_str);
		return;
	}
	background_default &d = background_defaults[num_background_defaults++];
	char text[40];
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (c->type != XML_ELEMENT_NODE)
			continue;
		if (named(c, "time_of_day_flags")) {
			node_text(c, text, 39);
			int flags;
			if (read_time_of_day_flags(text, flags))
				d.time_of_day_flags = flags;
			else
				LOG_ERROR("%s: time_of_the_day_flags = 0x%x in background default", sndconfig_str, static_cast<unsigned>(flags));
		} else if (named(c, "map_type")) {
			node_text(c, text, 39);
			int type = atoi(text);
			if (type < 0)
				LOG_ERROR("%s: Unknown map_type %s in background default", sndconfig_str, text);
			else
				d.map_type = type;
		} else if (named(c, "sound")) {
			d.sound = node_sound(c, text, 39);
			if (d.sound < 0)
				LOG_ERROR("%s: Unknown sound %s in background default", sndconfig_str, text);
		}
	}
	bool conflict = d.sound < 0;
	// The bound leaves out the last entry, which is d itself; compared with its own mask it would
	// clash as soon as any bit is set. The earlier entry is the one that stays.
	for (int i = 0; i < num_background_defaults - 1 && !conflict; i++)
		conflict = masks_overlap_on_map_type(background_defaults[i], d);
	if (conflict) {
		LOG_ERROR("%s: invalid/conflicting background defaults found!", sndconfig_str);
		reset_background_default(d);
		num_background_defaults--;
	}
}

// Each crowd or walking element overwrites the one before, also when its sound is unknown: the
// default then goes back to -1.
void read_defaults(const xmlNode *node)
{
	char text[40];
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (c->type == XML_ENTITY_REF_NODE) {
			LOG_ERROR("%s: Include not allowed in defaults sound def", sndconfig_str);
		} else if (c->type != XML_ELEMENT_NODE) {
			continue;
		} else if (named(c, "background")) {
			read_background_default(c);
		} else if (named(c, "crowd")) {
			crowd_default_sound = node_sound(c, text, 39);
			if (crowd_default_sound < 0)
				LOG_ERROR("%s: Unknown sound %s for crowd default", sndconfig_str, text);
		} else if (named(c, "walking")) {
			walking_default_sound = node_sound(c, text, 39);
			if (walking_default_sound < 0)
				LOG_ERROR("%s: Unknown sound %s for walking default", sndconfig_str, text);
		}
	}
}

void read_effect(const xmlNode *node)
{
	if (num_effect_sounds >= MAX_EFFECT_SOUNDS) {
		LOG_ERROR("%s: Maximum number of effects reached!", sndconfig_str);
		return;
	}
	effect_sound &e = effect_sound_defs[num_effect_sounds++];
	char text[40];
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (c->type != XML_ELEMENT_NODE)
			continue;
		if (named(c, "id")) {
			node_text(c, text, 39);
			// A number beyond an int (or none at all) names no effect.
			const double id = atof(text);
			// The range is tested on the double because converting one that does not fit an int is
			// undefined. 2147483647 is accepted and 2147483648 gives id -1; a fraction is cut off,
			// so 12.7 becomes 12.
			if (id >= -2147483648.0 && id < 2147483648.0) {
				e.id = static_cast<int>(id);
			} else {
				LOG_ERROR("%s: Invalid effect id %s", sndconfig_str, text);
				e.id = -1;
			}
		} else if (named(c, "sound")) {
			e.sound = node_sound(c, text, 39);
			// The id printed is the one read so far, so it is the slot's default if the sound
			// element comes before the id.
			if (e.sound < 0)
				LOG_ERROR("%s: Unknown sound %s for effect %d", sndconfig_str, text, e.id);
		}
	}
}

void read_particle(const xmlNode *node)
{
	if (num_particle_sounds >= MAX_PARTICLE_SOUNDS) {
		LOG_ERROR("%s: Maximum number of particles reached!", sndconfig_str);
		return;
	}
	particle_sound &p = particle_sound_defs[num_particle_sounds++];
	char text[40];
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (c->type != XML_ELEMENT_NODE)
			continue;
		if (named(c, "file")) {
			node_text(c, p.file, 29);
		} else if (named(c, "sound")) {
			p.sound = node_sound(c, text, 39);
			if (p.sound < 0)
				LOG_ERROR("%s: Unknown sound %s for particle %s", sndconfig_str, text, p.file);
		}
	}
}

// A comma list of numbers, each at most 5 characters, at most 30 of them.
// The two message forms name the list's owner.
struct number_list_messages {
	const char *invalid;
	const char *too_many;
};

// numbers must have room for MAX_SOUND_TILE_TYPES values. The count starts again at 0, so a second
// list for the same owner replaces the first. When the list is too long, the numbers already
// stored are kept.
void read_number_list(const char *text, int *numbers, int &count, const number_list_messages &m)
{
	char digits[6];
	size_t len = 0;
	count = 0;
	for (const char *p = text;; p++) {
		if (*p == ',' || *p == '\0') {
			// Empty items are passed over: "12,,7" stores 12 and 7 and gives a count of 2.
			if (len) {
				if (count >= MAX_SOUND_TILE_TYPES) {
					LOG_ERROR(m.too_many, sndconfig_str, text, MAX_SOUND_TILE_TYPES);
					return;
				}
				digits[len] = '\0';
				numbers[count++] = atoi(digits);
				len = 0;
			}
			if (*p == '\0')
				return;
			continue;
		}
		// A sixth character makes the number invalid. In "123456,8" the digits 12345 are logged,
		// the inner loop stops just before the comma, and the cleared length makes the comma store
		// nothing, so only 8 is kept.
		if (len >= 5) {
			digits[len] = '\0';
			LOG_ERROR(m.invalid, sndconfig_str, digits);
			// The rest of this number is skipped.
			while (p[1] && p[1] != ',')
				p++;
			len = 0;
			continue;
		}
		digits[len++] = *p;
	}
}

// The too_many form is passed the maximum as a third argument. This one does not print it, which
// is allowed; a form must not ask for more than those three.
const number_list_messages item_id_messages = {
	"%s: Invalid image id defined for item sound: %s...",
	"%s: Too many image ids defined for item sound: %s"};
const number_list_messages tile_messages = {
	"%s: Invalid tile type defined for tile type sound: %s...",
	"%s: Too many tile types defined for tile type sound: %s, max: %d"};

void read_item(const xmlNode *node)
{
	if (num_item_sounds >= MAX_ITEM_SOUNDS) {
		LOG_ERROR("%s: Too many item sounds defined.", sndconfig_str);
		return;
	}
	// The entry stays counted whatever its children hold; an item with an unknown sound keeps its
	// image ids and has sound -1.
	item_sound &s = item_sound_defs[num_item_sounds++];
	char text[100];
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (c->type != XML_ELEMENT_NODE)
			continue;
		if (named(c, "image_ids")) {
			node_text(c, text, 99);
			read_number_list(text, s.image_ids, s.num_image_ids, item_id_messages);
		} else if (named(c, "sound")) {
			s.sound = node_sound(c, text, 99);
			if (s.sound < 0)
				LOG_ERROR("%s: Unknown sound %s for item sound", sndconfig_str, text);
		}
	}
}

void read_tile_type_actor_entry(tile_type_sound &t, const xmlNode *c)
{
	if (t.num_actor_entries >= MAX_TILE_TYPE_ACTOR_ENTRIES) {
		LOG_ERROR("%s: Too many actor types defined for tile type sound, max: %d", sndconfig_str, MAX_TILE_TYPE_ACTOR_ENTRIES);
		return;
	}
	// The element's text is kept as it stands as the actor type list, and the sound comes from an
	// attribute instead of a child. An entry with an unknown sound is still counted.
	tile_type_actor_sound &a = t.actor_entries[t.num_actor_entries++];
	node_text(c, a.actor_types, sizeof(a.actor_types) - 1);
	xmlChar *sound = xmlGetProp(c, reinterpret_cast<const xmlChar *>("sound"));
	const char *name = sound ? reinterpret_cast<const char *>(sound) : "";
	a.sound = find_sound_type(name);
	if (a.sound < 0)
		LOG_ERROR("%s: Unknown sound %s for tile type sound", sndconfig_str, name);
	xmlFree(sound);
}

void read_tile_type(const xmlNode *node)
{
	if (num_tile_type_sounds >= MAX_TILE_TYPE_SOUNDS) {
		LOG_ERROR("%s: Too many tile type sounds defined.", sndconfig_str);
		return;
	}
	tile_type_sound &t = tile_type_sound_defs[num_tile_type_sounds++];
	// Shared by all calls and reused for each child, so nothing may keep a pointer into it. The
	// loader reaches this reader only while holding sound_list_mutex.
	static char text[1024];
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (c->type != XML_ELEMENT_NODE)
			continue;
		if (named(c, "tiles")) {
			node_text(c, text, 1023);
			read_number_list(text, t.tile_types, t.num_tile_types, tile_messages);
		} else if (named(c, "actor_types")) {
			read_tile_type_actor_entry(t, c);
		} else if (named(c, "default")) {
			t.default_sound = node_sound(c, text, 1023);
			if (t.default_sound < 0)
				LOG_ERROR("%s: Unknown default sound %s for tile type sound", sndconfig_str, text);
		}
	}
}

void read_spell_effect(const xmlNode *node)
{
	xmlChar *id_text = xmlGetProp(node, reinterpret_cast<const xmlChar *>("id"));
	// A missing id becomes -1 and fails the range check with the bad ones. The check has to come
	// before the write below, where the id is used directly as the index.
	int id = id_text ? atoi(reinterpret_cast<const char *>(id_text)) : -1;
	xmlFree(id_text);
	if (id < 0 || id >= NUM_SPELL_SOUNDS) {
		LOG_ERROR("%s: Unknown spell effect ID %d for spell effect sound", sndconfig_str, id);
		return;
	}
	char text[100];
	spell_sounds[id] = node_sound(node, text, 99);
	if (spell_sounds[id] < 0)
		LOG_ERROR("%s: Unknown sound %s for spell effect sound", sndconfig_str, text);
}

void read_children(xmlNode *first, int depth);

void read_top_element(xmlNode *c)
{
	if (named(c, "sound"))
		read_sound(c);
	else if (named(c, "defaults"))
		read_defaults(c);
	else if (named(c, "map"))
		read_map_sound_def(c);
	else if (named(c, "effect"))
		read_effect(c);
	else if (named(c, "particle"))
		read_particle(c);
	else if (named(c, "item"))
		read_item(c);
	else if (named(c, "tile_type"))
		read_tile_type(c);
	else if (named(c, "spell_effect"))
		read_spell_effect(c);
	else
		LOG_ERROR("%s: Unknown element found: %s", sndconfig_str, node_name(c));
}

// Calls itself for the content of an include, so elements from included files are handled in the
// order in which the references stand, as if written in place.
void read_children(xmlNode *first, int depth)
{
	for (xmlNode *c = first; c; c = c->next) {
		if (c->type == XML_ELEMENT_NODE) {
			read_top_element(c);
		} else if (c->type == XML_ENTITY_REF_NODE) {
			if (depth >= max_include_depth) {
				LOG_ERROR("%s: Include nested too deep: %s", sndconfig_str, node_name(c));
				continue;
			}
			// A refused include gives null, for which the recursive call does nothing. The list
			// can be freed right after reading because the readers copy the text they keep and
			// store no node pointers.
			xmlNode *content = entity_content(c);
			read_children(content, depth + 1);
			xmlFreeNodeList(content);
		}
	}
}

void report_open_failure(const char *path)
{
	char line[300];
	char shown[201];
	safe_strncpy(shown, path, sizeof(shown));
	safe_snprintf(line, sizeof(line), "%s: %s", sndconfigopen_str, shown);
	LOG_ERROR("%s", line);
	append_chat_text_colored(chat_colour, chat_channel, line, -1);
}

bool same_text(const char *a, const char *b)
{
	return strcasecmp(a, b) == 0;
}

// One line of the warning list; 0 once the list is full.
int read_warning_line(const char *line)
{
	// Only a # in the first column marks a comment. Apart from a full list, every outcome returns
	// 1, so one bad line does not stop the lines after it.
	if (line[0] == '#')
		return 1;
	// The first = divides the line, so the warning text may contain more of them. "Rain  = It
	// rains" gives a six-character name, trimmed to "Rain", and the text "It rains".
	const char *eq = strchr(line, '=');
	if (!eq) {
		LOG_ERROR("Invalid sound warning declared: %s. Expected format 'sound = string'.", line);
		return 1;
	}
	char name[128];
	size_t n = static_cast<size_t>(eq - line);
	// The caller's line has at most 127 characters, so the part before the = fits in name. A
	// longer line buffer there would need a larger name here, as the trimming below indexes name
	// by n.
	safe_strncpy2(name, line, sizeof(name), n);
	while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\t'))
		name[--n] = '\0';
	const char *text = eq + 1;
	while (*text == ' ' || *text == '\t')
		text++;
	char warning[256];
	safe_strncpy(warning, text, sizeof(warning));
	// Texts are unique, ignoring case: the first line with a text decides its sound and later ones
	// are dropped without a message, even if they name another sound.
	for (const sound_warning &w : sound_warnings)
		if (w.sound >= 0 && same_text(w.text, warning))
			return 1;
	int sound = find_sound_type(name);
	if (sound < 0) {
		LOG_ERROR("Sound not found for sound warning: %s", line);
		return 1;
	}
	for (sound_warning &w : sound_warnings) {
		// A negative sound marks a free slot, so this search relies on the list having been
		// cleared; in zeroed memory each slot would look taken.
		if (w.sound < 0) {
			w.sound = sound;
			my_strcp(w.text, warning);
			num_sound_warnings++;
			return 1;
		}
	}
	LOG_ERROR("Sound warning list is full. %d warnings loaded.", num_sound_warnings);
	return 0;
}

} // namespace

// dest needs room for max_chars + 1 characters, which is why a char[50] is passed with 49. Longer
// text is cut, and a node without content gives an empty string.
void sound_node_text(const xmlNode *node, char *dest, size_t max_chars)
{
	xmlChar *content = xmlNodeGetContent(node);
	safe_strncpy(dest, content ? reinterpret_cast<const char *>(content) : "", max_chars + 1);
	xmlFree(content);
}

// The text is read as hexadecimal with or without 0x: "0ff0" gives 4080 and returns 1, while
// "10000" gives 65536 and returns 0. Text that is no number counts as 0 and is accepted.
int read_time_of_day_flags(const char *text, int &flags)
{
	unsigned int value = 0;
	if (sscanf(text, "%x", &value) != 1)
		value = 0;
	flags = static_cast<int>(value);
	return value <= 0xffff;
}

// Searches only the types in use and ignores case. If two sounds share a name, the one read first
// is found and the other cannot be reached by name.
int find_sound_type(const char *name)
{
	if (!name)
		return -1;
	for (int i = 0; i < num_sound_types; i++)
		if (strcasecmp(sound_type_data[i].name, name) == 0)
			return i;
	return -1;
}

// Environmental and map sounds share one volume setting. A kind outside the list gets 1.0, which
// leaves the volume unchanged.
float sound_kind_gain(int kind)
{
	switch (kind) {
	case SOUND_KIND_ENVIRONMENTAL:
	case SOUND_KIND_MAP:
		return enviro_gain;
	case SOUND_KIND_ACTOR:
		return actor_gain;
	case SOUND_KIND_WALKING:
		return walking_gain;
	case SOUND_KIND_CROWD:
		return crowd_gain;
	case SOUND_KIND_GAMEWIN:
		return gamewin_gain;
	case SOUND_KIND_WARNINGS:
		return warn_gain;
	case SOUND_KIND_CLIENT:
		return client_gain;
	default:
		return 1.0f;
	}
}

// Needed before the first load as well as between loads: the globals start as zeros, and 0 is a
// valid sound index while -1 means none. Whole tables are reset, since the readers write only what
// an element gives.
void clear_sound_definitions()
{
	for (sound_type &t : sound_type_data)
		reset_sound_type(t);
	num_sound_types = 0;
	// Only the used entries need this, because read_stage_file sets both fields when it claims a
	// new one.
	for (int i = 0; i < num_sound_files; i++)
		sound_files[i] = {"", -1};
	num_sound_files = 0;
	for (background_default &d : background_defaults)
		reset_background_default(d);
	num_background_defaults = 0;
	crowd_default_sound = walking_default_sound = -1;
	for (effect_sound &e : effect_sound_defs)
		e = {0, -1};
	num_effect_sounds = 0;
	for (particle_sound &p : particle_sound_defs)
		p = {"", -1};
	num_particle_sounds = 0;
	for (item_sound &s : item_sound_defs)
		reset_item_sound(s);
	num_item_sounds = 0;
	for (tile_type_sound &t : tile_type_sound_defs)
		reset_tile_type_sound(t);
	num_tile_type_sounds = 0;
	for (int &s : spell_sounds)
		s = -1;
	for (int &s : sound_server_ids)
		s = -1;
	for (sound_warning &w : sound_warnings)
		w = {-1, ""};
	num_sound_warnings = 0;
}

// Has to run after the sound types are read, since the names are turned into indices once and not
// looked up again later.
void setup_server_sounds()
{
	for (int i = 0; i < NUM_SERVER_SOUNDS; i++)
		sound_server_ids[i] = find_sound_type(server_sound_names[i]);
}

void load_sound_warnings_list(const char *path)
{
	FILE *f = open_file_config(path, "rb");
	// Without the file there are simply no warnings; this is not logged here.
	if (!f)
		return;
	std::string text;
	if (fseek(f, 0, SEEK_END) == 0) {
		long size = ftell(f);
		rewind(f);
		if (size > 0) {
			text.resize(static_cast<size_t>(size));
			if (fread(&text[0], 1, text.size(), f) != text.size()) {
				LOG_ERROR("%s() read failed for file [%s]\n", "load_sound_warnings_list", path);
				fclose(f);
				return;
			}
		}
	}
	fclose(f);
	size_t start = 0;
	while (start < text.size()) {
		// Breaking at either character handles both kinds of line ending. With \r\n the second
		// character yields an empty piece, which the length check below skips.
		size_t end = text.find_first_of("\r\n", start);
		if (end == std::string::npos)
			end = text.size();
		if (end > start) {
			char line[128];
			// A line longer than 127 characters is cut to fit, and what is left of it is not read
			// as another line.
			safe_strncpy2(line, text.data() + start, sizeof(line), end - start);
			if (!read_warning_line(line))
				return;
		}
		start = end + 1;
	}
}

// The old definitions survive a load that fails early: a missing file, unparsable XML or a wrong
// root element is found before anything is cleared.
void load_sound_config(const char *path)
{
	if (disable_sound)
		return;
	if (!qv_file_exists(path)) {
		report_open_failure(path);
		return;
	}
	// No entity substitution: the reader expands the root's includes itself,
	// after checking their names, and refuses them anywhere else.
	xmlDoc *doc = xmlReadFile(path, nullptr, XML_PARSE_NONET);
	if (!doc) {
		report_open_failure(path);
		return;
	}
	xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		LOG_ERROR("%s: No XML root element found in '%s'", sndconfig_str, path);
	} else if (strcmp(node_name(root), "sound_config") != 0) {
		LOG_ERROR("%s: Invalid root element '%s' in '%s'", sndconfig_str, node_name(root), path);
	} else {
		sound_config_loaded = 1;
		// The main file is parsed before the lock is taken, which shortens the wait for the stream
		// thread. Clearing and refilling share one lock, so that thread does not see half-filled
		// tables. Nothing in between may return without unlocking.
		CHECKED_LOCK(sound_list_mutex);
		clear_sound_data();
		includes_read = 0;
		// The order from here matters: the server names and the warning lines are matched against
		// the sound types that this call reads.
		read_children(root->children, 0);
		setup_server_sounds();
		load_sound_warnings_list("sound_warnings.txt");
		CHECKED_UNLOCK(sound_list_mutex);
	}
	xmlFreeDoc(doc);
}

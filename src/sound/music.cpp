/*
 * Keeps one playlist, filled either from the map's file or from the song list, and picks from it
 * what the music stream plays. The loaders replace the playlist under the sound list lock and set
 * playlist_entry to -1; update_music then finds the first entry that fits the player, starts it
 * through play_playlist_entry and records its index. playlist_from_map tells which source filled
 * the playlist. Some functions take the lock while their caller already holds it, so the lock must
 * let its holder take it again.
 */
#include "sound/music.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <libxml/parser.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "platform/random.h"
#include "sound/sound.h"
#include "world/map.h"

// Whole run.
music_song music_list[MUSIC_LIST_SIZE];
int music_list_max = 0;
int music_list_song = -1;
int playlist_from_map = 1;
int use_map_music = 1;
int server_music = 1;
int music_random = 1;

namespace
{

const char *const music_list_file = "./musiques.xml";
const uint8_t console_channel = 3;
const uint8_t warning_colour = 7;
const uint8_t info_colour = 6;
const uint8_t reset_colour = 10;
// The whole map for a list song: walk cells 0 to 900.
const int whole_map_cells = 900;
// Longest playlist line part kept of a file name.
const int playlist_name_chars = 1023;

bool element_named(const xmlNode *n, const char *name)
{
	return n->type == XML_ELEMENT_NODE && strcmp(reinterpret_cast<const char *>(n->name), name) == 0;
}

void copy_node_text(const xmlNode *n, char *dest, size_t size)
{
	xmlChar *text = xmlNodeGetContent(n);
	safe_strncpy(dest, text ? reinterpret_cast<const char *>(text) : "", size);
	xmlFree(text);
}

void read_music_song(const xmlNode *node)
{
	// A missing or non-numeric num gives 0, so such an element fills slot 0; a repeated number
	// overwrites the fields it brings again.
	xmlChar *num_text = xmlGetProp(node, reinterpret_cast<const xmlChar *>("num"));
	int num = num_text ? atoi(reinterpret_cast<const char *>(num_text)) : 0;
	xmlFree(num_text);
	if (num >= MUSIC_LIST_SIZE) {
		LOG_ERROR("Le nombre de musique est de %d alors que son maximum est de %d\n", num, MUSIC_LIST_SIZE);
		return;
	}
	if (num < 0)
		return;
	music_song &song = music_list[num];
	for (const xmlNode *c = node->children; c; c = c->next) {
		if (element_named(c, "nom"))
			copy_node_text(c, song.name, sizeof(song.name));
		else if (element_named(c, "fichier"))
			copy_node_text(c, song.file_name, sizeof(song.file_name));
		else
			continue;
		song.played = 0;
		// This is the highest number used and not a count: songs 2 and 7 alone give 7, and the
		// slots between stay empty.
		if (num > music_list_max)
			music_list_max = num;
	}
}

// Cuts a "--" comment and the blanks before it.
void cut_playlist_comment(char *name)
{
	if (char *comment = strstr(name, "--"))
		*comment = '\0';
	size_t n = strlen(name);
	while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\t' || name[n - 1] == '\r' || name[n - 1] == '\n'))
		name[--n] = '\0';
}

void clear_playlist()
{
	for (playlist_song &p : playlist)
		p = playlist_song();
}

// Whole seconds of the open file: its length and the decoded part.
void stream_seconds(sound_stream *s, int &played, int &total)
{
	played = total = 0;
	if (!s->decoder_open)
		return;
	// The -1 asks for the length of the whole file. The vorbis calls return negative codes on
	// failure, which the tests below turn into 0.
	double t = ov_time_total(s->decoder, -1);
	double at = ov_time_tell(s->decoder);
	total = t > 0 ? static_cast<int>(t) : 0;
	played = at > 0 ? static_cast<int>(at) : 0;
}

// The value of the first comment longer than 6 characters that begins with
// key (case ignored), or null.
const char *find_comment(vorbis_comment *c, const char *key)
{
	if (!c)
		return nullptr;
	size_t k = strlen(key);
	for (int i = 0; i < c->comments; i++) {
		const char *text = c->user_comments[i];
		// The + 1 steps over the "=": with "artist=Foo", k is 6 and the result starts at "Foo". It
		// points into the decoder's comment block and must not outlive it.
		if (text && strlen(text) > 6 && strncasecmp(text, key, k) == 0)
			return text + k + 1;
	}
	return nullptr;
}

// The list song that follows when the playing one is about to end.
void next_list_song()
{
	// With music_list_max 9 the random pick is 0 to 9 and may repeat the current song. In order,
	// the number after the last is refused by play_music_list_song, which leaves the playlist as
	// it is.
	if (music_random == 1)
		play_music_list_song(static_cast<int>(qv_rand() % static_cast<unsigned>(music_list_max + 1)));
	else
		play_music_list_song(music_list_song + 1);
}

} // namespace

int read_music_list(xmlDoc *doc, const char *name)
{
	const xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		LOG_ERROR("Impossible de parcourir le fichier des musiques : %s\n", name);
		return 0;
	}
	if (strcmp(reinterpret_cast<const char *>(root->name), "musiques") != 0) {
		LOG_ERROR("La balise racine n'est pas celui attendu : %s\n", reinterpret_cast<const char *>(root->name));
		return 0;
	}
	// The old list is cleared only once the root has been accepted, so a refused document leaves
	// it in place.
	LOCK_SOUND_LIST();
	for (music_song &s : music_list)
		s = music_song();
	music_list_max = 0;
	for (const xmlNode *c = root->children; c; c = c->next) {
		if (c->type != XML_ELEMENT_NODE)
			continue;
		if (!element_named(c, "musique")) {
			LOG_ERROR("Balise \"musique\" attendu au lieu de : %s\n", reinterpret_cast<const char *>(c->name));
			continue;
		}
		read_music_song(c);
	}
	UNLOCK_SOUND_LIST();
	music_window_list_changed();
	return 1;
}

int load_music_list()
{
	xmlDoc *doc = xmlReadFile(music_list_file, nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING);
	if (!doc) {
		LOG_ERROR("Impossible de lire le fichier des musiques : %s\n", music_list_file);
		return 0;
	}
	int result = read_music_list(doc, music_list_file);
	xmlFreeDoc(doc);
	return result;
}

void map_playlist_name(const char *map_file, char *out, size_t size)
{
	// "maps/foo.map" becomes "foo.map", then "foo." because the dot is kept, and the format adds
	// "pll": "music/foo.pll".
	const char *base = strrchr(map_file, '/');
	base = base ? base + 1 : map_file;
	char name[256];
	safe_strncpy(name, base, sizeof(name));
	if (char *dot = strrchr(name, '.'))
		dot[1] = '\0';
	safe_snprintf(out, size, "music/%spll", name);
}

int read_playlist(FILE *file, playlist_song *out)
{
	for (int i = 0; i < PLAYLIST_SIZE; i++)
		out[i] = playlist_song();
	int count = 0;
	char line[playlist_name_chars + 256];
	// Only accepted lines raise count, so the entries stay packed from the front; update_music
	// relies on this when it stops at the first empty name.
	while (count < PLAYLIST_SIZE && fgets(line, sizeof(line), file)) {
		// The rest of an over-long line is passed over.
		if (!strchr(line, '\n')) {
			int c;
			while ((c = fgetc(file)) != EOF && c != '\n') {
			}
		}
		playlist_song p = playlist_song();
		char name[playlist_name_chars + 1];
		// The width 1023 leaves one byte of name for the terminator. %s stops at a blank, so only
		// a comment joined to the name is left to cut: "a.ogg--x" gives "a.ogg".
		if (sscanf(line, "%d %d %d %d %d %1023s", &p.x_min, &p.y_min, &p.x_max, &p.y_max, &p.time, name) != 6)
			continue;
		cut_playlist_comment(name);
		if (!name[0])
			continue;
		safe_strncpy(p.file_name, name, sizeof(p.file_name));
		out[count++] = p;
	}
	return count;
}

void load_map_playlist()
{
	if (!music_on)
		return;
	char name[300];
	map_playlist_name(map_file_name, name, sizeof(name));
	FILE *file = open_file_data(name, "r");
	LOCK_SOUND_LIST();
	clear_playlist();
	if (file)
		read_playlist(file, playlist);
	// A map without a playlist has an empty one: no music there.
	playlist_from_map = 1;
	playlist_entry = -1;
	UNLOCK_SOUND_LIST();
	if (file)
		fclose(file);
}

void play_music_list_song(int n)
{
	if (n < 0 || n > music_list_max || n >= MUSIC_LIST_SIZE)
		return;
	music_song &song = music_list[n];
	char path[100];
	safe_snprintf(path, sizeof(path), "music/%s", song.file_name);
	// The file is opened only to learn that it exists; on failure the playlist stays untouched.
	FILE *file = song.file_name[0] ? open_file_data(path, "r") : nullptr;
	if (!file) {
		char line[120];
		safe_snprintf(line, sizeof(line), "Le fichier music/%s n'existe pas", song.file_name);
		append_chat_text_colored(warning_colour, console_channel, line, -1);
		return;
	}
	fclose(file);
	LOCK_SOUND_LIST();
	clear_playlist();
	playlist_song &p = playlist[0];
	safe_strncpy(p.file_name, song.file_name, sizeof(p.file_name));
	p.x_min = p.y_min = 0;
	p.x_max = p.y_max = whole_map_cells;
	p.time = 2;
	music_list_song = n;
	playlist_entry = -1;
	playlist_from_map = 0;
	song.played = 1;
	// Unticks map music; otherwise follow_map_music_box would find a list song with the box ticked
	// and load the map's playlist again.
	use_map_music = 0;
	UNLOCK_SOUND_LIST();
}

void reset_playlist()
{
	load_map_playlist();
	// The literal is split because a hex escape takes in every hex digit that follows, and the
	// next letter is an e.
	append_chat_text_colored(reset_colour, console_channel, "Remise \xe0 z\xe9ro de la playlist effectu\xe9" "e.", -1);
}

void play_playlist_entry(int i)
{
	if (!music_stream) {
		add_stream(i, STREAM_MUSIC, -1);
		return;
	}
	// playlist_entry still names the previous entry here, so update_music must store the new index
	// after this call. When a loader has set -1, the song starts even under the same file name.
	bool current = playlist_entry >= 0 && playlist_entry < PLAYLIST_SIZE;
	if (current && strcmp(playlist[playlist_entry].file_name, playlist[i].file_name) == 0)
		return;
	play_stream(i, music_stream, 0.0f);
	music_stream->fade = 1;
}

void update_music(int x, int y, int day)
{
	LOCK_SOUND_LIST();
	for (int i = 0; i < PLAYLIST_SIZE; i++) {
		const playlist_song &p = playlist[i];
		// An empty name ends the playlist. One that came from the list is then replaced by the
		// map's; while music is on, load_map_playlist sets playlist_from_map even without a file,
		// so the reload does not repeat.
		if (!p.file_name[0]) {
			playlist_entry = -1;
			if (!playlist_from_map)
				load_map_playlist();
			break;
		}
		// The bounds are exclusive: x_min 10 and x_max 20 take cells 11 to 19.
		bool fits = p.x_min < x && x < p.x_max && p.y_min < y && y < p.y_max && (p.time == 2 || p.time == day);
		if (!fits)
			continue;
		// Entry 0 is also started again when its stream is absent or has stopped; later entries
		// start only on a change of entry.
		if (i != playlist_entry || (i == 0 && (!music_stream || !music_stream->playing))) {
			play_playlist_entry(i);
			playlist_entry = i;
		} else if (!playlist_from_map && !use_map_music && music_stream) {
			int played, total;
			stream_seconds(music_stream, played, total);
			// In whole seconds, 179 of 180 leaves 1, so the following song is chosen just before
			// this one ends.
			if (total - played <= 1)
				next_list_song();
		}
		break;
	}
	UNLOCK_SOUND_LIST();
}

int print_current_song()
{
	char line[100];
	LOCK_SOUND_LIST();
	sound_stream *s = music_stream;
	if (!s || !s->playing || !s->decoder_open) {
		UNLOCK_SOUND_LIST();
		append_chat_text_colored(info_colour, console_channel, musicstopped_str, -1);
		return 1;
	}
	int played, total;
	stream_seconds(s, played, total);
	vorbis_comment *comments = ov_comment(s->decoder, -1);
	// These strings belong to the decoder, so the line is built before the lock is released; the
	// chat call after it needs only the local buffer.
	const char *artist = find_comment(comments, "artist");
	const char *title = find_comment(comments, "title");
	if (title && artist) {
		safe_snprintf(line, sizeof(line), musicinfo_str, title, artist, played / 60, played % 60, total / 60,
			      total % 60);
	} else {
		const char *name = "";
		if (title)
			name = title;
		else if (playlist_entry >= 0 && playlist_entry < PLAYLIST_SIZE)
			name = playlist[playlist_entry].file_name;
		safe_snprintf(line, sizeof(line), musicinfonoartist_str, name, played / 60, played % 60, total / 60,
			      total % 60);
	}
	UNLOCK_SOUND_LIST();
	append_chat_text_colored(info_colour, console_channel, line, -1);
	return 1;
}

void play_map_change_music()
{
	if (use_map_music)
		return;
	// The lowest marked number wins. click_music_window clears the mark of the song it leaves, so
	// that this pick does not come back here.
	for (int i = 0; i <= music_list_max && i < MUSIC_LIST_SIZE; i++) {
		if (music_list[i].played) {
			play_music_list_song(i);
			return;
		}
	}
}

void play_server_music(int n)
{
	if (enable_music && server_music)
		play_music_list_song(n);
}

int music_song_seconds(int &played, int &total)
{
	LOCK_SOUND_LIST();
	bool playing = music_stream && music_stream->playing;
	if (playing)
		stream_seconds(music_stream, played, total);
	UNLOCK_SOUND_LIST();
	return playing;
}

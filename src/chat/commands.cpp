/*
 * Turns a typed line into a local action or a message to the server. init_console_commands fills
 * the shared table console_commands with the names from a file and then the built-ins, and
 * run_console_command searches it in registration order for a name that matches a whole word. The
 * handler gets the rest of the line; when it returns 0, or the entry has none, the line goes to
 * send_chat_text. Many names come from translated strings and are copied on registration, so the
 * translations must be in place before the table is filled.
 */
#include "chat/commands.h"

#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/asc.h"
#include "base/cache.h"
#include "base/md5.h"
#include "base/qvloggingwrapper.h"
#include "books/encyclopedia.h"
#include "books/help.h"
#include "books/user_menus.h"
#include "chat/afk.h"
#include "chat/aliases.h"
#include "chat/buddy.h"
#include "chat/calc.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/urls.h"
#include "character/counters.h"
#include "character/knowledge.h"
#include "character/spells.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "gui/themes.h"
#include "io/fileutil.h"
#include "io/qvfilewrapper.h"
#include "hud/stats_bar.h"
#include "io/qvpathwrapper.h"
#include "config/keys.h"
#include "gui/icon_window.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/mapwin.h"
#include "sound/sound.h"
#include "world/map.h"
#include "world/mapmarks.h"
#include "world/pathfinder.h"
#include "platform/clock.h"

#include <dirent.h>

// Whole run.
console_command *console_commands = NULL;
uint16_t console_command_count = 0;

namespace
{
// Slots allocated in console_commands, of which the first console_command_count are in use. It
// grows 10, 20, 40 and so on.
int console_command_capacity = 0;

// The translated character counts beside '#', but only when its string is not empty; without that
// test the terminator of an empty string would match a '\0'.
bool is_command_prefix(char c)
{
	return c == '#' || (char_cmd_str[0] && c == char_cmd_str[0]);
}

// For requests whose type byte is the whole message, with no data after it.
void send_one_byte(uint8_t type)
{
	my_tcp_send(server_socket, &type, 1);
}

// The 1 marks the line as handled, so the typed word is not sent to the server as well.
int cmd_cls(char *, int)
{
	clear_chat_history();
	return 1;
}

int cmd_stats(char *, int)
{
	send_one_byte(GET_STATS);
	return 1;
}

int cmd_ping(char *, int)
{
	uint32_t now = qv_get_ticks();
	// The tick count travels low byte first, whatever the machine's byte order: 0x01020304 goes
	// out as 04 03 02 01 after the type byte.
	uint8_t message[5] = {PING, (uint8_t)now, (uint8_t)(now >> 8), (uint8_t)(now >> 16), (uint8_t)(now >> 24)};
	my_tcp_send(server_socket, message, sizeof(message));
	return 1;
}

int cmd_salute(char *, int)
{
	send_one_byte(EMOTE_SALUTE);
	return 1;
}

int cmd_dance(char *, int)
{
	send_one_byte(EMOTE_DANCE);
	return 1;
}

int cmd_somersault(char *, int)
{
	send_one_byte(EMOTE_SOMERSAULT);
	return 1;
}

int cmd_cartwheel(char *, int)
{
	send_one_byte(EMOTE_CARTWHEEL);
	return 1;
}

int cmd_version(char *, int)
{
	char text[250];
	format_version_string(text, sizeof(text));
	append_chat_text_colored(chat_color::green1, CHAT_SERVER, text, -1);
	return 1;
}

// A wrapper, since cmd_save_all takes a const char pointer and so does not fit console_handler. It
// passes on the 0, which lets run_console_command send the line to the server too.
int cmd_save_all_typed(char *text, int len)
{
	return cmd_save_all(text, len);
}

int cmd_glinfo_typed(char *text, int len)
{
	return cmd_glinfo(text, len);
}

int cmd_quit(char *, int)
{
	// Only raises the flag, without asking; cmd_quitter opens the confirmation window instead.
	quit_requested = 1;
	return 1;
}

int cmd_mem(char *, int)
{
	cache_dump_sizes(cache_system);
	return 1;
}

void print_md5sum_usage()
{
	append_chat_text_colored(chat_color::red2, CHAT_SERVER, "md5sum : fichier invalide ou erreur de syntaxe.", -1);
	append_chat_text_colored(chat_color::red1, CHAT_SERVER,
				 "Voir la somme md5 pour la carte actuelle :     &md5sum", -1);
	// The literal is split after \xe9 because a hex escape takes in the hex digits that follow it:
	// "\xe9c" would be read as one number. "V\xe9rifier" below needs no split, as r is not a hex
	// digit.
	append_chat_text_colored(chat_color::red1, CHAT_SERVER,
				 "Voir la somme pour un fichier sp\xe9" "cifique :     &md5sum nom_fichier", -1);
	append_chat_text_colored(chat_color::red1, CHAT_SERVER,
				 "V\xe9rifier la somme pour un fichier sp\xe9" "cifique : &md5sum somme_md5 nom_fichier",
				 -1);
}

// "md5sum [digest] [file]": the digest of a data file (the current map's
// without a name), or whether it matches the digest given.
int cmd_md5sum(char *text, int)
{
	const char *argument = text;
	while (*argument == ' ')
		argument++;
	std::string expected, file;
	if (*argument == '\0') {
		if (map_file_name[0] == '\0') {
			append_chat_text_colored(chat_color::red1, CHAT_SERVER, "Carte inconnue.", -1);
			return 1;
		}
		file = map_file_name;
	} else {
		const char *blank = strchr(argument, ' ');
		// A first word of exactly 32 characters followed by a blank is taken as the digest, 32
		// being two hex digits for each of MD5's 16 bytes. Its digits are not checked; a word that
		// is no digest just fails the comparison. A 32-character name with nothing after it has no
		// blank and is read as a file.
		if (blank && blank - argument == 32) {
			expected.assign(argument, 32);
			while (*blank == ' ')
				blank++;
			file = blank;
		} else {
			file = std::string(argument).substr(0, 255);
		}
	}
	unsigned char digest[MD5_DIGEST_SIZE];
	// The tests run left to right, so a digest is computed only for a named file that exists. A
	// digest typed with only blanks after it leaves the name empty and ends here with the usage
	// text.
	if (file.empty() || !qv_file_exists(file.c_str()) || !get_file_digest(file.c_str(), digest)) {
		print_md5sum_usage();
		return 1;
	}
	char hex[2 * MD5_DIGEST_SIZE + 1];
	// Each snprintf writes two digits and a terminator, which the next round overwrites; the last
	// one lands in hex[32], hence the extra byte.
	for (int i = 0; i < MD5_DIGEST_SIZE; i++)
		snprintf(hex + 2 * i, 3, "%02x", digest[i]);
	if (!expected.empty()) {
		// The comparison ignores case, so a digest typed in capitals matches the lower-case one
		// built above.
		if (my_strcompare(hex, expected.c_str()))
			append_chat_text_colored(chat_color::green2, CHAT_SERVER,
						 "md5sum : Le fichier correspond \xe0 la somme donn\xe9" "e", -1);
		else
			append_chat_text_colored(chat_color::red2, CHAT_SERVER,
						 "md5sum : le fichier ne correspond pas \xe0 la somme donn\xe9" "e", -1);
		return 1;
	}
	char line[400];
	// Printed in the form of the check command, so the line can be typed back later to verify the
	// file.
	safe_snprintf(line, sizeof(line), "&md5sum %s %s", hex, file.c_str());
	append_chat_text_colored(chat_color::grey1, CHAT_SERVER, line, -1);
	return 1;
}

int cmd_list_themes(char *, int)
{
	return list_themes();
}

int cmd_change_theme(char *text, int)
{
	while (*text && isspace((unsigned char)*text))
		text++;
	return change_theme(text);
}

// Stops at the terminator, so text made of blanks gives an empty string, not null. The cast keeps
// accented bytes, negative in a signed char, valid for isspace.
const char *skip_blanks(const char *text)
{
	while (*text && isspace((unsigned char)*text))
		text++;
	return text;
}

// The knowledge command's option words are told apart by their first two
// characters when the translations leave them distinct.
bool knowledge_option(const char *arg, const char *word, bool short_form)
{
	// With an option word such as "-total", the short form accepts "-t"; otherwise the whole word
	// must be there. Only the beginning is compared, so more letters may follow.
	size_t n = short_form ? 2 : strlen(word);
	return strncmp(arg, word, n) == 0;
}

int cmd_knowledge(char *text, int)
{
	const char *arg = skip_blanks(text);
	const char *words[3] = {kp_read_str, kp_unread_str, kp_total_str};
	bool short_form = true;
	// The length test also protects the reads of the second characters below, which happen only
	// while short_form is still true.
	for (const char *w : words)
		short_form = short_form && strlen(w) > 1 && w[0] == '-';
	// Words such as "-lu", "-non" and "-tout" differ in their second character, so two characters
	// are enough; "-lu" beside "-liste" would clash and force the full words.
	short_form = short_form && words[0][1] != words[1][1] && words[0][1] != words[2][1] &&
		     words[1][1] != words[2][1];
	bool list_read = false, list_unread = false;
	const char *header = connaissances_str;
	const char *search = arg;
	int option = -1;
	for (int i = 0; i < 3 && *arg; i++)
		if (knowledge_option(arg, words[i], short_form)) {
			option = i;
			break;
		}
	if (option >= 0) {
		// Option 0 lists the known entries, 1 the unknown ones and 2 both, since 2 differs from 0
		// and 1. Without an option neither flag is set and only the counts are printed.
		list_read = option != 1;
		list_unread = option != 0;
		if (option == 0)
			header = connaissances_acquises_str;
		else if (option == 1)
			header = connaissances_non_acquises_str;
		// The option word is dropped and the rest becomes the search text: "-t potion" searches
		// for "potion". Without an option the whole argument is the search text.
		search = arg;
		while (*search && *search != ' ')
			search++;
		search = skip_blanks(search);
	}
	append_chat_text_colored(10, CHAT_SERVER, header, -1);
	int read = 0, total = 0;
	for (const knowledge_entry &e : knowledge_list) {
		if (!e.name[0] || e.listed != 1 ||
		    get_string_occurance(search, e.name, static_cast<int>(strlen(e.name)), 1) < 0)
			continue;
		// Counted before the list flags are looked at, so the totals cover matches that are not
		// printed.
		total++;
		read += e.known ? 1 : 0;
		if ((e.known && list_read) || (!e.known && list_unread)) {
			char name[80];
			safe_strncpy(name, e.name, sizeof(name));
			// Cuts at the first newline, so that a name prints as one chat line; without one, this
			// rewrites the terminator already there.
			name[strcspn(name, "\n")] = '\0';
			append_chat_text_colored(e.known ? 6 : 13, CHAT_SERVER, name, -1);
		}
	}
	char line[120];
	safe_snprintf(line, sizeof(line), book_count_str, read, total);
	append_chat_text_colored(6, CHAT_SERVER, line, -1);
	if (!*arg)
		append_chat_text_colored(6, CHAT_SERVER, know_help_str, -1);
	return 1;
}

// "go x y" (or x,y or x.y): walks to that cell.
int cmd_go(char *text, int)
{
	char copy[100];
	// strtok writes terminators into its input, so it works on a copy and the handler's text stays
	// whole.
	safe_strncpy(copy, skip_blanks(text), sizeof(copy));
	std::vector<int> pieces;
	// Runs of separators count as one, so "10, 20" gives 10 and 20. A word that is not a number
	// becomes 0, and pieces after the second are ignored.
	for (char *piece = strtok(copy, " .,"); piece; piece = strtok(NULL, " .,"))
		pieces.push_back(atoi(piece));
	if (pieces.size() < 2) {
		append_chat_text_colored(chat_color::red1, CHAT_SERVER,
					 "Il manque les coordonn\xe9" "es. La commande s'utilise de cette mani\xe8"
					 "re : &go x y",
					 -1);
		return 1;
	}
	find_path_near(pieces[0], pieces[1]);
	return 1;
}

// The marks commands work on the current map's marks, also while the map
// window shows another map's.
void back_to_current_map_marks()
{
	// Callers run this before they search or add marks, because a reload changes what map_marks
	// holds.
	if (show_current_map_in_map_window())
		load_all_marks();
}

// "gomarque name": walks to the map mark of that exact text.
int cmd_gomarque(char *text, int)
{
	back_to_current_map_marks();
	const char *name = skip_blanks(text);
	// The first match wins. Case counts here, while unmark_location ignores it, so "Mine" and
	// "mine" are different marks to this command.
	for (int i = 0; i < map_mark_count; i++)
		if (map_marks[i].x != 0 && strcmp(map_marks[i].text, name) == 0) {
			find_path_near(map_marks[i].x, map_marks[i].y);
			return 1;
		}
	char line[600];
	safe_snprintf(line, sizeof(line), "La marque '%s' n'a pas \xe9t\xe9 trouv\xe9" "e", name);
	append_chat_text_colored(chat_color::red1, CHAT_SERVER, line, -1);
	return 1;
}

// "marker_color r g b" (0 to 255 each) or a colour name: the colour of new
// map marks; anything else leaves it. Prints the colour in force.
int cmd_marker_color(char *text, int)
{
	static const struct {
		const char *name;
		int r, g, b;
	} names[] = {{"red", 255, 0, 0},       {"blue", 0, 0, 255},      {"green", 0, 255, 0},
		     {"yellow", 255, 255, 0},  {"cyan", 0, 255, 255},    {"magenta", 255, 0, 255},
		     {"white", 255, 255, 255}};
	const char *argument = skip_blanks(text);
	int r, g, b;
	// A triple with a number out of range is dropped as a whole and not tried as a name: "255 128
	// 0" is stored, "300 0 0" changes nothing.
	if (sscanf(argument, "%d %d %d", &r, &g, &b) == 3) {
		if (r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) {
			map_mark_colour[0] = r, map_mark_colour[1] = g, map_mark_colour[2] = b;
		}
	} else {
		for (const auto &n : names)
			if (my_strcompare(argument, n.name)) {
				map_mark_colour[0] = n.r, map_mark_colour[1] = n.g, map_mark_colour[2] = n.b;
				break;
			}
	}
	char line[100];
	safe_snprintf(line, sizeof(line), "La couleur du marqueur choisie est (RVB): %d %d %d", map_mark_colour[0],
		      map_mark_colour[1], map_mark_colour[2]);
	append_chat_text_colored(chat_color::orange1, CHAT_SERVER, line, -1);
	return 1;
}

// "markpos x,y name": a mark at that cell of the current map.
int cmd_markpos(char *text, int)
{
	const char *argument = skip_blanks(text);
	int x, y;
	const char *name = argument;
	// The coordinates must be one word, because the name starts after the first blank: "12,34 old
	// mine" gives 12, 34 and "old mine".
	while (*name && !isspace((unsigned char)*name))
		name++;
	name = skip_blanks(name);
	if (sscanf(argument, "%d,%d", &x, &y) != 2 || !*name) {
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, cmd_markpos_str, -1);
		return 1;
	}
	// Comes after the syntax check, so a mistyped command does not touch the map window.
	back_to_current_map_marks();
	char line[MARK_TEXT_SIZE + 100];
	if (add_map_mark(x, y, name)) {
		safe_snprintf(line, sizeof(line), location_info_str, x, y, name);
		append_chat_text_colored(chat_color::orange1, CHAT_SERVER, line, -1);
	} else {
		safe_snprintf(line, sizeof(line), invalid_location_str, x, y);
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, line, -1);
	}
	return 1;
}

int cmd_unmark(char *text, int)
{
	unmark_location(text, 1);
	return 1;
}

int cmd_quitter(char *, int)
{
	open_quit_confirm_window();
	return 1;
}

// "liste_musique": the Ogg files of the music folder.
int cmd_list_music(char *, int)
{
	DIR *dir = opendir("./music/");
	if (!dir) {
		LOG_ERROR("%s: Impossible d'ouvrir le repertoire \"music\".", reg_error_str);
		append_chat_text_colored(chat_color::red2, CHAT_SERVER, "Impossible d'ouvrir le repertoire ./music/", -1);
		return 1;
	}
	// Names are copied, since the entry readdir returns may be overwritten by its next call.
	// ".ogg" is found anywhere in the name, with case counting, and the list keeps the directory's
	// order, unsorted.
	std::vector<std::string> names;
	while (const dirent *entry = readdir(dir))
		if (strstr(entry->d_name, ".ogg"))
			names.push_back(entry->d_name);
	closedir(dir);
	append_chat_text_colored(chat_color::green1, CHAT_SERVER, "Liste des musiques : ", -1);
	for (const std::string &name : names)
		append_chat_text_colored(chat_color::red1, CHAT_SERVER, name.c_str(), -1);
	return 1;
}

int cmd_mute(char *, int)
{
	toggle_no_sound(&disable_sound);
	return 1;
}

int cmd_print_playlist(char *, int)
{
	print_playlist();
	return 1;
}

int cmd_change_playlist(char *text, int)
{
	// atoi turns a missing or unreadable number into 0, which is passed on like a typed 0.
	play_music_list_song(atoi(skip_blanks(text)));
	return 1;
}

int cmd_reset_playlist(char *, int)
{
	reset_playlist();
	return 1;
}

int cmd_current_song(char *, int)
{
	return print_current_song();
}

int cmd_show_spell(char *text, int len)
{
	return show_spell_command(text, len);
}

int cmd_cast_spell(char *text, int len)
{
	return cast_spell_command(text, len);
}

// "keypress #K_NAME": the bound key, as if pressed in the game window.
int cmd_keypress(char *text, int)
{
	const char *name = skip_blanks(text);
	if (!*name)
		return 1;
	// Everything after the leading blanks is the key name. A zero result presses nothing, yet the
	// line counts as handled.
	uint32_t key = get_key_value(name);
	if (key)
		handle_game_window_keys(key);
	return 1;
}

// Runs after the file's names, so a name found in both gets its handler here but keeps its earlier
// place in the table. Names may share a handler, as "quit" and "exit" do; if two names are equal,
// the later registration decides the handler.
void register_builtin_commands()
{
	register_console_command("marker_color", cmd_marker_color);
	register_console_command("calc", cmd_calc);
	register_console_command(user_menu_wait_time_ms_str, cmd_user_menu_wait_time);
	register_console_command(help_cmd_str, cmd_help);
	register_console_command("am_cmd", cmd_reload_encyclopedia);
	register_console_command("cls", cmd_cls);
	register_console_command(markpos_str, cmd_markpos);
	register_console_command(mark_str, cmd_mark);
	register_console_command(unmark_str, cmd_unmark);
	register_console_command(cmd_stats_str, cmd_stats);
	register_console_command("ping", cmd_ping);
	register_console_command(knowledge_short_str, cmd_knowledge);
	register_console_command(knowledge_str, cmd_knowledge);
	register_console_command(time_str, cmd_time);
	register_console_command(date_str, cmd_date);
	register_console_command("exp", print_skill_levels);
	register_console_command("liste_themes", cmd_list_themes);
	register_console_command("change_theme", cmd_change_theme);
	register_console_command("go", cmd_go);
	register_console_command("gomarque", cmd_gomarque);
	register_console_command("quit", cmd_quit);
	register_console_command("exit", cmd_quit);
	register_console_command(exit_str, cmd_quit);
	register_console_command("mem", cmd_mem);
	register_console_command("quitter", cmd_quitter);
	register_console_command("ver", cmd_version);
	register_console_command("vers", cmd_version);
	register_console_command(ignores_str, cmd_ignores);
	register_console_command(ignore_str, cmd_ignore);
	register_console_command(filters_str, cmd_filters);
	register_console_command(filter_str, cmd_filter);
	register_console_command(unignore_str, cmd_unignore);
	register_console_command(unfilter_str, cmd_unfilter);
	register_console_command(glinfo_str, cmd_glinfo_typed);
	register_console_command("jc", cmd_join_leave_channel);
	register_console_command("couleurs_canaux", cmd_channel_colors);
	register_console_command("qc", cmd_join_leave_channel);
	register_console_command("modif_playlist", cmd_change_playlist);
	register_console_command("raz_playlist", cmd_reset_playlist);
	register_console_command("current_song", cmd_current_song);
	register_console_command("liste_musique", cmd_list_music);
	register_console_command("muet", cmd_mute);
	register_console_command("affiche_playlist", cmd_print_playlist);
	register_console_command("find", cmd_find);
	register_console_command("sauve", cmd_save_all_typed);
	register_console_command("salut", cmd_salute);
	register_console_command("danse", cmd_dance);
	register_console_command("salto", cmd_somersault);
	register_console_command("roue", cmd_cartwheel);
	register_console_command("md5sum", cmd_md5sum);
	register_console_command(reload_icons_str, request_icon_bar_rebuild);
	register_console_command(keypress_str, cmd_keypress);
	register_console_command(show_spell_str, cmd_show_spell);
	register_console_command(cast_spell_str, cmd_cast_spell);
	register_console_command("alias", cmd_alias);
	register_console_command("unalias", cmd_unalias);
	register_console_command("liste_alias", cmd_list_aliases);
	register_console_command("url", cmd_url);
	register_console_command(open_url_str, cmd_open_url);
	register_console_command(afk_str, cmd_afk);
	register_console_command(msg_str, cmd_msg);
	register_console_command("accept_buddy", cmd_accept_buddy);
	register_console_command(session_counters_str, print_counters);
	register_console_command("chat_to_counters", rescan_chat_log_for_counters);
}

// One line of commands.lst: the name before any '#' and the line end.
void register_listed_command(char *line)
{
	// Cutting at '#' also drops the line end behind it. Otherwise the '\n' must go before the
	// '\r', because Windows line ends come as "\r\n".
	char *hash = strchr(line, '#');
	if (hash)
		*hash = '\0';
	size_t n = strlen(line);
	if (n > 0 && line[n - 1] == '\n')
		line[--n] = '\0';
	if (n > 0 && line[n - 1] == '\r')
		line[--n] = '\0';
	if (n > 0)
		register_console_command(line, NULL);
}
} // namespace

int cmd_mark(char *text, int len)
{
	// len includes the blank after the command word, so "mark" gives 0 and "mark " gives 1, and
	// neither holds a name.
	if (len <= 1)
		return 1;
	const char *name = skip_blanks(text);
	if (add_map_mark_at_own_position(name)) {
		char line[MARK_TEXT_SIZE + 40];
		safe_snprintf(line, sizeof(line), marked_str, name);
		append_chat_text_colored(chat_color::orange1, CHAT_SERVER, line, -1);
	}
	return 1;
}

void unmark_location(const char *name, int announce)
{
	name = skip_blanks(name);
	// An empty name stops here, or it could match a mark whose text is empty.
	if (!*name)
		return;
	back_to_current_map_marks();
	for (int i = 0; i < map_mark_count; i++) {
		map_mark &mark = map_marks[i];
		// An x of -1 is the sign of a removed mark; such slots are passed over, as are server
		// marks.
		if (mark.x == -1 || mark.server || !my_strcompare(mark.text, name))
			continue;
		mark.x = mark.y = -1;
		if (announce) {
			char line[MARK_TEXT_SIZE + 40];
			safe_snprintf(line, sizeof(line), unmarked_str, name);
			append_chat_text_colored(chat_color::orange1, CHAT_SERVER, line, -1);
		}
		// Saving must come before loading, or the reload would bring the mark back. The loop then
		// ends at once, because the reload may have changed the array that mark refers to.
		save_markings();
		load_all_marks();
		return;
	}
}

void register_console_command(const char *name, console_handler handler)
{
	// A repeat changes only the handler; the first spelling and place stay, and the table gets no
	// second entry.
	for (int i = 0; i < console_command_count; i++)
		if (my_strcompare(console_commands[i].name, name)) {
			console_commands[i].handler = handler;
			return;
		}
	if (console_command_count >= console_command_capacity) {
		int capacity = console_command_capacity ? 2 * console_command_capacity : 10;
		// The result goes to a separate pointer: if realloc fails, the old table is still valid
		// and only this command is missing. Growing may move the table, so pointers to entries do
		// not outlast a registration.
		console_command *grown =
			(console_command *)realloc(console_commands, (size_t)capacity * sizeof(console_command));
		if (!grown) {
			LOG_ERROR("No room for the console command \"%s\"\n", name);
			return;
		}
		console_commands = grown;
		console_command_capacity = capacity;
	}
	console_command &c = console_commands[console_command_count++];
	// The name is copied, so the caller may reuse its buffer, as init_console_commands does for
	// each line it reads; longer names are cut to fit.
	safe_strncpy(c.name, name, sizeof(c.name));
	c.handler = handler;
}

int run_console_command(char *line, int len)
{
	char *text = line;
	int text_len = len;
	// The prefix decides about numbered aliases and about what is sent. Lines without it are still
	// looked up in the table.
	const bool prefixed = len > 0 && is_command_prefix(line[0]);
	if (prefixed) {
		text++;
		text_len--;
	}
	// Blanks after the prefix are allowed: "# go 1 2" works like "#go 1 2".
	while (text_len > 0 && isspace((unsigned char)*text)) {
		text++;
		text_len--;
	}
	// An empty line or a lone '@' ends here, with nothing sent.
	if (text_len <= 0 || (text_len == 1 && text[0] == '@'))
		return 0;
	// Looks at line[1] and not at text, so the digit must follow the prefix directly; the check
	// above ensures there are two characters. A negative result lets the line go on to the table.
	if (prefixed && isdigit((unsigned char)line[1]) && run_numbered_alias(line + 1, len - 1) >= 0)
		return 1;
	for (int i = 0; i < console_command_count; i++) {
		const console_command &c = console_commands[i];
		int n = (int)strlen(c.name);
		if (n == 0 || n > text_len || !my_strncompare(text, c.name, n))
			continue;
		// The name must end at a blank or at the end of the line: "#gomarque inn" does not match
		// "go", because 'm' follows. Without this a short name would hide longer ones registered
		// after it.
		if (n < text_len && !isspace((unsigned char)text[n]))
			continue;
		// A null handler or a result of 0 leads to the send below; later entries are not tried.
		if (c.handler && c.handler(text + n, text_len - n))
			return 1;
		break;
	}
	// A handler may have shortened the line in place ("#jc market").
	len = (int)strnlen(line, (size_t)len);
	// The server gets '#' whichever prefix was typed, and the typed one is put back afterwards
	// because the buffer belongs to the caller.
	if (prefixed) {
		char prefix = line[0];
		line[0] = '#';
		send_chat_text(line, len);
		line[0] = prefix;
	} else {
		send_chat_text(line, len);
	}
	return 0;
}

void init_console_commands(const char *file_name)
{
	// A missing list is logged but not fatal: the built-ins are registered either way.
	FILE *f = open_file_data(file_name, "r");
	if (!f) {
		LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, file_name, strerror(errno));
	} else {
		char line[256];
		while (fgets(line, sizeof(line), f))
			register_listed_command(line);
		fclose(f);
	}
	register_builtin_commands();
	reset_input_history_position();
}

void free_console_commands()
{
	// Pointer, count and capacity are reset together, so a later registration would start again
	// from a null table with 10 slots.
	free(console_commands);
	console_commands = NULL;
	console_command_count = 0;
	console_command_capacity = 0;
	free_completion_names();
}

void format_version_string(char *buffer, int size)
{
	// The registered text keeps the default's conversions; before
	// registration it is empty.
	const char *format = game_version_str[0] ? game_version_str : "Quorvane Version %d.%d.%d%s";
	// Whichever format is chosen must take three ints and a string, in this order.
	safe_snprintf(buffer, (size_t)size, format, 1, 9, 5, " - Ing\xe9nierie");
}

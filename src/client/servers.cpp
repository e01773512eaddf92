/*
 * Turns the text list of server profiles into a fixed table and picks the one profile this run
 * uses. load_server_list reads the whole file, and parse_server_list cuts it into lines and fields
 * and stores each complete profile. select_server_profile then searches that table, so the list
 * must be loaded first. It hands the chosen folder, host and port to the rest of the client before
 * it prepares files on disk.
 */
#include "client/servers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "io/qvpathwrapper.h"

// Only entries below num_servers count. cur_server stays -1 until a profile is selected, and the
// getters test for that.
server_profile servers[MAX_SERVER_PROFILES];
int num_servers = 0;
int cur_server = -1;

namespace
{

const char default_profile[] = "main";
const size_t port_field_size = 20;

// The format must hold exactly one %s, for the path. Callers go on without a check of their own
// because this never returns.
[[noreturn]] void fatal_list_error(const char *format, const char *path)
{
	LOG_ERROR(format, path);
	fprintf(stderr, format, path);
	exit(1);
}

// Reads the whole file; ends the program when it is missing, empty or
// cannot be read whole.
std::string read_list_file(const char *path)
{
	// Binary mode keeps the byte count from ftell equal to what fread delivers, which the
	// short-read test relies on.
	FILE *f = open_file_config(path, "rb");
	if (!f)
		fatal_list_error("Fatal error: %s file missing!\n", path);
	std::string content;
	// -1 stands for any failure: a failed seek, ftell's own error or a short read. One test after
	// the file is closed covers them all.
	long size = -1;
	if (fseek(f, 0, SEEK_END) == 0)
		size = ftell(f);
	if (size == 0) {
		fclose(f);
		fatal_list_error("Fatal error: %s is empty!\n", path);
	}
	if (size > 0 && fseek(f, 0, SEEK_SET) == 0) {
		content.resize(static_cast<size_t>(size));
		size_t got = fread(&content[0], 1, content.size(), f);
		if (got != content.size())
			size = -1;
	}
	fclose(f);
	if (size < 0)
		fatal_list_error("Fatal error: %s read failed!\n", path);
	return content;
}

bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

bool is_line_end(char c)
{
	return c == '\r' || c == '\n';
}

// The fields of one line as cut to their sizes.
struct line_fields {
	char name[sizeof(server_profile::name)] = "";
	char dir[sizeof(server_profile::dir)] = "";
	char host[sizeof(server_profile::host)] = "";
	char port[port_field_size] = "";
	char description[sizeof(server_profile::description)] = "";
	// Stays 0 for a line of blanks, or of blanks followed by a # comment, and such a line is
	// skipped without an error.
	int count = 0; // fields begun
};

// Appends c to the field when it still has room.
void field_append(char *field, size_t size, char c)
{
	// Characters that don't fit are dropped silently, with one byte kept for the terminator: the
	// 20-byte port field holds 19 characters.
	size_t len = strlen(field);
	if (len + 1 < size) {
		field[len] = c;
		field[len + 1] = '\0';
	}
}

// The field buffer for index 0..4.
char *field_buffer(line_fields &fields, int index, size_t *size)
{
	switch (index) {
	case 0: *size = sizeof(fields.name); return fields.name;
	case 1: *size = sizeof(fields.dir); return fields.dir;
	case 2: *size = sizeof(fields.host); return fields.host;
	case 3: *size = sizeof(fields.port); return fields.port;
	default: *size = sizeof(fields.description); return fields.description;
	}
}

// Splits text[begin, end) (one line without its end, not a comment) into
// the five fields. Blanks before the first field are skipped.
line_fields split_line(const std::string &text, size_t begin, size_t end)
{
	// For "a b c 2000 My host" the first four words fill fields 0 to 3, then "My host" goes whole
	// into field 4 and count is 5. For "a b" count is 2 and the other fields stay empty, which
	// valid_profile refuses.
	line_fields fields;
	size_t i = begin;
	while (i < end && is_blank(text[i]))
		i++;
	int index = 0;
	bool in_field = false;
	// A # ends the line anywhere, even inside a word, so no field can contain one.
	for (; i < end && text[i] != '#'; i++) {
		char c = text[i];
		// Blanks end the first four fields; the description begins after
		// them and keeps its own.
		if (is_blank(c) && (index < 4 || !in_field)) {
			// The index moves only on leaving a field, so a run of several blanks separates like a
			// single one.
			if (in_field) {
				index++;
				in_field = false;
			}
			continue;
		}
		if (!in_field) {
			in_field = true;
			fields.count = index + 1;
		}
		size_t size;
		char *field = field_buffer(fields, index, &size);
		field_append(field, size, c);
	}
	return fields;
}

bool valid_profile(const server_profile &p)
{
	// A missing or non-numeric port is refused too, since atoi gives 0 for it.
	return p.name[0] && p.dir[0] && p.host[0] && p.description[0] && p.port != 0;
}

// Copies the profile folder's seed ini file from the main profile's folder,
// else from the base. copy_file never overwrites.
void seed_profile_folder()
{
	if (check_configdir())
		return;
	char folder[QV_MAX_PATH];
	my_strcp(folder, get_path_config());
	if (!mkdir_tree(folder, 0)) {
		LOG_ERROR("Unable to create the profile folder %s", folder);
		return;
	}
	const char *base = get_path_config_base();
	char target[QV_MAX_PATH], source[QV_MAX_PATH];
	safe_snprintf(target, sizeof(target), "%svd.ini", folder);
	safe_snprintf(source, sizeof(source), "%smain/vd.ini", base);
	copy_file(source, target);
	// Tests for the file rather than the copy's result, so an ini file that was already there also
	// rules out the second source.
	if (file_exists(target) != 1) {
		safe_snprintf(source, sizeof(source), "%s/vd.ini", base);
		copy_file(source, target);
	}
}

// Gives the player a copy of the delivered list, which is used from then on.
void copy_list_to_base()
{
	const char *base = get_path_config_base();
	if (file_exists(base) != 1)
		return;
	char delivered[QV_MAX_PATH], own[QV_MAX_PATH];
	safe_snprintf(delivered, sizeof(delivered), "%sservers.lst", datadir);
	safe_snprintf(own, sizeof(own), "%sservers.lst", base);
	// A list the player already has is left alone, so edits to it survive later starts.
	if (file_exists(delivered) == 1 && file_exists(own) != 1)
		copy_file(delivered, own);
}

} // namespace

// Returns -1 only when there are more profiles than the table holds. An invalid line is logged and
// ends the parse with 0: earlier profiles stay usable, later lines are not read.
int parse_server_list(const char *data, size_t size, const char *path)
{
	const std::string text(data, size);
	num_servers = 0;
	size_t pos = 0;
	while (pos < text.size()) {
		size_t end = pos;
		while (end < text.size() && !is_line_end(text[end]))
			end++;
		size_t next = end;
		while (next < text.size() && is_line_end(text[next]))
			next++;
		const size_t begin = pos;
		// Advancing before the checks below lets each continue move on to the next line; otherwise
		// a skipped line would loop forever.
		pos = next;
		if (end == begin || text[begin] == '#')
			continue;
		line_fields fields = split_line(text, begin, end);
		if (fields.count == 0)
			continue;
		// Tested only once a line has proved to hold fields, so comments and blank lines after a
		// full table are no error.
		if (num_servers >= MAX_SERVER_PROFILES)
			return -1;
		server_profile &p = servers[num_servers];
		memset(&p, 0, sizeof(p));
		my_strcp(p.name, fields.name);
		my_strcp(p.dir, fields.dir);
		my_strcp(p.host, fields.host);
		p.port = atoi(fields.port);
		my_strcp(p.description, fields.description);
		if (!valid_profile(p)) {
			LOG_ERROR("%s: Invalid server details specified in %s - (%d) %s", "Servers list error", path,
			          num_servers, p.name);
			return 0;
		}
		num_servers++;
	}
	return 0;
}

void load_server_list(const char *path)
{
	const std::string text = read_list_file(path);
	if (parse_server_list(text.data(), text.size(), path) < 0) {
		LOG_ERROR("%s %s", "Fatal error: Too many servers specified in", path);
		fprintf(stderr, "%s %s\n", "Fatal error: Too many servers specified in", path);
		exit(1);
	}
}

// With duplicate names the first one in the list wins.
int find_server_profile(const char *name)
{
	for (int i = 0; i < num_servers; i++) {
		if (my_strcompare(servers[i].name, name))
			return i;
	}
	return -1;
}

void select_server_profile()
{
	char wanted[sizeof(server_profile::name)];
	const char *arg = get_server_profile_arg();
	my_strcp(wanted, arg[0] ? arg : default_profile);

	// An unknown name falls back to the main profile; the program ends only when that is missing
	// as well, as with an empty table.
	int index = find_server_profile(wanted);
	if (index < 0) {
		LOG_ERROR("Server profile not found in servers.lst for server: %s. Failover to server: main.", wanted);
		my_strcp(wanted, default_profile);
		index = find_server_profile(wanted);
		if (index < 0) {
			LOG_ERROR("Fatal error: Server profile not found in servers.lst for server: main");
			fprintf(stderr, "Fatal error: Server profile not found in servers.lst for server: main\n");
			exit(1);
		}
	}
	LOG_DEBUG("Utilisation du profil pour le serveur : %s", servers[index].name);
	cur_server = index;
	set_server_dir(servers[index].dir);
	my_strcp(server_address, servers[index].host);
	server_port = servers[index].port;

	seed_profile_folder();
	copy_list_to_base();
}

// The result points into the table, so parsing a list again can change the text behind it.
const char *get_server_dir()
{
	return cur_server >= 0 ? servers[cur_server].dir : "";
}

const char *get_server_name()
{
	return cur_server >= 0 ? servers[cur_server].name : "<unset>";
}

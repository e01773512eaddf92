// The ini file of the option table (declared in config/qvconfig.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"

namespace
{

#ifdef MAP_EDITOR
const char ini_name[] = "mapedit.ini";
#else
const char ini_name[] = "vd.ini";
#endif

// Lines are read in pieces of at most this many characters; each piece
// counts as a line of its own.
const int ini_line_size = 256;
const char option_line_mark = '#';

void log_cant_open(int error)
{
	LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, ini_name, strerror(error));
}

} // namespace

int read_qv_ini()
{
	FILE *f = open_file_config(ini_name, "r");
	if (!f) {
		log_cant_open(errno);
		return 0;
	}
	char line[ini_line_size];
	while (fgets(line, sizeof(line), f))
		if (line[0] == option_line_mark)
			check_var(line + 1, INI_FILE_VAR);
	bool failed = ferror(f) != 0;
	int error = errno;
	fclose(f);
	if (failed) {
		log_cant_open(error);
		return 0;
	}
	return 1;
}

#ifndef MAP_EDITOR

namespace
{

enum old_file_state { old_file_read, old_file_missing, old_file_unreadable };

bool all_saved()
{
	for (int i = 0; i < our_vars.no; i++)
		if (!our_vars.var[i]->saved)
			return false;
	return true;
}

// An option listed twice in the table is rewritten under both entries.
void mark_namesakes_unsaved()
{
	for (int i = 0; i < our_vars.no; i++) {
		if (our_vars.var[i]->saved)
			continue;
		for (int j = 0; j < our_vars.no; j++)
			if (strcmp(our_vars.var[j]->name, our_vars.var[i]->name) == 0)
				our_vars.var[j]->saved = 0;
	}
}

std::vector<int32_t> saved_flags()
{
	std::vector<int32_t> flags;
	for (int i = 0; i < our_vars.no; i++)
		flags.push_back(our_vars.var[i]->saved);
	return flags;
}

void restore_saved_flags(const std::vector<int32_t> &flags)
{
	for (int i = 0; i < our_vars.no; i++)
		our_vars.var[i]->saved = flags[i];
}

// Where the ini file is looked for, in open_file_config's order.
std::vector<std::string> candidate_paths()
{
	std::vector<std::string> paths;
	std::string config = std::string(get_path_config()) + ini_name;
	if (config.size() < QV_MAX_PATH)
		paths.push_back(config);
	paths.push_back(ini_name);
	return paths;
}

old_file_state read_lines(FILE *f, const std::string &path, std::vector<std::string> &lines)
{
	char line[ini_line_size];
	while (fgets(line, sizeof(line), f))
		lines.push_back(line);
	if (ferror(f)) {
		LOG_ERROR("Can't read \"%s\": %s", path.c_str(), strerror(errno));
		fclose(f);
		return old_file_unreadable;
	}
	fclose(f);
	return old_file_read;
}

// Reads the old file where open_file_config would find it and tells its
// path. A file that is there but cannot be read is not replaced: the
// rewrite would lose everything it holds.
old_file_state read_old_file(std::string &path, std::vector<std::string> &lines)
{
	for (const std::string &candidate : candidate_paths()) {
		FILE *f = fopen(candidate.c_str(), "r");
		if (f) {
			path = candidate;
			return read_lines(f, path, lines);
		}
		if (errno != ENOENT) {
			log_cant_open(errno);
			return old_file_unreadable;
		}
	}
	log_cant_open(ENOENT);
	return old_file_missing;
}

void write_old_lines(FILE *f, const std::vector<std::string> &lines, std::vector<char> &written)
{
	const std::string *last_kept = NULL;
	for (const std::string &line : lines) {
		if (line[0] != option_line_mark) {
			// Runs of identical comment or empty lines fold into one.
			if (!last_kept || line != *last_kept)
				fputs(line.c_str(), f);
			last_kept = &line;
			continue;
		}
		int i = find_var(line.c_str() + 1, INI_FILE_VAR);
		if (i >= 0 && written[i])
			continue; // only the first line of an option survives
		last_kept = &line;
		if (i < 0) {
			fputs(line.c_str(), f);
			continue;
		}
		if (our_vars.var[i]->saved && !is_secret_option(our_vars.var[i]))
			fputs(line.c_str(), f);
		else
			write_var(f, i);
		written[i] = 1;
	}
}

void append_new_options(FILE *f, std::vector<char> &written)
{
	for (int i = 0; i < our_vars.no; i++) {
		if (our_vars.var[i]->saved)
			continue;
		int first = find_var(our_vars.var[i]->name, INI_FILE_VAR);
		if (first >= 0 && written[first])
			continue;
		fputc('\n', f);
		write_var(f, i);
		written[i] = 1;
	}
}

// Ends the write of the temporary file: everything on disk, closed.
bool finish_file(FILE *f)
{
	bool ok = fflush(f) == 0 && ferror(f) == 0 && fsync(fileno(f)) == 0;
	int error = errno;
	if (fclose(f) != 0 && ok) {
		ok = false;
		error = errno;
	}
	errno = error;
	return ok;
}

// Writes the new file beside `path` and renames it into place, so that the
// old file stays whole until the new one is complete.
bool replace_file(const std::string &path, const std::vector<std::string> &lines)
{
	std::string temporary = path + ".tmp";
	FILE *f = fopen(temporary.c_str(), "w");
	if (!f) {
		log_cant_open(errno);
		return false;
	}
	std::vector<char> written(our_vars.no, 0);
	write_old_lines(f, lines, written);
	append_new_options(f, written);
	if (!finish_file(f)) {
		LOG_ERROR("Can't write \"%s\": %s", temporary.c_str(), strerror(errno));
		remove(temporary.c_str());
		return false;
	}
	if (rename(temporary.c_str(), path.c_str()) != 0) {
		LOG_ERROR("Can't rename \"%s\" to \"%s\": %s", temporary.c_str(), path.c_str(), strerror(errno));
		remove(temporary.c_str());
		return false;
	}
	return true;
}

// As replace_file; a failed attempt leaves every saved flag as it found it.
bool try_replace_file(const std::string &path, const std::vector<std::string> &lines)
{
	std::vector<int32_t> flags = saved_flags();
	if (replace_file(path, lines))
		return true;
	restore_saved_flags(flags);
	return false;
}

// A new file goes where open_file_config looks first: the per-server
// folder, else the working folder.
bool create_file(const std::vector<std::string> &lines)
{
	for (const std::string &candidate : candidate_paths()) {
		if (candidate != ini_name && !mkdir_tree(candidate.c_str(), 0))
			continue;
		if (try_replace_file(candidate, lines))
			return true;
	}
	return false;
}

// The quoted value, cut before anything that would end the quote or the
// line: a value set around check_var could otherwise break the file.
void write_string_value(FILE *file, const option_record *opt)
{
	const char *value = static_cast<const char *>(opt->var);
	size_t kept = strcspn(value, ini_value_breakers);
	if (value[kept] != '\0')
		LOG_WARNING("Option '%s' holds a quote or a line break: written up to it", opt->name);
	fprintf(file, "#%s= \"%.*s\"\n", opt->name, static_cast<int>(kept), value);
}

} // namespace

void write_var(FILE *file, int index)
{
	if (!file)
		return;
	option_record *opt = our_vars.var[index];
	if (is_int_valued_type(opt->type))
		fprintf(file, "#%s= %d\n", opt->name, *static_cast<int *>(opt->var));
	else if (is_float_type(opt->type))
		fprintf(file, "#%s= %g\n", opt->name, static_cast<double>(*static_cast<float *>(opt->var)));
	else if (is_string_type(opt->type) && is_secret_option(opt))
		fprintf(file, "#%s= \"\"\n", opt->name);
	else if (is_string_type(opt->type))
		write_string_value(file, opt);
	opt->saved = 1;
}

int write_qv_ini()
{
	if (all_saved())
		return 1;
	std::vector<int32_t> flags = saved_flags();
	mark_namesakes_unsaved();

	std::string path;
	std::vector<std::string> lines;
	old_file_state state = read_old_file(path, lines);
	bool ok = false;
	// A file found in the working folder (an install folder, perhaps read
	// only) is left alone: the new one goes to the per-server folder, which
	// the next start reads first.
	if (state == old_file_read && path != ini_name)
		ok = replace_file(path, lines);
	else if (state != old_file_unreadable)
		ok = create_file(lines);
	if (!ok) {
		restore_saved_flags(flags);
		return 0;
	}
	return 1;
}

#endif

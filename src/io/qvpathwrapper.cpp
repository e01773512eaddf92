#include "io/qvpathwrapper.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "base/version.h"
#include "config/translate.h"
#include "platform/user_dirs.h"
#ifndef MAP_EDITOR
#include "client/servers.h"
#endif

// Whole run: the option, read from the ini file and the command line.
char datadir[QV_MAX_PATH] = "./";

namespace
{

const char cfgdirname[] = "Valdrune";
const char custom_prefix[] = "custom/";
const mode_t new_dir_mode = 0755;
const size_t copy_block_size = 4096;

// Longest path kept, terminator aside.
const size_t path_limit = QV_MAX_PATH - 1;
// Paths into the data and updates folders keep one byte more in reserve.
const size_t data_path_limit = QV_MAX_PATH - 2;

// Whole run: computed on first use, never changed afterwards.
char base_dir[QV_MAX_PATH];
char updates_dir[QV_MAX_PATH];
char custom_dir[QV_MAX_PATH];
#ifndef MAP_EDITOR
// Rewritten by every get_path_config call, so it follows the server profile.
char server_dir_path[QV_MAX_PATH];
#endif

bool is_separator(char c)
{
	return c == '/' || c == '\\';
}

bool is_directory(const char *path)
{
	struct stat st;
	return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const char *path)
{
	struct stat st;
	return stat(path, &st) == 0;
}

// folder + separator + name into a QV_MAX_PATH buffer; false, with buf left
// alone, when the path would be longer than `limit`.
bool compose(char *buf, size_t limit, const char *folder, const char *separator, const char *name)
{
	if (strlen(folder) + strlen(separator) + strlen(name) > limit)
		return false;
	safe_snprintf(buf, QV_MAX_PATH, "%s%s%s", folder, separator, name);
	return true;
}

bool compose_config(char *buf, const char *name)
{
	return compose(buf, path_limit, get_path_config(), "", name);
}

// A name in the updates folder, or in the custom folder without its leading
// "custom/".
bool compose_updates(char *buf, size_t limit, const char *name, int custom)
{
	if (custom)
		return compose(buf, limit, get_path_custom(), "", check_custom_dir(name));
	return compose(buf, limit, get_path_updates(), "", name);
}

// When the documents folder is out of reach the folder stays relative to the
// working folder.
const char *use_relative_base()
{
	safe_snprintf(base_dir, sizeof(base_dir), "%s/", cfgdirname);
	return base_dir;
}

// Removes the last component of out (which ends with "/") back to the
// previous "/", or empties it.
void drop_last_component(std::string &out)
{
	out.pop_back();
	size_t slash = out.rfind('/');
	out.erase(slash == std::string::npos ? 0 : slash + 1);
}

bool ends_with_parent(const std::string &out)
{
	size_t n = out.size();
	return n >= 3 && out.compare(n - 3, 3, "../") == 0 && (n == 3 || out[n - 4] == '/');
}

} // namespace

const char *get_path_config_base()
{
	if (base_dir[0] != '\0')
		return base_dir;

	// Kept for the messages only: the folder is created by its full path.
	char pwd[QV_MAX_PATH];
	if (!getcwd(pwd, sizeof(pwd)))
		pwd[0] = '\0';

	char documents[QV_MAX_PATH] = "";
	if (get_documents_folder(documents, sizeof(documents)) != 0
	    || strlen(documents) + strlen(cfgdirname) + 2 > path_limit) {
		LOG_ERROR("getpath() failed.\tcfgdirname: \"%s\"\tlocbuffer: \"%s\"\tpwd: \"%s\"\n", cfgdirname, documents, pwd);
		return use_relative_base();
	}

	char folder[QV_MAX_PATH];
	safe_snprintf(folder, sizeof(folder), "%s/%s", documents, cfgdirname);
	if (mkdir(folder, new_dir_mode) != 0 && errno != EEXIST) {
		LOG_ERROR("mkdir() failed.\tcfgdirname: \"%s\"\tlocbuffer: \"%s\"\tpwd: \"%s\"\n", cfgdirname, documents, pwd);
		return use_relative_base();
	}
	safe_snprintf(base_dir, sizeof(base_dir), "%s/", folder);
	return base_dir;
}

const char *get_path_config()
{
#ifdef MAP_EDITOR
	return get_path_config_base();
#else
	safe_snprintf(server_dir_path, sizeof(server_dir_path), "%s%s/", get_path_config_base(), get_server_dir());
	return server_dir_path;
#endif
}

const char *get_path_updates()
{
	if (updates_dir[0] == '\0')
		safe_snprintf(updates_dir, sizeof(updates_dir), "%supdates/%d_%d_%d_%d/", get_path_config_base(), QV_VERSION_NUMBERS);
	return updates_dir;
}

const char *get_path_custom()
{
	if (custom_dir[0] == '\0')
		safe_snprintf(custom_dir, sizeof(custom_dir), "%s%s", get_path_config_base(), custom_prefix);
	return custom_dir;
}

int check_configdir()
{
	return is_directory(get_path_config()) ? 1 : 0;
}

void file_check_datadir()
{
	size_t len = strlen(datadir);
	if (len > 0 && is_separator(datadir[len - 1]))
		datadir[len - 1] = '\0';
	if (!is_directory(datadir)) {
		LOG_WARNING("Attention : impossible de trouver ton \"data_dir\", utilisation du r\xe9pertoire actuel.. "
		            "V\xe9rifies le \"data_dir\" dans le fichier vd.ini. \"data_dir\" actuel : \"%s\"\n",
		            datadir);
		my_strcp(datadir, "./");
		return;
	}
	my_strcat(datadir, "/");
}

FILE *open_file_config(const char *name, const char *mode)
{
	FILE *f = open_file_config_no_local(name, mode);
	if (f)
		return f;
	return fopen(name, mode);
}

FILE *open_file_config_no_local(const char *name, const char *mode)
{
	char path[QV_MAX_PATH];
	if (!compose_config(path, name))
		return NULL;
	if (strchr(mode, 'w') && !mkdir_tree(path, 0) && !mkdir_tree(name, 1))
		return NULL;
	return fopen(path, mode);
}

FILE *open_file_data(const char *name, const char *mode)
{
	char file[QV_MAX_PATH];
	// A cut name is harmless: it fills the buffer, so every path is refused.
	my_strcp(file, name);
	FILE *f = NULL;
	if (!strchr(mode, 'w'))
		f = open_file_data_updates(file, mode, 0);
	if (!f)
		f = open_file_data_datadir(file, mode);
	if (!f)
		f = open_file_data_updates(file, mode, 0);
	return f;
}

FILE *open_file_data_datadir(const char *name, const char *mode)
{
	char path[QV_MAX_PATH];
	if (!compose(path, data_path_limit, datadir, "/", name))
		return NULL;
	if (strcmp(mode, "r") != 0 && strcmp(mode, "rb") != 0 && !mkdir_tree(path, 0))
		return NULL;
	return fopen(path, mode);
}

FILE *open_file_data_updates(const char *name, const char *mode, int custom)
{
	char path[QV_MAX_PATH];
	if (!compose_updates(path, data_path_limit, name, custom))
		return NULL;
	return fopen(path, mode);
}

FILE *open_file_data_temp(const char *name, const char *mode)
{
	char path[QV_MAX_PATH];
	if (!compose(path, path_limit, get_path_config(), "/", name))
		return NULL;
	return fopen(path, mode);
}

FILE *open_file_lang(const char *name, const char *mode)
{
	char path[QV_MAX_PATH];
	if (strlen(lang) + strlen(name) + 12 < QV_MAX_PATH) {
		safe_snprintf(path, sizeof(path), "languages/%s/%s", lang, name);
		FILE *f = open_file_data(path, mode);
		if (f)
			return f;
	}
	if (strlen(name) + 14 >= QV_MAX_PATH)
		return NULL;
	safe_snprintf(path, sizeof(path), "languages/en/%s", name);
	return open_file_data(path, mode);
}

int file_exists(const char *path)
{
	struct stat st;
	if (stat(path, &st) == 0)
		return 1;
	if (errno == ENOENT)
		return 0;
	LOG_ERROR("Error when checking file or directory %s (error code %d)\n", path, errno);
	return -1;
}

int get_file_size(const char *path)
{
	struct stat st;
	if (stat(path, &st) != 0)
		return -1;
	return static_cast<int>(st.st_size);
}

int file_exists_config(const char *name)
{
	char path[QV_MAX_PATH];
	if (!compose_config(path, name))
		return -1;
	return file_exists(path);
}

int get_file_size_config(const char *name)
{
	char path[QV_MAX_PATH];
	if (!compose_config(path, name))
		return -1;
	return get_file_size(path);
}

int mkdir_config(const char *name)
{
	char path[QV_MAX_PATH];
	if (!compose_config(path, name)) {
		errno = ENAMETOOLONG;
		return -1;
	}
	return mkdir(path, new_dir_mode);
}

int file_remove_config(const char *name)
{
	char path[QV_MAX_PATH];
	if (!compose_config(path, name))
		return -1;
	return remove(path);
}

int file_rename_config(const char *old_name, const char *new_name)
{
	char old_path[QV_MAX_PATH];
	char new_path[QV_MAX_PATH];
	if (!compose_config(old_path, old_name) || !compose_config(new_path, new_name))
		return -1;
	return rename(old_path, new_path);
}

int mkdir_tree(const char *path, int relative)
{
	char buf[QV_MAX_PATH];
	if (!normalize_path(path, buf, sizeof(buf), relative))
		return 0;
	if (exists(buf))
		return 1;

	char *p = buf;
	if (isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' && p[2] == '/')
		p += 3;
	else if (p[0] == '/')
		p++; // the root always exists
	for (;;) {
		if (strncmp(p, "..", 2) == 0) {
			LOG_ERROR("Cannot create directory (Invalid character): %s, %s", buf, path);
			return 0;
		}
		char *slash = strchr(p, '/');
		if (!slash)
			break;
		*slash = '\0';
		if (!is_directory(buf) && mkdir(buf, new_dir_mode) != 0) {
			LOG_ERROR("Cannot create directory (mkdir() failed): %s, %s", buf, path);
			return 0;
		}
		*slash = '/';
		p = slash + 1;
	}
	return 1;
}

int normalize_path(const char *src, char *dst, int dst_size, int relative)
{
	size_t src_len = strlen(src);
	if (dst_size <= 0 || src_len >= static_cast<size_t>(dst_size))
		return 0;

	std::string out;
	bool rooted = is_separator(src[0]) && !relative;
	if (rooted)
		out = "/";
	const char *p = src;
	for (;;) {
		const char *end = p;
		while (*end && !is_separator(*end))
			end++;
		std::string component(p, end);
		if (component.empty() || component == ".") {
			// dropped
		} else if (component == "..") {
			if (out.empty())
				out = relative ? "" : "../";
			else if (rooted && out.size() == 1)
				; // nothing above the root
			else if (ends_with_parent(out))
				out += "../";
			else
				drop_last_component(out);
		} else {
			out += component;
			out += '/';
		}
		if (!*end)
			break;
		p = end + 1;
	}

	if (out.empty())
		return 0;
	if (!is_separator(src[src_len - 1]) && !(rooted && out.size() == 1))
		out.pop_back();
	safe_strncpy(dst, out.c_str(), dst_size);
	return 1;
}

int move_file_to_updates(const char *name, const char *target, int custom)
{
	char source[QV_MAX_PATH];
	char dest[QV_MAX_PATH];
	if (!compose_config(source, name) || !compose_updates(dest, data_path_limit, target, custom)) {
		errno = ENAMETOOLONG;
		return -1;
	}
	if (!mkdir_tree(dest, 0))
		return -1;
	remove(dest);
	return rename(source, dest);
}

void remove_file_updates(const char *name, int custom)
{
	char path[QV_MAX_PATH];
	if (compose_updates(path, data_path_limit, name, custom))
		remove(path);
}

int copy_file(const char *source, const char *dest)
{
	if (file_exists(dest) != 0)
		return -1;
	FILE *in = fopen(source, "r");
	if (!in)
		return -2;
	FILE *out = fopen(dest, "w");
	if (!out) {
		fclose(in);
		return -3;
	}

	char block[copy_block_size];
	bool failed = false;
	for (;;) {
		size_t n = fread(block, 1, sizeof(block), in);
		if (n == 0) {
			failed = ferror(in) != 0;
			break;
		}
		// A short write would leave a cut copy behind.
		if (fwrite(block, 1, n, out) != n) {
			failed = true;
			break;
		}
	}
	if (fclose(out) != 0)
		failed = true;
	fclose(in);
	if (failed) {
		remove(dest);
		return -4;
	}
	return 0;
}

const char *check_custom_dir(const char *name)
{
	size_t n = strlen(custom_prefix);
	if (strncmp(name, custom_prefix, n) == 0)
		return name + n;
	return name;
}

// Folders of older versions are left in place: the updater never reads them.
void file_update_clear_old()
{
}

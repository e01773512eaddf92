#include "io/qvpathwrapper.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "base/version.h"
#include "text/translate.h"
#include "platform/user_dirs.h"

// Whole run: the option, read from the ini file and the command line.
char datadir[QV_MAX_PATH] = "./";

namespace
{

const char cfgdirname[] = "Valdrune";
const char custom_prefix[] = "custom/";
const mode_t new_dir_mode = 0755;
#ifndef MAP_EDITOR
// Whole run, main thread: the chosen server profile's folder name.
std::string server_dir;
#endif
const size_t copy_block_size = 4096;

// Longest path kept, terminator aside.
const size_t path_limit = QV_MAX_PATH - 1;
// Paths into the data and updates folders keep one byte more in reserve.
const size_t data_path_limit = QV_MAX_PATH - 2;

// Whole run: each computed once, by the first caller of any thread, and
// never changed afterwards.
std::once_flag base_once;
std::once_flag updates_once;
std::once_flag custom_once;
char base_dir[QV_MAX_PATH];
char updates_dir[QV_MAX_PATH];
char custom_dir[QV_MAX_PATH];

// Whole run: guards every write of datadir and the reads of other threads.
std::mutex datadir_lock;

#ifndef MAP_EDITOR
// Whole run: every per-server folder computed so far, each written once
// before it is published and never changed, so that a string handed out
// stays whole whatever profile comes next (there are only a few). The list
// is guarded by its lock; the published one is read without it.
std::mutex server_paths_lock;
std::deque<std::string> server_paths;
std::atomic<const char *> server_path{nullptr};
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
void use_relative_base()
{
	safe_snprintf(base_dir, sizeof(base_dir), "%s/", cfgdirname);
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

// First call only: finds (and creates) the base folder.
void compute_config_base()
{
	// Kept for the messages only: the folder is created by its full path.
	char pwd[QV_MAX_PATH];
	if (!getcwd(pwd, sizeof(pwd)))
		pwd[0] = '\0';

	char documents[QV_MAX_PATH] = "";
	if (get_documents_folder(documents, sizeof(documents)) != 0
	    || strlen(documents) + strlen(cfgdirname) + 2 > path_limit) {
		LOG_ERROR("getpath() failed.\tcfgdirname: \"%s\"\tlocbuffer: \"%s\"\tpwd: \"%s\"\n", cfgdirname, documents, pwd);
		use_relative_base();
		return;
	}

	char folder[QV_MAX_PATH];
	safe_snprintf(folder, sizeof(folder), "%s/%s", documents, cfgdirname);
	if (mkdir(folder, new_dir_mode) != 0 && errno != EEXIST) {
		LOG_ERROR("mkdir() failed.\tcfgdirname: \"%s\"\tlocbuffer: \"%s\"\tpwd: \"%s\"\n", cfgdirname, documents, pwd);
		use_relative_base();
		return;
	}
	safe_snprintf(base_dir, sizeof(base_dir), "%s/", folder);
}

#ifndef MAP_EDITOR
// With server_paths_lock held: the kept copy of path, added when new.
const char *kept_server_path(const std::string &path)
{
	for (const std::string &known : server_paths)
		if (known == path)
			return known.c_str();
	server_paths.push_back(path);
	return server_paths.back().c_str();
}
#endif

} // namespace

void set_datadir(const char *dir)
{
	std::lock_guard<std::mutex> hold(datadir_lock);
	safe_strncpy(datadir, dir, sizeof(datadir));
}

void copy_datadir(char *dst, size_t size)
{
	std::lock_guard<std::mutex> hold(datadir_lock);
	safe_strncpy(dst, datadir, size);
}

const char *get_path_config_base()
{
	std::call_once(base_once, compute_config_base);
	return base_dir;
}

const char *get_path_config()
{
#ifdef MAP_EDITOR
	return get_path_config_base();
#else
	const char *path = server_path.load(std::memory_order_acquire);
	if (path)
		return path;
	update_path_config();
	return server_path.load(std::memory_order_acquire);
#endif
}

void update_path_config()
{
#ifndef MAP_EDITOR
	std::string path = std::string(get_path_config_base()) + server_dir + "/";
	if (path.size() > path_limit) {
		LOG_ERROR("The folder of server profile \"%s\" would be longer than %d characters: the base folder is used",
			  server_dir.c_str(), static_cast<int>(path_limit));
		path = get_path_config_base();
	}
	std::lock_guard<std::mutex> hold(server_paths_lock);
	server_path.store(kept_server_path(path), std::memory_order_release);
#endif
}

void set_server_dir(const char *dir)
{
#ifndef MAP_EDITOR
	server_dir = dir ? dir : "";
	update_path_config();
#else
	(void)dir;
#endif
}

const char *get_path_updates()
{
	std::call_once(updates_once, [] {
		safe_snprintf(updates_dir, sizeof(updates_dir), "%supdates/%d_%d_%d_%d/", get_path_config_base(),
			      QV_VERSION_NUMBERS);
	});
	return updates_dir;
}

const char *get_path_custom()
{
	std::call_once(custom_once, [] {
		safe_snprintf(custom_dir, sizeof(custom_dir), "%s%s", get_path_config_base(), custom_prefix);
	});
	return custom_dir;
}

int check_configdir()
{
	return is_directory(get_path_config()) ? 1 : 0;
}

void file_check_datadir()
{
	char dir[QV_MAX_PATH];
	copy_datadir(dir, sizeof(dir));
	size_t len = strlen(dir);
	if (len > 0 && is_separator(dir[len - 1]))
		dir[len - 1] = '\0';
	if (!is_directory(dir)) {
		LOG_WARNING("Attention : impossible de trouver ton \"data_dir\", utilisation du r\xe9pertoire actuel.. "
		            "V\xe9rifies le \"data_dir\" dans le fichier vd.ini. \"data_dir\" actuel : \"%s\"\n",
		            dir);
		set_datadir("./");
		return;
	}
	safe_strcat(dir, "/", sizeof(dir));
	set_datadir(dir);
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
	char dir[QV_MAX_PATH];
	copy_datadir(dir, sizeof(dir));
	char path[QV_MAX_PATH];
	if (!compose(path, data_path_limit, dir, "/", name))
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
	// Over the old copy in one step: a reader sees the old file or the new.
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

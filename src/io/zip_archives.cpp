#include "io/zip_archives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "base/asc.h"
#include "base/checked_lock.h"
#include "base/hash.h"
#include "base/qvloggingwrapper.h"

namespace
{

// A central-directory record takes at least this many bytes, which bounds
// the member count an archive of a given size can really hold.
const int64_t central_record_min_size = 46;

// Whole run, between init_zip_archives and clear_zip_archives. num_zip_files
// is guarded by registry_lock, each slot's fields by its own lock; a slot's
// file_name, which tells whether it is taken, changes only with both held.
zip_archive zip_files[ZIP_ARCHIVE_SLOTS];
int num_zip_files = 0;
SDL_mutex *registry_lock = nullptr;

// With the registry lock held: the lowest free slot below num_zip_files,
// else num_zip_files itself, or -1 when all slots are taken.
int choose_slot()
{
	for (int i = 0; i < num_zip_files; i++)
		if (!zip_files[i].file_name)
			return i;
	return num_zip_files < ZIP_ARCHIVE_SLOTS ? num_zip_files : -1;
}

bool has_free_slot()
{
	CHECKED_LOCK(registry_lock);
	int slot = choose_slot();
	CHECKED_UNLOCK(registry_lock);
	return slot >= 0;
}

int64_t archive_size(const char *path)
{
	struct stat st;
	if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
		return -1;
	return st.st_size;
}

void free_entries(zip_entry *entries, int count)
{
	if (!entries)
		return;
	for (int i = 0; i < count; i++)
		free(entries[i].name);
	free(entries);
}

// Reads the current member's directory record into entry.
bool read_entry(unzFile handle, zip_entry *entry)
{
	unz_file_info64 info;
	if (unzGetFilePos64(handle, &entry->position) != UNZ_OK
	    || unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
		return false;
	entry->name = static_cast<char *>(calloc(info.size_filename + 1, 1));
	if (!entry->name
	    || unzGetCurrentFileInfo64(handle, nullptr, entry->name, info.size_filename + 1, nullptr, 0, nullptr, 0) != UNZ_OK)
		return false;
	entry->hash = mem_hash(entry->name, info.size_filename);
	return true;
}

// Builds the sorted index of an open archive; null with *count 0 on failure.
zip_entry *build_index(unzFile handle, const char *path, int64_t count)
{
	zip_entry *entries = static_cast<zip_entry *>(calloc(count > 0 ? count : 1, sizeof(zip_entry)));
	if (!entries)
		return nullptr;
	for (int64_t i = 0; i < count; i++) {
		if ((i > 0 && unzGoToNextFile(handle) != UNZ_OK) || !read_entry(handle, &entries[i])) {
			free_entries(entries, static_cast<int>(count));
			return nullptr;
		}
		LOG_DEBUG("Loading file (%d) '%s' from zip file '%s'.", static_cast<int>(i), entries[i].name, path);
	}
	LOG_DEBUG("Sorting files from zip file '%s'.", path);
	std::sort(entries, entries + count, [](const zip_entry &a, const zip_entry &b) {
		return compare_qv_zip_file_entry(&a, &b) < 0;
	});
	return entries;
}

// Opens the archive and reads its member count: null when it cannot be read
// as a zip archive or states more members than its size can hold.
unzFile open_archive(const char *path, int64_t size, int64_t *count)
{
	unzFile handle = unzOpen64(path);
	if (!handle)
		return nullptr;
	unz_global_info64 info;
	if (unzGetGlobalInfo64(handle, &info) != UNZ_OK
	    || info.number_entry > static_cast<uint64_t>(size / central_record_min_size)
	    || unzGoToFirstFile(handle) != UNZ_OK) {
		unzClose(handle);
		return nullptr;
	}
	*count = static_cast<int64_t>(info.number_entry);
	return handle;
}

} // namespace

void init_zip_archives()
{
	// A second call (the editor prepares the registry again once its ini
	// file named the data folder) starts from an empty registry.
	clear_zip_archives();
	registry_lock = SDL_CreateMutex();
	for (int i = 0; i < ZIP_ARCHIVE_SLOTS; i++) {
		memset(&zip_files[i], 0, sizeof(zip_files[i]));
		zip_files[i].lock = SDL_CreateMutex();
	}
	num_zip_files = 0;
}

void load_zip_archive(const char *path)
{
	if (!path) {
		LOG_ERROR("Empty zip file name");
		return;
	}
	if (!has_free_slot()) {
		LOG_ERROR("Can't add zip file %s", path);
		return;
	}

	int64_t size = archive_size(path);
	int64_t count = 0;
	unzFile handle = size < 0 ? nullptr : open_archive(path, size, &count);
	if (!handle) {
		LOG_ERROR("Can't load zip file %s", path);
		return;
	}

	ENTER_DEBUG_MARK("load zip");
	LOG_DEBUG("Loading zip file '%s' with %d files", path, static_cast<int>(count));
	zip_entry *entries = build_index(handle, path, count);
	char *name = strdup(path);
	if (!entries || !name) {
		LOG_ERROR("Can't load zip file %s", path);
		free_entries(entries, static_cast<int>(count));
		free(name);
		unzClose(handle);
		LEAVE_DEBUG_MARK("load zip");
		return;
	}

	// The slot is filled before the registry lock goes, so that no other
	// registration can choose it meanwhile.
	CHECKED_LOCK(registry_lock);
	int slot = choose_slot();
	if (slot < 0) {
		// Another thread took the last slot meanwhile.
		CHECKED_UNLOCK(registry_lock);
		LOG_ERROR("Can't add zip file %s", path);
		free_entries(entries, static_cast<int>(count));
		free(name);
		unzClose(handle);
		LEAVE_DEBUG_MARK("load zip");
		return;
	}
	zip_archive *archive = &zip_files[slot];
	CHECKED_LOCK(archive->lock);
	LOG_DEBUG("Adding zip file '%s' at position %d.", path, slot);
	archive->file_name = name;
	archive->handle = handle;
	archive->entries = entries;
	archive->count = static_cast<int>(count);
	archive->file_size = size;
	num_zip_files = std::max(num_zip_files, slot + 1);
	CHECKED_UNLOCK(archive->lock);
	CHECKED_UNLOCK(registry_lock);

	LEAVE_DEBUG_MARK("load zip");
	LOG_DEBUG("Loaded zip file '%s' with %d files", path, static_cast<int>(count));
}

void unload_zip_archive(const char *path)
{
	if (!path) {
		LOG_ERROR("Invalid file name");
		return;
	}
	ENTER_DEBUG_MARK("unload zip");
	LOG_DEBUG("Unloading zip '%s'.", path);
	if (registry_lock) {
		CHECKED_LOCK(registry_lock);
		LOG_DEBUG("Checking %d zip files", num_zip_files);
		for (int i = 0; i < num_zip_files; i++) {
			zip_archive *archive = &zip_files[i];
			CHECKED_LOCK(archive->lock);
			LOG_DEBUG("Checking zip file '%s'", archive->file_name ? archive->file_name : "");
			bool match = archive->file_name && strcmp(archive->file_name, path) == 0;
			if (match)
				clear_zip(archive);
			CHECKED_UNLOCK(archive->lock);
			if (match)
				break;
		}
		CHECKED_UNLOCK(registry_lock);
	}
	LEAVE_DEBUG_MARK("unload zip");
}

void clear_zip(zip_archive *archive)
{
	if (!archive) {
		LOG_ERROR("Invalid zip");
		return;
	}
	// Whether a slot is taken is the registry's to know: its lock first.
	if (registry_lock)
		CHECKED_LOCK(registry_lock);
	CHECKED_LOCK(archive->lock);
	LOG_DEBUG("Clearing zip file '%s'", archive->file_name ? archive->file_name : "");
	free_entries(archive->entries, archive->count);
	free(archive->file_name);
	if (archive->handle)
		unzClose(archive->handle);
	archive->handle = nullptr;
	archive->entries = nullptr;
	archive->file_name = nullptr;
	archive->count = 0;
	archive->file_size = 0;
	CHECKED_UNLOCK(archive->lock);
	if (registry_lock)
		CHECKED_UNLOCK(registry_lock);
}

void clear_zip_archives()
{
	// Never initialised (or cleared already): nothing to free.
	if (!registry_lock)
		return;
	ENTER_DEBUG_MARK("unload zips");
	CHECKED_LOCK(registry_lock);
	for (int i = 0; i < ZIP_ARCHIVE_SLOTS; i++) {
		clear_zip(&zip_files[i]);
		SDL_DestroyMutex(zip_files[i].lock);
		zip_files[i].lock = nullptr;
	}
	num_zip_files = 0;
	CHECKED_UNLOCK(registry_lock);
	SDL_DestroyMutex(registry_lock);
	registry_lock = nullptr;
	LEAVE_DEBUG_MARK("unload zips");
}

void init_key(const char *name, zip_entry *key, char *key_buffer)
{
	if (key)
		memset(key, 0, sizeof(*key));
	if (key_buffer)
		memset(key_buffer, 0, ZIP_KEY_SIZE);
	if (!name || !key || !key_buffer) {
		LOG_ERROR("Invalid key or file_name");
		return;
	}
	size_t n = 0;
	for (const char *p = name; *p && n < ZIP_KEY_SIZE - 1; p++) {
		if (p[0] == '.' && p[1] == '/') {
			p++;
			continue;
		}
		key_buffer[n++] = *p;
	}
	key->name = key_buffer;
	key->hash = mem_hash(key_buffer, n);
}

int compare_qv_zip_file_entry(const zip_entry *a, const zip_entry *b)
{
	if (a->hash != b->hash)
		return a->hash > b->hash ? -1 : 1;
	return strcmp(a->name, b->name);
}

int get_num_zip_files()
{
	// Before init_zip_archives (and after the clear) nothing is registered.
	if (!registry_lock)
		return 0;
	CHECKED_LOCK(registry_lock);
	int count = num_zip_files;
	CHECKED_UNLOCK(registry_lock);
	return count;
}

zip_archive *get_zip_archive(int index)
{
	if (index < 0 || index >= ZIP_ARCHIVE_SLOTS)
		return nullptr;
	return &zip_files[index];
}

const zip_entry *find_zip_entry(const zip_archive *archive, const zip_entry *key)
{
	int low = 0;
	int high = archive->count;
	while (low < high) {
		int mid = low + (high - low) / 2;
		int order = compare_qv_zip_file_entry(&archive->entries[mid], key);
		if (order == 0)
			return &archive->entries[mid];
		if (order < 0)
			low = mid + 1;
		else
			high = mid;
	}
	return nullptr;
}

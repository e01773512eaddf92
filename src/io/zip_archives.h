// The registry of zip archives that the file system searches between the
// updates folder and the data folder (io/qvfilewrapper.h opens the members).
//
// 128 slots; num_zip_files is one past the highest slot filled since the last
// clear, and a new archive takes the lowest free slot below it before growing
// it. Each archive's member names are indexed once, at registration, sorted
// by hash (descending) then by the bytes of the name, and looked up by binary
// search. Searches visit the slots from the highest down, so a later archive
// shadows an earlier one.
//
// Locks: one registry lock for num_zip_files and the choice of a slot, and a
// recursive lock per slot for its index and its archive handle (one cursor).
// A slot is taken and freed (its file_name set or cleared) with both held, so
// a new archive is in its slot before another registration can choose one.
// The registry lock is always taken before a slot's lock, never while one is
// held. A failed lock is written to the standard error stream and the routine
// goes on. Any thread may search while another registers or unregisters;
// the start-up calls init_zip_archives before the first open and the
// shutdown clear_zip_archives after the last.
#ifndef QV_IO_ZIP_ARCHIVES_H
#define QV_IO_ZIP_ARCHIVES_H

#include <SDL/SDL_mutex.h>
#include <cstdint>
#include <unzip.h>

#define ZIP_ARCHIVE_SLOTS 128
// Size of the buffer a search key's name is built in.
#define ZIP_KEY_SIZE 1024

// One member of an archive's index, also the search key of a name.
struct zip_entry {
	unz64_file_pos position; // where the member's directory record lies
	char *name;              // as stored in the archive (a key: the caller's buffer)
	uint32_t hash;           // mem_hash of the name's bytes
};

// One slot; file_name is null while the slot is free.
struct zip_archive {
	char *file_name;
	unzFile handle;
	SDL_mutex *lock;
	zip_entry *entries;
	int count;
	int64_t file_size; // bytes of the archive file, bounding its members
};

// Empties the registry first when it exists already (archives closed,
// locks destroyed), so that calling it again leaves an empty registry.
void init_zip_archives();
// Logged and ignored when the path is null, when every slot is taken or when
// the archive cannot be read.
void load_zip_archive(const char *path);
// Frees the slot registered under exactly this path; other paths change nothing.
void unload_zip_archive(const char *path);
void clear_zip(zip_archive *archive);
void clear_zip_archives();

// Fills key with the search key of name: every "./" removed, at most 1023
// bytes kept in key_buffer (ZIP_KEY_SIZE bytes), which key->name points to.
void init_key(const char *name, zip_entry *key, char *key_buffer);
// Index order: negative, zero or positive.
int compare_qv_zip_file_entry(const zip_entry *a, const zip_entry *b);

// For the file system's search. The number of slots to visit, read under the
// registry lock (0 before init_zip_archives).
int get_num_zip_files();
// Slot index (0 to 127), or null.
zip_archive *get_zip_archive(int index);
// With the slot's lock held: the index entry equal to key, or null.
const zip_entry *find_zip_entry(const zip_archive *archive, const zip_entry *key);

#endif

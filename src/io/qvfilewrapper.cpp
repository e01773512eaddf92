/*
 * Finds a data file by its relative name, loads it whole and serves reads from memory. file_open
 * probes the folders and the zip archives in turn; disk files go on through xz_gz_file_open to the
 * xz or the gzip reader, archive members through open_zip_member, and each successful path ends in
 * make_file, which takes over the content. From then on reading only moves a cursor inside the
 * buffer, until free_qv_file releases it. file_exists_path repeats the same search without
 * loading, so a change to the order in one has to be made in the other.
 */
#include "io/qvfilewrapper.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "base/asc.h"
#include "base/checked_lock.h"
#include "base/qvloggingwrapper.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"

namespace
{

// Probed in this order in every folder; the content decides the decoding.
const char *const disk_suffixes[] = {".xz", ".gz", ""};
const size_t probe_path_size = 1024;
// Length of ".xz" and ".gz" without terminator. do_file_exists checks its buffer with it, so a
// longer suffix in the list needs a larger value here.
const size_t longest_suffix = 3;
// First buffer of a stream whose size on disk is unknown; gzread takes at
// most an int's worth per call.
const size_t gz_first_size = 262144;
const size_t gz_read_limit = 1u << 30;
// Deflate cannot expand data by more than this factor.
const uint64_t deflate_max_ratio = 1032;
// Fits both the unsigned length unzReadCurrentFile takes and the int it returns.
const uint64_t zip_read_chunk = 1u << 30;
const int stored_method = 0;
const int deflated_method = Z_DEFLATED;
const int64_t crc_chunk = 1 << 30;

const char *error_text(int error, char *buf, size_t size)
{
	// This is the strerror_r that returns the text: the pointer may lead to a static string
	// instead of buf, so callers must use the result and not buf.
	return strerror_r(error, buf, size);
}

bool is_separator(char c)
{
	return c == '/' || c == '\\';
}

// Absolute names and names with a ".." component would reach outside the
// searched folders.
bool is_refused_name(const char *name)
{
	return is_separator(name[0]) || qv_has_parent_component(name);
}

// Null or empty names fail quietly, refused ones with a log line.
bool is_searchable_name(const char *name)
{
	if (!name || !name[0])
		return false;
	if (is_refused_name(name)) {
		LOG_ERROR("Refused file name '%s': absolute or with a '..' component.", name);
		return false;
	}
	return true;
}

uint32_t content_crc(const unsigned char *bytes, int64_t size)
{
	// Called with a null pointer, crc32_z returns the starting value 0. Empty content therefore
	// has CRC 0 and its null buffer is not read.
	uLong crc = crc32_z(0, Z_NULL, 0);
	for (int64_t done = 0; done < size; done += crc_chunk) {
		int64_t chunk = size - done < crc_chunk ? size - done : crc_chunk;
		crc = crc32_z(crc, bytes + done, static_cast<z_size_t>(chunk));
	}
	return static_cast<uint32_t>(crc);
}

// Takes the content; null (content freed) when the record cannot be made.
qv_file *make_file(unsigned char *content, int64_t size, const char *name)
{
	// calloc leaves crc32 at 0 until a caller fills it in.
	qv_file *file = static_cast<qv_file *>(calloc(1, sizeof(qv_file)));
	char *copy = strdup(name);
	if (!file || !copy) {
		LOG_ERROR("Out of memory opening '%s'.", name);
		free(file);
		free(copy);
		free(content);
		return nullptr;
	}
	file->buffer = content;
	file->current = content;
	// For an empty file all three pointers are null, so size and bytes left both come out as 0.
	file->end = content ? content + size : nullptr;
	file->file_name = copy;
	return file;
}

// The first of "<folder><name>.xz", ".gz" and plain that exists; its path
// stays in path.
bool do_file_exists(const char *name, const char *folder, char *path)
{
	// The sum must stay below 1024 to leave room for the terminator: folder and name of 1020
	// characters together pass with the suffix at 1023, 1021 are refused.
	if (strlen(folder) + strlen(name) + longest_suffix >= probe_path_size) {
		LOG_ERROR("File name '%s' too long in folder '%s'.", name, folder);
		return false;
	}
	for (const char *suffix : disk_suffixes) {
		safe_strncpy(path, folder, probe_path_size);
		safe_strcat(path, name, probe_path_size);
		safe_strcat(path, suffix, probe_path_size);
		struct stat st;
		bool found = stat(path, &st) == 0;
		LOG_DEBUG("Checking file '%s': %s.", path, found ? "found" : "not found");
		if (found)
			return true;
	}
	return false;
}

// do_file_exists in the data folder as it stands (another thread may change it).
bool do_file_exists_in_datadir(const char *name, char *path)
{
	char folder[QV_MAX_PATH];
	copy_datadir(folder, sizeof(folder));
	return do_file_exists(name, folder, path);
}

// Reads the whole stream (plain files pass through the gzip reader
// unchanged). The buffer starts at the size on disk, all of a plain file,
// and doubles while a compressed one fills it.
qv_file *gz_read_whole(gzFile gz, const char *path, int64_t disk_size)
{
	unsigned char *content = nullptr;
	// The spare byte lets one read notice the end: a plain file of 1000 bytes gets a buffer of
	// 1001, gzread returns 1000 and gzeof is set, so the buffer is not doubled.
	size_t capacity = disk_size > 0 ? static_cast<size_t>(disk_size) + 1 : gz_first_size;
	size_t count = 0;
	for (;;) {
		// The first round allocates the starting capacity, later ones double it. realloc goes into
		// a separate pointer so that the old block can still be freed when it fails.
		if (count == capacity || !content) {
			size_t wanted = content ? capacity * 2 : capacity;
			unsigned char *grown = static_cast<unsigned char *>(realloc(content, wanted));
			if (!grown) {
				LOG_ERROR("Out of memory reading '%s'.", path);
				free(content);
				gzclose(gz);
				return nullptr;
			}
			content = grown;
			capacity = wanted;
		}
		size_t room = capacity - count;
		// A damaged stream never reaches its end: an error ends the read.
		int n = gzread(gz, content + count, static_cast<unsigned>(room < gz_read_limit ? room : gz_read_limit));
		if (n < 0) {
			int code;
			LOG_ERROR("Can't read file '%s': %s", path, gzerror(gz, &code));
			free(content);
			gzclose(gz);
			return nullptr;
		}
		count += static_cast<size_t>(n);
		// gzeof turns true only after a read has tried to pass the end. A buffer filled exactly
		// therefore goes round once more with a larger one.
		if (n == 0 || gzeof(gz))
			break;
	}
	// A stream cut short reads as a short file; only the close tells.
	if (gzclose(gz) != Z_OK) {
		LOG_ERROR("Can't read file '%s': unexpected end of file", path);
		free(content);
		return nullptr;
	}

	// Handled apart from the shrinking below, as realloc with size 0 has no dependable result.
	if (count == 0) {
		free(content);
		content = nullptr;
	} else if (count < capacity) {
		// If shrinking fails the old block is still valid and is simply kept.
		if (unsigned char *exact = static_cast<unsigned char *>(realloc(content, count)))
			content = exact;
	}
	qv_file *file = make_file(content, static_cast<int64_t>(count), path);
	// The CRC costs a pass over the whole content, so it is computed only when it will be logged;
	// otherwise crc32 stays 0.
	if (file && get_log_level() >= 4) {
		file->crc32 = qv_crc32(file);
		LOG_DEBUG_VERBOSE("File '%s' [crc:0x%08X] opened.", path, file->crc32);
	}
	return file;
}

qv_file *gz_file_open(const char *path, int fd, int64_t disk_size)
{
	gzFile gz = fd >= 0 ? gzdopen(fd, "rb") : gzopen(path, "rb");
	if (!gz) {
		char err[128];
		LOG_ERROR("Can't open file '%s': %s", path, error_text(errno, err, sizeof(err)));
		// gzdopen owns the descriptor only when it succeeds; after a failure it is still ours to
		// close.
		if (fd >= 0)
			close(fd);
		return nullptr;
	}
	return gz_read_whole(gz, path, disk_size);
}

qv_file *xz_file_open(const char *path, int fd)
{
	FILE *stream = fdopen(fd, "rb");
	if (!stream) {
		char err[128];
		LOG_ERROR("Can't open file '%s': %s", path, error_text(errno, err, sizeof(err)));
		close(fd);
		return nullptr;
	}
	unsigned char *content;
	int64_t size;
	int ret = xz_file_read(stream, &content, &size);
	// Closes the descriptor too, which belongs to the stream since fdopen. Done before the result
	// is looked at, so both outcomes release it.
	fclose(stream);
	// A failed decode has left content null, so there is nothing to free.
	if (ret != 0) {
		LOG_ERROR("Can't decode xz file '%s' (error %d).", path, ret);
		return nullptr;
	}
	qv_file *file = make_file(content, size, path);
	if (file && get_log_level() >= 3) {
		file->crc32 = qv_crc32(file);
		LOG_DEBUG("File '%s' [crc:0x%08X] opened.", path, file->crc32);
	}
	return file;
}

// The file is opened once; its first bytes choose the reader.
qv_file *xz_gz_file_open(const char *path)
{
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0) {
		char err[128];
		LOG_ERROR("Can't open file '%s': %s", path, error_text(errno, err, sizeof(err)));
		return gz_file_open(path, -1, 0);
	}
	struct stat st;
	// A size of 0, for a failed fstat or anything but a regular file, skips the xz test and makes
	// the gzip reader start with gz_first_size.
	int64_t disk_size = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
	unsigned char head[XZ_MAGIC_SIZE];
	// pread leaves the file position at 0, so whichever reader is chosen starts at the first byte.
	// has_xz_magic gets the size on disk and not that of head, because it wants more than the 6
	// magic bytes.
	if (disk_size > XZ_MAGIC_SIZE && pread(fd, head, sizeof(head), 0) == sizeof(head)
	    && has_xz_magic(head, disk_size))
		return xz_file_open(path, fd);
	return gz_file_open(path, fd, disk_size);
}

// Sizes a member states are checked before anything is allocated for it.
bool member_sizes_possible(const unz_file_info64 &info, int64_t archive_size)
{
	uint64_t packed = info.compressed_size;
	uint64_t unpacked = info.uncompressed_size;
	// A member cannot take more room than the archive that holds it.
	if (packed > static_cast<uint64_t>(archive_size))
		return false;
	if (info.compression_method == stored_method)
		return packed == unpacked;
	// With 100 packed bytes up to 103200 unpacked ones are believed; a larger claim is refused
	// before it can cause a huge allocation.
	if (info.compression_method == deflated_method)
		return unpacked <= packed * deflate_max_ratio;
	return false;
}

// Reads exactly size bytes of the open member; false on an error or when
// the member holds fewer.
bool read_member(unzFile handle, unsigned char *dest, uint64_t size)
{
	// For a size of 0 the loop does not run and dest, null in that case, is not touched.
	uint64_t done = 0;
	while (done < size) {
		uint64_t want = size - done < zip_read_chunk ? size - done : zip_read_chunk;
		int n = unzReadCurrentFile(handle, dest + done, static_cast<unsigned>(want));
		if (n <= 0)
			return false;
		done += static_cast<uint64_t>(n);
	}
	return true;
}

// With the archive's lock held: the member, checked against its stored
// sizes and CRC, or null.
qv_file *open_zip_member(zip_archive *archive, const zip_entry *entry)
{
	// The handle carries the current member and its read position, which is why the lock has to
	// cover everything from the seek to the close.
	unzFile handle = archive->handle;
	unz_file_info64 info;
	if (unzGoToFilePos64(handle, &entry->position) != UNZ_OK
	    || unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
		LOG_ERROR("Can't find '%s' in zip file '%s'.", entry->name, archive->file_name);
		return nullptr;
	}
	if (!member_sizes_possible(info, archive->file_size) || unzOpenCurrentFile(handle) != UNZ_OK) {
		LOG_ERROR("Can't open '%s' in zip file '%s'.", entry->name, archive->file_name);
		return nullptr;
	}
	// The start of the data is known only once the member is open. It is compared first so that
	// the subtraction cannot wrap: in an archive of 1000 bytes with data at 900, at most 100
	// packed bytes are accepted.
	uint64_t data_start = unzGetCurrentFileZStreamPos64(handle);
	if (data_start > static_cast<uint64_t>(archive->file_size)
	    || info.compressed_size > static_cast<uint64_t>(archive->file_size) - data_start) {
		LOG_ERROR("Can't open '%s' in zip file '%s'.", entry->name, archive->file_name);
		unzCloseCurrentFile(handle);
		return nullptr;
	}

	uint64_t size = info.uncompressed_size;
	unsigned char *content = size ? static_cast<unsigned char *>(malloc(size)) : nullptr;
	if (size && !content) {
		LOG_ERROR("Out of memory opening '%s'.", entry->name);
		unzCloseCurrentFile(handle);
		return nullptr;
	}
	bool complete = read_member(handle, content, size);
	// minizip computes the CRC while reading and compares it with the stored
	// one at the close, once every stated byte was read; ours is needed only
	// for the message.
	int closed = unzCloseCurrentFile(handle);
	// Tested before the close result: a member left unread in part skips the CRC comparison and
	// may close with UNZ_OK.
	if (!complete) {
		LOG_ERROR("Can't read '%s' in zip file '%s'.", entry->name, archive->file_name);
		free(content);
		return nullptr;
	}
	if (closed == UNZ_CRCERROR) {
		LOG_ERROR("crc value is 0x%08X, but should be 0x%08X", content_crc(content, static_cast<int64_t>(size)),
			static_cast<uint32_t>(info.crc));
		free(content);
		return nullptr;
	}
	if (closed != UNZ_OK) {
		LOG_ERROR("Can't read '%s' in zip file '%s'.", entry->name, archive->file_name);
		free(content);
		return nullptr;
	}

	qv_file *file = make_file(content, static_cast<int64_t>(size), entry->name);
	if (!file)
		return nullptr;
	// The close has just confirmed this value against the content, so it needs no second
	// computation.
	file->crc32 = static_cast<uint32_t>(info.crc);
	LOG_DEBUG_VERBOSE("File '%s' [crc:0x%08X] opened.", file->file_name, file->crc32);
	return file;
}

qv_file *file_open(const char *name, const char *extra_folder)
{
	if (!is_searchable_name(name))
		return nullptr;
	char path[probe_path_size];
	// When the name exists here, the result of the open is final, even if null; the later places
	// are not tried.
	if (extra_folder && do_file_exists(name, extra_folder, path))
		return xz_gz_file_open(path);
	if (do_file_exists(name, get_path_updates(), path))
		return xz_gz_file_open(path);

	zip_entry key;
	char key_buffer[ZIP_KEY_SIZE];
	init_key(name, &key, key_buffer);
	// Counts down so that an archive in a higher slot hides the same name in a lower one.
	for (int i = get_num_zip_files() - 1; i >= 0; i--) {
		zip_archive *archive = get_zip_archive(i);
		CHECKED_LOCK(archive->lock);
		const zip_entry *entry = archive->count ? find_zip_entry(archive, &key) : nullptr;
		// The result is held in a variable until the unlock; a return between the two lock lines
		// would leave the archive locked.
		qv_file *file = entry ? open_zip_member(archive, entry) : nullptr;
		CHECKED_UNLOCK(archive->lock);
		// A member that fails its checks ends the search too.
		if (entry)
			return file;
	}

	// Searched last, so that updates and archives can replace files of the data folder.
	if (do_file_exists_in_datadir(name, path))
		return xz_gz_file_open(path);
	LOG_ERROR("Can't open file '%s'.", name);
	return nullptr;
}

int file_exists_path(const char *name, const char *extra_folder)
{
	// The same refusals as in file_open, so a name that cannot be opened is not reported as
	// present.
	if (!is_searchable_name(name))
		return 0;
	char path[probe_path_size];
	if (extra_folder && do_file_exists(name, extra_folder, path))
		return 1;
	if (do_file_exists(name, get_path_updates(), path))
		return 1;

	zip_entry key;
	char key_buffer[ZIP_KEY_SIZE];
	init_key(name, &key, key_buffer);
	for (int i = get_num_zip_files() - 1; i >= 0; i--) {
		zip_archive *archive = get_zip_archive(i);
		CHECKED_LOCK(archive->lock);
		bool found = false;
		if (archive->count) {
			LOG_DEBUG("Searching file '%s' in zip file '%s'.", key.name, archive->file_name);
			found = find_zip_entry(archive, &key) != nullptr;
		}
		// Being listed in the index is enough here. A member with a bad CRC is reported as present
		// although opening it gives null.
		CHECKED_UNLOCK(archive->lock);
		if (found)
			return 1;
	}

	return do_file_exists_in_datadir(name, path) ? 1 : 0;
}

qv_file *open_marked(const char *name, const char *extra_folder)
{
	// file_open returns from many places; wrapping it gives the two marks a single way in and out.
	ENTER_DEBUG_MARK("file open");
	qv_file *file = file_open(name, extra_folder);
	LEAVE_DEBUG_MARK("file open");
	return file;
}

int exists_marked(const char *name, const char *extra_folder)
{
	ENTER_DEBUG_MARK("file exists");
	int found = file_exists_path(name, extra_folder);
	LEAVE_DEBUG_MARK("file exists");
	return found;
}

int64_t bytes_left(const qv_file *file)
{
	return file->end - file->current;
}

int read_four(qv_file *file, void *dest)
{
	if (!file || bytes_left(file) < 4)
		return 0;
	// memcpy because the cursor may stand at any address, aligned for a 4-byte value or not.
	memcpy(dest, file->current, 4);
	file->current += 4;
	return 1;
}

} // namespace

int qv_has_parent_component(const char *name)
{
	if (!name)
		return 0;
	for (const char *p = name; *p;) {
		const char *start = p;
		while (*p && !is_separator(*p))
			p++;
		// Only a component of exactly two dots counts: "a/../b" and "a\.." match, "..a" and "a..b"
		// do not.
		if (p - start == 2 && start[0] == '.' && start[1] == '.')
			return 1;
		if (*p)
			p++;
	}
	return 0;
}

qv_file *qv_open(const char *name)
{
	return open_marked(name, nullptr);
}

qv_file *qv_open_custom(const char *name)
{
	return open_marked(name, get_path_config_base());
}

qv_file *qv_open_anywhere(const char *name)
{
	return open_marked(name, get_path_config());
}

int qv_file_exists(const char *name)
{
	return exists_marked(name, nullptr);
}

int qv_custom_file_exists(const char *name)
{
	return exists_marked(name, get_path_config_base());
}

int qv_file_exists_anywhere(const char *name)
{
	return exists_marked(name, get_path_config());
}

int64_t qv_read(qv_file *file, int64_t count, void *dest)
{
	if (!file)
		return -1;
	// Cutting the count first lets the next test catch both the end of the file and a count of 0
	// or less. With 10 bytes left, a request for 28 returns 10.
	if (count > bytes_left(file))
		count = bytes_left(file);
	if (count <= 0)
		return -1;
	memcpy(dest, file->current, static_cast<size_t>(count));
	file->current += count;
	return count;
}

int64_t qv_seek(qv_file *file, int64_t offset, int origin)
{
	if (!file)
		return -1;
	int64_t size = qv_get_size(file);
	int64_t target;
	// Offsets are checked as numbers before any pointer moves.
	switch (origin) {
	case 0:
		target = offset;
		break;
	case 1:
		target = qv_tell(file) + offset;
		break;
	case 2:
		// The offset is subtracted, unlike with fseek: in a file of 100 bytes, 28 leads to 72 and
		// a negative offset is refused as past the end.
		target = size - offset;
		break;
	default:
		return -1;
	}
	// A target equal to the size is valid and puts the cursor at the end.
	if (target < 0 || target > size)
		return -1;
	file->current = file->buffer + target;
	return target;
}

int64_t qv_tell(const qv_file *file)
{
	return file ? file->current - file->buffer : -1;
}

int64_t qv_get_size(const qv_file *file)
{
	return file ? file->end - file->buffer : -1;
}

void *qv_get_pointer(const qv_file *file)
{
	// The buffer still belongs to the file: the pointer is good until qv_close.
	return file ? file->buffer : nullptr;
}

const char *qv_file_name(const qv_file *file)
{
	return file ? file->file_name : nullptr;
}

char *qv_fgets(char *dest, int64_t capacity, qv_file *file)
{
	if (!file || capacity <= 0 || bytes_left(file) <= 0)
		return nullptr;
	// One byte of capacity is kept for the terminator. A capacity of 1 thus gives an empty string
	// and leaves the cursor where it was.
	int64_t limit = capacity - 1 < bytes_left(file) ? capacity - 1 : bytes_left(file);
	const unsigned char *src = file->current;
	int64_t n = 0;
	while (n < limit) {
		// A zero byte is copied like any other, so strlen of the result can be less than the
		// distance the cursor moved.
		char c = static_cast<char>(src[n]);
		dest[n++] = c;
		if (c == '\n')
			break;
		if (c == '\r') {
			// The look ahead stays within the limit, and with it inside the content. From
			// "ab\r\ncd" with room enough, the line is "ab\r\n" and the cursor moves by 4.
			if (n < limit && src[n] == '\n')
				dest[n++] = '\n';
			break;
		}
	}
	dest[n] = '\0';
	file->current += n;
	return dest;
}

uint32_t qv_crc32(qv_file *file)
{
	if (!file)
		return 0;
	// Replaces whatever crc32 held, including the stored value of an archive member.
	file->crc32 = content_crc(file->buffer, qv_get_size(file));
	return file->crc32;
}

int qv_read_float(qv_file *file, float *dest)
{
	return read_four(file, dest);
}

int qv_read_int(qv_file *file, int32_t *dest)
{
	return read_four(file, dest);
}

void qv_close(qv_file *file)
{
	free_qv_file(file);
}

void free_qv_file(qv_file *file)
{
	if (!file)
		return;
	// Pointers obtained from qv_get_pointer and qv_file_name end here as well. The buffer may be
	// null for an empty file, which free accepts.
	free(file->buffer);
	free(file->file_name);
	free(file);
}

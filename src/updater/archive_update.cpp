/*
 * Brings a zip archive in line with a server's list by building a new archive beside it and
 * swapping it in once complete. download_files drives the run: it reads the tag and digest kept in
 * the archive's comment, asks the server whether the list changed, parses it and hands each entry
 * out. The calling thread copies entries it finds intact in older archives, while a worker thread
 * downloads the rest from a queue. Both write to one zip through update_job, whose mutex covers
 * the queue, state, count and zip. The swap comes last, after the worker has been joined and every
 * zip handle closed.
 */
#include "updater/archive_update.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include <SDL/SDL_mutex.h>
#include <SDL/SDL_thread.h>
#include <unzip.h>
#include <zip.h>

#include "base/asc.h"
#include "base/checked_lock.h"
#include "base/misc.h"
#include "base/qvloggingwrapper.h"
#include "base/queue.h"
#include "base/version.h"
#include "io/fileutil.h"
#include "io/zip_archives.h"
#include "io/ziputil.h"
#include "updater/http_get.h"
#include "updater/update_lists.h"

namespace
{

const char list_magic[] = "CCCF";
const int copies = 5;
const int download_attempts = 5;
const uint32_t request_buffer_size = 4096;
const size_t comment_size = 512;

// The worker looks at the state only when the queue is empty. JOB_FINISH therefore still lets it
// fetch all that was queued before, while JOB_RUN makes it wait for more.
enum job_state { JOB_STOP = 0, JOB_RUN = 1, JOB_FINISH = 2 };

// Lives on the stack of download_files, as does the text folder_url points to, so the worker must
// be joined before that function returns.
struct update_job {
	const char *host;
	const char *folder_url;
	queue_record *queue; // archive_list_entry pointers into the list
	zipFile new_archive;
	int entries;
	int state;
	// Entries stored so far, copied and downloaded alike; raised only under the mutex, together
	// with the write to new_archive.
	int done;
	SDL_mutex *mutex;
	SDL_cond *condition;
	// Called from both threads and without the mutex held, so the callback must cope with
	// overlapping calls.
	update_progress_fn progress;
	void *user_data;
};

int report(update_progress_fn progress, void *user_data, const char *text, int total = 0, int done = 0)
{
	// Without a callback the answer is 1, so the update runs on uncancelled.
	return progress ? progress(text, total, done, user_data) : 1;
}

// The archive name of a listed path: without a trailing ".xz" (any case).
std::string entry_name(const char *path)
{
	const size_t n = strlen(path);
	// "maps/a.XZ" gives "maps/a"; a path that is just ".xz" has n == 3 and stays as it is.
	if (n > 3 && strcasecmp(path + n - 3, ".xz") == 0)
		return std::string(path, n - 3);
	return path;
}

// One temporary file serves many requests. Without the cut, a short body would be followed by the
// tail of a longer earlier one. The flush comes first so that buffered bytes cannot reach the file
// after it was emptied.
void rewind_for_writing(FILE *file)
{
	fflush(file);
	rewind(file);
	if (ftruncate(fileno(file), 0) != 0)
		LOG_ERROR("Can't empty the temporary file");
}

// The downloaded bytes, unpacked when they are xz. 0 with *data (free()).
int read_download(FILE *file, uint64_t bytes, unsigned char **data, int64_t *size)
{
	fflush(file);
	*data = nullptr;
	*size = 0;
	// An empty file is a valid download: the caller gets a one-byte block to free and size 0, and
	// the digest is then that of no bytes.
	if (bytes == 0) {
		*data = static_cast<unsigned char *>(calloc(1, 1));
		return *data ? 0 : 1;
	}
	return file_read(file, static_cast<int64_t>(bytes), data, size);
}

bool digest_matches(const unsigned char *data, int64_t size, const unsigned char digest[MD5_DIGEST_SIZE])
{
	md5_context ctx;
	unsigned char got[MD5_DIGEST_SIZE];
	MD5Open(&ctx);
	// In pieces: MD5Digest takes 32-bit lengths.
	for (int64_t at = 0; at < size;) {
		// At most 1 GiB per step: 2.5 GiB goes in as 1, 1 and 0.5. Size 0 skips the loop.
		const int64_t piece = size - at > (1 << 30) ? (1 << 30) : size - at;
		MD5Digest(&ctx, data + at, static_cast<uint32_t>(piece));
		at += piece;
	}
	MD5Close(&ctx, got);
	return memcmp(got, digest, MD5_DIGEST_SIZE) == 0;
}

// One entry fetched, checked and stored in the new archive: true when done.
bool fetch_entry(update_job *job, const archive_list_entry *entry, FILE *temp, char *buffer)
{
	// The request uses the path as listed, the archive the name without ".xz"; the listed digest
	// belongs to the unpacked bytes.
	const std::string name = entry_name(entry->path);
	for (int attempt = 0; attempt < download_attempts; attempt++) {
		rewind_for_writing(temp);
		uint64_t bytes = 0;
		const int result = http_get_to_file(entry->path, temp, job->host, job->folder_url, &bytes, buffer,
						    request_buffer_size, nullptr, 0);
		if (result != 0) {
			LOG_ERROR("Download error %d while updating file '%s' from server '%s', retrying it", result,
				  entry->path, job->host);
			continue;
		}
		unsigned char *data = nullptr;
		int64_t size = 0;
		// The digest is computed only when the read succeeded. data may still be null here, which
		// free accepts.
		if (read_download(temp, bytes, &data, &size) != 0 || !digest_matches(data, size, entry->digest)) {
			free(data);
			LOG_ERROR("Read error while updating file '%s' from server '%s', retrying it", entry->path,
				  job->host);
			continue;
		}
		char comment[MD5_COMMENT_LENGTH + 1];
		convert_md5_digest_to_comment_string(entry->digest, sizeof(comment), comment);
		// Locked for the store only, not for the download, so the calling thread can go on copying
		// meanwhile. A zip being written takes one entry at a time, so the two writers must not
		// interleave.
		CHECKED_LOCK(job->mutex);
		const int stored = add_to_zip(name.c_str(), static_cast<uint64_t>(size), data, job->new_archive, comment);
		if (stored == 0)
			job->done++;
		CHECKED_UNLOCK(job->mutex);
		free(data);
		// A failed store uses up an attempt too, and the entry is downloaded again.
		if (stored == 0)
			return true;
	}
	return false;
}

// Runs until the queue is empty and the state has left JOB_RUN, or until a cancel or an entry that
// failed every attempt. The return value reaches build_new_archive through SDL_WaitThread.
int download_files_thread(void *data)
{
	update_job *job = static_cast<update_job *>(data);
	init_thread_log("download_files");
	FILE *temp = open_temp_file();
	if (!temp)
		return ARCHIVE_UPDATE_NO_TEMP_FILE;
	char *buffer = static_cast<char *>(malloc(request_buffer_size));
	int result = ARCHIVE_UPDATE_DONE;
	for (;;) {
		CHECKED_LOCK(job->mutex);
		archive_list_entry *entry = static_cast<archive_list_entry *>(queue_pop(job->queue));
		// SDL_CondWait gives up the mutex while it sleeps and holds it again on return. A wake-up
		// does not promise an entry, so queue and state are tested again each time.
		while (!entry && job->state == JOB_RUN) {
			SDL_CondWait(job->condition, job->mutex);
			entry = static_cast<archive_list_entry *>(queue_pop(job->queue));
		}
		// Copied under the lock so that the progress callback can run without it.
		const int total = job->entries, done = job->done;
		CHECKED_UNLOCK(job->mutex);
		if (!entry)
			break;
		if (report(job->progress, job->user_data, "Downloading files", total, done) != 1) {
			CHECKED_LOCK(job->mutex);
			// Tells the calling thread, which checks the state before its next entry, to stop
			// handing out work.
			job->state = JOB_STOP;
			CHECKED_UNLOCK(job->mutex);
			result = ARCHIVE_UPDATE_CANCELLED;
			break;
		}
		if (!buffer || !fetch_entry(job, entry, temp, buffer)) {
			result = ARCHIVE_UPDATE_ERROR;
			break;
		}
	}
	free(buffer);
	fclose(temp);
	return result;
}

// The stored tag and list digest of the archive's global comment.
void read_archive_comment(const char *archive, char *etag, size_t etag_size, char *digest_text)
{
	// Cleared first: with no archive or no readable comment both texts stay empty, so no
	// If-None-Match is sent and no digest from the server can match.
	etag[0] = '\0';
	digest_text[0] = '\0';
	unzFile zip = unzOpen64(archive);
	if (!zip)
		return;
	char comment[comment_size] = {0};
	if (unzGetGlobalComment(zip, comment, sizeof(comment) - 1) >= 0) {
		char tag[HTTP_ETAG_SIZE] = {0};
		char digest[MD5_HEX_LENGTH + 1] = {0};
		// Both values are taken or neither.
		if (sscanf(comment, "ETag: %255s MD5: %32s", tag, digest) == 2) {
			safe_strncpy(etag, tag, etag_size);
			safe_strncpy(digest_text, digest, MD5_HEX_LENGTH + 1);
		}
	}
	unzClose(zip);
}

std::string copy_name(const char *archive, int index)
{
	return std::string(archive) + ".t" + std::to_string(index);
}

// The list's digest file: true with the stored text replaced when it
// differs, false when it says nothing changed.
bool list_digest_changed(const char *list, FILE *temp, const char *host, const char *folder_url, char *buffer,
			 char *digest_text)
{
	// The first digest file that can be read decides; the second is asked for only when the first
	// is missing or too short.
	const char *suffixes[] = {".md5", ".xz.md5"};
	for (const char *suffix : suffixes) {
		rewind_for_writing(temp);
		uint64_t bytes = 0;
		const std::string name = std::string(list) + suffix;
		if (http_get_to_file(name.c_str(), temp, host, folder_url, &bytes, buffer, request_buffer_size, nullptr,
				     0) != 0 ||
		    bytes < MD5_HEX_LENGTH)
			continue;
		char text[MD5_HEX_LENGTH + 1] = {0};
		// A stream that was just written must be repositioned before it is read; this also goes
		// back to the first byte.
		rewind(temp);
		// Only the leading 32 characters count, so a file name after the digest does no harm.
		if (fread(text, 1, MD5_HEX_LENGTH, temp) != MD5_HEX_LENGTH)
			continue;
		if (strcmp(text, digest_text) == 0)
			return false;
		// The new text is kept for the comment of the archive about to be built.
		safe_strncpy(digest_text, text, MD5_HEX_LENGTH + 1);
		return true;
	}
	// No digest file could be read, so the request for the list itself has to decide.
	return true;
}

// Fetches the list (plain, else ".xz") into temp: 0 with the byte count,
// 304 when unchanged, else the last error.
int fetch_list(const char *list, FILE *temp, const char *host, const char *folder_url, char *buffer, char *etag,
	       uint64_t *bytes)
{
	int result = 0;
	const std::string names[] = {list, std::string(list) + ".xz"};
	for (const std::string &name : names) {
		rewind_for_writing(temp);
		// A working copy, because http_get_to_file overwrites the tag on any answer with a status,
		// even a 404. The ".xz" request still needs the original one.
		char tag[HTTP_ETAG_SIZE];
		safe_strncpy(tag, etag, sizeof(tag));
		result = http_get_to_file(name.c_str(), temp, host, folder_url, bytes, buffer, request_buffer_size, tag,
					  sizeof(tag));
		if (result == 0 || result == 304) {
			safe_strncpy(etag, tag, HTTP_ETAG_SIZE);
			return result;
		}
	}
	return result;
}

struct archive_set {
	unzFile old[copies]; // 0: the current archive, 1-4 the previous ones
	zipFile fresh;
};

// Handles are set to null once closed, so a second call, or one after a partly failed
// rotate_archives, does nothing for them. A new archive closed here gets no comment and so never
// passes for a complete one.
void close_archives(archive_set *set)
{
	for (unzFile &u : set->old)
		if (u) {
			unzClose(u);
			u = nullptr;
		}
	if (set->fresh) {
		zipClose(set->fresh, nullptr);
		set->fresh = nullptr;
	}
}

// Goes from the highest number down so that no copy overwrites one not yet moved: 4 is removed,
// then 3 becomes 4, 2 becomes 3, 1 becomes 2 and 0 becomes 1. A ".t0" left by an unfinished update
// thus becomes ".t1", and its entries can be copied instead of downloaded again. The current
// archive is opened in place, not renamed. Names that don't exist leave a null handle, which
// copy_known_entry skips.
bool rotate_archives(const char *archive, archive_set *set)
{
	set->old[0] = unzOpen64(archive);
	remove(copy_name(archive, 4).c_str());
	for (int i = 4; i >= 1; i--) {
		rename(copy_name(archive, i - 1).c_str(), copy_name(archive, i).c_str());
		set->old[i] = unzOpen64(copy_name(archive, i).c_str());
	}
	set->fresh = zipOpen64(copy_name(archive, 0).c_str(), APPEND_STATUS_CREATE);
	return set->fresh != nullptr;
}

// Copies the entry from the newest archive that holds it intact: true when
// copied.
bool copy_known_entry(update_job *job, archive_set *set, const archive_list_entry *entry)
{
	const std::string name = entry_name(entry->path);
	for (unzFile source : set->old) {
		// Done without the lock, as only the calling thread uses the old archives.
		if (!source || check_md5_from_zip(source, name.c_str(), entry->digest) != 0)
			continue;
		CHECKED_LOCK(job->mutex);
		// copy_from_zip is given no name, so the check on the same handle has to come right before
		// it. A failed copy moves on to the next older archive and, after the last, to a download.
		const int copied = copy_from_zip(source, job->new_archive);
		if (copied == 0)
			job->done++;
		CHECKED_UNLOCK(job->mutex);
		if (copied == 0)
			return true;
	}
	return false;
}

// Hands every entry out (copied or queued) unless cancelled; the worker's
// result, or ARCHIVE_UPDATE_CANCELLED.
int build_new_archive(update_job *job, archive_set *set, std::vector<archive_list_entry> &entries)
{
	// Started before the first entry is handed out, so downloads overlap with the copying.
	SDL_Thread *worker = SDL_CreateThread(download_files_thread, job);
	if (!worker)
		return ARCHIVE_UPDATE_ERROR;
	bool cancelled = false;
	for (size_t i = 0; i < entries.size(); i++) {
		CHECKED_LOCK(job->mutex);
		const int done = job->done, state = job->state;
		CHECKED_UNLOCK(job->mutex);
		if (state == JOB_STOP || report(job->progress, job->user_data, "Updating files", job->entries, done) != 1) {
			cancelled = true;
			break;
		}
		if (copy_known_entry(job, set, &entries[i]))
			continue;
		CHECKED_LOCK(job->mutex);
		// The queue holds addresses of vector elements, so entries must not grow or shrink until
		// the worker is joined and the queue emptied.
		queue_push(job->queue, &entries[i]);
		SDL_CondSignal(job->condition);
		CHECKED_UNLOCK(job->mutex);
	}
	CHECKED_LOCK(job->mutex);
	if (cancelled)
		job->state = JOB_STOP;
	else if (job->state == JOB_RUN)
		job->state = JOB_FINISH;
	// The worker may have cancelled after the loop's last check. JOB_FINISH replaces only JOB_RUN,
	// so that JOB_STOP is still visible here; a cancel that comes later arrives as the worker's
	// result.
	cancelled = cancelled || job->state == JOB_STOP;
	// Wakes a worker asleep on an empty queue; without it SDL_WaitThread could wait forever.
	SDL_CondSignal(job->condition);
	CHECKED_UNLOCK(job->mutex);
	int result = ARCHIVE_UPDATE_DONE;
	SDL_WaitThread(worker, &result);
	return cancelled ? ARCHIVE_UPDATE_CANCELLED : result;
}

// Expects all handles on the archive and its copies to be closed. The archive is unloaded before
// its file goes and loaded again only when the new one bears its name.
void replace_archive(const char *archive)
{
	unload_zip_archive(archive);
	remove(archive);
	rename(copy_name(archive, 0).c_str(), archive);
	load_zip_archive(archive);
	for (int i = 1; i < copies; i++)
		remove(copy_name(archive, i).c_str());
}

} // namespace

int parse_archive_list(const char *text, size_t size, std::vector<archive_list_entry> *entries)
{
	entries->clear();
	size_t at = 0;
	bool first = true;
	while (at < size) {
		// The text has no terminator, so the search is bounded by the bytes left; a last line
		// without a line break takes them all.
		const char *end = static_cast<const char *>(memchr(text + at, '\n', size - at));
		const size_t length = end ? static_cast<size_t>(end - (text + at)) : size - at;
		std::string line(text + at, length);
		// May end at size + 1 after an unterminated last line: "CCCF" alone sets it to 5, which
		// ends the loop with result 1 and no entries.
		at += length + 1;
		// Dropped before the first line is compared, so lists with CRLF line ends are accepted.
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		if (first) {
			if (line != list_magic)
				return 0;
			first = false;
			continue;
		}
		if (line.size() >= UPDATE_LINE_SIZE)
			continue;
		char path[UPDATE_PATH_SIZE], token[UPDATE_TOKEN_SIZE];
		if (!scan_list_line(line.c_str(), path, token))
			continue;
		if (path[0] == '/' || path[0] == '\\' || path[1] == ':')
			continue;
		archive_list_entry entry;
		safe_strncpy(entry.path, strncmp(path, "./", 2) == 0 ? path + 2 : path, sizeof(entry.path));
		if (strlen(token) != MD5_HEX_LENGTH || convert_string_to_md5_digest(token, entry.digest) != 0)
			break;
		if (entries->size() == entries->capacity())
			entries->reserve(entries->size() + 1024);
		entries->push_back(entry);
	}
	// Still true for an empty text, which therefore counts as a list without its magic line.
	return first ? 0 : 1;
}

int http_get_to_file(const char *file, FILE *out, const char *host, const char *folder_url, uint64_t *bytes,
		     char *buffer, uint32_t size, char *etag, uint32_t etag_size)
{
	*bytes = 0;
	// size - 1 is passed on as the receive size, and http_exchange takes 0 there as its maximum; a
	// size of 1 would turn into that.
	if (!buffer || size < 2) {
		LOG_ERROR("buffer: %p, size: %d", static_cast<void *>(buffer), static_cast<int>(size));
		return HTTP_RESULT_NO_HOST;
	}
	// Percent-encoding turns one byte into up to three characters, as a space into "%20".
	char encoded[UPDATE_LINE_SIZE * 3];
	if (!percent_encode_path(file, encoded, sizeof(encoded)))
		return HTTP_RESULT_SEND_FAILED;
	int length;
	if (etag && etag[0])
		length = snprintf(buffer, size,
				  "GET %s%s HTTP/1.1\r\nHost: %s\r\nCONNECTION:CLOSE\r\nREFERER:%s\r\n"
				  "USER-AGENT:AUTOUPDATE\r\nIf-None-Match: \"%s\"\r\n\r\n",
				  folder_url, encoded, host, QV_VERSION_STRING, etag);
	else
		length = snprintf(buffer, size,
				  "GET %s%s HTTP/1.1\r\nHost: %s\r\nCONNECTION:CLOSE\r\nCACHE-CONTROL:NO-CACHE\r\n"
				  "REFERER:%s\r\nUSER-AGENT:AUTOUPDATE\r\n\r\n",
				  folder_url, encoded, host, QV_VERSION_STRING);
	// snprintf returns the length it needed, so a request that was cut is never sent.
	if (length < 0 || static_cast<uint32_t>(length) >= size)
		return HTTP_RESULT_SEND_FAILED;
	http_response response;
	const int result = http_exchange(host, buffer, out, size - 1, nullptr, &response);
	*bytes = static_cast<uint64_t>(response.body_bytes);
	// Without a status line the caller's tag stays. With one it is replaced, by an empty text when
	// the answer had no ETag.
	if (etag && etag_size > 0 && response.status)
		safe_strncpy(etag, response.etag, etag_size);
	if (result == HTTP_RESULT_BAD_RESPONSE && response.status == 0)
		LOG_ERROR("Read error: %d", result);
	return result;
}

int download_files(const char *host, const char *list, const char *folder, const char *archive,
		   update_progress_fn progress, void *user_data)
{
	char folder_url[UPDATE_LINE_SIZE];
	safe_snprintf(folder_url, sizeof(folder_url), "http://%s/%s/", host, folder);
	char text[UPDATE_LINE_SIZE + 64];
	safe_snprintf(text, sizeof(text), "Downloading from server %s", folder_url);
	// The answers to the reports made here are not looked at; cancelling takes effect once
	// build_new_archive hands out entries.
	report(progress, user_data, text);
	safe_snprintf(text, sizeof(text), "Opening %s", archive);
	report(progress, user_data, text);
	char etag[HTTP_ETAG_SIZE], digest_text[MD5_HEX_LENGTH + 1];
	read_archive_comment(archive, etag, sizeof(etag), digest_text);

	FILE *temp = open_temp_file();
	if (!temp) {
		LOG_ERROR("Can't get tmp file");
		return ARCHIVE_UPDATE_ERROR;
	}
	report(progress, user_data, "Checking for updates");
	char buffer[request_buffer_size];
	if (!list_digest_changed(list, temp, host, folder_url, buffer, digest_text)) {
		report(progress, user_data, "No update needed");
		fclose(temp);
		return ARCHIVE_UPDATE_DONE;
	}
	uint64_t bytes = 0;
	const int fetched = fetch_list(list, temp, host, folder_url, buffer, etag, &bytes);
	if (fetched == 304) {
		report(progress, user_data, "No update needed");
		fclose(temp);
		return ARCHIVE_UPDATE_DONE;
	}
	if (fetched != 0) {
		safe_snprintf(text, sizeof(text), "Can't get update list file '%s' from server '%s' using path '%s', error %d.",
			      list, host, folder, fetched);
		LOG_ERROR("%s", text);
		report(progress, user_data, text);
		fclose(temp);
		return ARCHIVE_UPDATE_ERROR;
	}
	unsigned char *list_text = nullptr;
	int64_t list_size = 0;
	std::vector<archive_list_entry> entries;
	const int read = read_download(temp, bytes, &list_text, &list_size);
	fclose(temp);
	const int parsed = read == 0 && parse_archive_list(reinterpret_cast<char *>(list_text),
							   static_cast<size_t>(list_size), &entries);
	free(list_text);
	if (!parsed) {
		safe_snprintf(text, sizeof(text),
			      "Update list file '%s' from server '%s' using path '%s' has wrong magic number in first line.",
			      list, host, folder);
		LOG_ERROR("%s", text);
		report(progress, user_data, text);
		return ARCHIVE_UPDATE_ERROR;
	}

	// All handles start as null, so close_archives can run even when rotation fails.
	archive_set set = {};
	if (!rotate_archives(archive, &set)) {
		LOG_ERROR("Can't create %s", copy_name(archive, 0).c_str());
		close_archives(&set);
		return ARCHIVE_UPDATE_ERROR;
	}
	update_job job = {};
	job.host = host;
	job.folder_url = folder_url;
	job.new_archive = set.fresh;
	job.entries = static_cast<int>(entries.size());
	job.state = JOB_RUN;
	job.progress = progress;
	job.user_data = user_data;
	job.mutex = SDL_CreateMutex();
	job.condition = SDL_CreateCond();
	queue_initialise(&job.queue);
	const int result = build_new_archive(&job, &set, entries);
	// The queue points into `entries`: emptied before it is destroyed.
	while (queue_pop(job.queue)) {
	}
	queue_destroy(job.queue);
	SDL_DestroyCond(job.condition);
	SDL_DestroyMutex(job.mutex);
	if (result != ARCHIVE_UPDATE_DONE) {
		if (result == ARCHIVE_UPDATE_CANCELLED)
			report(progress, user_data, "Canceled updating");
		// The unfinished ".t0" stays on disk for the next run's rotation, and the current archive
		// is left untouched.
		close_archives(&set);
		return result;
	}
	char comment[comment_size];
	safe_snprintf(comment, sizeof(comment), "ETag: %s MD5: %s", etag, digest_text);
	// The comment is written only now, when every entry is stored, since a later run takes it as
	// proof that the archive matches this list.
	zipClose(set.fresh, comment);
	// Keeps close_archives from closing the same zip again.
	set.fresh = nullptr;
	close_archives(&set);
	replace_archive(archive);
	report(progress, user_data, "Update complete");
	return ARCHIVE_UPDATE_DONE;
}

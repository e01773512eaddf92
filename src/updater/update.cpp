/*
 * Fetches the update list and then the files it names, each on its own short-lived thread, and
 * chains the steps through SDL user events. init_update makes the mutex and calls list_attempt;
 * get_file runs a transfer and posts its record. handle_update_download moves the list into place
 * and starts read_update_list, which pushes files onto a stack through add_to_download.
 * handle_file_download moves a finished file into place, pops the next one and opens the restart
 * window at the end. A non-null download_cur_file marks a file in progress and keeps a second one
 * from starting.
 */
#include "updater/update.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <SDL/SDL.h>
#include <SDL/SDL_thread.h>
#include <zlib.h>

#include "base/asc.h"
#include "base/checked_lock.h"
#include "base/misc.h"
#include "base/qvloggingwrapper.h"
#include "base/version.h"
#include "client/main.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "io/qvpathwrapper.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "render/gl_init.h"
#include "updater/http_get.h"
#include "updater/update_lists.h"

// Option.
int autoupdate = 1;

std::atomic<int> update_busy(0);
std::atomic<int> allow_restart(1);
std::atomic<int> update_files_moved(0);
char update_file_label[1024];

namespace
{

const char update_list_name[] = "files.lst";
const char list_temp_name[] = "tmp/temp000.dat";
const char black_list_name[] = "files_bl.lst";
// http_get_file fills the four fields in this order: the URL, the mirror's text for Host, the
// referer and the program version.
const char request_format[] = "GET %s HTTP/1.1\r\nHost: %s\r\nCONNECTION:CLOSE\r\nCACHE-CONTROL:NO-CACHE\r\n"
			      "REFERER:%s\r\nUSER-AGENT:AUTOUPDATE %s\r\n\r\n";
const int list_attempt_limit = 3;
const int mirror_draws = 4;
const int restart_ticks = 10;
const size_t receive_size = 1024;
// The download thread waits this long before it hands its record over.
const uint32_t hand_over_delay_ms = 500;
const uint32_t stop_poll_ms = 20;

// Whole run: made by the first init_update, destroyed by cleanup_updater.
SDL_mutex *update_mutex = nullptr;

// Per run, under update_mutex: the stack of pending files, the download
// running, and the thread slots with their records.
char *download_queue_names[DOWNLOAD_QUEUE_SIZE];
// Runs parallel to download_queue_names: entry i of both belongs to the same file, and both
// pointers are heap copies owned by the queue.
unsigned char *download_queue_md5s[DOWNLOAD_QUEUE_SIZE];
int download_queue_size = 0;
char *download_cur_file = nullptr;
unsigned char *download_cur_md5 = nullptr;
char download_temp_name[1024];
SDL_Thread *download_threads[MAX_THREADS];
download_spec *download_records[MAX_THREADS];
// Raised before each use, so a pending file gets at least number 001 and never the temp000.dat of
// the list.
int temp_counter = 0;

// Per run, main thread only: the mirrors and the list attempts.
char update_servers[MAX_UPDATE_SERVERS][UPDATE_HOST_SIZE];
int num_update_servers = 0;
char update_server[UPDATE_HOST_SIZE];
int update_attempts = 0;
bool tmp_folder_made = false;
SDL_Thread *list_thread = nullptr;

// Raised by cleanup_updater: every thread ends as soon as it can.
std::atomic<int> update_stopping(0);

void lock_update()
{
	CHECKED_LOCK(update_mutex);
}

void unlock_update()
{
	CHECKED_UNLOCK(update_mutex);
}

// One failure cancels the restart for the whole run, including for files already counted as moved.
// allow_restart goes back to 1 only in init_update. Both flags are atomics, so a download thread
// can call this without the mutex.
void forbid_restart()
{
	allow_restart = 0;
	update_files_moved = 0;
}

void log_open_error(const char *name)
{
	LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
}

// An existing folder counts as made. After a failure the flag stays false, so the next list
// attempt or list event tries again.
void make_tmp_folder()
{
	if (!tmp_folder_made)
		tmp_folder_made = mkdir_config("tmp") == 0 || file_exists_config("tmp") == 1;
}

// Thread body of one transfer. It works only on its own record and must not take update_mutex,
// because release_slot waits for this thread while holding it.
int get_file(void *data)
{
	download_spec *spec = static_cast<download_spec *>(data);
	init_thread_log("get_file");
	spec->status = http_get_file(spec->server, spec->url, spec->out_file);
	// Closing flushes the buffered bytes, so this has to come before the digest check reads the
	// file by name. The null pointer then keeps free_record from closing it a second time.
	fclose(spec->out_file);
	spec->out_file = nullptr;
	// The file list has no digest and skips this check. A mismatch is turned into a nonzero
	// status, so the removal below and the handler treat it like any failed download.
	if (spec->digest && spec->status == 0 && file_temp_check(spec->temp_name, spec->digest) != 0) {
		LOG_ERROR("Download of %s does not match the MD5 sum in the update file!", spec->url);
		spec->status = 404;
		forbid_restart();
	}
	// A failed download leaves no temporary file behind (a cut body
	// may be as large as the bound).
	if (spec->status != 0)
		file_remove_config(spec->temp_name);
	LOG_DEBUG("Finished downloading %s\n", spec->url);
	// Waits 500 ms in 25 steps of 20 ms, so a shutdown is noticed within about one step.
	for (uint32_t waited = 0; waited < hand_over_delay_ms && !update_stopping; waited += stop_poll_ms)
		SDL_Delay(stop_poll_ms);
	// At shutdown the record stays in its slot, for cleanup_updater.
	if (update_stopping)
		return 0;
	SDL_Event event;
	memset(&event, 0, sizeof(event));
	event.type = SDL_USEREVENT;
	event.user.code = spec->event_code;
	event.user.data1 = spec;
	// From here on the record belongs to the main thread, which may free it at once; nothing after
	// this may touch spec.
	SDL_PushEvent(&event);
	return 0;
}

// Under update_mutex. The record and its thread in the first free slot;
// false (the file closed) when no thread could be started.
bool start_download(const char *url, const char *temp_name, FILE *file, const unsigned char *digest,
		    int event_code)
{
	LOG_DEBUG("Downloading %s from %s", url, update_server);
	download_spec *spec = static_cast<download_spec *>(calloc(1, sizeof(download_spec)));
	safe_strncpy(spec->server, update_server, sizeof(spec->server));
	safe_strncpy(spec->url, url, sizeof(spec->url));
	safe_strncpy(spec->temp_name, temp_name, sizeof(spec->temp_name));
	spec->out_file = file;
	spec->digest = digest;
	spec->event_code = event_code;
	// Every field is filled before the thread is created, since get_file reads the record as soon
	// as it runs.
	spec->status = -1;
	spec->thread_index = MAX_THREADS;
	for (int i = 0; i < MAX_THREADS; i++)
		if (!download_records[i]) {
			spec->thread_index = i;
			break;
		}
	if (spec->thread_index >= MAX_THREADS) {
		// One download at a time leaves four slots free: this cannot happen.
		LOG_ERROR("No free slot for the download of %s", url);
		fclose(file);
		free(spec);
		forbid_restart();
		return false;
	}
	// The record enters its slot before the thread starts. The thread handle is stored after that,
	// but the caller still holds update_mutex, so a handler that receives the event cannot look at
	// the slot until both are in place.
	download_records[spec->thread_index] = spec;
	download_threads[spec->thread_index] = SDL_CreateThread(get_file, spec);
	if (!download_threads[spec->thread_index]) {
		LOG_ERROR("Can't start the download of %s: %s", url, SDL_GetError());
		download_records[spec->thread_index] = nullptr;
		fclose(file);
		free(spec);
		forbid_restart();
		return false;
	}
	return true;
}

// Main thread: the slot of a record handed over, or -1 for a record that
// is not (or no longer) one of ours.
int slot_of(const void *data)
{
	for (int i = 0; i < MAX_THREADS; i++)
		if (data && download_records[i] == data)
			return i;
	return -1;
}

// Under update_mutex: joins the record's thread and frees its slot.
void release_slot(int slot)
{
	SDL_Thread *thread = download_threads[slot];
	download_threads[slot] = nullptr;
	download_records[slot] = nullptr;
	if (thread)
		SDL_WaitThread(thread, nullptr);
}

void free_record(download_spec *spec)
{
	if (spec->out_file)
		fclose(spec->out_file);
	free(spec);
}

// Under update_mutex, with no download running: opens the next temporary
// file and starts the newest pending file. 0 when the file could not be
// made (the entry stays queued).
int start_next_file(bool set_label)
{
	if (update_stopping || download_queue_size <= 0 || download_cur_file)
		return 0;
	// The number is at least three digits wide: 2 gives tmp/temp002.dat and 1000 gives
	// tmp/temp1000.dat. The list attempt has already taken number 1 when the first file of a run
	// starts.
	temp_counter++;
	safe_snprintf(download_temp_name, sizeof(download_temp_name), "tmp/temp%03d.dat", temp_counter);
	FILE *file = open_file_config(download_temp_name, "wb+");
	if (!file) {
		log_open_error(download_temp_name);
		return 0;
	}
	// The entry is popped only now that the temporary file is open. Ownership moves to
	// download_cur_file and download_cur_md5, and the queue entries are nulled so that
	// add_to_download and free_queue do not free them again.
	download_queue_size--;
	download_cur_file = download_queue_names[download_queue_size];
	download_cur_md5 = download_queue_md5s[download_queue_size];
	download_queue_names[download_queue_size] = nullptr;
	download_queue_md5s[download_queue_size] = nullptr;
	if (set_label)
		safe_snprintf(update_file_label, sizeof(update_file_label), "Fichier : %s", download_cur_file);
	char url[1024];
	build_update_url(url, sizeof(url), update_server, download_cur_file);
	LOG_DEBUG("@@ %s %s", update_server, url);
	// The record borrows download_cur_md5 without copying it, so the digest must stay allocated
	// until the download thread has been joined.
	if (start_download(url, download_temp_name, file, download_cur_md5, FILE_DOWNLOAD_EVENT))
		return 1;
	free(download_cur_file);
	free(download_cur_md5);
	download_cur_file = nullptr;
	download_cur_md5 = nullptr;
	return 0;
}

// Redraws up to four times to get away from the mirror used last. With two mirrors the same one
// can still come up four times in a row and is then used again.
void choose_mirror()
{
	int index = 0;
	if (num_update_servers > 1) {
		qv_srand(static_cast<unsigned int>(qv_get_time()));
		for (int draw = 0; draw < mirror_draws; draw++) {
			index = qv_rand() % num_update_servers;
			if (strcmp(update_servers[index], update_server) != 0)
				break;
		}
	}
	safe_strncpy(update_server, update_servers[index], sizeof(update_server));
	LOG_DEBUG("downloading from mirror %d of %d %s", index + 1, num_update_servers, update_server);
}

void list_attempt()
{
	make_tmp_folder();
	// The counter is compared before it is raised: calls that see 0, 1 and 2 go on, and the fourth
	// call sees 3, gives up and marks the run idle.
	if (update_attempts++ >= list_attempt_limit) {
		LOG_DEBUG("Failed to download (%s) 3 times. Giving up.", update_list_name);
		update_busy = 0;
		return;
	}
	choose_mirror();
	lock_update();
	temp_counter++;
	FILE *file = open_file_config(list_temp_name, "wb+");
	if (!file) {
		unlock_update();
		log_open_error(list_temp_name);
		return;
	}
	char url[1024];
	build_update_url(url, sizeof(url), update_server, update_list_name);
	LOG_DEBUG("* server %s filename %s", update_server, url);
	if (!start_download(url, list_temp_name, file, nullptr, UPDATE_LIST_EVENT))
		update_busy = 0;
	unlock_update();
}

void read_mirrors()
{
	num_update_servers = 0;
	update_server[0] = '\0';
	FILE *file = open_file_data("mirrors.lst", "r");
	if (!file) {
		log_open_error("mirrors.lst");
		return;
	}
	num_update_servers = read_mirror_list(file, update_servers, MAX_UPDATE_SERVERS);
	fclose(file);
}

// Adapts gzgets, which takes the file first, to the reader signature read_whole_line expects. Null
// means the end of the file or an error.
char *read_gz_piece(char *buf, int size, void *source)
{
	return gzgets(static_cast<gzFile>(source), buf, size);
}

// The list thread's step for one line.
void check_listed_file(const char *line)
{
	char path[UPDATE_PATH_SIZE];
	unsigned char digest[MD5_DIGEST_SIZE];
	switch (parse_update_line(line, path, digest)) {
	case UPDATE_LINE_NONE: remove_file_updates(path, 0); break;
	case UPDATE_LINE_DIGEST:
		if (file_update_check(path, digest, 0))
			add_to_download(path, digest);
		break;
	default: break;
	}
}

int read_update_list(void *)
{
	init_thread_log("update");
	char list_path[QV_MAX_PATH];
	safe_snprintf(list_path, sizeof(list_path), "%s%s", get_path_updates(), update_list_name);
	gzFile list = my_gzopen(list_path, "rb");
	if (!list) {
		update_busy = 0;
		return 0;
	}
	ENTER_DEBUG_MARK("update");
	char line[UPDATE_LINE_SIZE];
	// The stop flag is tested before each line, so a shutdown does not have to wait for the rest
	// of a long list.
	while (!update_stopping && read_whole_line(line, read_gz_piece, list))
		check_listed_file(line);
	LEAVE_DEBUG_MARK("update");
	gzclose(list);
	update_busy = 0;
	return 0;
}

// The caller must hold update_mutex for the queue fields. update_busy has to be 0 because, while
// the list is still being read, an empty queue may fill again with the next line.
bool restart_due()
{
	return update_busy == 0 && update_files_moved && allow_restart && download_queue_size == 0 &&
	       !download_cur_file;
}

// Frees the digest of the current download too, so no download thread may be running.
void free_queue()
{
	for (int i = 0; i < DOWNLOAD_QUEUE_SIZE; i++) {
		free(download_queue_names[i]);
		free(download_queue_md5s[i]);
		download_queue_names[i] = nullptr;
		download_queue_md5s[i] = nullptr;
	}
	download_queue_size = 0;
	free(download_cur_file);
	free(download_cur_md5);
	download_cur_file = nullptr;
	download_cur_md5 = nullptr;
}

} // namespace

void add_to_download(const char *name, const unsigned char *md5)
{
	lock_update();
	if (download_queue_size >= DOWNLOAD_QUEUE_SIZE) {
		unlock_update();
		return;
	}
	// A blacklisted name is copied into this entry but the size is not raised, so its copies stay
	// just above the top of the stack. They are released here by the next call, or by free_queue.
	free(download_queue_names[download_queue_size]);
	free(download_queue_md5s[download_queue_size]);
	download_queue_names[download_queue_size] = strdup(name);
	download_queue_md5s[download_queue_size] = static_cast<unsigned char *>(malloc(MD5_DIGEST_SIZE));
	memcpy(download_queue_md5s[download_queue_size], md5, MD5_DIGEST_SIZE);
	if (in_black_list(name)) {
		LOG_ERROR("I can't download this file ... see the black list !  %s", name);
		unlock_update();
		return;
	}
	download_queue_size++;
	// With a download in progress the file just waits; handle_file_download starts it later.
	if (!download_cur_file)
		start_next_file(true);
	unlock_update();
}

void copy_update_file_label(char *buf, size_t size)
{
	// Without a mutex there is no updater thread that could change the label, either before the
	// first run or after cleanup, so it is read without locking.
	if (update_mutex)
		lock_update();
	safe_strncpy(buf, update_file_label, size);
	if (update_mutex)
		unlock_update();
}

int in_black_list(const char *name)
{
	FILE *file = my_fopen(black_list_name, "rb");
	if (!file)
		return 0;
	char line[512];
	int found = 0;
	while (!found && fgets(line, sizeof(line), file)) {
		size_t length = strlen(line);
		// Strips both line ending styles: "a.dat" followed by CR and LF shrinks from 7 to 5
		// characters. The whole line must then match exactly, including case, and an empty line
		// matches nothing.
		while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
			line[--length] = '\0';
		found = length > 0 && strcmp(line, name) == 0;
	}
	fclose(file);
	return found;
}

int http_get_file(const char *server, const char *path, FILE *fp)
{
	char request[1024];
	const int length =
		snprintf(request, sizeof(request), request_format, path, server, "autoupdate", QV_VERSION_STRING);
	// snprintf returns the full length it needed, so 1024 or more means the request was cut. It is
	// then refused before any connection is made.
	if (length < 0 || static_cast<size_t>(length) >= sizeof(request))
		return HTTP_RESULT_SEND_FAILED;
	http_response response;
	// Passing update_stopping lets cleanup_updater end a transfer that is waiting on the socket.
	return http_exchange(server, request, fp, receive_size, &update_stopping, &response);
}

int update_is_idle()
{
	if (update_busy)
		return 0;
	if (!update_mutex)
		return 1;
	lock_update();
	bool idle = download_queue_size == 0 && !download_cur_file;
	for (int i = 0; i < MAX_THREADS; i++)
		idle = idle && !download_records[i];
	unlock_update();
	return idle ? 1 : 0;
}

void init_update()
{
	if (update_busy)
		return;
	update_busy = 1;
	update_attempts = 0;
	update_files_moved = 0;
	allow_restart = 1;
	// Must be cleared before any thread starts, since it is still raised after an earlier
	// cleanup_updater.
	update_stopping = 0;
	if (!update_mutex) {
		update_mutex = SDL_CreateMutex();
		lock_update();
		free_queue();
		unlock_update();
	}
	lock_update();
	temp_counter = 0;
	unlock_update();
	read_mirrors();
	if (num_update_servers == 0)
		return;
	ENTER_DEBUG_MARK("update download");
	list_attempt();
	LEAVE_DEBUG_MARK("update download");
}

void handle_update_download(void *data)
{
	if (!update_mutex)
		return;
	ENTER_DEBUG_MARK("update download");
	make_tmp_folder();
	lock_update();
	const int slot = slot_of(data);
	// The pointer is taken before release_slot, which nulls the slot.
	download_spec *spec = slot >= 0 ? download_records[slot] : nullptr;
	if (spec)
		release_slot(slot);
	unlock_update();
	if (data && !spec) {
		// Not a record of ours (a stale or forged event): nothing to do.
		LEAVE_DEBUG_MARK("update download");
		return;
	}
	const int status = spec ? spec->status : -1;
	if (spec)
		free_record(spec);
	if (status != 0) {
		list_attempt();
		LEAVE_DEBUG_MARK("update download");
		return;
	}
	if (move_file_to_updates(list_temp_name, update_list_name, 0) != 0) {
		LOG_ERROR("Unable to finish %s processing (%d)", update_list_name, errno);
		file_remove_config(list_temp_name);
		LEAVE_DEBUG_MARK("update download");
		return;
	}
	// Normally goes from 1 to 2 and starts the reader. A second list event during reading finds 2
	// and starts no other thread.
	if (update_busy.fetch_add(1) <= 1) {
		if (list_thread)
			SDL_WaitThread(list_thread, nullptr);
		// The previous run's reader was joined just above, because overwriting list_thread would
		// lose the only handle to it.
		list_thread = SDL_CreateThread(read_update_list, nullptr);
		if (!list_thread)
			update_busy = 0;
	}
	LEAVE_DEBUG_MARK("update download");
}

void handle_file_download(void *data)
{
	if (!data || !update_mutex)
		return;
	lock_update();
	const int slot = slot_of(data);
	if (slot < 0) {
		unlock_update();
		return;
	}
	download_spec *spec = download_records[slot];
	if (spec->status != 0)
		forbid_restart();
	if (spec->status == 0 && download_cur_file) {
		if (move_file_to_updates(download_temp_name, download_cur_file, 0) != 0) {
			LOG_ERROR("Unable to finish processing of %s (%d)", download_cur_file, errno);
			// The download stays nowhere: a list naming a folder again
			// and again would otherwise fill tmp/.
			file_remove_config(download_temp_name);
			forbid_restart();
		} else {
			LOG_DEBUG("Moved \"%s\" to \"%s\"", download_temp_name, download_cur_file);
			if (allow_restart)
				update_files_moved++;
		}
	}
	// Joins the thread before the digest is freed below, since its record points at
	// download_cur_md5.
	release_slot(slot);
	free(download_cur_file);
	free(download_cur_md5);
	download_cur_file = nullptr;
	download_cur_md5 = nullptr;
	unlock_update();
	free_record(spec);
	// Between the unlock and this lock the list thread may have started a download of its own.
	// start_next_file then sees download_cur_file set and does nothing, and restart_due is false
	// for the same reason.
	lock_update();
	start_next_file(false);
	if (restart_due()) {
		LOG_INFO("Restart required because of update");
		create_update_root_window(window_width, window_height, restart_ticks);
		show_window(update_window_id);
	}
	unlock_update();
}

void cleanup_updater()
{
	if (!update_mutex)
		return;
	// Raised first, so that running transfers, the hand-over wait and the list loop all end early
	// and the joins below do not take long.
	update_stopping = 1;
	// The list thread goes first because add_to_download can start new downloads; once it is
	// joined, the slots copied below are final. It is joined without the mutex, which it may need
	// to finish its last line.
	if (list_thread)
		SDL_WaitThread(list_thread, nullptr);
	list_thread = nullptr;
	SDL_Thread *threads[MAX_THREADS];
	download_spec *records[MAX_THREADS];
	lock_update();
	for (int i = 0; i < MAX_THREADS; i++) {
		threads[i] = download_threads[i];
		records[i] = download_records[i];
		download_threads[i] = nullptr;
		download_records[i] = nullptr;
	}
	unlock_update();
	for (int i = 0; i < MAX_THREADS; i++) {
		if (threads[i])
			SDL_WaitThread(threads[i], nullptr);
		if (!records[i])
			continue;
		// A download the quit caught after it finished was never moved.
		file_remove_config(records[i]->temp_name);
		free_record(records[i]);
	}
	// Comes after all the joins because the records borrow the current digest. With the mutex then
	// gone and its pointer null, handlers for events still in the SDL queue return at once.
	free_queue();
	SDL_DestroyMutex(update_mutex);
	update_mutex = nullptr;
	num_update_servers = 0;
	update_server[0] = '\0';
	update_busy = 0;
}

// The data updater: brings the data files up to date from the mirrors. So
// far only the option that starts it. Main thread only.
#ifndef QV_UPDATER_UPDATE_H
#define QV_UPDATER_UPDATE_H

#include <atomic>

// Option (whole run): the start-up starts the updater.
extern int autoupdate;

// Whole run: half-seconds before the updater's prompt may go on; the 500 ms
// timer counts it down while above 0.
extern std::atomic<int> update_countdown;
// Starts the update check (when autoupdate is set); stops it at shutdown.
// Nothing to start yet.
void init_update();
void cleanup_updater();
// The main thread's end of a list download and of file downloads, posted
// by the download threads as user events 2 and 3.
void handle_update_download(void *data);
void handle_file_download(void *data);

#endif

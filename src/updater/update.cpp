#include "updater/update.h"

// Option.
int autoupdate = 1;

std::atomic<int> update_countdown(0);

void init_update()
{
}

void cleanup_updater()
{
}

void handle_update_download(void *)
{
}

void handle_file_download(void *)
{
}

#include "client/video_report.h"

// Option.
int video_info_sent = 0;

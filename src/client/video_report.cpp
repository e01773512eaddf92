#include "client/video_report.h"

// Option.
int video_info_sent = 0;

// The capability report is built from the OpenGL start-up's findings,
// which arrive with the video capability report; until then nothing is
// sent and video_info_sent stays as it is.
void send_video_info() {}

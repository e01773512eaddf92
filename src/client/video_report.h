// The report of the video capabilities, sent to the server once per
// installation after a login. So far only the option that records that it
// was sent. Main thread only.
#ifndef QV_CLIENT_VIDEO_REPORT_H
#define QV_CLIENT_VIDEO_REPORT_H

// Option (whole run, kept in the ini file): set once a report was sent.
extern int video_info_sent;

// Sends the report once per installation, after a login.
void send_video_info();

#endif

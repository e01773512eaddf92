// The report of the video capabilities, sent to the server once per
// installation after a login (SEND_VIDEO_INFO, 32 payload bytes): vendor
// and OpenGL version codes, the texture size exponent, three OpenGL limits
// and 96 extension flags. Which extension sets which flag is not built in:
// "extentions.xml" names them, so the server side can ask for new ones.
// A flag number outside 0..95 is refused with a log line. The report
// counts as sent (option video_info_sent) only once the flush that carries
// it went out; a missing or empty "extentions.xml" sends nothing, and the
// next login tries again. Main thread only.
#ifndef QV_CLIENT_VIDEO_REPORT_H
#define QV_CLIENT_VIDEO_REPORT_H

#include <cstdint>

#include <libxml/tree.h>

// Option (whole run, kept in the ini file): set once a report was sent.
extern int video_info_sent;

const int VIDEO_FLAG_BYTES = 12;
const int VIDEO_FLAG_BITS = VIDEO_FLAG_BYTES * 8;
// Type byte and payload.
const int VIDEO_REPORT_SIZE = 33;

// The codes of a GL_VENDOR and a GL_VERSION string (255: unknown).
uint8_t video_vendor_code(const char *vendor);
uint8_t video_version_code(const char *version);
// The smallest n >= 1 with 2^n >= size; 0 for a size of 1 or less.
uint8_t texture_size_exponent(int size);
// The whole message, type byte first.
void build_video_report(uint8_t report[VIDEO_REPORT_SIZE], const char *vendor, const char *version,
			int max_texture_size, int texture_units, int vertex_uniforms, int fragment_uniforms,
			const uint8_t flags[VIDEO_FLAG_BYTES]);
// Sets the flag of every entry of the "extentions" root whose extension
// name occurs in `extensions`. A malformed file throws the extended
// exception (item_not_found); the flags set before it stay.
void parse_extentions(const xmlNode *root, const char *extensions, uint8_t flags[VIDEO_FLAG_BYTES]);
void parse_extention(const xmlNode *node, const char *extensions, uint8_t flags[VIDEO_FLAG_BYTES]);

// Sends the report unless video_info_sent is set (LOG_IN_OK).
void send_video_info();

#endif

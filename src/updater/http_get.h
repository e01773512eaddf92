// The HTTP exchange of both updaters: one GET to a mirror ("Connection:
// close"), its response read by one reader into an open file.
//
// A mirror is named "host" (port 80) or "host:port" (1 to 65535 in digits
// only); any other text after a ':' is taken whole as the host name, port
// 80. The URL and the Host header carry the text as it stands, so the port
// goes with them as HTTP has it.
//
// The response is untrusted. Its header is gathered across receives (at most
// HTTP_MAX_HEADER bytes) up to the blank line; the body goes to the file
// only after a status 200, decoded when it is chunked, cut at its
// Content-Length, and it counts as received only whole: a body shorter than
// its Content-Length, a chunked body without its last chunk, another
// transfer coding or a header that never ends are a failed exchange
// (HTTP_BAD_RESPONSE). A body is bounded by http_max_body_bytes: a longer
// Content-Length is refused at the header, and a body without one (or
// chunked) is cut and refused at that size. Every wait on the socket is
// bounded: it gives up after http_idle_limit_ms without a byte, after
// http_deadline_ms for the whole exchange however the bytes trickle, and at
// once when the caller's stop flag is raised. The connection itself is
// given up after HTTP_CONNECT_TIMEOUT_MS (as long as the game connection
// waits for its server) or when the stop flag is raised. A receive waits
// on the socket only when no byte is there. Any thread; each exchange has
// its own state.
#ifndef QV_UPDATER_HTTP_GET_H
#define QV_UPDATER_HTTP_GET_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#define HTTP_DEFAULT_PORT 80
#define HTTP_MAX_HEADER 16384
#define HTTP_ETAG_SIZE 256
// A mirror that has not taken the connection by then is given up, as the
// game server is.
const uint32_t HTTP_CONNECT_TIMEOUT_MS = 5000;

// Results of an exchange besides an HTTP status other than 200.
enum {
	HTTP_RESULT_OK = 0,            // status 200, the body whole in the file
	HTTP_RESULT_NO_HOST = 1,       // the host name could not be resolved
	HTTP_RESULT_NO_CONNECTION = 2, // no TCP connection
	HTTP_RESULT_SEND_FAILED = 3,   // the request could not be sent whole
	HTTP_RESULT_BAD_RESPONSE = 5,  // no status line, a broken or cut response
};

// Whole run: how long a receive may wait for the next byte. Tests lower it.
extern std::atomic<int> http_idle_limit_ms;
// Whole run: the largest body taken (256 MiB). Tests lower it.
extern std::atomic<int64_t> http_max_body_bytes;
// Whole run: how long one exchange may take from its request to its last
// byte (10 minutes). Tests lower it.
extern std::atomic<int> http_deadline_ms;

struct mirror_address {
	char host[128];
	uint16_t port;
};
// Splits the mirror's text as said above; the host is cut to its buffer.
void parse_mirror_address(const char *text, mirror_address *address);

enum http_body_state {
	HTTP_READING_HEADER = 0,
	HTTP_BODY_PLAIN,
	HTTP_CHUNK_SIZE,
	HTTP_CHUNK_DATA,
	HTTP_CHUNK_DATA_END,
	HTTP_CHUNK_TRAILER,
	HTTP_BODY_DONE, // the whole body is in the file
	HTTP_NOT_TAKEN, // a status other than 200: nothing written
	HTTP_BROKEN,    // malformed, or the file refused a write
};

// The reader's state of one response.
struct http_response {
	char header[HTTP_MAX_HEADER + 1];
	size_t header_length;
	int status;             // 0 until the status line was read
	int64_t content_length; // -1 when the header gives none
	int64_t body_bytes;     // written to the file
	int64_t chunk_left;
	char line[128]; // a chunk size or trailer line being gathered
	size_t line_length;
	char etag[HTTP_ETAG_SIZE]; // the ETag's text without its quotes, or ""
	http_body_state state;
};

void http_response_init(http_response *response);
// Takes the next received bytes, writing body bytes to out. 1 when the
// reader wants more, 0 when the response is over for it (body done, not
// taken, or broken).
int http_response_feed(http_response *response, const unsigned char *bytes, size_t count, FILE *out);
// The exchange's result once the connection ended (or the reader stopped):
// HTTP_RESULT_OK, the status, or HTTP_RESULT_BAD_RESPONSE.
int http_response_result(const http_response *response);

// Connects to the mirror, sends `request` whole and reads the response into
// out with receives of at most `receive_size` bytes (1 to 65536). stop:
// raised by
// another thread to end the exchange (then HTTP_RESULT_BAD_RESPONSE); may
// be null. The result as above; *response keeps the status, ETag and
// body size.
int http_exchange(const char *mirror, const char *request, FILE *out, size_t receive_size,
		  const std::atomic<int> *stop, http_response *response);

#endif

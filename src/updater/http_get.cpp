#include "updater/http_get.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "platform/clock.h"

std::atomic<int> http_idle_limit_ms(30000);
std::atomic<int> http_deadline_ms(600000);
std::atomic<int64_t> http_max_body_bytes(int64_t(256) << 20);

namespace
{

const int socket_wait_ms = 100;
const size_t max_receive_size = 65536;
// A chunk size above 15 hexadecimal digits would overflow its count.
const size_t max_chunk_digits = 15;

bool write_body(http_response *r, const unsigned char *bytes, size_t count, FILE *out)
{
	if (count == 0)
		return true;
	if (r->body_bytes + static_cast<int64_t>(count) > http_max_body_bytes.load()) {
		LOG_ERROR("The mirror's answer goes past %lld bytes: refused",
			static_cast<long long>(http_max_body_bytes.load()));
		r->state = HTTP_BROKEN;
		return false;
	}
	if (fwrite(bytes, 1, count, out) != count) {
		r->state = HTTP_BROKEN;
		return false;
	}
	r->body_bytes += static_cast<int64_t>(count);
	return true;
}

// The value of header field `name` (case-insensitive) into value (cut), its
// leading blanks skipped: true when the field is present.
bool header_field(const char *header, const char *name, char *value, size_t size)
{
	const size_t name_length = strlen(name);
	for (const char *line = strstr(header, "\r\n"); line; line = strstr(line, "\r\n")) {
		line += 2;
		if (strncasecmp(line, name, name_length) != 0 || line[name_length] != ':')
			continue;
		const char *p = line + name_length + 1;
		while (*p == ' ' || *p == '\t')
			p++;
		const char *end = strstr(p, "\r\n");
		size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
		while (length > 0 && (p[length - 1] == ' ' || p[length - 1] == '\t'))
			length--;
		if (length >= size)
			length = size - 1;
		memcpy(value, p, length);
		value[length] = '\0';
		return true;
	}
	return false;
}

// A decimal count of digits only.
bool parse_count(const char *text, int64_t *count)
{
	if (!text[0] || strlen(text) > 18)
		return false;
	int64_t n = 0;
	for (const char *p = text; *p; p++) {
		if (*p < '0' || *p > '9')
			return false;
		n = n * 10 + (*p - '0');
	}
	*count = n;
	return true;
}

void read_etag(http_response *r)
{
	char value[HTTP_ETAG_SIZE + 8];
	if (!header_field(r->header, "ETag", value, sizeof(value)))
		return;
	const char *p = value;
	if (strncmp(p, "W/", 2) == 0)
		p += 2;
	if (*p == '"')
		p++;
	safe_strncpy(r->etag, p, sizeof(r->etag));
	char *quote = strchr(r->etag, '"');
	if (quote)
		*quote = '\0';
}

// The header is whole (it ends at header_length): status and body framing.
void take_header(http_response *r)
{
	r->header[r->header_length] = '\0';
	int status = 0;
	if (strncmp(r->header, "HTTP/", 5) != 0 || sscanf(r->header, "HTTP/%*s %i ", &status) != 1 || status <= 0) {
		r->state = HTTP_BROKEN;
		return;
	}
	r->status = status;
	read_etag(r);
	if (status != 200) {
		r->state = HTTP_NOT_TAKEN;
		return;
	}
	char value[64];
	if (header_field(r->header, "Transfer-Encoding", value, sizeof(value))) {
		// Only chunked is decoded; any other coding would land as it came.
		r->state = strcasecmp(value, "chunked") == 0 ? HTTP_CHUNK_SIZE : HTTP_BROKEN;
		return;
	}
	if (header_field(r->header, "Content-Length", value, sizeof(value)) &&
	    !parse_count(value, &r->content_length)) {
		r->state = HTTP_BROKEN;
		return;
	}
	if (r->content_length > http_max_body_bytes.load()) {
		LOG_ERROR("The mirror announces %lld bytes, above %lld: refused", static_cast<long long>(r->content_length),
			static_cast<long long>(http_max_body_bytes.load()));
		r->state = HTTP_BROKEN;
		return;
	}
	r->state = r->content_length == 0 ? HTTP_BODY_DONE : HTTP_BODY_PLAIN;
}

// Gathers the header; the bytes after it are left in *bytes, *count.
void feed_header(http_response *r, const unsigned char **bytes, size_t *count)
{
	while (*count > 0 && r->state == HTTP_READING_HEADER) {
		if (r->header_length == HTTP_MAX_HEADER) {
			r->state = HTTP_BROKEN;
			return;
		}
		r->header[r->header_length++] = static_cast<char>(**bytes);
		(*bytes)++;
		(*count)--;
		const size_t n = r->header_length;
		if (n >= 4 && memcmp(r->header + n - 4, "\r\n\r\n", 4) == 0) {
			r->header_length = n - 2; // keep the last field's line end
			take_header(r);
		}
	}
}

void feed_plain(http_response *r, const unsigned char *bytes, size_t count, FILE *out)
{
	if (r->content_length >= 0) {
		const int64_t left = r->content_length - r->body_bytes;
		if (static_cast<int64_t>(count) >= left) {
			if (write_body(r, bytes, static_cast<size_t>(left), out))
				r->state = HTTP_BODY_DONE;
			return;
		}
	}
	write_body(r, bytes, count, out);
}

// One byte of a chunk size, chunk end or trailer line; true when the line
// ended (r->line holds it without its line break).
bool gather_line(http_response *r, unsigned char c)
{
	if (c == '\n') {
		if (r->line_length > 0 && r->line[r->line_length - 1] == '\r')
			r->line_length--;
		r->line[r->line_length] = '\0';
		r->line_length = 0;
		return true;
	}
	if (r->line_length + 1 >= sizeof(r->line)) {
		r->state = HTTP_BROKEN;
		return false;
	}
	r->line[r->line_length++] = static_cast<char>(c);
	return false;
}

void take_chunk_size(http_response *r)
{
	int64_t size = 0;
	size_t digits = 0;
	const char *p = r->line;
	for (; *p; p++, digits++) {
		const char c = *p;
		int v;
		if (c >= '0' && c <= '9')
			v = c - '0';
		else if (c >= 'a' && c <= 'f')
			v = c - 'a' + 10;
		else if (c >= 'A' && c <= 'F')
			v = c - 'A' + 10;
		else
			break;
		if (digits == max_chunk_digits) {
			r->state = HTTP_BROKEN;
			return;
		}
		size = size * 16 + v;
	}
	// Chunk extensions after ';' are ignored; nothing else may follow.
	while (*p == ' ' || *p == '\t')
		p++;
	if (digits == 0 || (*p && *p != ';')) {
		r->state = HTTP_BROKEN;
		return;
	}
	r->chunk_left = size;
	r->state = size == 0 ? HTTP_CHUNK_TRAILER : HTTP_CHUNK_DATA;
}

void feed_chunked(http_response *r, const unsigned char *bytes, size_t count, FILE *out)
{
	while (count > 0 && r->state != HTTP_BODY_DONE && r->state != HTTP_BROKEN) {
		if (r->state == HTTP_CHUNK_DATA) {
			const size_t take =
				static_cast<int64_t>(count) < r->chunk_left ? count : static_cast<size_t>(r->chunk_left);
			if (!write_body(r, bytes, take, out))
				return;
			bytes += take;
			count -= take;
			r->chunk_left -= static_cast<int64_t>(take);
			if (r->chunk_left == 0)
				r->state = HTTP_CHUNK_DATA_END;
			continue;
		}
		const unsigned char c = *bytes++;
		count--;
		if (!gather_line(r, c))
			continue;
		if (r->state == HTTP_CHUNK_SIZE)
			take_chunk_size(r);
		else if (r->state == HTTP_CHUNK_DATA_END)
			r->state = r->line[0] ? HTTP_BROKEN : HTTP_CHUNK_SIZE;
		else if (r->state == HTTP_CHUNK_TRAILER && !r->line[0])
			r->state = HTTP_BODY_DONE;
	}
}

bool send_all(int socket, const char *request)
{
	size_t left = strlen(request);
	while (left > 0) {
		const ssize_t sent = send(socket, request, left, MSG_NOSIGNAL);
		if (sent < 0 && errno == EINTR)
			continue;
		if (sent <= 0)
			return false;
		request += sent;
		left -= static_cast<size_t>(sent);
	}
	return true;
}

bool stopped(const std::atomic<int> *stop)
{
	return stop && stop->load();
}

// Waits for a non-blocking connect in steps of socket_wait_ms: true once
// connected; false when it failed, the game connection's limit passed (a
// mirror whose backlog is full never answers the SYN) or stop was raised.
bool await_connection(int s, const std::atomic<int> *stop)
{
	const uint32_t started = qv_get_ticks();
	while (!stopped(stop)) {
		if (qv_get_ticks() - started >= HTTP_CONNECT_TIMEOUT_MS) {
			LOG_ERROR("The mirror did not answer within %u ms", HTTP_CONNECT_TIMEOUT_MS);
			return false;
		}
		pollfd wait = {s, POLLOUT, 0};
		const int ready = poll(&wait, 1, socket_wait_ms);
		if (ready < 0 && errno != EINTR)
			return false;
		if (ready <= 0)
			continue;
		int error = 0;
		socklen_t length = sizeof(error);
		return getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
	}
	return false;
}

// Connects without blocking, then puts the socket back in blocking mode
// for the request (the receives never block: MSG_DONTWAIT).
bool open_connection(int s, const sockaddr *address, socklen_t length, const std::atomic<int> *stop)
{
	const int flags = fcntl(s, F_GETFL);
	if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0)
		return false;
	if (connect(s, address, length) != 0 && (errno != EINPROGRESS || !await_connection(s, stop)))
		return false;
	return fcntl(s, F_SETFL, flags) == 0;
}

// A connected TCP socket to the mirror, -1 (and *result set) when the host
// is unknown or no connection could be made before HTTP_CONNECT_TIMEOUT_MS or
// the stop flag.
int connect_to(const mirror_address &address, const std::atomic<int> *stop, int *result)
{
	addrinfo hints;
	memset(&hints, 0, sizeof(hints));
	hints.ai_family = AF_INET;
	hints.ai_socktype = SOCK_STREAM;
	char port[8];
	snprintf(port, sizeof(port), "%u", static_cast<unsigned>(address.port));
	addrinfo *found = nullptr;
	if (getaddrinfo(address.host, port, &hints, &found) != 0 || !found) {
		*result = HTTP_RESULT_NO_HOST;
		return -1;
	}
	int s = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
	if (s >= 0 && !open_connection(s, found->ai_addr, found->ai_addrlen, stop)) {
		close(s);
		s = -1;
	}
	freeaddrinfo(found);
	if (s < 0)
		*result = HTTP_RESULT_NO_CONNECTION;
	return s;
}

// Receives until the reader is satisfied, the peer closes, a receive fails,
// the idle limit or the exchange's deadline passes or stop is raised. Each
// receive takes what is there without waiting; only when nothing is there
// does it wait on the socket, at most socket_wait_ms at a time.
void receive_response(int socket, FILE *out, size_t receive_size, const std::atomic<int> *stop,
		      http_response *response)
{
	unsigned char *buffer = static_cast<unsigned char *>(malloc(receive_size));
	const uint32_t started = qv_get_ticks();
	uint32_t last_byte = started;
	while (buffer) {
		if (stopped(stop)) {
			response->state = HTTP_BROKEN;
			break;
		}
		const ssize_t received = recv(socket, buffer, receive_size, MSG_DONTWAIT);
		if (received > 0) {
			last_byte = qv_get_ticks();
			if (!http_response_feed(response, buffer, static_cast<size_t>(received), out))
				break;
			if (last_byte - started > static_cast<uint32_t>(http_deadline_ms.load()))
				break;
			continue;
		}
		if (received == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
			break;
		const uint32_t now = qv_get_ticks();
		if (now - started > static_cast<uint32_t>(http_deadline_ms.load()))
			break;
		if (now - last_byte > static_cast<uint32_t>(http_idle_limit_ms.load())) {
			LOG_ERROR("No answer from the mirror for %d ms", http_idle_limit_ms.load());
			response->state = HTTP_BROKEN;
			break;
		}
		pollfd wait = {socket, POLLIN, 0};
		if (poll(&wait, 1, socket_wait_ms) < 0 && errno != EINTR) {
			response->state = HTTP_BROKEN;
			break;
		}
	}
	if (buffer && qv_get_ticks() - started > static_cast<uint32_t>(http_deadline_ms.load()) &&
	    response->state != HTTP_BODY_DONE && response->state != HTTP_NOT_TAKEN) {
		LOG_ERROR("The download took more than %d ms: given up", http_deadline_ms.load());
		response->state = HTTP_BROKEN;
	}
	if (!buffer)
		response->state = HTTP_BROKEN;
	free(buffer);
}

} // namespace

void parse_mirror_address(const char *text, mirror_address *address)
{
	address->port = HTTP_DEFAULT_PORT;
	safe_strncpy(address->host, text, sizeof(address->host));
	char *colon = strrchr(address->host, ':');
	if (!colon || !colon[1] || strlen(colon + 1) > 5)
		return;
	long port = 0;
	for (const char *p = colon + 1; *p; p++) {
		if (*p < '0' || *p > '9')
			return;
		port = port * 10 + (*p - '0');
	}
	if (port < 1 || port > 65535)
		return;
	address->port = static_cast<uint16_t>(port);
	*colon = '\0';
}

void http_response_init(http_response *response)
{
	memset(response, 0, sizeof(*response));
	response->content_length = -1;
	response->state = HTTP_READING_HEADER;
}

int http_response_feed(http_response *response, const unsigned char *bytes, size_t count, FILE *out)
{
	if (response->state == HTTP_READING_HEADER)
		feed_header(response, &bytes, &count);
	if (response->state == HTTP_BODY_PLAIN)
		feed_plain(response, bytes, count, out);
	else if (response->state >= HTTP_CHUNK_SIZE && response->state <= HTTP_CHUNK_TRAILER)
		feed_chunked(response, bytes, count, out);
	const http_body_state s = response->state;
	return s == HTTP_BODY_DONE || s == HTTP_NOT_TAKEN || s == HTTP_BROKEN ? 0 : 1;
}

int http_response_result(const http_response *response)
{
	switch (response->state) {
	case HTTP_BODY_DONE: return HTTP_RESULT_OK;
	case HTTP_NOT_TAKEN: return response->status;
	// Up to the close with no length to check it against.
	case HTTP_BODY_PLAIN: return response->content_length < 0 ? HTTP_RESULT_OK : HTTP_RESULT_BAD_RESPONSE;
	default: return HTTP_RESULT_BAD_RESPONSE;
	}
}

int http_exchange(const char *mirror, const char *request, FILE *out, size_t receive_size,
		  const std::atomic<int> *stop, http_response *response)
{
	http_response_init(response);
	if (receive_size == 0 || receive_size > max_receive_size)
		receive_size = max_receive_size;
	mirror_address address;
	parse_mirror_address(mirror, &address);
	int result = HTTP_RESULT_OK;
	const int socket = connect_to(address, stop, &result);
	if (socket < 0)
		return result;
	if (!send_all(socket, request)) {
		close(socket);
		return HTTP_RESULT_SEND_FAILED;
	}
	receive_response(socket, out, receive_size, stop, response);
	close(socket);
	return http_response_result(response);
}

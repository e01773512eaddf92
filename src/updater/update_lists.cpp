/*
 * Turns untrusted list text into mirror hosts, checked paths with digests, and download URLs.
 * Lines come through read_whole_line, which takes any fgets-like source, and read_mirror_list
 * feeds each one to parse_mirror_line. For file lists, parse_update_line scans a line, checks its
 * path and only then interprets the token; build_update_url later joins a host to a
 * percent-encoded path. Results go into caller-owned buffers, and nothing is kept between calls.
 */
#include "updater/update_lists.h"

#include <cstring>
#include <strings.h>

#include "base/asc.h"
#include "base/version.h"
#include "io/ziputil.h"

namespace
{

const size_t min_mirror_length = 7;
const char url_format[] = "http://%s/~kor/updates%d%d%d%d/%s";

bool is_blank(unsigned char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool is_visible_ascii(unsigned char c)
{
	return c > ' ' && c < 127;
}

// The characters a URL path keeps as they are (RFC 3986's unreserved and
// sub-delimiters, ':', '@' and the separator '/').
bool keeps_in_url_path(unsigned char c)
{
	if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
		return true;
	// strchr also matches the terminator of its string, so a zero byte needs its own test.
	return strchr("-._~!$&'()*+,;=:@/", c) != nullptr && c != 0;
}

char *read_file_piece(char *buf, int size, void *source)
{
	return fgets(buf, size, static_cast<FILE *>(source));
}

// A name that ends on a folder ("maps/", "." or "maps/.") would have its
// download renamed onto that folder.
bool names_a_folder(const char *path)
{
	const char *slash = strrchr(path, '/');
	const char *last = slash ? slash + 1 : path;
	return !last[0] || strcmp(last, ".") == 0 || strcmp(last, "..") == 0;
}

} // namespace

int parse_mirror_line(const char *line, char *host, size_t size)
{
	const unsigned char first = static_cast<unsigned char>(line[0]);
	// An empty line stops here too, since its terminator is below 33.
	if (first < 33 || first > 126 || first == '#')
		return 0;
	size_t length = strlen(line);
	while (length > 0 && is_blank(static_cast<unsigned char>(line[length - 1])))
		length--;
	if (length < min_mirror_length || length + 1 > size)
		return 0;
	// The host goes into the request line and its Host header as it stands.
	for (size_t i = 0; i < length; i++)
		if (!is_visible_ascii(static_cast<unsigned char>(line[i])))
			return 0;
	memcpy(host, line, length);
	host[length] = '\0';
	return 1;
}

int read_mirror_list(FILE *file, char hosts[][UPDATE_HOST_SIZE], int max)
{
	int count = 0;
	char line[UPDATE_LINE_SIZE];
	// A refused line adds 0, so the next one reuses the same row and the hosts stay contiguous.
	while (count < max && read_whole_line(line, read_file_piece, file))
		count += parse_mirror_line(line, hosts[count], UPDATE_HOST_SIZE);
	return count;
}

int read_whole_line(char *buf, line_piece_reader next_piece, void *source)
{
	for (;;) {
		if (!next_piece(buf, UPDATE_LINE_SIZE, source))
			return 0;
		const size_t length = strlen(buf);
		// A piece of 1023 bytes without a line break is taken as the start of an over-long line;
		// anything shorter is complete.
		if (length == 0 || buf[length - 1] == '\n' || length < UPDATE_LINE_SIZE - 1)
			return 1;
		// Longer than a line may be: drop it up to its end.
		char rest[UPDATE_LINE_SIZE];
		for (;;) {
			if (!next_piece(rest, UPDATE_LINE_SIZE, source))
				return 0;
			const size_t n = strlen(rest);
			if (n == 0 || rest[n - 1] == '\n' || n < UPDATE_LINE_SIZE - 1)
				break;
		}
	}
}

int scan_list_line(const char *line, char path[UPDATE_PATH_SIZE], char token[UPDATE_TOKEN_SIZE])
{
	path[0] = '\0';
	token[0] = '\0';
	// The widths 250 and 32 leave one byte for the terminator in each buffer and must change
	// together with the sizes.
	return sscanf(line, "%*[^(](%250[^)])%*[^0-9a-zA-Z]%32s", path, token) == 2 ? 1 : 0;
}

int update_path_is_safe(const char *path)
{
	// The empty test comes first, so path[1] is at worst the terminator. A ".." is refused even
	// inside a name, as in "a..b".
	if (!path[0] || strstr(path, "..") || path[0] == '/' || path[0] == '\\' || path[1] == ':')
		return 0;
	if (names_a_folder(path))
		return 0;
	for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p; p++)
		if (*p < 32 || *p == 127)
			return 0;
	return 1;
}

update_line_kind parse_update_line(const char *line, char path[UPDATE_PATH_SIZE],
				   unsigned char digest[MD5_DIGEST_SIZE])
{
	char token[UPDATE_TOKEN_SIZE];
	if (!scan_list_line(line, path, token) || !token[0] || !update_path_is_safe(path))
		return UPDATE_LINE_SKIP;
	// Tested before the length check, which would reject a four-letter token. The digest is left
	// untouched here.
	if (strcasecmp(token, "none") == 0)
		return UPDATE_LINE_NONE;
	// Exactly 32 digits: a longer token is cut by the scan, a shorter one
	// would read past it.
	if (strlen(token) != MD5_HEX_LENGTH || convert_string_to_md5_digest(token, digest) != 0)
		return UPDATE_LINE_SKIP;
	return UPDATE_LINE_DIGEST;
}

int percent_encode_path(const char *path, char *buf, size_t size)
{
	static const char digits[] = "0123456789ABCDEF";
	size_t out = 0;
	for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p; p++) {
		const size_t need = keeps_in_url_path(*p) ? 1 : 3;
		// Keeps one byte for the terminator: with size 4, "a b" fails at the space, as 1 + 3 + 1
		// exceeds 4.
		if (out + need + 1 > size) {
			if (size)
				buf[0] = '\0';
			return 0;
		}
		if (need == 1) {
			buf[out++] = static_cast<char>(*p);
		} else {
			// A space (0x20) becomes "%20", high half first.
			buf[out++] = '%';
			buf[out++] = digits[*p >> 4];
			buf[out++] = digits[*p & 15];
		}
	}
	// Reached with size 0 only for an empty path.
	if (size == 0)
		return 0;
	buf[out] = '\0';
	return 1;
}

int build_update_url(char *buf, size_t size, const char *host, const char *path)
{
	char encoded[UPDATE_LINE_SIZE * 3];
	if (!percent_encode_path(path, encoded, sizeof(encoded))) {
		if (size)
			buf[0] = '\0';
		return 0;
	}
	const int written = snprintf(buf, size, url_format, host, QV_VERSION_NUMBERS, encoded);
	// snprintf returns the length the whole URL needs, so a value of size or more means it was
	// cut.
	if (written < 0 || static_cast<size_t>(written) >= size) {
		if (size)
			buf[0] = '\0';
		return 0;
	}
	return 1;
}

// The updaters' readers of downloaded bytes: the bytes as a mirrors.lst,
// as a files.lst (every line through the data-file updater's parser and
// the URL of what it names), as the archive updater's list, and as an HTTP
// response fed to the response reader in pieces whose sizes come from the
// bytes too. The first byte chooses the reader.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "updater/archive_update.h"
#include "updater/http_get.h"
#include "updater/update_lists.h"

namespace
{

struct memory_lines {
	const uint8_t *data;
	size_t size;
	size_t at;
};

// fgets over the bytes.
char *next_piece(char *buf, int size, void *source)
{
	memory_lines *m = static_cast<memory_lines *>(source);
	if (m->at >= m->size || size < 2)
		return nullptr;
	int n = 0;
	while (n < size - 1 && m->at < m->size) {
		const char c = static_cast<char>(m->data[m->at++]);
		buf[n++] = c;
		if (c == '\n')
			break;
	}
	buf[n] = '\0';
	return buf;
}

void read_files_list(const uint8_t *data, size_t size)
{
	memory_lines m = {data, size, 0};
	char line[UPDATE_LINE_SIZE];
	while (read_whole_line(line, next_piece, &m)) {
		char path[UPDATE_PATH_SIZE];
		unsigned char digest[MD5_DIGEST_SIZE];
		char host[UPDATE_HOST_SIZE];
		parse_mirror_line(line, host, sizeof(host));
		if (parse_update_line(line, path, digest) != UPDATE_LINE_SKIP) {
			char url[1024];
			build_update_url(url, sizeof(url), "mirror.example:8080", path);
			mirror_address address;
			parse_mirror_address(line, &address);
		}
	}
}

void read_response(const uint8_t *data, size_t size)
{
	if (size < 1)
		return;
	const size_t piece = 1 + data[0] % 64;
	data++;
	size--;
	FILE *out = tmpfile();
	if (!out)
		return;
	static http_response response;
	http_response_init(&response);
	for (size_t at = 0; at < size; at += piece) {
		const size_t n = size - at < piece ? size - at : piece;
		if (!http_response_feed(&response, data + at, n, out))
			break;
	}
	http_response_result(&response);
	fclose(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	const uint8_t choice = data[0] % 3;
	data++;
	size--;
	if (choice == 0) {
		read_files_list(data, size);
	} else if (choice == 1) {
		std::vector<archive_list_entry> entries;
		parse_archive_list(reinterpret_cast<const char *>(data), size, &entries);
	} else {
		read_response(data, size);
	}
	return 0;
}

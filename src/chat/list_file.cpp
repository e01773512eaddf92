/*
 * Reads, replaces and extends small text files in the configuration folder, and prints the list
 * commands' messages to chat. append_list_file is a full rewrite: it reads the present content and
 * passes it with the new line to write_list_file.
 */
#include "chat/list_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"

namespace
{
void log_open_error(const char *name, int error)
{
	LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(error));
}
} // namespace

int read_list_file(const char *name, int shared, const char *who, std::string *content)
{
	content->clear();
	FILE *f = shared ? open_file_config(name, "rb") : open_file_config_no_local(name, "rb");
	if (!f)
		return 0;
	long size = -1;
	if (fseek(f, 0, SEEK_END) == 0)
		size = ftell(f);
	// An empty file and a failed seek or tell both end here and return 0 without a log line.
	if (size <= 0 || fseek(f, 0, SEEK_SET) != 0) {
		fclose(f);
		return 0;
	}
	content->resize((size_t)size);
	size_t got = fread(&(*content)[0], 1, (size_t)size, f);
	fclose(f);
	if (got < (size_t)size) {
		// The partial text is dropped, so the caller does not take half a list for a whole one.
		content->clear();
		LOG_ERROR("%s read failed for file [%s]\n", who, name);
		return -1;
	}
	return 1;
}

int write_list_file(const char *name, const std::string &content)
{
	std::string temporary = std::string(name) + ".tmp";
	FILE *f = open_file_config_no_local(temporary.c_str(), "wb");
	if (!f) {
		log_open_error(name, errno);
		return 0;
	}
	size_t put = fwrite(content.data(), 1, content.size(), f);
	// errno is saved before fclose can change it. fclose is checked too, because buffered data may
	// only reach the disk there, for example when it is full.
	int error = errno;
	if (fclose(f) != 0 || put != content.size()) {
		log_open_error(name, error ? error : EIO);
		file_remove_config(temporary.c_str());
		return 0;
	}
	// Renaming comes last, after a complete write and close; until then the old file is untouched.
	if (file_rename_config(temporary.c_str(), name) != 0) {
		log_open_error(name, errno);
		file_remove_config(temporary.c_str());
		return 0;
	}
	return 1;
}

int append_list_file(const char *name, const std::string &line)
{
	std::string content;
	// The player's own copy in the configuration folder, not a shared one.
	FILE *f = open_file_config_no_local(name, "rb");
	if (f) {
		char chunk[4096];
		size_t got;
		while ((got = fread(chunk, 1, sizeof(chunk), f)) > 0)
			content.append(chunk, got);
		fclose(f);
	}
	// Nothing is put between content and line, so line must bring its own line break.
	return write_list_file(name, content + line);
}

void print_list_refusal(uint8_t colour, const char *first, const char *second)
{
	char line[256];
	safe_snprintf(line, sizeof(line), "%s %s", first, second);
	append_chat_text_colored(colour, CHAT_SERVER, line, -1);
}

void print_list_message(uint8_t colour, const char *format, const char *text)
{
	char line[512];
	safe_snprintf(line, sizeof(line), format, text);
	append_chat_text_colored(colour, CHAT_SERVER, line, -1);
}

const char *skip_leading_white(const char *text)
{
	// The cast matters: isspace is undefined for negative char values.
	while (*text && isspace((unsigned char)*text))
		text++;
	return text;
}

#include "base/misc.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"

namespace
{

const char gz_suffix[] = ".gz";

// The editor's line leaves out the system's error text.
void log_open_failure(const char *path, int error)
{
#ifdef MAP_EDITOR
	(void)error;
	LOG_ERROR("%s: %s \"%s\"\n", reg_error_str, cant_open_file, path);
#else
	LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, path, strerror(error));
#endif
}

// Only A-Z fold, whatever the locale: the text is ISO-8859-1.
int fold_ascii(unsigned char c)
{
	return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

} // namespace

int gzfile_exists(const char *path)
{
	std::string gz_path = std::string(path) + gz_suffix;
	if (file_exists(gz_path.c_str()) == 1)
		return 1;
	return file_exists(path);
}

FILE *my_fopen(const char *path, const char *mode)
{
	FILE *f = fopen(path, mode);
	if (!f)
		log_open_failure(path, errno);
	return f;
}

gzFile my_gzopen(const char *path, const char *mode)
{
	std::string gz_path = std::string(path) + gz_suffix;
	gzFile f = gzopen(gz_path.c_str(), mode);
	if (f)
		return f;
	f = gzopen(path, mode);
	if (!f)
		log_open_failure(path, errno);
	return f;
}

// tmpfile() gives a unique, already unlinked file opened "wb+": nothing is
// left behind even when the program dies before closing it.
FILE *open_temp_file()
{
	return tmpfile();
}

int substring_compare(const char *text, int len, int offset, const char *other, int count)
{
	if (offset < 0)
		offset += len;
	if (offset < 0 || count < 0 || offset > len || count > len - offset)
		return -1;
	const unsigned char *a = reinterpret_cast<const unsigned char *>(text) + offset;
	const unsigned char *b = reinterpret_cast<const unsigned char *>(other);
	for (int i = 0; i < count; i++) {
		int diff = fold_ascii(a[i]) - fold_ascii(b[i]);
		if (diff != 0 || b[i] == '\0')
			return diff;
	}
	return 0;
}

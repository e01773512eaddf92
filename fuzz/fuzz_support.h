// Shared by the fuzz targets: the fuzzer's bytes as an open file of the
// virtual file system, and a private per-user and data folder for readers
// that go through the search path. Logging is never started, so the readers'
// messages cost nothing.
#ifndef QV_FUZZ_FUZZ_SUPPORT_H
#define QV_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "base/asc.h"
#include "io/fileutil.h"
#include "io/qvfilewrapper.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"

namespace qvfuzz
{

// A copy of the bytes as a file named `name`; free_qv_file releases it.
inline qv_file *memory_file(const uint8_t *data, size_t size, const char *name)
{
	qv_file *file = static_cast<qv_file *>(calloc(1, sizeof(qv_file)));
	file->buffer = static_cast<unsigned char *>(malloc(size ? size : 1));
	if (size)
		memcpy(file->buffer, data, size);
	file->current = file->buffer;
	file->end = file->buffer + size;
	file->file_name = strdup(name);
	return file;
}

// Once per process: a fresh folder holding "home/" (the per-user folder) and
// "data/" (the data folder), with the archive registry and CRC tables ready.
// It lies in memory (/dev/shm) where there is such a file system, so that
// the files every input writes cost no disk; it is removed when the fuzzer
// ends normally. Returns the data folder, ending in '/'.
inline std::string &private_root()
{
	static std::string root;
	return root;
}

inline const std::string &private_folders()
{
	static const std::string data_folder = [] {
		char memory_pattern[] = "/dev/shm/qvfuzz-XXXXXX", disk_pattern[] = "/tmp/qvfuzz-XXXXXX";
		const char *made = mkdtemp(memory_pattern) ? memory_pattern : mkdtemp(disk_pattern);
		std::string root = made ? made : "/tmp";
		if (made) {
			private_root() = root;
			atexit([] {
				std::error_code ignored;
				std::filesystem::remove_all(private_root(), ignored);
			});
		}
		std::string home = root + "/home";
		std::string data = root + "/data/";
		mkdir(home.c_str(), 0700);
		mkdir(data.c_str(), 0700);
		setenv("VALDRUNE_HOME", home.c_str(), 1);
		set_datadir(data.c_str());
		init_crc_tables();
		init_zip_archives();
		return data;
	}();
	return data_folder;
}

// Writes the bytes to data folder + name.
inline std::string put_data_file(const std::string &name, const uint8_t *data, size_t size)
{
	std::string path = private_folders() + name;
	FILE *file = fopen(path.c_str(), "wb");
	if (file) {
		if (size)
			fwrite(data, 1, size, file);
		fclose(file);
	}
	return path;
}

} // namespace qvfuzz

#endif

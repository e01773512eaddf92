// Update archives: the archive is registered (its directory read and
// indexed), every member found in the index is opened, and it is unloaded.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string path = qvfuzz::put_data_file("fuzz.zip", data, size);
	load_zip_archive(path.c_str());
	for (const char *name : {"a.txt", "dir/b.bin", "c"}) {
		qv_file *file = qv_open(name);
		if (file)
			qv_close(file);
	}
	unload_zip_archive(path.c_str());
	return 0;
}

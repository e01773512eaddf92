// Files of the data tree as the file system finds them: content decoded by
// its magic (xz, gzip, plain) from disk, xz decoding from memory, and the
// common header of our binary data files.
#include "fuzz_support.h"

#include "io/qvc_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	unsigned char *unpacked = nullptr;
	int64_t unpacked_size = 0;
	xz_unpack_data(data, static_cast<int64_t>(size), &unpacked, &unpacked_size);
	free(unpacked); // null on failure

	qv_file *memory = qvfuzz::memory_file(data, size, "fuzz.qvc");
	unsigned char version[QVC_VERSION_SIZE];
	read_and_check_qvc_header(memory, "QVM1", version, "fuzz.qvc");
	free_qv_file(memory);

	qvfuzz::put_data_file("fuzz.bin", data, size);
	qv_file *file = qv_open("fuzz.bin");
	if (file) {
		char line[64];
		while (qv_fgets(line, sizeof(line), file))
			;
		qv_seek(file, 0, SEEK_SET);
		int32_t value;
		while (qv_read_int(file, &value))
			;
		qv_close(file);
	}
	return 0;
}

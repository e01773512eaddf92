// DDS pictures from the data tree and the updater, through our own reader
// (PNG, JPEG and BMP are SDL_image's). The first byte picks the load flags.
#include "fuzz_support.h"

#include "render/dds.h"
#include "render/image.h"
#include "render/image_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 5 || !check_dds(data + 1))
		return 0;
	const uint8_t flags = data[0];
	const uint32_t compression = flags & 7;
	const int unpack = (flags >> 3) & 1;
	const int single_level = (flags >> 4) & 1;
	const uint32_t base_level = flags >> 5;

	image_record info;
	memset(&info, 0, sizeof(info));
	qv_file *file = qvfuzz::memory_file(data + 1, size - 1, "fuzz.dds");
	get_image_information(file, &info);
	free_qv_file(file);

	image_record image;
	memset(&image, 0, sizeof(image));
	file = qvfuzz::memory_file(data + 1, size - 1, "fuzz.dds");
	if (load_image_data_file(file, compression, unpack, single_level, base_level, &image))
		free_image(&image);
	return 0;
}

// The mesh file reader, twice per input: as given (the header and digest
// checks), and with the digest made right, so that the mutations reach the
// mesh header, the vertex, index and material records and their checks.
#include "fuzz_support.h"

#include <vector>

#include "base/md5.h"
#include "world/q3d.h"

namespace
{

// Keeps the parsed values alive, so that every read really happens.
volatile uint32_t parsed_sink;

void parse_once(const uint8_t *data, size_t size)
{
	q3d_object mesh;
	memset(&mesh, 0, sizeof(mesh));
	if (parse_q3d(data, size, "fuzz.q3d", &mesh)) {
		uint32_t sum = 0;
		for (int i = 0; i < mesh.material_count; i++)
			sum += mesh.materials[i].index_count;
		parsed_sink = sum;
	}
	free(mesh.vertex_data);
	free(mesh.index_data);
	free(mesh.materials);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	parse_once(data, size);
	if (size < 28)
		return 0;
	std::vector<uint8_t> fixed(data, data + size);
	int32_t offset;
	memcpy(&offset, &fixed[24], 4);
	if (offset < 0 || static_cast<size_t>(offset) > size)
		return 0;
	md5_context ctx;
	MD5Open(&ctx);
	MD5Digest(&ctx, fixed.data() + offset, static_cast<uint32_t>(size - offset));
	MD5Close(&ctx, &fixed[8]);
	parse_once(fixed.data(), fixed.size());
	return 0;
}

// The map effect codes: the text after "ec://" in a map particle record's
// 80-byte name field, decoded and made into its effect as the map loader
// does, then every effect ended and freed as at shutdown.
#include "fuzz_support.h"

#include <cstring>

#include "effects/eye_candy_wrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// The record's field: the prefix, then the code, cut to the field.
	char field[80] = "ec://";
	const size_t code_room = sizeof(field) - 5;
	memcpy(field + 5, data, size < code_room ? size : code_room);
	field[sizeof(field) - 1] = '\0';
	ec_create_effect_from_map_code(field + 5, 10.0f, 10.0f, 0.0f, 10);
	ec_destroy_all_effects();
	return 0;
}

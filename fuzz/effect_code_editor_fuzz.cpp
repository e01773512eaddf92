// The editor's reader of effect map codes, chosen by the first byte: 0 the
// 80-byte name of a map particle record ("ec://" and the code, whatever
// bytes they are) read into a placed effect as the map loader does, its
// effect started, written back as a record (which must give the same
// name) and then freed; 1 the 72 characters decoded and their fields read,
// packed again and encoded (the characters of the code's range must come
// back as they were).
#include "fuzz_support.h"

#include "effects/ec_handles.h"
#include "effects/effect_code.h"
#include "map_editor/eye_candy_placement.h"
#include "world/map_format.h"

namespace
{

void read_record(const uint8_t *data, size_t size)
{
	map_particle_record record;
	memset(&record, 0, sizeof(record));
	memcpy(record.file_name, "ec://", 5);
	const size_t room = MAP_RECORD_NAME_SIZE - 5;
	memcpy(record.file_name + 5, data, size < room ? size : room);
	record.x = 10.0f, record.y = 10.0f, record.z = 0.0f;
	deserialize_eye_candy_effect(record);
	map_particle_record again;
	serialize_eye_candy_effect(get_eye_candy_count() - 1, &again);
	if (memcmp(again.file_name, record.file_name, 5 + EFFECT_CODE_CHARS) != 0)
		abort(); // a load and save must keep the record
	destroy_all_eye_candy();
	// The engine frees what it ran at once (no frames pass here): each
	// effect marks its handle dead and the sweep frees the handles.
	eye_candy.teardown();
	ec_sweep([](ec_internal_reference *) {});
}

void read_code(const uint8_t *data, size_t size)
{
	char code[EFFECT_CODE_CHARS];
	memset(code, ' ', sizeof(code));
	memcpy(code, data, size < sizeof(code) ? size : sizeof(code));
	unsigned char bytes[EFFECT_CODE_BYTES];
	decode_effect_code(code, bytes);
	const EffectCodeFields fields = unpack_effect_code_fields(bytes);
	unsigned char packed[EFFECT_CODE_BYTES];
	pack_effect_code_fields(fields, packed);
	char written[EFFECT_CODE_CHARS + 1];
	encode_effect_code(bytes, written);
	bool in_range = true;
	for (char c : code)
		in_range = in_range && c >= 32 && c <= 95;
	if (in_range && memcmp(written, code, sizeof(code)) != 0)
		abort(); // decoding undoes encoding
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0)
		return 0;
	if (data[0] % 2 == 0)
		read_record(data + 1, size - 1);
	else
		read_code(data + 1, size - 1);
	return 0;
}

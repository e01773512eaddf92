// The world's definition files, the first byte choosing which one the rest
// becomes: 0 a 2D object definition (read through the file system, then
// placed as an object on a small map of the data folder), 1 the actor
// definitions "actor_defs/actor_defs.xml" with the demo actors' models
// (written by our Cal3D generator) in the data folder, then one actor of
// every defined type made and removed.
#include "fuzz_support.h"

#include "../tools/cal3d_models.h"
#include "actors/actors.h"
#include "base/cache.h"
#include "text/translate.h"
#include "io/xmlcallbacks.h"
#include "render/textures.h"
#include "world/objects_2d.h"
#include "world/tiles.h"

namespace
{

enum selector { OBJ_2D_DEF, ACTOR_DEFS, SELECTORS };

void start()
{
	static const bool started = [] {
		const std::string &data = qvfuzz::private_folders();
		mkdir((data + "2dobjects").c_str(), 0700);
		mkdir((data + "actor_defs").c_str(), 0700);
		mkdir((data + "actors").c_str(), 0700);
		for (const qvmodels::model_spec &model : {qvmodels::humanoid(), qvmodels::creature(), qvmodels::bird()}) {
			mkdir((data + model.folder).c_str(), 0700);
			qvmodels::write_model(data, model);
		}
		qvmodels::write_humanoid_parts(data);
		xml_register_qv_input_callbacks();
		cache_system_init(16);
		init_translatables();
		init_texture_cache();
		init_actors_list();
		return true;
	}();
	(void)started;
}

void read_obj_2d_def(const uint8_t *data, size_t size)
{
	qvfuzz::put_data_file("2dobjects/fuzz.2d", data, size);
	int id = add_2d_obj(0, "./2dobjects/fuzz.2d", 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 45.0f, 0);
	float box[6];
	if (id >= 0)
		get_2d_bbox(id, box);
	destroy_all_2d_objects();
	destroy_all_2d_obj_defs();
}

void read_actor_defs(const uint8_t *data, size_t size)
{
	qvfuzz::put_data_file("actor_defs/actor_defs.xml", data, size);
	load_actor_defs();
	uint8_t payload[25] = {0};
	for (int type = 0; type < MAX_ACTOR_DEFS; type++) {
		if (type != 0 && actors_defs[type].type_id != type)
			continue;
		// ADD_NEW_ACTOR: id, cell (2, 2), type, a name, scale 1 and the
		// type itself as partner.
		payload[0] = static_cast<uint8_t>(type), payload[2] = 2, payload[4] = 2;
		payload[10] = static_cast<uint8_t>(type);
		memcpy(payload + 17, "Fuzz", 5);
		payload[22] = 0x00, payload[23] = 0x40, payload[24] = static_cast<uint8_t>(type);
		handle_add_new_actor(payload, sizeof(payload));
	}
	remove_all_actors();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	start();
	switch (data[0] % SELECTORS) {
	case OBJ_2D_DEF: read_obj_2d_def(data + 1, size - 1); break;
	case ACTOR_DEFS: read_actor_defs(data + 1, size - 1); break;
	}
	return 0;
}

// The server's byte stream: cut into frames as the receive thread does, in
// receives of a size the first byte picks, and every frame dispatched to
// its handler as the main loop does. Byte 0: bit 0 item uids on, bit 1 the
// weather shown, bits 2-7 the receive size - 1. Sends land in the send
// buffer (there is no socket); re-connections stop at once. The data folder
// holds a small empty map, so a CHANGE_MAP to a missing map loads it instead
// of building the full-size built-in one on every run, and the demo's actors
// (their definitions and models, copied from the generated data tree), so
// that the actor handlers meet models, body parts and attachments. Each run
// ends with the actor table emptied, so that runs do not depend on earlier
// ones.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <filesystem>

#include <sys/stat.h>

#include "actors/actors.h"
#include "base/queue.h"
#include "chat/chat_history.h"
#include "client/dispatch.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "io/xmlcallbacks.h"
#include "items/items.h"
#include "world/map.h"
#include "world/weather.h"
#include "world_writers.h"

#include "fuzz_support.h"

namespace
{

// The demo's actor definitions and models, as the client loads them.
void load_demo_actors(const std::string &data)
{
	namespace fs = std::filesystem;
	const fs::path demo = QV_DEMO_DATA_DIR;
	for (const char *folder : {"actor_defs", "actors"})
		fs::copy(demo / folder, fs::path(data) / folder,
			 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
	xml_register_qv_input_callbacks();
	init_actors_list();
	load_actor_defs();
}

queue_record *prepare()
{
	static queue_record *queue = [] {
		const std::string &data = qvfuzz::private_folders();
		mkdir((data + "maps").c_str(), 0700);
		qvdata::map_description empty;
		empty.width = empty.height = 4;
		empty.tiles.assign(16, 1);
		empty.heights.assign(16 * 36, 11);
		qvdata::save_file(data + (EMPTY_MAP_FILE + 2), qvdata::write_map(empty));
		load_demo_actors(data);
		queue_record *q = nullptr;
		queue_initialise(&q);
		init_chat_history();
		create_tcp_out_mutex();
		disconnected = 0;
		version_refused = 1;
		return q;
	}();
	return queue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	queue_record *queue = prepare();
	item_uid_enabled = data[0] & 1;
	show_weather = (data[0] >> 1) & 1;
	const size_t receive_size = (data[0] >> 2) + 1;
	// The dispatcher may have refused the version or dropped the state.
	disconnected = 0;
	version_refused = 1;
	clear_tcp_out();

	static uint8_t buffer[NET_BUFFER_SIZE];
	int length = 0;
	for (size_t at = 1; at < size;) {
		size_t chunk = size - at < receive_size ? size - at : receive_size;
		if (chunk > sizeof(buffer) - (size_t)length)
			chunk = sizeof(buffer) - length;
		memcpy(buffer + length, data + at, chunk);
		length += (int)chunk;
		at += chunk;
		int bad_type = 0;
		uint32_t bad_size = 0;
		int broken = cut_frames(buffer, &length, queue, &bad_type, &bad_size);
		dispatch_queued_messages(queue);
		if (broken)
			break;
	}
	remove_all_actors();
	return 0;
}

/*
 * Maps the server's rock ids to 3D objects through the roches array, where an object_id of -1
 * marks a free slot. Single and listed additions both pass through place_roche, which checks
 * position, id and slot before it creates an object. A click goes the other way, searching the
 * slots for the object to find the id to send.
 */
#include "books/roches.h"

#include "base/qvloggingwrapper.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "items/bags.h"
#include "world/objects_3d.h"
#include "world/tiles.h"

namespace
{

struct empty_slots {
	empty_slots()
	{
		for (roche &r : roches)
			r = roche{0, 0, -1};
	}
};

// Whether (x, y) is a walk cell of the map. Both coordinates are tested:
// the cell index alone would let an x past the row's end through onto the
// next row.
bool on_map(int x, int y)
{
	return x >= 0 && y >= 0 && x < 6 * tile_map_size_x && y < 6 * tile_map_size_y;
}

// 0 added, 1 outside the map, 2 the slot is taken, 3 ignored id.
int place_roche(int x, int y, int id)
{
	if (!on_map(x, y))
		return 1;
	if (id < 0 || id >= MAX_ROCHES)
		return 3;
	if (roches[id].object_id >= 0) {
		LOG_ERROR("Oops, trying to add an existing roche! id=%d\n", id);
		return 2;
	}
	const int h = height_map[x + 6 * tile_map_size_x * y];
	const float tilt = hashed_tilt_angle(x, y, id, tile_map_size_x, tile_map_size_y);
	const float turn = hashed_rotation_angle(x, y, id, tile_map_size_x, tile_map_size_y);
	// Cells are half a unit wide and the rock stands in the middle: x = 10 gives 5.25.
	const int object = add_q3d("./3dobjects/rock_small4.q3d", x * 0.5f + 0.25f, y * 0.5f + 0.25f, h * 0.2f - 2.2f,
				   tilt, 0.0f, turn, 1, 0, 1.0f, 1.0f, 1.0f, 1);
	roches[id] = roche{x, y, object};
	return 0;
}

} // namespace

roche roches[MAX_ROCHES];
// Runs before main: zeroed slots would count as taken, since 0 is a valid object_id.
static empty_slots start_empty;

void add_roche(int x, int y, int id)
{
	if (place_roche(x, y, id) == 1)
		LOG_ERROR("A roche was placed OUTSIDE the map!\n");
}

void add_roche_list(const uint8_t *payload, int length)
{
	if (length < 1)
		return;
	const int count = payload[0];
	if (count > MAX_ROCHES)
		return;
	// Only complete records are read: with a count of 3 and a length of 12, two are placed and the
	// last byte is ignored.
	for (int i = 0; i < count && 1 + 5 * (i + 1) <= length; i++) {
		const uint8_t *r = payload + 1 + 5 * i;
		const int result = place_roche(r[0] | (r[1] << 8), r[2] | (r[3] << 8), r[4]);
		if (result == 1)
			LOG_ERROR("A roche was located OUTSIDE the map!\n");
		else if (result == 2)
			return;
	}
}

void remove_roche(int id)
{
	if (id < 0 || id >= MAX_ROCHES)
		return;
	if (roches[id].object_id < 0) {
		LOG_ERROR("Oops, double-removal of roche!\n");
		return;
	}
	destroy_3d_object(static_cast<unsigned int>(roches[id].object_id));
	roches[id].object_id = -1;
}

int click_roche(int object_id)
{
	if (object_id < 0)
		return 0;
	for (int id = 0; id < MAX_ROCHES; id++)
		if (roches[id].object_id == object_id) {
			// The id fits in one byte because MAX_ROCHES is 200.
			uint8_t message[2] = {HARVEST, static_cast<uint8_t>(id)};
			my_tcp_send(server_socket, message, 2);
			return 1;
		}
	return 0;
}

void clear_roches()
{
	for (roche &r : roches)
		r = roche{0, 0, -1};
}

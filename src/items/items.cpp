#include "items/items.h"

#include <GL/gl.h>

#include "client/multiplayer.h"
#include "client/protocol.h"
#include "hud/interface.h"
#include "hud/quickbar.h"
#include "items/storage.h"
#include "render/textures.h"

// Whole run.
int items_win = -1;
// Per connection.
int item_in_hand = -1;
int use_with_slot = -1;
// Options.
int show_item_desc_text = 1;
int item_window_on_drop = 1;

// Per connection.
int item_uid_enabled = 0;
char item_text[300] = "";
int item_text_count = 0;

// The inventory records arrive with the inventory window; until then these
// messages change nothing.
void get_your_items(const uint8_t *, int) {}
void get_new_inventory_item(const uint8_t *, int) {}
void remove_item_from_inventory(int) {}
void get_items_cooldown(const uint8_t *, int) {}

int items_text[81];

void update_item_action_timers(int)
{
}

// Per connection.
item item_list[ITEM_LIST_SIZE];
int item_dragged_quantity = 0;
int item_action_mode = 0;

void draw_item_image(int image_id, int x, int y, int size)
{
	int sheet = image_id / 25 + 1;
	if (image_id < 0 || sheet >= 81 || !items_text[sheet])
		return;
	int cell = image_id % 25;
	float s = (cell % 5) / 5.0f, t = (cell / 5) / 5.0f;
	glEnable(GL_TEXTURE_2D);
	bind_texture(items_text[sheet]);
	glBegin(GL_QUADS);
	emit_textured_quad(s, t, s + 0.2f, t + 0.2f, x, y, x + size, y + size);
	glEnd();
}

// The whole move logic (swaps, stacks) arrives with the inventory window;
// the one message is what the quick-item bar needs.
void move_inventory_item(int from, int to)
{
	if (from < 0 || from >= ITEM_LIST_SIZE || to < 0 || to >= ITEM_LIST_SIZE)
		return;
	uint8_t message[3] = {MOVE_INVENTORY_ITEM, static_cast<uint8_t>(item_list[from].pos), static_cast<uint8_t>(to)};
	my_tcp_send(server_socket, message, sizeof(message));
}

void draw_dragged_item(int index, int from_storage, int small)
{
	(void)index;
	if (from_storage)
		storage_item_dragged = -1;
	else if (small)
		use_with_slot = -1;
	else
		item_in_hand = -1;
	quickbar_dragged_slot = -1;
}

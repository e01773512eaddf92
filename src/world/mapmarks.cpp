#include "world/mapmarks.h"

#include <cstdlib>

// Option.
int map_3d_markers = 1;

void toggle_option_flag(int *flag)
{
	*flag = !*flag;
}

// Whole run.
hash_table *server_marks = nullptr;

void init_server_markings()
{
	destroy_hash_table(server_marks);
	server_marks = create_hash_table(50, hash_fn_int, cmp_fn_int, free);
}

// The marks files and the map's own marks arrive with the map window; until
// then the server's marks live in the table only.
void load_server_markings()
{
	init_server_markings();
}
// Nothing to write yet: 0, as for a table that does not exist.
int save_server_markings()
{
	return 0;
}
void load_all_marks() {}

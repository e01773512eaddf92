// The HUD's files, each read from the fuzzer's bytes as the client reads
// them: the quick-item bar's per-user file (then the bar counted against an
// inventory and drawn nowhere), the continent list "mapinfo.lst" and the
// map marks of a map.
#include "fuzz_support.h"

#include <cstring>

#include "hud/interface.h"
#include "hud/mapwin.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "world/map.h"
#include "world/mapmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	qvfuzz::private_folders();
	const std::string config = get_path_config();
	mkdir(config.c_str(), 0700);
	mkdir((config + "maps").c_str(), 0700);
	safe_strncpy(login_name, "Fuzz", sizeof(login_name));

	FILE *f = fopen((config + "barre_inventaire_fuzz.dat").c_str(), "wb");
	if (f) {
		fwrite(data, 1, size, f);
		fclose(f);
	}
	memset(item_list, 0, sizeof(item_list));
	item_list[0].uid = -1;
	item_list[0].image_id = 3;
	item_list[0].quantity = 2;
	load_quickbar();
	update_quickbar_items(1);
	compact_quickbar();

	qvfuzz::put_data_file("mapinfo.lst", data, size);
	load_mapinfo_list();

	f = fopen((config + "maps/isle.qvm.txt").c_str(), "wb");
	if (f) {
		fwrite(data, 1, size, f);
		fclose(f);
	}
	safe_strncpy(map_file_name, "./maps/isle.qvm", sizeof(map_file_name));
	load_map_marks(map_file_name);
	return 0;
}

// The client core's own files, each read from the fuzzer's bytes as the
// client reads them: the server list, the settings file vd.cfg and the
// knowledge list of the language folder.
#include "fuzz_support.h"

#include "character/knowledge.h"
#include "client/bin_cfg.h"
#include "client/init.h"
#include "client/servers.h"
#include "text/translate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string &folder = qvfuzz::private_folders();

	parse_server_list(reinterpret_cast<const char *>(data), size, "servers.lst");
	for (int i = 0; i < num_servers; i++)
		find_server_profile(servers[i].name);

	// A whole file, and the same bytes where read_bin_cfg finds them.
	if (size >= BIN_CFG_SIZE) {
		bin_cfg cfg = saved_bin_cfg;
		unpack_bin_cfg(data, 1024, 768, &cfg);
	}
	const std::string config = get_path_config();
	mkdir(config.c_str(), 0700);
	FILE *f = fopen((config + "vd.cfg").c_str(), "wb");
	if (f) {
		fwrite(data, 1, size, f);
		fclose(f);
	}
	read_bin_cfg();

	my_strcp(lang, "en");
	mkdir((folder + "languages").c_str(), 0700);
	mkdir((folder + "languages/en").c_str(), 0700);
	qvfuzz::put_data_file("languages/en/knowledge.lst", data, size);
	load_knowledge_list();
	return 0;
}

// Seeds for client_files_fuzz: a server list, a settings file written by
// the client's own writer and a knowledge list, into the folder given.
#include <cstdio>
#include <string>

#include "client/bin_cfg.h"

namespace
{

void write(const std::string &path, const void *data, size_t size)
{
	FILE *f = fopen(path.c_str(), "wb");
	if (f) {
		fwrite(data, 1, size, f);
		fclose(f);
	}
}

void write_text(const std::string &path, const std::string &text)
{
	write(path, text.data(), text.size());
}

} // namespace

int main(int argc, char **argv)
{
	if (argc < 2)
		return 2;
	const std::string out = argv[1];
	write_text(out + "/servers.lst", "# servers\nmain main 127.0.0.1 2000 Local server\n"
	                                "test \ttest\t game.example.org  2001 Test server # comment\r\n");
	bin_cfg cfg = saved_bin_cfg;
	cfg.ground_items = {-20, 40, 300, 200};
	cfg.has_accepted_rules = 1;
	cfg.exp_bars[0] = 3;
	uint8_t bytes[BIN_CFG_SIZE];
	pack_bin_cfg(cfg, bytes);
	write(out + "/vd.cfg", bytes, sizeof(bytes));
	write_text(out + "/knowledge.lst", "1 20 0 1 Forge\n2 300 1 0 Potions de soin\n");
	return 0;
}

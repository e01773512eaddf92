// The magic's outside bytes, picked by byte 0 (the rest is the file or the
// payload): 0 "spells.xml", 1 "creatnecro" (counted, then read into
// tables of the counted size), 2 a quick-spell bar file (read at login,
// then saved), 3 SPELL_CAST, 4 GET_ACTIVE_SPELL_LIST and 5 the other
// active-spell and sigil messages (type in byte 1), each framed with its
// real length and dispatched as the main loop does. Every run then counts
// what each spell lacks and lays the book out, as the windows do.
#include "fuzz_support.h"

#include "character/spells.h"
#include "chat/chat_history.h"
#include "client/dispatch.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "hud/interface.h"

namespace
{

enum selector { SPELLS_XML, CREATNECRO, QUICKSPELL_FILE, CAST, ACTIVE_LIST, OTHER_MESSAGE, SELECTORS };

void prepare()
{
	static bool done = [] {
		qvfuzz::private_folders();
		init_chat_history();
		init_translatables();
		create_tcp_out_mutex();
		safe_strncpy(login_name, "Fuzz", sizeof(login_name));
		return true;
	}();
	(void)done;
}

void dispatch(uint8_t type, const uint8_t *payload, size_t size)
{
	if (size > 32000)
		size = 32000;
	std::string frame(3 + size, '\0');
	frame[0] = static_cast<char>(type);
	frame[1] = static_cast<char>((size + 1) & 0xff);
	frame[2] = static_cast<char>((size + 1) >> 8);
	if (size)
		memcpy(&frame[3], payload, size);
	dispatch_server_message(reinterpret_cast<const uint8_t *>(frame.data()), static_cast<int>(frame.size()));
}

void read_creatures(const std::string &path)
{
	int n = load_creatnecro_file(path.c_str(), 0);
	if (n < 0 || n > 100000)
		return;
	char **names = static_cast<char **>(calloc(static_cast<size_t>(n) + 1, sizeof(char *)));
	int **recipes = static_cast<int **>(calloc(static_cast<size_t>(n) + 1, sizeof(int *)));
	for (int i = 0; i < n; i++)
		recipes[i] = static_cast<int *>(calloc(NECRO_RECIPE_INTS, sizeof(int)));
	necro_creature_names = names;
	necro_creature_recipes = recipes;
	num_necro_creatures = load_creatnecro_file(path.c_str(), 1);
	necro_selected = 0;
	summon_creature(1);
	for (int i = 0; i < n; i++) {
		free(names[i]);
		free(recipes[i]);
	}
	free(names);
	free(recipes);
	necro_creature_names = nullptr;
	necro_creature_recipes = nullptr;
	num_necro_creatures = -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	prepare();
	clear_tcp_out();
	const uint8_t *rest = data + 1;
	size_t length = size - 1;
	switch (data[0] % SELECTORS) {
	case SPELLS_XML:
		load_spells_xml_file(qvfuzz::put_data_file("spells.xml", rest, length).c_str());
		break;
	case CREATNECRO:
		read_creatures(qvfuzz::put_data_file("creatnecro", rest, length));
		break;
	case QUICKSPELL_FILE: {
		std::string path = std::string(get_path_config()) + "/spells_fuzz.dat";
		FILE *f = fopen(path.c_str(), "wb");
		if (f) {
			fwrite(rest, 1, length, f);
			fclose(f);
		}
		load_quickspells();
		save_quickspells();
		break;
	}
	case CAST:
		dispatch(SPELL_CAST, rest, length);
		break;
	case ACTIVE_LIST:
		dispatch(GET_ACTIVE_SPELL_LIST, rest, length);
		break;
	case OTHER_MESSAGE:
		if (length >= 1) {
			const uint8_t types[] = {GET_YOUR_SIGILS, GET_ACTIVE_SPELL, REMOVE_ACTIVE_SPELL, SPELL_ITEM_TEXT};
			dispatch(types[rest[0] % 4], rest + 1, length - 1);
		}
		break;
	}
	update_spell_castability();
	compute_spell_window_layout();
	for (const active_spell &s : active_spells)
		(void)active_spell_seconds_left(s);
	init_chat_history();
	clear_tcp_out();
	return 0;
}

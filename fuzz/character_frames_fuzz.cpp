// The character's server messages and its data file, picked by byte 0 (the
// rest is the payload or the file): 0 HERE_YOUR_STATS, 1 SEND_PARTIAL_STAT,
// 2 GET_KNOWLEDGE_LIST, 3 GET_NEW_KNOWLEDGE, 4 GET_KNOWLEDGE_TEXT, each
// framed with its real length and dispatched as the main loop does, and 5
// the language folder's "knowledge.lst". Every run then reads what the
// windows read: the research texts, the nexus ranks and level shares;
// the console lines printed are cleared again.
#include "fuzz_support.h"

#include "actors/actors.h"
#include "character/floating_messages.h"
#include "character/knowledge.h"
#include "character/stats.h"
#include "chat/chat_history.h"
#include "client/dispatch.h"
#include "client/init.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "text/translate.h"
#include "hud/stats_bar.h"

namespace
{

enum selector { STATS, PARTIAL_STAT, KNOWLEDGE_LIST, NEW_KNOWLEDGE, KNOWLEDGE_TEXT, KNOWLEDGE_FILE, SELECTORS };

void prepare()
{
	static bool done = [] {
		qvfuzz::private_folders();
		init_chat_history();
		init_translatables();
		compute_exp_level_table();
		init_skill_exp_pointers();
		create_tcp_out_mutex();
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	prepare();
	const uint8_t *rest = data + 1;
	size_t length = size - 1;
	switch (data[0] % SELECTORS) {
	case STATS:
		dispatch(HERE_YOUR_STATS, rest, length);
		break;
	case PARTIAL_STAT:
		dispatch(SEND_PARTIAL_STAT, rest, length);
		break;
	case KNOWLEDGE_LIST:
		dispatch(GET_KNOWLEDGE_LIST, rest, length);
		break;
	case NEW_KNOWLEDGE:
		dispatch(GET_NEW_KNOWLEDGE, rest, length);
		break;
	case KNOWLEDGE_TEXT:
		dispatch(GET_KNOWLEDGE_TEXT, rest, length);
		break;
	case KNOWLEDGE_FILE:
		qvfuzz::put_data_file("languages/en/knowledge.lst", rest, length);
		load_knowledge_list();
		break;
	}
	char text[64];
	research_time_left_text(text, sizeof(text));
	(void)research_fraction();
	for (int i = 0; i < SKILL_TABLE_SIZE; i++) {
		int malus = 0;
		(void)nexus_text(own_stats.nexus_combat, &malus);
		(void)skill_level_percent(*skill_table[i].exp, *skill_table[i].next, skill_table[i].level->base);
	}
	for (int i = 0; i < knowledge_category_count && selected_knowledge_category < 0; i++)
		select_knowledge_category(i);
	clear_floating_messages();
	clear_tcp_out();
	// The announcements' lines are freed again, so that a run allocates no
	// more than it frees (else every run is scanned for leaks).
	clear_chat_history();
	return 0;
}

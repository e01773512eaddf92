// Writes the seed corpus of net_fuzz into the folder argv[1]: for every
// server message type a stream of frames of a few plausible sizes, the
// login sequence, and streams that break (overlong and zero lengths).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "client/protocol.h"

namespace
{

typedef std::vector<uint8_t> bytes;

void add_frame(bytes &stream, uint8_t type, const bytes &payload)
{
	stream.push_back(type);
	stream.push_back((uint8_t)((payload.size() + 1) & 0xFF));
	stream.push_back((uint8_t)((payload.size() + 1) >> 8));
	stream.insert(stream.end(), payload.begin(), payload.end());
}

bool write_seed(const std::string &folder, int number, const bytes &content)
{
	std::string path = folder + "/seed_" + std::to_string(number);
	FILE *f = fopen(path.c_str(), "wb");
	if (!f)
		return false;
	bool ok = fwrite(content.data(), 1, content.size(), f) == content.size();
	return fclose(f) == 0 && ok;
}

// A payload of n bytes: a count or kind byte first, then a rising pattern,
// with a zero at the end for the texts.
bytes pattern(size_t n, uint8_t first)
{
	bytes p(n);
	for (size_t i = 0; i < n; i++)
		p[i] = (uint8_t)(i * 7 + 1);
	if (n > 0)
		p[0] = first;
	if (n > 1)
		p[n - 1] = 0;
	return p;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s folder\n", argv[0]);
		return 2;
	}
	const std::string folder = argv[1];
	int number = 0;
	const size_t sizes[] = {0, 1, 2, 4, 6, 8, 17, 21, 30, 64, 262};
	for (int type = 0; type < 256; type++) {
		bytes stream = {(uint8_t)(type & 3 ? 0x04 * (type % 16) : 0x03)};
		for (size_t n : sizes)
			add_frame(stream, (uint8_t)type, pattern(n, (uint8_t)(n % 4)));
		if (!write_seed(folder, number++, stream))
			return 1;
	}
	// A session: opening text, login, the own actor, the clock and a ping.
	bytes session = {0x07};
	add_frame(session, RAW_TEXT, {3, 'B', 'i', 'e', 'n', 'v', 'e', 'n', 'u', 'e'});
	add_frame(session, LOG_IN_OK, {});
	add_frame(session, YOU_ARE, {7, 0});
	bytes actor = pattern(24, 7);
	actor[1] = 0;
	add_frame(session, ADD_NEW_ACTOR, actor);
	add_frame(session, NEW_MINUTE, {0x68, 0x01});
	add_frame(session, COMBAT_INFO, {0, 7, 0, 7, 0, 5, 0, 0, 0});
	add_frame(session, SERVER_PING, {1, 2, 3, 4});
	add_frame(session, SEND_MAP_MARKER, {1, 0, 2, 0, 3, 0, 'm', 0, 't'});
	add_frame(session, INVENTORY_ITEM_TEXT,
		  {0x80, 'T', 'u', ' ', 'a', 's', ' ', 'c', 'r', 0xe9, 0xe9, ' ', '2', ' ', 'P', 'a', 'i', 'n', ' ', 'x',
		   'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'});
	if (!write_seed(folder, number++, session))
		return 1;
	// Broken streams: the largest length, one more, and zero.
	for (uint16_t length_field : {32763, 32764, 0}) {
		bytes broken = {0xfc};
		add_frame(broken, HEART_BEAT, {});
		broken.push_back(RAW_TEXT);
		broken.push_back((uint8_t)(length_field & 0xFF));
		broken.push_back((uint8_t)(length_field >> 8));
		broken.insert(broken.end(), 40, 'x');
		if (!write_seed(folder, number++, broken))
			return 1;
	}
	return 0;
}

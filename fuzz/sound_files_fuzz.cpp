// The sound files read from outside bytes: the first byte chooses which the
// rest becomes. 0: "sound/sound_config.xml" (with an include of the same
// bytes, "sound/more.xml", and the map's areas then tested at a few cells),
// 1: the player's "sound_warnings.txt" (then a chat line of the same bytes
// checked against it), 2: an Ogg file decoded whole, 3: the music list
// "./musiques.xml", 4: a map's playlist (".pll").
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "io/xmlcallbacks.h"
#include "sound/sound.h"

namespace
{

// Wrapper config that pulls "more.xml" in through an external entity, so whatever that file holds
// is parsed as children of sound_config, after one well-formed sound. The file that sound names is
// made in start().
const char *const config_head =
	"<?xml version=\"1.0\"?>\n<!DOCTYPE sound_config [<!ENTITY more SYSTEM \"more.xml\">]>\n"
	"<sound_config><sound name=\"W\"><variant><main_sound>sound/a.ogg</main_sound></variant></sound>"
	"&more;</sound_config>\n";

void start()
{
	// The static initializer runs once per process, so the folders, the lists and files written by
	// earlier inputs are still there in later runs.
	static bool started = [] {
		const std::string &data = qvfuzz::private_folders();
		mkdir((data + "sound").c_str(), 0700);
		mkdir(get_path_config(), 0700);
		qvfuzz::put_data_file("sound/a.ogg", reinterpret_cast<const uint8_t *>("x"), 1);
		xml_register_qv_input_callbacks();
		init_sound_lists();
		return true;
	}();
	(void)started;
}

// The same bytes are parsed twice: first as the whole config, then as the entity inside
// config_head. "more.xml" has to be written before the second load, which expands it.
void read_config(const uint8_t *data, size_t size)
{
	qvfuzz::put_data_file("sound/sound_config.xml", data, size);
	load_sound_config("sound/sound_config.xml");
	qvfuzz::put_data_file("sound/more.xml", data, size);
	qvfuzz::put_data_file("sound/sound_config.xml", reinterpret_cast<const uint8_t *>(config_head),
			      strlen(config_head));
	load_sound_config("sound/sound_config.xml");
	for (int i = 0; i < num_map_sound_defs; i++) {
		// The boundary lookup below takes only coordinates, so the map has to be selected first.
		select_map_sound_def(map_sound_defs[i].id);
		// The cells tested are (0, 0), (5, 2), (100, 50) and (30000, 15000).
		for (int x : {0, 5, 100, 30000})
			get_walk_boundary_sound(x, x / 2);
		for (int b = 0; b < map_sound_defs[i].num_boundaries; b++)
			point_in_boundary(7, 3, &map_sound_defs[i].boundaries[b]);
	}
	get_particle_sound("./particles/fire.part");
	get_tile_type_sound(3, "ours");
}

void read_warnings(const uint8_t *data, size_t size)
{
	std::string path = std::string(get_path_config()) + "sound_warnings.txt";
	FILE *f = fopen(path.c_str(), "wb");
	if (f) {
		if (size)
			fwrite(data, 1, size, f);
		fclose(f);
	}
	qvfuzz::put_data_file("sound/sound_config.xml", reinterpret_cast<const uint8_t *>(config_head),
			      strlen(config_head));
	// read_config() leaves its bytes in this file. Emptying it keeps the config loaded here the
	// same for every input.
	qvfuzz::put_data_file("sound/more.xml", reinterpret_cast<const uint8_t *>(""), 0);
	load_sound_config("sound/sound_config.xml");
	std::string line(reinterpret_cast<const char *>(data), size);
	check_sound_warnings(line.c_str(), static_cast<int>(size));
}

void decode_ogg(const uint8_t *data, size_t size)
{
	std::string path = qvfuzz::put_data_file("sound/fuzz.ogg", data, size);
	ALenum format;
	ALsizei bytes;
	ALfloat frequency;
	free(load_ogg_file(path.c_str(), &format, &bytes, &frequency));
}

void read_music(const uint8_t *data, size_t size)
{
	qvfuzz::put_data_file("musiques.xml", data, size);
	load_music_list();
}

void read_pll(const uint8_t *data, size_t size)
{
	std::string text(reinterpret_cast<const char *>(data), size);
	// The stream reads directly from the string's memory, so text must outlive it.
	FILE *f = fmemopen(text.empty() ? nullptr : &text[0], text.size(), "r");
	if (!f)
		return;
	playlist_song songs[PLAYLIST_SIZE];
	int n = read_playlist(f, songs);
	fclose(f);
	// A name without a terminator inside its array gives a length of at least the array size. The
	// abort makes the fuzzer report that as a crash.
	for (int i = 0; i < n; i++)
		if (strlen(songs[i].file_name) >= sizeof(songs[i].file_name))
			abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	start();
	if (size < 1)
		return 0;
	// The remainder picks the reader, so a first byte of 7 gives 2, the Ogg decoder. A one-byte
	// input hands its reader zero bytes.
	const uint8_t choice = data[0] % 5;
	data++;
	size--;
	if (choice == 0)
		read_config(data, size);
	else if (choice == 1)
		read_warnings(data, size);
	else if (choice == 2)
		decode_ogg(data, size);
	else if (choice == 3)
		read_music(data, size);
	else
		read_pll(data, size);
	return 0;
}

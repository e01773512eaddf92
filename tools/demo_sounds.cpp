// The demo's sounds: short generated tones and noise bursts encoded by
// oggenc into "sound/*.ogg", and "sound/sound_config.xml" naming every
// sound the client asks for by name (interface, connection, items, chat),
// the server's ten sound numbers, footsteps on the island's ground tiles
// (grass, sand, stone, path; paws for the wolves) and the island map's
// areas (the sea wind by default, footsteps on the path near the village,
// the village's own background and its crowd). And the music: three short
// tunes in "music/", the music list "musiques.xml" and the island's
// playlist "music/demo.pll" (the village by day, the whole island by night).
//
//   qv_demo_sounds <data folder>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "sound_files.h"

namespace
{

struct demo_sound {
	const char *name;
	const char *file;
	qvdata::tone sound;
	const char *extra; // further elements of the sound type
};

qvdata::tone beep(int ms, double hz, double amplitude = 0.4)
{
	qvdata::tone t;
	t.ms = ms;
	t.hz = hz;
	t.amplitude = amplitude;
	t.fade_out = true;
	return t;
}

qvdata::tone rumble(int ms, double amplitude)
{
	qvdata::tone t = beep(ms, 0.0, amplitude);
	t.channels = 2;
	return t;
}

// A looped noise at a steady level: a loop that faded out would pulse at
// each turn, and noise has no phase to break where a loop starts again (a
// stream starts its file again wherever it ends, so a tone would click).
qvdata::tone steady_noise(int ms, double amplitude)
{
	qvdata::tone t = rumble(ms, amplitude);
	t.fade_out = false;
	return t;
}

// A stream's sound: stereo at 44.1 kHz, long enough for its four buffers.
qvdata::tone ambience(int ms, double hz, double amplitude)
{
	qvdata::tone t;
	t.ms = ms;
	t.hz = hz;
	t.amplitude = amplitude;
	t.channels = 2;
	t.rate = 44100;
	return t;
}

struct demo_tune {
	int num;
	const char *title;
	const char *file;
	double hz;
};

const demo_tune demo_tunes[] = {
	{0, "Aube sur la lande", "aube.ogg", 330.0},
	{1, "Le Port", "port.ogg", 392.0},
	{2, "La Ronde du village", "ronde.ogg", 262.0},
};

const char *const tunes_artist = "Les Musiciens de Valdrune";

// The island's playlist: the village square by day, then the whole island
// (walk cells 0 to 384) by night.
const char *const island_playlist =
	"180 150 240 210 1 ronde.ogg -- le village, de jour\n"
	"0 0 384 384 0 aube.ogg -- toute l'ile, de nuit\n";

const char *const interface_kind = "<type>client</type><positional>0</positional>";

std::vector<demo_sound> demo_sounds()
{
	return {
		{"Button Click", "click", beep(40, 1200), interface_kind},
		{"Icon Click", "icon", beep(40, 900), interface_kind},
		{"Window Close", "close", beep(60, 600), interface_kind},
		{"Get Item", "get", beep(90, 700), interface_kind},
		{"Drop Item", "drop", beep(90, 350), interface_kind},
		{"Drag Item", "drag", beep(50, 500), interface_kind},
		{"alert1", "alert", beep(250, 880, 0.5), "<type>warnings</type><positional>0</positional>"},
		{"Connected", "connected", beep(200, 660), interface_kind},
		{"Disconnected", "disconnected", beep(300, 220), interface_kind},
		{"Error", "error", beep(150, 180), interface_kind},
		{"Login Error", "login_error", beep(200, 150), interface_kind},
		{"AFK Message", "afk", beep(120, 1000), interface_kind},
		{"Rain", "rain", steady_noise(2000, 0.15), "<type>environmental</type><positional>0</positional><loops>0</loops>"},
		{"Teleport_in", "teleport_in", beep(400, 520), "<distance>30</distance>"},
		{"Teleport_out", "teleport_out", beep(400, 390), "<distance>30</distance>"},
		{"Teleporter", "teleporter", beep(800, 260, 0.2), "<distance>15</distance><loops>0</loops>"},
		{"Thunder1", "thunder1", rumble(1500, 0.6), "<positional>0</positional>"},
		{"Thunder2", "thunder2", rumble(1800, 0.5), "<positional>0</positional>"},
		{"Thunder3", "thunder3", rumble(1200, 0.7), "<positional>0</positional>"},
		{"Thunder4", "thunder4", rumble(2000, 0.4), "<positional>0</positional>"},
		{"Thunder5", "thunder5", rumble(1000, 0.8), "<positional>0</positional>"},
		{"FireBig", "fire", steady_noise(1000, 0.1), "<distance>12</distance><loops>0</loops>"},
		{"Steps Grass", "steps_grass", rumble(300, 0.08), "<type>walking</type><distance>20</distance><loops>0</loops>"},
		{"Steps Sand", "steps_sand", rumble(300, 0.05), "<type>walking</type><distance>20</distance><loops>0</loops>"},
		{"Steps Stone", "steps_stone", beep(300, 90, 0.1), "<type>walking</type><distance>20</distance><loops>0</loops>"},
		{"Steps Path", "steps_path", beep(300, 120, 0.1), "<type>walking</type><distance>20</distance><loops>0</loops>"},
		{"Paws", "paws", beep(300, 160, 0.06), "<type>walking</type><distance>20</distance><loops>0</loops>"},
		{"Sea Wind", "wind", steady_noise(3000, 0.08), "<type>map</type><positional>0</positional><loops>0</loops>"},
		{"Village", "village", ambience(3000, 0.0, 0.1), "<type>map</type><positional>0</positional><loops>0</loops>"},
		{"Foule", "crowd", ambience(3000, 0.0, 0.08), "<type>crowd</type><positional>0</positional><loops>0</loops>"},
	};
}

// The island's ground tiles and their footsteps (1 grass, 2 sand, 3 stone,
// 4 path); wolves walk on paws everywhere.
const char *const tile_types =
	"<tile_type><tiles>1</tiles><actor_types sound=\"Paws\">Loup</actor_types><default>Steps Grass</default></tile_type>\n"
	"<tile_type><tiles>2</tiles><actor_types sound=\"Paws\">Loup</actor_types><default>Steps Sand</default></tile_type>\n"
	"<tile_type><tiles>3</tiles><actor_types sound=\"Paws\">Loup</actor_types><default>Steps Stone</default></tile_type>\n"
	"<tile_type><tiles>4</tiles><actor_types sound=\"Paws\">Loup</actor_types><default>Steps Path</default></tile_type>\n";

// The island (map 0 of the continent list): the sea wind everywhere, the
// path sound on the road into the village.
const char *const island_map =
	"<map id=\"0\" name=\"demo\">\n"
	"  <boundary_def><is_default>1</is_default><background>Sea Wind</background></boundary_def>\n"
	"  <walk_boundary_def><sound>Steps Path</sound><point1>190,160</point1><point2>230,200</point2></walk_boundary_def>\n"
	"  <boundary_def><background>Village</background><point1>180,150</point1><point2>240,210</point2></boundary_def>\n"
	"  <boundary_def><crowd>Foule</crowd><point1>180,150</point1><point2>240,210</point2></boundary_def>\n"
	"</map>\n";

bool write_text(const std::string &path, const std::string &text)
{
	std::string temporary = path + ".tmp";
	FILE *f = fopen(temporary.c_str(), "wb");
	if (!f)
		return false;
	bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
	written = fclose(f) == 0 && written;
	return written && rename(temporary.c_str(), path.c_str()) == 0;
}

// The tunes, the music list and the playlist; false on the first failure.
bool write_music(const std::string &data)
{
	mkdir((data + "/music").c_str(), 0755);
	std::string list = "<?xml version=\"1.0\"?>\n<musiques>\n";
	for (const demo_tune &t : demo_tunes) {
		// As loud as the island's loops (the rain's noise, the village),
		// not above them.
		qvdata::tone tone = ambience(15000, t.hz, 0.12);
		tone.title = t.title;
		tone.artist = tunes_artist;
		if (!qvdata::write_ogg(data + "/music/" + t.file, tone)) {
			fprintf(stderr, "qv_demo_sounds: oggenc failed for music/%s\n", t.file);
			return false;
		}
		list += "<musique num=\"" + std::to_string(t.num) + "\"><nom>" + t.title + "</nom><fichier>" + t.file +
			"</fichier></musique>\n";
	}
	list += "</musiques>\n";
	return write_text(data + "/musiques.xml", list) && write_text(data + "/music/demo.pll", island_playlist);
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: qv_demo_sounds <data folder>\n");
		return 2;
	}
	std::string folder = std::string(argv[1]) + "/sound/";
	mkdir(folder.c_str(), 0755);
	std::string xml = "<?xml version=\"1.0\"?>\n<sound_config>\n";
	for (const demo_sound &s : demo_sounds()) {
		std::string file = std::string("sound/") + s.file + ".ogg";
		if (!qvdata::write_ogg(std::string(argv[1]) + "/" + file, s.sound)) {
			fprintf(stderr, "qv_demo_sounds: oggenc failed for %s\n", file.c_str());
			return 1;
		}
		xml += std::string("<sound name=\"") + s.name + "\"><variant><main_sound>" + file + "</main_sound></variant>" +
		       s.extra + "</sound>\n";
	}
	xml += "<defaults><walking>Steps Grass</walking></defaults>\n";
	xml += "<particle><file>fire_big</file><sound>FireBig</sound></particle>\n";
	xml += "<particle><file>teleporter</file><sound>Teleporter</sound></particle>\n";
	xml += tile_types;
	xml += island_map;
	xml += "</sound_config>\n";
	std::string path = folder + "sound_config.xml";
	if (!write_text(path, xml)) {
		fprintf(stderr, "qv_demo_sounds: cannot write %s\n", path.c_str());
		return 1;
	}
	return write_music(argv[1]) ? 0 : 1;
}

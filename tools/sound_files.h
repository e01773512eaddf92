// Writers of sound files for the demo data tree, the tests and the
// benchmarks: a 16-bit PCM WAV of a tone (a sine, or a falling noise burst
// for thunder-like sounds), and the same encoded to Ogg Vorbis by oggenc.
// Deterministic: the same description gives the same WAV bytes.
#ifndef QV_TOOLS_SOUND_FILES_H
#define QV_TOOLS_SOUND_FILES_H

#include <string>

namespace qvdata
{

struct tone {
	int ms = 100;
	int channels = 1;
	int rate = 22050;
	double hz = 440.0;      // 0: noise
	double amplitude = 0.5; // 0: silence
	bool fade_out = false;  // the amplitude falls to 0 over the tone
	std::string title;      // Ogg comments (oggenc -t, -a); empty: none
	std::string artist;
};

std::string tone_wav(const tone &t);
// Encodes the tone with oggenc (found on PATH, run without a shell) into
// ogg_path; true when oggenc succeeded.
bool write_ogg(const std::string &ogg_path, const tone &t);

} // namespace qvdata

#endif

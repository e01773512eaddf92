/*
 * Synthesises tones as WAV bytes in memory and has oggenc turn them into Ogg files. write_ogg
 * saves tone_wav's result beside the target, waits for the encoder and then deletes the WAV.
 * Header fields and samples all pass through put_le, so the host's byte order doesn't matter.
 */
#include "sound_files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace qvdata
{

namespace
{

void put_le(std::string &s, uint32_t v, int bytes)
{
	for (int i = 0; i < bytes; i++)
		s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A fixed generator, so the noise is the same on every run.
double noise(uint32_t &state)
{
	state = state * 1664525u + 1013904223u;
	// The low bits of such a generator repeat quickly, so the upper 24 are scaled to [-1, 1).
	return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
}

} // namespace

std::string tone_wav(const tone &t)
{
	// Multiplied in 64 bits: 44100 Hz for 60000 ms is 2646000000, too large for a 32-bit int.
	uint32_t frames = static_cast<uint32_t>(static_cast<int64_t>(t.rate) * t.ms / 1000);
	uint32_t data_bytes = frames * t.channels * 2;
	std::string s = "RIFF";
	// The RIFF size omits the first 8 of 44 header bytes: 2205 mono frames give 36 + 4410 = 4446.
	put_le(s, 36 + data_bytes, 4);
	s += "WAVEfmt ";
	put_le(s, 16, 4);
	put_le(s, 1, 2);
	put_le(s, t.channels, 2);
	put_le(s, t.rate, 4);
	put_le(s, t.rate * t.channels * 2, 4);
	put_le(s, t.channels * 2, 2);
	put_le(s, 16, 2);
	s += "data";
	put_le(s, data_bytes, 4);
	uint32_t state = 12345;
	for (uint32_t f = 0; f < frames; f++) {
		double level = t.fade_out ? 1.0 - static_cast<double>(f) / frames : 1.0;
		double wave = t.hz > 0 ? sin(2.0 * M_PI * t.hz * f / t.rate) : noise(state);
		int16_t sample = static_cast<int16_t>(lrint(t.amplitude * level * wave * 32767.0));
		for (int c = 0; c < t.channels; c++)
			put_le(s, static_cast<uint16_t>(sample), 2);
	}
	return s;
}

bool write_ogg(const std::string &ogg_path, const tone &t)
{
	std::string wav_path = ogg_path + ".wav";
	FILE *f = fopen(wav_path.c_str(), "wb");
	if (!f)
		return false;
	std::string wav = tone_wav(t);
	bool written = fwrite(wav.data(), 1, wav.size(), f) == wav.size();
	// fclose goes first so it runs even after a short write; it also reports a failed flush.
	written = fclose(f) == 0 && written;
	// Stays -1 if the spawn fails, which WIFEXITED rejects.
	int status = -1;
	if (written) {
		std::vector<const char *> argv = {"oggenc", "-Q", "-o", ogg_path.c_str()};
		if (!t.title.empty())
			argv.insert(argv.end(), {"-t", t.title.c_str()});
		if (!t.artist.empty())
			argv.insert(argv.end(), {"-a", t.artist.c_str()});
		argv.insert(argv.end(), {wav_path.c_str(), nullptr});
		pid_t pid;
		if (posix_spawnp(&pid, "oggenc", nullptr, nullptr, const_cast<char **>(argv.data()), environ) == 0)
			waitpid(pid, &status, 0);
	}
	remove(wav_path.c_str());
	return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace qvdata

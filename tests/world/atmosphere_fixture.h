// Shared by the atmosphere tests: the data-file fixture of the GUI tests
// (temporary per-user and data folders, logging on, XML through the file
// system), a particle definition file written from its 22 values, and a
// hand-driven clock and random source.
#ifndef QV_TESTS_WORLD_ATMOSPHERE_FIXTURE_H
#define QV_TESTS_WORLD_ATMOSPHERE_FIXTURE_H

#include <cstdint>
#include <string>

#include "gui/gui_fixture.h"
#include "platform/random.h"

namespace atmospheretest
{

// The lines of a particle definition as the editor writes them, with every
// value settable; lines() gives the file text.
struct part_file {
	std::string line[24] = {
		"",
		"2",                     // 1 version
		"4",                     // 2 kind
		"302,1",                 // 3 blend
		"100",                   // 4 count
		"-1",                    // 5 ttl
		"0",                     // 6 texture
		"1.0",                   // 7 size
		"0",                     // 8 random kind
		"-0.1,-0.1,0.0",         // 9 start min
		"0.1,0.1,0.1",           // 10 start max
		"0.0",                   // 11 constraint
		"0.0,0.0,0.01",          // 12 velocity min
		"0.0,0.0,0.02",          // 13 velocity max
		"1.0,0.5,0.0,1.0",       // 14 colour min
		"1.0,0.5,0.0,1.0",       // 15 colour max
		"0.0,0.0,0.0",           // 16 acceleration min
		"0.0,0.0,0.0",           // 17 acceleration max
		"0.0,0.0,0.0,-0.1",      // 18 colour change min
		"0.0,0.0,0.0,-0.1",      // 19 colour change max
		"0",                     // 20 light
		"0.0,0.0,0.0",           // 21 light offset
		"1.0,1.0,1.0",           // 22 light colour
		"",                      // 23 sound (absent)
	};
	// The first `count` lines (22 by default, 23 when a sound is set).
	std::string text(int count = 0) const
	{
		if (count == 0)
			count = line[23].empty() ? 22 : 23;
		std::string out;
		for (int i = 1; i <= count; i++)
			out += line[i] + "\n";
		return out;
	}
};

// A random source of fixed sequence from its seed, so runs repeat.
inline uint32_t &fixed_random_state()
{
	static uint32_t state = 0;
	return state;
}
inline int fixed_random()
{
	uint32_t &s = fixed_random_state();
	s = s * 1103515245u + 12345u;
	return static_cast<int>((s >> 16) & 0x7fff);
}

} // namespace atmospheretest

#endif

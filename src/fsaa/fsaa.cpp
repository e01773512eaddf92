/*
 * Keeps the mask of supported modes and their names. Until init_fsaa_modes has run the mask is 0,
 * so each mode tests as unsupported.
 */
#include "fsaa/fsaa.h"

#include <cstddef>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"

namespace
{

const size_t mode_list_size = 1024;

const char *const fsaa_mode_names[FSAA_MODE_COUNT] = {
	"x0",  "x1",  "x2",  "x3",  "x4",  "x5",  "x6",  "x7",  "x8",  "x9",  "x10",
	"x11", "x12", "x13", "x14", "x15", "x16", "x17", "x18", "x19", "x20", "x21",
	"x22", "x23", "x24", "x25", "x26", "x27", "x28", "x29", "x30", "x31",
};

} // namespace

// Whole run.
uint32_t fsaa_modes = 0;
// Options.
int anti_aliasing = 0;

uint32_t get_fsaa_mode_count()
{
	return FSAA_MODE_COUNT;
}

int is_fsaa_mode_supported(uint32_t mode)
{
	// Shifting a 32-bit value by 32 or more is undefined; the modulo keeps the shift in range, so
	// mode 33 tests bit 1.
	return (fsaa_modes >> (mode % FSAA_MODE_COUNT)) & 1;
}

const char *get_fsaa_mode_name(uint32_t mode)
{
	return mode < FSAA_MODE_COUNT ? fsaa_mode_names[mode] : NULL;
}

void init_fsaa_modes()
{
	fsaa_modes = get_fsaa_modes();

	// Mode 0 is always offered, whatever the probe says of it.
	char list[mode_list_size] = "";
	// The first name goes in alone, so the loop can put a comma before each later one.
	safe_strcat(list, fsaa_mode_names[0], sizeof(list));
	for (uint32_t mode = 1; mode < FSAA_MODE_COUNT; mode++) {
		if (!is_fsaa_mode_supported(mode))
			continue;
		safe_strcat(list, ", ", sizeof(list));
		safe_strcat(list, fsaa_mode_names[mode], sizeof(list));
	}
	LOG_DEBUG("Supported fsaa modes: %s", list);
}

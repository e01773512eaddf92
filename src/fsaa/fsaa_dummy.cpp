#include "fsaa/fsaa.h"

#include "base/qvloggingwrapper.h"

namespace
{

// Modes 0, 2, 4 and 8.
const uint32_t offered_modes = (1u << 0) | (1u << 2) | (1u << 4) | (1u << 8);

} // namespace

// Answers without asking the driver: a sample count that SDL then refuses
// is dropped by the video start-up with a message.
uint32_t get_fsaa_modes()
{
	LOG_DEBUG("Using dummy to get fsaa modes");
	return offered_modes;
}

// Full-scene antialiasing modes: mode n, named "x<n>", means n samples per
// pixel, mode 0 none. init_fsaa_modes records once, before the option table
// is built, which of the 32 modes the machine supports; the option
// "anti_aliasing" then lists mode 0 and the supported ones, and the video
// start-up asks SDL for the chosen sample count. The probe get_fsaa_modes
// is the fixed one of fsaa_dummy, which asks no driver. Client only; main
// thread.
#ifndef QV_FSAA_FSAA_H
#define QV_FSAA_FSAA_H

#include <cstdint>

#define FSAA_MODE_COUNT 32

// Whole run: bit n set when mode n is supported; 0 before init_fsaa_modes.
extern uint32_t fsaa_modes;

// FSAA_MODE_COUNT.
uint32_t get_fsaa_mode_count();
// 1 when mode n (taken modulo 32) is supported, else 0.
int is_fsaa_mode_supported(uint32_t mode);
// "x0" to "x31"; null above 31.
const char *get_fsaa_mode_name(uint32_t mode);
// The probe: the mask of the supported modes.
uint32_t get_fsaa_modes();
// Stores the probe's mask in fsaa_modes and logs the supported names.
void init_fsaa_modes();

// Option (whole run): the chosen position among the modes the option
// lists (not the mode number; fsaa_samples holds that).
extern int anti_aliasing;

#endif

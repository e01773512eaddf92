#include "gui/themes.h"

// Whole run.
int theme_palette_active = 6;   // grey 1
int theme_palette_default = 13; // grey 2
// Options.
char titre_theme[21] = "officiel";

void scan_themes()
{
}

void load_theme(const char *)
{
}

// Interface themes: the colours the chosen theme gives the interface. Until
// a theme is read the defaults stand. Main thread only.
#ifndef QV_GUI_THEMES_H
#define QV_GUI_THEMES_H

// Whole run: colour indexes (0 to 28, code - 127) of the chat lines of
// joined channels that have no colour of their own: the active channel's,
// and the other channels'.
extern int theme_palette_active;
extern int theme_palette_default;

// Option (whole run): the name of the theme loaded at start-up.
extern char titre_theme[21];

// Start-up: lists the theme files and loads the one named (not read yet:
// the defaults stand).
void scan_themes();
void load_theme(const char *name);

#endif

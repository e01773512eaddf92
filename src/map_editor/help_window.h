// The help window and its document, editeur_help.xml.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the help window. Main thread.
#ifndef QV_MAP_EDITOR_HELP_WINDOW_H
#define QV_MAP_EDITOR_HELP_WINDOW_H

extern int help_window_win;
void display_help_window();
// Reads editeur_help.xml (start-up).
void load_help_document();

#endif

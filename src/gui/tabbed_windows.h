// The three tabbed game windows (statistics, help, information): each one
// tab group whose tabs hold other modules' windows, created on first use.
// Main thread only.
#ifndef QV_GUI_TABBED_WINDOWS_H
#define QV_GUI_TABBED_WINDOWS_H

// Whole run: the help window's id (-1 while not created) and the id of its
// tab group.
extern int tab_help_win;
extern int tab_help_collection_id;

#endif

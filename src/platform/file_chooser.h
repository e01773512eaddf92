// A modal file chooser of GTK 2 for the map editor (the client does not
// link GTK): the user picks a file to open or a name to save under; and
// the box that tells the user why a file was refused.
//
// The chooser starts in the given folder with the given filters (labels in
// ISO-8859-1, shown converted to UTF-8; the first one is in force); an open chooser takes only an
// existing file; a save chooser gives a name typed without an extension
// the default one and asks before replacing a file, the one of the name
// so completed too, and the one the caller will really write when it
// changes the name after the chooser (`written_name`: lower-cased, ...)
// ("Remplacer" or "Annuler"; refused, the chooser stays open). The result
// is an
// absolute path, or empty when the user cancelled. GTK must have been
// started (gtk_init); main thread only, and the call returns only once
// the chooser is closed.
#ifndef QV_PLATFORM_FILE_CHOOSER_H
#define QV_PLATFORM_FILE_CHOOSER_H

#include <string>
#include <vector>

struct file_chooser_filter {
	const char *label;   // ISO-8859-1
	const char *pattern; // shell patterns, "*.q3d", several apart by ';'
};

enum file_chooser_kind { CHOOSE_OPEN = 0, CHOOSE_SAVE = 1 };

typedef struct _GtkFileFilter GtkFileFilter;
typedef struct _GtkWidget GtkWidget;

std::string choose_file(file_chooser_kind kind, const file_chooser_filter *filters, int filter_count,
	const char *start_folder, const char *default_extension,
	std::string (*written_name)(const std::string &chosen) = nullptr);
// The parts of a chooser, for choosers kept beside the program's window
// (non-modal): a filter of the label and patterns, floating as GTK makes
// it; a chooser dialog titled (ISO-8859-1) with the stock cancel and open
// or save buttons (accept), local files only, a save one asking before it
// replaces a file.
GtkFileFilter *new_file_filter(const file_chooser_filter &filter);
GtkWidget *new_file_chooser_dialog(file_chooser_kind kind, const char *title);
// A modal box "Erreur" with the text (ISO-8859-1) and an OK button; returns
// once the user closed it.
void show_error_message(const char *text);
// The same box for a text that names files put into it with
// file_name_as_latin1: each name is shown from its own bytes, so that a
// letter ISO-8859-1 lacks (the oe ligature, the euro sign) shows as it is.
void show_error_message_naming(const char *text, const std::vector<std::string> &file_names);
// The name with "." and the extension added when its last component has
// no dot (an empty extension adds nothing).
std::string with_default_extension(const std::string &path, const char *extension);
// ISO-8859-1 text as UTF-8.
std::string latin1_to_utf8(const char *text);
// A file name as the chooser gives it (the file system's bytes: UTF-8, or
// ISO-8859-1 for a name that is not UTF-8) made ISO-8859-1, to be put into
// the French text of a box or a log line; what ISO-8859-1 lacks becomes
// '?'. The name for the file system stays the chooser's.
std::string file_name_as_latin1(const char *name);
// The same name as UTF-8 for a GTK box: its own bytes when they are UTF-8,
// converted from ISO-8859-1 otherwise.
std::string file_name_for_display(const char *name);

#endif

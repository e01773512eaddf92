/*
 * Runs modal GTK dialogs for choosing a file and for showing errors, and converts between the
 * program's Latin-1 text, GTK's UTF-8 and file names in either encoding. For saving, a typed name
 * first gets its default extension and is then checked against the files it would replace, and the
 * dialog runs again until a name is accepted or the user cancels. Error texts are converted to
 * UTF-8 before they reach the shared message box. After closing, both the chooser and the error
 * box handle GTK's pending events.
 */
#include "platform/file_chooser.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

#include <gtk/gtk.h>

// Each byte from 0x80 up becomes two: 0xE9 gives 0xC3 0xA9. The text must be terminated and not
// null.
std::string latin1_to_utf8(const char *text)
{
	std::string utf8;
	for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
		if (*p < 0x80) {
			utf8 += static_cast<char>(*p);
		} else {
			utf8 += static_cast<char>(0xC0 | (*p >> 6));
			utf8 += static_cast<char>(0x80 | (*p & 0x3F));
		}
	}
	return utf8;
}

// Loses information: characters above 0xFF become '?', so the result suits messages but may no
// longer name the file.
std::string file_name_as_latin1(const char *name)
{
	// Not UTF-8: a name written in ISO-8859-1 already.
	if (!g_utf8_validate(name, -1, nullptr))
		return name;
	std::string latin1;
	for (const char *p = name; *p; p = g_utf8_next_char(p)) {
		const gunichar c = g_utf8_get_char(p);
		latin1 += c <= 0xFF ? static_cast<char>(c) : '?';
	}
	return latin1;
}

std::string file_name_for_display(const char *name)
{
	return g_utf8_validate(name, -1, nullptr) ? name : latin1_to_utf8(name);
}

std::string with_default_extension(const std::string &path, const char *extension)
{
	if (!extension || !*extension)
		return path;
	// Only the part after the last slash is searched, so a dot in a folder name does not count:
	// "/a.b/map" with "txt" becomes "/a.b/map.txt". A name with any dot, even a leading or final
	// one, stays as it is.
	const size_t slash = path.find_last_of('/');
	const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
	if (path.find('.', name_start) != std::string::npos)
		return path;
	return path + "." + extension;
}

namespace
{

// GTK asks only about the name as typed; the name the extension completes
// gets the same question here. True when the user lets it be replaced.
bool replace_confirmed(GtkWidget *chooser, const std::string &path)
{
	gchar *shown = g_filename_display_basename(path.c_str());
	// The name goes in through "%s", so a percent sign in it is not read as a format. The accented
	// pieces are Latin-1 literals, while `shown` is UTF-8 already and must not be converted again.
	GtkWidget *question = gtk_message_dialog_new(GTK_WINDOW(chooser), GTK_DIALOG_MODAL,
		GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
		latin1_to_utf8("Un fichier nomm\xe9 \xab ").append(shown).append(
			latin1_to_utf8(" \xbb existe d\xe9j\xe0. Voulez-vous le remplacer ?")).c_str());
	g_free(shown);
	gtk_dialog_add_buttons(GTK_DIALOG(question), "Annuler", GTK_RESPONSE_CANCEL, "Remplacer",
		GTK_RESPONSE_ACCEPT, nullptr);
	// Pressing Enter at once keeps the existing file.
	gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
	const bool yes = gtk_dialog_run(GTK_DIALOG(question)) == GTK_RESPONSE_ACCEPT;
	gtk_widget_destroy(question);
	return yes;
}

// True when the second file exists and is not the first (two names of one
// file on a folder blind to case are one file).
bool another_existing_file(const std::string &first, const std::string &second)
{
	struct stat a, b;
	if (stat(second.c_str(), &b) != 0)
		return false;
	// A first file that cannot be found counts as different, since the second one exists.
	// Otherwise device and inode decide, not the spelling.
	return stat(first.c_str(), &a) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino;
}

void show_error_box(const std::string &utf8)
{
	GtkWidget *box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
		utf8.c_str());
	gtk_window_set_title(GTK_WINDOW(box), "Erreur");
	gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
	gtk_dialog_run(GTK_DIALOG(box));
	gtk_widget_destroy(box);
	while (gtk_events_pending())
		gtk_main_iteration();
}

} // namespace

void show_error_message(const char *text)
{
	show_error_box(latin1_to_utf8(text));
}

void show_error_message_naming(const char *text, const std::vector<std::string> &file_names)
{
	std::string utf8 = latin1_to_utf8(text);
	for (const std::string &name : file_names) {
		// The text holds each name in its Latin-1 form, so that form is searched for and replaced
		// by the real name. A name with a Greek omega, for instance, stands in the text with '?'
		// and gets its omega back here.
		const std::string put = latin1_to_utf8(file_name_as_latin1(name.c_str()).c_str());
		const std::string shown = file_name_for_display(name.c_str());
		// Goes on after the inserted name, so a replacement that contains the searched form is not
		// replaced again. An empty form would match at every position and is skipped.
		for (size_t at = utf8.find(put); !put.empty() && at != std::string::npos;
		     at = utf8.find(put, at + shown.size())) {
			utf8.replace(at, put.size(), shown);
		}
	}
	show_error_box(utf8);
}

GtkFileFilter *new_file_filter(const file_chooser_filter &filter)
{
	GtkFileFilter *made = gtk_file_filter_new();
	gtk_file_filter_set_name(made, latin1_to_utf8(filter.label).c_str());
	const std::string patterns = filter.pattern;
	// Splits at semicolons; the last pattern ends at the string's end. For "*.a;*.b" the ends are
	// 3 and 7, then `from` is 8, past the size of 7, and the loop stops.
	for (size_t from = 0; from <= patterns.size();) {
		const size_t end = std::min(patterns.find(';', from), patterns.size());
		gtk_file_filter_add_pattern(made, patterns.substr(from, end - from).c_str());
		from = end + 1;
	}
	return made;
}

GtkWidget *new_file_chooser_dialog(file_chooser_kind kind, const char *title)
{
	const bool save = kind == CHOOSE_SAVE;
	GtkWidget *dialog = gtk_file_chooser_dialog_new(latin1_to_utf8(title).c_str(), nullptr,
		save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL,
		GTK_RESPONSE_CANCEL, save ? GTK_STOCK_SAVE : GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
	GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
	gtk_file_chooser_set_local_only(chooser, TRUE);
	// This covers the name as typed; choose_file asks about the names derived from it.
	if (save)
		gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
	return dialog;
}

// Returns an empty string when the user cancels. `written_name` may be null; it tells which file a
// save to the completed path would really write, and serves only for the question about replacing.
// The returned path is the completed one.
std::string choose_file(file_chooser_kind kind, const file_chooser_filter *filters, int filter_count,
	const char *start_folder, const char *default_extension, std::string (*written_name)(const std::string &))
{
	const bool save = kind == CHOOSE_SAVE;
	GtkWidget *dialog = new_file_chooser_dialog(kind, save ? "Enregistrer" : "Ouvrir");
	GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
	gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
	for (int i = 0; i < filter_count; i++)
		gtk_file_chooser_add_filter(chooser, new_file_filter(filters[i]));
	if (start_folder && *start_folder)
		gtk_file_chooser_set_current_folder(chooser, start_folder);

	std::string chosen;
	// Each `continue` comes back to this test: with `chosen` still empty the dialog runs again,
	// with a name in it the loop ends.
	while (chosen.empty() && gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
		gchar *name = gtk_file_chooser_get_filename(chooser);
		if (!name)
			continue;
		const std::string typed = name;
		g_free(name);
		if (!save) {
			chosen = typed;
			continue;
		}
		const std::string completed = with_default_extension(typed, default_extension);
		const std::string written = written_name ? written_name(completed) : completed;
		// Refused, the chooser stays open for another name.
		if (completed != typed && g_file_test(completed.c_str(), G_FILE_TEST_EXISTS) &&
			!replace_confirmed(dialog, completed))
			continue;
		// Asks only when the written name is a different existing file, so a completed name that
		// is the same file does not bring the question twice.
		if (another_existing_file(completed, written) && !replace_confirmed(dialog, written))
			continue;
		chosen = completed;
	}
	gtk_widget_destroy(dialog);
	// Let the chooser's window go before the caller draws again.
	while (gtk_events_pending())
		gtk_main_iteration();
	return chosen;
}

/*
 * Keeps two GTK choosers alive between uses and turns their answers into calls of the editor's
 * load and save continuations. A show function makes the filters if need be, builds its chooser
 * the first time, then sets title, filter and folder afresh. The response signal later leads to
 * the button function, which puts the chosen path in the global selected_file, calls the
 * continuation that fits the filter, then frees and nulls the path. The filters are told apart by
 * pointer, so the objects made by init_filters must stay the same for the whole run.
 */
#include "map_editor/open_save_windows.h"

#include <cstring>

#include <gtk/gtk.h>

#include "io/qvpathwrapper.h"
#include "map_editor/confirm_window.h"
#include "map_editor/file_dialogs.h"
#include "map_editor/main.h"
#include "platform/file_chooser.h"

GtkFileFilter *obj_3d_filter = nullptr;
GtkFileFilter *obj_2d_filter = nullptr;
GtkFileFilter *map_filter = nullptr;
GtkFileFilter *particles_filter = nullptr;
std::string obj_3d_folder;
std::string obj_2d_folder;
std::string map_folder;
std::string particles_folder;
std::string map_file_name;
std::string particle_file_name;
GtkWidget *gtk_open_win = nullptr;
GtkWidget *gtk_save_win = nullptr;

namespace
{

const char PROPOSED_NAME[] = "my_map.qvm";

// The filter the save chooser was last shown with.
GtkFileFilter *save_filter = nullptr;

// This module keeps its own reference: the filters outlive any chooser.
GtkFileFilter *kept_filter(const char *label, const char *patterns)
{
	GtkFileFilter *filter = new_file_filter({label, patterns});
	// A new GTK filter starts with a floating reference; sinking it makes that reference this
	// module's own, so the pointers compared later stay valid whatever a chooser does with its
	// own.
	g_object_ref_sink(filter);
	return filter;
}

// The data folder's sub-folder, one slash between them.
std::string data_folder(const char *sub)
{
	std::string folder = datadir;
	// One trailing slash is dropped before one is added: "./" and "." both give "./maps/" for
	// "maps".
	if (!folder.empty() && folder.back() == '/')
		folder.pop_back();
	return folder + "/" + sub + "/";
}

void place(GtkWidget *chooser, const char *title, const char *folder, GtkFileFilter *filter)
{
	gtk_window_set_title(GTK_WINDOW(chooser), latin1_to_utf8(title).c_str());
	// A null filter or an empty folder leaves the chooser as its last showing left it.
	if (filter)
		gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), filter);
	if (folder && *folder)
		gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder);
}

// Accept goes on with the chosen file; cancel and the close box (whose
// response comes first) hide the chooser, which stays for the next use.
void open_answered(GtkDialog *, gint response, gpointer)
{
	if (response == GTK_RESPONSE_ACCEPT)
		open_button_clicked();
	else
		gtk_widget_hide(gtk_open_win);
}

void save_answered(GtkDialog *, gint response, gpointer)
{
	if (response == GTK_RESPONSE_ACCEPT)
		save_button_clicked();
	else
		gtk_widget_hide(gtk_save_win);
}

GtkWidget *new_chooser(file_chooser_kind kind, const char *title, GCallback answered)
{
	GtkWidget *chooser = new_file_chooser_dialog(kind, title);
	g_signal_connect(chooser, "response", answered, nullptr);
	// The GTK handler hides the dialog and returns true, which stops its destruction; the kept
	// pointer would otherwise name a dead widget at the next showing.
	g_signal_connect(chooser, "delete_event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
	return chooser;
}

void build_open_window(const char *title)
{
	gtk_open_win = new_chooser(CHOOSE_OPEN, title, G_CALLBACK(open_answered));
	// Adding all four lets the user change the kind inside the dialog, which is why
	// open_button_clicked asks the chooser for its filter.
	for (GtkFileFilter *filter : {obj_3d_filter, obj_2d_filter, map_filter, particles_filter})
		gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(gtk_open_win), filter);
}

// The chosen file's name in the kind's own record, its folder as the
// kind's start folder.
void remember(std::string *name, std::string *folder)
{
	// With nothing chosen the path is null, and the earlier name and folder stay.
	if (!selected_file)
		return;
	if (name)
		*name = selected_file;
	copy_folder(folder, selected_file);
}

} // namespace

void init_filters()
{
	// map_filter stands for all four, which are made together. The start folders below are set
	// again on each call, so a later call drops the remembered ones.
	if (!map_filter) {
		obj_3d_filter = kept_filter("3D object", "*.q3d;*.q3d.gz");
		obj_2d_filter = kept_filter("2D object", "*.2d0");
		map_filter = kept_filter("Map file", "*.gz;*.qvm;*.qvm.gz");
		particles_filter = kept_filter("Particle file", "*.part");
	}
	obj_3d_folder = data_folder("3dobjects");
	obj_2d_folder = data_folder("2dobjects");
	map_folder = data_folder("maps");
	particles_folder = data_folder("particles");
}

void show_open_window(const char *title, const char *folder, GtkFileFilter *filter)
{
	if (!map_filter)
		init_filters();
	if (!gtk_open_win)
		build_open_window(title);
	place(gtk_open_win, title, folder, filter);
	gtk_widget_show(gtk_open_win);
}

void open_button_clicked()
{
	if (!gtk_open_win)
		return;
	GtkFileChooser *chooser = GTK_FILE_CHOOSER(gtk_open_win);
	const GtkFileFilter *kind = gtk_file_chooser_get_filter(chooser);
	// GTK returns a new string, or null when nothing is chosen. It must live until the
	// continuation has returned, hence the g_free at the end.
	selected_file = gtk_file_chooser_get_filename(chooser);
	if (kind == map_filter) {
		remember(&map_file_name, &map_folder);
		open_map_file_continued();
	} else if (kind == obj_3d_filter) {
		remember(nullptr, &obj_3d_folder);
		open_3d_obj_continued();
	} else if (kind == obj_2d_filter) {
		remember(nullptr, &obj_2d_folder);
		open_2d_obj_continued();
	} else if (kind == particles_filter) {
		remember(&particle_file_name, &particles_folder);
		open_particles_obj_continued();
	}
	g_free(selected_file);
	selected_file = nullptr;
	gtk_widget_hide(gtk_open_win);
}

bool copy_folder(std::string *destination, const char *path)
{
	const char *last = strrchr(path, '/');
	if (!last)
		return false;
	// "/a/b/c.qvm" gives "/a/b", and "/c.qvm" gives an empty folder, which place() then passes
	// over.
	destination->assign(path, last - path);
	return true;
}

void show_save_window(const char *title, const char *folder, const char *name, GtkFileFilter *filter)
{
	if (!map_filter)
		init_filters();
	if (!gtk_save_win)
		gtk_save_win = new_chooser(CHOOSE_SAVE, title, G_CALLBACK(save_answered));
	// The save chooser gets no list of filters to choose from, so the one passed here decides what
	// save_button_clicked writes.
	save_filter = filter;
	place(gtk_save_win, title, folder, filter);
	if (name && *name)
		gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(gtk_save_win), name);
	else
		gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(gtk_save_win), PROPOSED_NAME);
	gtk_widget_show(gtk_save_win);
}

void save_button_clicked()
{
	if (!gtk_save_win)
		return;
	GtkFileChooser *chooser = GTK_FILE_CHOOSER(gtk_save_win);
	selected_file = gtk_file_chooser_get_filename(chooser);
	// Stays false for a particle file, so saving one never ends the editor.
	bool map_written = false;
	if (save_filter == map_filter) {
		if (selected_file)
			map_file_name = selected_file;
		map_written = save_map_file_continued();
	} else if (save_filter == particles_filter) {
		if (selected_file)
			particle_file_name = selected_file;
		save_particle_def_file_continued();
	}
	gtk_file_chooser_unselect_all(chooser);
	g_free(selected_file);
	selected_file = nullptr;
	gtk_widget_hide(gtk_save_win);
	// Only a map on the disk ends the editor: a failed save keeps it open
	// with its map.
	if (quit_request && map_written)
		end_editor();
}

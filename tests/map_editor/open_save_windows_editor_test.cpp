// The editor's choosers kept beside its window, on the test's X display:
// shown, then pumped as the main loop pumps GTK and answered with their
// buttons as a user would, every wait bounded. Each answer is proved by
// what it did: the map loaded, the object placed, the file's bytes.
//
// This program runs without leak detection (tests/CMakeLists.txt): GTK's
// chooser keeps caches in libglib that LeakSanitizer reports at exit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <gtk/gtk.h>

#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "io/zip_archives.h"
#include "map_editor/confirm_window.h"
#include "map_editor/file_dialogs.h"
#include "map_editor/interface.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/open_save_windows.h"
#include "map_editor/particle_hooks.h"
#include "map_editor/particles_window.h"
#include "render/textures.h"
#include "support/main_log.h"
#include "support/small_disk.h"
#include "support/test_support.h"
#include "world/particle_defs.h"
#include "world/particles.h"
#include "world_writers.h"

namespace
{

// A death test's child runs this program again: it takes the parent's
// data folder from here, so that the parent finds what the child wrote.
const char FOLDER_VARIABLE[] = "QV_CHOOSERS_TEST_FOLDER";
const std::chrono::seconds WAIT(60);

// Set while the editor must go on: an exit then (which no assertion would
// see) ends the program with 1 instead of 0.
bool exit_is_a_fault = false;

void fail_an_unexpected_exit()
{
	if (!exit_is_a_fault)
		return;
	fprintf(stderr, "The editor ended where it had to go on\n");
	_exit(1);
}

gboolean keep_awake(gpointer)
{
	return TRUE;
}

// Runs GTK as the editor's main loop does until done() holds; false when
// the wait ran out.
template <class Done>
bool pump_until(Done done)
{
	const guint tick = g_timeout_add(20, keep_awake, nullptr);
	const auto end = std::chrono::steady_clock::now() + WAIT;
	bool reached;
	while (!(reached = done()) && std::chrono::steady_clock::now() < end)
		gtk_main_iteration();
	g_source_remove(tick);
	return reached;
}

bool shown(GtkWidget *chooser)
{
	return chooser && gtk_widget_get_visible(chooser);
}

std::string chosen_in(GtkWidget *chooser)
{
	gchar *name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
	const std::string chosen = name ? name : "";
	g_free(name);
	return chosen;
}

std::string folder_of(GtkWidget *chooser)
{
	gchar *folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
	const std::string shown_folder = folder ? folder : "";
	g_free(folder);
	return shown_folder;
}

// Waits for the chooser on the screen with its folder loaded and the file
// selected (open) or the name typed (save, a name without "/").
bool choose(GtkWidget *chooser, const std::string &file)
{
	const bool save = gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)) == GTK_FILE_CHOOSER_ACTION_SAVE;
	return pump_until([&] {
		if (!gtk_widget_get_mapped(chooser) || folder_of(chooser).empty())
			return false;
		const std::string wanted = save ? folder_of(chooser) + "/" + file : file;
		if (chosen_in(chooser) == wanted)
			return true;
		if (save)
			gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), file.c_str());
		else
			gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(chooser), file.c_str());
		return false;
	});
}

// Waits for the open chooser on the screen in that folder.
bool shown_in(const std::string &folder)
{
	return pump_until([&] { return gtk_widget_get_mapped(gtk_open_win) && folder_of(gtk_open_win) == folder; });
}

void press(GtkWidget *chooser, int response)
{
	gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), response)));
}

// Answers every message box that comes (the question before replacing a
// file, the box telling a refusal) while it lives.
class BoxAnswers
{
public:
	explicit BoxAnswers(bool replace) : replace_(replace) { source_ = g_timeout_add(20, answer, this); }
	~BoxAnswers() { g_source_remove(source_); }
	int seen = 0;
	std::string text; // the last box's, UTF-8

private:
	static gboolean answer(gpointer data)
	{
		BoxAnswers *self = static_cast<BoxAnswers *>(data);
		GList *all = gtk_window_list_toplevels();
		for (GList *l = all; l; l = l->next) {
			if (!GTK_IS_MESSAGE_DIALOG(l->data) || !gtk_widget_get_visible(GTK_WIDGET(l->data)))
				continue;
			gchar *text = nullptr;
			g_object_get(l->data, "text", &text, nullptr);
			self->text = text ? text : "";
			g_free(text);
			self->seen++;
			gtk_dialog_response(GTK_DIALOG(l->data), self->replace_ ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
			break;
		}
		g_list_free(all);
		return TRUE;
	}
	bool replace_;
	guint source_;
};

void fill_definition(particle_def *d, const char *name)
{
	memset(d, 0, sizeof(*d));
	snprintf(d->file_name, sizeof(d->file_name), "%s", name);
	d->kind = PARTICLE_FOUNTAIN;
	d->blend_src = 770, d->blend_dst = 771;
	d->particle_count = 25;
	d->ttl = 9;
	d->particle_size = 1.5f;
	d->colour_max[3] = 1.0f;
	d->sound = 4;
}

class OpenSaveWindows : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		const std::string home = qvtest::use_temporary_home();
		// GTK keeps the chooser's settings and the recent files under the
		// user's folders: the test's own instead.
		setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
		setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
		qvtest::make_dirs(home + "/data");
		init_logging("log");
		int argc = 0;
		char **argv = nullptr;
		ASSERT_TRUE(gtk_init_check(&argc, &argv));
		init_texture_cache();
		install_particle_hooks();
		atexit(fail_an_unexpected_exit);
	}

	void SetUp() override
	{
		// Capitals in the data folder's path, which the particle save must
		// keep (it lower-cases only the name below that folder).
		const char *given = getenv(FOLDER_VARIABLE);
		owns_folder = !given;
		folder = given ? given : "/tmp/QvChoosers." + std::to_string(getpid());
		qvtest::make_dirs(folder);
		char *real = realpath(folder.c_str(), nullptr);
		folder = real;
		free(real);
		set_datadir((folder + "/").c_str());
		snprintf(exec_path, sizeof(exec_path), "%s", folder.c_str());
		ASSERT_EQ(0, chdir(folder.c_str()));
		init_zip_archives();
		init_q3d_cache();
		init_2d_obj_cache();
		init_particles();

		ASSERT_TRUE(qvdata::save_file(folder + "/3dobjects/trees/rock.q3d", qvdata::write_q3d(qvdata::unit_box_mesh("rock.dds"))));
		qvdata::obj_2d_definition fern;
		fern.texture = "fern.dds";
		ASSERT_TRUE(qvdata::save_file(folder + "/2dobjects/plants/fern.2d0", qvdata::write_obj_2d_def(fern)));
		qvtest::make_dirs(folder + "/particles/fires");
		particle_def fire;
		fill_definition(&fire, "particles/fires/fire.part");
		ASSERT_EQ(1, save_particle_def(&fire));
		qvtest::make_dirs(folder + "/maps/old");
		new_map(4, 4);
		ASSERT_EQ(1, save_map((folder + "/maps/old/old.qvm.gz").c_str()));
		new_map(2, 2);
		init_filters();
		cur_mode = MODE_TILE;
		cur_tool = 0;
		quit_request = 0;
		map_file_name.clear();
		particle_file_name.clear();
	}

	void TearDown() override
	{
		exit_is_a_fault = false;
		for (GtkWidget *chooser : {gtk_open_win, gtk_save_win})
			if (chooser)
				gtk_widget_hide(chooser);
		destroy_map();
		end_particles();
		clear_zip_archives();
		ASSERT_EQ(0, chdir("/"));
		if (owns_folder)
			qvtest::run("rm -rf '" + folder + "'");
	}

	// Shows the save chooser with the map filter and saves under the name
	// proposed or typed.
	bool save_map_as(const std::string &typed)
	{
		show_save_window("Enregistrer la carte", map_folder.c_str(), "", map_filter);
		if (!choose(gtk_save_win, typed.empty() ? "my_map.qvm" : typed))
			return false;
		press(gtk_save_win, GTK_RESPONSE_ACCEPT);
		return pump_until([] { return !shown(gtk_save_win); });
	}

	std::string folder;
	bool owns_folder = true;
};

TEST_F(OpenSaveWindows, FiltersAndStartFoldersComeFromTheDataFolder)
{
	EXPECT_EQ(folder + "/3dobjects/", obj_3d_folder);
	EXPECT_EQ(folder + "/2dobjects/", obj_2d_folder);
	EXPECT_EQ(folder + "/maps/", map_folder);
	EXPECT_EQ(folder + "/particles/", particles_folder);
	struct {
		GtkFileFilter *filter;
		const char *name;
		const char *passes; // of the names below, those the filter shows
	} cases[] = {
		{obj_3d_filter, "3D object", "a.q3d|a.q3d.gz|"},
		{obj_2d_filter, "2D object", "a.2d0|"},
		{map_filter, "Map file", "a.q3d.gz|a.gz|a.qvm|a.qvm.gz|"},
		{particles_filter, "Particle file", "a.part|"},
	};
	for (const auto &c : cases) {
		ASSERT_NE(nullptr, c.filter) << c.name;
		EXPECT_STREQ(c.name, gtk_file_filter_get_name(c.filter));
		std::string passes;
		for (const char *file : {"a.q3d", "a.q3d.gz", "a.2d0", "a.gz", "a.qvm", "a.qvm.gz", "a.part", "a.txt"}) {
			GtkFileFilterInfo info;
			memset(&info, 0, sizeof(info));
			info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
			info.display_name = file;
			if (gtk_file_filter_filter(c.filter, &info))
				passes += std::string(file) + "|";
		}
		EXPECT_EQ(c.passes, passes) << c.name;
	}
	// Made once: a second call keeps the filters and sets the folders anew.
	GtkFileFilter *first = map_filter;
	map_folder = "elsewhere";
	init_filters();
	EXPECT_EQ(first, map_filter);
	EXPECT_EQ(folder + "/maps/", map_folder);
}

TEST_F(OpenSaveWindows, CopyFolderKeepsThePathUpToItsLastSlash)
{
	const struct {
		const char *path;
		bool copied;
		const char *folder;
	} cases[] = {
		{"/data/maps/start.qvm", true, "/data/maps"},
		{"/data/maps/", true, "/data/maps"},
		{"/start.qvm", true, ""},
		{"start.qvm", false, "before"},
	};
	for (const auto &c : cases) {
		std::string destination = "before";
		EXPECT_EQ(c.copied, copy_folder(&destination, c.path)) << c.path;
		EXPECT_EQ(c.folder, destination) << c.path;
	}
}

TEST_F(OpenSaveWindows, OpenWindowShowsTheFourFiltersAndHidesOnCancelOrClose)
{
	show_open_window("Ouvrir une carte d'\xe9t\xe9", map_folder.c_str(), map_filter);
	ASSERT_TRUE(shown_in(folder + "/maps"));
	GtkWidget *built = gtk_open_win;
	EXPECT_STREQ("Ouvrir une carte d'\xc3\xa9t\xc3\xa9", gtk_window_get_title(GTK_WINDOW(gtk_open_win)));
	EXPECT_EQ(map_filter, gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(gtk_open_win)));
	std::string names;
	GSList *filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(gtk_open_win));
	for (GSList *f = filters; f; f = f->next)
		names += std::string(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data))) + "|";
	g_slist_free(filters);
	EXPECT_EQ("3D object|2D object|Map file|Particle file|", names);

	press(gtk_open_win, GTK_RESPONSE_CANCEL);
	EXPECT_TRUE(pump_until([] { return !shown(gtk_open_win); }));

	// Shown again: the same chooser with the new title, filter and folder;
	// its close box hides it and keeps it.
	show_open_window("Ouvrir un objet 3D", obj_3d_folder.c_str(), obj_3d_filter);
	ASSERT_TRUE(shown_in(folder + "/3dobjects"));
	EXPECT_EQ(built, gtk_open_win);
	EXPECT_STREQ("Ouvrir un objet 3D", gtk_window_get_title(GTK_WINDOW(gtk_open_win)));
	EXPECT_EQ(obj_3d_filter, gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(gtk_open_win)));
	GdkEvent *close = gdk_event_new(GDK_DELETE);
	close->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(gtk_open_win)));
	gtk_main_do_event(close);
	gdk_event_free(close);
	EXPECT_TRUE(pump_until([] { return !shown(gtk_open_win); }));
	EXPECT_TRUE(GTK_IS_FILE_CHOOSER_DIALOG(gtk_open_win));

	// Nothing was opened.
	EXPECT_EQ(2, tile_map_size_x);
	EXPECT_EQ(MODE_TILE, cur_mode);
	EXPECT_EQ("", map_file_name);
	EXPECT_EQ(nullptr, selected_file);
}

TEST_F(OpenSaveWindows, TheOpenButtonGoesOnByTheFilterInForce)
{
	struct {
		GtkFileFilter *filter;
		const std::string *start;
		std::string file;
		int mode;
		const std::string *remembered;
		std::string folder;
	} cases[] = {
		{map_filter, &map_folder, folder + "/maps/old/old.qvm.gz", MODE_3D, &map_folder, folder + "/maps/old"},
		{obj_3d_filter, &obj_3d_folder, folder + "/3dobjects/trees/rock.q3d", MODE_3D, &obj_3d_folder,
			folder + "/3dobjects/trees"},
		{obj_2d_filter, &obj_2d_folder, folder + "/2dobjects/plants/fern.2d0", MODE_2D, &obj_2d_folder,
			folder + "/2dobjects/plants"},
		{particles_filter, &particles_folder, folder + "/particles/fires/fire.part", MODE_PARTICLES,
			&particles_folder, folder + "/particles/fires"},
	};
	for (const auto &c : cases) {
		cur_mode = MODE_TILE;
		cur_tool = 0;
		show_open_window("Ouvrir", c.start->c_str(), c.filter);
		ASSERT_TRUE(choose(gtk_open_win, c.file)) << c.file;
		press(gtk_open_win, GTK_RESPONSE_ACCEPT);
		ASSERT_TRUE(pump_until([] { return !shown(gtk_open_win); })) << c.file;
		EXPECT_EQ(c.mode, cur_mode) << c.file;
		EXPECT_EQ(c.folder, *c.remembered) << c.file;
		EXPECT_EQ(nullptr, selected_file);
	}
	// The map: loaded, and its name kept.
	EXPECT_EQ(4, tile_map_size_x);
	EXPECT_EQ(folder + "/maps/old/old.qvm.gz", map_file_name);
	// The 3D and 2D objects hang under the mouse, the system is placed.
	ASSERT_LE(0, selected_3d_object);
	EXPECT_STREQ("./3dobjects/trees/rock.q3d", objects_list[selected_3d_object]->file_name);
	ASSERT_LE(0, selected_2d_object);
	EXPECT_STREQ("./2dobjects/plants/fern.2d0", obj_2d_list[selected_2d_object]->file_name);
	EXPECT_EQ(TOOL_SELECT, cur_tool);
	ASSERT_LE(0, selected_particles_object);
	ASSERT_NE(nullptr, particles_list[selected_particles_object]);
	EXPECT_EQ(25, particles_list[selected_particles_object]->def->particle_count);
	EXPECT_EQ(folder + "/particles/fires/fire.part", particle_file_name);
}

TEST_F(OpenSaveWindows, AnOpenWithNothingChosenOrAMapThatIsNoneLeavesTheMap)
{
	// Nothing chosen: the continuation does nothing but the mode.
	show_open_window("Ouvrir une carte", map_folder.c_str(), map_filter);
	ASSERT_TRUE(shown_in(folder + "/maps"));
	gtk_file_chooser_unselect_all(GTK_FILE_CHOOSER(gtk_open_win));
	open_button_clicked();
	EXPECT_FALSE(shown(gtk_open_win));
	EXPECT_EQ(2, tile_map_size_x);
	EXPECT_EQ("", map_file_name);
	EXPECT_EQ(MODE_3D, cur_mode);

	// A file that is no map: told in the box, the map stays.
	qvtest::write_file(folder + "/maps/vide.qvm", "not a map");
	BoxAnswers boxes(false);
	qvtest::take_main_log();
	show_open_window("Ouvrir une carte", map_folder.c_str(), map_filter);
	ASSERT_TRUE(choose(gtk_open_win, folder + "/maps/vide.qvm"));
	press(gtk_open_win, GTK_RESPONSE_ACCEPT);
	ASSERT_TRUE(pump_until([] { return !shown(gtk_open_win); }));
	EXPECT_EQ(1, boxes.seen);
	EXPECT_NE(std::string::npos, boxes.text.find(folder + "/maps/vide.qvm n'est pas une carte")) << boxes.text;
	EXPECT_NE(std::string::npos, qvtest::take_main_log().find("Not a map file: " + folder + "/maps/vide.qvm"));
	EXPECT_EQ(2, tile_map_size_x);
}

TEST_F(OpenSaveWindows, TheSaveWindowProposesMyMapAndWritesTheMap)
{
	new_map(3, 3);
	ASSERT_TRUE(save_map_as(""));
	EXPECT_STREQ("Enregistrer la carte", gtk_window_get_title(GTK_WINDOW(gtk_save_win)));
	EXPECT_EQ(map_filter, gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(gtk_save_win)));
	const std::string written = folder + "/maps/my_map.qvm";
	EXPECT_EQ(written, map_file_name);
	EXPECT_EQ(nullptr, selected_file);
	const std::string bytes = qvtest::read_file(written);
	ASSERT_GT(bytes.size(), 2u);
	EXPECT_EQ("\x1f\x8b", bytes.substr(0, 2)); // gzip
	EXPECT_EQ(0, qvtest::run("gzip -t < '" + written + "'"));
	new_map(2, 2);
	ASSERT_EQ(1, load_map(written.c_str()));
	EXPECT_EQ(3, tile_map_size_x);
}

TEST_F(OpenSaveWindows, TheGivenNameIsSelectedAndReplacedOnlyWhenTheUserSaysSo)
{
	const std::string old = folder + "/maps/old/old.qvm.gz";
	const std::string before = qvtest::read_file(old);
	new_map(5, 5);
	for (bool replace : {false, true}) {
		show_save_window("Enregistrer la carte", map_folder.c_str(), old.c_str(), map_filter);
		ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(gtk_save_win) && chosen_in(gtk_save_win) == old; }))
			<< chosen_in(gtk_save_win);
		EXPECT_EQ(folder + "/maps/old", folder_of(gtk_save_win));
		BoxAnswers boxes(replace);
		press(gtk_save_win, GTK_RESPONSE_ACCEPT);
		ASSERT_TRUE(pump_until([&] { return boxes.seen > 0 && (replace ? !shown(gtk_save_win) : true); }));
		if (!replace) {
			// Refused, the chooser stays for another name; the user cancels.
			EXPECT_TRUE(shown(gtk_save_win));
			EXPECT_EQ(before, qvtest::read_file(old));
			press(gtk_save_win, GTK_RESPONSE_CANCEL);
			ASSERT_TRUE(pump_until([] { return !shown(gtk_save_win); }));
			EXPECT_EQ("", map_file_name);
		}
	}
	EXPECT_EQ(old, map_file_name);
	new_map(2, 2);
	ASSERT_EQ(1, load_map(old.c_str()));
	EXPECT_EQ(5, tile_map_size_x);
}

TEST_F(OpenSaveWindows, TheParticleFilterWritesTheEditedDefinition)
{
	fill_definition(&def, "./particles/edited.part");
	def.particle_count = 321;
	def.ttl = 17;
	show_save_window("Enregistrer les particules", particles_folder.c_str(), "", particles_filter);
	// The proposed name is the map's, whatever the filter.
	ASSERT_TRUE(choose(gtk_save_win, "my_map.qvm"));
	ASSERT_TRUE(choose(gtk_save_win, "feu.part"));
	press(gtk_save_win, GTK_RESPONSE_ACCEPT);
	ASSERT_TRUE(pump_until([] { return !shown(gtk_save_win); }));
	const std::string written = folder + "/particles/feu.part";
	EXPECT_EQ(written, particle_file_name);
	EXPECT_STREQ("./particles/feu.part", def.file_name);
	EXPECT_EQ('2', qvtest::read_file(written)[0]); // the format's version line
	const particle_def *read = load_particle_def("./particles/feu.part");
	ASSERT_NE(nullptr, read);
	EXPECT_EQ(321, read->particle_count);
	EXPECT_EQ(17, read->ttl);
	EXPECT_EQ(PARTICLE_FOUNTAIN, read->kind);
	EXPECT_FLOAT_EQ(1.5f, read->particle_size);
	// No map was written.
	EXPECT_EQ("", map_file_name);
	EXPECT_FALSE(qvtest::path_exists(folder + "/particles/my_map.qvm"));
}

// While a quit is asked, only a written map ends the editor: a failed map
// save is told and keeps it, a particle save keeps it.
TEST_F(OpenSaveWindows, WhileQuittingAFailedSaveOrAParticleSaveKeepsTheEditor)
{
	quit_request = 1;
	exit_is_a_fault = true;
	{
		BoxAnswers boxes(false);
		qvtest::SmallDisk disk;
		EXPECT_TRUE(save_map_as("lourde.qvm"));
		EXPECT_EQ(1, boxes.seen);
		EXPECT_NE(std::string::npos, boxes.text.find("lourde.qvm")) << boxes.text;
	}
	EXPECT_FALSE(qvtest::path_exists(folder + "/maps/lourde.qvm"));
	EXPECT_EQ(folder + "/maps/lourde.qvm", map_file_name);

	fill_definition(&def, "./particles/edited.part");
	show_save_window("Enregistrer les particules", particles_folder.c_str(), "", particles_filter);
	ASSERT_TRUE(choose(gtk_save_win, "quitte.part"));
	press(gtk_save_win, GTK_RESPONSE_ACCEPT);
	ASSERT_TRUE(pump_until([] { return !shown(gtk_save_win); }));
	EXPECT_TRUE(qvtest::path_exists(folder + "/particles/quitte.part"));
	EXPECT_EQ(1, quit_request);
}

// Saving over the map while a quit is asked ends the editor with code 0,
// the map on the disk.
TEST_F(OpenSaveWindows, AMapWrittenWhileQuittingEndsTheEditor)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	setenv(FOLDER_VARIABLE, folder.c_str(), 0);
	EXPECT_EXIT(
		{
			quit_request = 1;
			new_map(6, 6);
			save_map_as("derniere.qvm");
		},
		testing::ExitedWithCode(0), "");
	unsetenv(FOLDER_VARIABLE);
	const std::string written = folder + "/maps/derniere.qvm";
	EXPECT_EQ(0, qvtest::run("gzip -t < '" + written + "'"));
	ASSERT_EQ(1, load_map(written.c_str()));
	EXPECT_EQ(6, tile_map_size_x);
}

} // namespace

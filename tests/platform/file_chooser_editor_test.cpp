// The map editor's GTK 2 file chooser on the test's X display, answered
// from a GTK timeout as a user would: the folder it starts in is loaded
// and the file selected before the answer is given (an earlier answer is
// held back by GTK), every wait bounded. Then the editor's own dialogs on
// it: a map saved under a name inside the editor's folder, and choices
// outside it or too long refused with the editor going on.
//
// This program runs without leak detection (tests/CMakeLists.txt): GTK's
// chooser keeps caches in libglib that LeakSanitizer reports at exit.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <sys/resource.h>

#include <gtk/gtk.h>

#include "base/qvloggingwrapper.h"
#include "map_editor/file_dialogs.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "platform/file_chooser.h"
#include "render/textures.h"
#include "support/main_log.h"
#include "support/small_disk.h"
#include "support/test_support.h"

namespace
{

// What the user does in the chooser.
struct answer_plan {
	std::string select;      // an existing file to select (open)
	std::string type_name;   // a name typed (save)
	bool cancel = false;
	bool confirm_overwrite = false;
	// Seen by the answer.
	std::string folder_seen;
	std::string filter_names;
	int ticks = 0;
	bool answered = false;
	bool asked = false;
	std::string question_text; // the last question or message box's, UTF-8
	std::string shown_by_default; // of "old.qvm" and "new.qvm.gz", those the filter in force shows
};

const int TICK_MS = 20;
const int MAX_TICKS = 1500; // 30 s

GtkWidget *find_toplevel(GType type)
{
	GtkWidget *found = nullptr;
	GList *all = gtk_window_list_toplevels();
	for (GList *l = all; l; l = l->next)
		if (G_TYPE_CHECK_INSTANCE_TYPE(l->data, type) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
			found = GTK_WIDGET(l->data);
	g_list_free(all);
	return found;
}

gboolean answer(gpointer data)
{
	answer_plan *plan = static_cast<answer_plan *>(data);
	if (++plan->ticks > MAX_TICKS) {
		// Give up: cancel whatever is open so the dialog returns.
		if (GtkWidget *d = find_toplevel(GTK_TYPE_DIALOG))
			gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
		return TRUE;
	}
	if (plan->answered) {
		// The overwrite question comes after the chooser's answer; refused,
		// the chooser stays open, and the user then cancels it.
		if (GtkWidget *question = find_toplevel(GTK_TYPE_MESSAGE_DIALOG)) {
			plan->asked = true;
			gchar *text = nullptr;
			g_object_get(question, "text", &text, nullptr);
			plan->question_text = text ? text : "";
			g_free(text);
			gtk_dialog_response(GTK_DIALOG(question), plan->confirm_overwrite ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
			return TRUE;
		}
		if (GtkWidget *chooser = find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) {
			if (plan->asked && !plan->confirm_overwrite)
				gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
			return TRUE;
		}
		// A box telling why the choice was refused may come yet: the
		// caller removes this source once the dialog returned.
		return TRUE;
	}
	GtkWidget *dialog = find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG);
	if (!dialog)
		return TRUE;
	GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
	gchar *folder = gtk_file_chooser_get_current_folder(chooser);
	if (!folder)
		return TRUE;
	plan->folder_seen = folder;
	g_free(folder);
	if (plan->filter_names.empty()) {
		GSList *filters = gtk_file_chooser_list_filters(chooser);
		for (GSList *f = filters; f; f = f->next)
			plan->filter_names += std::string(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data))) + "|";
		g_slist_free(filters);
		if (GtkFileFilter *in_force = gtk_file_chooser_get_filter(chooser))
			for (const char *name : {"old.qvm", "new.qvm.gz"}) {
				GtkFileFilterInfo info;
				memset(&info, 0, sizeof(info));
				info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
				info.display_name = name;
				if (gtk_file_filter_filter(in_force, &info))
					plan->shown_by_default += std::string(name) + "|";
			}
	}
	if (plan->cancel) {
		gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
		plan->answered = true;
		return TRUE;
	}
	if (!plan->select.empty()) {
		gchar *chosen = gtk_file_chooser_get_filename(chooser);
		const bool ready = chosen && plan->select == chosen;
		g_free(chosen);
		if (!ready) {
			gtk_file_chooser_select_filename(chooser, plan->select.c_str());
			return TRUE;
		}
	} else {
		// The typed name counts once the chooser has its folder loaded.
		gchar *chosen = gtk_file_chooser_get_filename(chooser);
		const std::string expected = plan->folder_seen + "/" + plan->type_name;
		const bool ready = chosen && expected == chosen;
		g_free(chosen);
		if (!ready) {
			gtk_file_chooser_set_current_name(chooser, plan->type_name.c_str());
			return TRUE;
		}
	}
	gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
	plan->answered = true;
	return TRUE;
}

std::string run_chooser(answer_plan *plan, file_chooser_kind kind, const std::string &folder,
	const char *extension, std::string (*written_name)(const std::string &) = nullptr)
{
	const file_chooser_filter filters[] = {{"Carte Compress\xe9" "e (*.qvm.gz)", "*.qvm.gz"}, {"Carte Normale(*.qvm)", "*.qvm"}};
	const guint source = g_timeout_add(TICK_MS, answer, plan);
	const std::string chosen = choose_file(kind, filters, 2, folder.c_str(), extension, written_name);
	g_source_remove(source);
	return chosen;
}

class FileChooser : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		const std::string home = qvtest::use_temporary_home();
		// GTK keeps the chooser's settings and the recent files under the
		// user's folders: the test's own instead, so that no run changes
		// what the next one sees, nor the user's.
		setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
		setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
		init_logging("log");
		int argc = 0;
		char **argv = nullptr;
		ASSERT_TRUE(gtk_init_check(&argc, &argv));
	}

	void SetUp() override
	{
		// The chooser shows canonical folders: so do the expectations.
		char *real = realpath(dir.path().c_str(), nullptr);
		folder = real;
		free(real);
		qvtest::make_dirs(folder + "/maps");
		qvtest::write_file(folder + "/maps/old.qvm", "x");
	}

	qvtest::TempDir dir;
	std::string folder;
};

TEST_F(FileChooser, OpenGivesTheSelectedFilesAbsolutePathAndConvertsTheLabels)
{
	answer_plan plan;
	plan.select = folder + "/maps/old.qvm";
	EXPECT_EQ(plan.select, run_chooser(&plan, CHOOSE_OPEN, folder + "/maps/", "qvm"));
	EXPECT_EQ(folder + "/maps", plan.folder_seen);
	EXPECT_EQ("Carte Compress\xc3\xa9" "e (*.qvm.gz)|Carte Normale(*.qvm)|", plan.filter_names);
}

TEST_F(FileChooser, CancelGivesNothing)
{
	answer_plan plan;
	plan.cancel = true;
	EXPECT_EQ("", run_chooser(&plan, CHOOSE_OPEN, folder + "/maps/", "qvm"));
	EXPECT_TRUE(plan.answered);
}

TEST_F(FileChooser, SaveAddsTheDefaultExtensionToANameWithoutOne)
{
	struct {
		const char *typed;
		std::string expected;
	} cases[] = {
		{"carte", "/maps/carte.qvm.gz"},
		{"carte.qvm", "/maps/carte.qvm"},
	};
	for (const auto &c : cases) {
		answer_plan plan;
		plan.type_name = c.typed;
		EXPECT_EQ(folder + c.expected, run_chooser(&plan, CHOOSE_SAVE, folder + "/maps/", "qvm.gz")) << c.typed;
	}
	EXPECT_EQ("a/b.c/name.ext", with_default_extension("a/b.c/name", "ext"));
	EXPECT_EQ("name", with_default_extension("name", ""));
}

TEST_F(FileChooser, SavingOverAFileAsksFirst)
{
	for (bool yes : {false, true}) {
		answer_plan plan;
		plan.type_name = "old.qvm";
		plan.confirm_overwrite = yes;
		const std::string chosen = run_chooser(&plan, CHOOSE_SAVE, folder + "/maps/", "qvm.gz");
		EXPECT_EQ(yes ? folder + "/maps/old.qvm" : "", chosen) << yes;
		EXPECT_TRUE(plan.asked) << yes;
	}
}

TEST_F(FileChooser, ANameTheExtensionCompletesOverAFileAsksFirst)
{
	qvtest::write_file(folder + "/maps/x.qvm.gz", "the old map");
	for (bool yes : {false, true}) {
		answer_plan plan;
		plan.type_name = "x";
		plan.confirm_overwrite = yes;
		const std::string chosen = run_chooser(&plan, CHOOSE_SAVE, folder + "/maps/", "qvm.gz");
		EXPECT_EQ(yes ? folder + "/maps/x.qvm.gz" : "", chosen) << yes;
		EXPECT_TRUE(plan.asked) << yes;
	}
	// A new name is not asked about.
	answer_plan plan;
	plan.type_name = "y";
	EXPECT_EQ(folder + "/maps/y.qvm.gz", run_chooser(&plan, CHOOSE_SAVE, folder + "/maps/", "qvm.gz"));
	EXPECT_FALSE(plan.asked);
}

// A caller that writes the chosen name lower-cased.
std::string lower_cased(const std::string &chosen)
{
	std::string written = chosen;
	for (size_t i = chosen.find_last_of('/') + 1; i < written.size(); i++)
		written[i] = static_cast<char>(tolower(static_cast<unsigned char>(written[i])));
	return written;
}

// The file the caller will really write is asked about in French, typed
// as it is or completed by the extension; a name whose written file is
// new is not.
TEST_F(FileChooser, ANameChangedAfterTheChooserAsksAboutTheFileReallyWritten)
{
	struct {
		const char *typed;
		bool yes;
		std::string expected;
	} cases[] = {
		{"OLD.qvm", false, ""},
		{"OLD.qvm", true, "/maps/OLD.qvm"},
		{"Old", true, "/maps/Old.qvm"},
	};
	for (const auto &c : cases) {
		answer_plan plan;
		plan.type_name = c.typed;
		plan.confirm_overwrite = c.yes;
		const std::string chosen = run_chooser(&plan, CHOOSE_SAVE, folder + "/maps/", "qvm", lower_cased);
		EXPECT_EQ(c.expected.empty() ? "" : folder + c.expected, chosen) << c.typed;
		EXPECT_TRUE(plan.asked) << c.typed;
		EXPECT_EQ("Un fichier nomm\xc3\xa9 \xc2\xab old.qvm \xc2\xbb existe d\xc3\xa9j\xc3\xa0. Voulez-vous le "
			  "remplacer ?",
			plan.question_text)
			<< c.typed;
	}
	answer_plan plan;
	plan.type_name = "NEW.qvm";
	EXPECT_EQ(folder + "/maps/NEW.qvm", run_chooser(&plan, CHOOSE_SAVE, folder + "/maps/", "qvm", lower_cased));
	EXPECT_FALSE(plan.asked);
	EXPECT_EQ("x", qvtest::read_file(folder + "/maps/old.qvm"));
}

// The name a chooser gives, put into the editor's ISO-8859-1 texts: UTF-8
// decoded once, a name that is not UTF-8 taken as ISO-8859-1 already.
TEST(FileNameAsLatin1, DecodesUtf8OnceAndKeepsLatin1Names)
{
	const struct {
		const char *name;
		const char *latin1;
	} cases[] = {
		{"./maps/carte.qvm", "./maps/carte.qvm"},
		{"./maps/Carte d'\xc3\xa9t\xc3\xa9.qvm", "./maps/Carte d'\xe9t\xe9.qvm"},
		{"./maps/Carte d'\xe9t\xe9.qvm", "./maps/Carte d'\xe9t\xe9.qvm"},
		{"\xe2\x82\xac \xc3\xbf", "? \xff"}, // beyond ISO-8859-1, and its last letter
		{"", ""},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.latin1, file_name_as_latin1(c.name)) << c.name;
}

// A continuation of the alternative chooser run on that name: the text of
// the box it showed ("" when none).
// Any continuation: the map save's returns whether it wrote the map.
template <typename Continuation> std::string continuation_box(Continuation continued, const char *name)
{
	answer_plan box;
	box.answered = true; // no chooser: only the box comes
	std::string chosen = name;
	selected_file = &chosen[0];
	const guint source = g_timeout_add(TICK_MS, answer, &box);
	continued();
	g_source_remove(source);
	selected_file = nullptr;
	return box.question_text;
}

// The editor's own dialogs, started in its folder's "maps".
class EditorDialogs : public FileChooser
{
protected:
	void SetUp() override
	{
		FileChooser::SetUp();
		snprintf(exec_path, sizeof(exec_path), "%s", folder.c_str());
		ASSERT_EQ(0, chdir(folder.c_str()));
		init_texture_cache();
		new_map(2, 2);
	}
	void TearDown() override { destroy_map(); }
};

TEST_F(EditorDialogs, SaveWritesTheMapChosenInsideTheEditorsFolder)
{
	answer_plan plan;
	plan.type_name = "nouvelle";
	const guint source = g_timeout_add(TICK_MS, answer, &plan);
	EXPECT_EQ(1, save_map_file());
	g_source_remove(source);
	EXPECT_EQ(folder + "/maps", plan.folder_seen);
	const std::string written = qvtest::read_file(folder + "/maps/nouvelle.qvm.gz");
	ASSERT_GT(written.size(), 2u);
	EXPECT_EQ('\x1f', written[0]); // gzip
	EXPECT_EQ(0, qvtest::run("gzip -t '" + folder + "/maps/nouvelle.qvm.gz'"));
}

TEST_F(EditorDialogs, OpenShowsEveryMapTheClientReadsFirst)
{
	answer_plan plan;
	plan.select = folder + "/maps/old.qvm";
	const guint source = g_timeout_add(TICK_MS, answer, &plan);
	open_map_file(); // not a map: refused, told in a box
	g_source_remove(source);
	EXPECT_EQ("Cartes (*.qvm, *.qvm.gz)|Carte Compress\xc3\xa9" "e (*.qvm.gz)|Carte Normale(*.qvm)|", plan.filter_names);
	EXPECT_EQ("old.qvm|new.qvm.gz|", plan.shown_by_default);
}

TEST_F(EditorDialogs, ARefusedSaveOrOpenIsShownInFrenchAndTheMapStays)
{
	qvtest::write_file(folder + "/maps/vide.qvm", "");
	qvtest::write_file(folder + "/maps/old.qvm.gz", "the old map");
	struct {
		bool save;
		std::string target; // typed (save) or chosen (open)
		const char *shown;  // UTF-8
	} cases[] = {
		{false, folder + "/maps/vide.qvm", "n'est pas une carte"},
		{true, "old.qvm.gz", "Impossible d'\xc3\xa9" "crire la carte ./maps/old.qvm.gz : fichier trop grand"},
	};
	for (const auto &c : cases) {
		answer_plan plan;
		(c.save ? plan.type_name : plan.select) = c.target;
		plan.confirm_overwrite = true;
		const guint source = g_timeout_add(TICK_MS, answer, &plan);
		if (c.save) {
			// A disk that takes no more than a few bytes: the write fails
			// with an error (SIGXFSZ ignored).
			struct rlimit saved, small;
			ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
			void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
			small = saved;
			small.rlim_cur = 16;
			ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
			EXPECT_EQ(0, save_map_file());
			setrlimit(RLIMIT_FSIZE, &saved);
			signal(SIGXFSZ, handler);
		} else {
			open_map_file();
		}
		g_source_remove(source);
		EXPECT_TRUE(plan.asked) << c.target;
		EXPECT_NE(std::string::npos, plan.question_text.find(c.shown)) << plan.question_text;
		EXPECT_EQ(2, tile_map_size_x);
	}
	EXPECT_EQ("the old map", qvtest::read_file(folder + "/maps/old.qvm.gz"));
}

using qvtest::SmallDisk;

// An accented map name, as the chooser gives it (UTF-8, or ISO-8859-1 on a
// disk written so), is shown with its letters in the refusal box and in
// the log's copy of it, and the file system gets the chooser's name.
TEST_F(EditorDialogs, AnAccentedMapNameIsShownRightInTheRefusalBox)
{
	const std::string utf8 = "Carte d'\xc3\xa9t\xc3\xa9", latin1 = "Carte d'\xe9t\xe9";
	qvtest::write_file(folder + "/maps/" + utf8 + ".qvm", "not a map");
	qvtest::write_file(folder + "/maps/" + latin1 + ".qvm", "not a map");
	const std::string beyond = "c\xc5\x93ur \xe2\x82\xac";
	qvtest::write_file(folder + "/maps/" + beyond + ".qvm", "not a map");
	struct {
		bool save;
		std::string target; // typed (save) or chosen (open)
		std::string shown;  // in the box, UTF-8
		std::string logged; // ISO-8859-1 ("": the small disk takes no log line)
	} cases[] = {
		{false, folder + "/maps/" + utf8 + ".qvm", "./maps/" + utf8 + ".qvm n'est pas une carte",
			"Shown: ./maps/" + latin1 + ".qvm n'est pas une carte"},
		{false, folder + "/maps/" + latin1 + ".qvm", "./maps/" + utf8 + ".qvm n'est pas une carte",
			"Shown: ./maps/" + latin1 + ".qvm n'est pas une carte"},
		{true, utf8, "Impossible d'\xc3\xa9" "crire la carte ./maps/" + utf8 + ".qvm.gz : fichier trop grand", ""},
		// Letters ISO-8859-1 lacks: the log has "?", the box the letters.
		{false, folder + "/maps/" + beyond + ".qvm", "./maps/" + beyond + ".qvm n'est pas une carte",
			"Shown: ./maps/c?ur ?.qvm n'est pas une carte"},
	};
	for (const auto &c : cases) {
		answer_plan plan;
		(c.save ? plan.type_name : plan.select) = c.target;
		qvtest::take_main_log();
		const guint source = g_timeout_add(TICK_MS, answer, &plan);
		if (c.save) {
			SmallDisk disk;
			EXPECT_EQ(0, save_map_file());
		} else {
			open_map_file();
		}
		g_source_remove(source);
		EXPECT_TRUE(plan.asked) << c.target;
		EXPECT_NE(std::string::npos, plan.question_text.find(c.shown)) << plan.question_text;
		const std::string log = qvtest::take_main_log();
		if (!c.logged.empty()) {
			EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
		}
		EXPECT_EQ(2, tile_map_size_x);
	}
	EXPECT_FALSE(qvtest::path_exists(folder + "/maps/" + utf8 + ".qvm.gz"));
	// Written, the file has the name as the chooser gave it.
	answer_plan plan;
	plan.type_name = utf8;
	const guint source = g_timeout_add(TICK_MS, answer, &plan);
	EXPECT_EQ(1, save_map_file());
	g_source_remove(source);
	const std::string written = qvtest::read_file(folder + "/maps/" + utf8 + ".qvm.gz");
	ASSERT_GT(written.size(), 2u);
	EXPECT_EQ('\x1f', written[0]); // gzip
}

// A particle definition that cannot be written, from the chooser or from
// its continuation, is told in the same French box as a map, and the old
// file stays as it was.
TEST_F(EditorDialogs, ARefusedParticleSaveIsShownInFrenchAndKeepsTheOldFile)
{
	qvtest::make_dirs(folder + "/particles");
	const std::string old_file = folder + "/particles/ancienne.part";
	qvtest::write_file(old_file, "the old definition");
	qvtest::write_file(folder + "/particles/dossier", "a file, not a folder");

	// Chosen over the old file on a full disk.
	answer_plan plan;
	plan.type_name = "ancienne";
	plan.confirm_overwrite = true;
	qvtest::take_main_log();
	const guint source = g_timeout_add(TICK_MS, answer, &plan);
	{
		SmallDisk disk;
		EXPECT_EQ(0, save_particle_def_file());
	}
	g_source_remove(source);
	EXPECT_EQ(folder + "/particles", plan.folder_seen);
	EXPECT_NE(std::string::npos,
		plan.question_text.find("Impossible d'\xc3\xa9" "crire le fichier ./particles/ancienne.part : fichier trop grand"))
		<< plan.question_text;
	EXPECT_EQ("the old definition", qvtest::read_file(old_file));

	// The continuation, with a path through a file.
	qvtest::take_main_log();
	const std::string shown = continuation_box(save_particle_def_file_continued, "./particles/dossier/nouvelle.part");
	EXPECT_NE(std::string::npos,
		shown.find("Impossible d'\xc3\xa9" "crire le fichier ./particles/dossier/nouvelle.part : un "
			   "dossier du chemin est un fichier"))
		<< shown;
	EXPECT_NE(std::string::npos, qvtest::take_main_log().find("Shown: Impossible d'\xe9" "crire le fichier "
								      "./particles/dossier/nouvelle.part"));
	EXPECT_EQ("a file, not a folder", qvtest::read_file(folder + "/particles/dossier"));
}

// A particle file is written lower-cased: "FIRE_CAMP" typed asks before
// replacing fire_camp.part (refused, the old file stays; accepted, it
// holds the definition, under its lower-case name only); and a refusal
// naming letters ISO-8859-1 lacks shows them in the box.
TEST_F(EditorDialogs, AParticleSaveAsksAboutTheLowerCaseFileItWrites)
{
	qvtest::make_dirs(folder + "/particles");
	const std::string shipped = folder + "/particles/fire_camp.part";
	for (bool yes : {false, true}) {
		qvtest::write_file(shipped, "the shipped fire");
		answer_plan plan;
		plan.type_name = "FIRE_CAMP";
		plan.confirm_overwrite = yes;
		const guint source = g_timeout_add(TICK_MS, answer, &plan);
		EXPECT_EQ(yes ? 1 : 0, save_particle_def_file()) << yes;
		g_source_remove(source);
		EXPECT_TRUE(plan.asked) << yes;
		EXPECT_NE(std::string::npos, plan.question_text.find("\xc2\xab fire_camp.part \xc2\xbb")) << plan.question_text;
		EXPECT_EQ(yes, qvtest::read_file(shipped).rfind("2\n", 0) == 0) << qvtest::read_file(shipped);
		EXPECT_FALSE(qvtest::path_exists(folder + "/particles/FIRE_CAMP.part"));
	}

	qvtest::write_file(folder + "/particles/nulle", "a file, not a folder");
	const std::string shown =
		continuation_box(save_particle_def_file_continued, "./particles/nulle/c\xc5\x93ur \xe2\x82\xac.part");
	EXPECT_NE(std::string::npos, shown.find("./particles/nulle/c\xc5\x93ur \xe2\x82\xac.part :")) << shown;
}

// The map save's continuation tells a refusal in the same box as the
// chooser's save, and the map stays open.
TEST_F(EditorDialogs, ARefusedMapSaveFromTheContinuationIsShownInFrench)
{
	qvtest::make_dirs(folder + "/maps");
	qvtest::write_file(folder + "/maps/dossier", "a file, not a folder");
	qvtest::take_main_log();
	const std::string shown = continuation_box(save_map_file_continued, "./maps/dossier/nouvelle.qvm.gz");
	EXPECT_NE(std::string::npos, shown.find("./maps/dossier/nouvelle.qvm.gz")) << shown;
	EXPECT_NE(std::string::npos, qvtest::take_main_log().find("Shown: Impossible d'ouvrir le fichier en \xe9"
								      "criture : ./maps/dossier/nouvelle.qvm.gz"));
	EXPECT_EQ("a file, not a folder", qvtest::read_file(folder + "/maps/dossier"));
	EXPECT_EQ(2, tile_map_size_x);
}

TEST_F(EditorDialogs, ChoicesOutsideTheFolderOrTooLongAreRefusedAndTheEditorGoesOn)
{
	qvtest::TempDir elsewhere;
	char *other = realpath(elsewhere.path().c_str(), nullptr);
	const std::string outside = std::string(other) + "/map.qvm";
	free(other);
	// Beyond the 260 characters of the open dialog's relative path.
	const std::string deep = folder + "/maps/" + std::string(200, 'd') + "/" + std::string(100, 'n') + ".qvm";
	qvtest::make_dirs(deep.substr(0, deep.find_last_of('/')));
	struct {
		std::string target;
		const char *logged;
		const char *shown; // in the box, UTF-8
	} cases[] = {
		{outside, "Unable to strip off relative path!", "n'est pas dans le dossier de l'\xc3\xa9" "diteur"},
		{deep, "buffer for proper path too small!", "Nom de fichier trop long (259 caract\xc3\xa8res au plus)"},
	};
	for (const auto &c : cases) {
		qvtest::write_file(c.target, "not a map");
		answer_plan plan;
		plan.select = c.target;
		qvtest::take_main_log();
		const guint source = g_timeout_add(TICK_MS, answer, &plan);
		open_map_file();
		g_source_remove(source);
		const std::string log = qvtest::take_main_log();
		EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
		EXPECT_NE(std::string::npos, plan.question_text.find(c.shown)) << plan.question_text;
		// Still running, with the map it had.
		EXPECT_EQ(2, tile_map_size_x);
	}
	// A save name of 127 characters and more does not fit the save's 128.
	answer_plan plan;
	plan.type_name = std::string(120, 's');
	qvtest::take_main_log();
	const guint source = g_timeout_add(TICK_MS, answer, &plan);
	EXPECT_EQ(0, save_map_file());
	g_source_remove(source);
	EXPECT_NE(std::string::npos, qvtest::take_main_log().find("buffer for proper path too small!"));
	EXPECT_NE(std::string::npos, plan.question_text.find("Nom de fichier trop long")) << plan.question_text;
	EXPECT_FALSE(qvtest::path_exists(folder + "/maps/" + std::string(120, 's') + ".qvm.gz"));
}

} // namespace

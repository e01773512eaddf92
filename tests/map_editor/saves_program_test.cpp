// What the real Plainwright saves over files that were there, as a map
// maker saves it (the toolbar's "Sauvegarder", the "Particules" window's
// save icon, names typed into the chooser):
// - in the editor's working folder, seeded from the built data tree as
//   scripts/edit seeds it (tools/seed-editor-data), a particle file and a
//   map saved over shipped names stay the map maker's through a rebuild of
//   the data tree and the seeding of the next run; a particle name typed
//   with capitals ("FIRE_CAMP.part", written lower-cased) is asked about
//   before it replaces fire_camp.part;
// - run without the rights that let root write anywhere, a map and a
//   particle file of mode 0444 are refused with the French box after the
//   question, and stay as they were, mode and bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "editor_program.h"
#include "editor_screen_places.h"
#include "support/test_support.h"

namespace
{

class EditorSaves : public EditorProgram
{
protected:
	// This editor's untitled dialog shown over its chooser: the question
	// before a replacement (GTK's own, or ours for a name changed after
	// the chooser; the location field's completion list, untitled too, is
	// no dialog); "" when there is none.
	static std::string shown_question(pid_t pid)
	{
		std::istringstream found(qvtest::run_output("xdotool search --all --onlyvisible --pid " +
			std::to_string(pid) + " --name '^$' 2>/dev/null"));
		for (std::string window; std::getline(found, window);)
			if (qvtest::run_output("xprop -id " + window + " _NET_WM_WINDOW_TYPE 2>/dev/null")
					.find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos)
				return window;
		return "";
	}

	// The name typed into the chooser "Enregistrer" until the question
	// comes (a chooser still loading its folder drops the keys), the
	// question kept as build/screens/<screen>, answered with the keys,
	// and both gone.
	static bool answer_chooser_and_question(pid_t pid, const std::string &name, const std::string &keys,
		const std::string &screen)
	{
		std::string question;
		for (int tries = 0; tries < 5 && question.empty(); tries++) {
			const std::string chooser = shown_window(pid, "Enregistrer", tries == 0 ? 120000 : 0);
			if (chooser.empty())
				return false;
			{
				qvtest::DisplayLock typing(getenv("DISPLAY") ? getenv("DISPLAY") : "");
				if (!focus(chooser))
					continue;
				qvtest::run("xdotool key ctrl+a type '" + name + "'");
				qvtest::run("xdotool key Return");
			}
			qvtest::await("the question over the chooser", 30, [&](std::string &seen) {
				question = shown_question(pid);
				seen = question.empty() ? "none shown" : "shown";
				return !question.empty();
			});
		}
		if (question.empty()) {
			qvtest::run("import -window root '" + qvtest::screen_path("noquestion_" + screen) + "'");
			return false;
		}
		qvtest::await("the question drawn", qvtest::program_wait_s, [&](std::string &seen) {
			const std::string colours = qvtest::run_output("import -window " + question +
				" png:- 2>/dev/null | identify -format %k - 2>/dev/null");
			seen = colours.empty() ? "no picture of it" : colours + " colours";
			return atoi(colours.c_str()) > 8;
		});
		qvtest::run("import -window root '" + qvtest::screen_path(screen) + "'");
		{
			qvtest::DisplayLock typing(getenv("DISPLAY") ? getenv("DISPLAY") : "");
			if (!focus(question))
				return false;
			qvtest::run("xdotool key " + keys);
		}
		const bool gone = qvtest::await("the question and the chooser gone", qvtest::program_wait_s, [&](std::string &seen) {
			seen = std::string(shown_question(pid).empty() ? "" : "question ") +
				(shown_window(pid, "Enregistrer", 0).empty() ? "" : "chooser");
			return shown_question(pid).empty() && shown_window(pid, "Enregistrer", 0).empty();
		});
		if (!gone)
			qvtest::run("import -window root '" + qvtest::screen_path("failed_" + screen) + "'");
		return gone;
	}

	// The seeding scripts/edit runs before the editor.
	int seed(const std::string &built)
	{
		return qvtest::run("python3 '" QV_SOURCE_DIR "/tools/seed-editor-data' '" + built + "' '" +
			data_.path() + "'");
	}

	// A started editor with the particle window still open, the pointer
	// away from it and a frame drawn (the editor's windows take clicks
	// only once one is). Its buttons are clicked once each, with
	// click_map: a click tried again would open a second chooser.
	pid_t start_editor(const std::vector<std::string> &args = {})
	{
		// A log of this editor's own, so that the start-up wait reads it
		// and not the line of an editor before it.
		fs::remove_all(home_.path() + "/Valdrune/log");
		const pid_t pid = start(args, dumping(chooser_environment()));
		if (!started_up(pid, "Editor started") || on_window(pid, POINTER_MOVED_AWAY) != 0 || !frames_drawn(pid))
			return -1;
		return pid;
	}

	// Our question's answers: its default is "Annuler", "Remplacer" is
	// the next button. GTK's own question has "Replace" as its default.
	static constexpr const char *OUR_REPLACE = "Tab space";
	static constexpr const char *GTK_REPLACE = "Return";
};

mode_t mode_of(const std::string &path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(EditorSaves, FilesSavedOverShippedNamesSurviveARebuildAndTheNextRun)
{
	// The built tree: the shipped particle files and the demo map; the
	// rest of the demo data linked in as it is.
	qvtest::TempDir built;
	qvtest::make_dirs(built.file("particles"));
	qvtest::make_dirs(built.file("maps"));
	for (const char *name : {"particles/fire_camp.part", "particles/bag.part", "maps/demo.qvm"})
		fs::copy_file(std::string(QV_DATA_DIR) + "/" + name, built.file(name));
	link_demo_data({"particles", "maps"});
	ASSERT_EQ(0, seed(built.path()));
	ASSERT_TRUE(fs::is_symlink(data_.file("particles/fire_camp.part")));
	const std::string shipped_fire = qvtest::read_file(built.file("particles/fire_camp.part"));

	pid_t pid = start_editor();
	ASSERT_GT(pid, 0) << child_stderr();
	// The particle window's save icon, "FIRE_CAMP.part": the question
	// names the file really written.
	ASSERT_TRUE(click_map(pid, PARTICLE_WINDOW_SAVE_X, PARTICLE_WINDOW_SAVE_Y));
	ASSERT_TRUE(answer_chooser_and_question(pid, "FIRE_CAMP.part", OUR_REPLACE, "editor_saves_lower_case_question.png"))
		<< child_stderr();
	ASSERT_TRUE(qvtest::await("fire_camp.part written", qvtest::program_wait_s, [&](std::string &seen) {
		seen = fs::is_symlink(data_.file("particles/fire_camp.part")) ? "still the shipped link" : "written";
		return !fs::is_symlink(data_.file("particles/fire_camp.part"));
	}));
	EXPECT_FALSE(fs::exists(data_.file("particles/FIRE_CAMP.part")));
	// The particle window closed, "Sauvegarder", the demo map's name.
	ASSERT_TRUE(click_map(pid, PARTICLE_WINDOW_CLOSE_X, PARTICLE_WINDOW_CLOSE_Y));
	ASSERT_TRUE(click_map(pid, 448, 16));
	ASSERT_TRUE(answer_chooser_and_question(pid, "demo.qvm", GTK_REPLACE, "editor_saves_gtk_question.png"))
		<< child_stderr();
	ASSERT_TRUE(qvtest::await("demo.qvm written", qvtest::program_wait_s, [&](std::string &seen) {
		seen = fs::is_symlink(data_.file("maps/demo.qvm")) ? "still the shipped link" : "written";
		return !fs::is_symlink(data_.file("maps/demo.qvm"));
	}));
	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();
	const std::string fire = qvtest::read_file(data_.file("particles/fire_camp.part"));
	const std::string map = qvtest::read_file(data_.file("maps/demo.qvm"));
	ASSERT_EQ(0u, fire.rfind("2\n", 0)) << fire;
	EXPECT_NE(shipped_fire, fire);
	EXPECT_EQ(0, qvtest::run("gzip -t '" + data_.file("maps/demo.qvm") + "'"));

	// A rebuild writes the whole built tree again, the shipped sources
	// changed; the next run seeds again.
	qvtest::TempDir sources;
	qvtest::make_dirs(sources.file("particles"));
	qvtest::make_dirs(sources.file("maps"));
	qvtest::write_file(sources.file("particles/fire_camp.part"), "2\nrebuilt\n");
	qvtest::write_file(sources.file("particles/bag.part"), "2\nrebuilt bag\n");
	qvtest::write_file(sources.file("maps/demo.qvm"), "a regenerated demo map");
	ASSERT_EQ(0, qvtest::run("cmake -E copy_directory '" + sources.path() + "' '" + built.path() + "'"));
	for (int run = 0; run < 2; run++)
		ASSERT_EQ(0, seed(built.path()));
	EXPECT_EQ(fire, qvtest::read_file(data_.file("particles/fire_camp.part")));
	EXPECT_EQ(map, qvtest::read_file(data_.file("maps/demo.qvm")));
	// What the map maker did not save over follows the build.
	EXPECT_EQ("2\nrebuilt bag\n", qvtest::read_file(data_.file("particles/bag.part")));

	// And the next editor opens in that folder with them.
	pid = start_editor();
	ASSERT_GT(pid, 0) << child_stderr();
	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();
	EXPECT_EQ(fire, qvtest::read_file(data_.file("particles/fire_camp.part")));
	EXPECT_EQ(map, qvtest::read_file(data_.file("maps/demo.qvm")));
}

// As the read-only folder test runs the editor: without the rights that
// let root write anywhere.
TEST_F(EditorSaves, ReadOnlyFilesAreRefusedInFrenchAndKeepTheirBytesAndMode)
{
	link_demo_data({"maps", "particles"});
	qvtest::make_dirs(data_.file("maps"));
	qvtest::make_dirs(data_.file("particles"));
	const std::string map = data_.file("maps/ancienne.qvm.gz");
	const std::string part = data_.file("particles/ancienne.part");
	qvtest::write_file(map, "the old map");
	qvtest::write_file(part, "the old definition");
	ASSERT_EQ(0, chmod(map.c_str(), 0444));
	ASSERT_EQ(0, chmod(part.c_str(), 0444));
	program_ = "/usr/bin/setpriv";
	const pid_t pid = start_editor({"--bounding-set=-dac_override,-dac_read_search", "--", QV_EDITOR_PROGRAM});
	ASSERT_GT(pid, 0) << child_stderr();

	// The particle window's save icon, the old file's name completed by
	// the extension: asked, "Remplacer", refused.
	ASSERT_TRUE(click_map(pid, PARTICLE_WINDOW_SAVE_X, PARTICLE_WINDOW_SAVE_Y));
	ASSERT_TRUE(answer_chooser_and_question(pid, "ancienne", OUR_REPLACE, "editor_read_only_part_question.png"))
		<< child_stderr();
	ASSERT_TRUE(close_error_box(pid, "editor_read_only_part_box.png")) << child_stderr();
	EXPECT_NE(std::string::npos,
		main_log().find("Shown: Impossible d'\xe9" "crire le fichier ./particles/ancienne.part : acc\xe8s refus\xe9"))
		<< main_log();

	// "Sauvegarder" over the old map.
	ASSERT_TRUE(click_map(pid, PARTICLE_WINDOW_CLOSE_X, PARTICLE_WINDOW_CLOSE_Y));
	ASSERT_TRUE(click_map(pid, 448, 16));
	ASSERT_TRUE(answer_chooser_and_question(pid, "ancienne.qvm.gz", GTK_REPLACE, "editor_read_only_map_question.png"))
		<< child_stderr();
	ASSERT_TRUE(close_error_box(pid, "editor_read_only_map_box.png")) << child_stderr();
	EXPECT_NE(std::string::npos,
		main_log().find("Shown: Impossible d'ouvrir le fichier en \xe9" "criture : ./maps/ancienne.qvm.gz "
				"(acc\xe8s refus\xe9)"))
		<< main_log();
	EXPECT_TRUE(frames_drawn(pid) && running(pid)) << "the editor goes on " << child_stderr();
	EXPECT_EQ(0, quit_without_saving(pid)) << child_stderr();

	EXPECT_EQ("the old map", qvtest::read_file(map));
	EXPECT_EQ("the old definition", qvtest::read_file(part));
	EXPECT_EQ(static_cast<mode_t>(0444), mode_of(map));
	EXPECT_EQ(static_cast<mode_t>(0444), mode_of(part));
	for (const char *folder : {"maps", "particles"}) {
		int files = 0;
		for (const auto &entry : fs::directory_iterator(data_.file(folder)))
			files += entry.is_regular_file();
		EXPECT_EQ(1, files) << folder;
	}
}

} // namespace

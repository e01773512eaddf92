// Shared by the tests of the screens before the game: the window fixture's
// OpenGL window (800 x 600, Mesa under Xvfb) with the demo data tree's
// fonts and screen pictures, logging into a temporary per-user folder, XML
// read through the file system, and helpers to read a data file written by
// the test (a temporary data folder while it is read) and to find lines in
// the log.
#ifndef QV_TESTS_CLIENT_SCREENS_FIXTURE_H
#define QV_TESTS_CLIENT_SCREENS_FIXTURE_H

#include <functional>
#include <string>

#include "base/qvloggingwrapper.h"
#include "gui/window_fixture.h"
#include "io/fileutil.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "support/main_log.h"

namespace screentest
{

inline void start_screens()
{
	static bool started = false;
	if (started)
		return;
	started = true;
	qvtest::use_temporary_home();
	qvtest::make_dirs(get_path_config());
	init_logging("log");
	set_log_level(4);
	init_crc_tables();
	init_zip_archives();
	xml_register_qv_input_callbacks();
	wintest::start_program();
}

inline std::string logged()
{
	return qvtest::all_logs();
}

// Runs `read` with a data folder holding only the given files (name,
// content), then returns to the demo data tree.
inline void with_data_files(const std::vector<std::pair<std::string, std::string>> &files,
			    const std::function<void()> &read)
{
	qvtest::TempDir dir;
	for (const auto &file : files) {
		std::string path = dir.path() + "/" + file.first;
		qvtest::make_dirs(path.substr(0, path.find_last_of('/')));
		qvtest::write_file(path, file.second);
	}
	set_datadir((dir.path() + "/").c_str());
	read();
	set_datadir(QV_DATA_DIR "/");
}

class Screens : public wintest::Gui
{
protected:
	static void SetUpTestSuite() { start_screens(); }
	void SetUp() override
	{
		wintest::Gui::SetUp();
		log_start = logged().size();
	}
	std::string logged_here() const
	{
		std::string all = logged();
		return all.size() > log_start ? all.substr(log_start) : std::string();
	}
	size_t log_start = 0;
};

} // namespace screentest

#endif

// Shared by the GUI toolkit's data-file tests: the file system started as
// the client starts it (temporary per-user folder, XML read through the
// file system, logging on), a fresh data folder per test, and the log text
// written so far.
#ifndef QV_TESTS_GUI_GUI_FIXTURE_H
#define QV_TESTS_GUI_GUI_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "support/main_log.h"
#include "support/test_support.h"

namespace guitest
{

class DataFileTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		static bool started = false;
		if (started)
			return;
		qvtest::use_temporary_home();
		init_logging("log");
		set_log_level(2);
		init_crc_tables();
		init_zip_archives();
		xml_register_qv_input_callbacks();
		started = true;
	}

	void SetUp() override
	{
		data_path = data.path() + "/";
		set_datadir(data_path.c_str());
		log_start = logged().size();
	}

	// Writes a file of the data folder, making its folders.
	std::string put_data(const std::string &name, const std::string &content) const
	{
		return put(data_path, name, content);
	}

	static std::string put(const std::string &folder, const std::string &name, const std::string &content)
	{
		std::string path = folder + name;
		qvtest::make_dirs(path.substr(0, path.find_last_of('/')));
		qvtest::write_file(path, content);
		return path;
	}

	static std::string logged()
	{
		return qvtest::all_logs();
	}

	// What this test logged.
	std::string logged_here() const
	{
		std::string all = logged();
		return all.size() > log_start ? all.substr(log_start) : std::string();
	}

	// The error lines this test logged.
	std::string errors_here() const
	{
		std::string errors, text = logged_here();
		size_t start = 0;
		while (start < text.size()) {
			size_t end = text.find('\n', start);
			if (end == std::string::npos)
				end = text.size();
			std::string line = text.substr(start, end - start);
			if (line.find("] Erreur : ") != std::string::npos)
				errors += line + "\n";
			start = end + 1;
		}
		return errors;
	}

	qvtest::TempDir data;
	std::string data_path;
	size_t log_start = 0;
};

} // namespace guitest

#endif

// Helpers shared by the test programs: a temporary folder that removes
// itself, running a real tool, whole-file reading and writing, and what a
// copy of a test program started by the test (a stand-in for a browser, a
// spawned process) records of how it was started.
#ifndef QV_TESTS_TEST_SUPPORT_H
#define QV_TESTS_TEST_SUPPORT_H

#include <string>

namespace qvtest
{

// A fresh folder under the system's temporary folder, removed with all its
// contents when the object goes away.
class TempDir
{
public:
	TempDir();
	~TempDir();
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	const std::string &path() const { return path_; }
	// path() + "/" + name
	std::string file(const std::string &name) const;

private:
	std::string path_;
};

// Runs a shell command, returns its exit status (-1 when it could not run).
int run(const std::string &command);
// Runs a shell command and returns what it wrote on standard output.
std::string run_output(const std::string &command);

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &content);
// How many times part stands in text (occurrences that do not overlap).
int count_of(const std::string &text, const std::string &part);
// Creates every folder of `path` (like mkdir -p).
void make_dirs(const std::string &path);
bool path_exists(const std::string &path);

// Writes through a temporary file renamed over `path`: a reader polling for
// the file never sees half of it.
void write_file_atomically(const std::string &path, const std::string &content);

// In a started copy: its arguments, an "arg:<text>" line each (the
// program's name first), and the descriptors it inherited beyond the
// standard three, an "fd:<number>" line each.
std::string own_argument_lines();
std::string inherited_descriptor_lines();

// Points the per-user folder at a new temporary folder for the rest of the
// program (sets VALDRUNE_HOME); returns it.
std::string use_temporary_home();

} // namespace qvtest

#endif

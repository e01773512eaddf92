/*
 * Helpers over the shell, the file system and /proc for the test programs. Tests take a scratch
 * folder from TempDir, fill it with the file functions and start tools through run or run_output;
 * making and removing folders goes through run too, with shell_quote around the path. The last two
 * functions turn a process's own arguments and descriptors into text lines.
 */
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace qvtest
{

namespace
{
// Closes the quotes at each single quote, adds it escaped and opens them again: a'b becomes
// 'a'\''b'.
std::string shell_quote(const std::string &s)
{
	std::string out = "'";
	for (char c : s) {
		if (c == '\'')
			out += "'\\''";
		else
			out += c;
	}
	return out + "'";
}
} // namespace

TempDir::TempDir()
{
	const char *base = getenv("TMPDIR");
	std::string pattern = std::string(base && *base ? base : "/tmp") + "/qvtest.XXXXXX";
	// mkdtemp writes the chosen name over the X's, so it needs a buffer it may change.
	char *made = mkdtemp(&pattern[0]);
	if (!made)
		throw std::runtime_error("mkdtemp failed");
	path_ = made;
}

TempDir::~TempDir()
{
	run("rm -rf " + shell_quote(path_));
}

std::string TempDir::file(const std::string &name) const
{
	return path_ + "/" + name;
}

int run(const std::string &command)
{
	int status = system(command.c_str());
	if (status == -1 || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

std::string run_output(const std::string &command)
{
	std::string out;
	FILE *p = popen(command.c_str(), "r");
	if (!p)
		return out;
	char buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
		out.append(buf, n);
	pclose(p);
	return out;
}

std::string read_file(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

void write_file(const std::string &path, const std::string &content)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << content;
}

void make_dirs(const std::string &path)
{
	run("mkdir -p " + shell_quote(path));
}

bool path_exists(const std::string &path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

std::string use_temporary_home()
{
	// Made by the first call and kept until the program exits; later calls return the same folder.
	static TempDir home;
	setenv("VALDRUNE_HOME", home.path().c_str(), 1);
	return home.path();
}

int count_of(const std::string &text, const std::string &part)
{
	int n = 0;
	// The search goes on behind the match, so part must not be empty; "aaa" holds "aa" once.
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
		n++;
	return n;
}

void write_file_atomically(const std::string &path, const std::string &content)
{
	const std::string temp = path + ".tmp";
	write_file(temp, content);
	rename(temp.c_str(), path.c_str());
}

std::string own_argument_lines()
{
	std::string text;
	std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
	std::string arg;
	while (std::getline(cmdline, arg, '\0'))
		text += "arg:" + arg + "\n";
	return text;
}

std::string inherited_descriptor_lines()
{
	std::string text;
	DIR *fds = opendir("/proc/self/fd");
	if (!fds)
		return text;
	int listing = dirfd(fds);
	while (dirent *e = readdir(fds)) {
		int fd = atoi(e->d_name);
		// The descriptor of this listing is open as well, but was not inherited.
		if (e->d_name[0] != '.' && fd > 2 && fd != listing)
			text += "fd:" + std::to_string(fd) + "\n";
	}
	closedir(fds);
	return text;
}

} // namespace qvtest

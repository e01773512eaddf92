/*
 * Runs the real program as a child process in a data folder and a home folder of its own, then
 * reads back what it wrote. A test first fills the data folder and, where needed, the profile;
 * start() forks and executes the program there. started_up() polls the child's log for a mark,
 * while wait_for() collects its end. The child is reaped by whichever call first sees it ended, so
 * its exit status can be had only once.
 */
#include "program_fixture.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "client/bin_cfg.h"

namespace qvtest
{

namespace fs = std::filesystem;

// Names in own_files get no link, so the test can write real files there instead of writing
// through to the shared data. create_symlink throws when the name exists, so link once per folder,
// before writing files of those names.
void ProgramTest::link_demo_data(const std::vector<std::string> &own_files)
{
	for (const auto &entry : fs::directory_iterator(QV_DATA_DIR)) {
		const std::string name = entry.path().filename().string();
		bool own = false;
		for (const std::string &o : own_files)
			own = own || name == o;
		if (!own)
			fs::create_symlink(entry.path(), fs::path(data_.path()) / name);
	}
}

void ProgramTest::use_english_data()
{
	link_demo_data({"servers.lst", "vd.ini", "languages"});
	write_file(data_.file("vd.ini"), "#language = \"en\"\n#autoupdate = 0\n");
	make_dirs(data_.file("languages/en"));
	write_file(data_.file("languages/en/rules.xml"), "<rules><title>Rules</title></rules>\n");
}

void ProgramTest::write_server_list(uint16_t port, const std::string &description)
{
	write_file(data_.file("servers.lst"), "main main 127.0.0.1 " + std::to_string(port) + " " + description + "\n");
}

void ProgramTest::accept_rules()
{
	// Fields other than the acceptance keep the values this process holds in saved_bin_cfg.
	bin_cfg cfg = saved_bin_cfg;
	cfg.has_accepted_rules = 1;
	uint8_t bytes[BIN_CFG_SIZE];
	pack_bin_cfg(cfg, bytes);
	make_dirs(home_.path() + "/Valdrune/main");
	write_file(profile_file("vd.cfg"), std::string(reinterpret_cast<char *>(bytes), sizeof(bytes)));
}

void ProgramTest::use_update_mirror(const std::string &mirror_host, uint16_t server_port)
{
	use_english_data();
	// Replaces the vd.ini that use_english_data() has just written, so it must come after that
	// call.
	write_file(data_.file("vd.ini"), "#language = \"en\"\n#autoupdate = 1\n");
	write_file(data_.file("mirrors.lst"), mirror_host + "\n");
	write_server_list(server_port, "test");
	accept_rules();
}

std::string ProgramTest::profile_file(const std::string &name) const
{
	return home_.path() + "/Valdrune/main/" + name;
}

std::string ProgramTest::main_log() const
{
	const std::string folder = home_.path() + "/Valdrune/log";
	if (!fs::exists(folder))
		return "";
	for (const auto &entry : fs::directory_iterator(folder))
		if (entry.path().filename().string().rfind("main_", 0) == 0)
			return read_file(entry.path().string());
	return "";
}

std::string ProgramTest::logs() const
{
	std::string all;
	const std::string folder = home_.path() + "/Valdrune/log";
	if (fs::exists(folder))
		for (const auto &entry : fs::directory_iterator(folder))
			all += read_file(entry.path().string());
	return all;
}

std::string ProgramTest::child_stderr() const
{
	return read_file(data_.file("stderr.txt"));
}

std::string ProgramTest::child_stdout() const
{
	return read_file(data_.file("stdout.txt"));
}

std::vector<std::string> ProgramTest::counted(std::vector<std::string> environment) const
{
	// Appended last: start() sets the items in order, so these win over a caller's item of the
	// same name.
	for (const std::string &item : frames_.environment(QV_PROGRAM_SEAMS))
		environment.push_back(item);
	return environment;
}

pid_t ProgramTest::start(const std::vector<std::string> &args, const std::vector<std::string> &environment)
{
	unlink(frames_.path().c_str()); // an earlier run's figures
	pid_t pid = fork();
	if (pid != 0)
		return pid;
	if (chdir(data_.path().c_str()) != 0)
		_exit(126);
	setenv("VALDRUNE_HOME", home_.path().c_str(), 1);
	setenv("SDL_VIDEODRIVER", "x11", 1);
	setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
	setenv("LD_PRELOAD", QV_PROGRAM_SEAMS, 1);
	// Applied after the settings above, so an item can override them. The split is at the first
	// equals sign: "A=b=c" sets A to "b=c".
	for (const std::string &item : environment) {
		const size_t equals = item.find('=');
		if (equals != std::string::npos)
			setenv(item.substr(0, equals).c_str(), item.substr(equals + 1).c_str(), 1);
	}
	// The seams come before the sanitizer's runtime in the child.
	std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
	setenv("ASAN_OPTIONS", (asan + ":verify_asan_link_order=0").c_str(), 1);
	int err = open(data_.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	dup2(err, 2);
	int out = open(data_.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	dup2(out, 1);
	// argv holds pointers into program and copies, which must stay unchanged until execv().
	std::vector<char *> argv;
	std::string program = program_;
	argv.push_back(&program[0]);
	std::vector<std::string> copies = args;
	for (std::string &a : copies)
		argv.push_back(&a[0]);
	argv.push_back(nullptr);
	// A pending alarm survives execv(), so a hung child gets SIGALRM even if no one waits for it.
	alarm(child_timeout_s);
	execv(program.c_str(), argv.data());
	_exit(127);
}

int ProgramTest::run(const std::vector<std::string> &args, const std::vector<std::string> &environment)
{
	return wait_for(start(args, environment));
}

bool ProgramTest::started_up(pid_t pid, const std::string &mark)
{
	for (int waited = 0; waited < child_timeout_s * 10; waited++) {
		if (main_log().find(mark) != std::string::npos)
			return true;
		int status;
		// This reaps the ended child; a later wait_for() on it returns -1000.
		if (waitpid(pid, &status, WNOHANG) == pid)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	return false;
}

// Gives the exit code, the negated signal number (-11 for a SIGSEGV on Linux), or -1000 on timeout
// or when waitpid() fails.
int ProgramTest::wait_for(pid_t pid, int max_seconds)
{
	int status = 0;
	for (int waited = 0; waited < max_seconds * 100; waited++) {
		pid_t ended = waitpid(pid, &status, WNOHANG);
		if (ended == pid)
			return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
		if (ended < 0)
			return -1000;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	kill(pid, SIGKILL);
	waitpid(pid, &status, 0);
	return -1000;
}

bool ProgramTest::running(pid_t pid)
{
	int status;
	// Zero means not ended yet.
	return waitpid(pid, &status, WNOHANG) == 0;
}

} // namespace qvtest

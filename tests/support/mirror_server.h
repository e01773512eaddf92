// Runs tools/mirror_server.py for a test: the update mirror on a free port
// of 127.0.0.1, serving the folder root() (the test puts its files there,
// under "~kor/updates1950/" for the data-file updater). The answer of a
// file can misbehave by its mode (set_mode, before start()). Every wait is
// bounded; the server is killed when the object goes.
#ifndef QV_TESTS_MIRROR_SERVER_H
#define QV_TESTS_MIRROR_SERVER_H

#include <csignal>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

namespace qvtest
{

class MirrorServer
{
public:
	MirrorServer() { make_dirs(root()); }
	~MirrorServer() { stop(); }
	MirrorServer(const MirrorServer &) = delete;
	MirrorServer &operator=(const MirrorServer &) = delete;

	// The served folder, and the data-file updater's folder inside it.
	std::string root() const { return dir_.file("root"); }
	std::string updates_folder() const { return root() + "/~kor/updates1950"; }
	// Writes a served file under the data-file updater's folder.
	void put(const std::string &path, const std::string &content) const
	{
		const std::string full = updates_folder() + "/" + path;
		make_dirs(full.substr(0, full.rfind('/')));
		write_file(full, content);
	}
	// The mode of one path (relative to root(); "*" for every other).
	void set_mode(const std::string &path, const std::string &mode) { modes_[path] = mode; }
	// The pause between two bytes of a "trickle" answer (before start()).
	void set_trickle_seconds(double seconds) { trickle_seconds_ = seconds; }
	// The port answers no connection at all (before start()): its backlog
	// is full, so every SYN is dropped.
	void set_black_hole() { black_hole_ = true; }

	// Starts the server; true once it has written its port.
	bool start(double stall_seconds = 60)
	{
		std::string json = "{";
		for (const auto &m : modes_)
			json += (json.size() > 1 ? ", \"" : "\"") + m.first + "\": \"" + m.second + "\"";
		write_file(dir_.file("modes.json"), json + "}");
		const std::string script = std::string(QV_SOURCE_DIR) + "/tools/mirror_server.py";
		const std::string port_file = dir_.file("port"), stall = std::to_string(stall_seconds),
				  trickle = std::to_string(trickle_seconds_);
		pid_ = fork();
		if (pid_ == 0) {
			execlp("python3", "python3", script.c_str(), "--root", root().c_str(), "--port-file",
			       port_file.c_str(), "--log", dir_.file("requests").c_str(), "--modes",
			       dir_.file("modes.json").c_str(), "--timeout", "600", "--stall-seconds", stall.c_str(),
			       "--trickle-seconds", trickle.c_str(), "--sent", dir_.file("sent").c_str(),
			       black_hole_ ? "--black-hole" : (char *)nullptr, (char *)nullptr);
			_exit(127);
		}
		for (int waited = 0; waited < 1000 && port_ == 0; waited++) {
			if (path_exists(port_file))
				port_ = (uint16_t)std::stoi(read_file(port_file));
			else if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
				pid_ = -1;
				break;
			} else
				usleep(10000);
		}
		return port_ != 0;
	}
	void stop()
	{
		if (pid_ > 0) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
		}
		pid_ = -1;
	}

	uint16_t port() const { return port_; }
	// "127.0.0.1:<port>", as a mirrors.lst line names it.
	std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
	// The paths asked for, in order (each line: path, Host, If-None-Match).
	std::vector<std::string> requested_paths() const
	{
		std::vector<std::string> paths;
		const std::string log = path_exists(dir_.file("requests")) ? read_file(dir_.file("requests")) : "";
		size_t start = 0;
		while (start < log.size()) {
			size_t end = log.find('\n', start);
			if (end == std::string::npos)
				end = log.size();
			const std::string line = log.substr(start, end - start);
			paths.push_back(line.substr(0, line.find('\t')));
			start = end + 1;
		}
		return paths;
	}
	std::string request_log() const
	{
		return path_exists(dir_.file("requests")) ? read_file(dir_.file("requests")) : "";
	}
	// Where the trickle answer of that path (relative to root()) stands, as
	// the server last noted it: "sent N of T" after each byte, then "cut
	// after N of T" (the client went away first) or "done"; "" before its
	// first byte.
	std::string trickled(const std::string &path) const
	{
		std::string log = "\n" + (path_exists(dir_.file("sent")) ? read_file(dir_.file("sent")) : "");
		log.erase(log.rfind('\n') + 1); // a line still being written does not count
		const size_t at = log.rfind("\n" + path + "\t");
		if (at == std::string::npos)
			return "";
		const size_t start = at + path.size() + 2;
		return log.substr(start, log.find('\n', start) - start);
	}

private:
	TempDir dir_;
	std::map<std::string, std::string> modes_;
	double trickle_seconds_ = 20;
	bool black_hole_ = false;
	pid_t pid_ = -1;
	uint16_t port_ = 0;
};

} // namespace qvtest

#endif

// Runs tools/scripted_server.py for a test: writes the scenario into a
// temporary folder (or takes a scenario file as it stands), starts the server on a free port of 127.0.0.1 and waits
// (bounded) until it has written that port. finish() waits (bounded) for
// the server to end and returns its verdict: "scenario passed", or the first
// difference it found. Frames are built with frame() and written as hex.
// A test waits for the server's record of what happened, not for the clock:
// await_mark() for a mark step passed, await_received() for a frame the
// client sent; on a failure both name what was awaited and what was seen.
// The other way, cue() lets a scenario's await_cue step go on once the test
// has seen what it waits for (the client's frames drawn, say).
#ifndef QV_TESTS_SCRIPTED_SERVER_H
#define QV_TESTS_SCRIPTED_SERVER_H

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_waits.h"
#include "test_support.h"

namespace qvtest
{

inline std::string hex(const std::vector<uint8_t> &bytes)
{
	static const char digits[] = "0123456789abcdef";
	std::string out;
	for (uint8_t b : bytes) {
		out += digits[b >> 4];
		out += digits[b & 15];
	}
	return out;
}

// One frame: type, u16 length (payload + 1), payload.
inline std::vector<uint8_t> frame(uint8_t type, const std::vector<uint8_t> &payload = {})
{
	std::vector<uint8_t> out = {type, (uint8_t)((payload.size() + 1) & 0xFF), (uint8_t)((payload.size() + 1) >> 8)};
	for (uint8_t b : payload)
		out.push_back(b);
	return out;
}

// A scenario file's text: {"steps": [...]} of those items.
inline std::string scenario_json(const std::vector<std::string> &steps)
{
	std::string json = "{\"steps\": [";
	for (size_t i = 0; i < steps.size(); i++)
		json += (i ? ",\n" : "\n") + steps[i];
	return json + "\n]}\n";
}

// Names the constructor that plays a scenario file.
struct scenario_file_t {
};
inline constexpr scenario_file_t scenario_file{};

class ScriptedServer
{
public:
	// steps: the JSON array's items, e.g. R"({"expect": "0e0100"})".
	// data_dir: where the maps the scenario sends are read (their walk
	// cells guide the server's walks); the demo data tree by default.
	explicit ScriptedServer(const std::vector<std::string> &steps, double step_timeout_seconds = 10,
				const std::string &data_dir = default_data_dir())
	{
		write_file(dir_.file("scenario.json"), scenario_json(steps));
		launch(dir_.file("scenario.json"), step_timeout_seconds, data_dir);
	}
	// A scenario file as it stands (e.g. one of tools/scenarios/):
	// ScriptedServer server(qvtest::scenario_file, path, 60).
	ScriptedServer(scenario_file_t, const std::string &scenario_file, double step_timeout_seconds,
		       const std::string &data_dir = default_data_dir())
	{
		launch(scenario_file, step_timeout_seconds, data_dir);
	}
	static std::string default_data_dir()
	{
#ifdef QV_DATA_DIR
		return QV_DATA_DIR;
#else
		return "";
#endif
	}
	~ScriptedServer()
	{
		if (pid_ > 0 && !finished_) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
		}
	}
	ScriptedServer(const ScriptedServer &) = delete;
	ScriptedServer &operator=(const ScriptedServer &) = delete;

	// 0 when the server did not start.
	uint16_t port() const { return port_; }

	// True once the scenario has passed its {"mark": word} step; false after
	// max_seconds or when the server ended first.
	bool wait_for_mark(const std::string &word, double max_seconds)
	{
		for (int waited = 0; waited < max_seconds * 100; waited++) {
			if (has_mark(word))
				return true;
			if (!finished_ && waitpid(pid_, &status_, WNOHANG) == pid_)
				finished_ = true;
			// The mark may have come just before the end.
			if (finished_)
				return has_mark(word);
			usleep(10000);
		}
		return false;
	}

	// The marks passed so far, a line each ("" before the first).
	std::string marks() { return path_exists(dir_.file("marks")) ? read_file(dir_.file("marks")) : ""; }

	// The same, for an assertion: a failure names the marks passed so far.
	testing::AssertionResult await_mark(const std::string &word, double max_seconds = program_wait_s)
	{
		if (wait_for_mark(word, max_seconds))
			return testing::AssertionSuccess();
		std::string marks = path_exists(dir_.file("marks")) ? read_file(dir_.file("marks")) : "";
		for (char &c : marks)
			c = c == '\n' ? ' ' : c;
		return testing::AssertionFailure() << "waited " << max_seconds << " s for the mark \"" << word
						   << "\"; marks passed: " << (marks.empty() ? "none" : marks)
						   << (finished_ ? "(the server has ended)" : "");
	}

	// Every frame the client sent that the server has read, a hex line each.
	std::string received() const
	{
		return path_exists(dir_.file("received")) ? read_file(dir_.file("received")) : "";
	}
	// True once the client has sent a frame whose hex starts with that
	// prefix (blanks ignored), the count-th such frame for count > 1.
	testing::AssertionResult await_received(const std::string &hex_prefix, int count = 1,
						double max_seconds = program_wait_s)
	{
		std::string prefix;
		for (char c : hex_prefix)
			if (c != ' ')
				prefix += c;
		return await("frame " + prefix + "... from the client", max_seconds, [&](std::string &seen) {
			int found = 0;
			std::string line, last = "none";
			for (const char c : received()) {
				if (c != '\n') {
					line += c;
					continue;
				}
				found += line.compare(0, prefix.size(), prefix) == 0;
				last = line;
				line.clear();
			}
			seen = std::to_string(found) + " such; the last frame read " + last;
			return found >= count;
		});
	}

	// Lets the scenario's {"await_cue": word} step go on: the test has seen
	// what the step waits for.
	void cue(const std::string &word) const
	{
		const std::string cues = path_exists(dir_.file("cues")) ? read_file(dir_.file("cues")) : "";
		write_file_atomically(dir_.file("cues"), cues + word + "\n");
	}

	// The verdict, after at most max_seconds (then the server is killed).
	std::string finish(double max_seconds = program_wait_s)
	{
		if (pid_ <= 0)
			return "the server could not start";
		for (int waited = 0; !finished_ && waited < max_seconds * 100; waited++) {
			if (waitpid(pid_, &status_, WNOHANG) == pid_) {
				finished_ = true;
				break;
			}
			usleep(10000);
		}
		if (!finished_)
			return "the server did not finish in time";
		std::string report = path_exists(dir_.file("report")) ? read_file(dir_.file("report")) : "";
		while (!report.empty() && report.back() == '\n')
			report.pop_back();
		return report.empty() ? "the server wrote no report" : report;
	}

	// True once the server has ended (passed, failed or killed).
	bool finished()
	{
		if (!finished_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_)
			finished_ = true;
		return finished_;
	}

private:
	bool has_mark(const std::string &word)
	{
		return path_exists(dir_.file("marks")) &&
		       ("\n" + read_file(dir_.file("marks"))).find("\n" + word + "\n") != std::string::npos;
	}

	void launch(const std::string &scenario, double step_timeout_seconds, const std::string &data_dir)
	{
		std::string script = std::string(QV_SOURCE_DIR) + "/tools/scripted_server.py";
		std::string port_file = dir_.file("port"), report = dir_.file("report"),
			    timeout = std::to_string(step_timeout_seconds);
		std::vector<std::string> args = {"python3", script, "--scenario", scenario, "--port-file", port_file,
						 "--report", report, "--timeout", timeout, "--marks", dir_.file("marks"),
						 "--received", dir_.file("received"), "--cues", dir_.file("cues"),
						 "--least-timeout",
						 std::to_string(least_step_timeout_s)};
		if (!data_dir.empty()) {
			args.push_back("--data-dir");
			args.push_back(data_dir);
		}
		std::vector<char *> argv;
		for (std::string &a : args)
			argv.push_back(&a[0]);
		argv.push_back(nullptr);
		pid_ = fork();
		if (pid_ == 0) {
			execvp("python3", argv.data());
			_exit(127);
		}
		// A loaded machine starts Python slowly.
		await("the server's port", program_wait_s, [&](std::string &seen) {
			if (path_exists(port_file))
				port_ = (uint16_t)std::stoi(read_file(port_file));
			seen = port_ ? "its port" : "no port file";
			return port_ != 0 || finished(); // a bad scenario: no port to wait for
		});
	}

	// Every step of the scenario may wait that long: a test driving a real
	// program on a loaded machine spends minutes between two steps. A
	// stage the test awaits still fails at the test's own bound.
	static constexpr double least_step_timeout_s = 300;

	TempDir dir_;
	pid_t pid_ = -1;
	uint16_t port_ = 0;
	bool finished_ = false;
	int status_ = 0;
};

} // namespace qvtest

#endif

// The chat history's two hot paths, each against a plain standard-library
// version doing the same work in the same run:
// - appending 100 000 lines (server lines, local speech, joined-channel lines
//   with their tag) with no log file written; the reference keeps the same
//   lines, colour code in front, in a std::deque<std::string> of at most 5000
//   that drops its oldest 100 when full;
// - finding where a view starts over 5000 entries of three lines each: the
//   20 newest lines (a console page) and all 15 000 (the whole history); the
//   reference scans the same texts backwards in a std::vector<std::string>.
// "ratio" is our time / the reference's time; "us_per_call" our time of one
// search.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "bench_main.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "hud/interface.h"
#include "sound/sound_defs.h"

namespace
{

const int appended_lines = 100000;
const int reference_capacity = 5000;
const int reference_drop = 100;
const char *const sample_lines[] = {
	"You see a small rabbit.",
	("\x85" "Bob: anyone selling iron ore near the mines?"),
	"[Trade] Buying wolf furs, 20 gold each, send a private message",
	"\x85[Help]: \x86where is the ferry to the eastern isles?",
};
const uint8_t sample_channels[] = {3, 0, 6, 7};
const int samples = 4;
const char three_lines[] = "the first line of an entry\nits second line\nand the third";

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
	return std::chrono::duration<double>(clock_type::now() - start).count();
}

void quiet_history()
{
	// The sound tables as the client has them before its lists are read:
	// no warning, so the chat line's warning search finds none.
	clear_sound_definitions();
	// A known user and no log: no file is written.
	strcpy(login_name, "Bench");
	log_chat = 0;
	windowed_chat = 1;
	active_channels[0] = 7;
	active_channels[1] = 1000000001;
}

void append_ours()
{
	for (int i = 0; i < appended_lines; i++)
		append_chat_text_colored(6, sample_channels[i % samples], sample_lines[i % samples], -1);
}

void append_reference(std::deque<std::string> *lines)
{
	for (int i = 0; i < appended_lines; i++) {
		if (static_cast<int>(lines->size()) >= reference_capacity)
			lines->erase(lines->begin(), lines->begin() + reference_drop);
		const char *text = sample_lines[i % samples];
		if (static_cast<unsigned char>(text[0]) >= 127 && static_cast<unsigned char>(text[0]) <= 155)
			lines->emplace_back(text);
		else
			lines->emplace_back(std::string(1, '\x85') + text);
	}
}

void BM_AppendLines(benchmark::State &state)
{
	quiet_history();
	double ours = 0, theirs = 0;
	for (auto _ : state) {
		init_chat_history();
		clock_type::time_point start = clock_type::now();
		append_ours();
		ours += seconds_since(start);
		free_chat_history();

		std::deque<std::string> lines;
		start = clock_type::now();
		append_reference(&lines);
		benchmark::DoNotOptimize(lines.back().data());
		theirs += seconds_since(start);
	}
	state.counters["ratio"] = ours / theirs;
	state.counters["ns_per_line"] = ours * 1e9 / (static_cast<double>(state.iterations()) * appended_lines);
}
BENCHMARK(BM_AppendLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The index and offset where the last `wanted` lines start, as the history
// does it, over plain strings.
std::pair<int, int> reference_start(const std::vector<std::string> &texts, int wanted)
{
	int counted = 0;
	for (int i = static_cast<int>(texts.size()) - 1; i >= 0; i--) {
		const std::string &t = texts[i];
		for (int p = static_cast<int>(t.size()) - 1; p >= 0; p--)
			if ((t[p] == '\n' || t[p] == '\r') && ++counted == wanted)
				return {i, p + 1};
		if (++counted == wanted)
			return {i, 0};
	}
	return {0, 0};
}

void BM_FindDisplayStart(benchmark::State &state)
{
	const int wanted = static_cast<int>(state.range(0));
	quiet_history();
	init_chat_history();
	std::vector<std::string> texts;
	for (int i = 0; i < CHAT_HISTORY_SIZE; i++) {
		append_chat_text(3, three_lines, -1);
		texts.emplace_back(chat_history[i].text, chat_history[i].len);
	}
	int entry = 0, offset = 0;
	find_chat_display_start(wanted, 0, 255, &entry, &offset, 1.0f, 500); // wraps once, then cached

	const int calls = 100;
	double ours = 0, theirs = 0;
	for (auto _ : state) {
		clock_type::time_point start = clock_type::now();
		for (int c = 0; c < calls; c++) {
			find_chat_display_start(wanted, 0, 255, &entry, &offset, 1.0f, 500);
			benchmark::DoNotOptimize(entry);
		}
		ours += seconds_since(start);
		start = clock_type::now();
		for (int c = 0; c < calls; c++) {
			std::pair<int, int> found = reference_start(texts, wanted);
			benchmark::DoNotOptimize(found);
		}
		theirs += seconds_since(start);
	}
	free_chat_history();
	state.counters["ratio"] = ours / theirs;
	state.counters["us_per_call"] = ours * 1e6 / (static_cast<double>(state.iterations()) * calls);
}
BENCHMARK(BM_FindDisplayStart)->Arg(20)->Arg(3 * CHAT_HISTORY_SIZE)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

QV_BENCHMARK_MAIN();

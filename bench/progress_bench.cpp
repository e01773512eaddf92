// Two costs of the player's progress, each against a plain reference in the
// same run:
// - the quest log read at login: a file of 5000 lines (100 quests of 50
//   texts, every text wrapped and checked against its quest's texts for a
//   duplicate) against reading the same file line by line with fgets and
//   nothing else;
// - 10 000 increments of a counter category kept sorted by total (200
//   names, each increment finds its entry without regard to case and puts
//   the category back in order) against the same sorted view kept with a
//   std::map keyed by the lower-cased name and a std::set in the tab's
//   order.
// The ratios printed (ours / reference, rates of whole loads and of whole
// rounds of increments) are the measures: the quest log read at least 0.05
// of the bare reading; the sorted category at least 0.03 of the map and
// set, whose counts cost a logarithm of the entries where ours cost one
// pass over them (a whole sort at every count measured about 0.007).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/asc.h"
#include "bench_main.h"
#include "character/counters.h"
#include "character/quest_log.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"

namespace
{

struct throughput {
	double rounds = 0;
	double seconds = 0;
	double rate() const { return seconds > 0 ? rounds / seconds : 0; }
};

throughput quest_ours, quest_reference, counters_ours, counters_reference;

template <typename F> void timed(benchmark::State &state, throughput *total, F work)
{
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		work();
		total->rounds += 1;
		total->seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
}

const int quest_count_in_file = 100;
const int texts_per_quest = 50;
const int increments = 10000;
const int counter_names = 200;

// The data folder of the run, with the quest log of "Banc" in it.
std::string data_folder()
{
	static std::string folder;
	if (!folder.empty())
		return folder;
	char pattern[] = "/tmp/qv_progress_bench_XXXXXX";
	const char *made = mkdtemp(pattern);
	folder = made ? std::string(made) + "/" : std::string("./");
	return folder;
}

std::string quest_log_path()
{
	char name[64];
	quest_log_file_name("Banc", name, sizeof(name));
	return data_folder() + name;
}

// 5000 lines: the quests' texts interleaved as a session writes them, each
// text long enough to be wrapped once or twice.
void write_quest_log()
{
	FILE *f = fopen(quest_log_path().c_str(), "wb");
	if (!f)
		return;
	for (int t = 0; t < texts_per_quest; t++)
		for (int q = 0; q < quest_count_in_file; q++)
			fprintf(f, "\x8b[Qu\xeate %d]Texte %d de la qu\xeate %d : va voir le garde au nord du village, "
				   "puis reviens avec ce qu'il te donne.\n",
				q, t, q);
	fclose(f);
}

void BM_QuestLogLoad(benchmark::State &state)
{
	set_datadir(data_folder().c_str());
	safe_strncpy(login_name, "Banc", sizeof(login_name));
	write_quest_log();
	timed(state, &quest_ours, [] {
		load_quest_log();
		benchmark::DoNotOptimize(quest_records().size());
	});
	if (quest_records().size() != static_cast<size_t>(quest_count_in_file))
		state.SkipWithError("the quests were not all read");
	free_quest_log();
}
BENCHMARK(BM_QuestLogLoad)->Unit(benchmark::kMillisecond);

void BM_QuestLogFgets(benchmark::State &state)
{
	write_quest_log();
	const std::string path = quest_log_path();
	timed(state, &quest_reference, [&] {
		FILE *f = fopen(path.c_str(), "rb");
		if (!f)
			return;
		char line[1000];
		size_t bytes = 0;
		while (fgets(line, sizeof(line), f))
			bytes += strlen(line);
		fclose(f);
		benchmark::DoNotOptimize(bytes);
	});
}
BENCHMARK(BM_QuestLogFgets)->Unit(benchmark::kMillisecond);

// The names in the order of the increments: every name often, in mixed
// case now and then, as the server's texts write them.
std::vector<std::string> increment_names()
{
	std::vector<std::string> names;
	names.reserve(increments);
	for (int i = 0; i < increments; i++) {
		const int n = (i * 7919) % counter_names;
		std::string name = "Loup gris " + std::to_string(n);
		if (i % 5 == 0)
			name[0] = 'l';
		names.push_back(name);
	}
	return names;
}

void BM_SortedCategoryIncrements(benchmark::State &state)
{
	const std::vector<std::string> names = increment_names();
	floating_session_counters = 0;
	counter_table &kills = counter_tables[COUNTER_KILLS - 1];
	timed(state, &counters_ours, [&] {
		kills.entries.clear();
		kills.sort_order = -4;
		for (const std::string &name : names)
			increment_counter(COUNTER_KILLS, name.c_str(), 1, 0);
		benchmark::DoNotOptimize(kills.entries.data());
	});
	if (kills.entries.size() != static_cast<size_t>(counter_names))
		state.SkipWithError("the names were not all counted");
}
BENCHMARK(BM_SortedCategoryIncrements)->Unit(benchmark::kMillisecond);

// The reference keeps the same sorted view with the standard containers:
// a std::map from the lower-cased name to the counts, and a std::set of the
// entries in the tab's order (total, session, current, then the name, all
// descending), the entry taken out and put back at each count.
struct map_counts {
	std::string name, key;
	int session, current, total;
};

struct tab_order {
	bool operator()(const map_counts *a, const map_counts *b) const
	{
		if (a->total != b->total)
			return a->total > b->total;
		if (a->session != b->session)
			return a->session > b->session;
		if (a->current != b->current)
			return a->current > b->current;
		return a->key > b->key;
	}
};

void BM_StdMapIncrements(benchmark::State &state)
{
	const std::vector<std::string> names = increment_names();
	size_t listed = 0;
	timed(state, &counters_reference, [&] {
		std::map<std::string, map_counts> counts;
		std::set<const map_counts *, tab_order> sorted;
		for (const std::string &name : names) {
			std::string key = name;
			for (char &c : key)
				c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
			auto it = counts.find(key);
			if (it == counts.end()) {
				it = counts.emplace(key, map_counts{name, key, 0, 0, 0}).first;
			} else {
				sorted.erase(&it->second);
			}
			it->second.session++;
			it->second.current++;
			it->second.total++;
			sorted.insert(&it->second);
		}
		listed = sorted.size();
		benchmark::DoNotOptimize(listed);
	});
	if (listed != static_cast<size_t>(counter_names))
		state.SkipWithError("the names were not all counted");
}
BENCHMARK(BM_StdMapIncrements)->Unit(benchmark::kMillisecond);

double ratio(const throughput &ours, const throughput &reference)
{
	return reference.rate() > 0 ? ours.rate() / reference.rate() : 0;
}

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	const int status = bench_main::run_specified();
	benchmark::Shutdown();
	printf("quest log of %d lines: %.1f loads/s, fgets reading %.1f/s, ratio %.3f (target at least 0.05)\n",
	       quest_count_in_file * texts_per_quest, quest_ours.rate(), quest_reference.rate(),
	       ratio(quest_ours, quest_reference));
	printf("%d increments over %d names: sorted category %.1f rounds/s, std::map %.1f/s, ratio %.3f "
	       "(target at least 0.03)\n",
	       increments, counter_names, counters_ours.rate(), counters_reference.rate(),
	       ratio(counters_ours, counters_reference));
	remove(quest_log_path().c_str());
	rmdir(data_folder().c_str());
	return status;
}

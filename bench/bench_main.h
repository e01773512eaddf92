// The main of every benchmark program: Google Benchmark's own, except that
// a run in which a benchmark could not measure (it skipped with an error:
// no GL window, no data, a wrong result) ends with status 1, so that a
// script or a person running it sees the failure and not only a line of
// the report. A program whose benchmarks share a start (a GL window that
// every row must see, whatever the filter or the order) passes it to
// QV_BENCHMARK_MAIN_AFTER; a start that fails ends the run with status 1.
#ifndef QV_BENCH_BENCH_MAIN_H
#define QV_BENCH_BENCH_MAIN_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace bench_main
{

// The report as the flags ask for it (--benchmark_format), or as the
// program's own reporter makes it, noting every run that ended in an error.
class error_noting_reporter : public benchmark::BenchmarkReporter
{
public:
	explicit error_noting_reporter(benchmark::BenchmarkReporter *own)
		: made(own ? nullptr : benchmark::CreateDefaultDisplayReporter()), shown(own ? own : made.get())
	{
	}

	bool ReportContext(const Context &context) override { return shown->ReportContext(context); }
	void ReportRuns(const std::vector<Run> &runs) override
	{
		for (const Run &run : runs)
			failed = failed || run.error_occurred;
		shown->ReportRuns(runs);
	}
	void Finalize() override { shown->Finalize(); }

	bool failed = false;

private:
	std::unique_ptr<benchmark::BenchmarkReporter> made;
	benchmark::BenchmarkReporter *shown;
};

// Runs the benchmarks the flags name, after Initialize: the program's exit
// status, 1 when one of them could not measure.
inline int run_specified(benchmark::BenchmarkReporter *own = nullptr)
{
	error_noting_reporter reporter(own);
	benchmark::RunSpecifiedBenchmarks(&reporter);
	return reporter.failed ? 1 : 0;
}

inline int run(int argc, char **argv, bool (*start)(), const char *start_name)
{
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	if (start && !start()) {
		std::fprintf(stderr, "ERROR OCCURRED: '%s' (nothing measured)\n", start_name);
		return 1;
	}
	const int status = run_specified();
	benchmark::Shutdown();
	return status;
}

} // namespace bench_main

#define QV_BENCHMARK_MAIN()                                                                                           \
	int main(int argc, char **argv)                                                                               \
	{                                                                                                             \
		return bench_main::run(argc, argv, nullptr, nullptr);                                                 \
	}                                                                                                             \
	int main(int, char **)

// start returns false when the run cannot measure; start_name says what
// failed.
#define QV_BENCHMARK_MAIN_AFTER(start, start_name)                                                                    \
	int main(int argc, char **argv)                                                                               \
	{                                                                                                             \
		return bench_main::run(argc, argv, start, start_name);                                                \
	}                                                                                                             \
	int main(int, char **)

#endif

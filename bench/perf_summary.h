#pragma once
// What the side-by-side Google Benchmark binaries share: a main that runs every benchmark of the
// binary repeated and in random interleaved order (Google Benchmark's own random interleaving, so
// that the load of a shared machine falls on both sides of a ratio alike), remembers the time per
// iteration of every repetition, and ends with a summary of ratios between them, each named with
// what it compares and its goal: the ratio of the medians, and beside it the ratio of the minimums
// (the spread between them shows the noise). A ratio whose sides did not both run is reported as
// missing, not as met. Flags given on the command line win over the defaults set here.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace perf_bench {

// CPU seconds per iteration of every repetition of each benchmark, by its name and arguments
// ("BM_Tick/640/480"): the calling thread's, or the whole process's for a benchmark that says
// MeasureProcessCPUTime (work spread over threads), as clock_gettime counts it, to the nanosecond.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  explicit RecordingReporter(bool real_time) : m_real_time(real_time) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      const double t = m_real_time ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
      m_runs[name].push_back(t / benchmark::GetTimeUnitMultiplier(run.time_unit));
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::vector<double>* seconds(const std::string& name) const {
    auto it = m_runs.find(name);
    return it == m_runs.end() || it->second.empty() ? nullptr : &it->second;
  }

 private:
  bool m_real_time;
  std::map<std::string, std::vector<double>> m_runs;
};

inline double median_of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One line of the summary: numerator / denominator, met when `goal(ratio)` holds for the ratio of
// the medians. An empty goal prints the ratio for information.
struct Ratio {
  std::string what;       // what is compared, in words
  std::string numerator;  // benchmark names
  std::string denominator;
  std::string goal;  // the goal, in words
  std::function<bool(double)> met;
};

// Which time a summary compares: CPU time, or the time that passes (for work whose cost is another
// process's, such as the X server reading a present).
enum class Timing { Cpu, Elapsed };

// Runs the benchmarks, then prints the ratios. The exit code is 0 whatever the figures: a missed
// goal is a finding to report, not a failure of the program.
inline int run_with_summary(int argc, char** argv, const char* title, const std::vector<Ratio>& ratios,
                            int repetitions = 9, Timing timing = Timing::Cpu) {
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* flag) {
    for (int i = 1; i < argc; ++i)
      if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
  };
  std::string reps = "--benchmark_repetitions=" + std::to_string(repetitions);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (!given("--benchmark_repetitions")) args.push_back(reps.data());
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RecordingReporter reporter(timing == Timing::Elapsed);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%s (%u hardware threads; all figures from this run; medians, minimums in brackets)\n", title,
              std::thread::hardware_concurrency());
  for (const Ratio& r : ratios) {
    const std::vector<double>* n = reporter.seconds(r.numerator);
    const std::vector<double>* d = reporter.seconds(r.denominator);
    if (!n || !d) {
      std::printf("  %-62s  not measured (%s or %s did not run)\n", r.what.c_str(), r.numerator.c_str(),
                  r.denominator.c_str());
      continue;
    }
    const double ratio = median_of(*n) / median_of(*d);
    const double low = *std::min_element(n->begin(), n->end()) / *std::min_element(d->begin(), d->end());
    if (r.goal.empty())
      std::printf("  %-62s  %7.3f (%6.3f)\n", r.what.c_str(), ratio, low);
    else
      std::printf("  %-62s  %7.3f (%6.3f)  goal %-10s %s\n", r.what.c_str(), ratio, low, r.goal.c_str(),
                  r.met(ratio) ? "met" : "MISSED");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace perf_bench

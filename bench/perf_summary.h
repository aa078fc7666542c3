#pragma once
// What the saver's side-by-side benchmarks share: a main that runs every benchmark of the binary in
// one go, remembers the time per iteration of each, and ends with a summary of ratios between them
// (each named with what it compares and its goal), so that both sides of a ratio come from the same
// run on the same machine. A ratio whose sides did not both run is reported as missing, not as met.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace perf_bench {

// Seconds per iteration of each benchmark that ran, by its name and arguments ("BM_Tick/plain/640/480"):
// the median of its repetitions when it was repeated, else its one run.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        m_medians[name] = seconds;
      } else if (run.run_type == Run::RT_Iteration) {
        m_single[name] = seconds;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const double* seconds(const std::string& name) const {
    auto it = m_medians.find(name);
    if (it != m_medians.end()) return &it->second;
    it = m_single.find(name);
    return it == m_single.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, double> m_medians;
  std::map<std::string, double> m_single;
};

// One line of the summary: numerator / denominator, met when `goal(ratio)` holds.
struct Ratio {
  std::string what;       // what is compared, in words
  std::string numerator;  // benchmark names
  std::string denominator;
  std::string goal;  // the goal, in words
  std::function<bool(double)> met;
};

// Runs the benchmarks, then prints the ratios. The exit code is 0 whatever the figures: a missed
// goal is a finding to report, not a failure of the program.
inline int run_with_summary(int argc, char** argv, const char* title, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%s (%u hardware threads; all figures from this run)\n", title,
              std::thread::hardware_concurrency());
  for (const Ratio& r : ratios) {
    const double* n = reporter.seconds(r.numerator);
    const double* d = reporter.seconds(r.denominator);
    if (!n || !d || *d <= 0) {
      std::printf("  %-62s  not measured (%s or %s did not run)\n", r.what.c_str(), r.numerator.c_str(),
                  r.denominator.c_str());
      continue;
    }
    double ratio = *n / *d;
    std::printf("  %-62s  %7.3f  goal %-14s %s\n", r.what.c_str(), ratio, r.goal.c_str(),
                r.met(ratio) ? "met" : "MISSED");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace perf_bench

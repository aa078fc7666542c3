// The saver's tick in one run, repeated and interleaved, then the ratios of work measured side by
// side, each with its goal.

#include <filesystem>

#include "bench/perf_summary.h"
#include "bench/saver_bench_support.h"

int main(int argc, char** argv) {
  auto at_most = [](double goal) { return [goal](double r) { return r <= goal; }; };
  const int result = perf_bench::run_with_summary(
      argc, argv, "saver tick",
      {
          {"tick 640x480 / its lower bound", "BM_Tick/640/480", "BM_TickLowerBound/640/480", "<= 2",
           at_most(2)},
          {"tick 3840x2160 / its lower bound", "BM_Tick/3840/2160", "BM_TickLowerBound/3840/2160", "<= 2",
           at_most(2)},
          {"trip-out tick 640x480 / its lower bound", "BM_TripOutTick/640/480",
           "BM_TripOutLowerBound/640/480", "<= 2", at_most(2)},
          {"trip-out tick 3840x2160 / its lower bound", "BM_TripOutTick/3840/2160",
           "BM_TripOutLowerBound/3840/2160", "<= 2", at_most(2)},
          {"tick 3840x2160 / tick 640x480 (a tick costs its rectangles)", "BM_Tick/3840/2160",
           "BM_Tick/640/480", "<= 1.5", at_most(1.5)},
          // The same pixel work as plain loops pays for rows far apart too: the floor of the goal above.
          {"lower bound 3840x2160 / lower bound 640x480 (for information)", "BM_TickLowerBound/3840/2160",
           "BM_TickLowerBound/640/480", "", nullptr},
      });
  std::error_code ec;
  std::filesystem::remove_all(saver_bench::BenchDirectory(), ec);
  return result;
}

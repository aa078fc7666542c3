// The saver's benchmarks in one run, then a summary of the ratios between work measured side by side.

#include <cstdio>
#include <filesystem>

#include "bench/saver_bench_support.h"

namespace {

void Ratio(const char* what, const std::string& a, const std::string& b) {
  auto& m = saver_bench::Measured();
  if (!m.count(a) || !m.count(b) || m[b] <= 0) return;
  std::printf("  %-58s %6.2f   (%s / %s)\n", what, m[a] / m[b], a.c_str(), b.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\nsummary (ratios of mean times per iteration):\n");
  Ratio("tick 3840x2160 against its lower bound", "tick 3840x2160", "tick lower bound 3840x2160");
  Ratio("trip-out tick 3840x2160 against the lower bound", "trip-out tick 3840x2160",
        "tick lower bound 3840x2160");
  Ratio("tick 3840x2160 against 640x480", "tick 3840x2160", "tick 640x480");
  Ratio("ReadDibFile against one read()", "ReadDibFile 8192x8192x8", "read() 8192x8192x8");
  for (const char* size : {"8192x8192x8", "4096x4096x24", "8192x8192 RLE8"}) {
    std::string ours = std::string("LoadImageFile ") + size;
    for (const char* peer : {"stb_image ", "SDL_LoadBMP ", "SDL_LoadBMP+convert ", "lower bound "}) {
      std::string theirs = std::string(peer) + size;
      Ratio(("LoadImageFile against " + theirs).c_str(), ours, theirs);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(saver_bench::BenchDirectory(), ec);
  return 0;
}

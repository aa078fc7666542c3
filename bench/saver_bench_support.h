#pragma once
// What the saver's benchmarks share: a platform with a null display of a given size, the times each
// benchmark measured (so that the summary can print the ratios of work measured side by side in one
// run), and big DIB files written once into a temporary directory.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/platform.h"

namespace saver_bench {

// A platform whose screen is w x h, current for the benchmark's scope, with the saver module loaded.
class BenchPlatform {
 public:
  BenchPlatform(int w, int h);
  ~BenchPlatform();
  platform::Platform& get() { return *m_platform; }

 private:
  std::unique_ptr<platform::Platform> m_platform;
  std::unique_ptr<platform::ScopedPlatform> m_scope;
};

// Seconds per iteration, by name, as the benchmarks measured them; the summary divides them.
std::map<std::string, double>& Measured();

// Times the loop of `state` around `body` and records the mean under `name`.
template <class Body>
void TimeLoop(benchmark::State& state, const std::string& name, Body body) {
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    body();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++n;
  }
  if (n) Measured()[name] = total / static_cast<double>(n);
}

// Host paths of the benchmark files (written on first use into one temporary directory, which is
// also the platform's drive C:), and their DOS names there.
std::string BenchDirectory();
std::string Pal8File();                            // 8192 x 8192, 8 bits, 256 colours
std::string Rgb24File();                           // 4096 x 4096, 24 bits
std::string Rle8File();                            // 8192 x 8192, 8 bits, run-length encoded
std::string DosName(const std::string& hostPath);  // C:\NAME for a file of BenchDirectory()
// An uncompressed side x side DIB of `bits` (8: 256 colours; 24) in BenchDirectory().
std::string BigDibFile(int side, int bits);

}  // namespace saver_bench

#pragma once
// What the whole-program benchmarks share: the median and the minimum of repeated measurements, and
// one line of verdict that names the ratio, both figures, the goal and whether it was met. The
// measurements come in interleaved rounds (one of each side per round), so that the load of a shared
// machine falls on both sides alike; the spread between minimum and median shows the noise.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench_stats {

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double minimum(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// "name: median M (min m) unit"
inline std::string figure(const std::vector<double>& v, const char* unit) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "median %.2f (min %.2f) %s", median(v), minimum(v), unit);
  return buf;
}

// Prints `what`: the ratio of the medians (and of the minimums), the goal, met or MISSED.
inline void verdict(const std::string& what, double median_ratio, double min_ratio, double goal) {
  std::printf("  %-58s ratio %6.3f (of minimums %6.3f)  goal <= %-5.2f %s\n", what.c_str(), median_ratio,
              min_ratio, goal, median_ratio <= goal ? "met" : "MISSED");
}

// The same line for a ratio that has no goal of its own (it explains another).
inline void ratio(const std::string& what, double median_ratio, double min_ratio) {
  std::printf("  %-58s ratio %6.3f (of minimums %6.3f)\n", what.c_str(), median_ratio, min_ratio);
}

}  // namespace bench_stats

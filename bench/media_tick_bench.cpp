// The saver tick with and without a top-edge strike, side by side: playing a clip (the WAVE check,
// the sound layer's copy and the hand-over to SDL's audio device, here its silent "dummy" driver)
// should cost the tick nothing measurable, within 10 % of a tick that draws only. Both run repeated
// and interleaved (bench/perf_summary.h), and the summary prints the ratio with its goal.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "anim/frame_drawing.h"
#include "anim/motion.h"
#include "anim/sound_clips.h"
#include "bench/perf_summary.h"
#include "config/settings.h"
#include "platform/api.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "platform/core/platform.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kLogoWidth = 200, kLogoHeight = 160;

// One platform with a screen in memory, the real sound library and SDL's silent audio device, and
// the saver's drawing resources for a plain-mode logo.
class TickBench {
 public:
  TickBench() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::Config config;
    config.program_dir = std::string(LARKSAV_BINARY_DIR) + "/bin";
    config.drive_c = (std::filesystem::temp_directory_path() / "larksav-media-bench").string();
    std::filesystem::create_directories(config.drive_c + "/WINDOWS");
    platform::backend::Backend backend;
    backend.display = platform::backend::make_null_display({kScreenWidth, kScreenHeight});
    backend.audio = platform::backend::make_sdl_audio();
    m_platform = std::make_unique<platform::Platform>(std::move(config), std::move(backend));
    platform::ScopedPlatform scope(*m_platform);
    m_resources = SaverResources{};
    m_resources.windowDc = GetDC(HWND());
    m_resources.shapeBitmap = CreateCompatibleBitmap(m_resources.windowDc, kLogoWidth, kLogoHeight);
    m_motion = MotionState{};
    m_motion.gravity = 3;
    ScaleForScreen(&m_motion, kScreenWidth);
    m_motion.width = kLogoWidth;
    m_motion.height = kLogoHeight;
    SaverSettings.Sound = 1;
    SeedRandom(1);
    LoadSoundClips();
    m_client = RECT{0, 0, kScreenWidth, kScreenHeight};
  }
  ~TickBench() {
    platform::ScopedPlatform scope(*m_platform);
    ReleaseSoundClips();
    DeleteObject(m_resources.shapeBitmap);
    ReleaseDC(HWND(), m_resources.windowDc);
  }

  // Whether a strike starts a clip (the library was found and its clips loaded).
  bool strike_plays() {
    platform::ScopedPlatform scope(*m_platform);
    m_platform->trace.clear();
    PlayRandomClip();
    bool started = false;
    for (const std::string& line : m_platform->trace.lines())
      started |= line.find("sound-start") != std::string::npos;
    return started;
  }

  void tick(bool strike) {
    platform::ScopedPlatform scope(*m_platform);
    POINT previous{};
    AdvanceMotion(&m_motion, &m_client, &previous);
    if (strike) PlayRandomClip();
    DrawFrame(&m_resources, &m_motion, previous, FALSE);
    m_platform->trace.clear();
  }

 private:
  std::unique_ptr<platform::Platform> m_platform;
  SaverResources m_resources{};
  MotionState m_motion{};
  RECT m_client{};
};

TickBench& bench() {
  static TickBench b;
  return b;
}

void BM_TickWithoutStrike(benchmark::State& state) {
  for (auto _ : state) bench().tick(false);
}

void BM_TickWithStrike(benchmark::State& state) {
  if (!bench().strike_plays()) state.SkipWithError("ZIVIRUR.DLL is not built beside the program");
  for (auto _ : state) bench().tick(true);
}

}  // namespace

BENCHMARK(BM_TickWithoutStrike);
BENCHMARK(BM_TickWithStrike);

int main(int argc, char** argv) {
  return perf_bench::run_with_summary(
      argc, argv, "media tick",
      {{"tick with a strike (a clip starts) / tick without", "BM_TickWithStrike", "BM_TickWithoutStrike",
        "<= 1.1", [](double r) { return r <= 1.1; }}});
}

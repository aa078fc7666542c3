/*
 * Checks how the sound clips are loaded, picked, started and released, using a made-up clip
 * library that the fixture writes into a test platform's Windows directory. A test writes the
 * library, calls LoadSoundClips, strikes with PlayRandomClip and ends with ReleaseSoundClips.
 * Results are read from two places: the clip table, which shows what was loaded and picked last,
 * and the platform trace, which shows what was really started. The two can differ, because a pick
 * may start nothing. Several tests also compare the count of live global blocks with its value
 * before loading, to show that releasing gives the memory back.
 */
#include "anim/sound_clips.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "anim/anim_internal.h"
#include "anim/motion.h"
#include "config/settings.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module_file.h"
#include "tests/saver_test_support.h"

namespace {

using platform::kernel::ModuleResourceData;

// A short RIFF WAVE image: 8-bit mono PCM at 8000 Hz, `samples` bytes of silence.
std::vector<uint8_t> Wave(uint32_t samples = 80) {
  std::vector<uint8_t> w;
  // Copies exactly four characters and no terminator, so a tag must be four long; "fmt " needs its
  // trailing space.
  auto put = [&](const char* s) { w.insert(w.end(), s, s + 4); };
  // Low byte first, as RIFF wants: 116 becomes 74 00 00 00 in hexadecimal.
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    w.push_back(static_cast<uint8_t>(v));
    w.push_back(static_cast<uint8_t>(v >> 8));
  };
  put("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36. With 80 samples the field holds 116 and the image is 124
  // bytes long.
  put32(36 + samples);
  put("WAVE");
  put("fmt ");
  // The length of the six format fields below: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  // Bytes per second: 8000 samples of one channel and one byte each. It must change together with
  // the rate, the channels or the sample width.
  put32(8000);
  put16(1);
  put16(8);
  put("data");
  put32(samples);
  // Samples of 8 bits are unsigned, so silence is the middle value 0x80, not 0.
  w.insert(w.end(), samples, 0x80);
  return w;
}

// Table indexes start at 0 and resource names at 1: index 0 is CLIP01 and index 21 is CLIP22.
std::string ClipName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "CLIP%02d", i + 1);
  return name;
}

class SoundClips : public ::testing::Test {
 protected:
  // Writes ZIVIRUR.DLL into the Windows directory with the clips whose indexes `missing` leaves out.
  void WriteLibrary(std::set<int> missing = {}) {
    platform::kernel::ModuleFile identity;
    identity.name = "ZIVIRUR";
    identity.kind = platform::kernel::ModuleKind::Library;
    std::vector<ModuleResourceData> resources;
    for (int i = 0; i < 22; ++i) {
      // A left-out clip does not shift the others: without index 3 there is no CLIP04, and CLIP05
      // still belongs to index 4.
      if (missing.count(i)) continue;
      ModuleResourceData r;
      r.type.name = "WAVE";
      r.name.name = ClipName(i);
      r.flags = platform::kernel::kResourceMoveable;
      r.data = Wave();
      resources.push_back(r);
    }
    platform::Result<std::vector<uint8_t>> bytes = platform::kernel::write_module_file(identity, resources);
    ASSERT_TRUE(bytes) << bytes.error();
    saver_testing::WriteFile(sp.windows() / "ZIVIRUR.DLL", std::string(bytes->begin(), bytes->end()));
  }
  // The names of the clips started since the last call, from the trace.
  std::vector<std::string> Started() {
    std::vector<std::string> names;
    for (const std::string& line : sp.platform().trace.lines()) {
      size_t at = line.find("sound-start name=\"");
      if (at == std::string::npos) continue;
      // 18 is the length of the searched text including its opening quote, so the rest begins with
      // the name and is cut at the closing quote.
      std::string rest = line.substr(at + 18);
      names.push_back(rest.substr(0, rest.find('"')));
    }
    // Clearing the trace is what limits the next call to newer starts.
    sp.platform().trace.clear();
    return names;
  }
  void SetUp() override {
    SaverSettings.Sound = 1;
    // Taken before the test body loads anything, so an equal count after the release means that no
    // clip block is left.
    blocksBefore = platform::kernel::live_global_blocks();
  }
  saver_testing::SaverPlatform sp;
  size_t blocksBefore = 0;
};

TEST_F(SoundClips, WithoutTheLibraryTheSaverIsSilent) {
  LoadSoundClips();
  EXPECT_LE(SoundClipTableForTest().library.value, 32);
  for (const SoundClip& clip : SoundClipTableForTest().clips) EXPECT_FALSE(clip.data);
  PlayRandomClip();
  EXPECT_EQ(SoundClipTableForTest().lastPick, -1) << "nothing was picked";
  ReleaseSoundClips();
  EXPECT_EQ(platform::kernel::live_global_blocks(), blocksBefore);
}

TEST_F(SoundClips, LoadedClipsAreReleasedAfterTheSoundStops) {
  WriteLibrary();
  LoadSoundClips();
  ASSERT_GT(SoundClipTableForTest().library.value, 32);
  for (const SoundClip& clip : SoundClipTableForTest().clips) EXPECT_TRUE(clip.data);
  PlayRandomClip();
  EXPECT_EQ(Started().size(), 1u);
  ReleaseSoundClips();
  for (const SoundClip& clip : SoundClipTableForTest().clips) EXPECT_FALSE(clip.resource);
  EXPECT_EQ(platform::kernel::live_global_blocks(), blocksBefore);
}

// With 2000 strikes the test covers both rules at once: no pick equals the one before it, and none
// of the 22 clips is left out for good.
TEST_F(SoundClips, NeverTheSameClipTwiceInARow) {
  WriteLibrary();
  LoadSoundClips();
  SeedRandom(1234);
  std::set<int16_t> seen;
  // Matches the table's value before the first strike; a first pick of 0 or more therefore differs
  // from it.
  int16_t last = -1;
  for (int strike = 0; strike < 2000; ++strike) {
    PlayRandomClip();
    int16_t pick = SoundClipTableForTest().lastPick;
    ASSERT_NE(pick, last) << "strike " << strike;
    ASSERT_GE(pick, 0);
    ASSERT_LT(pick, 22);
    seen.insert(pick);
    last = pick;
  }
  EXPECT_EQ(seen.size(), 22u);
  ReleaseSoundClips();
}

TEST_F(SoundClips, ARepeatedDrawIsDrawnAgain) {
  WriteLibrary();
  LoadSoundClips();
  // A seed whose first two draws give the same clip (as 5 and 27 do): the second strike draws a third time.
  WORD seed = 0;
  int16_t d1 = 0, d3 = 0;
  // Repeats the draws that the two strikes will make. The third must differ from the first, or the
  // second strike would have to draw a fourth time and d3 would not be the expected pick.
  for (;; ++seed) {
    SeedRandom(seed);
    d1 = NextRandom() % 22;
    int16_t d2 = NextRandom() % 22;
    d3 = NextRandom() % 22;
    if (d1 == d2 && d3 != d1) break;
  }
  // The search has moved the generator on, so it is seeded again to give the strikes the same
  // draws.
  SeedRandom(seed);
  PlayRandomClip();
  EXPECT_EQ(SoundClipTableForTest().lastPick, d1);
  PlayRandomClip();
  EXPECT_EQ(SoundClipTableForTest().lastPick, d3);
  std::vector<std::string> started = Started();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_NE(started[0].find(ClipName(d1)), std::string::npos) << started[0];
  EXPECT_NE(started[1].find(ClipName(d3)), std::string::npos) << started[1];
  ReleaseSoundClips();
}

TEST_F(SoundClips, SoundOffLoadsButNeverPlays) {
  WriteLibrary();
  SaverSettings.Sound = 0;
  LoadSoundClips();
  // The last clip being there shows that loading does not depend on the Sound setting; only
  // playing does.
  EXPECT_TRUE(SoundClipTableForTest().clips[21].data);
  for (int i = 0; i < 10; ++i) PlayRandomClip();
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(SoundClipTableForTest().lastPick, -1);
  ReleaseSoundClips();
  EXPECT_EQ(platform::kernel::live_global_blocks(), blocksBefore);
}

TEST_F(SoundClips, OneOfTheFirstEightMissingSilencesEverything) {
  WriteLibrary({3});
  LoadSoundClips();
  EXPECT_FALSE(SoundClipTableForTest().clips[3].data);
  EXPECT_TRUE(SoundClipTableForTest().clips[4].data) << "loading goes on after a missing clip";
  for (int i = 0; i < 50; ++i) PlayRandomClip();
  EXPECT_TRUE(Started().empty());
  ReleaseSoundClips();
  EXPECT_EQ(platform::kernel::live_global_blocks(), blocksBefore);
}

TEST_F(SoundClips, OneOfTheLastFourteenMissingOnlyStopsTheSound) {
  WriteLibrary({15});
  LoadSoundClips();
  // A fixed seed makes the 300 picks the same on each run.
  SeedRandom(99);
  int picksOfTheMissing = 0;
  for (int i = 0; i < 300; ++i) {
    PlayRandomClip();
    // Read after each strike, so the list holds the starts of that strike alone.
    std::vector<std::string> started = Started();
    // The missing clip is still picked and remembered as the last one, but the strike starts
    // nothing.
    if (SoundClipTableForTest().lastPick == 15) {
      ++picksOfTheMissing;
      EXPECT_TRUE(started.empty());
    } else {
      EXPECT_EQ(started.size(), 1u);
    }
  }
  // Without at least one pick of index 15 the silent branch above would have tested nothing.
  EXPECT_GT(picksOfTheMissing, 0);
  ReleaseSoundClips();
}

}  // namespace

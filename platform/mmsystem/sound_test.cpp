// sndPlaySound over a recording audio device: what starts, what cuts off what, what is refused, and
// that the device is done with the caller's image once the stop returns.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/mmsystem/wave_test_images.h"

namespace {

using platform::mm::testing::make_wave;
using platform::mm::testing::WaveFields;

struct Recording {
  std::vector<std::string> calls;
  std::span<const uint8_t> playing;  // what the device would be reading now
  platform::backend::PcmFormat format;
};

class RecordingAudio : public platform::backend::Audio {
 public:
  explicit RecordingAudio(Recording& r) : m_r(r) {}
  bool play(const platform::backend::PcmFormat& f, std::span<const uint8_t> samples) override {
    m_r.calls.push_back("play " + std::to_string(samples.size()));
    m_r.playing = samples;
    m_r.format = f;
    return true;
  }
  void stop() override {
    m_r.calls.push_back("stop");
    m_r.playing = {};
  }
  void prepare() override { m_r.calls.push_back("prepare"); }

 private:
  Recording& m_r;
};

// A platform whose clock moves only when the test says, with the recording device.
struct SoundFixture {
  Recording rec;
  platform::Platform platform;
  platform::ScopedPlatform scope;

  SoundFixture() : platform(platform::Config{}, make_backend(rec)), scope(platform) {
    platform.trace.clear();
  }

  static platform::backend::Backend make_backend(Recording& rec) {
    platform::backend::Backend b;
    b.audio = std::make_unique<RecordingAudio>(rec);
    return b;
  }
  void advance(uint32_t ms) {
    platform::backend::Event e;
    platform.backend.input->wait_event(platform.backend.input->now() + ms, e);
  }
  std::vector<std::string> trace() const {
    std::vector<std::string> out;
    for (const std::string& line : platform.trace.lines()) out.push_back(line.substr(line.find(' ') + 1));
    return out;
  }
};

// 100 ms of 16-bit mono at 8000 frames a second.
std::vector<uint8_t> clip(uint8_t fill = 0x10) {
  WaveFields s;
  s.rate = 8000;
  s.data.assign(1600, fill);
  return make_wave(s);
}

constexpr UINT kAsyncMemory = SND_ASYNC | SND_NODEFAULT | SND_MEMORY;
using Lines = std::vector<std::string>;

TEST(SndPlaySound, StartsCutsOffAndStops) {
  SoundFixture f;
  const std::vector<uint8_t> a = clip(1), b = clip(2);
  EXPECT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(a.data()), kAsyncMemory));
  EXPECT_EQ(f.rec.format.rate, 8000u);
  EXPECT_EQ(f.rec.format.bits, 16);
  f.advance(50);
  EXPECT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(b.data()), kAsyncMemory));  // cuts a off
  f.advance(200);
  EXPECT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(a.data()), kAsyncMemory));  // b had ended
  EXPECT_TRUE(sndPlaySound(nullptr, 0));
  EXPECT_TRUE(sndPlaySound(nullptr, 0));  // a null call with nothing playing still stops
  EXPECT_EQ(f.trace(), (Lines{"sound-start name=\"memory\"", "sound-stop", "sound-start name=\"memory\"",
                              "sound-start name=\"memory\"", "sound-stop", "sound-stop"}));
  EXPECT_EQ(f.rec.calls, (Lines{"play 1600", "stop", "play 1600", "stop", "play 1600", "stop"}));
}

TEST(SndPlaySound, DeviceReadsTheImageUntilTheStopReturns) {
  SoundFixture f;
  std::vector<uint8_t> image = clip(0x33);
  ASSERT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(image.data()), kAsyncMemory));
  // The data chunk's samples, in place (44 bytes of headers before them).
  EXPECT_EQ(f.rec.playing.data(), image.data() + 44);
  EXPECT_EQ(f.rec.playing.size(), 1600u);
  // The release's stop comes first; once it returns the device holds nothing of the image.
  ASSERT_TRUE(sndPlaySound(nullptr, 0));
  EXPECT_TRUE(f.rec.playing.empty());
  image.clear();
  image.shrink_to_fit();
}

TEST(SndPlaySound, RefusesWhatItCannotPlay) {
  struct Row {
    const char* name;
    std::vector<uint8_t> image;
    UINT flags;
  } rows[] = {
      {"24-bit image",
       [] {
         WaveFields s;
         s.bits = 24;
         return make_wave(s);
       }(),
       kAsyncMemory},
      {"RIFF size past the 16 MiB bound",
       [] {
         auto b = clip();
         b[7] = 0x01;
         b.resize(64);
         return b;
       }(),
       kAsyncMemory},
      {"not a RIFF image", std::vector<uint8_t>(64, 'x'), kAsyncMemory},
      {"a sound by name", {'d', 'i', 'n', 'g', '.', 'w', 'a', 'v', 0}, SND_ASYNC | SND_NODEFAULT},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SoundFixture f;
    EXPECT_FALSE(sndPlaySound(reinterpret_cast<LPCSTR>(r.image.data()), r.flags));
    EXPECT_TRUE(f.trace().empty());
    EXPECT_TRUE(f.rec.calls.empty());
  }
}

// A locked resource is bounded by the resource, whatever its RIFF header claims: a damaged clip in
// the sound library plays nothing, and nothing past the resource is read. The trace names the clip.
TEST(SndPlaySound, LockedResourceIsBoundedByTheResource) {
  auto set32 = [](uint8_t* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
  };
  struct Row {
    const char* name;
    int grow_riff, grow_data;  // bytes added to the sizes in the RIFF and "data" headers
    BOOL played;
  } rows[] = {
      {"as built", 0, 0, TRUE},
      {"RIFF size one past the resource", 1, 0, FALSE},
      {"data chunk past the resource", 64, 64, FALSE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Recording rec;
    platform::Config config;
    config.program_dir = std::string(LARKSAV_BINARY_DIR) + "/bin";
    platform::Platform p(config, SoundFixture::make_backend(rec));
    platform::ScopedPlatform scope(p);
    HINSTANCE library = LoadLibrary("ZIVIRUR.DLL");
    ASSERT_GT(library.value, 32) << "the sound library is built beside the programs";
    HRSRC found = FindResource(library, "CLIP05", "WAVE");
    HGLOBAL resource = LoadResource(library, found);
    auto* image = static_cast<uint8_t*>(LockResource(resource));
    ASSERT_NE(image, nullptr);
    const uint32_t riff = image[4] | image[5] << 8 | image[6] << 16 | uint32_t(image[7]) << 24;
    ASSERT_EQ(riff + 8, SizeofResource(library, found));
    set32(image + 4, riff + r.grow_riff);
    const uint32_t data = image[40] | image[41] << 8 | image[42] << 16 | uint32_t(image[43]) << 24;
    set32(image + 40, data + r.grow_data);
    p.trace.clear();
    EXPECT_EQ(sndPlaySound(reinterpret_cast<LPCSTR>(image), kAsyncMemory), r.played);
    if (r.played) {
      ASSERT_EQ(p.trace.lines().size(), 1u);
      EXPECT_NE(p.trace.lines()[0].find("sound-start name=\"ZIVIRUR.DLL:CLIP05\""), std::string::npos);
    }
    sndPlaySound(nullptr, 0);
    GlobalUnlock(resource);
    FreeResource(resource);
    FreeLibrary(library);
  }
}

TEST(SndPlaySound, MalformedImageCutsOffThePlayingSound) {
  SoundFixture f;
  const std::vector<uint8_t> good = clip();
  std::vector<uint8_t> bad = good;
  bad[20] = 3;  // float samples
  ASSERT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(good.data()), kAsyncMemory));
  EXPECT_FALSE(sndPlaySound(reinterpret_cast<LPCSTR>(bad.data()), kAsyncMemory));
  EXPECT_EQ(f.trace(), (Lines{"sound-start name=\"memory\"", "sound-stop"}));
  EXPECT_EQ(f.rec.calls, (Lines{"play 1600", "stop"}));
}

TEST(SndPlaySound, NoStopLeavesAPlayingSoundAlone) {
  SoundFixture f;
  const std::vector<uint8_t> a = clip();
  ASSERT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(a.data()), kAsyncMemory));
  EXPECT_FALSE(sndPlaySound(reinterpret_cast<LPCSTR>(a.data()), kAsyncMemory | SND_NOSTOP));
  f.advance(150);
  EXPECT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(a.data()), kAsyncMemory | SND_NOSTOP));
  EXPECT_EQ(f.rec.calls, (Lines{"play 1600", "stop", "play 1600"}));
}

TEST(SndPlaySound, PlatformEndStopsTheDevice) {
  Recording rec;
  {
    platform::Platform p(platform::Config{}, SoundFixture::make_backend(rec));
    platform::ScopedPlatform scope(p);
    const std::vector<uint8_t> a = clip();
    ASSERT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(a.data()), kAsyncMemory));
  }
  EXPECT_EQ(rec.calls, (Lines{"play 1600", "stop"}));
}

// The device gets ready once the first frame is out, not while the program starts, and only once.
TEST(SndPlaySound, DeviceIsPreparedOnceTheFirstFrameIsShown) {
  SoundFixture f;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SoundPrepareTest";
  ASSERT_TRUE(RegisterClass(&wc));
  ASSERT_TRUE(CreateWindow("SoundPrepareTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, HWND(), HMENU(),
                           HINSTANCE(), nullptr));
  EXPECT_EQ(f.rec.calls, Lines{});
  MSG m;
  for (int round = 0; round < 3; ++round)
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(f.rec.calls, (Lines{"prepare"}));
}

}  // namespace

// larksav-sound OUTDIR: writes the saver's clips clip01.wav ... clip22.wav into OUTDIR.
// Deterministic: the same bytes on every run.

#include <cstdio>
#include <string>

#include "tools/common/write_bytes.h"
#include "tools/sound/clips.h"
#include "tools/sound/synth.h"
#include "tools/sound/wave_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: larksav-sound OUTDIR\n");
    return 2;
  }
  for (int n = 1; n <= sound::kClipCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/clip%02d.wav", n);
    const std::string path = argv[1] + std::string(name);
    platform::Result<void> written =
        tools::write_bytes(path, sound::encode_wave(sound::make_clip(n), sound::kRate));
    if (!written) {
      std::fprintf(stderr, "larksav-sound: %s\n", written.error().c_str());
      return 1;
    }
  }
  return 0;
}

#pragma once
// The headless backend: a screen in memory, a virtual clock that moves only as a script says, and
// scripted keyboard and pointer input. Tests, CI and snapshots run on it; what it shows is the last
// presented picture, deterministic to the pixel.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend/backend.h"

namespace platform::backend {

struct HeadlessOptions {
  Size size{1024, 768};     // the native screen: what a snapshot shows
  int scale = 1;            // the platform's screen is `size` / scale, presented enlarged (--scale)
  uint32_t clock = 0;       // the virtual clock's start (now() before the first wait)
  std::string script_path;  // the input script; empty: `script_text` is the script
  std::string script_text;
};

// Parses the whole script first: a bad script gives no backend and *error names its line
// ("script.txt:3: unknown command 'jump'").
std::unique_ptr<Backend> make_headless_backend(const HeadlessOptions& options, std::string* error);

}  // namespace platform::backend

/*
 * Checks the options, reads the script, then assembles a backend whose display and input share one
 * Machine; audio is the null device. A failure returns null before any service exists.
 */
#include "platform/backend/headless/headless_backend.h"

#include "platform/backend/headless/headless_internal.h"

namespace platform::backend {

std::unique_ptr<Backend> make_headless_backend(const HeadlessOptions& options, std::string* error) {
  if (options.size.width <= 0 || options.size.height <= 0) {
    if (error) *error = "the screen size must be positive";
    return nullptr;
  }
  // Integer division can leave no pixels: 1024x768 at scale 800 gives 1 by 0 and is refused.
  // Testing scale first also prevents division by zero.
  if (options.scale < 1 || options.size.width / options.scale < 1 ||
      options.size.height / options.scale < 1) {
    if (error)
      *error = "a screen of " + std::to_string(options.size.width) + "x" +
               std::to_string(options.size.height) + " cannot be shown at scale " +
               std::to_string(options.scale);
    return nullptr;
  }
  std::unique_ptr<ScriptReader> script = options.script_path.empty()
                                             ? ScriptReader::of_text(options.script_text, "script", error)
                                             : ScriptReader::open(options.script_path, error);
  if (!script) return nullptr;
  // Shared ownership keeps the framebuffer and pointer alive for whichever service is destroyed
  // last.
  auto machine = std::make_shared<headless::Machine>(options.size, options.scale);
  auto backend = std::make_unique<Backend>();
  backend->name = "headless";
  backend->display = std::make_unique<headless::HeadlessDisplay>(machine);
  backend->input = std::make_unique<headless::ScriptInput>(machine, std::move(script), options.clock);
  backend->audio = make_null_audio();
  return backend;
}

}  // namespace platform::backend

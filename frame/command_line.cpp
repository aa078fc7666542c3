/*
 * Looks the command line up in a small table of switches and falls back to the unowned
 * configuration dialog when none matches.
 */
#include "frame/command_line.h"

namespace {

struct CommandLineSwitch {
  const char* literal;
  RunMode mode;
};

// Compared in this order; the first equal literal decides.
const CommandLineSwitch kSwitches[] = {
    {"/s", RunMode::Saver},          {"-s", RunMode::Saver},          {"s", RunMode::Saver},
    {"/c", RunMode::ConfigureOwned}, {"-c", RunMode::ConfigureOwned}, {"c", RunMode::ConfigureOwned},
};

}  // namespace

RunMode ChooseRunMode(LPCSTR commandLine) {
  // Null is read as empty text, which equals no switch.
  LPCSTR text = commandLine ? commandLine : "";
  for (const CommandLineSwitch& s : kSwitches) {
    if (lstrcmpi(text, s.literal) == 0) return s.mode;
  }
  return RunMode::ConfigureUnowned;
}

#pragma once
// The run mode a command line selects: the whole text is compared with each switch of the table,
// without regard to case and without trimming, and the first equal one decides.

#include "platform/api.h"

enum class RunMode {
  Saver,             // "/s", "-s", "s"
  ConfigureOwned,    // "/c", "-c", "c": the configuration dialog owned by the active window
  ConfigureUnowned,  // any other text, the empty text included
};

RunMode ChooseRunMode(LPCSTR commandLine);

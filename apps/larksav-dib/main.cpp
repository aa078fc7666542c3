// larksav-dib: see dib_tool.h.

#include <iostream>

#include "apps/larksav-dib/dib_tool.h"
#include "platform/host/windows_directory.h"

// The program name is dropped; the default drive counts only when --drive-c is not given.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return larksav::dib_tool::run(args, platform::host::default_drive_c(), std::cout, std::cerr);
}

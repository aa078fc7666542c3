// larksav-ini: see ini_tool.h.

#include <cstdlib>
#include <iostream>

#include "apps/larksav-ini/ini_tool.h"

// Hands run the arguments after the program name, the standard streams and whichever of the two
// variables are set; its result becomes the exit status.
int main(int argc, char** argv) {
  larksav::ini_tool::Environment env;
  if (const char* x = std::getenv("XDG_DATA_HOME")) env.xdg_data_home = x;
  if (const char* h = std::getenv("HOME")) env.home = h;
  std::vector<std::string> args(argv + 1, argv + argc);
  return larksav::ini_tool::run(args, env, std::cout, std::cerr);
}

// larksav-rc: compiles a resource script and a module definition into a module file and, for a
// module built into the program, into C++ source holding it.
//
//   larksav-rc [-I DIR]... --def FILE.def [--module OUT] [--cpp OUT.cpp --symbol NAME
//              --exports-header HEADER] [--depfile FILE] SCRIPT.rc
//
// Faults are printed as `file:line: message`; the exit code is 1 then, 2 for a wrong command line.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/rc/compiler.h"
#include "tools/rc/cpp_image.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr, "larksav-rc: %s\n", why);
  std::fprintf(stderr,
               "usage: larksav-rc [-I DIR]... --def FILE.def [--module OUT] [--cpp OUT.cpp --symbol NAME "
               "--exports-header HEADER] [--depfile FILE] SCRIPT.rc\n");
  return 2;
}

// Writes to a temporary beside `path`, then renames, so a failed build never leaves half a file.
bool write_file(const std::string& path, const void* data, size_t size) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(static_cast<const char*>(data), std::streamsize(size))) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

std::string make_escape(const std::string& path) {
  std::string s;
  for (char c : path) {
    if (c == ' ' || c == '#') s += '\\';
    if (c == '$') s += '$';
    s += c;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> include_dirs;
  std::string def, module_out, cpp_out, symbol, exports_header, depfile, script;
  // The options that take the next argument as their value.
  const std::pair<const char*, std::string*> value_options[] = {
      {"--def", &def},
      {"--module", &module_out},
      {"--cpp", &cpp_out},
      {"--symbol", &symbol},
      {"--exports-header", &exports_header},
      {"--depfile", &depfile},
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    bool ok = true;
    std::string* option_value = nullptr;
    for (const auto& [name, into] : value_options)
      if (a == name) option_value = into;
    if (option_value) {
      ok = value(option_value);
    } else if (a == "-I") {
      std::string dir;
      ok = value(&dir);
      include_dirs.push_back(dir);
    } else if (a.rfind("-I", 0) == 0) {
      include_dirs.push_back(a.substr(2));
    } else if (!a.empty() && a[0] == '-') {
      return usage(("unknown option " + a).c_str());
    } else if (script.empty()) {
      script = a;
    } else {
      return usage("more than one script given");
    }
    if (!ok) return usage(("option " + a + " needs a value").c_str());
  }
  if (script.empty()) return usage("no script given");
  if (def.empty()) return usage("no module definition given (--def)");
  if (module_out.empty() && cpp_out.empty()) return usage("nothing to write (--module or --cpp)");
  if (!cpp_out.empty() && (symbol.empty() || exports_header.empty()))
    return usage("--cpp needs --symbol and --exports-header");

  larksav::rc::DiskFiles files(include_dirs);
  platform::Result<larksav::rc::CompiledModule> result = larksav::rc::compile_module(script, def, files);
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().c_str());
    return 1;
  }
  const larksav::rc::CompiledModule& module = *result;
  if (!module_out.empty() && !write_file(module_out, module.bytes.data(), module.bytes.size())) {
    std::fprintf(stderr, "%s: cannot write the module file\n", module_out.c_str());
    return 1;
  }
  if (!cpp_out.empty()) {
    std::string source = larksav::rc::module_image_source(module, symbol, exports_header);
    if (!write_file(cpp_out, source.data(), source.size())) {
      std::fprintf(stderr, "%s: cannot write the C++ source\n", cpp_out.c_str());
      return 1;
    }
  }
  if (!depfile.empty()) {
    std::string target = !cpp_out.empty() ? cpp_out : module_out;
    std::string text = make_escape(target) + ":";
    for (const std::string& d : module.dependencies) text += " " + make_escape(d);
    text += "\n";
    if (!write_file(depfile, text.data(), text.size())) {
      std::fprintf(stderr, "%s: cannot write the dependency file\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}

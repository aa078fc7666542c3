/*
 * Loads modules from files in a temporary C: drive and checks which file is found, how long it
 * stays loaded, and what its resources, exports and path report. Module images are built in
 * memory, then written to the program, Windows or current directory and opened through the API, or
 * handed to load_main_module directly. Handles above 32 mean success; 2, 8 and 11 are the Windows
 * error values for file not found, memory short and invalid module.
 */
#include "platform/kernel/modules.h"

#include <gtest/gtest.h>

#include "platform/api/kernel.h"
#include "platform/api/user.h"
#include "platform/kernel/core_test_support.h"
#include "platform/kernel/kernel_state.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module_test_support.h"

namespace platform::kernel {
namespace {

namespace fs = std::filesystem;
using testing::small_library;
using testing::TempPlatform;
using testing::write_file;

std::string text_of(const std::vector<uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// A platform whose program directory and current directory are directories of their own.
class LibraryPlatform : public TempPlatform {
 public:
  // Both directories must exist before the process can enter one. The old current directory is
  // saved first because it belongs to the whole process and would otherwise carry over into later
  // tests.
  LibraryPlatform() {
    fs::create_directories(program());
    fs::create_directories(cwd());
    platform().config.program_dir = program().string();
    m_old_cwd = fs::current_path();
    fs::current_path(cwd());
  }
  // Runs before the base class destructor, so the process has left cwd() by the time the base is
  // torn down.
  ~LibraryPlatform() { fs::current_path(m_old_cwd); }
  fs::path program() const { return drive_c() / "prog"; }
  fs::path cwd() const { return drive_c() / "cwd"; }

 private:
  fs::path m_old_cwd;
};

// Returns an empty string for an unknown handle, because GetModuleFileName terminates the buffer
// even when it fails.
std::string module_path(HINSTANCE h) {
  char buffer[512];
  GetModuleFileName(h, buffer, sizeof buffer);
  return buffer;
}

TEST(LoadLibrary, SearchesTheProgramThenTheWindowsDirectoryNeverTheCurrentOne) {
  struct Row {
    const char* name;
    bool in_program, in_windows, in_cwd;
    const char* found;  // "program", "windows" or null: error 2
  } rows[] = {
      {"program directory only", true, false, false, "program"},
      {"windows directory only", false, true, false, "windows"},
      {"both: the program's wins", true, true, false, "program"},
      {"current directory only", false, false, true, nullptr},
      {"nowhere", false, false, false, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new platform for each row, so that neither a file nor a loaded module from the row before
    // can satisfy this one.
    LibraryPlatform p;
    if (r.in_program) write_file(p.program() / "ZIVIRUR.DLL", text_of(small_library()));
    if (r.in_windows) write_file(p.windows() / "ZIVIRUR.DLL", text_of(small_library()));
    if (r.in_cwd) write_file(p.cwd() / "ZIVIRUR.DLL", text_of(small_library()));
    HINSTANCE h = LoadLibrary("ZIVIRUR.DLL");
    if (!r.found) {
      EXPECT_EQ(h.value, 2);
      continue;
    }
    ASSERT_GT(h.value, 32);
    fs::path dir = std::string(r.found) == "program" ? p.program() : p.windows();
    EXPECT_EQ(module_path(h), (dir / "ZIVIRUR.DLL").string());
  }
}

TEST(LoadLibrary, NamesAndPaths) {
  LibraryPlatform p;
  // Stored in lower case, so on a case-sensitive host the upper-case and mixed-case rows load only
  // if the lookup matches names itself.
  write_file(p.windows() / "zivirur.dll", text_of(small_library()));
  fs::create_directories(p.drive_c() / "SOUNDS");
  write_file(p.drive_c() / "SOUNDS" / "OTHER.DLL", text_of(small_library()));
  struct Row {
    const char* name;
    bool loads;
  } rows[] = {
      {"ZIVIRUR.DLL", true},  // DOS names match without regard to case
      {"ZIVIRUR", true},      // no extension: .DLL
      {"Zivirur.Dll", true},
      {"C:\\WINDOWS\\ZIVIRUR.DLL", true},  // a path is taken as it stands
      {"C:\\SOUNDS\\OTHER.DLL", true},
      {"OTHER.DLL", false},  // not on the search path
      {"C:\\NOWHERE\\ZIVIRUR.DLL", false},
      {"", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HINSTANCE h = LoadLibrary(r.name);
    if (r.loads)
      EXPECT_GT(h.value, 32);
    else
      EXPECT_EQ(h.value, 2);
  }
  EXPECT_EQ(LoadLibrary(nullptr).value, 2);
}

TEST(LoadLibrary, DamagedFilesAreNotValidModules) {
  LibraryPlatform p;
  std::vector<uint8_t> full = small_library();
  // Tries prefixes of 0, 7, 14, ... bytes. The file exists even when it is empty, so the error is
  // 11 rather than 2.
  for (size_t n = 0; n < full.size(); n += 7) {
    SCOPED_TRACE(n);
    write_file(p.program() / "CUT.DLL", std::string(full.begin(), full.begin() + n));
    EXPECT_EQ(LoadLibrary("CUT.DLL").value, 11);
  }
  write_file(p.program() / "TEXT.DLL",
             "just some text that is long enough to be a header, surely not a module");
  EXPECT_EQ(LoadLibrary("TEXT.DLL").value, 11);
  // A rejected file must leave no entry in the module table, or a later load of that name could
  // find it.
  EXPECT_EQ(p.platform().kernel->modules.modules.count(), 0u);
}

TEST(LoadLibrary, MemoryShortGivesEight) {
  LibraryPlatform p;
  write_file(p.program() / "ZIVIRUR.DLL", text_of(small_library()));
  // Too little for the library. After the budget is raised the same call succeeds, so the failed
  // load has left nothing that blocks another try.
  set_memory_budget(16);
  EXPECT_EQ(LoadLibrary("ZIVIRUR.DLL").value, 8);
  set_memory_budget(uint64_t(1) << 30);
  EXPECT_GT(LoadLibrary("ZIVIRUR.DLL").value, 32);
}

TEST(FreeLibrary, UnloadsWhenTheUsageCountReachesZero) {
  LibraryPlatform p;
  write_file(p.program() / "ZIVIRUR.DLL", text_of(small_library()));
  HINSTANCE a = LoadLibrary("ZIVIRUR.DLL");
  // Another spelling without the extension reaches the same module, so the usage count becomes 2
  // instead of a second copy being loaded.
  HINSTANCE b = LoadLibrary("zivirur");
  ASSERT_GT(a.value, 32);
  EXPECT_EQ(a, b);
  HRSRC clip = FindResource(a, "CLIP01", "WAVE");
  ASSERT_TRUE(clip);
  // The count goes from 2 to 1, and the resource handle still works. The next call takes it to 0,
  // after which the old module and resource handles must give 0 or null.
  FreeLibrary(a);
  EXPECT_EQ(SizeofResource(a, clip), 8u);
  FreeLibrary(a);
  EXPECT_EQ(SizeofResource(a, clip), 0u);
  EXPECT_FALSE(FindResource(a, "CLIP01", "WAVE"));
  EXPECT_FALSE(LoadResource(a, clip));
  FreeLibrary(a);  // once too often: nothing happens
  EXPECT_EQ(p.platform().kernel->modules.modules.count(), 0u);
}

// The two procedures return different numbers, so the result of a call tells which one was
// reached.
LRESULT CALLBACK first_proc(HWND, UINT, WPARAM, LPARAM) {
  return 1;
}
LRESULT CALLBACK seventh_proc(HWND, UINT, WPARAM, LPARAM) {
  return 7;
}

// Owns what a ModuleImage only points to: image() is valid as long as this object lives and its
// vectors are unchanged.
struct MainImage {
  std::vector<uint8_t> bytes;
  std::vector<ModuleExportProc> procs;
  ModuleImage image() const { return {bytes.data(), bytes.size(), procs.data(), procs.size()}; }
};

// Ordinal 3 is in the export table but has no entry in procs, and ordinal 2 is in neither, which
// gives two different ways for a lookup to fail. If the image cannot be written, the bytes stay
// empty and the load fails.
MainImage main_image() {
  ModuleFile identity;
  identity.name = "LARKSAV";
  identity.description = "SCRNSAVE :Wavelark Screen Saver v1.0.0";
  identity.exports = {{1, "SCREENSAVERPROC"}, {3, "ARROWCONTROLPROC"}, {7, "HELPMESSAGEFILTERHOOKFUNCTION"}};
  MainImage m;
  m.bytes = write_module_file(identity, {}).value_or({});
  m.procs = {{1, "SCREENSAVERPROC", reinterpret_cast<FARPROC>(&first_proc)},
             {7, "HELPMESSAGEFILTERHOOKFUNCTION", reinterpret_cast<FARPROC>(&seventh_proc)}};
  return m;
}

TEST(GetProcAddress, ByNameWithoutRegardToCaseOrByOrdinal) {
  TempPlatform p;
  MainImage img = main_image();
  HINSTANCE main = load_main_module(img.image());
  ASSERT_TRUE(main);
  EXPECT_EQ(main_module(), main);
  auto proc = [&](LPCSTR name) { return reinterpret_cast<WNDPROC>(GetProcAddress(main, name)); };
  ASSERT_TRUE(proc("SCREENSAVERPROC"));
  EXPECT_EQ(proc("ScreenSaverProc")(HWND(), 0, 0, 0), 1);
  // MAKEINTRESOURCE passes the ordinal in place of a name pointer; ordinal 1 and the name must
  // lead to the same procedure.
  EXPECT_EQ(proc(MAKEINTRESOURCE(1)), proc("SCREENSAVERPROC"));
  EXPECT_EQ(proc(MAKEINTRESOURCE(7))(HWND(), 0, 0, 0), 7);
  EXPECT_FALSE(proc("ARROWCONTROLPROC"));  // exported, but no procedure behind it
  EXPECT_FALSE(proc(MAKEINTRESOURCE(2)));
  EXPECT_FALSE(proc("NOSUCHPROC"));
  EXPECT_FALSE(GetProcAddress(HINSTANCE(), "SCREENSAVERPROC"));
  EXPECT_FALSE(load_main_module(img.image()));  // there is one program module
}

TEST(GetProcAddress, LibrariesHoldNoCode) {
  LibraryPlatform p;
  write_file(p.program() / "ZIVIRUR.DLL", text_of(small_library()));
  HINSTANCE lib = LoadLibrary("ZIVIRUR.DLL");
  ASSERT_GT(lib.value, 32);
  EXPECT_FALSE(GetProcAddress(lib, MAKEINTRESOURCE(1)));
  EXPECT_FALSE(GetProcAddress(lib, "WEP"));
}

TEST(PenExtension, RegisterPenAppIsTracedOnlyWhenSimulated) {
  {
    // This platform ends with the block, before the one with the pen switched on is made.
    TempPlatform p;
    EXPECT_FALSE(pen_extension_module());
  }
  TempPlatform p;
  // Set after the platform is built, so pen_extension_module must consult the setting when it is
  // called.
  p.platform().config.pen = true;
  HINSTANCE pen = pen_extension_module();
  ASSERT_GT(pen.value, 32);
  EXPECT_EQ(pen_extension_module(), pen);
  auto reg = reinterpret_cast<REGISTERPENAPPPROC>(GetProcAddress(pen, "RegisterPenApp"));
  ASSERT_TRUE(reg);
  reg(1, 1);
  reg(1, 0);
  const auto& lines = p.platform().trace.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("pen-register flags=1 register=1"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("pen-register flags=1 register=0"), std::string::npos) << lines[1];
  // Freeing does not unload the simulated extension: its export can still be found afterwards.
  FreeLibrary(pen);
  EXPECT_TRUE(GetProcAddress(pen, "RegisterPenApp"));
}

TEST(GetModuleFileName, TruncatesToTheBuffer) {
  LibraryPlatform p;
  write_file(p.program() / "ZIVIRUR.DLL", text_of(small_library()));
  HINSTANCE lib = LoadLibrary("ZIVIRUR.DLL");
  std::string full = (p.program() / "ZIVIRUR.DLL").string();
  // Filled with x so that a missing terminator would show as extra characters. A size of 5 leaves
  // room for 4 characters and the terminator, and the return value counts only the 4.
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(GetModuleFileName(lib, buffer, 5), 4);
  EXPECT_EQ(std::string(buffer), full.substr(0, 4));
  // The buffer still holds the path from the call above, so the empty string proves that a failed
  // call clears it.
  EXPECT_EQ(GetModuleFileName(HINSTANCE(0x7777), buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace
}  // namespace platform::kernel

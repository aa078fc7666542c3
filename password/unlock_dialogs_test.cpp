// The unlock dialogs over many wrong passwords in one run: each round leaves nothing behind.

#include "password/unlock_dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <type_traits>

#include "config/settings.h"
#include "platform/gdi/gdi_state.h"
#include "platform/kernel/kernel_state.h"
#include "platform/user/user_state.h"
#include "tests/saver_test_support.h"

namespace {

namespace backend = platform::backend;

// Keys typed on demand: each round is queued before the check that takes it.
class Keys : public backend::Input {
 public:
  uint32_t now() override { return clock; }
  bool wait_event(uint32_t deadline, backend::Event& out) override {
    if (poll_event(out)) return true;
    // Waiting takes no real time: the clock jumps straight to the deadline, and 0xFFFFFFFF leaves
    // it where it is.
    if (deadline != 0xFFFFFFFFu) clock = deadline;
    return false;
  }
  bool poll_event(backend::Event& out) override {
    if (events.empty()) return false;
    out = events.front();
    events.pop_front();
    return true;
  }
  void key(uint16_t vk) {
    // One keystroke is two events, down before up, so each call adds two entries to the queue.
    for (auto kind : {backend::EventKind::KeyDown, backend::EventKind::KeyUp}) {
      backend::Event e;
      e.kind = kind;
      e.vk = vk;
      events.push_back(e);
    }
  }
  uint32_t clock = 1000;
  std::deque<backend::Event> events;
};

backend::Backend KeysBackend() {
  backend::Backend b;
  b.input = std::make_unique<Keys>();
  return b;
}

// What the platform holds alive.
struct Alive {
  // Count fills these by position and they share one type, so a changed order here must be
  // repeated there; the compiler would not notice a swap.
  size_t windows, dcs, timers, posted, gdi_objects, gdi_dcs, icons, globals, locals, resources,
      resource_blocks, proc_instances;
  bool operator==(const Alive&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Alive& a) {
  return o << "windows " << a.windows << ", window DCs " << a.dcs << ", timers " << a.timers << ", posted "
           << a.posted << ", GDI objects " << a.gdi_objects << ", DCs " << a.gdi_dcs << ", icons " << a.icons
           << ", global blocks " << a.globals << ", local blocks " << a.locals << ", resources "
           << a.resources << ", resource blocks " << a.resource_blocks << ", procedure instances "
           << a.proc_instances;
}

Alive Count(platform::Platform& p) {
  size_t procs = 0;
  // Sums the count held for each procedure, so a second instance of the same procedure that was
  // never freed still shows.
  for (const auto& [proc, n] : p.kernel->core.proc_instances) procs += n;
  return {p.user->windows.count(),
          p.user->dcs.size(),
          p.user->timers.size(),
          p.user->posted.size(),
          p.gdi->objects.count(),
          p.gdi->dcs.size(),
          p.gdi->icons.count(),
          p.kernel->core.memory.globals.count(),
          p.kernel->core.memory.locals.count(),
          p.kernel->modules.resources.count(),
          p.kernel->modules.blocks.size(),
          procs};
}

TEST(UnlockDialogs, WrongPasswordRoundsLeaveNothingBehind) {
  saver_testing::SaverPlatform sp({}, KeysBackend());
  // The downcast holds because KeysBackend put a Keys object into this backend.
  Keys& keys = static_cast<Keys&>(*sp.platform().backend.input);
  // PWProtected=1 makes the check open the dialog instead of returning 1 at once; kiC is the
  // encoded form of "abc".
  saver_testing::WriteFile(sp.windows() / "control.ini",
                           "[ScreenSaver.Wavelark]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=kiC\r\n");
  LoadSaverStrings();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = ModuleInstance;
  wc.lpszClassName = "UnlockTestSaver";
  ASSERT_TRUE(RegisterClass(&wc));
  // The check takes its module instance from this window and makes it the password dialog's
  // parent.
  HWND saver = CreateWindowEx(WS_EX_TOPMOST, "UnlockTestSaver", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                              HWND(), HMENU(), ModuleInstance, nullptr);
  ASSERT_TRUE(saver);
  SaverWindow = saver;
  // One round: a wrong password and Enter, then Enter on the notice.
  auto round = [&] {
    // A lone X encodes to 's' (0x58 ^ 1 = 0x59, then ^ 0x2A = 0x73), which differs from kiC even
    // without regard to case.
    keys.key('X');
    keys.key(VK_RETURN);
    keys.key(VK_RETURN);
    EXPECT_EQ(CheckSaverPassword(saver), 0);
    // The check also returns 0 when no dialog could be opened; an empty queue shows that the keys
    // were really taken.
    EXPECT_TRUE(keys.events.empty());
    // Opening the password dialog posts EM_LIMITTEXT, and posted messages are part of the count,
    // so leftovers are drained before the round ends.
    MSG m;
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  for (int i = 0; i < 10; ++i) round();
  // The baseline is taken after ten rounds, so that whatever the first rounds set up once and keep
  // is not mistaken for a leak.
  const Alive warm = Count(sp.platform());
  for (int i = 0; i < 300; ++i) round();
  EXPECT_EQ(Count(sp.platform()), warm);
  // Nor do the handle tables grow with the handles ever handed out (thousands of windows, DCs and
  // blocks by now): only with what lives at once and the freed handles waiting to be reused.
  platform::Platform& p = sp.platform();
  auto bounded = [](const auto& table) {
    // The bound depends on the live and quarantined handles but not on the number of rounds, so a
    // table that never reused a slot would outgrow it.
    return table.span() <= 2 * (std::decay_t<decltype(table)>::kQuarantine + table.count() + 1);
  };
  EXPECT_TRUE(bounded(p.user->windows)) << p.user->windows.span();
  EXPECT_TRUE(bounded(p.gdi->objects)) << p.gdi->objects.span();
  EXPECT_TRUE(bounded(p.kernel->core.memory.globals)) << p.kernel->core.memory.globals.span();
  EXPECT_TRUE(bounded(p.kernel->modules.resources)) << p.kernel->modules.resources.span();
  DestroyWindow(saver);
}

}  // namespace

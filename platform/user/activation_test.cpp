// Activation and focus in Windows' message order, WM_NCACTIVATE refusal, and the application losing
// and regaining the keyboard.

#include "platform/user/window_manager_test_support.h"

namespace platform::user {
namespace {

using testing::Recorder;
using testing::TestPlatform;
using Seq = std::vector<std::pair<uint16_t, UINT>>;

// The messages whose order is compared; others that reach the windows are left out of the
// sequences.
constexpr std::initializer_list<UINT> kActivation = {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS,
                                                     WM_SETFOCUS};

TEST(Activation, MessagesComeInWindowsOrder) {
  TestPlatform t;
  Recorder rec;
  HWND a = testing::make_popup(0, 0, 50, 50);
  const uint16_t A = a.value;
  // Nothing was active before, so no window is told to deactivate, and WM_ACTIVATEAPP comes first
  // because the application itself becomes active.
  EXPECT_EQ(rec.sequence(kActivation),
            (Seq{{A, WM_ACTIVATEAPP}, {A, WM_NCACTIVATE}, {A, WM_ACTIVATE}, {A, WM_SETFOCUS}}));
  // Made without WS_VISIBLE, so that creating it leaves `a` active and the switch happens in
  // SetActiveWindow below.
  HWND b = testing::make_popup(60, 0, 50, 50, WS_POPUP);
  const uint16_t B = b.value;
  rec.clear();
  // activate_window does not give the new window the focus itself. The default handling of
  // WM_ACTIVATE does, which is why the two focus messages come last.
  EXPECT_EQ(SetActiveWindow(b), a);
  // Between the application's own windows there is no WM_ACTIVATEAPP.
  EXPECT_EQ(rec.sequence(kActivation), (Seq{{A, WM_NCACTIVATE},
                                            {A, WM_ACTIVATE},
                                            {B, WM_NCACTIVATE},
                                            {B, WM_ACTIVATE},
                                            {A, WM_KILLFOCUS},
                                            {B, WM_SETFOCUS}}));
  for (const testing::Received& r : rec.log) {
    if (r.message == WM_NCACTIVATE) {
      EXPECT_EQ(r.wParam, r.window == b ? TRUE : FALSE);
    }
    if (r.message == WM_ACTIVATE && r.window == a) {
      EXPECT_EQ(r.wParam, WA_INACTIVE);
      // The low word of lParam names the other window of the switch: the one gaining activation
      // here, the one losing it in the message to `b`.
      EXPECT_EQ(LOWORD(r.lParam), B);
    }
    if (r.message == WM_ACTIVATE && r.window == b) {
      EXPECT_EQ(LOWORD(r.lParam), A);
    }
  }
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
}

TEST(Activation, WindowAnsweringNcActivateWithZeroStaysActive) {
  TestPlatform t;
  Recorder rec;
  HWND saver = testing::make_popup(0, 0, 50, 50);
  HWND other = testing::make_popup(0, 0, 50, 50, WS_POPUP);
  bool refuse = true;
  // Answers 0 only when asked to deactivate; activation still goes to DefWindowProc. `refuse` is
  // captured by reference, so the test can lift the refusal later.
  rec.answers[{saver.value, WM_NCACTIVATE}] = [&](HWND w, WPARAM wp, LPARAM lp) -> LRESULT {
    return (!wp && refuse) ? 0 : DefWindowProc(w, WM_NCACTIVATE, wp, lp);
  };
  rec.clear();
  EXPECT_FALSE(SetActiveWindow(other));
  EXPECT_EQ(GetActiveWindow(), saver);
  EXPECT_EQ(GetFocus(), saver);
  // activate_window returns at the refusal, before it changes any state, so the question itself is
  // the only message.
  EXPECT_EQ(rec.sequence(kActivation), (Seq{{saver.value, WM_NCACTIVATE}}));
  // Showing a new window does not take the activation from it either, nor does the application
  // losing the keyboard: no WM_ACTIVATE or WM_ACTIVATEAPP follows the refusal.
  ShowWindow(other, SW_SHOWNORMAL);
  EXPECT_EQ(GetActiveWindow(), saver);
  rec.clear();
  // This goes through application_deactivated, which does not force the change either, so the
  // refusal holds here too.
  t.input->event(backend::EventKind::FocusLost);
  testing::pump();
  EXPECT_EQ(rec.sequence(kActivation), (Seq{{saver.value, WM_NCACTIVATE}}));
  EXPECT_EQ(GetActiveWindow(), saver);
  EXPECT_EQ(GetFocus(), saver);
  refuse = false;
  EXPECT_EQ(SetActiveWindow(other), saver);
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST(Focus, SetFocusReturnsThePreviousAndActivatesAnotherTopLevel) {
  TestPlatform t;
  Recorder rec;
  HWND a = testing::make_popup(0, 0, 50, 50);
  HWND b = testing::make_popup(60, 0, 50, 50);
  HWND child =
      CreateWindow("Recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a, HMENU(107), HINSTANCE(), nullptr);
  ASSERT_EQ(GetActiveWindow(), b);
  // set_focus notes the old focus before it activates `a`. Activation moves the focus from `b` to
  // `a` on the way to the child, yet the result is still `b`.
  EXPECT_EQ(SetFocus(child), b);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), child);
  const std::string focus_line = "focus window=" + std::to_string(child.value) + " class=\"Recorder\" id=107";
  EXPECT_NE(t.platform.trace.lines().back().find(focus_line), std::string::npos)
      << t.platform.trace.lines().back();
  // Disabling the focus window takes the focus away; WM_ENABLE tells it.
  rec.clear();
  // EnableWindow returns whether the window was disabled before: FALSE here, TRUE when it is
  // enabled again below.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_EQ(GetFocus(), HWND());
  EXPECT_EQ(rec.sequence({WM_KILLFOCUS, WM_ENABLE}),
            (Seq{{child.value, WM_KILLFOCUS}, {child.value, WM_ENABLE}}));
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_NE(
      t.platform.trace.lines().back().find("enable window=" + std::to_string(child.value) + " enabled=1"),
      std::string::npos);
  // A handle that names no window is turned down before the focus is touched.
  EXPECT_EQ(SetFocus(HWND(0x4321)), HWND());
}

TEST(Activation, DestroyingTheActiveWindowActivatesItsOwner) {
  TestPlatform t;
  Recorder rec;
  HWND owner = testing::make_popup(0, 0, 50, 50);
  // Activated after `owner` and so stacked above it. If the next window were chosen by z-order
  // alone, this one would be active once the dialog is gone.
  HWND other = testing::make_popup(0, 0, 50, 50);
  HWND dialog = testing::make_popup(0, 0, 20, 20, WS_POPUP | WS_VISIBLE, 0, owner);
  ASSERT_EQ(GetActiveWindow(), dialog);
  DestroyWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  // `owner` has no owner of its own, so activate_another searches from the top of the z-order,
  // passes over the window being left and finds `other`.
  ShowWindow(owner, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST(Activation, ApplicationLosesAndRegainsTheKeyboard) {
  TestPlatform t;
  Recorder rec;
  HWND w = testing::make_popup(0, 0, 50, 50);
  rec.clear();
  t.input->event(backend::EventKind::FocusLost);
  testing::pump();
  // WM_ACTIVATEAPP comes after the window's own messages here, because activate_window sends it
  // only once the active window is cleared; the focus is removed last.
  EXPECT_EQ(rec.sequence(kActivation), (Seq{{w.value, WM_NCACTIVATE},
                                            {w.value, WM_ACTIVATE},
                                            {w.value, WM_ACTIVATEAPP},
                                            {w.value, WM_KILLFOCUS}}));
  EXPECT_EQ(GetActiveWindow(), HWND());
  rec.clear();
  // application_deactivated remembered the window that was active, and application_activated
  // returns to it if it is still visible and enabled. Now WM_ACTIVATEAPP comes first, as on the
  // very first activation.
  t.input->event(backend::EventKind::FocusGained);
  testing::pump();
  EXPECT_EQ(rec.sequence(kActivation), (Seq{{w.value, WM_ACTIVATEAPP},
                                            {w.value, WM_NCACTIVATE},
                                            {w.value, WM_ACTIVATE},
                                            {w.value, WM_SETFOCUS}}));
  EXPECT_EQ(GetActiveWindow(), w);
}

}  // namespace
}  // namespace platform::user

// The queue's order and sources: posted, quit, input, paint, timers; blocking; hooks; message names.

#include "platform/user/user_internal.h"
#include "platform/user/window_manager_test_support.h"

namespace platform::user {
namespace {

using testing::Recorder;
using testing::TestPlatform;

// The timer, the key and the post are set up in the reverse of the order expected, so the result
// shows the priority of the sources and not the order of arrival.
TEST(MessageQueue, PostedThenInputThenPaintThenTimer) {
  TestPlatform t;
  Recorder rec;
  HWND w = testing::make_popup(0, 0, 100, 100);
  ASSERT_TRUE(w);
  // The key needs a window to go to: keyboard input goes to the one with the focus.
  ASSERT_EQ(GetFocus(), w);
  SetTimer(w, 7, 0, nullptr);
  t.input->clock += 50;  // the timer is due
  t.input->key('A', true);
  PostMessage(w, WM_USER + 1, 0, 0);

  std::vector<UINT> order;
  MSG m;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(GetMessage(&m, HWND(), 0, 0));
    order.push_back(m.message);
    // Dispatching is what gets the loop past WM_PAINT. GetMessage leaves the update area alone, so
    // without this the same WM_PAINT would come again and the timer would never have its turn.
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
}

// The quit is a flag with a code, not an entry in the posted list, so the message posted after it
// still comes first.
TEST(MessageQueue, QuitComesAfterPostedMessagesWithItsCode) {
  TestPlatform t;
  PostMessage(HWND(), WM_USER, 1, 0);
  PostQuitMessage(3);
  PostMessage(HWND(), WM_USER, 2, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, HWND(), 0, 0));
  EXPECT_EQ(m.wParam, 1);
  ASSERT_TRUE(GetMessage(&m, HWND(), 0, 0));
  EXPECT_EQ(m.wParam, 2);
  EXPECT_FALSE(GetMessage(&m, HWND(), 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3);
  // The 3 came from PostQuitMessage: the queue never ran dry, so the fake had no endless wait to
  // end with a quit of its own.
  EXPECT_FALSE(t.input->blocked_forever);
}

TEST(MessageQueue, TimerPeriodsAreClampedAndNeverPileUp) {
  struct Row {
    const char* name;
    UINT period;
    uint32_t first_due;  // after SetTimer
  };
  // Periods under 10 ms count as 10, so a timer asked for at 3 is first due at 10, while 55 stays
  // 55.
  const Row rows[] = {{"zero is the minimum", 0, 10}, {"below the minimum", 3, 10}, {"as asked", 55, 55}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestPlatform t;
    Recorder rec;
    // Without WS_VISIBLE the window gets no WM_PAINT, which would come ahead of the timer in the
    // unfiltered GetMessage below.
    HWND w = testing::make_popup(0, 0, 10, 10, WS_POPUP);
    const uint32_t start = t.input->clock;
    SetTimer(w, 1, row.period, nullptr);
    MSG m;
    t.input->clock = start + row.first_due - 1;
    EXPECT_FALSE(PeekMessage(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
    // Long overdue: still one WM_TIMER, not one per period missed.
    t.input->clock = start + row.first_due * 10;
    EXPECT_TRUE(PeekMessage(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1);
    EXPECT_FALSE(PeekMessage(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
    // GetMessage waits for exactly the next deadline.
    ASSERT_TRUE(GetMessage(&m, HWND(), 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    // The deadline is a clock time, not a length of time. With a period of 10 the late message is
    // taken at start + 100, and the next wait runs until start + 110.
    EXPECT_EQ(t.input->waits.back(), start + row.first_due * 11);
    // The trace keeps the period as the caller gave it, before the minimum is applied.
    EXPECT_NE(t.platform.trace.lines().end(),
              std::find_if(t.platform.trace.lines().begin(), t.platform.trace.lines().end(),
                           [&](const std::string& l) {
                             return l.find("timer-set window=" + std::to_string(w.value) +
                                           " id=1 period=" + std::to_string(row.period)) != std::string::npos;
                           }));
  }
}

TEST(MessageQueue, IdleBlocksWithoutDeadlineWhenNoTimerRuns) {
  TestPlatform t;
  MSG m;
  EXPECT_FALSE(GetMessage(&m, HWND(), 0, 0));  // the fake posts a quit when asked to wait forever
  ASSERT_EQ(t.input->waits.size(), 1u);
  // A single entry in the list also shows that GetMessage blocked once and did not poll.
  EXPECT_EQ(t.input->waits[0], 0xFFFFFFFFu);
}

TEST(MessageQueue, KilledTimerStopsAndTimerProcIsCalled) {
  TestPlatform t;
  Recorder rec;
  HWND w = testing::make_popup(0, 0, 10, 10, WS_POPUP);
  SetTimer(w, 5, 20, nullptr);
  EXPECT_TRUE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 5));
  t.input->clock += 100;
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));

  // Static, so that the lambda needs no capture and can convert to a plain timer procedure; it is
  // reset because it outlives a run of the test.
  static int calls;
  calls = 0;
  UINT id = SetTimer(HWND(), 0, 20, [](HWND, UINT msg, UINT, DWORD) { calls += msg == WM_TIMER; });
  ASSERT_NE(id, 0);
  t.input->clock += 20;
  ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  // The procedure runs here, through dispatch_timer; PeekMessage only hands over the WM_TIMER.
  DispatchMessage(&m);
  EXPECT_EQ(calls, 1);
}

TEST(MessageQueue, RegisteredMessagesAreNumberedFromC000ByName) {
  TestPlatform t;
  UINT a = RegisterWindowMessage("ScreenSaver.Wavelark");
  UINT b = RegisterWindowMessage("Other");
  EXPECT_EQ(a, 0xC000);
  EXPECT_EQ(b, 0xC001);
  // The search ignores case and finds entry 0, so the number is 0xC000 + 0 again and nothing is
  // added.
  EXPECT_EQ(RegisterWindowMessage("SCREENSAVER.wavelark"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0);
}

// Hooks record their calls here: which hook, in order.
std::vector<int> g_hook_calls;
HHOOK g_previous_of_second = 0;

LRESULT CALLBACK first_hook(int code, WPARAM wParam, LPMSG msg) {
  g_hook_calls.push_back(1);
  return msg && msg->message == WM_KEYDOWN ? 1 : 0;
}
// Passes the call on to the older hook and returns that hook's answer as its own.
LRESULT CALLBACK second_hook(int code, WPARAM wParam, LPMSG msg) {
  g_hook_calls.push_back(2);
  return DefHookProc(code, wParam, msg, &g_previous_of_second);
}

TEST(MessageFilterHook, ChainsNewestFirstThroughDefHookProc) {
  TestPlatform t;
  g_hook_calls.clear();
  EXPECT_EQ(SetWindowsHook(WH_MSGFILTER, first_hook), 0u);
  g_previous_of_second = SetWindowsHook(WH_MSGFILTER, second_hook);
  EXPECT_NE(g_previous_of_second, 0u);

  MSG key{};
  key.message = WM_KEYDOWN;
  MSG other{};
  other.message = WM_CHAR;
  EXPECT_TRUE(call_msgfilter_hook(MSGF_DIALOGBOX, &key));
  EXPECT_FALSE(call_msgfilter_hook(MSGF_DIALOGBOX, &other));
  // Two calls, each running the newer hook and then the older one.
  EXPECT_EQ(g_hook_calls, (std::vector<int>{2, 1, 2, 1}));

  EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, second_hook));
  EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, second_hook));
  g_hook_calls.clear();
  EXPECT_TRUE(call_msgfilter_hook(MSGF_DIALOGBOX, &key));
  EXPECT_EQ(g_hook_calls, (std::vector<int>{1}));
  EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, first_hook));
  // With no hook left, nobody claims the message and the answer is FALSE.
  EXPECT_FALSE(call_msgfilter_hook(MSGF_DIALOGBOX, &key));
}

// Both loops draw on the same posted list. The outer one takes 1, the inner one takes 2 and the
// end message, and 3 is left for the outer loop.
TEST(MessageQueue, ModalLoopNestsInsideMessageHandling) {
  TestPlatform t;
  Recorder rec;
  HWND w = testing::make_popup(0, 0, 10, 10, WS_POPUP);
  std::vector<WPARAM> seen_inside;
  rec.answers[{w.value, WM_USER}] = [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
    if (wp != 1) return 0;
    // A nested loop takes what was posted after, until its own end message.
    MSG m;
    while (GetMessage(&m, HWND(), 0, 0)) {
      if (m.message == WM_USER + 9) break;
      seen_inside.push_back(m.wParam);
    }
    return 0;
  };
  PostMessage(w, WM_USER, 1, 0);
  PostMessage(w, WM_USER, 2, 0);
  PostMessage(w, WM_USER + 9, 0, 0);
  PostMessage(w, WM_USER, 3, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, HWND(), 0, 0));
  DispatchMessage(&m);
  EXPECT_EQ(seen_inside, (std::vector<WPARAM>{2}));
  ASSERT_TRUE(GetMessage(&m, HWND(), 0, 0));
  EXPECT_EQ(m.wParam, 3);
}

TEST(MessageQueue, BackendQuitTerminatesWithItsCode) {
  TestPlatform t;
  t.input->event(backend::EventKind::Quit, 0, 5);
  MSG m;
  // Taking the backend's events is the first thing a peek does, so the quit is handled here even
  // with nothing else waiting.
  PeekMessage(&m, HWND(), 0, 0, PM_REMOVE);
  EXPECT_EQ(t.terminated, 5);
}

}  // namespace
}  // namespace platform::user

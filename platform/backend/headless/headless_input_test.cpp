/*
 * Checks the headless backend with scripted input and a simulated screen. The input tests build a
 * backend from script text with make(), then either flatten its events into one line with drain()
 * or step wait_event and poll_event by hand to watch the clock. The display tests present a
 * surface and look at framebuffer pixels, directly through a Machine or by way of a PNG snapshot.
 * Clock readings and events depend on the calls made before them, so the steps inside a test
 * cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include "platform/api/user.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/headless_internal.h"
#include "platform/gdi/png_writer.h"

namespace platform::backend {
namespace {

std::unique_ptr<Backend> make(const std::string& script, uint32_t clock = 0, Size size = {640, 480}) {
  HeadlessOptions options;
  options.script_text = script;
  options.clock = clock;
  options.size = size;
  std::string error;
  std::unique_ptr<Backend> b = make_headless_backend(options, &error);
  EXPECT_TRUE(b) << error;
  return b;
}

// "down:A up:A move:3,4 ..." for the events up to the script's end.
std::string drain(Input& input) {
  std::string out;
  Event e;
  for (int guard = 0; guard < 1000; ++guard) {
    // False means the deadline came before an event, so the loop asks again from the new time; a
    // wait longer than 1000000 ms takes several turns. The guard ends the loop when Quit does not
    // come within 1000 turns.
    if (!input.wait_event(input.now() + 1000000, e)) continue;
    if (!out.empty()) out += ' ';
    switch (e.kind) {
      case EventKind::KeyDown:
        out += "down:" + std::to_string(e.vk);
        break;
      case EventKind::KeyUp:
        out += "up:" + std::to_string(e.vk);
        break;
      case EventKind::PointerMove:
        out += "move:" + std::to_string(e.pos.x) + "," + std::to_string(e.pos.y);
        break;
      case EventKind::ButtonDown:
        out += "bdown:" + std::to_string(e.pos.x) + "," + std::to_string(e.pos.y);
        break;
      case EventKind::ButtonUp:
        out += "bup";
        break;
      case EventKind::Wheel:
        out += "wheel:" + std::to_string(e.wheel) + "@" + std::to_string(e.pos.x) + "," +
               std::to_string(e.pos.y);
        break;
      case EventKind::Quit:
        // The separator has already been added when events came before, so an empty script yields
        // plain quit:124.
        return out + "quit:" + std::to_string(e.code);
      default:
        out += "other";
        break;
    }
  }
  return out + "(no end)";
}

std::string vk(int v) {
  return std::to_string(v);
}

// In the type row, B and ! each bring their own Shift (16) around the key: ! is Shift with the 1
// key, code 49. Shift is released between the two characters, not held across them.
TEST(HeadlessInput, KeysPressModifiersInOrderAndReleaseInReverse) {
  struct Row {
    const char* script;
    std::string events;
  } rows[] = {
      {"key a", "down:65 up:65 quit:124"},
      {"key Alt+Shift+Escape", "down:" + vk(VK_MENU) + " down:" + vk(VK_SHIFT) + " down:" + vk(VK_ESCAPE) +
                                   " up:" + vk(VK_ESCAPE) + " up:" + vk(VK_SHIFT) + " up:" + vk(VK_MENU) +
                                   " quit:124"},
      {"keydown Ctrl\nkeyup Ctrl", "down:" + vk(VK_CONTROL) + " up:" + vk(VK_CONTROL) + " quit:124"},
      {"type aB!", "down:65 up:65 down:16 down:66 up:66 up:16 down:16 down:49 up:49 up:16 quit:124"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    auto b = make(row.script);
    EXPECT_EQ(drain(*b->input), row.events);
  }
}

// The centre of 640x480 is 320,240, and 700,-3 is clamped to 639,0. A click with a position moves
// there first; the dblclick at 10,20 finds the pointer already there, so no second move is
// expected, just two press and release pairs.
TEST(HeadlessInput, PointerStartsCentredMovesClampedAndClicksWhereItIs) {
  auto b = make("click\nmove 700 -3\nclick right 10 20\ndblclick 10 20\nwheel -2\n");
  EXPECT_EQ(drain(*b->input),
            "bdown:320,240 bup move:639,0 move:10,20 bdown:10,20 bup bdown:10,20 bup bdown:10,20 bup "
            "wheel:-2@10,20 quit:124");
}

TEST(HeadlessInput, ClickAfterAWarpPressesAtTheWarpedPosition) {
  auto b = make("click");
  // The warp itself produces no move event; the click shows its effect, with x clamped from 5000
  // to 639.
  b->display->warp_pointer({5000, 7});  // SetCursorPos beyond the screen
  EXPECT_EQ(drain(*b->input), "bdown:639,7 bup quit:124");
}

TEST(HeadlessInput, WaitStopsAtTheCallersDeadlineSoTimersFire) {
  // The clock starts at 1000, so the scripted wait runs until 1100 however many calls it is spread
  // over.
  auto b = make("wait 100\nkey a\n", 1000);
  Input& in = *b->input;
  Event e;
  EXPECT_EQ(in.now(), 1000u);
  EXPECT_FALSE(in.wait_event(1030, e));  // a timer due at 1030 comes first
  EXPECT_EQ(in.now(), 1030u);
  EXPECT_FALSE(in.wait_event(1030, e));  // a deadline that has come returns at once
  EXPECT_EQ(in.now(), 1030u);
  ASSERT_TRUE(in.wait_event(5000, e));  // the wait ends at 1100, then the key
  EXPECT_EQ(in.now(), 1100u);
  EXPECT_EQ(e.kind, EventKind::KeyDown);
}

TEST(HeadlessInput, WaitWithoutADeadlineRunsTheWholeWait) {
  auto b = make("wait 100\nkey a\n", 7);
  Event e;
  ASSERT_TRUE(b->input->wait_event(0xFFFFFFFFu, e));  // no timer pending
  EXPECT_EQ(b->input->now(), 107u);
  EXPECT_EQ(e.vk, 'A');
}

// The first two polls deliver the press and release of A. The third meets the wait and gets
// nothing, and the clock stays at 0, so asking again cannot bring B closer.
TEST(HeadlessInput, PollDeliversDueInputButNeverRunsAWait) {
  auto b = make("key a\nwait 10\nkey b\n");
  Input& in = *b->input;
  Event e;
  ASSERT_TRUE(in.poll_event(e));
  EXPECT_EQ(e.vk, 'A');
  ASSERT_TRUE(in.poll_event(e));
  EXPECT_FALSE(in.poll_event(e));
  EXPECT_EQ(in.now(), 0u);
  EXPECT_FALSE(in.poll_event(e));
}

// Quit is not used up by being delivered, so a second, nested event loop would see it too.
TEST(HeadlessInput, ScriptEndIsQuitWith124EveryTimeItIsAsked) {
  auto b = make("");
  Event e;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(b->input->wait_event(100, e));
    EXPECT_EQ(e.kind, EventKind::Quit);
    EXPECT_EQ(e.code, 124);
  }
}

TEST(HeadlessDisplay, PresentCopiesOnlyTheDirtyAreas) {
  auto machine = std::make_shared<headless::Machine>(Size{8, 4});
  headless::HeadlessDisplay display(machine);
  Surface screen(8, 4, 0xFFFFFF);
  // Right and bottom edges are exclusive: the first rectangle covers columns 1 and 2 of row 1, so
  // pixel 3,1 stays 0. The second is cut down to columns 6 and 7 of row 3.
  Rect dirty[] = {{1, 1, 3, 2}, {6, 3, 20, 20}};  // the second one reaches past the screen
  display.present(screen, dirty);
  EXPECT_EQ(machine->framebuffer.at(0, 0), 0u);
  EXPECT_EQ(machine->framebuffer.at(1, 1), 0xFFFFFFu);
  EXPECT_EQ(machine->framebuffer.at(2, 1), 0xFFFFFFu);
  EXPECT_EQ(machine->framebuffer.at(3, 1), 0u);
  EXPECT_EQ(machine->framebuffer.at(7, 3), 0xFFFFFFu);
  EXPECT_EQ(machine->framebuffer.at(5, 3), 0u);
}

TEST(HeadlessDisplay, AScaledScreenIsPresentedEnlargedAndPositionsStayOnIt) {
  HeadlessOptions options;
  options.size = {9, 5};  // an odd native size: the screen is 4x2, the last column and row stay black
  options.scale = 2;
  options.script_text = "move 100 100\n";
  std::string error;
  std::unique_ptr<Backend> b = make_headless_backend(options, &error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(b->display->screen_size(), (Size{4, 2}));
  Surface screen(4, 2, 0x0000FF);
  // One pixel in the last column and row differs, so a shifted or wrongly sized block shows up in
  // the snapshot.
  screen.row(1)[3] = 0xFF0000;
  Rect all[] = {screen.bounds()};
  b->display->present(screen, all);
  Event e;
  ASSERT_TRUE(b->input->poll_event(e));
  EXPECT_EQ(e.pos, (Point{3, 1}));  // the script's move is clamped to the platform's screen

  // The headless framebuffer is what a snapshot writes: read it back through one.
  std::string png = ::testing::TempDir() + "scaled.png";
  // The script is given when the backend is made, so the snapshot takes a second backend, and the
  // screen has to be presented to that one before its script runs.
  HeadlessOptions snap = options;
  snap.script_text = "snapshot " + png + "\n";
  b = make_headless_backend(snap, &error);
  ASSERT_TRUE(b) << error;
  b->display->present(screen, all);
  ASSERT_TRUE(b->input->wait_event(0, e));  // runs the snapshot, then the script ends
  Result<Surface> read = gdi::read_png(png);
  ASSERT_TRUE(read) << read.error();
  const Surface& shot = *read;
  struct Row {
    Point at;
    uint32_t colour;
  } rows[] = {{{0, 0}, 0x0000FF}, {{5, 1}, 0x0000FF}, {{6, 2}, 0xFF0000}, {{7, 3}, 0xFF0000},
              {{5, 3}, 0x0000FF}, {{8, 0}, 0},        {{0, 4}, 0}};
  // Halving a native position gives the screen pixel behind it: 6,2 and 7,3 both come from 3,1,
  // while 5,3 comes from 2,1. Column 8 and row 4 lie outside the 8x4 enlarged area and stay 0.
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "native " << row.at.x << "," << row.at.y);
    EXPECT_EQ(shot.at(row.at.x, row.at.y), row.colour);
  }
}

TEST(HeadlessBackend, BadScriptOrSizeGivesNoBackend) {
  HeadlessOptions options;
  options.script_text = "wait 1\nfly\n";
  std::string error;
  EXPECT_FALSE(make_headless_backend(options, &error));
  EXPECT_EQ(error, "script:2: unknown command 'fly'");
  // An empty script is valid, so from here on a refusal can come from the size or scale alone.
  options.script_text.clear();
  options.size = {0, 10};
  EXPECT_FALSE(make_headless_backend(options, &error));
  // 12 / 8 is 1 but 7 / 8 is 0, which would leave a screen without rows.
  options.size = {12, 7};
  options.scale = 8;
  EXPECT_FALSE(make_headless_backend(options, &error));
  EXPECT_EQ(error, "a screen of 12x7 cannot be shown at scale 8");
}

}  // namespace
}  // namespace platform::backend

// WinHelp's stand-in: opens a topic of a help file of ours (help.h) from the Windows directory in a
// help window: the topic's title and text, scrolled by the keyboard, closed by Esc or its close box.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/platform.h"
#include "platform/kernel/drives.h"
#include "platform/user/control_look.h"
#include "platform/user/dialog_internal.h"

namespace platform::user {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr int kMargin = 12;
constexpr int kLineStep = 16;  // pixels per arrow key

HelpWindowData& help() {
  return dialog_state().help;
}

// The host file of a help file name: a bare name lies in the Windows directory.
std::optional<std::string> help_path(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find_first_of("\\/:") == std::string::npos)
    return kernel::host_path(std::string(kernel::kWindowsDirectoryDos) + "\\" + name);
  return kernel::host_path(name);
}

std::optional<HelpFile> load_help_file(const std::string& name) {
  std::optional<std::string> path = help_path(name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxHelpFileSize) return std::nullopt;
  }
  return parse_help_file(text);
}

HFONT make_font(int height, int weight) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(-height);
  lf.lfWeight = static_cast<int16_t>(weight);
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strncpy(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

void release_fonts(HelpWindowData& h) {
  if (h.title_font) DeleteObject(h.title_font);
  if (h.body_font) DeleteObject(h.body_font);
  h.title_font = HFONT();
  h.body_font = HFONT();
}

// Draws the topic (or with `measure_only`, only finds its height); returns the content height.
int draw_topic(HDC dc, const HelpWindowData& h, int width, int scroll, bool measure_only) {
  int y = kMargin - scroll;
  UINT calc = measure_only ? DT_CALCRECT : 0;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look::kText);
  auto block = [&](const std::string& text, HFONT font, int after) {
    HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    RECT r;
    SetRect(&r, kMargin, y, width - kMargin, y);
    RECT m = r;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &m,
             DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    if (!calc) {
      r.bottom = m.bottom;
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    }
    y = m.bottom + after;
    if (old) SelectObject(dc, old);
  };
  if (!h.topic.title.empty()) block(h.topic.title, h.title_font, kMargin);
  for (const std::string& p : h.topic.paragraphs) block(p, h.body_font, kMargin / 2 + 2);
  return y + scroll + kMargin / 2;
}

void scroll_to(HWND w, int pos) {
  HelpWindowData& h = help();
  RECT r = look::client_rect(w);
  int most = std::max(0, h.content_height - (r.bottom - r.top));
  pos = std::clamp(pos, 0, most);
  if (pos == h.scroll) return;
  h.scroll = pos;
  InvalidateRect(w, nullptr, TRUE);
}

void measure_content(HWND w) {
  HelpWindowData& h = help();
  HDC dc = GetDC(w);
  if (!dc) return;
  h.content_height = draw_topic(dc, h, look::client_rect(w).right, 0, true);
  ReleaseDC(w, dc);
}

}  // namespace

LRESULT CALLBACK help_window_proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  HelpWindowData& h = help();
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(w, &ps);
      if (dc && h.window == w.value) draw_topic(dc, h, look::client_rect(w).right, h.scroll, false);
      EndPaint(w, &ps);
      return 0;
    }
    case WM_SIZE:
      if (h.window == w.value) measure_content(w);
      return 0;
    case WM_KEYDOWN: {
      RECT r = look::client_rect(w);
      int page = std::max(kLineStep, r.bottom - r.top - kLineStep);
      switch (wParam) {
        case VK_ESCAPE:
          DestroyWindow(w);
          return 0;
        case VK_UP:
          scroll_to(w, h.scroll - kLineStep);
          return 0;
        case VK_DOWN:
          scroll_to(w, h.scroll + kLineStep);
          return 0;
        case VK_PRIOR:
          scroll_to(w, h.scroll - page);
          return 0;
        case VK_NEXT:
          scroll_to(w, h.scroll + page);
          return 0;
        case VK_HOME:
          scroll_to(w, 0);
          return 0;
        case VK_END:
          scroll_to(w, h.content_height);
          return 0;
        default:
          return DefWindowProc(w, message, wParam, lParam);
      }
    }
    case WM_DESTROY:
      if (h.window == w.value) {
        h.window = 0;
        release_fonts(h);
        current().trace.event("help-closed");
      }
      return 0;
    default:
      return DefWindowProc(w, message, wParam, lParam);
  }
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// The help engine's stand-in. HELP_CONTEXT shows topic `data` of `helpFile` (a bare name is looked
// up in the Windows directory) in the help window and returns nonzero; 0 when the file or the topic
// is missing or the file is malformed. HELP_QUIT closes the help window.
BOOL WINAPI WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data) {
  HelpWindowData& h = help();
  if (command == HELP_QUIT) {
    if (h.window) DestroyWindow(HWND(h.window));
    return TRUE;
  }
  if (command != HELP_CONTEXT && command != HELP_INDEX) return FALSE;
  const std::string name = helpFile ? helpFile : "";
  std::optional<HelpFile> file = load_help_file(name);
  if (!file || file->topics.empty()) return FALSE;
  const HelpTopic* topic = command == HELP_CONTEXT ? file->find(data) : &file->topics.front();
  if (!topic) return FALSE;

  h.file = name;
  h.topic = *topic;
  h.caption = file->title.empty() ? "Help" : file->title + " Help";
  h.scroll = 0;
  if (!h.title_font) h.title_font = make_font(16, FW_BOLD);
  if (!h.body_font) h.body_font = make_font(13, FW_NORMAL);
  if (h.window && IsWindow(HWND(h.window))) {
    SetWindowText(HWND(h.window), h.caption.c_str());
    measure_content(HWND(h.window));
    InvalidateRect(HWND(h.window), nullptr, TRUE);
    SetActiveWindow(HWND(h.window));
  } else {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int width = std::min(kWidth, sw), height = std::min(kHeight, sh);
    HWND w = CreateWindowEx(0, kHelpClass, h.caption.c_str(),
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, (sw - width) / 2,
                            (sh - height) / 2, width, height, HWND(), HMENU(), HINSTANCE(), nullptr);
    if (!w) {
      release_fonts(h);
      return FALSE;
    }
    h.window = w.value;
    measure_content(w);
    ShowWindow(w, SW_SHOWNORMAL);
  }
  current().trace.event("help-opened").text("file", name).num("topic", static_cast<int64_t>(topic->context));
  return TRUE;
}

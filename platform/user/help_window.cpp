// WinHelp's stand-in: opens a topic of a help file of ours (help.h) from the Windows directory in a
// help window: the topic's title and text, scrolled a line at a time by its scroll bar, the mouse wheel,
// the arrow keys and Page Up/Down, closed by Esc or its close box.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/platform.h"
#include "platform/kernel/drives.h"
#include "platform/user/control_look.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/metrics.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr int kMargin = 12;

HelpWindowData& help() {
  return dialog_state().help;
}

// The host file of a help file name: a bare name lies in the Windows directory.
std::optional<std::string> help_path(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find_first_of("\\/:") == std::string::npos)
    return kernel::host_path_for_reading(std::string(kernel::kWindowsDirectoryDos) + "\\" + name);
  return kernel::host_path_for_reading(name);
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

constexpr int kBar = metrics::kScrollBar;  // the scroll bar's width, and its arrows' and thumb's height
constexpr int kWheelLines = 3;             // lines per notch of the wheel

// The blocks of the topic, in order: its title and its paragraphs, each with its font and the space
// after it.
struct Block {
  const std::string* text;
  HFONT font;
  int after;
};

std::vector<Block> blocks_of(const HelpWindowData& h) {
  std::vector<Block> out;
  if (!h.topic.title.empty()) out.push_back({&h.topic.title, h.title_font, kMargin});
  for (const std::string& p : h.topic.paragraphs) out.push_back({&p, h.body_font, kMargin / 2 + 2});
  return out;
}

int line_height_of(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  return std::max<int>(tm.tmHeight, 1);
}

// The height of `text` wrapped to `width` in the DC's font.
int wrapped_height(HDC dc, const std::string& text, int width) {
  RECT m;
  SetRect(&m, 0, 0, std::max(width, 1), 0);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &m,
           DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  return m.bottom - m.top;
}

int text_right(HWND w, const HelpWindowData& h) {
  return look::client_rect(w).right - (h.scroll_bar ? kBar : 0) - kMargin;
}

int view_height(HWND w) {
  RECT r = look::client_rect(w);
  return r.bottom - r.top;
}

// The last line that may be at the top: from there on the rest of the topic fits in the window.
int last_top_line(HWND w, const HelpWindowData& h) {
  const int view = view_height(w);
  for (size_t i = 0; i < h.lines.size(); ++i)
    if (h.content_height - (i ? h.lines[i].top : 0) <= view) return static_cast<int>(i);
  return std::max(static_cast<int>(h.lines.size()) - 1, 0);
}

// Lays the topic out in lines at the window's width, with a scroll bar when it does not fit.
void lay_out(HWND w) {
  HelpWindowData& h = help();
  HDC dc = GetDC(w);
  if (!dc) return;
  for (bool bar : {false, true}) {
    h.scroll_bar = bar;
    h.lines.clear();
    const int width = text_right(w, h) - kMargin;
    int y = kMargin;
    for (const Block& b : blocks_of(h)) {
      HGDIOBJ old = SelectObject(dc, b.font ? HGDIOBJ(b.font) : GetStockObject(SYSTEM_FONT));
      const int lh = line_height_of(dc);
      const int height = wrapped_height(dc, *b.text, width);
      for (int top = y; top < y + height; top += lh) h.lines.push_back({top, lh});
      y += height + b.after;
      if (old) SelectObject(dc, old);
    }
    h.content_height = y + kMargin / 2;
    if (h.content_height <= view_height(w)) break;
  }
  ReleaseDC(w, dc);
  h.top_line = std::clamp(h.top_line, 0, last_top_line(w, h));
  h.scroll = h.top_line ? h.lines[static_cast<size_t>(h.top_line)].top : 0;
}

// Draws the lines of the topic that lie whole within the window, from the top line on.
void draw_topic(HDC dc, HWND w, const HelpWindowData& h) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look::kText);
  const int view = view_height(w), right = text_right(w, h);
  int y = kMargin - h.scroll;
  for (const Block& b : blocks_of(h)) {
    if (y >= view) break;
    HGDIOBJ old = SelectObject(dc, b.font ? HGDIOBJ(b.font) : GetStockObject(SYSTEM_FONT));
    const int lh = line_height_of(dc);
    const int height = wrapped_height(dc, *b.text, right - kMargin);
    // The rectangle ends where the last line that fits whole ends: the text is clipped there.
    const int whole = std::min(height, (view - y) / lh * lh);
    if (y + height > 0 && whole > 0) {
      RECT r;
      SetRect(&r, kMargin, y, right, y + whole);
      DrawText(dc, b.text->c_str(), static_cast<int>(b.text->size()), &r,
               DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    }
    y += height + b.after;
    if (old) SelectObject(dc, old);
  }
}

// The scroll bar's parts, in client coordinates.
struct BarParts {
  RECT bar, up, down, thumb;
  int track_top = 0, track_span = 0;  // where the thumb's top may go: track_top .. + track_span
};

BarParts bar_parts(HWND w, const HelpWindowData& h) {
  RECT c = look::client_rect(w);
  BarParts p;
  SetRect(&p.bar, c.right - kBar, 0, c.right, c.bottom);
  SetRect(&p.up, p.bar.left, 0, p.bar.right, kBar);
  SetRect(&p.down, p.bar.left, c.bottom - kBar, p.bar.right, c.bottom);
  p.track_top = kBar - 1;  // the thumb's frame overlaps the arrows' frames
  p.track_span = std::max(0, static_cast<int>(c.bottom) - 3 * kBar + 2);
  const int most = last_top_line(w, h);
  const int top = p.track_top + (most ? p.track_span * h.top_line / most : 0);
  SetRect(&p.thumb, p.bar.left, top, p.bar.right, top + kBar);
  return p;
}

// A raised square in a black frame: an arrow button or the thumb.
void raised_box(HDC dc, const RECT& r) {
  look::frame(dc, r, look::kFrame);
  RECT in = r;
  InflateRect(&in, -1, -1);
  look::fill(dc, in, look::kFace);
  look::fill(dc, in.left, in.top, in.right - 1, in.top + 1, look::kHighlight);
  look::fill(dc, in.left, in.top, in.left + 1, in.bottom - 1, look::kHighlight);
  look::fill(dc, in.left, in.bottom - 1, in.right, in.bottom, look::kShadow);
  look::fill(dc, in.right - 1, in.top, in.right, in.bottom, look::kShadow);
}

// A solid black triangle pointing up or down, centred in `r`.
void arrow(HDC dc, const RECT& r, bool up) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    const int y = up ? cy - 2 + i : cy + 1 - i;
    look::fill(dc, cx - i, y, cx + i + 1, y + 1, look::kFrame);
  }
}

void draw_scroll_bar(HDC dc, HWND w, const HelpWindowData& h) {
  BarParts p = bar_parts(w, h);
  look::fill(dc, p.bar, look::kFace);
  look::fill(dc, p.bar.left, p.bar.top, p.bar.left + 1, p.bar.bottom, look::kFrame);
  raised_box(dc, p.up);
  arrow(dc, p.up, true);
  raised_box(dc, p.down);
  arrow(dc, p.down, false);
  raised_box(dc, p.thumb);
}

void scroll_to_line(HWND w, int line) {
  HelpWindowData& h = help();
  line = std::clamp(line, 0, last_top_line(w, h));
  if (line == h.top_line) return;
  h.top_line = line;
  h.scroll = line ? h.lines[static_cast<size_t>(line)].top : 0;
  InvalidateRect(w, nullptr, TRUE);
}

// Whole lines that fit in the window, less one so that a page keeps a line of context.
int page_lines(HWND w, const HelpWindowData& h) {
  const int view = view_height(w);
  int n = 0;
  for (size_t i = static_cast<size_t>(h.top_line); i < h.lines.size(); ++i) {
    if (h.lines[i].top + h.lines[i].height - h.scroll > view) break;
    ++n;
  }
  return std::max(n - 1, 1);
}

// A press in the scroll bar: the arrows scroll a line, the track a page, the thumb is dragged.
void bar_pressed(HWND w, POINT pt) {
  HelpWindowData& h = help();
  BarParts p = bar_parts(w, h);
  if (PtInRect(&p.up, pt)) {
    scroll_to_line(w, h.top_line - 1);
  } else if (PtInRect(&p.down, pt)) {
    scroll_to_line(w, h.top_line + 1);
  } else if (PtInRect(&p.thumb, pt)) {
    h.drag_offset = pt.y - p.thumb.top;
    SetCapture(w);
  } else if (pt.y < p.thumb.top) {
    scroll_to_line(w, h.top_line - page_lines(w, h));
  } else {
    scroll_to_line(w, h.top_line + page_lines(w, h));
  }
}

void thumb_dragged(HWND w, int y) {
  HelpWindowData& h = help();
  BarParts p = bar_parts(w, h);
  if (p.track_span <= 0) return;
  const int most = last_top_line(w, h);
  const int top = std::clamp(y - h.drag_offset - p.track_top, 0, p.track_span);
  scroll_to_line(w, (top * most + p.track_span / 2) / p.track_span);
}

}  // namespace

LRESULT CALLBACK help_window_proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  HelpWindowData& h = help();
  const bool ours = h.window == w;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(w, &ps);
      if (dc && ours) {
        draw_topic(dc, w, h);
        if (h.scroll_bar) draw_scroll_bar(dc, w, h);
      }
      EndPaint(w, &ps);
      return 0;
    }
    case WM_SIZE:
      if (ours) lay_out(w);
      return 0;
    case WM_LBUTTONDOWN: {
      POINT pt{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
      if (ours && h.scroll_bar && pt.x >= look::client_rect(w).right - kBar) bar_pressed(w, pt);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (ours && h.drag_offset >= 0) thumb_dragged(w, static_cast<int16_t>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (ours && h.drag_offset >= 0) {
        h.drag_offset = -1;
        ReleaseCapture();
      }
      return 0;
    case WM_MOUSEWHEEL:
      // Three lines a notch; turning it away from the user scrolls towards the top.
      if (ours) scroll_to_line(w, h.top_line - static_cast<int16_t>(wParam) * kWheelLines / kWheelDelta);
      return 0;
    case WM_KEYDOWN: {
      switch (wParam) {
        case VK_ESCAPE:
          DestroyWindow(w);
          return 0;
        case VK_UP:
          scroll_to_line(w, h.top_line - 1);
          return 0;
        case VK_DOWN:
          scroll_to_line(w, h.top_line + 1);
          return 0;
        case VK_PRIOR:
          scroll_to_line(w, h.top_line - page_lines(w, h));
          return 0;
        case VK_NEXT:
          scroll_to_line(w, h.top_line + page_lines(w, h));
          return 0;
        case VK_HOME:
          scroll_to_line(w, 0);
          return 0;
        case VK_END:
          scroll_to_line(w, last_top_line(w, h));
          return 0;
        default:
          return DefWindowProc(w, message, wParam, lParam);
      }
    }
    case WM_DESTROY:
      if (ours) {
        h.window = HWND();
        h.drag_offset = -1;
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
    if (h.window) DestroyWindow(h.window);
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
  h.top_line = 0;
  h.scroll = 0;
  h.drag_offset = -1;
  if (!h.title_font) h.title_font = make_font(16, FW_BOLD);
  if (!h.body_font) h.body_font = make_font(13, FW_NORMAL);
  if (h.window && IsWindow(h.window)) {
    SetWindowText(h.window, h.caption.c_str());
    lay_out(h.window);
    InvalidateRect(h.window, nullptr, TRUE);
    SetActiveWindow(h.window);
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
    h.window = w;
    lay_out(w);
    ShowWindow(w, SW_SHOWNORMAL);
  }
  current().trace.event("help-opened").text("file", name).num("topic", static_cast<int64_t>(topic->context));
  return TRUE;
}

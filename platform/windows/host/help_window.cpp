// WinHelp for Windows 10 and 11, which have no help engine: topic N of a help file of the saver's
// folder (the format of platform/user/help.h, the same file the Linux build shows) in a window of
// the host. HELP_QUIT closes it.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/help.h"
#include "platform/windows/host/scene.h"

using larksav_windows::in_folder;
using larksav_windows::trace;

namespace {

const char kHelpClass[] = "LarksavHelp";
HWND HelpWindow;
HWND HelpText;
HFONT HelpFont;

LRESULT CALLBACK HelpWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (HelpText) MoveWindow(HelpText, 8, 8, LOWORD(lParam) - 16, HIWORD(lParam) - 16, TRUE);
      return 0;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_DESTROY:
      HelpWindow = nullptr;
      HelpText = nullptr;
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool read_file(const std::string& path, std::string* text) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text->size() <= platform::user::kMaxHelpFileSize)
    text->append(chunk, n);
  std::fclose(f);
  return true;
}

// The topic as the edit control shows it: its title, then its paragraphs, a blank line between.
std::string topic_text(const platform::user::HelpTopic& topic) {
  std::string text = topic.title;
  for (const std::string& paragraph : topic.paragraphs) {
    if (!text.empty()) text += "\r\n\r\n";
    text += paragraph;
  }
  return text;
}

bool make_window(const std::string& caption) {
  if (HelpWindow) {
    SetWindowTextA(HelpWindow, caption.c_str());
    return true;
  }
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = HelpWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = kHelpClass;
  RegisterClassA(&wc);  // fails harmlessly when already registered
  HelpWindow = CreateWindowExA(0, kHelpClass, caption.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, 520, 420, nullptr, nullptr, instance, nullptr);
  if (!HelpWindow) return false;
  HelpText = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                             0, 0, 0, 0, HelpWindow, nullptr, instance, nullptr);
  if (!HelpFont) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      HelpFont = CreateFontIndirectA(&metrics.lfMessageFont);
  }
  if (HelpText && HelpFont) SendMessageA(HelpText, WM_SETFONT, reinterpret_cast<WPARAM>(HelpFont), TRUE);
  RECT client;
  GetClientRect(HelpWindow, &client);
  SendMessageA(HelpWindow, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  return true;
}

}  // namespace

// WinHelp: HELP_CONTEXT shows topic `data` and answers nonzero; 0 when the file or the topic is
// missing or the file is malformed. HELP_QUIT closes the window. Other commands show the first topic.
BOOL WINAPI HostWinHelp(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  if (command == HELP_QUIT) {
    if (HelpWindow) DestroyWindow(HelpWindow);
    trace("help-closed");
    return TRUE;
  }
  std::string path =
      helpFile && !std::strpbrk(helpFile, "\\/:") ? in_folder(helpFile) : (helpFile ? helpFile : "");
  std::string text;
  if (!read_file(path, &text)) return FALSE;
  std::optional<platform::user::HelpFile> file = platform::user::parse_help_file(text);
  if (!file || file->topics.empty()) return FALSE;
  const platform::user::HelpTopic* topic =
      command == HELP_CONTEXT ? file->find(static_cast<uint32_t>(data)) : &file->topics.front();
  if (!topic) return FALSE;
  std::string caption = file->title.empty() ? "Help" : file->title + " Help";
  if (!make_window(caption)) return FALSE;
  SetWindowTextA(HelpText, topic_text(*topic).c_str());
  ShowWindow(HelpWindow, SW_SHOWNORMAL);
  SetForegroundWindow(HelpWindow);
  trace("help-opened file=\"%s\" topic=%u", helpFile ? helpFile : "", static_cast<unsigned>(topic->context));
  return TRUE;
}

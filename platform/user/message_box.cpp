// MessageBox: a modal box made by the dialog manager, centred on the screen, with its icon, its
// text wrapped and the box sized to it, and the buttons of its style; MessageBeep.

#include <algorithm>

#include "platform/core/platform.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

constexpr uint16_t kIconId = 20;
constexpr uint16_t kTextId = 0xFFFF;
constexpr int kIconSize = 32;
constexpr const char* kDefaultCaption = "Error";

struct ButtonRow {
  int id;
  const char* text;
};

// The buttons of each MB_ type, left to right.
const std::vector<ButtonRow> kButtonSets[] = {
    {{IDOK, "OK"}},                                                     // MB_OK
    {{IDOK, "OK"}, {IDCANCEL, "Cancel"}},                               // MB_OKCANCEL
    {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}},  // MB_ABORTRETRYIGNORE
    {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}},             // MB_YESNOCANCEL
    {{IDYES, "&Yes"}, {IDNO, "&No"}},                                   // MB_YESNO
    {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}},                        // MB_RETRYCANCEL
};

// The icon of each MB_ICON value (bits 4-6).
LPCSTR icon_of(UINT style) {
  switch (style & 0x00F0) {
    case MB_ICONHAND:
      return IDI_HAND;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
      return IDI_ASTERISK;
    default:
      return nullptr;
  }
}

const std::vector<ButtonRow>& buttons_of(UINT style) {
  UINT type = style & 0x000F;
  return kButtonSets[type < std::size(kButtonSets) ? type : 0];
}

BOOL CALLBACK message_box_proc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState& s = dialog_state();
  switch (message) {
    case WM_INITDIALOG: {
      MessageBoxData data = s.pending_message_box.value_or(MessageBoxData{});
      s.pending_message_box.reset();
      if (LPCSTR icon = icon_of(data.style)) {
        HICON h = LoadIcon(HINSTANCE(), icon);
        if (h) SendDlgItemMessage(box, kIconId, STM_SETICON, h.value, 0);
      }
      // Yes/No and Abort/Retry/Ignore boxes cannot be closed without an answer.
      bool can_cancel =
          std::count(data.buttons.begin(), data.buttons.end(), IDCANCEL) > 0 || data.buttons.size() == 1;
      if (!can_cancel)
        EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
      size_t def = (data.style & 0x0F00) >> 8;
      if (def >= data.buttons.size()) def = 0;
      int def_id = data.buttons.empty() ? IDOK : data.buttons[def];
      s.message_boxes[box] = std::move(data);
      SendMessage(box, DM_SETDEFID, static_cast<WPARAM>(def_id), 0);
      if (HWND b = GetDlgItem(box, def_id)) SetFocus(b);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      auto it = s.message_boxes.find(box);
      if (it == s.message_boxes.end()) return FALSE;
      const std::vector<int>& buttons = it->second.buttons;
      int id = static_cast<int16_t>(wParam);
      // Esc (and the Close command) of a box with a single OK button is its OK.
      if (id == IDCANCEL && buttons.size() == 1) id = buttons[0];
      if (std::count(buttons.begin(), buttons.end(), id))
        EndDialog(box, id);
      else
        MessageBeep(0);
      return TRUE;
    }
    case WM_NCDESTROY:
      s.message_boxes.erase(box);
      return FALSE;
    default:
      return FALSE;
  }
}

struct TextBlock {
  int width = 0;
  int height = 0;
  int line_height = 0;
};

TextBlock measure(HFONT font, const std::string& text, int max_width, UINT format) {
  TextBlock block;
  HDC dc = CreateCompatibleDC(HDC());
  if (!dc) return block;
  HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
  RECT r;
  SetRect(&r, 0, 0, max_width, 0);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  block.width = r.right - r.left;
  block.height = r.bottom - r.top;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  block.line_height = std::max<int>(tm.tmHeight, 1);
  if (text.empty()) block.height = tm.tmHeight;
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  return block;
}

DialogLayout box_layout(const std::string& text, const std::string& caption, UINT style) {
  DialogLayout layout;
  layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  layout.caption = caption;
  layout.message_box = true;
  layout.font = create_dialog_font("MS Sans Serif", 8);
  layout.owns_font = static_cast<bool>(layout.font);
  BaseUnits u = base_units_of(layout.font);
  layout.base_x = u.x;
  layout.base_y = u.y;

  const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  const int margin = 2 * u.x;
  const bool has_icon = icon_of(style) != nullptr;
  const UINT text_format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
  // The frame around the client area: the box with it never leaves the screen.
  const Rect chrome = window_rect_for_client({0, 0, 0, 0}, layout.style & ~WS_VISIBLE, WS_EX_DLGMODALFRAME);
  const int max_client_w = std::max(screen_w - chrome.width(), 1);
  const int max_client_h = std::max(screen_h - chrome.height(), 1);
  // As in Windows 3.1, the text wraps at five eighths of the screen's width, between words, and a
  // word longer than a line (a long path) is broken where it must be; the box grows downwards.
  TextBlock block = measure(layout.font, text, std::max(screen_w * 5 / 8, 100), text_format);

  const int text_left = margin + (has_icon ? kIconSize + margin : 0);
  const int button_h = dialog_y_to_pixels(u, 14);
  // A text too long for the screen shows the whole lines that fit above the buttons.
  const int max_text_h = max_client_h - 3 * margin - button_h;
  if (block.height > max_text_h)
    block.height = std::max(max_text_h / block.line_height, 1) * block.line_height;
  int text_top = margin;
  int body_bottom = margin + block.height;
  if (has_icon) {
    if (block.height < kIconSize) text_top = margin + (kIconSize - block.height) / 2;
    body_bottom = std::max(body_bottom, margin + kIconSize);
    body_bottom = std::max(body_bottom, text_top + block.height);
  }

  const std::vector<ButtonRow>& buttons = buttons_of(style);
  int button_w = dialog_x_to_pixels(u, 40);
  for (const ButtonRow& b : buttons)
    button_w = std::max(button_w, measure(layout.font, b.text, 1000, DT_SINGLELINE).width + 2 * u.x);
  const int gap = 2 * u.x;
  const int row_w =
      static_cast<int>(buttons.size()) * button_w + (static_cast<int>(buttons.size()) - 1) * gap;
  // The caption bar draws its text in the system font, beside the system-menu box (as wide as the bar
  // is high): the box is at least that wide, so that its caption is never cut.
  const int caption_w = measure(HFONT(), caption, 10000, DT_SINGLELINE | DT_NOPREFIX).width +
                        2 * (GetSystemMetrics(SM_CYCAPTION) + margin);

  const int width =
      std::min(std::max({text_left + block.width + margin, row_w + 2 * margin, caption_w}), max_client_w);
  const int button_top = body_bottom + margin;
  const int height = button_top + button_h + margin;

  // Centred on the screen, and on it whatever its size.
  Rect frame = window_rect_for_client({0, 0, width, height}, layout.style & ~WS_VISIBLE, WS_EX_DLGMODALFRAME);
  int left = std::max((screen_w - frame.width()) / 2, 0) - frame.left;
  int top = std::max((screen_h - frame.height()) / 2, 0) - frame.top;
  layout.client = {left, top, left + width, top + height};

  if (has_icon) {
    layout.items.push_back({"STATIC",
                            "",
                            WS_CHILD | WS_VISIBLE | SS_ICON,
                            kIconId,
                            {margin, margin, margin + kIconSize, margin + kIconSize},
                            std::nullopt});
  }
  layout.items.push_back({"STATIC",
                          text,
                          WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                          kTextId,
                          {text_left, text_top, text_left + block.width, text_top + block.height},
                          std::nullopt});
  size_t def = (style & 0x0F00) >> 8;
  if (def >= buttons.size()) def = 0;
  int x = (width - row_w) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
               (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    layout.items.push_back({"BUTTON",
                            buttons[i].text,
                            bs,
                            static_cast<uint16_t>(buttons[i].id),
                            {x, button_top, x + button_w, button_top + button_h},
                            std::nullopt});
    x += button_w + gap;
  }
  return layout;
}

constexpr uint32_t kBeepRate = 22050;

// A short square-wave tone, 8-bit unsigned mono, made once and never freed: the audio device may
// still read it after the platform that played it has gone.
const std::vector<uint8_t>& beep_samples() {
  static const std::vector<uint8_t>* samples = [] {
    constexpr uint32_t kFrequency = 880, kMilliseconds = 120, kAmplitude = 40;
    const uint32_t n = kBeepRate * kMilliseconds / 1000;
    const uint32_t fade = n / 8;
    auto* out = new std::vector<uint8_t>(n);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t level = kAmplitude;
      if (i < fade) level = kAmplitude * i / fade;
      if (n - i < fade) level = kAmplitude * (n - i) / fade;
      bool high = (i * kFrequency * 2 / kBeepRate) % 2 == 0;
      (*out)[i] = static_cast<uint8_t>(high ? 128 + level : 128 - level);
    }
    return out;
  }();
  return *samples;
}

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// Shows a modal message box and returns the id of the button that closed it (0 when it cannot be
// shown). A null caption shows "Error", as Windows does; the box works with no owner at all.
int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  std::string body = text ? text : "";
  std::string title = caption ? caption : kDefaultCaption;
  current().trace.event("msgbox-shown").text("caption", title).text("text", body).hex("style", style);
  owner = dialog_owner(owner);
  DialogLayout layout = box_layout(body, title, style);
  MessageBoxData data;
  data.style = style;
  for (const ButtonRow& b : buttons_of(style)) data.buttons.push_back(b.id);
  dialog_state().pending_message_box = std::move(data);
  MessageBeep(style & 0x00F0);
  HWND box = create_dialog(layout, HINSTANCE(), owner, message_box_proc, 0);
  dialog_state().pending_message_box.reset();
  int result = box ? run_modal(box, owner, MSGF_MESSAGEBOX) : 0;
  current().trace.event("msgbox-closed").num("result", result);
  return result;
}

// Sounds the system's beep, as Windows 3.1 sounds one beep for every type; it cuts off any sound
// that plays, as a new sound does.
void WINAPI MessageBeep(UINT type) {
  current().trace.event("beep").hex("type", type);
  const std::vector<uint8_t>& tone = beep_samples();
  current().backend.audio->play(backend::PcmFormat{kBeepRate, 1, 8}, tone);
}

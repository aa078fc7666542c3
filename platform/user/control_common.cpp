/*
 * Per-control data sits in one map keyed by window handle: the first message that needs it fills
 * the entry and WM_NCDESTROY empties it. A control's own procedure hands its remaining messages to
 * control_default_proc with its ControlClass, whose callbacks do the painting.
 */
#include "platform/user/control_common.h"

#include "platform/user/dialog_internal.h"

namespace platform::user {

DWORD control_style(HWND w) {
  return static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
}

ControlData& control_data(HWND w, ControlKind kind) {
  std::unique_ptr<ControlData>& c = dialog_state().controls[w];
  // An entry of another kind is replaced, which keeps the static_cast in control_data_of valid but
  // destroys the old data and any reference to it.
  if (!c || c->kind != kind) {
    switch (kind) {
      case ControlKind::Button:
        c = std::make_unique<ButtonData>();
        break;
      case ControlKind::Edit:
        c = std::make_unique<EditData>();
        break;
      case ControlKind::Static:
        c = std::make_unique<StaticData>();
        break;
    }
  }
  return *c;
}

void redraw_control(HWND w, const ControlClass& cls) {
  InvalidateRect(w, nullptr, cls.erase_on_redraw);
}

void end_mouse_tracking(HWND w, ControlData& c) {
  // Another window may hold the capture by now, so it is released only if it is this control's.
  if (c.mouse_tracking && GetCapture() == w) ReleaseCapture();
  c.mouse_tracking = false;
}

LRESULT control_default_proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam, const ControlClass& cls) {
  switch (message) {
    case WM_CREATE:
      control_data(w, cls.kind);
      return 0;
    case WM_NCDESTROY:
      // References obtained from control_data dangle from here on.
      dialog_state().controls.erase(w);
      return DefWindowProc(w, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(w, &ps);
      if (dc) cls.paint(w, dc);
      EndPaint(w, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // painting covers it; a group box and a frame leave their inside alone
    case WM_SETTEXT: {
      // The text is stored first, so that window_text below reads the new one.
      LRESULT r = DefWindowProc(w, message, wParam, lParam);
      if (cls.shows_text && cls.shows_text(w)) trace_control_text(w, window_text(w));
      redraw_control(w, cls);
      return r;
    }
    case WM_ENABLE:
      redraw_control(w, cls);
      return 0;
    case WM_SETFONT:
      control_data(w, cls.kind).font = HFONT(wParam);
      if (LOWORD(lParam)) redraw_control(w, cls);
      return 0;
    case WM_GETFONT:
      return control_data(w, cls.kind).font.value;
    default:
      return DefWindowProc(w, message, wParam, lParam);
  }
}

}  // namespace platform::user

#pragma once
// What the standard controls (BUTTON, EDIT, STATIC) do alike: their data in the dialog manager's
// state, redrawing themselves, giving up the mouse capture, and a default procedure for the
// messages they all treat the same way, which each control's procedure passes on to.

#include "platform/api.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_state.h"

namespace platform::user {

// What one control class brings to the shared messages.
struct ControlClass {
  ControlKind kind;
  void (*paint)(HWND w, HDC dc);
  BOOL erase_on_redraw;        // InvalidateRect's erase flag when the control redraws itself
  bool (*shows_text)(HWND w);  // whether WM_SETTEXT changes what it shows (and so is traced); null: never
};

DWORD control_style(HWND w);
// The control's data, made on first use as the data of `kind`.
ControlData& control_data(HWND w, ControlKind kind);
// The data of a control of kind T (ButtonData, EditData, StaticData), made on first use.
template <class T>
T& control_data_of(HWND w) {
  return static_cast<T&>(control_data(w, T::kKind));
}
// The data of `w` when it is a live control of kind T; null otherwise.
template <class T>
T* find_control_of(HWND w) {
  ControlData* c = find_control(w);
  return c && c->kind == T::kKind ? static_cast<T*>(c) : nullptr;
}
void redraw_control(HWND w, const ControlClass& cls);
// The left button no longer drives the control: the capture goes when the control holds it.
void end_mouse_tracking(HWND w, ControlData& c);
// Creation makes the data, destruction drops it; WM_PAINT paints through the class, WM_ERASEBKGND
// is left to painting; WM_SETTEXT, WM_ENABLE and WM_SETFONT redraw; WM_GETFONT answers the
// WM_SETFONT font. Anything else goes to DefWindowProc.
LRESULT control_default_proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam, const ControlClass& cls);

}  // namespace platform::user

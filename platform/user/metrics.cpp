// GetSystemMetrics, GetDoubleClickTime and the non-client insets every style gives.

#include "platform/user/metrics.h"

#include "platform/kernel/modules.h"
#include "platform/user/user_internal.h"
#include "platform/user/window_manager_internal.h"

namespace platform::user {

NonClient non_client_of(DWORD style, DWORD ex_style, bool child) {
  NonClient nc;
  const bool caption = (style & WS_CAPTION) == WS_CAPTION;
  // A dialog frame comes from the extended style, a top-level dialog's DS_MODALFRAME, a bare
  // WS_DLGFRAME (without WS_BORDER) or a sizing frame, which is drawn the same way here.
  nc.thick = (ex_style & WS_EX_DLGMODALFRAME) || (!child && (style & DS_MODALFRAME)) ||
             (style & WS_CAPTION) == WS_DLGFRAME || (style & WS_THICKFRAME);
  if (nc.thick || (style & WS_BORDER)) nc.border = metrics::kBorder;
  if (nc.thick) nc.frame = metrics::kDialogFrame;
  if (caption) {
    nc.has_caption = true;
    nc.caption = metrics::kCaption;
    nc.has_system_menu = (style & WS_SYSMENU) != 0;
  }
  return nc;
}

NonClient non_client_of(const Window& w) {
  return non_client_of(w.style, w.ex_style, is_child(w));
}

Rect client_in_window(const Window& w) {
  NonClient nc = non_client_of(w);
  int side = nc.border + nc.frame;
  Rect r{side, side + nc.caption, w.rect.width() - side, w.rect.height() - side};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

Rect window_rect_for_client(const Rect& client, DWORD style, DWORD ex_style) {
  NonClient nc = non_client_of(style, ex_style, (style & WS_CHILD) != 0);
  int side = nc.border + nc.frame;
  return {client.left - side, client.top - side - nc.caption, client.right + side, client.bottom + side};
}

}  // namespace platform::user

// Gives a system metric: the screen from the backend's display, the sizes of the Windows 3.1 VGA
// look, and SM_PENWINDOWS as the pen extension's module handle (0 without one).
int WINAPI GetSystemMetrics(int index) {
  using namespace platform::user;
  State& s = state();
  switch (index) {
    case SM_CXSCREEN:
      return s.platform.backend.display->screen_size().width;
    case SM_CYSCREEN:
      return s.platform.backend.display->screen_size().height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return metrics::kScrollBar;
    case SM_CYCAPTION:
      return metrics::kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return metrics::kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return metrics::kDialogFrame;
    case SM_CXICON:
    case SM_CYICON:
      return metrics::kIcon;
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return metrics::kCursor;
    case SM_CYMENU:
      return metrics::kMenu;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return metrics::kDoubleClickArea;
    case SM_PENWINDOWS:
      return platform::kernel::pen_extension_module().value;
    default:
      return 0;
  }
}

// The longest time between the presses of a double click, in milliseconds.
UINT WINAPI GetDoubleClickTime(void) {
  return platform::user::metrics::kDoubleClickTime;
}

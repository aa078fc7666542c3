// The saver window's default behaviour: the message table, the pointer-movement test, the pointer
// nudge and the close request.

#include "frame/saver_default_proc.h"

#include "frame/entry.h"
#include "frame/frame_internal.h"
#include "password/unlock_dialogs.h"

namespace {

BOOL HaveReference;
POINT ReferencePoint;
BOOL CheckInProgress;

// Asks whether the saver may close and posts WM_CLOSE when it may. A refused check that a pointer
// movement started lets the next movement take a new reference position.
LRESULT CloseRequest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CheckInProgress) return 0;
  CheckInProgress = TRUE;
  if (CheckSaverPassword(SaverWindow)) {
    PostMessage(window, WM_CLOSE, 0, 0);  // CheckInProgress stays set while the window closes
  } else {
    CheckInProgress = FALSE;
    SetFocus(window);
    if (message == WM_MOUSEMOVE) HaveReference = FALSE;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// The first movement only takes the reference; later ones end the saver when the pointer stands 4 or
// more pixels (the sum of the axis distances) from it.
LRESULT PointerMovementTest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!HaveReference) {
    GetCursorPos(&ReferencePoint);
    HaveReference = TRUE;
    return DefWindowProc(window, message, wParam, lParam);
  }
  POINT p;
  GetCursorPos(&p);
  int16_t dx = static_cast<int16_t>(p.x - ReferencePoint.x);
  int16_t dy = static_cast<int16_t>(p.y - ReferencePoint.y);
  if (dx < 0) dx = static_cast<int16_t>(-dx);
  if (dy < 0) dy = static_cast<int16_t>(-dy);
  if (static_cast<int16_t>(dx + dy) <= 3) return DefWindowProc(window, message, wParam, lParam);
  return CloseRequest(window, message, wParam, lParam);
}

// Moves the pointer one pixel right of and above the press (left of it when the pointer can move
// neither right nor down, at the bottom-right corner of the screen).
void PointerNudge() {
  POINT p;
  GetCursorPos(&p);
  SetCursorPos(static_cast<int16_t>(p.x + 1), static_cast<int16_t>(p.y + 1));
  POINT q;
  GetCursorPos(&q);
  int16_t right = static_cast<int16_t>(p.x + 1);
  int16_t down = static_cast<int16_t>(p.y + 1);
  int16_t finalX = (q.x != right && q.y != down) ? static_cast<int16_t>(p.x - 1) : right;
  SetCursorPos(finalX, static_cast<int16_t>(p.y - 1));
}

}  // namespace

LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
      if (wParam == 0) return PointerMovementTest(window, message, wParam, lParam);
      break;
    case WM_SETCURSOR:
      SetCursor(HCURSOR());
      break;
    case WM_NCACTIVATE:
      // Refuse to be deactivated unless the password dialog is taking over.
      if (wParam == 0 && !CheckInProgress) return 0;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return CloseRequest(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
      if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
      break;
    case WM_MOUSEMOVE:
      return PointerMovementTest(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      PointerNudge();
      return CloseRequest(window, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void ResetSaverDefaultStateForTest() {
  HaveReference = FALSE;
  ReferencePoint = POINT{};
  CheckInProgress = FALSE;
}

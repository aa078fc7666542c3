// The spin-arrow control's window procedure. The module carries and exports it, but no dialog uses
// the class `cpArrow` and nothing registers it, so it only has to behave as a plain window.

#include "frame/exports.h"

LRESULT CALLBACK ARROWCONTROLPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

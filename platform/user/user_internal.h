#pragma once
// What the parts of USER ask of one another: the window manager (windows, messages, focus, painting)
// and the dialog manager (dialogs, controls, message boxes, help) meet here.

#include <string>

#include "platform/api/types.h"
#include "platform/core/geometry.h"

namespace platform::user {

// The mouse wheel, which Windows 3.1 did not know: the platform sends it as later Windows does, to
// the focus window (the active window when none has the focus). wParam is the distance turned, a
// signed multiple of kWheelDelta per notch, positive away from the user; lParam the pointer in screen
// coordinates. A window that does not handle it lets DefWindowProc ignore it.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr int kWheelDelta = 120;

// --- Provided by the window manager ---

// Calls the WH_MSGFILTER hook chain for `msg` with `code` (MSGF_DIALOGBOX, MSGF_MESSAGEBOX); true
// when a hook processed the message (the caller then skips it), as CallMsgFilter does.
bool call_msgfilter_hook(int code, MSG* msg);

// The window rectangle a top-level window of `style`/`ex_style` needs for a client area of `client`
// (screen coordinates), as AdjustWindowRectEx does: caption, borders, modal frame.
Rect window_rect_for_client(const Rect& client, DWORD style, DWORD ex_style);

// --- Provided by the dialog manager ---

// The mnemonic of a control's or a menu item's text: the character after the first single '&'
// ("&&" is an ampersand), in upper case; 0 when there is none.
unsigned char mnemonic_of(const std::string& text);

// Registers the standard control classes ("BUTTON", "EDIT", "STATIC") and the dialog class
// ("#32770") with the platform. The window manager calls it once when USER starts.
void register_dialog_classes();

}  // namespace platform::user

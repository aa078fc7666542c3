#pragma once
// The window manager's system metrics: the sizes of its non-client drawing in the Windows 3.1 look
// (VGA metrics) and of the double-click area.

namespace platform::user::metrics {

constexpr int kBorder = 1;                  // SM_CXBORDER: the black line round a framed window
constexpr int kDialogFrame = 4;             // SM_CXDLGFRAME: the modal frame inside the border
constexpr int kCaption = 20;                // SM_CYCAPTION: caption bar (19 rows) and its separator line
constexpr int kScrollBar = 17;              // SM_CXVSCROLL / SM_CYHSCROLL
constexpr int kMenu = 18;                   // SM_CYMENU
constexpr int kIcon = 32;                   // SM_CXICON / SM_CYICON
constexpr int kCursor = 32;                 // SM_CXCURSOR / SM_CYCURSOR
constexpr int kDoubleClickArea = 4;         // SM_CXDOUBLECLK / SM_CYDOUBLECLK
constexpr unsigned kDoubleClickTime = 500;  // GetDoubleClickTime, milliseconds

}  // namespace platform::user::metrics

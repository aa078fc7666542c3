#pragma once
// What the dialog manager's files share: its state, the dialogs and controls it knows, creating a
// dialog from a layout in pixels and running its modal loop, focus moves that follow the dialog
// rules, the WM_COMMAND notifications of the controls, and the trace lines of what they show.
// Nothing outside the dialog manager includes this.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api.h"
#include "platform/core/geometry.h"
#include "platform/user/dialog_state.h"

namespace platform::user {

DialogState& dialog_state();
DialogData* find_dialog(HWND dialog);
ControlData* find_control(HWND control);

// The class names the dialog manager registers.
inline constexpr const char* kDialogClass = "#32770";
inline constexpr const char* kHelpClass = "LarksavHelp";

// --- Creating and running dialogs (dialog_box.cpp) ---

struct LayoutItem {
  std::string class_name;
  std::string text;
  DWORD style = 0;
  uint16_t id = 0;
  Rect rect;                        // pixels, in the dialog's client area
  std::optional<uint16_t> icon_id;  // SS_ICON named by number in the template
};

struct DialogLayout {
  DWORD style = 0;         // the dialog's style; WS_VISIBLE shows it after WM_INITDIALOG
  std::string class_name;  // empty: "#32770"
  std::string caption;
  Rect client;  // screen coordinates of the client area
  HFONT font;
  bool owns_font = false;
  int base_x = kSystemBaseUnits.x, base_y = kSystemBaseUnits.y;
  std::vector<LayoutItem> items;
  std::string template_label;
  bool is_template_id = false;
  bool message_box = false;
};

// The owner a dialog or message box of `owner` gets: a child window's top-level window; the
// desktop is no owner.
HWND dialog_owner(HWND owner);
// Creates the dialog, its controls, sends WM_SETFONT and WM_INITDIALOG and sets the first focus;
// null when the window cannot be created or WM_INITDIALOG's handling destroyed it.
HWND create_dialog(const DialogLayout& layout, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param);
// DialogBoxParam over template bytes in memory (the Windows 3.x format of dialog_template.h);
// `label` names the template in the trace. -1 when the template is malformed or creation fails.
int dialog_box_indirect(HINSTANCE instance, std::span<const uint8_t> bytes, HWND owner, DLGPROC proc,
                        LPARAM param, const std::string& label, bool label_is_id);
// Runs the modal loop of `dialog` with the message-filter code `filter` until EndDialog or a
// WM_QUIT (which is posted again), then destroys the dialog; returns EndDialog's result. The owner
// is disabled for the time of the loop when it was enabled.
int run_modal(HWND dialog, HWND owner, int filter);

// --- Fonts and dialog units (dialog_units.cpp) ---

// The dialog font of a DS_SETFONT template: `face` at `points` on a 96-dpi screen, bold as the
// Windows 3.1 dialog manager makes it. Null when GDI cannot make it.
HFONT create_dialog_font(const std::string& face, int points);
// Average character width and height of `font` (null: the system font), as dialog units use them.
BaseUnits base_units_of(HFONT font);

// --- Default dialog behaviour (dialog_proc.cpp) ---

// The dialog whose control `w` is (its parent, when that is a dialog); null otherwise.
HWND dialog_of_control(HWND w);
// True when `w` is `dialog` or a child window inside it.
bool is_in_dialog(HWND dialog, HWND w);
// Moves the focus to `control` the way the dialog keyboard does: an edit control that takes
// EM_SETSEL gets its whole text selected.
void set_dialog_focus(HWND dialog, HWND control);
// The default push button's look follows the focus: a focused push button looks like the default,
// otherwise the button of the default id does. Called by the controls when they get the focus.
void control_got_focus(HWND control);
// A control the keyboard can reach: its own WS_VISIBLE and not WS_DISABLED (the dialog may be
// hidden yet).
bool keyboard_can_reach(HWND w);
// The default command id for Enter: a focused push button's, else DM_GETDEFID's, else IDOK.
uint16_t default_command(HWND dialog);
// Clicks a button as a mouse click or Space does (the check changes first for the automatic kinds).
void click_button(HWND button);
// True for a BUTTON control of style BS_GROUPBOX.
bool is_group_box(HWND w);
UINT dialog_code(HWND control);

// --- Controls (button.cpp, edit.cpp, static_control.cpp) ---

LRESULT CALLBACK button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK help_window_proc(HWND, UINT, WPARAM, LPARAM);

// Sends WM_COMMAND (id, MAKELPARAM(control, code)) to the control's parent, the Windows 3.1 packing.
void notify_parent(HWND control, WORD code);
// The window text as DefWindowProc keeps it.
std::string window_text(HWND w);
// Trace lines of what a control shows.
void trace_control_text(HWND control, std::string_view shown);
void trace_control_check(HWND control, UINT check);

// --- Item integers (dialog_items.cpp) ---

// GetDlgItemInt's reading of a text: leading blanks, a '-' when signed, then digits to the end;
// nothing when anything else follows or the value is out of the 16-bit range.
std::optional<UINT> parse_dialog_int(std::string_view text, bool is_signed);

}  // namespace platform::user

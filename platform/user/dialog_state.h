#pragma once
// The dialog manager's state: the dialogs alive and the modal loops that run them, the standard
// controls' own data, the message boxes and the help window. One per platform (user::State).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/types.h"
#include "platform/user/dialog_units.h"
#include "platform/user/edit_buffer.h"
#include "platform/user/help.h"

namespace platform::user {

// A dialog window (class "#32770" or one whose procedure calls DefDlgProc).
struct DialogData {
  DLGPROC proc = nullptr;
  HINSTANCE instance;
  HFONT font;                       // the dialog's font (WM_GETFONT); null: the system font
  bool owns_font = false;           // created from DS_SETFONT: deleted with the dialog
  int base_x = kSystemBaseUnits.x;  // dialog base units of that font, pixels
  int base_y = kSystemBaseUnits.y;
  uint16_t default_id = 0;     // DM_SETDEFID; 0: none set
  std::vector<HWND> controls;  // in template order: the tab and group order
  HWND saved_focus;            // the control that had the focus when the dialog lost it
  std::string template_label;  // for the trace: the template's id or name
  bool is_template_id = false;
  bool message_box = false;  // built by MessageBox: no dialog-* trace lines
  bool shown_traced = false;
  bool ended_early = false;  // EndDialog came before the modal loop started
  int early_result = 0;
};

// One running DialogBox / MessageBox loop, innermost last.
struct ModalLoop {
  HWND dialog;
  int result = 0;
  bool ended = false;
};

enum class ControlKind : uint8_t { Button, Edit, Static };

// What every standard control keeps; each kind adds its own below.
struct ControlData {
  explicit ControlData(ControlKind k) : kind(k) {}
  virtual ~ControlData() = default;
  ControlKind kind;
  HFONT font;
  bool mouse_tracking = false;  // the left button went down on it (capture)
  bool focused = false;
};

struct ButtonData : ControlData {
  static constexpr ControlKind kKind = ControlKind::Button;
  ButtonData() : ControlData(kKind) {}
  UINT check = 0;
  bool pressed = false;  // drawn pushed in
  bool space_down = false;
};

struct EditData : ControlData {
  static constexpr ControlKind kKind = ControlKind::Edit;
  EditData() : ControlData(kKind) {}
  EditBuffer edit;
  size_t first_visible = 0;  // horizontal scroll: the first character shown
  bool caret_on = true;      // the blink phase
  bool caret_timer = false;
  char password_char = '*';  // EM_SETPASSWORDCHAR; 0 shows the text itself
  bool modified = false;     // EM_GETMODIFY: the user changed the text
};

struct StaticData : ControlData {
  static constexpr ControlKind kKind = ControlKind::Static;
  StaticData() : ControlData(kKind) {}
  HICON icon;
};

struct MessageBoxData {
  UINT style = 0;
  std::vector<int> buttons;  // the ids, left to right
};

// A line of the laid-out help topic, in pixels from the top of the topic.
struct HelpLine {
  int top = 0;
  int height = 0;
};

// The help stand-in's one window and what it shows. The topic is laid out in lines; it scrolls a
// whole line at a time, so the top line is always whole, and a line that does not fit whole above
// the bottom edge is not drawn.
struct HelpWindowData {
  HWND window;
  std::string file;  // as the caller named it
  std::string caption;
  HelpTopic topic;
  std::vector<HelpLine> lines;
  int content_height = 0;   // the whole topic with its margins
  int top_line = 0;         // the line at the top of the window
  int scroll = 0;           // pixels scrolled off the top: 0, or where the top line begins
  bool scroll_bar = false;  // the topic is taller than the window: a vertical scroll bar shows
  int drag_offset = -1;     // while the thumb is dragged: the pointer's offset into it, else -1
  HFONT title_font;
  HFONT body_font;
};

// Orders windows by their handle's number, for the maps below.
struct HandleOrder {
  bool operator()(HWND a, HWND b) const { return a.value < b.value; }
};

struct DialogState {
  bool classes_registered = false;
  std::map<HWND, DialogData, HandleOrder> dialogs;
  std::map<HWND, std::unique_ptr<ControlData>, HandleOrder> controls;
  std::map<HWND, MessageBoxData, HandleOrder> message_boxes;
  std::optional<MessageBoxData> pending_message_box;  // taken by the box's WM_INITDIALOG
  std::vector<ModalLoop> loops;
  HelpWindowData help;
};

}  // namespace platform::user

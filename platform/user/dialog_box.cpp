// Modal dialog boxes: a template becomes a dialog window and its controls, WM_INITDIALOG sets it
// up, and a modal loop runs it until EndDialog.

#include <algorithm>
#include <cstdlib>

#include "platform/core/platform.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_template.h"
#include "platform/user/user_internal.h"
#include "platform/user/user_state.h"

namespace platform::user {

DialogState& dialog_state() {
  return current().user->dialogs;
}

DialogData* find_dialog(HWND dialog) {
  auto& m = dialog_state().dialogs;
  auto it = m.find(dialog);
  return (it == m.end() || !IsWindow(dialog)) ? nullptr : &it->second;
}

ControlData* find_control(HWND control) {
  auto& m = dialog_state().controls;
  auto it = m.find(control);
  return it == m.end() ? nullptr : it->second.get();
}

namespace {

void trace_shown(HWND dialog, DialogData& d) {
  if (d.message_box || d.shown_traced) return;
  d.shown_traced = true;
  TraceLine line = current().trace.event("dialog-shown");
  line.num("window", dialog.value);
  if (d.is_template_id)
    line.num("template", std::atoi(d.template_label.c_str()));
  else
    line.text("template", d.template_label);
  line.text("caption", window_text(dialog));
}

// A template's name for the trace: its number, or its name ("#N" is a number, as for resources).
void label_of(LPCSTR name, std::string& label, bool& is_id) {
  if (IS_INTRESOURCE(name)) {
    label = std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)));
    is_id = true;
  } else if (name && name[0] == '#' && name[1]) {
    label = name + 1;
    is_id = label.find_first_not_of("0123456789") == std::string::npos;
    if (!is_id) label = name;
  } else {
    label = name ? name : "";
    is_id = false;
  }
}

DialogLayout layout_from_template(const DialogTemplate& t, HWND owner) {
  DialogLayout layout;
  layout.style = t.style;
  if (!t.class_name.is_id) layout.class_name = t.class_name.text;
  layout.caption = t.caption;
  if (t.has_font) {
    layout.font = create_dialog_font(t.face_name, t.point_size);
    layout.owns_font = static_cast<bool>(layout.font);
  }
  BaseUnits units = base_units_of(layout.font);
  layout.base_x = units.x;
  layout.base_y = units.y;
  layout.client = dialog_units_to_pixels(units, t.x, t.y, t.cx, t.cy);
  // Placed in the owner's client area, unless DS_ABSALIGN asks for the screen.
  if (owner && !(t.style & DS_ABSALIGN)) {
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    layout.client = layout.client.offset(origin.x, origin.y);
  }
  for (const DialogItemTemplate& it : t.items) {
    LayoutItem item;
    item.class_name = it.class_name;
    item.style = it.style;
    item.id = it.id;
    item.rect = dialog_units_to_pixels(units, it.x, it.y, it.cx, it.cy);
    if (it.text.is_id)
      item.icon_id = it.text.id;
    else
      item.text = it.text.text;
    layout.items.push_back(std::move(item));
  }
  return layout;
}

// Keeps a new top-level dialog on the screen, as Windows moves one that would stick out.
Rect keep_on_screen(Rect r) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int dx = 0, dy = 0;
  if (r.right > sw) dx = sw - r.right;
  if (r.left + dx < 0) dx = -r.left;
  if (r.bottom > sh) dy = sh - r.bottom;
  if (r.top + dy < 0) dy = -r.top;
  return r.offset(dx, dy);
}

}  // namespace

HWND dialog_owner(HWND owner) {
  for (int depth = 0; owner && depth < 256; ++depth) {
    if (!IsWindow(owner) || owner == GetDesktopWindow()) return HWND();
    if (!(GetWindowLong(owner, GWL_STYLE) & WS_CHILD)) return owner;
    owner = GetParent(owner);
  }
  return HWND();
}

HWND create_dialog(const DialogLayout& layout, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param) {
  DWORD style = layout.style & ~WS_VISIBLE;
  DWORD ex_style = (layout.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  Rect wr = keep_on_screen(window_rect_for_client(layout.client, style, ex_style));
  const char* cls = layout.class_name.empty() ? kDialogClass : layout.class_name.c_str();
  HWND dialog = CreateWindowEx(ex_style, cls, layout.caption.c_str(), style, wr.left, wr.top, wr.width(),
                               wr.height(), owner, HMENU(), instance, nullptr);
  if (!dialog) {
    if (layout.owns_font) DeleteObject(layout.font);
    return HWND();
  }
  DialogData& d = dialog_state().dialogs[dialog];
  d = DialogData{};
  d.proc = proc;
  d.instance = instance;
  d.font = layout.font;
  d.owns_font = layout.owns_font;
  d.base_x = layout.base_x;
  d.base_y = layout.base_y;
  d.template_label = layout.template_label;
  d.is_template_id = layout.is_template_id;
  d.message_box = layout.message_box;

  for (const LayoutItem& item : layout.items) {
    HWND control = CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.class_name.c_str(), item.text.c_str(),
                                  item.style, item.rect.left, item.rect.top, item.rect.width(),
                                  item.rect.height(), dialog, HMENU(item.id), instance, nullptr);
    DialogData* live = find_dialog(dialog);
    if (!control || !live) {
      // A control that cannot be made fails the whole dialog, as in Windows.
      if (IsWindow(dialog)) DestroyWindow(dialog);
      return HWND();
    }
    live->controls.push_back(control);
    if (layout.font) SendMessage(control, WM_SETFONT, layout.font.value, 0);
    if (item.icon_id) {
      HICON icon = LoadIcon(instance, MAKEINTRESOURCE(*item.icon_id));
      if (icon) SendMessage(control, STM_SETICON, icon.value, 0);
    }
    if (!d.default_id && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        dialog_code(control) & DLGC_DEFPUSHBUTTON)
      d.default_id = item.id;
  }

  // Group boxes let clicks through to the controls inside them (Windows' group boxes are transparent
  // to hit-testing): they go to the bottom of the controls' z-order.
  if (DialogData* live = find_dialog(dialog)) {
    std::vector<HWND> controls = live->controls;
    for (HWND c : controls) {
      if (is_group_box(c))
        SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }

  HWND first = GetNextDlgTabItem(dialog, HWND(), FALSE);
  LRESULT set_focus = SendMessage(dialog, WM_INITDIALOG, first.value, param);
  DialogData* live = find_dialog(dialog);
  if (!live) return HWND();
  if (set_focus) {
    first = GetNextDlgTabItem(dialog, HWND(), FALSE);
    if (first) {
      live->saved_focus = first;
      set_dialog_focus(dialog, first);
    }
  }
  if ((layout.style & WS_VISIBLE) && !IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  if ((live = find_dialog(dialog)) && IsWindowVisible(dialog)) trace_shown(dialog, *live);
  return find_dialog(dialog) ? dialog : HWND();
}

int run_modal(HWND dialog, HWND owner, int filter) {
  DialogState& s = dialog_state();
  s.loops.push_back(ModalLoop{dialog});
  const size_t index = s.loops.size() - 1;
  bool owner_disabled = false;
  if (owner && IsWindow(owner) && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    owner_disabled = true;
  }
  std::string label;
  bool is_id = false, message_box = false;
  if (DialogData* d = find_dialog(dialog)) {
    label = d->template_label;
    is_id = d->is_template_id;
    message_box = d->message_box;
    if (d->ended_early) {
      s.loops[index].ended = true;
      s.loops[index].result = d->early_result;
    }
  }

  MSG msg{};
  while (!s.loops[index].ended) {
    DialogData* d = find_dialog(dialog);
    if (!d) break;
    // A dialog without WS_VISIBLE shows once its loop has nothing else to do, as in Windows.
    if (!IsWindowVisible(dialog) && !PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE)) {
      ShowWindow(dialog, SW_SHOWNORMAL);
      if ((d = find_dialog(dialog))) trace_shown(dialog, *d);
      continue;
    }
    if (!GetMessage(&msg, HWND(), 0, 0)) {
      // The quit message belongs to the task's own loop: post it again and end the dialog.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (call_msgfilter_hook(filter, &msg)) continue;
    if (!find_dialog(dialog) || !IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  int result = s.loops[index].result;
  s.loops.resize(index);
  if (owner_disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog) && find_dialog(dialog)) DestroyWindow(dialog);
  if (!message_box) {
    TraceLine line = current().trace.event("dialog-ended");
    line.num("window", dialog.value);
    if (is_id)
      line.num("template", std::atoi(label.c_str()));
    else
      line.text("template", label);
    line.num("result", result);
  }
  return result;
}

int dialog_box_indirect(HINSTANCE instance, std::span<const uint8_t> bytes, HWND owner, DLGPROC proc,
                        LPARAM param, const std::string& label, bool label_is_id) {
  std::optional<DialogTemplate> parsed = parse_dialog_template(bytes);
  if (!parsed) return -1;
  owner = dialog_owner(owner);
  DialogLayout layout = layout_from_template(*parsed, owner);
  layout.template_label = label;
  layout.is_template_id = label_is_id;
  HWND dialog = create_dialog(layout, instance, owner, proc, param);
  if (!dialog) return -1;
  return run_modal(dialog, owner, MSGF_DIALOGBOX);
}

}  // namespace platform::user

using namespace platform::user;

// Runs a modal dialog box from a template resource; EndDialog's result, -1 when it cannot be made.
int WINAPI DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}

// DialogBox with a value for WM_INITDIALOG's lParam. A missing or malformed template gives -1.
int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                          LPARAM initParam) {
  HRSRC resource = FindResource(instance, templateName, RT_DIALOG);
  if (!resource) return -1;
  DWORD size = SizeofResource(instance, resource);
  HGLOBAL handle = LoadResource(instance, resource);
  const void* bytes = handle ? LockResource(handle) : nullptr;
  // The template is copied first: the dialog's procedure may free the resource while it runs.
  std::vector<uint8_t> copy;
  if (bytes && size)
    copy.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
  if (handle) FreeResource(handle);
  if (copy.empty()) return -1;
  std::string label;
  bool is_id = false;
  label_of(templateName, label, is_id);
  return dialog_box_indirect(instance, copy, owner, proc, initParam, label, is_id);
}

// Ends a modal dialog: its loop ends with `result` and the dialog is destroyed when it returns.
void WINAPI EndDialog(HWND dialog, int result) {
  DialogState& s = dialog_state();
  for (auto it = s.loops.rbegin(); it != s.loops.rend(); ++it) {
    if (it->dialog == dialog && !it->ended) {
      it->ended = true;
      it->result = result;
      return;
    }
  }
  // Ended before its loop started (inside WM_INITDIALOG): the loop finds it ended at once.
  if (DialogData* d = find_dialog(dialog)) {
    d->ended_early = true;
    d->early_result = result;
  }
}

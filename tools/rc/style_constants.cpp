/*
 * Translates symbolic names in a resource script to numbers by searching a table fixed at compile
 * time. The table covers window, dialog and control styles and the dialog command ids; a name
 * without a row gives nullopt. Nothing here changes at run time, so lookups share no mutable
 * state.
 */
#include "tools/rc/style_constants.h"

#include <iterator>

#include "platform/api/styles.h"

namespace larksav::rc {
namespace {

// The view points at a string literal, which lives as long as the program, so a row owns nothing.
struct Constant {
  std::string_view name;
  uint32_t value;
};

// The names a script may use; their values are platform/api/styles.h's, the module's own.
#define STYLE(name)                      \
  Constant {                             \
#name, static_cast < uint32_t>(name) \
  }
// A row takes its text and its value from one identifier, so the two cannot drift apart:
// STYLE(WS_POPUP) gives "WS_POPUP" and the value of WS_POPUP as a uint32_t.
constexpr Constant kConstants[] = {
    // Window styles.
    STYLE(WS_OVERLAPPED),
    STYLE(WS_POPUP),
    STYLE(WS_CHILD),
    STYLE(WS_CHILDWINDOW),
    STYLE(WS_MINIMIZE),
    STYLE(WS_ICONIC),
    STYLE(WS_VISIBLE),
    STYLE(WS_DISABLED),
    STYLE(WS_CLIPSIBLINGS),
    STYLE(WS_CLIPCHILDREN),
    STYLE(WS_MAXIMIZE),
    STYLE(WS_CAPTION),
    STYLE(WS_BORDER),
    STYLE(WS_DLGFRAME),
    STYLE(WS_VSCROLL),
    STYLE(WS_HSCROLL),
    STYLE(WS_SYSMENU),
    STYLE(WS_THICKFRAME),
    STYLE(WS_SIZEBOX),
    STYLE(WS_GROUP),
    STYLE(WS_TABSTOP),
    STYLE(WS_MINIMIZEBOX),
    STYLE(WS_MAXIMIZEBOX),
    STYLE(WS_OVERLAPPEDWINDOW),
    STYLE(WS_POPUPWINDOW),
    // Dialog styles.
    STYLE(DS_ABSALIGN),
    STYLE(DS_SYSMODAL),
    STYLE(DS_LOCALEDIT),
    STYLE(DS_SETFONT),
    STYLE(DS_MODALFRAME),
    STYLE(DS_NOIDLEMSG),
    // Button styles.
    STYLE(BS_PUSHBUTTON),
    STYLE(BS_DEFPUSHBUTTON),
    STYLE(BS_CHECKBOX),
    STYLE(BS_AUTOCHECKBOX),
    STYLE(BS_RADIOBUTTON),
    STYLE(BS_3STATE),
    STYLE(BS_AUTO3STATE),
    STYLE(BS_GROUPBOX),
    STYLE(BS_USERBUTTON),
    STYLE(BS_AUTORADIOBUTTON),
    STYLE(BS_OWNERDRAW),
    STYLE(BS_LEFTTEXT),
    // Edit styles.
    STYLE(ES_LEFT),
    STYLE(ES_CENTER),
    STYLE(ES_RIGHT),
    STYLE(ES_MULTILINE),
    STYLE(ES_UPPERCASE),
    STYLE(ES_LOWERCASE),
    STYLE(ES_PASSWORD),
    STYLE(ES_AUTOVSCROLL),
    STYLE(ES_AUTOHSCROLL),
    STYLE(ES_NOHIDESEL),
    STYLE(ES_OEMCONVERT),
    STYLE(ES_READONLY),
    STYLE(ES_WANTRETURN),
    // Static styles.
    STYLE(SS_LEFT),
    STYLE(SS_CENTER),
    STYLE(SS_RIGHT),
    STYLE(SS_ICON),
    STYLE(SS_BLACKRECT),
    STYLE(SS_GRAYRECT),
    STYLE(SS_WHITERECT),
    STYLE(SS_BLACKFRAME),
    STYLE(SS_GRAYFRAME),
    STYLE(SS_WHITEFRAME),
    STYLE(SS_SIMPLE),
    STYLE(SS_LEFTNOWORDWRAP),
    STYLE(SS_NOPREFIX),
    // Dialog command ids.
    STYLE(IDOK),
    STYLE(IDCANCEL),
    STYLE(IDABORT),
    STYLE(IDRETRY),
    STYLE(IDIGNORE),
    STYLE(IDYES),
    STYLE(IDNO),
};
#undef STYLE

}  // namespace

// The optional keeps a constant whose value is 0 apart from an unknown name, so callers must test
// for presence, not for a nonzero value.
std::optional<uint32_t> style_constant(std::string_view name) {
  // The match is exact and case-sensitive: "ws_popup" finds nothing.
  for (const Constant& c : kConstants)
    if (c.name == name) return c.value;
  return std::nullopt;
}

}  // namespace larksav::rc

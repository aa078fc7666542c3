/*
 * Turns the token list into a Script by recursive descent. parse_script builds a Parser, whose
 * run() calls statement() until the End token, and each statement appends to the file, string or
 * dialog list of one shared Script. Ids, coordinates and styles are read by expression(), whose
 * StyleValue carries bits to set and bits to clear until number() or style_bits() reduces it to a
 * plain value. The token position only moves forward, and the first fault throws CompileFailure
 * with a token's location, so a partly filled Script is never returned.
 */
#include "tools/rc/script_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

#include "tools/rc/style_constants.h"

namespace larksav::rc {
namespace {

constexpr uint32_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_POPUP = 0x80000000, WS_SYSMENU = 0x00080000, DS_SETFONT = 0x0040;

// How a control statement lays out its arguments.
enum class ControlForm {
  TextFirst,  // KEYWORD text, id, x, y, cx, cy [, style]
  NoText,     // KEYWORD id, x, y, cx, cy [, style]
  Icon,       // ICON name, id, x, y [, cx, cy [, style]]
  Generic,    // CONTROL text, id, class, style, x, y, cx, cy
};

// One row per control keyword. control() picks the argument layout from form and takes the class
// from class_atom, except for CONTROL, whose class is read from the statement and whose 0 here is
// only a filler.
struct ControlKeyword {
  std::string_view keyword;
  ControlForm form;
  uint8_t class_atom;
  uint32_t style;  // implied by the keyword, before WS_CHILD | WS_VISIBLE
};

// The styles each keyword implies, as the ordinary rc gives them.
constexpr ControlKeyword kControlKeywords[] = {
    {"LTEXT", ControlForm::TextFirst, kClassStatic, 0x0000 | WS_GROUP},              // SS_LEFT
    {"CTEXT", ControlForm::TextFirst, kClassStatic, 0x0001 | WS_GROUP},              // SS_CENTER
    {"RTEXT", ControlForm::TextFirst, kClassStatic, 0x0002 | WS_GROUP},              // SS_RIGHT
    {"EDITTEXT", ControlForm::NoText, kClassEdit, 0x0000 | WS_BORDER | WS_TABSTOP},  // ES_LEFT
    {"PUSHBUTTON", ControlForm::TextFirst, kClassButton, 0x0000 | WS_TABSTOP},       // BS_PUSHBUTTON
    {"DEFPUSHBUTTON", ControlForm::TextFirst, kClassButton, 0x0001 | WS_TABSTOP},    // BS_DEFPUSHBUTTON
    {"CHECKBOX", ControlForm::TextFirst, kClassButton, 0x0002 | WS_TABSTOP},         // BS_CHECKBOX
    {"AUTOCHECKBOX", ControlForm::TextFirst, kClassButton, 0x0003 | WS_TABSTOP},     // BS_AUTOCHECKBOX
    {"RADIOBUTTON", ControlForm::TextFirst, kClassButton, 0x0004 | WS_TABSTOP},      // BS_RADIOBUTTON
    {"GROUPBOX", ControlForm::TextFirst, kClassButton, 0x0007},                      // BS_GROUPBOX
    {"ICON", ControlForm::Icon, kClassStatic, 0x0003},                               // SS_ICON
    {"CONTROL", ControlForm::Generic, 0, 0},
};

// Window classes that are stored as a one-byte atom instead of a name. Names are upper case
// because control() compares them with upper-cased text.
struct ClassAtom {
  std::string_view name;
  uint8_t atom;
};
constexpr ClassAtom kClassAtoms[] = {
    {"BUTTON", kClassButton},   {"EDIT", kClassEdit},           {"STATIC", kClassStatic},
    {"LISTBOX", kClassListbox}, {"SCROLLBAR", kClassScrollbar}, {"COMBOBOX", kClassCombobox},
};

// Opposite keywords share a bit: one row sets it and the other clears it, so the later of two
// opposites in a statement wins.
struct MemoryFlag {
  std::string_view keyword;
  uint16_t set;
  uint16_t clear;
};
constexpr MemoryFlag kMemoryFlags[] = {
    {"MOVEABLE", 0x0010, 0}, {"FIXED", 0, 0x0010},      {"PURE", 0x0020, 0},        {"IMPURE", 0, 0x0020},
    {"PRELOAD", 0x0040, 0},  {"LOADONCALL", 0, 0x0040}, {"DISCARDABLE", 0x1000, 0},
};

// The cast matters: std::toupper is undefined for negative values, which a plain char above 0x7F
// can be.
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A style or number expression: bits set and bits taken away, in the order written.
struct StyleValue {
  uint32_t set = 0;
  uint32_t clear = 0;
  // Clears before it sets, so a bit named in both masks ends up set. With base 0x50020000, clear
  // 0x10000000 and set 0x08000000 the result is 0x48020000.
  uint32_t apply(uint32_t base) const { return (base & ~clear) | set; }
};

// Keeps a reference to the caller's tokens, which must outlive it and must not change while it
// runs. Token references held across take() stay valid for that reason, and the methods use them
// to report a fault at an earlier token.
class Parser {
 public:
  explicit Parser(const std::vector<Token>& tokens) : m_tokens(tokens) {}

  // Moves the Script out, so a Parser can be run only once.
  Script run() {
    while (peek().kind != TokenKind::End) statement();
    return std::move(m_script);
  }

 private:
  // --- Tokens ---
  const Token& peek(size_t ahead = 0) const {
    // Looking past the end gives the last token, so callers need no bounds check. The list must
    // hold at least the End token, or size() - 1 wraps around.
    size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
    return m_tokens[i];
  }
  // Never steps beyond the last token: at End it returns End again, and loops must test for End
  // themselves to stop.
  const Token& take() {
    const Token& t = peek();
    if (m_pos < m_tokens.size() - 1) ++m_pos;
    return t;
  }
  [[noreturn]] void fail_at(const Token& t, std::string message) const {
    throw CompileFailure{Diagnostic{t.where, std::move(message)}};
  }
  static std::string describe(const Token& t) {
    switch (t.kind) {
      case TokenKind::End:
        return "end of file";
      case TokenKind::String:
        return "string \"" + t.text + "\"";
      default:
        return "'" + t.text + "'";
    }
  }
  // w must be given in upper case, since only the token's text is converted.
  bool is_word(const Token& t, std::string_view w) const {
    return t.kind == TokenKind::Identifier && upper(t.text) == w;
  }
  bool is_punct(const Token& t, char c) const {
    return t.kind == TokenKind::Punct && t.text.size() == 1 && t.text[0] == c;
  }
  void expect_punct(char c) {
    if (!is_punct(peek(), c)) fail_at(peek(), std::string("expected '") + c + "', found " + describe(peek()));
    take();
  }
  bool accept_punct(char c) {
    if (!is_punct(peek(), c)) return false;
    take();
    return true;
  }
  // BEGIN and { are interchangeable, and so are END and }. The two ends are tested separately, so
  // a block may open with one style and close with the other.
  bool at_begin() const { return is_word(peek(), "BEGIN") || is_punct(peek(), '{'); }
  bool at_end_block() const { return is_word(peek(), "END") || is_punct(peek(), '}'); }
  void expect_begin() {
    if (!at_begin()) fail_at(peek(), "expected BEGIN, found " + describe(peek()));
    take();
  }
  std::string expect_string(const char* what) {
    if (peek().kind != TokenKind::String)
      fail_at(peek(), std::string("expected ") + what + ", found " + describe(peek()));
    return take().text;
  }

  // --- Expressions ---
  // term := NUMBER | NAME | ( expr ) | - term | ~ term | NOT term
  StyleValue term() {
    // Parentheses, signs and NOT nest by recursion: a bound keeps a hostile script off the stack's end.
    struct Depth {
      explicit Depth(int& d) : m_d(d) { ++m_d; }
      ~Depth() { --m_d; }
      int& m_d;
    } depth(m_depth);
    const Token& t = peek();
    // The counter already includes this term, so 64 levels pass and the 65th fails: 63 minus signs
    // before a number are accepted, 64 are not. Parentheses count too, because expression() comes
    // back here.
    if (m_depth > kMaxExpressionDepth) fail_at(t, "expression nested too deeply");
    if (t.kind == TokenKind::Number) {
      take();
      return StyleValue{uint32_t(t.number), 0};
    }
    if (is_punct(t, '(')) {
      take();
      StyleValue v = expression();
      expect_punct(')');
      return v;
    }
    // Negation wraps in 32 bits: -1 becomes 0xFFFFFFFF, which number() later reads back as -1.
    if (is_punct(t, '-')) {
      take();
      StyleValue v = term();
      return StyleValue{uint32_t(0u - v.set), 0};
    }
    // Unlike NOT, this gives a number with the other bits set: ~0x0F is 0xFFFFFFF0, while NOT 0x0F
    // sets nothing and only marks four bits for removal.
    if (is_punct(t, '~')) {
      take();
      StyleValue v = term();
      return StyleValue{~v.set, 0};
    }
    if (is_word(t, "NOT")) {
      take();
      // Reads a term, not an expression, so NOT binds to the next operand alone: in NOT WS_VISIBLE
      // | WS_DISABLED only WS_VISIBLE is taken away.
      StyleValue v = term();
      return StyleValue{0, v.set};
    }
    if (t.kind == TokenKind::Identifier) {
      auto value = style_constant(t.text);
      if (!value) fail_at(t, "unknown name '" + t.text + "'");
      take();
      return StyleValue{*value, 0};
    }
    fail_at(t, "expected a number, found " + describe(t));
  }

  // expr := term { (| + -) term }
  StyleValue expression() {
    // All operators have the same rank and are applied left to right: 1 | 1 + 1 is (1 | 1) + 1,
    // which gives 2.
    StyleValue v = term();
    for (;;) {
      const Token& t = peek();
      if (is_punct(t, '|') || is_punct(t, '+') || is_punct(t, '-')) {
        char op = t.text[0];
        take();
        StyleValue r = term();
        if (op == '|') {
          // The right operand overrides the left in both masks, so the later mention of a bit
          // decides. WS_GROUP | NOT WS_GROUP ends with the bit cleared, and the reverse order ends
          // with it set.
          v.set = (v.set & ~r.clear) | r.set;
          v.clear = (v.clear & ~r.set) | r.clear;
        } else if (r.clear) {
          fail_at(t, "NOT can only be joined with |");
        } else {
          v.set = op == '+' ? v.set + r.set : v.set - r.set;
        }
        continue;
      }
      return v;
    }
  }

  // Reads an expression that must be a plain value within low..high, both included. The starting
  // token is kept so that a range fault points at the start of the expression and not at what
  // follows it.
  int64_t number(const char* what, int64_t low, int64_t high) {
    const Token& at = peek();
    StyleValue v = expression();
    if (v.clear) fail_at(at, std::string("NOT is not allowed in ") + what);
    // Values are 32-bit; a 16-bit field also takes the negative numbers written with a minus sign.
    int64_t value = int32_t(v.set);
    if (value < low || value > high)
      fail_at(at, std::string(what) + " " + std::to_string(value) + " out of range");
    return value;
  }
  int16_t coordinate(const char* what) { return int16_t(number(what, -32768, 32767)); }
  // "x, y, width, height": where a dialog or a control sits, in dialog units.
  template <class Placed>
  void placement(Placed& p) {
    p.x = coordinate("x");
    expect_punct(',');
    p.y = coordinate("y");
    expect_punct(',');
    p.cx = coordinate("width");
    expect_punct(',');
    p.cy = coordinate("height");
  }
  uint16_t control_id() {
    // Control ids are 16-bit; -1 is written for "no id" and stored as 0xFFFF.
    return uint16_t(number("control id", -32768, 65535));
  }
  // base holds the bits in force before the expression: 0 for a dialog's STYLE, the keyword's
  // implied style for a control. NOT therefore has an effect on bits the script never wrote.
  uint32_t style_bits(uint32_t base) { return expression().apply(base); }

  // A resource name or id: a number (after #define substitution) or a name, stored upper case.
  ResourceKey resource_key(const char* what) {
    const Token& t = peek();
    // An identifier counts as a name only if it is not a style constant and no | follows;
    // otherwise it is read as the start of a numeric expression. Ids given by #define are already
    // numbers at this point.
    if (t.kind == TokenKind::Identifier && !style_constant(t.text) && !is_punct(peek(1), '|')) {
      take();
      return ResourceKey{0, check_name(t, upper(t.text))};
    }
    if (t.kind == TokenKind::String) {
      take();
      return ResourceKey{0, check_name(t, upper(t.text))};
    }
    int64_t id = number(what, 1, 65535);
    return ResourceKey{uint16_t(id), {}};
  }
  // Expects the name already upper-cased and returns it unchanged. The length is checked against
  // the limit for strings in the module file, and blanks, control characters and bytes from 0x7F
  // up are refused.
  std::string check_name(const Token& t, std::string name) {
    if (name.empty()) fail_at(t, "empty resource name");
    if (name.size() > platform::kernel::kModuleFileMaxString) fail_at(t, "resource name too long");
    for (unsigned char c : name)
      if (c <= 0x20 || c >= 0x7F)
        fail_at(t, "resource name \"" + name + "\" may hold only printable ASCII without blanks");
    return name;
  }

  // Consumes flag keywords in any order and stops at the first other token, leaving it for the
  // caller. Starting from 0x1030, FIXED gives 0x1020 and PRELOAD gives 0x1070. A bare file name
  // spelled like a flag is taken as the flag; in quotes it is not.
  uint16_t memory_flags(uint16_t flags) {
    for (;;) {
      const Token& t = peek();
      if (t.kind != TokenKind::Identifier) return flags;
      const MemoryFlag* found = nullptr;
      for (const MemoryFlag& f : kMemoryFlags)
        if (upper(t.text) == f.keyword) found = &f;
      if (!found) return flags;
      take();
      flags = uint16_t((flags & ~found->clear) | found->set);
    }
  }

  void check_unique(const Token& at, const ResourceKey& type, const ResourceKey& name) {
    // Names get a leading quote in the key, so a resource named "7" and one with id 7 stay apart.
    // Upper-casing has been done before, which makes names differing only in case collide.
    auto key = std::make_pair(type.is_id() ? std::to_string(type.id) : "\"" + type.name,
                              name.is_id() ? std::to_string(name.id) : "\"" + name.name);
    if (!m_seen.insert(key).second) fail_at(at, "resource defined twice");
  }

  // --- Statements ---
  void statement() {
    const Token& first = peek();
    // Tested before a name is read, because a string table has no name; otherwise the keyword
    // would be taken for one.
    if (is_word(first, "STRINGTABLE")) {
      take();
      string_table();
      return;
    }
    // An opening parenthesis is let through because an id may be a #define that stands for an
    // expression such as (100 + 1).
    if (first.kind != TokenKind::Identifier && first.kind != TokenKind::Number &&
        first.kind != TokenKind::String && !is_punct(first, '('))
      fail_at(first, "expected a resource statement, found " + describe(first));
    ResourceKey name = resource_key("resource id");
    const Token& kind = peek();
    if (kind.kind == TokenKind::End) fail_at(kind, "expected a resource type after the name");
    // Stays empty for strings and numbers, so only a bare word can match a built-in type. In
    // quotes, "BITMAP" is a user-defined type name.
    std::string keyword = kind.kind == TokenKind::Identifier ? upper(kind.text) : std::string();
    if (keyword == "DIALOG") {
      take();
      dialog(first, std::move(name));
      return;
    }
    static const std::set<std::string> kUnsupported = {"DIALOGEX",     "MENU",        "MENUEX",
                                                       "ACCELERATORS", "CURSOR",      "VERSIONINFO",
                                                       "FONT",         "STRINGTABLE", "MESSAGETABLE"};
    if (kUnsupported.count(keyword)) fail_at(kind, "resource type " + keyword + " is not supported");
    FileResource res;
    res.where = first.where;
    res.name = std::move(name);
    if (keyword == "BITMAP") {
      take();
      res.kind = FileResourceKind::Bitmap;
      res.type = ResourceKey{2, {}};
    } else if (keyword == "ICON") {
      take();
      res.kind = FileResourceKind::Icon;
      res.type = ResourceKey{14, {}};
    } else if (keyword == "RCDATA") {
      take();
      res.type = ResourceKey{10, {}};
    } else if (kind.kind == TokenKind::Identifier || kind.kind == TokenKind::String ||
               kind.kind == TokenKind::Number) {
      res.type = resource_key("resource type");
      // Among numeric types below 256 only 10, the number RCDATA also gets, may be written
      // directly. The built-in types must come through their keywords, which know how to treat the
      // file.
      if (res.type.is_id() && res.type.id < 256 && res.type.id != 10)
        fail_at(kind, "resource type " + std::to_string(res.type.id) + " is reserved");
    } else {
      fail_at(kind, "expected a resource type, found " + describe(kind));
    }
    res.flags = memory_flags(kDefaultResourceFlags);
    // Has to come before the file name is read: BEGIN is an identifier and would otherwise be
    // accepted as a file name.
    if (at_begin()) fail_at(peek(), "resource data written in the script is not supported; name a file");
    const Token& file = peek();
    if (file.kind != TokenKind::String && file.kind != TokenKind::Identifier)
      fail_at(file, "expected a file name, found " + describe(file));
    take();
    // Keeps the case as written, unlike resource names.
    res.file = file.text;
    if (res.file.empty()) fail_at(file, "empty file name");
    check_unique(first, res.type, res.name);
    m_script.files.push_back(std::move(res));
  }

  // One set of flags goes to every entry of the table. The duplicate check scans the strings of
  // all tables so far, so an id may not come back in a later STRINGTABLE either.
  void string_table() {
    uint16_t flags = memory_flags(kDefaultResourceFlags);
    expect_begin();
    while (!at_end_block()) {
      const Token& at = peek();
      if (at.kind == TokenKind::End) fail_at(at, "STRINGTABLE without END");
      uint16_t id = uint16_t(number("string id", 0, 65535));
      accept_punct(',');
      std::string text = expect_string("the string's text");
      if (text.size() > 255) fail_at(at, "string " + std::to_string(id) + " is longer than 255 characters");
      for (const StringEntry& s : m_script.strings)
        if (s.id == id) fail_at(at, "string " + std::to_string(id) + " defined twice");
      m_script.strings.push_back(StringEntry{id, std::move(text), flags, at.where});
    }
    take();
  }

  void dialog(const Token& start, ResourceKey name) {
    Dialog d;
    d.where = start.where;
    d.name = std::move(name);
    // Dialogs share the uniqueness check with file resources, under Windows' dialog type number 5.
    check_unique(start, ResourceKey{5, {}}, d.name);
    d.flags = memory_flags(kDefaultResourceFlags);
    placement(d);
    // The ordinary rc's default when no STYLE is given.
    d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    // WS_CAPTION and DS_SETFONT are added only after the header loop. Set inside it, they would be
    // lost when STYLE comes after CAPTION or FONT.
    bool caption = false;
    while (!at_begin()) {
      const Token& t = peek();
      std::string word = t.kind == TokenKind::Identifier ? upper(t.text) : std::string();
      if (t.kind == TokenKind::End) fail_at(t, "DIALOG without BEGIN");
      take();
      if (word == "STYLE") {
        // Starts from 0, so a STYLE statement replaces the default 0x80880000 instead of adding to
        // it.
        d.style = style_bits(0);
      } else if (word == "CAPTION") {
        d.caption = expect_string("the caption");
        caption = true;
      } else if (word == "FONT") {
        d.has_font = true;
        d.font_size = uint16_t(number("font size", 1, 0x7FFF));
        expect_punct(',');
        d.font_face = expect_string("the font's face name");
      } else if (word == "MENU") {
        d.menu = resource_key("menu");
      } else if (word == "CLASS") {
        const Token& c = peek();
        if (c.kind != TokenKind::String && c.kind != TokenKind::Identifier)
          fail_at(c, "expected a class name");
        d.class_name = take().text;
      } else if (word == "CHARACTERISTICS" || word == "VERSION") {
        // The value is checked and then dropped, as are both LANGUAGE numbers below; the Dialog
        // does not record them.
        number(word == "VERSION" ? "version" : "characteristics", INT32_MIN, INT32_MAX);
      } else if (word == "LANGUAGE") {
        number("language", 0, 0xFFFF);
        expect_punct(',');
        number("sublanguage", 0, 0xFFFF);
      } else if (word == "EXSTYLE") {
        fail_at(t, "EXSTYLE is not part of a Windows 3.1 dialog");
      } else {
        fail_at(t, "unknown dialog statement " + describe(t));
      }
    }
    take();
    // As the ordinary rc does: a FONT statement sets DS_SETFONT, a CAPTION statement WS_CAPTION.
    if (d.has_font) d.style |= DS_SETFONT;
    if (caption) d.style |= WS_CAPTION;
    while (!at_end_block()) {
      if (peek().kind == TokenKind::End) fail_at(peek(), "DIALOG without END");
      d.controls.push_back(control());
    }
    take();
    if (d.controls.size() > 255) fail_at(start, "a dialog holds at most 255 controls");
    m_script.dialogs.push_back(std::move(d));
  }

  // Text is either a string, kept as written and possibly empty, or a numeric id. Only ICON also
  // takes a bare name, which is upper-cased like other resource names. A leading minus gets as far
  // as number(), which refuses a negative result.
  ResourceKey control_text(ControlForm form) {
    const Token& t = peek();
    if (t.kind == TokenKind::String) {
      take();
      return ResourceKey{0, t.text};
    }
    if (form == ControlForm::Icon && t.kind == TokenKind::Identifier && !style_constant(t.text)) {
      take();
      return ResourceKey{0, upper(t.text)};
    }
    if (t.kind == TokenKind::Number || is_punct(t, '(') || is_punct(t, '-'))
      return ResourceKey{uint16_t(number("text id", 0, 65535)), {}};
    fail_at(t, "expected the control's text, found " + describe(t));
  }

  DialogControl control() {
    const Token& kw = peek();
    const ControlKeyword* found = nullptr;
    if (kw.kind == TokenKind::Identifier)
      for (const ControlKeyword& k : kControlKeywords)
        if (upper(kw.text) == k.keyword) found = &k;
    if (!found) fail_at(kw, "unknown control keyword " + describe(kw));
    take();
    DialogControl c;
    c.keyword = std::string(found->keyword);
    c.where = kw.where;
    c.class_atom = found->class_atom;
    uint32_t base = WS_CHILD | WS_VISIBLE | found->style;
    switch (found->form) {
      case ControlForm::TextFirst:
      case ControlForm::Icon:
        c.text = control_text(found->form);
        expect_punct(',');
        [[fallthrough]];
      case ControlForm::NoText:
        c.id = control_id();
        expect_punct(',');
        c.x = coordinate("x");
        expect_punct(',');
        c.y = coordinate("y");
        // An ICON may end after y, and then cx and cy keep DialogControl's defaults. Once a comma
        // follows, both width and height are required.
        if (found->form == ControlForm::Icon && !accept_punct(',')) {
          c.style = base;
          return c;
        }
        if (found->form != ControlForm::Icon) expect_punct(',');
        c.cx = coordinate("width");
        expect_punct(',');
        c.cy = coordinate("height");
        // A style adds to the implied bits. EDITTEXT has 0x50810000, and with ES_PASSWORD it
        // becomes 0x50810020.
        c.style = accept_punct(',') ? style_bits(base) : base;
        return c;
      case ControlForm::Generic: {
        c.text = control_text(found->form);
        expect_punct(',');
        c.id = control_id();
        expect_punct(',');
        const Token& cls = peek();
        if (cls.kind != TokenKind::String && cls.kind != TokenKind::Identifier)
          fail_at(cls, "expected the control's class, found " + describe(cls));
        take();
        c.class_atom = 0;
        // Matches without regard to case, whether the class is quoted or bare. An atom still 0
        // afterwards means a class outside the table, which is then stored by name in its original
        // case.
        for (const ClassAtom& a : kClassAtoms)
          if (upper(cls.text) == a.name) c.class_atom = a.atom;
        if (!c.class_atom) {
          if (cls.text.empty()) fail_at(cls, "empty class name");
          c.class_name = cls.text;
        }
        expect_punct(',');
        c.style = style_bits(base);
        expect_punct(',');
        placement(c);
        return c;
      }
    }
    return c;
  }

  // Bounds the recursion of term(), and with it the stack that a script can make the parser use.
  static constexpr int kMaxExpressionDepth = 64;

  const std::vector<Token>& m_tokens;
  size_t m_pos = 0;
  // Current nesting of term(); back at 0 after each complete expression.
  int m_depth = 0;
  Script m_script;
  // Type and name pairs defined so far, in the key form built by check_unique().
  std::set<std::pair<std::string, std::string>> m_seen;
};

}  // namespace

Script parse_script(const std::vector<Token>& tokens) {
  return Parser(tokens).run();
}

}  // namespace larksav::rc

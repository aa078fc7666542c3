// The template parser: the Windows 3.x layout, names by number, fonts, and malformed templates.

#include "platform/user/dialog_template.h"

#include <gtest/gtest.h>

#include "platform/api.h"
#include "platform/user/dialog_test_support.h"

namespace platform::user {
namespace {

using dialog_testing::TemplateBuilder;

// Numbers and texts differ from field to field, so a field read out of order or at the wrong width
// shows up as a mismatch.
TEST(DialogTemplate, ReadsHeaderFontAndItems) {
  TemplateBuilder b(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 250, 175, 170, 96, "Caption", "Helv", 8);
  b.item(31, 45, 40, 14, 103, SS_LEFT | WS_GROUP, dialog_testing::kStatic, "Password:");
  b.item(71, 45, 80, 14, 107, ES_PASSWORD | WS_BORDER | WS_TABSTOP, dialog_testing::kEdit, "");
  b.item(31, 66, 40, 14, 1, BS_DEFPUSHBUTTON | WS_TABSTOP, dialog_testing::kButton, "OK");
  std::optional<DialogTemplate> t = parse_dialog_template(b.bytes());
  ASSERT_TRUE(t);
  // DS_SETFONT was not passed in: the builder adds it for the font. In the same way it adds
  // WS_CHILD and WS_VISIBLE to the items, as the check on the edit's style shows.
  EXPECT_EQ(t->style, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
  EXPECT_EQ((std::vector<int>{t->x, t->y, t->cx, t->cy}), (std::vector<int>{250, 175, 170, 96}));
  EXPECT_TRUE(t->menu.empty());
  EXPECT_TRUE(t->class_name.empty());
  EXPECT_EQ(t->caption, "Caption");
  EXPECT_TRUE(t->has_font);
  EXPECT_EQ(t->point_size, 8);
  EXPECT_EQ(t->face_name, "Helv");
  ASSERT_EQ(t->items.size(), 3u);
  EXPECT_EQ(t->items[0].class_name, "STATIC");
  EXPECT_EQ(t->items[0].text.text, "Password:");
  EXPECT_EQ(t->items[1].class_name, "EDIT");
  EXPECT_EQ(t->items[1].id, 107);
  EXPECT_EQ(t->items[1].style, ES_PASSWORD | WS_BORDER | WS_TABSTOP | WS_CHILD | WS_VISIBLE);
  EXPECT_EQ((std::vector<int>{t->items[1].x, t->items[1].y, t->items[1].cx, t->items[1].cy}),
            (std::vector<int>{71, 45, 80, 14}));
  EXPECT_EQ(t->items[2].class_name, "BUTTON");
  EXPECT_EQ(t->items[2].text.text, "OK");
}

// Bytes written by hand, to reach forms the test above does not. The style reads as 0x80C80000,
// with the DS_SETFONT bit (0x40) clear, so the item must start right after the caption's zero;
// taking a point size there would shift everything behind it.
TEST(DialogTemplate, ReadsNamesByNumberClassNamesAndExtraBytes) {
  // No DS_SETFONT; menu 0xFF 0x0102; class "MyDlg"; one item of class "cpArrow" with text 0xFF 0x0005
  // and two extra bytes; a negative id.
  std::vector<uint8_t> bytes = {0x00, 0x00, 0xC8, 0x80, 1,   1,   0,    2,    0,    3,    0,    4,    0,
                                0xFF, 0x02, 0x01, 'M',  'y', 'D', 'l',  'g',  0,    'C',  0,    5,    0,
                                6,    0,    7,    0,    8,   0,   0xFF, 0xFF, 0x00, 0x00, 0x00, 0x50, 'c',
                                'p',  'A',  'r',  'r',  'o', 'w', 0,    0xFF, 0x05, 0x00, 2,    0xAA, 0xBB};
  std::optional<DialogTemplate> t = parse_dialog_template(bytes);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->has_font);
  EXPECT_TRUE(t->menu.is_id);
  // Stored as 02 01, low byte first.
  EXPECT_EQ(t->menu.id, 0x0102);
  EXPECT_EQ(t->class_name.text, "MyDlg");
  EXPECT_EQ(t->caption, "C");
  ASSERT_EQ(t->items.size(), 1u);
  // The id is kept as the unsigned 0xFFFF; the cast gives the -1 a dialog would use.
  EXPECT_EQ(static_cast<int16_t>(t->items[0].id), -1);
  EXPECT_EQ(t->items[0].class_name, "cpArrow");
  EXPECT_TRUE(t->items[0].text.is_id);
  EXPECT_EQ(t->items[0].text.id, 5);
  // The count byte 2 is consumed but is not part of the extra bytes.
  EXPECT_EQ(t->items[0].extra, (std::vector<uint8_t>{0xAA, 0xBB}));
}

// Damages a template known to parse, so each refusal comes from the damage alone.
TEST(DialogTemplate, RefusesMalformedTemplates) {
  TemplateBuilder b(WS_POPUP, 0, 0, 100, 50, "Box", "Helv", 8);
  b.item(1, 2, 3, 4, 1, BS_PUSHBUTTON, dialog_testing::kButton, "OK");
  const std::vector<uint8_t>& good = b.bytes();
  // Without this check the refusals below would pass even if the parser refused everything.
  ASSERT_TRUE(parse_dialog_template(good));
  // Every truncation of a good template is refused.
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE("truncated to " + std::to_string(n));
    EXPECT_FALSE(parse_dialog_template(std::span(good.data(), n)));
  }
  struct Row {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // Counted from the end, as the header's length depends on its strings: one class byte, three for
  // the text with its zero and one for the extra count make 5.
  const size_t class_byte = good.size() - 5;  // class, "OK\0", extra count
  // Offset 4 is the item count, right behind the four style bytes; 2 sends the parser looking for
  // a second item past the end. A class byte of 0 reads as an empty string, and a last byte of 9
  // announces nine extra bytes where none follow.
  const Row rows[] = {
      {"more items announced than present", [](std::vector<uint8_t>& v) { v[4] = 2; }},
      {"unknown predefined class byte", [&](std::vector<uint8_t>& v) { v[class_byte] = 0x86; }},
      {"empty class name", [&](std::vector<uint8_t>& v) { v[class_byte] = 0; }},
      {"extra bytes past the end", [](std::vector<uint8_t>& v) { v.back() = 9; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh copy for each row, so the damages do not add up and the builder's bytes stay intact.
    std::vector<uint8_t> bad = good;
    row.damage(bad);
    EXPECT_FALSE(parse_dialog_template(bad));
  }
}

}  // namespace
}  // namespace platform::user

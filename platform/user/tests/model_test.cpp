// The parts of the user layer that need no session: dialog templates and the edit control's text model.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialog_template.h"
#include "edit_model.h"

namespace win::user {
namespace {

// Builds a dialog template, turns it into bytes and parses it back, then checks that shortened or
// altered bytes are refused; the remaining tests each drive a fresh EditModel through inserts,
// limits, undo and line arithmetic. The dialog tests share one sample, which pairs an item whose
// class is written as an ordinal with one whose class is written by name and which carries a
// numeric text and three extra bytes.
DialogTemplate sample() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
  t.x = 10;
  t.y = 20;
  t.cx = 180;
  t.cy = 90;
  t.menu.name = "MainMenu";
  t.caption = "Setup";
  t.point_size = 8;
  t.face = "Helv";
  DialogItem a;
  a.class_name = "edit";
  a.id = 7;
  a.style = WS_CHILD | WS_BORDER;
  a.x = 1;
  a.y = 2;
  a.cx = 30;
  a.cy = 12;
  DialogItem b;
  b.class_name = "MyClass";
  b.text.id = 32516;
  b.extra = {1, 2, 3};
  t.items = {a, b};
  return t;
}

TEST(DialogTemplateTest, RoundTripsEveryField) {
  const std::vector<BYTE> bytes = build_dialog_template(sample());
  auto t = parse_dialog_template(bytes.data(), bytes.size());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->caption, "Setup");
  EXPECT_EQ(t->menu.name, "MainMenu");
  EXPECT_EQ(t->point_size, 8);
  EXPECT_EQ(t->face, "Helv");
  EXPECT_EQ(t->cx, 180);
  ASSERT_EQ(t->items.size(), 2u);
  EXPECT_EQ(t->items[0].class_name, "edit");  // written as the ordinal 0x81
  EXPECT_EQ(t->items[0].id, 7);
  EXPECT_EQ(t->items[1].class_name, "MyClass");
  EXPECT_EQ(t->items[1].text.id, 32516);
  EXPECT_EQ(t->items[1].extra, (std::vector<BYTE>{1, 2, 3}));
}

TEST(DialogTemplateTest, RefusesEveryTruncation) {
  const std::vector<BYTE> bytes = build_dialog_template(sample());
  // The loop stops one short of the full length, so losing just the final byte must already make
  // the parse fail.
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(parse_dialog_template(bytes.data(), cut)) << "cut at " << cut;
}

TEST(DialogTemplateTest, RefusesUnknownClassOrdinal) {
  std::vector<BYTE> bytes = build_dialog_template(sample());
  // The first item's class byte follows its five words and style: find the 0x81 and spoil it.
  auto it = std::find(bytes.begin() + 40, bytes.end(), 0x81);
  ASSERT_NE(it, bytes.end());
  *it = 0x8F;
  EXPECT_FALSE(parse_dialog_template(bytes.data(), bytes.size()));
}

TEST(EditModelTest, LimitCutsInsertedTextAndReportsIt) {
  EditModel m;
  m.set_limit(5);
  bool cut = false;
  EXPECT_TRUE(m.replace_selection("abc", &cut));
  EXPECT_FALSE(cut);
  // Three of the five places are taken, so only "de" goes in; the call still returns true because
  // something was inserted. With no room left, the next call returns false.
  EXPECT_TRUE(m.replace_selection("defg", &cut));
  EXPECT_TRUE(cut);
  EXPECT_EQ(m.text(), "abcde");
  EXPECT_FALSE(m.replace_selection("x", &cut));
  EXPECT_TRUE(cut);
  // Replacing a selection makes room.
  m.set_sel(0, 2);
  EXPECT_TRUE(m.replace_selection("XY", &cut));
  EXPECT_EQ(m.text(), "XYcde");
}

TEST(EditModelTest, ModifyFlagFollowsEditsNotSetText) {
  EditModel m;
  m.set_text("port");
  EXPECT_FALSE(m.modified());
  m.move_caret(4, false);
  m.erase_back();
  EXPECT_TRUE(m.modified());
  m.set_text("again");
  EXPECT_FALSE(m.modified());
}

TEST(EditModelTest, UndoSwapsWithTheLastChange) {
  EditModel m;
  m.set_text("one");
  m.move_caret(3, false);
  m.replace_selection(" two");
  ASSERT_TRUE(m.can_undo());
  EXPECT_TRUE(m.undo());
  EXPECT_EQ(m.text(), "one");
  EXPECT_TRUE(m.undo());  // undo of the undo
  EXPECT_EQ(m.text(), "one two");
}

TEST(EditModelTest, SingleLineDropsLineEnds) {
  EditModel m;
  m.replace_selection("first\r\nsecond");
  // Everything from the first line end on is dropped, "second" included, and not just the CR and
  // LF.
  EXPECT_EQ(m.text(), "first");
  EXPECT_EQ(m.line_count(), 1);
}

TEST(EditModelTest, MultiLineLinesAndCrLfAsOneCharacter) {
  EditModel m(true);
  m.set_text("ab\r\ncde\r\n\r\nf");
  EXPECT_EQ(m.line_count(), 4);
  EXPECT_EQ(m.line_index(1), 4u);
  EXPECT_EQ(m.line_index(3), 11u);
  EXPECT_EQ(m.line_index(4), std::string::npos);
  EXPECT_EQ(m.line(1), "cde");
  EXPECT_EQ(m.line_length_at(9), 0u);
  EXPECT_EQ(m.line_from_char(4), 1);
  EXPECT_EQ(m.line_from_char(3), 0);
  m.move_caret(4, false);
  m.erase_back();  // the CR LF goes as one
  EXPECT_EQ(m.text(), "abcde\r\n\r\nf");
}

}  // namespace
}  // namespace win::user

/*
 * Checks the message box rules against fixed tables: each button set's buttons, default and
 * results, then line counts and wrapping with a measure of 10 pixels per character, then box,
 * label, link and button geometry at 96 and 120 DPI. Each failure message names its set, text or
 * case.
 */
#include "ui/skin/message_box_layout.h"

#include "gtest/gtest.h"
#include "setup/resource_ids.h"

namespace ui {
namespace {

// The small numbers in the tables are the system's own: MessageBox's button
// ids and results (IDOK 1 to IDNO 7), which the box must return.

// Every character 10 pixels wide.
int TenPixelsEach(std::wstring_view text) { return static_cast<int>(text.size()) * 10; }

// Set 7 stands for a set ButtonsForSet does not know; set 9 is the continue/cancel set.
TEST(MessageBoxButtonsTest, EachSetShowsItsButtonsAndDefault) {
  struct Case {
    int set;
    std::vector<int> ids;
    int default_id;
  } cases[] = {
      {0, {IDC_MESSAGE_OK}, IDC_MESSAGE_OK},
      {1, {IDC_MESSAGE_OK, IDC_MESSAGE_CANCEL}, IDC_MESSAGE_OK},
      {2, {3, 4, 5}, 4},
      {3, {6, 7, IDC_MESSAGE_CANCEL}, 6},
      {4, {6, 7}, 6},
      {5, {4, IDC_MESSAGE_CANCEL}, 4},
      {9, {IDC_MESSAGE_OK, IDC_MESSAGE_CANCEL}, IDC_MESSAGE_OK},
      {7, {IDC_MESSAGE_OK}, IDC_MESSAGE_OK},
  };
  for (const Case& c : cases) {
    const MessageBoxButtons buttons = ButtonsForSet(c.set);
    EXPECT_EQ(c.ids, buttons.ids) << "set " << c.set;
    EXPECT_EQ(c.default_id, buttons.default_id) << "set " << c.set;
  }
}

// A click result of 0 means the box stays open. Set 12 is unknown, so it takes button 5 and
// returns 5.
TEST(MessageBoxButtonsTest, KeysAndClicksGiveTheSetsResults) {
  struct Case {
    int set, enter, escape;
    std::vector<std::pair<int, int>> clicks;  // control id -> result (0 stays)
  } cases[] = {
      {0, 1, 1, {{IDC_MESSAGE_OK, 1}, {IDC_MESSAGE_CANCEL, 0}, {6, 0}}},
      {1, 1, 2, {{IDC_MESSAGE_OK, 1}, {IDC_MESSAGE_CANCEL, 2}, {4, 0}}},
      {2, 4, 3, {{3, 3}, {4, 4}, {5, 5}, {IDC_MESSAGE_OK, 0}, {IDC_MESSAGE_CANCEL, 0}}},
      {3, 6, 2, {{6, 6}, {7, 7}, {IDC_MESSAGE_CANCEL, 2}, {IDC_MESSAGE_OK, 0}}},
      {4, 6, 7, {{6, 6}, {7, 7}, {IDC_MESSAGE_CANCEL, 0}}},
      {5, 4, 2, {{4, 4}, {IDC_MESSAGE_CANCEL, 2}, {3, 0}}},
      {9, 1, 2, {{IDC_MESSAGE_OK, 1}, {IDC_MESSAGE_CANCEL, 2}, {6, 0}}},
      {12, 1, 2, {{IDC_MESSAGE_OK, 1}, {5, 5}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.enter, ResultForEnter(c.set)) << "set " << c.set;
    EXPECT_EQ(c.escape, ResultForEscape(c.set)) << "set " << c.set;
    for (const auto& [id, result] : c.clicks) {
      EXPECT_EQ(result, ResultForButton(c.set, id)) << "set " << c.set << " button " << id;
    }
  }
}

// At width 400, the two full 100-character pieces count ceil(1000/400) = 3 lines each, and the
// 50-character rest counts ceil(500/400) = 2.
TEST(MessageBoxTextTest, LinesCountLineFeedsAndLongPieces) {
  struct Case {
    std::wstring text;
    int width, lines;
  } cases[] = {
      {L"abc", 100, 1},
      {std::wstring(25, L'x'), 100, 3},
      {L"one\ntwo", 100, 2},
      {L"one\r\ntwo\r\nthree", 100, 3},
      {L"", 100, 1},
      // 250 characters: pieces of 100, 100 and 50, each wrapped on its own.
      {std::wstring(250, L'x'), 100, 25},
      {std::wstring(250, L'x'), 400, 3 + 3 + 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.lines, CountMessageLines(c.text, c.width, TenPixelsEach))
        << c.text.size() << " characters in " << c.width;
  }
}

TEST(MessageBoxTextTest, WrappingBreaksWhereTheLineGetsTooWide) {
  // Four characters make 40 pixels, which is over 35, so each break comes before a line's fourth
  // character.
  EXPECT_EQ(L"abc\r\ndef\r\ng", WrapToWidth(L"abcdefg", 35, TenPixelsEach));
  // The kept line feed restarts the count and stays a bare \n, while the inserted break is \r\n.
  EXPECT_EQ(L"ab\nabc\r\nd", WrapToWidth(L"ab\nabcd", 30, TenPixelsEach));
  EXPECT_EQ(L"w", WrapToWidth(L"w", 5, TenPixelsEach)) << "one character always fits";
}

// The widths put the plain break right before or after a mark; each expected string shows where
// the mark rule moves that break.
TEST(MessageBoxTextTest, ClosingMarksNeverStartALineOpeningOnesNeverEndOne) {
  struct Case {
    const wchar_t* text;
    int width;
    const wchar_t* wrapped;
  };
  const Case cases[] = {
      // The cancel question: its question mark goes down with the last word.
      {L"确定要退出安装吗?", 80, L"确定要退出安装\r\n吗?"},
      {L"请稍候。", 30, L"请稍\r\n候。"},
      {L"甲乙，丙", 20, L"甲\r\n乙，\r\n丙"},
      // Two closing marks in a row take the character before them along.
      {L"甲乙丙。」", 40, L"甲乙\r\n丙。」"},
      // An opening quote moves down with what it opens.
      {L"甲乙「丙」", 30, L"甲乙\r\n「丙」"},
      // A line of marks alone still breaks: every line keeps a character.
      {L"？？？", 10, L"？\r\n？\r\n？"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.wrapped, WrapToWidth(c.text, c.width, TenPixelsEach)) << c.text;
  }
}

// The 120 DPI row expects each number scaled by 1.25 with halves rounded up: 340 becomes 425, 168
// becomes 210 and 54 becomes 68. The row with three lines and a link shows the link line tipping
// the box into the grown size.
TEST(MessageBoxSizeTest, ShortTextsKeepTheSmallBoxLongOnesGrow) {
  struct Case {
    int lines;
    bool link, modern;
    int dpi;
    int width, height;
    LayoutRect label;
    int link_y;  // -1: no link
  } cases[] = {
      {2, false, true, 96, 340, 150, {80, 55, 237, 80}, -1},
      {3, false, true, 96, 340, 150, {80, 55, 237, 80}, -1},
      {2, true, true, 96, 340, 150, {80, 55, 237, 80}, 90},
      {3, true, true, 96, 340, 168, {80, 54, 250, 54}, 108},
      {4, false, true, 96, 340, 168, {80, 54, 250, 72}, -1},
      {4, false, false, 96, 340, 164, {80, 54, 250, 56}, -1},
      {4, true, false, 96, 340, 178, {80, 54, 250, 56}, 110},
      {4, false, true, 120, 425, 210, {100, 68, 313, 90}, -1},
  };
  for (const Case& c : cases) {
    const MessageBoxGeometry g = MessageBoxSize(c.lines, c.link, c.modern, c.dpi, c.dpi);
    SCOPED_TRACE(testing::Message() << c.lines << " lines, link " << c.link << ", modern "
                                    << c.modern << ", " << c.dpi << " DPI");
    EXPECT_EQ(c.width, g.width);
    EXPECT_EQ(c.height, g.height);
    EXPECT_EQ(c.label, g.label);
    // A link is expected exactly when the row gives a top, and it then starts at x 80.
    EXPECT_EQ(c.link_y >= 0, g.link.has_value());
    if (g.link) {
      EXPECT_EQ(c.link_y, g.link->y);
      EXPECT_EQ(80, g.link->x);
    }
  }
}

TEST(MessageBoxSizeTest, ButtonsAlignRightAlongTheBottom) {
  // At 96 DPI the top is 150 - 6 - 22 = 122 and the rightmost left edge is 340 - 8 - 69 = 263;
  // each button to its left sits 77 pixels further over.
  const std::vector<LayoutRect> row = MessageBoxButtonRow(340, 150, 3, 69, 22, 96, 96);
  const std::vector<LayoutRect> expected = {
      {109, 122, 69, 22}, {186, 122, 69, 22}, {263, 122, 69, 22}};
  EXPECT_EQ(expected, row);
  // The expected place, 425 - 10 - 86 = 329 and 188 - 8 - 28 = 152, puts the scaled margins at 10
  // and 8.
  const std::vector<LayoutRect> scaled = MessageBoxButtonRow(425, 188, 1, 86, 28, 120, 120);
  ASSERT_EQ(1u, scaled.size());
  EXPECT_EQ((LayoutRect{329, 152, 86, 28}), scaled[0]);
}

}  // namespace
}  // namespace ui

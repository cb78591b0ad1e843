// Fonts, metrics and text placement: TextOut with SetTextAlign, DrawText's flags and clipping.
#include "gdi_fixture.h"

namespace win::test {
namespace {

// Checks font metrics and text placement on memory canvases, without windows. A test draws black
// text on the white canvas, and ink_box returns the box around the pixels of exactly that black,
// which is compared with the metrics and extents of the same DC. Tolerances leave room for the
// blank columns and rows around a glyph. A test that draws twice usually fills the canvas white in
// between, so that the second box holds the second text alone. Fonts a test creates are replaced
// by the stock system font before they are deleted.
constexpr COLORREF kBlack = RGB(0, 0, 0);

class TextTest : public GdiTest {
 protected:
  // The caller owns the font and must delete it once it is no longer selected in a DC.
  HFONT helv() { return CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv"); }
};

// The raster faces have the metrics of Windows 3.1's VGA fonts the windows were laid out for: cell
// height and ascent exactly, average and widest character within a pixel.
TEST_F(TextTest, RasterFacesHaveTheMetricsOfTheVgaFonts) {
  // A positive height asks for the cell and a negative one for the characters without internal
  // leading; that is how 10 and -11 can both end at the 13-pixel cell.
  struct Case {
    const char* face;
    int height, weight;
    int cell, ascent, ave, max;
  } cases[] = {
      {"Helv", 10, 0, 13, 11, 5, 11},               // the controls' Helv, snapped to 8 points
      {"Helv", -11, FW_BOLD, 13, 11, 5, 11},        // a dialog's FONT 8, "Helv" (drawn bold)
      {"MS Sans Serif", -11, 0, 13, 11, 5, 11},
      {"Helv", -13, 0, 16, 13, 7, 14},              // 10 points
      {"System", 16, FW_BOLD, 16, 13, 7, 14},
      {"Courier", 13, 0, 13, 11, 8, 8},
      {"Fixedsys", 16, 0, 15, 12, 8, 8},
  };
  HDC dc = canvas(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    HFONT f = CreateFont(c.height, 0, 0, 0, c.weight, 0, 0, 0, 0, 0, 0, 0, 0, c.face);
    SelectObject(dc, f);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, c.cell);
    EXPECT_EQ(tm.tmAscent, c.ascent);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_NEAR(tm.tmAveCharWidth, c.ave, 1);
    EXPECT_NEAR(tm.tmMaxCharWidth, c.max, 1);
    // The extent packs the width into the low word and the height into the high word; the height
    // must equal the cell.
    EXPECT_EQ(HIWORD(GetTextExtent(dc, "Ag", 2)), c.cell);
    char face[32];
    GetTextFace(dc, sizeof face, face);
    // The name reported is the one asked for, so Helv and MS Sans Serif keep their own names
    // although their expected metrics are the same.
    EXPECT_STREQ(face, c.face);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
  // The system font is the DC's own.
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
}

// Texts of the windows take the widths they took in Helv 8 (within a few pixels), and an extent is the
// sum of the character widths.
TEST_F(TextTest, Helv8ExtentsAreThoseOfTheVgaFont) {
  HDC dc = canvas(10, 10);
  HFONT f = helv();
  SelectObject(dc, f);
  struct Case {
    const char* text;
    int width;
  } cases[] = {{"4294 MBits/Sec", 73}, {"08-00-5A-00-00-01", 90}, {"Terminal server", 73}, {"0123456789", 60}};
  for (const Case& c : cases) EXPECT_NEAR(int(LOWORD(GetTextExtent(dc, c.text, int(strlen(c.text))))), c.width, 4) << c.text;
  int w[3];
  // The range includes both ends, so 'a' to 'c' fills all three entries.
  GetCharWidth(dc, 'a', 'c', w);
  EXPECT_EQ(int(LOWORD(GetTextExtent(dc, "abc", 3))), w[0] + w[1] + w[2]);
  // Courier is fixed pitch.
  HFONT c = CreateFont(16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH | FF_MODERN, "Courier");
  SelectObject(dc, c);
  // Four of the narrowest letters take as much room as four of the widest.
  EXPECT_EQ(LOWORD(GetTextExtent(dc, "iiii", 4)), LOWORD(GetTextExtent(dc, "MMMM", 4)));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(c);
  DeleteObject(f);
}

TEST_F(TextTest, NegativeHeightIsTheCharacterHeight) {
  HDC dc = canvas(10, 10);
  HFONT f = CreateFont(-20, 0, 0, 0, 700, 0, 0, 0, 0, 4, 0, 2, 4, "Arial");
  SelectObject(dc, f);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // For a negative height the internal leading comes on top, so it is subtracted from the cell to
  // get back the 20.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(TextTest, TextOutPlacesTheTopLeftCorner) {
  HDC dc = canvas(100, 40);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 10, 5, "H", 1);
  RECT ink = ink_box(dc, RECT{0, 0, 100, 40}, kBlack);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // The glyph may start with up to two blank columns of its own, so the ink is not required to
  // begin at exactly 10.
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.left, 12);
  EXPECT_GE(ink.top, 5);
  EXPECT_EQ(ink.bottom, 5 + tm.tmAscent);  // H sits on the baseline
}

TEST_F(TextTest, ARunWiderThanAnySurfaceDrawsItsVisiblePart) {
  HDC dc = canvas(100, 40);
  SetBkMode(dc, TRANSPARENT);
  // 70000 letters are far wider than the 32767 pixels a cairo image can have, and their number
  // does not fit in 16 bits either.
  const std::string run(70000, 'H');
  TextOut(dc, 10, 5, run.c_str(), static_cast<int>(run.size()));
  RECT ink = ink_box(dc, RECT{0, 0, 100, 40}, kBlack);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.left, 12);
  int h_width = 0;
  GetCharWidth(dc, 'H', 'H', &h_width);
  // The right edge may fall in the gap between two letters, so the ink need only come within one
  // letter of it.
  EXPECT_GT(ink.right, 100 - h_width) << "inked to the right edge";
  // Started far to the left, the part that reaches the canvas is drawn.
  HDC dc2 = canvas(100, 40);
  SetBkMode(dc2, TRANSPARENT);
  TextOut(dc2, -60000, 5, run.c_str(), static_cast<int>(run.size()));
  // Even at one pixel a letter the run would reach from -60000 to 10000, so it covers the whole
  // canvas and ink must start at column 0.
  EXPECT_EQ(ink_box(dc2, RECT{0, 0, 100, 40}, kBlack).left, 0);
}

TEST_F(TextTest, TextAlignRightAndBaseline) {
  HDC dc = canvas(100, 40);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  // With these flags 60,30 is the right end of the text on its baseline, not its top-left corner.
  TextOut(dc, 60, 30, "HH", 2);
  RECT ink = ink_box(dc, RECT{0, 0, 100, 40}, kBlack);
  EXPECT_LE(ink.right, 60);
  EXPECT_GE(ink.right, 57);
  // The bottom of the box is exclusive, so the last inked row is 29, directly above the baseline.
  EXPECT_EQ(ink.bottom, 30);
  int w = LOWORD(GetTextExtent(dc, "HH", 2));
  EXPECT_GE(ink.left, 60 - w);
}

TEST_F(TextTest, OpaqueBackgroundFillsTheCell) {
  HDC dc = canvas(100, 40);
  SetBkColor(dc, RGB(0, 255, 0));
  TextOut(dc, 0, 0, "ab", 2);
  int w = LOWORD(GetTextExtent(dc, "ab", 2));
  // The system font's cell is 16 high, so w - 1,15 is the last pixel of the filled cell. The next
  // two checks look one column and one row beyond it.
  EXPECT_EQ(GetPixel(dc, w - 1, 15), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, w, 15), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 16), RGB(255, 255, 255));
}

TEST_F(TextTest, DrawTextAlignsAndCentres) {
  HDC dc = canvas(200, 60);
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 200, 60};
  int w = LOWORD(GetTextExtent(dc, "HHH", 3));
  DrawText(dc, "HHH", -1, &r, DT_RIGHT | DT_SINGLELINE | DT_BOTTOM);
  RECT ink = ink_box(dc, r, kBlack);
  EXPECT_LE(ink.right, 200);
  EXPECT_GE(ink.left, 200 - w);
  // A 16-pixel line at the bottom of 60 starts at row 44, so its ink lies below 40.
  EXPECT_GT(ink.top, 40);
  RECT all{0, 0, 200, 60};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  DrawText(dc, "HHH", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ink = ink_box(dc, r, kBlack);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 2);
  // The cell is centred, not the ink: H has no descender, so its middle is not quite the middle of
  // the cell, hence the wider tolerance.
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4);
  // DT_VCENTER without DT_SINGLELINE stays at the top.
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  DrawText(dc, "HHH", -1, &r, DT_VCENTER);
  ink = ink_box(dc, r, kBlack);
  // At the top the ink begins within a few rows; a centred line would begin at row 22 or below.
  EXPECT_LT(ink.top, 6);
}

TEST_F(TextTest, DrawTextBreaksOnlyAtLineEnds) {
  HDC dc = canvas(200, 80);
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 200, 80};
  int h = DrawText(dc, "one\ntwo", -1, &r, DT_LEFT);
  // DrawText returns the height of the text, here two lines of 16.
  EXPECT_EQ(h, 32);
  RECT ink = ink_box(dc, r, kBlack);
  EXPECT_GT(ink.bottom, 16);
  RECT calc{0, 0, 0, 0};
  // DT_CALCRECT draws nothing and grows the rectangle to fit: two lines high and as wide as the
  // longer one, "three".
  DrawText(dc, "one\nthree", -1, &calc, DT_CALCRECT);
  EXPECT_EQ(calc.bottom, 32);
  EXPECT_EQ(calc.right, int(LOWORD(GetTextExtent(dc, "three", 5))));
}

TEST_F(TextTest, DrawTextClipsUnlessNoClip) {
  HDC dc = canvas(200, 40);
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 20, 20};
  DrawText(dc, "WWWWWWWW", -1, &r, DT_LEFT | DT_SINGLELINE);
  RECT ink = ink_box(dc, RECT{0, 0, 200, 40}, kBlack);
  EXPECT_LE(ink.right, 20);
  // No clearing is needed: the clipped text left no ink beyond 20, so ink past 40 can only come
  // from this call.
  DrawText(dc, "WWWWWWWW", -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  ink = ink_box(dc, RECT{0, 0, 200, 40}, kBlack);
  EXPECT_GT(ink.right, 40);
}

TEST_F(TextTest, PrefixUnderlinesUnlessNoPrefix) {
  HDC dc = canvas(100, 30);
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 100, 30};
  DrawText(dc, "&File", -1, &r, DT_LEFT | DT_SINGLELINE);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  int fw = LOWORD(GetTextExtent(dc, "F", 1));
  // The underline runs one row below the baseline, and the middle of the F is surely under it.
  EXPECT_EQ(GetPixel(dc, fw / 2, tm.tmAscent + 1), kBlack);
  int wide = LOWORD(GetTextExtent(dc, "File", 4));
  RECT ink = ink_box(dc, r, kBlack);
  // The & takes no room of its own, so the ink ends where "File" alone would, give or take a
  // pixel.
  EXPECT_LE(ink.right, wide + 1);
  RECT all{0, 0, 100, 30};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  DrawText(dc, "&File", -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  ink = ink_box(dc, r, kBlack);
  EXPECT_GT(ink.right, wide);  // the & shows
}

TEST_F(TextTest, TabbedTextOutExpandsTabs) {
  HDC dc = canvas(300, 20);
  SetBkMode(dc, TRANSPARENT);
  int stops[2] = {100, 200};
  TabbedTextOut(dc, 0, 0, "a\tb\tc", 5, 2, stops, 0);
  // The area starts at 95 to leave out the a and ends at 130, before the c at the second stop, so
  // it holds only the b.
  RECT ink = ink_box(dc, RECT{95, 0, 130, 20}, kBlack);
  EXPECT_GE(ink.left, 100);
  EXPECT_LT(ink.left, 104);
  // The tab fills up to the stop at 100 whatever the width of the a, so the extent is 100 plus the
  // b.
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc, "a\tb", 3, 2, stops)), 100 + LOWORD(GetTextExtent(dc, "b", 1)));
}

}  // namespace
}  // namespace win::test

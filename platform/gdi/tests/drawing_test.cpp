// Pixel probes on the drawing calls: Windows' rules for edges, pens, arcs, blits and raster operations.
#include "gdi_fixture.h"

namespace win::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The probes rely on canvas giving a white surface with the black stock pen selected.
class DrawingTest : public GdiTest {};

// The box 10 to 20 covers pixels 10 to 19: the outline lies on 10 and 19, the fill on 11 to 18,
// and 20 is untouched.
TEST_F(DrawingTest, RectangleRightAndBottomEdgesAreExclusive) {
  HDC dc = canvas(40, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  Rectangle(dc, 10, 10, 20, 20);
  EXPECT_EQ(GetPixel(dc, 10, 10), kBlack);
  EXPECT_EQ(GetPixel(dc, 19, 19), kBlack);
  EXPECT_EQ(GetPixel(dc, 19, 14), kBlack);
  EXPECT_EQ(GetPixel(dc, 20, 20), kWhite);
  EXPECT_EQ(GetPixel(dc, 20, 14), kWhite);
  EXPECT_EQ(GetPixel(dc, 9, 14), kWhite);
  EXPECT_EQ(GetPixel(dc, 11, 11), kRed);
  EXPECT_EQ(GetPixel(dc, 18, 18), kRed);
  DeleteObject(red);
}

// Without a pen the fill takes 10 to 18 only. Column and row 19, where the outline would end, stay
// white, so the result is 9 pixels wide, not 10.
TEST_F(DrawingTest, RectangleWithNullPenIsOnePixelSmaller) {
  HDC dc = canvas(40, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 10, 10, 20, 20);
  EXPECT_EQ(GetPixel(dc, 10, 10), kRed);
  EXPECT_EQ(GetPixel(dc, 18, 18), kRed);
  EXPECT_EQ(GetPixel(dc, 19, 18), kWhite);
  EXPECT_EQ(GetPixel(dc, 18, 19), kWhite);
}

TEST_F(DrawingTest, HollowBrushLeavesTheInside) {
  HDC dc = canvas(40, 40);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 5, 5, 15, 15);
  EXPECT_EQ(GetPixel(dc, 5, 5), kBlack);
  EXPECT_EQ(GetPixel(dc, 10, 10), kWhite);
}

// PS_INSIDEFRAME moves the whole pen width inside the box: 10 to 12 on the left and 27 to 29 on
// the right, with the brush between. A pen centred on the edge would also colour pixel 9.
TEST_F(DrawingTest, WidePenStaysInsideTheFrame) {
  HDC dc = canvas(40, 40);
  HPEN pen = CreatePen(PS_INSIDEFRAME, 3, kBlue);
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
  Rectangle(dc, 10, 10, 30, 30);
  EXPECT_EQ(GetPixel(dc, 9, 20), kWhite);
  EXPECT_EQ(GetPixel(dc, 10, 20), kBlue);
  EXPECT_EQ(GetPixel(dc, 12, 20), kBlue);
  EXPECT_EQ(GetPixel(dc, 13, 20), RGB(192, 192, 192));
  EXPECT_EQ(GetPixel(dc, 27, 20), kBlue);
  EXPECT_EQ(GetPixel(dc, 29, 20), kBlue);
  EXPECT_EQ(GetPixel(dc, 30, 20), kWhite);
  DeleteObject(pen);
}

TEST_F(DrawingTest, LineToOmitsTheEndPixel) {
  HDC dc = canvas(20, 20);
  MoveTo(dc, 2, 5);
  LineTo(dc, 12, 5);
  EXPECT_EQ(GetPixel(dc, 2, 5), kBlack);
  EXPECT_EQ(GetPixel(dc, 11, 5), kBlack);
  EXPECT_EQ(GetPixel(dc, 12, 5), kWhite);
  // The end pixel is not drawn but still becomes the current position, so a following LineTo would
  // start on it and leave no gap.
  EXPECT_EQ(LOWORD(GetCurrentPosition(dc)), 12);
  // Vertical and diagonal lines too.
  MoveTo(dc, 3, 0);
  LineTo(dc, 3, 4);
  EXPECT_EQ(GetPixel(dc, 3, 3), kBlack);
  EXPECT_EQ(GetPixel(dc, 3, 4), kWhite);
  // Four steps along the diagonal: (14,10) to (17,13) are drawn, (18,14) is not.
  MoveTo(dc, 14, 10);
  LineTo(dc, 18, 14);
  EXPECT_EQ(GetPixel(dc, 17, 13), kBlack);
  EXPECT_EQ(GetPixel(dc, 18, 14), kWhite);
}

// A box of 21 covers pixels 0 to 20, so the centre falls exactly on pixel 10 and the rim touches
// each side there. (1,1) is about 12.7 from the centre, beyond the radius of 10.
TEST_F(DrawingTest, EllipseIsInscribedInTheBox) {
  HDC dc = canvas(40, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  Ellipse(dc, 0, 0, 21, 21);
  EXPECT_EQ(GetPixel(dc, 10, 10), kRed);
  EXPECT_EQ(GetPixel(dc, 0, 10), kBlack);
  EXPECT_EQ(GetPixel(dc, 20, 10), kBlack);
  EXPECT_EQ(GetPixel(dc, 10, 0), kBlack);
  EXPECT_EQ(GetPixel(dc, 10, 20), kBlack);
  EXPECT_EQ(GetPixel(dc, 21, 10), kWhite);
  EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
  EXPECT_EQ(GetPixel(dc, 19, 19), kWhite);
  DeleteObject(red);
}

// The centre is (20,20). The last two points only give directions: (41,20) points right and (20,0)
// points up. The four fill probes lie 8 pixels across and 8 down or up from the centre, one in
// each quarter.
TEST_F(DrawingTest, PieRunsCounterClockwiseFromStartToEnd) {
  HDC dc = canvas(50, 50);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  // From 3 o'clock to 12 o'clock: the upper right quarter.
  Pie(dc, 0, 0, 41, 41, 41, 20, 20, 0);
  EXPECT_EQ(GetPixel(dc, 28, 12), kRed);
  EXPECT_EQ(GetPixel(dc, 12, 12), kWhite);
  EXPECT_EQ(GetPixel(dc, 28, 28), kWhite);
  EXPECT_EQ(GetPixel(dc, 12, 28), kWhite);
  // The radii are drawn with the pen.
  EXPECT_EQ(GetPixel(dc, 30, 20), kBlack);
  // On the upright radius from (20,20) to (20,0); the probe before it is on the level one.
  EXPECT_EQ(GetPixel(dc, 20, 10), kBlack);
  DeleteObject(red);
}

// The same two directions swapped: from the top the sweep goes round by the left and the bottom to
// the right, leaving out just the upper right quarter.
TEST_F(DrawingTest, PieTheOtherWayRoundCoversThreeQuarters) {
  HDC dc = canvas(50, 50);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  Pie(dc, 0, 0, 41, 41, 20, 0, 41, 20);
  EXPECT_EQ(GetPixel(dc, 28, 12), kWhite);
  EXPECT_EQ(GetPixel(dc, 12, 12), kRed);
  EXPECT_EQ(GetPixel(dc, 28, 28), kRed);
  EXPECT_EQ(GetPixel(dc, 12, 28), kRed);
  DeleteObject(red);
}

// (100,20) lies far outside the box, which is allowed since only its direction counts. Equal
// directions mean a full turn, not an empty slice.
TEST_F(DrawingTest, PieWithEqualStartAndEndIsTheWholeEllipse) {
  HDC dc = canvas(50, 50);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  Pie(dc, 0, 0, 41, 41, 100, 20, 100, 20);
  EXPECT_EQ(GetPixel(dc, 28, 12), kRed);
  EXPECT_EQ(GetPixel(dc, 12, 12), kRed);
  EXPECT_EQ(GetPixel(dc, 28, 28), kRed);
  EXPECT_EQ(GetPixel(dc, 12, 28), kRed);
  EXPECT_EQ(GetPixel(dc, 0, 20), kBlack);
  DeleteObject(red);
}

// The chord joins (40,20) and (20,0), the line where x - y is 20. For (33,7) the difference is 26,
// beyond the line; for (24,16) it is 8, on the centre's side.
TEST_F(DrawingTest, ChordCutsAlongTheLine) {
  HDC dc = canvas(50, 50);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  Chord(dc, 0, 0, 41, 41, 41, 20, 20, 0);
  EXPECT_EQ(GetPixel(dc, 33, 7), kRed);    // beyond the chord, inside the circle
  EXPECT_EQ(GetPixel(dc, 24, 16), kWhite);  // on the centre's side of the chord
  EXPECT_EQ(GetPixel(dc, 10, 30), kWhite);
  DeleteObject(red);
}

// The same quarter as the first pie, but with neither radii nor fill. Both ends of the rim are
// probed.
TEST_F(DrawingTest, ArcDrawsOnlyTheRim) {
  HDC dc = canvas(50, 50);
  Arc(dc, 0, 0, 41, 41, 41, 20, 20, 0);
  EXPECT_EQ(GetPixel(dc, 20, 0), kBlack);
  EXPECT_EQ(GetPixel(dc, 40, 20), kBlack);
  EXPECT_EQ(GetPixel(dc, 0, 20), kWhite);  // the other side of the circle
  EXPECT_EQ(GetPixel(dc, 28, 12), kWhite);  // no fill
}

TEST_F(DrawingTest, PolygonFillsAlternateWithoutOutlineUnderNullPen) {
  HDC dc = canvas(40, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  SelectObject(dc, GetStockObject(NULL_PEN));
  // The long side is the line x + y = 20, so (5,5) is inside and (15,15) outside. The corner
  // (20,0) stays white because the right edge is exclusive.
  POINT tri[3] = {{0, 0}, {20, 0}, {0, 20}};
  Polygon(dc, tri, 3);
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 5, 5), kRed);
  EXPECT_EQ(GetPixel(dc, 15, 15), kWhite);
  EXPECT_EQ(GetPixel(dc, 20, 0), kWhite);
  DeleteObject(red);
}

// The frame is one pixel thick and lies inside the rectangle, on 5 and 14.
TEST_F(DrawingTest, FrameRectAndInvertRect) {
  HDC dc = canvas(30, 30);
  RECT r{5, 5, 15, 15};
  HBRUSH blue = CreateSolidBrush(kBlue);
  FrameRect(dc, &r, blue);
  EXPECT_EQ(GetPixel(dc, 5, 5), kBlue);
  EXPECT_EQ(GetPixel(dc, 14, 14), kBlue);
  EXPECT_EQ(GetPixel(dc, 10, 10), kWhite);
  EXPECT_EQ(GetPixel(dc, 15, 15), kWhite);
  InvertRect(dc, &r);
  EXPECT_EQ(GetPixel(dc, 10, 10), kBlack);
  // The frame is inverted as well: blue (0,0,255) becomes (255,255,0).
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 0));
  InvertRect(dc, &r);
  EXPECT_EQ(GetPixel(dc, 10, 10), kWhite);
  DeleteObject(blue);
}

// R2_NOT ignores the pen's colour and flips what is there. Each outline pixel must be touched once
// per call; a corner drawn twice would flip back, which the probe at (2,2) would show. The null
// brush keeps the inside out of it.
TEST_F(DrawingTest, Rop2NotInvertsAndTwiceRestores) {
  HDC dc = canvas(30, 30);
  SetROP2(dc, R2_NOT);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 2, 2, 20, 20);
  EXPECT_EQ(GetPixel(dc, 2, 2), kBlack);
  EXPECT_EQ(GetPixel(dc, 19, 10), kBlack);
  EXPECT_EQ(GetPixel(dc, 10, 10), kWhite);
  Rectangle(dc, 2, 2, 20, 20);
  EXPECT_EQ(GetPixel(dc, 2, 2), kWhite);
  EXPECT_EQ(GetPixel(dc, 19, 10), kWhite);
}

TEST_F(DrawingTest, PatBltCopiesTheBrushAndInverts) {
  HDC dc = canvas(30, 30);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  // The size is far larger than the canvas and must be clipped to it; the probe is the last pixel.
  PatBlt(dc, 0, 0, 16384, 16384, PATCOPY);
  EXPECT_EQ(GetPixel(dc, 29, 29), kRed);
  PatBlt(dc, 0, 0, 10, 10, DSTINVERT);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 255, 255));
  EXPECT_EQ(GetPixel(dc, 10, 10), kRed);
  PatBlt(dc, 0, 0, 5, 5, BLACKNESS);
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
  DeleteObject(red);
}

TEST_F(DrawingTest, MonochromeBitmapTakesTextAndBackgroundColours) {
  HDC dst = canvas(20, 20);
  // An 8x2 monochrome bitmap: first row 0xF0 (four white bits, then four black), second row 0x0F.
  const BYTE bits[] = {0xF0, 0x00, 0x0F, 0x00};
  // Rows given to CreateBitmap are padded to 16 bits, so each 8-pixel row takes two bytes and the
  // second is padding.
  HBITMAP mono = CreateBitmap(8, 2, 1, 1, bits);
  HDC src = CreateCompatibleDC(dst);
  SelectObject(src, mono);
  // The two colours are set on the destination, which is the DC that decides how a monochrome
  // source is coloured.
  SetTextColor(dst, kRed);
  SetBkColor(dst, kBlue);
  BitBlt(dst, 0, 0, 8, 2, src, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dst, 0, 0), kBlue);  // 1 bits: background colour
  EXPECT_EQ(GetPixel(dst, 4, 0), kRed);   // 0 bits: text colour
  EXPECT_EQ(GetPixel(dst, 0, 1), kRed);
  EXPECT_EQ(GetPixel(dst, 7, 1), kBlue);
  EXPECT_EQ(GetPixel(dst, 8, 0), kWhite);
  DeleteDC(src);
  DeleteObject(mono);
}

// Each operation gets its own 2x2 cell in the top rows, so every one starts from plain blue and no
// result feeds the next.
TEST_F(DrawingTest, BitBltRasterOperations) {
  HDC dst = canvas(10, 10);
  HDC src = canvas(10, 10);
  RECT r{0, 0, 10, 10};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(src, &r, red);
  HBRUSH blue = CreateSolidBrush(kBlue);
  FillRect(dst, &r, blue);
  BitBlt(dst, 0, 0, 2, 2, src, 0, 0, SRCPAINT);  // OR
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(255, 0, 255));
  BitBlt(dst, 2, 0, 2, 2, src, 0, 0, SRCAND);  // AND
  EXPECT_EQ(GetPixel(dst, 2, 0), kBlack);
  BitBlt(dst, 4, 0, 2, 2, src, 0, 0, SRCINVERT);  // XOR
  EXPECT_EQ(GetPixel(dst, 4, 0), RGB(255, 0, 255));
  // The source alone decides here: red inverted is (0,255,255), and the blue below it is lost.
  BitBlt(dst, 6, 0, 2, 2, src, 0, 0, NOTSRCCOPY);
  EXPECT_EQ(GetPixel(dst, 6, 0), RGB(0, 255, 255));
  SelectObject(dst, red);
  // PATINVERT combines only brush and destination, so no source DC is needed: red XOR blue gives
  // (255,0,255).
  BitBlt(dst, 8, 0, 2, 2, 0, 0, 0, PATINVERT);
  EXPECT_EQ(GetPixel(dst, 8, 0), RGB(255, 0, 255));
  EXPECT_EQ(GetPixel(dst, 0, 5), kBlue);
  DeleteObject(red);
  DeleteObject(blue);
}

// Each source pixel becomes a 4x4 block: columns 0 to 3 come from column 0, 4 to 7 from column 1.
// (3,3) and (4,3) are neighbours across that border, so any blending would show.
TEST_F(DrawingTest, StretchBltScalesNearest) {
  HDC src = canvas(2, 2);
  SetPixel(src, 0, 0, kRed);
  SetPixel(src, 1, 1, kBlue);
  HDC dst = canvas(10, 10);
  StretchBlt(dst, 0, 0, 8, 8, src, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(GetPixel(dst, 3, 3), kRed);
  EXPECT_EQ(GetPixel(dst, 4, 3), kWhite);
  EXPECT_EQ(GetPixel(dst, 7, 7), kBlue);
  EXPECT_EQ(GetPixel(dst, 8, 8), kWhite);
}

TEST_F(DrawingTest, DibBitsInAndOut) {
  // A 2x2 24-bit bottom-up DIB: bottom row red, blue; top row white, black.
  struct {
    // At 24 bits there is no colour table, so the header alone can be passed as a BITMAPINFO.
    BITMAPINFOHEADER h;
  } bi{{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
  // Pixels are stored blue, green, red, so 0, 0, 255 is red. Two pixels take 6 bytes and rows are
  // padded to a multiple of 4, hence 8.
  const BYTE bits[] = {0, 0, 255, 255, 0, 0, 0, 0,  // bottom: red, blue (+2 pad)
                       255, 255, 255, 0, 0, 0, 0, 0};
  HDC dc = canvas(4, 4);
  HBITMAP bm = CreateDIBitmap(dc, &bi.h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
  ASSERT_NE(bm, 0);
  HDC m = CreateCompatibleDC(dc);
  SelectObject(m, bm);
  // The first stored row must appear at the bottom, y = 1.
  EXPECT_EQ(GetPixel(m, 0, 1), kRed);
  EXPECT_EQ(GetPixel(m, 1, 1), kBlue);
  EXPECT_EQ(GetPixel(m, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(m, 1, 0), kBlack);
  // The same bits sent straight to the canvas, without a bitmap between, must land the same way
  // up.
  StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 0, 1), kRed);
  EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
  DeleteDC(m);
  DeleteObject(bm);
}

TEST_F(DrawingTest, MappingModesRoundAndFlip) {
  HDC dc = canvas(100, 100);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExt(dc, 1000, 1000);
  // The negative height turns the y axis upwards, and the origin at 100 puts its zero at the
  // bottom. Ten logical units make one pixel: y 250 gives 100 - 25 = 75.
  SetViewportExt(dc, 100, -100);
  SetViewportOrg(dc, 0, 100);
  POINT p[2] = {{0, 0}, {505, 250}};
  LPtoDP(dc, p, 2);
  EXPECT_EQ(p[0].x, 0);
  EXPECT_EQ(p[0].y, 100);
  EXPECT_EQ(p[1].x, 51);  // 50.5 rounds away from zero
  EXPECT_EQ(p[1].y, 75);
  // The way back: x is 50 * 10 = 500, and y is (50 - 100) * -10 = 500.
  POINT q{50, 50};
  DPtoLP(dc, &q, 1);
  EXPECT_EQ(q.x, 500);
  EXPECT_EQ(q.y, 500);
  // 16-bit coordinates wrap.
  SetMapMode(dc, MM_TEXT);
  // 40000 does not fit in a signed 16-bit number and becomes 40000 - 65536 = -25536.
  POINT big{40000, 5};
  LPtoDP(dc, &big, 1);
  EXPECT_EQ(big.x, int(int16_t(40000)));
}

TEST_F(DrawingTest, WindowOriginMovesDrawing) {
  HDC dc = canvas(40, 40);
  SetWindowOrg(dc, -20, -20);
  SetPixel(dc, 0, 0, kRed);
  // GetPixel takes logical coordinates too, so the origin is put back before probing. With origin
  // -20, logical 0 was device 0 + 20 = 20.
  SetWindowOrg(dc, 0, 0);
  EXPECT_EQ(GetPixel(dc, 20, 20), kRed);
}

TEST_F(DrawingTest, ClipRectanglesLimitDrawing) {
  HDC dc = canvas(40, 40);
  IntersectClipRect(dc, 10, 10, 20, 20);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 40, 40};
  FillRect(dc, &all, red);
  // The clip is removed before probing because GetPixel gives no colour outside it. It also lets
  // GetClipBox report the full canvas below.
  SelectClipRgn(dc, 0);
  EXPECT_EQ(GetPixel(dc, 10, 10), kRed);
  EXPECT_EQ(GetPixel(dc, 19, 19), kRed);
  EXPECT_EQ(GetPixel(dc, 20, 20), kWhite);
  EXPECT_EQ(GetPixel(dc, 9, 9), kWhite);
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 40);
  DeleteObject(red);
}

TEST_F(DrawingTest, StockObjectsAndGetObject) {
  LOGBRUSH lb;
  // GetObject returns the number of bytes it wrote, so this checks the structure's size as well as
  // success.
  ASSERT_EQ(GetObject(GetStockObject(GRAY_BRUSH), sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
  LOGPEN lp;
  HPEN pen = CreatePen(PS_SOLID, 2, kRed);
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnWidth.x, 2);
  EXPECT_EQ(lp.lopnColor, kRed);
  HDC dc = canvas(4, 4);
  HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  // A handle that was never created must be refused.
  EXPECT_FALSE(DeleteObject(HGDIOBJ(0x1234)));
  // The pen is taken out of the DC first, since an object must not be deleted while it is
  // selected.
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), kBlack);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
}

TEST_F(DrawingTest, DrawIconUsesTheMask) {
  HDC dc = canvas(40, 40);
  RECT r{0, 0, 40, 40};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(dc, &r, red);
  HICON icon = LoadIcon(0, IDI_APPLICATION);
  ASSERT_NE(icon, 0);
  ASSERT_TRUE(DrawIcon(dc, 4, 4, icon));
  // Somewhere the icon's own pixels show, and outside it the red stays.
  int changed = 0;
  // The icon is 32 pixels square, so from 4 it covers 4 to 35. The count asks only for some pixel
  // that is not red, so the test does not depend on the picture itself.
  for (int y = 4; y < 36; ++y)
    for (int x = 4; x < 36; ++x) changed += GetPixel(dc, x, y) != kRed;
  EXPECT_GT(changed, 0);
  // Both probes lie outside 4 to 35, one on each side.
  EXPECT_EQ(GetPixel(dc, 2, 2), kRed);
  EXPECT_EQ(GetPixel(dc, 37, 37), kRed);
  DeleteObject(red);
}

// The order matters: STARTDOC opens the document, NEWFRAME ends the page, ENDDOC finishes the
// document, and the file is looked at only after that.
TEST_F(DrawingTest, PrinterDcWritesAPdf) {
  HDC pr = CreateDC("PSCRIPT", "Printer", "FILE:", nullptr);
  ASSERT_NE(pr, 0);
  EXPECT_EQ(GetDeviceCaps(pr, LOGPIXELSY), 150);
  EXPECT_TRUE(GetDeviceCaps(pr, RASTERCAPS) & RC_STRETCHBLT);
  const char* name = "OidBrows.OUT";
  ASSERT_GT(Escape(pr, STARTDOC, int(strlen(name)), name, nullptr), 0);
  TextOut(pr, 100, 100, "Page one", 8);
  EXPECT_GT(Escape(pr, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_GT(Escape(pr, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(pr);
  std::string file = printer_last_file();
  ASSERT_FALSE(file.empty());
  // The file takes its name from the document: OidBrows.OUT is put in lower case and its ending
  // replaced by pdf.
  EXPECT_NE(file.find("oidbrows.pdf"), std::string::npos) << file;
  // A lower bound only, to catch an empty or barely started file.
  EXPECT_GT(std::filesystem::file_size(file), 100u);
}

}  // namespace
}  // namespace win::test

// Exact golden screenshots where the drawing is the behaviour: a framed window with its caption and
// boxes, and the shapes of a graph window. UPDATE_GOLDEN=1 rewrites the files (then look at them),
// with the list of the font files they were drawn with; other font files fail the test with one message.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <cairo.h>

#include "gdi_fixture.h"

namespace win::test {
namespace {

// Compares screenshots of windows, pixel by pixel, with the PNG files in GDI_GOLDEN_DIR. The
// screenshot tests create their windows, pump the messages so that they are painted, and call
// check_golden, which saves a new image in the test's temporary root. It then either rewrites the
// golden file or compares the two images through same_png, as updating() decides. Font files are
// compared before pixels, so another font is reported as that and not as a count of differing
// pixels. graph_proc does the drawing for both the graph test and the desktop scene.
bool updating() {
  const char* upd = std::getenv("UPDATE_GOLDEN");
  return upd && std::string(upd) == "1";
}

// Compares the decoded pixels, not the bytes of the files, so two encodings of one picture are
// equal. *why is written only when the result is false. On a failed read cairo still returns a
// surface carrying the error status, so both can be queried and destroyed on every path.
bool same_png(const std::string& a, const std::string& b, std::string* why) {
  cairo_surface_t* sa = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t* sb = cairo_image_surface_create_from_png(b.c_str());
  bool ok = cairo_surface_status(sa) == CAIRO_STATUS_SUCCESS && cairo_surface_status(sb) == CAIRO_STATUS_SUCCESS;
  // CAIRO_STATUS_SUCCESS is zero, so a non-zero status picks a; when neither file can be read,
  // only a is named.
  if (!ok) *why = "cannot read " + (cairo_surface_status(sa) ? a : b);
  if (ok) {
    // The sizes must agree before the loops below, which index both images with the width and
    // height of the first.
    int w = cairo_image_surface_get_width(sa), h = cairo_image_surface_get_height(sa);
    if (w != cairo_image_surface_get_width(sb) || h != cairo_image_surface_get_height(sb)) {
      ok = false;
      *why = "sizes differ";
    } else {
      // Cairo asks for a flush before the pixel memory is read directly.
      cairo_surface_flush(sa);
      cairo_surface_flush(sb);
      int diff = 0, fx = -1, fy = -1;
      for (int y = 0; y < h; ++y) {
        // The stride counts bytes and may exceed 4 * w, so the row offset is added to the byte
        // pointer before the cast.
        auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(sa) + y * cairo_image_surface_get_stride(sa));
        auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(sb) + y * cairo_image_surface_get_stride(sb));
        // The mask drops the top byte, which is alpha or unused in cairo's 32-bit pixels:
        // 0xFF102030 and 0x00102030 count as equal.
        for (int x = 0; x < w; ++x)
          if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF)) {
            // The old value of diff is zero only at the first difference, so fx and fy keep the
            // first one in row order while diff goes on counting.
            if (!diff++) fx = x, fy = y;
          }
      }
      if (diff) {
        ok = false;
        *why = std::to_string(diff) + " pixels differ, first at " + std::to_string(fx) + "," + std::to_string(fy);
      }
    }
  }
  cairo_surface_destroy(sa);
  cairo_surface_destroy(sb);
  return ok;
}

// The ASSERT macros return from this function only: after a failure here the calling test still
// runs on and destroys its windows.
void check_golden(HWND hwnd, const std::string& name, const std::string& tmpdir) {
  std::string golden = std::string(GDI_GOLDEN_DIR) + "/" + name + ".png";
  std::string got = tmpdir + "/" + name + ".png";
  ASSERT_TRUE(screenshot_png(got, hwnd));
  if (updating()) {
    ASSERT_TRUE(screenshot_png(golden, hwnd));
    // The font list is stored along with the image, so that a later comparison run is held to the
    // fonts this image was drawn with.
    ASSERT_TRUE(golden_fonts_record(GDI_GOLDEN_DIR));
    return;
  }
  const std::string fonts = golden_fonts_mismatch(GDI_GOLDEN_DIR);
  // A font mismatch stops the check here, before the pixels are looked at.
  ASSERT_EQ(fonts, "");
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing: run with UPDATE_GOLDEN=1";
  std::string why;
  // The condition is evaluated before the message is streamed, so why is already filled in when it
  // is printed.
  EXPECT_TRUE(same_png(golden, got, &why)) << name << ": " << why << " (new image: " << got << ")";
}

class GoldenTest : public GdiTest {};

LRESULT CALLBACK graph_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_PAINT) return DefWindowProc(h, m, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  // A pie of three slices counter-clockwise from 3 o'clock, as the pie graph draws it.
  SetWindowOrg(dc, -60, -60);
  // With the window origin at -60,-60 the logical point 0,0 falls on client 60,60, so the pie's
  // box from -50 to 51 covers client 10 to 111.
  const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)};
  // Ends of the radii at 0, 120 and 240 degrees on a circle of 50; y grows downwards, so -43 is
  // above the centre. The first point is repeated at the end so that slice i can run from pts[i]
  // to pts[i + 1] without wrapping.
  const POINT pts[4] = {{50, 0}, {-25, -43}, {-25, 43}, {50, 0}};
  for (int i = 0; i < 3; ++i) {
    HBRUSH b = CreateSolidBrush(colours[i]);
    HGDIOBJ old = SelectObject(dc, b);
    Pie(dc, -50, -50, 51, 51, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    // A brush must not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(b);
  }
  // From here on the coordinates are plain client coordinates again.
  SetWindowOrg(dc, 0, 0);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ op = SelectObject(dc, pen);
  MoveTo(dc, 130, 110);
  LineTo(dc, 230, 110);
  MoveTo(dc, 230, 110);
  LineTo(dc, 230, 10);
  SelectObject(dc, op);
  DeleteObject(pen);
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  SelectObject(dc, blue);
  POINT line[5] = {{132, 100}, {150, 60}, {170, 80}, {190, 30}, {228, 50}};
  Polyline(dc, line, 5);
  // Selecting a stock pen frees the blue one for deletion, and this pen also outlines the shapes
  // that follow.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(blue);
  HBRUSH gray = CreateSolidBrush(RGB(192, 192, 192));
  SelectObject(dc, gray);
  Rectangle(dc, 10, 125, 110, 145);
  // This releases the gray brush and makes white the fill of the ellipse and the rounded
  // rectangle.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(gray);
  Ellipse(dc, 130, 120, 160, 145);
  RoundRect(dc, 170, 120, 230, 145, 10, 10);
  HFONT helv = CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
  HGDIOBJ of = SelectObject(dc, helv);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(128, 0, 0));
  // The same rectangle as the gray bar above, so the text is centred on the bar.
  RECT t{10, 125, 110, 145};
  DrawText(dc, "Load 42%", -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, of);
  DeleteObject(helv);
  EndPaint(h, &ps);
  return 0;
}

TEST_F(GoldenTest, FramedWindowWithCaption) {
  register_class("GOLDFRAME");
  HWND w = CreateWindow("GOLDFRAME", "Ring Map - Building 4", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 320, 200,
                        0, 0, 0, nullptr);
  // WM_PAINT is delivered while messages are pumped, so the contents are drawn before the picture
  // is taken.
  pump_messages();
  check_golden(w, "framed_window", root());
  // For people to look at (docs/screenshots), rewritten with the golden files.
  if (updating()) screenshot_png(std::string(GDI_SCREENSHOT_DIR) + "/gdi-framed-window.png", w);
  DestroyWindow(w);
}

TEST_F(GoldenTest, DialogFrameAndScrollBars) {
  register_class("GOLDDLG");
  HWND d = CreateWindowEx(WS_EX_DLGMODALFRAME, "GOLDDLG", "Settings", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                          20, 20, 220, 120, 0, 0, 0, nullptr);
  // The first window ends at x 240 (20 + 220) and this one starts at 260, so neither covers the
  // other in its picture.
  HWND s = CreateWindow("GOLDDLG", "List", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                        260, 20, 200, 150, 0, 0, 0, nullptr);
  pump_messages();
  check_golden(d, "dialog_frame", root());
  check_golden(s, "scroll_bars", root());
  DestroyWindow(d);
  DestroyWindow(s);
}

TEST_F(GoldenTest, GraphShapes) {
  WNDCLASS wc{};
  wc.lpfnWndProc = graph_proc;
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = "GOLDGRAPH";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = CreateWindow("GOLDGRAPH", "Graphs", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 260, 200, 0,
                        0, 0, nullptr);
  pump_messages();
  check_golden(w, "graph_shapes", root());
  if (updating()) screenshot_png(std::string(GDI_SCREENSHOT_DIR) + "/gdi-graph-shapes.png", w);
  DestroyWindow(w);
}

// With another font file where the display looks for one, the golden images say so, naming the file,
// instead of failing on pixels.
TEST_F(GoldenTest, AnotherFontFileFailsWithItsName) {
  if (updating()) GTEST_SKIP() << "the golden images are being remade";
  // The fonts must match at the start, or a mismatch found later could not be put down to the
  // substitution.
  ASSERT_EQ(golden_fonts_mismatch(GDI_GOLDEN_DIR), "");
  std::string helv8;
  for (const FontFile& f : display_fonts())
    if (f.path.find("helvR08") != std::string::npos) helv8 = f.path;
  ASSERT_FALSE(helv8.empty());
  const std::string other = root() + "/other-font.pcf.gz";
  std::filesystem::copy_file(helv8, other);
  {
    // The unnamed stream is destroyed at the end of the statement, so the added bytes are in the
    // file before it is compared.
    std::ofstream(other, std::ios::app) << "another build of the font";
  }
  display_font_substitute(helv8, other);
  const std::string why = golden_fonts_mismatch(GDI_GOLDEN_DIR);
  // The font is put back before the checks; the text they look at was saved in why while the other
  // file was in place.
  display_font_substitute(helv8, "");
  EXPECT_NE(why.find("were drawn with other font files: " + helv8 + " ("), std::string::npos) << why;
  EXPECT_EQ(why.find("DejaVu"), std::string::npos) << "only the file that differs is named: " << why;
  EXPECT_EQ(golden_fonts_mismatch(GDI_GOLDEN_DIR), "");
  // A missing file is named too.
  display_font_substitute(helv8, root() + "/no-such-font.pcf.gz");
  EXPECT_NE(golden_fonts_mismatch(GDI_GOLDEN_DIR).find(helv8 + " ("), std::string::npos);
  display_font_substitute(helv8, "");
}

}  // namespace
}  // namespace win::test

namespace win::test {
namespace {

TEST_F(GoldenTest, DesktopScene) {
  WNDCLASS wc{};
  wc.lpfnWndProc = graph_proc;
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = "SCENEGRAPH";
  ASSERT_NE(RegisterClass(&wc), 0);
  register_class("SCENE");
  HWND list = CreateWindow("SCENE", "Station List", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 30, 40, 360, 260, 0,
                           0, 0, nullptr);
  HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME, "SCENE", "Device Settings", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                            420, 300, 300, 160, 0, 0, 0, nullptr);
  // Created last and so on top, this window overlaps the list (x 250 to 390, y 180 to 300) and the
  // dialog (x 420 to 512, y 300 to 395), which puts clipping between windows into the picture.
  HWND graph = CreateWindow("SCENEGRAPH", "Ring Load", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 250, 180, 262, 215, 0, 0, 0,
                            nullptr);
  pump_messages();
  // No window handle is given here, since the picture is of the whole desktop with its three
  // windows.
  check_golden(0, "desktop_scene", root());
  if (updating()) screenshot_png(std::string(GDI_SCREENSHOT_DIR) + "/gdi-desktop.png");
  DestroyWindow(graph);
  DestroyWindow(dlg);
  DestroyWindow(list);
}

}  // namespace
}  // namespace win::test

// Tests of HANDYLIB's windows built from resources: window forms as popups and MDI children, dialog
// templates scaled to pixels, the generic popup-or-MDI layer and its question to the frame.
#if HANDYLIB_TEST_DISPLAY
#include <cstring>
#include <filesystem>

#include "display_fixture.h"

namespace {

using handylib_test::display_records;
using handylib_test::DisplayTest;

// Children in creation order: each new window goes to the top of its siblings.
std::vector<HWND> children_of(HWND w) {
  std::vector<HWND> v;
  // The walk goes from the top sibling down, which is newest first; inserting at the front turns
  // C, B, A back into A, B, C.
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) v.insert(v.begin(), c);
  return v;
}

DWORD style_of(HWND w) { return static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)); }

// The rectangle is in the parent's client coordinates with right and bottom just outside: {8, 8,
// 118, 24} is a child 110 wide and 16 high.
struct FormChildWant {
  const char* cls;
  const char* text;
  DWORD style;
  RECT rect;
  WORD id;
};

// Form 1402 of TESTFORM, as the form lists it.
const FormChildWant kForm1402[] = {
    {"helvtext", "Interface:", 0x40000000, {8, 8, 118, 24}, 200},
    {"helvtext", "", 0x40800002, {124, 8, 240, 24}, 201},
    {"helvtext", "Physical Address:", 0x40000000, {8, 30, 118, 46}, 202},
    {"helvtext", "", 0x40800002, {124, 30, 240, 46}, 203},
    {"helvtext", "Net Address:", 0x50000000, {8, 52, 240, 68}, 204},
    {"button", "Restart", 0x50000000, {8, 140, 60, 164}, 205},
    {"button", "Next", 0x50000000, {66, 140, 118, 164}, 206},
    {"button", "Help", 0x50000000, {124, 140, 176, 164}, 207},
    {"button", "Cancel", 0x50000000, {182, 140, 234, 164}, 208},
};

// The second argument holds the style bits that the creating function adds to those of the form: 0
// for the popup, WS_VISIBLE for the MDI child.
void expect_form_1402_children(HWND w, DWORD added) {
  const auto kids = children_of(w);
  // A fatal failure here leaves only this helper, not the calling test, but it keeps the loop from
  // indexing past the shorter list.
  ASSERT_EQ(kids.size(), std::size(kForm1402));
  for (size_t i = 0; i < kids.size(); ++i) {
    const FormChildWant& c = kForm1402[i];
    EXPECT_EQ(DisplayTest::class_of(kids[i]), c.cls) << i;
    EXPECT_EQ(DisplayTest::text_of(kids[i]), c.text) << i;
    EXPECT_EQ(GetWindowWord(kids[i], GWW_ID), c.id) << i;
    // The mask keeps the window styles in the high word and the control type in the lowest four
    // bits. With WS_VISIBLE added, an expected 0x40000000 becomes 0x50000000.
    EXPECT_EQ(style_of(kids[i]) & 0xFFFF000F, c.style | added) << i;
    const RECT r = DisplayTest::rect_in_parent(kids[i]);
    EXPECT_TRUE(r.left == c.rect.left && r.top == c.rect.top && r.right == c.rect.right && r.bottom == c.rect.bottom)
        << i << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // Children without a text are made with none, not with an empty one.
  EXPECT_FALSE(display_records().made_without_text.at(200));
  // The window text reads back as an empty string in both cases, so only the record made at
  // creation can tell a null text from an empty one.
  EXPECT_TRUE(display_records().made_without_text.at(201));
  EXPECT_TRUE(display_records().made_without_text.at(203));
}

TEST_F(DisplayTest, CreateChildrenMakesAHiddenOwnedPopupWithTheFormsChildren) {
  HWND parent = owner();
  HWND w = HL(CREATECHILDREN)(parent, m_forms, 30, 40, 1402, WS_THICKFRAME, "FormWindow", nullptr);
  ASSERT_NE(w, 0);
  EXPECT_EQ(class_of(w), "FormWindow");
  EXPECT_EQ(text_of(w), "Address Translation Group");
  // 0x80C80000 is WS_POPUP, WS_CAPTION and WS_SYSMENU. WS_VISIBLE is not among them, so the caller
  // can finish the window before showing it.
  EXPECT_EQ(style_of(w) & 0xFFFF0000, 0x80C80000u | WS_THICKFRAME);
  EXPECT_FALSE(IsWindowVisible(w));
  // The parent argument becomes the owner: a popup is not a child, so its position is in screen
  // coordinates.
  EXPECT_EQ(GetWindow(w, GW_OWNER), parent);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 254);
  EXPECT_EQ(r.bottom - r.top, 200);
  expect_form_1402_children(w, 0);
  // Only the children whose style says so are visible once the window shows.
  ShowWindow(w, SW_SHOW);
  // IsWindowVisible also needs a visible parent, so this can be told only after ShowWindow. Child
  // 204 has WS_VISIBLE in its form style and child 200 has not.
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, 204)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, 200)));

  std::filesystem::create_directories(HANDYLIB_SCREENSHOT_DIR);
  win::screen_refresh();
  EXPECT_TRUE(win::screenshot_png(std::string(HANDYLIB_SCREENSHOT_DIR) + "/forms-window.png", w));
  DestroyWindow(w);
}

TEST_F(DisplayTest, TheFormComesFromTheNamedLibraryElseFromTheCallersModule) {
  const HINSTANCE testres = GetModuleHandle("UTILTESTRES");
  ASSERT_EQ(testres, 0);  // not loaded by the test: a call that loads it must free it again
  struct Case {
    HINSTANCE module;
    const char* library;
    const char* caption;  // nullptr: no window
  };
  // A named library that loads and is accepted comes first, then the caller's module; with neither
  // there is no window. Both libraries hold a form 1402 but with different captions, so the
  // caption shows which one was read.
  const Case cases[] = {
      {m_forms, nullptr, "Address Translation Group"},
      {m_forms, "", "Address Translation Group"},
      {m_forms, "UTILTESTRES", "Fallback Group"},
      {m_forms, "nosuch.dll", "Address Translation Group"},
      // Longer than the 8.3 name buffer: refused, so the caller's module serves.
      {m_forms, "UTILTESTRES.DLL", "Address Translation Group"},
      {0, "TESTFORM.DLL", "Address Translation Group"},
      {0, nullptr, nullptr},
      {0, "nosuch.dll", nullptr},
  };
  for (const Case& c : cases) {
    HWND w = HL(CREATECHILDREN)(0, c.module, 0, 0, 1402, 0, "FormWindow", c.library);
    if (!c.caption) {
      EXPECT_EQ(w, 0) << (c.library ? c.library : "(null)");
      continue;
    }
    ASSERT_NE(w, 0) << (c.library ? c.library : "(null)");
    EXPECT_EQ(text_of(w), c.caption) << (c.library ? c.library : "(null)");
    // Checked while the window still exists: the library is released by the time the call returns,
    // so the finished window cannot rely on it.
    EXPECT_EQ(GetModuleHandle("UTILTESTRES"), 0) << "library kept after the call";
    DestroyWindow(w);
  }
  // A library that cannot be loaded or a form that cannot be found is reported by the result
  // alone.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DisplayTest, FormsThatCannotBeBuiltLeaveNoWindow) {
  struct Case {
    WORD form;
    const char* cls;
    const char* box;  // nullptr: none
  };
  // The first three fail without a message; only a failure to create the window or one of its
  // children shows a box.
  const Case cases[] = {
      {1499, "FormWindow", nullptr},                        // no such form
      {0, "FormWindow", nullptr},                           // form id 0
      {1405, "FormWindow", nullptr},                        // shorter than its child count
      {1402, "NoSuchClass", "Cannot Create Window"},        // the window itself fails
      {1404, "FormWindow", "Cannot Create Child Windows"},  // its second child fails
  };
  for (const Case& c : cases) {
    // Boxes add up over calls, so they are cleared for the count of one to hold in every case.
    win::msgbox_clear();
    EXPECT_EQ(HL(CREATECHILDREN)(0, m_forms, 0, 0, c.form, 0, c.cls, nullptr), 0) << c.form;
    const auto b = boxes();
    if (!c.box) {
      EXPECT_TRUE(b.empty()) << c.form;
      continue;
    }
    ASSERT_EQ(b.size(), 1u) << c.form;
    EXPECT_EQ(b[0].text, c.box);
    EXPECT_EQ(b[0].caption, "Error");  // no caption given
    // The icon sits in this group of four bits; the mask leaves the button choice and other flags
    // out of the comparison.
    EXPECT_EQ(b[0].flags & 0xF0, static_cast<UINT>(MB_ICONSTOP));
  }
  // Form 1404 fails after its window and first child exist, so the window has to be destroyed
  // again; one left behind would be found here by its caption.
  EXPECT_EQ(FindWindow("FormWindow", "Broken Form"), 0);
}

TEST_F(DisplayTest, AFormWithoutChildrenIsABarePopup) {
  HWND w = HL(CREATECHILDREN)(0, m_forms, 5, 6, 1403, 0, "FormWindow", nullptr);
  ASSERT_NE(w, 0);
  EXPECT_EQ(text_of(w), "Empty Form");
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 120);
  // A child count of zero is a valid form, unlike a form that ends before its count is reached.
  EXPECT_TRUE(children_of(w).empty());
  DestroyWindow(w);
}

// ---- MDI and the generic layer ----

struct FrameRecords {
  // Zero lets the window be created, anything else refuses it.
  int answer = 0;  // to HANDYLIB_MSG_ASKCREATE
  // The caption is copied, because its pointer belongs to the sender of the message.
  std::vector<std::pair<HWND, std::string>> asked;
  HWND client = 0;
};
// A window procedure gets no pointer to the fixture, so the frame's state is a function static,
// reset by SetUp for each test.
FrameRecords& frame() {
  static FrameRecords f;
  return f;
}

LRESULT CALLBACK frame_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The question carries the MDI client in wParam and the caption in lParam. It is answered here
  // and never reaches the default frame procedure.
  if (m == HANDYLIB_MSG_ASKCREATE) {
    frame().asked.push_back({static_cast<HWND>(w), reinterpret_cast<LPCSTR>(l)});
    return frame().answer;
  }
  // The client is still 0 for the messages that arrive while the frame itself is being created;
  // DefFrameProc then treats the frame as an ordinary window.
  return DefFrameProc(h, frame().client, m, w, l);
}

// Looked up once in SetUp, because the window procedure is a free function. It points into the
// library, so no window that uses it may outlive the library.
decltype(&DEFGENWINDOWPROC) g_defgen = nullptr;
LPARAM g_creation_data = 0;

LRESULT CALLBACK mdi_form_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
    // For an MDI child the creation parameter is not the caller's data but the MDICREATESTRUCT,
    // whose lParam holds that data. A window of this class must therefore be made through an MDI
    // client.
    g_creation_data = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams)->lParam;
  }
  return g_defgen(h, m, w, l, 1);
}

class MdiFormTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // Clears the answer and the questions of the previous test, which would otherwise carry over
    // in the static.
    frame() = FrameRecords{};
    g_defgen = HL(DEFGENWINDOWPROC);
    WNDCLASS wc{};
    // A global class can be used with any module's instance; the form windows are created for
    // m_forms, not for the module that registers the class.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = frame_proc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "FormFrame";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpfnWndProc = mdi_form_proc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "FormMdiWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    m_frame = CreateWindow("FormFrame", "Group Windows", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                           640, 480, 0, 0, 0, nullptr);
    // No window menu is given, and the ids of the MDI children start at 1000.
    CLIENTCREATESTRUCT ccs{0, 1000};
    RECT rc;
    GetClientRect(m_frame, &rc);
    // The client belongs to the form library's instance, which CREATEGENCHILDREN reads forms from.
    frame().client = m_client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                                             rc.right, rc.bottom, m_frame, 0, m_forms, &ccs);
    ASSERT_NE(m_client, 0);
    win::pump_messages();
  }
  // The children's procedure calls into HANDYLIB: they go before the library does.
  void TearDown() override {
    // Destroying the frame takes the client and all MDI children with it.
    DestroyWindow(m_frame);
    DisplayTest::TearDown();
  }
  // The low word of the answer is the active child; the high word only tells whether it is
  // maximized.
  HWND active() { return static_cast<HWND>(LOWORD(SendMessage(m_client, WM_MDIGETACTIVE, 0, 0))); }

  HWND m_frame = 0, m_client = 0;
};

TEST_F(MdiFormTest, CreateMdiChildrenMakesAVisibleMdiChildWithVisibleChildren) {
  HWND w = HL(CREATEMDICHILDREN)(m_client, m_forms, 10, 20, 1402, WS_MAXIMIZEBOX, "FormMdiWindow", nullptr);
  ASSERT_NE(w, 0);
  win::pump_messages();
  EXPECT_EQ(GetParent(w), m_client);
  EXPECT_EQ(text_of(w), "Address Translation Group");
  // The MDI client adds its own frame bits to what was asked for.
  EXPECT_EQ(style_of(w) & (0x50CA0000u | WS_MAXIMIZEBOX), 0x50CA0000u | WS_MAXIMIZEBOX);
  EXPECT_TRUE(IsWindowVisible(w));
  // CREATEMDICHILDREN takes no creation data, so the child sees 0.
  EXPECT_EQ(g_creation_data, 0);
  const RECT r = rect_in_parent(w);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 254);
  // Here even the children listed without WS_VISIBLE are made visible, unlike in the popup
  // version.
  expect_form_1402_children(w, WS_VISIBLE);
  for (HWND c : children_of(w)) EXPECT_TRUE(IsWindowVisible(c));
}

TEST_F(MdiFormTest, AFailingChildClosesTheMdiChild) {
  EXPECT_EQ(HL(CREATEMDICHILDREN)(m_client, m_forms, 0, 0, 1404, 0, "FormMdiWindow", nullptr), 0);
  win::pump_messages();
  // The MDI child existed when its second control failed, so an empty client shows that it was
  // closed again.
  EXPECT_TRUE(children_of(m_client).empty());
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].text, "Cannot Create Child Windows");
  // Here the MDI child itself cannot be made, which gives the other message, just as for popups.
  EXPECT_EQ(HL(CREATEMDICHILDREN)(m_client, m_forms, 0, 0, 1402, 0, "NoSuchClass", nullptr), 0);
  EXPECT_EQ(boxes().back().text, "Cannot Create Window");
}

TEST_F(MdiFormTest, GenericWindowIsAPopupWithoutFrameAndAnMdiChildWhenTheFrameAgrees) {
  int data = 5;
  HWND popup = HL(CREATEGENWINDOW)("FormWindow", "Popup", WS_THICKFRAME, 10, 10, 200, 100, 0, 0, 0, &data, 0);
  ASSERT_NE(popup, 0);
  // With no frame the popup is shown at once: 0x90C80000 is the style of a form popup, 0x80C80000,
  // plus WS_VISIBLE.
  EXPECT_EQ(style_of(popup) & 0xFFFF0000, 0x90C80000u | WS_THICKFRAME);
  EXPECT_TRUE(frame().asked.empty());
  DestroyWindow(popup);

  HWND child = HL(CREATEGENWINDOW)("FormMdiWindow", "Hub 4", 0, 5, 5, 200, 100, m_client, 0, m_forms, &data, m_frame);
  ASSERT_NE(child, 0);
  EXPECT_EQ(GetParent(child), m_client);
  // 0x50CA0000 is WS_CHILD, WS_VISIBLE, WS_CAPTION, WS_SYSMENU and WS_MINIMIZEBOX, which an MDI
  // child gets although the caller asked for no style.
  EXPECT_EQ(style_of(child) & 0x50CA0000u, 0x50CA0000u);
  // The pointer itself must arrive, as the new window's procedure is expected to find the caller's
  // data through it.
  EXPECT_EQ(g_creation_data, reinterpret_cast<LPARAM>(&data));
  ASSERT_EQ(frame().asked.size(), 1u);
  EXPECT_EQ(frame().asked[0].first, m_client);
  EXPECT_EQ(frame().asked[0].second, "Hub 4");

  // From here on the frame refuses, and both generic functions must return 0 without creating
  // anything.
  frame().answer = 1;
  EXPECT_EQ(HL(CREATEGENWINDOW)("FormMdiWindow", "Refused", 0, 5, 5, 200, 100, m_client, 0, m_forms, &data, m_frame), 0);
  EXPECT_EQ(HL(CREATEGENCHILDREN)(m_client, m_forms, 0, 0, 1402, 0, "FormMdiWindow", nullptr, "Refused too", m_frame, 0),
            0);
  // One question for "Hub 4" and one for each refused window; the client still has its single
  // child.
  EXPECT_EQ(frame().asked.size(), 3u);
  EXPECT_EQ(frame().asked[2].second, "Refused too");
  EXPECT_EQ(children_of(m_client).size(), 1u);
}

TEST_F(MdiFormTest, GenericChildrenReadTheFormThroughTheClientsInstance) {
  // The instance given (0) would find nothing; the MDI client's serves.
  HWND w = HL(CREATEGENCHILDREN)(m_client, 0, 0, 0, 1402, 0, "FormMdiWindow", nullptr, "Asked Caption", m_frame, 99);
  ASSERT_NE(w, 0);
  // The client was created with m_forms as its instance, so the form can be found through the
  // client's window although the call passed 0.
  EXPECT_EQ(GetParent(w), m_client);
  EXPECT_EQ(text_of(w), "Address Translation Group");  // the form's caption, not the question's
  ASSERT_EQ(frame().asked.size(), 1u);
  EXPECT_EQ(frame().asked[0].second, "Asked Caption");
  // Without a frame it is CREATECHILDREN: a hidden popup, nothing asked.
  HWND popup = HL(CREATEGENCHILDREN)(0, m_forms, 0, 0, 1403, 0, "FormWindow", nullptr, "x", 0, 0);
  ASSERT_NE(popup, 0);
  EXPECT_FALSE(IsWindowVisible(popup));
  // Still the one question from the first call: without a frame there is nobody to ask.
  EXPECT_EQ(frame().asked.size(), 1u);
  DestroyWindow(popup);
}

TEST_F(MdiFormTest, DefGenWindowProcActsAsAnMdiChildOnlyWithTheFlag) {
  HWND a = HL(CREATEGENWINDOW)("FormMdiWindow", "A", 0, 0, 0, 150, 100, m_client, 0, 0, nullptr, m_frame);
  // The window created last becomes the active one, so A starts out inactive.
  HWND b = HL(CREATEGENWINDOW)("FormMdiWindow", "B", 0, 30, 30, 150, 100, m_client, 0, 0, nullptr, m_frame);
  win::pump_messages();
  ASSERT_EQ(active(), b);
  // Without the flag the message goes to the ordinary default handling, which knows nothing of MDI
  // activation, so B stays active. The same message with the flag makes A active.
  HL(DEFGENWINDOWPROC)(a, WM_CHILDACTIVATE, 0, 0, 0);
  EXPECT_EQ(active(), b);
  HL(DEFGENWINDOWPROC)(a, WM_CHILDACTIVATE, 0, 0, 1);
  EXPECT_EQ(active(), a);
}

TEST_F(MdiFormTest, ScreenshotOfAFormBuiltMdiChild) {
  HWND w = HL(CREATEMDICHILDREN)(m_client, m_forms, 20, 20, 1402, 0, "FormMdiWindow", nullptr);
  ASSERT_NE(w, 0);
  // These two fields have no text in the form, so they are filled for the picture.
  SetDlgItemText(w, 201, "3");
  SetDlgItemText(w, 203, "00-00-0c-12-34-56");
  std::filesystem::create_directories(HANDYLIB_SCREENSHOT_DIR);
  win::screen_refresh();
  EXPECT_TRUE(win::screenshot_png(std::string(HANDYLIB_SCREENSHOT_DIR) + "/forms-mdi.png", m_frame));
}

// ---- Dialog templates ----

struct Units {
  int x, y;
};

// The units of the template font as the form code must measure them: the bold face at the
// template's point size, the average of the 62 letters and digits, and their height.
Units template_font_units(HWND any, const char* face, int points, HFONT* made = nullptr) {
  HDC dc = GetDC(any);
  // A negative height asks for the character height without the internal leading. The product is
  // divided last and truncated: 96 * 8 / 72 gives 10, so the height is -10.
  HFONT f = CreateFont(-(GetDeviceCaps(dc, LOGPIXELSY) * points / 72), 0, 0, 0, 700, 0, 0, 0, 0, 4, 0, 2, 4, face);
  HGDIOBJ old = SelectObject(dc, f);
  const DWORD ext = GetTextExtent(dc, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 62);
  // The font must be out of the context before it can be deleted below.
  SelectObject(dc, old);
  ReleaseDC(any, dc);
  // With a pointer given, the caller receives the font and has to delete it; otherwise it is gone
  // when the function returns.
  if (made) *made = f;
  else DeleteObject(f);
  // The width is an integer average: an extent of 434 over 62 characters gives 7. The height is
  // taken whole.
  return Units{LOWORD(ext) / 62, HIWORD(ext)};
}

void expect_scaled(HWND item, Units u, int x, int y, int cx, int cy) {
  const RECT r = DisplayTest::rect_in_parent(item);
  // A template unit is a quarter of the font's width or an eighth of its height, and adding half
  // the divisor rounds to the nearest pixel. With a width of 7, x = 10 gives 72 / 4 = 18 for an
  // exact 17.5. Position and size are rounded separately.
  EXPECT_EQ(r.left, (x * u.x + 2) / 4);
  EXPECT_EQ(r.top, (y * u.y + 4) / 8);
  EXPECT_EQ(r.right - r.left, (cx * u.x + 2) / 4);
  EXPECT_EQ(r.bottom - r.top, (cy * u.y + 4) / 8);
}

TEST_F(DisplayTest, ResFormScalesATemplateWithItsFontAndHandsTheFontOver) {
  HWND parent = owner();
  const Units u = template_font_units(parent, "Helv", 8);
  const DWORD base = GetDialogBaseUnits();
  ASSERT_TRUE(u.x != LOWORD(base) || u.y != HIWORD(base));  // the font's units, not the system's, must show
  int param = 0;
  // A made-up handle, so the test can see whether the function wrote to the variable at all.
  HFONT font = static_cast<HFONT>(0x7777);
  HWND w = HL(CREATERESFORM)("RESFORM", "FormWindow", m_forms, 0, m_forms, &param, &font);
  ASSERT_NE(w, 0);
  ASSERT_NE(font, 0);
  ASSERT_NE(font, static_cast<HFONT>(0x7777));
  EXPECT_EQ(text_of(w), "Resource Form");
  RECT client;
  GetClientRect(w, &client);
  // The template's size applies to the client area, so the window itself must be larger by its
  // frame and caption.
  EXPECT_EQ(client.right, (160 * u.x + 2) / 4);
  EXPECT_EQ(client.bottom, (80 * u.y + 4) / 8);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(origin.x, (10 * u.x + 2) / 4);
  // The template's position is that of the client corner too, not of the window's outer corner.
  EXPECT_EQ(origin.y, (20 * u.y + 4) / 8);

  expect_scaled(GetDlgItem(w, 101), u, 48, 34, 100, 12);
  expect_scaled(GetDlgItem(w, IDOK), u, 100, 60, 50, 14);
  struct ClassCase {
    int id;
    const char* cls;
  };
  // Statics above 2000 are the control library's text class; IDC_STATIC (-1) is not above it.
  for (const ClassCase c : {ClassCase{2001, "helvtext"}, ClassCase{2000, "static"}, ClassCase{-1, "static"},
                            ClassCase{101, "edit"}, ClassCase{IDOK, "button"}}) {
    HWND item = GetDlgItem(w, c.id);
    ASSERT_NE(item, 0) << c.id;
    EXPECT_EQ(class_of(item), c.cls) << c.id;
    // The helvtext control is left out of the font check; the others must all use the very font
    // that is handed over.
    if (c.id != 2001) {
      EXPECT_EQ(static_cast<HFONT>(SendMessage(item, WM_GETFONT, 0, 0)), font) << c.id;
    }
  }
  EXPECT_EQ(text_of(GetDlgItem(w, 2001)), "above");
  LOGFONT lf{};
  GetObject(font, sizeof lf, &lf);
  EXPECT_EQ(lf.lfWeight, 700);
  // The controls still use the font, so the window goes first and the font, now owned by the
  // caller, after it.
  DestroyWindow(w);
  DeleteObject(font);
}

TEST_F(DisplayTest, ResFormUsesTheSystemUnitsWithoutAFontPointerOrWithoutSetFont) {
  const DWORD base = GetDialogBaseUnits();
  const Units sys{LOWORD(base), HIWORD(base)};
  struct Case {
    const char* name;
    bool want_font_back;
  };
  // RESFORM names a font but the caller has nowhere to receive it, and RESPLAIN names none. Both
  // fall back to the system units, since otherwise nobody could delete the font.
  for (const Case c : {Case{"RESFORM", false}, Case{"RESPLAIN", true}}) {
    HFONT font = static_cast<HFONT>(0x7777);
    HWND w = HL(CREATERESFORM)(c.name, "FormWindow", m_forms, 0, m_forms, nullptr, c.want_font_back ? &font : nullptr);
    ASSERT_NE(w, 0) << c.name;
    if (c.want_font_back) {
      // Zero is written over the made-up handle, so the caller can tell that there is no font to
      // delete.
      EXPECT_EQ(font, 0) << c.name;
    }
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, (160 * sys.x + 2) / 4) << c.name;
    HWND helv = GetDlgItem(w, 2001);
    EXPECT_EQ(SendMessage(helv, WM_GETFONT, 0, 0), 0) << c.name;
    DestroyWindow(w);
  }
}

TEST_F(DisplayTest, ResFormTakesTheTemplatesClassAndMenu) {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TemplateClass";
  // The class named in the template has to be registered first, because it takes the place of the
  // "FormWindow" passed in the call.
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = HL(CREATERESFORM)("RESCLASS", "FormWindow", m_forms, 0, m_forms, nullptr, nullptr);
  ASSERT_NE(w, 0);
  EXPECT_EQ(class_of(w), "TemplateClass");
  HMENU menu = GetMenu(w);
  ASSERT_NE(menu, 0);
  // The menu comes from the template as well; its first entry having id 101 shows that the right
  // one was loaded.
  EXPECT_EQ(GetMenuItemID(menu, 0), 101u);
  DestroyWindow(w);
  EXPECT_EQ(HL(CREATERESFORM)("NOSUCHTEMPLATE", "FormWindow", m_forms, 0, m_forms, nullptr, nullptr), 0);
  EXPECT_EQ(HL(CREATERESFORM)("RESFORM", "FormWindow", 0, 0, m_forms, nullptr, nullptr), 0);
  // A missing template or a zero module gives 0 without a box; only a failing control is reported
  // to the user.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DisplayTest, ResFormWithAFailingControlRemovesTheWindowAndNamesTheControl) {
  HWND parent = owner();
  HFONT font = static_cast<HFONT>(0x7777);
  EXPECT_EQ(HL(CREATERESFORM)("RESBROKEN", "FormWindow", m_forms, parent, m_forms, nullptr, &font), 0);
  // On failure the variable is left as it was, so the caller must go by the returned window and
  // not by the font.
  EXPECT_EQ(font, static_cast<HFONT>(0x7777));  // nothing handed over
  EXPECT_EQ(FindWindow("FormWindow", "Broken Resource Form"), 0);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  // The box belongs to the parent passed in, as the form's own window is not kept.
  EXPECT_EQ(b[0].owner, parent);
  EXPECT_EQ(b[0].text, "Could not create control:\nClass:   'nosuchclass'\nCaption: 'Broken'");
  EXPECT_EQ(b[0].caption, "CreateResForm");
}

}  // namespace
#endif

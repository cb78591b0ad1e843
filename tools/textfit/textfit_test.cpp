// Every dialog template the suite's modules carry, made as the dialog manager makes it and drawn on the
// screen: each static text, button and edit text shows whole in its control, in the dialog's font.
// Controls of the modules' own classes become empty statics (their texts are checked where they are
// drawn). The few cuts that are meant are listed below with why.
#include <gtest/gtest.h>

#include <strings.h>

#include <fstream>
#include <sstream>
#include <vector>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>
#include <win16/ui.h>

#include "dialog_template.h"
#include "resformat.h"
#include "test_support.h"

namespace {

struct Script {
  std::string module;
  std::string container;
};

std::vector<Script> scripts() {
  std::vector<Script> out;
  std::ifstream in(TEXTFIT_SCRIPTS);
  for (Script s; in >> s.module >> s.container;) out.push_back(s);
  return out;
}

// Cuts that are meant: module, dialog id, the cut text and why (none so far).
struct Meant {
  const char* module;
  int dialog;
  const char* text;
  const char* why;
};
const std::vector<Meant> kMeant = {};

bool meant(const std::string& module, int dialog, const std::string& line) {
  for (const Meant& m : kMeant)
    if (m.module == module && m.dialog == dialog && line.find(std::string("\"") + m.text + "\"") == 0) return true;
  return false;
}

bool standard_class(const std::string& name) {
  std::string l;
  for (char c : name) l += char(std::tolower(static_cast<unsigned char>(c)));
  return l == "button" || l == "edit" || l == "static" || l == "listbox" || l == "scrollbar" || l == "combobox";
}

BOOL CALLBACK plain_proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// A static's text wrapped at its width, when its lines run below the control.
std::string wrapped_below(HWND ctl) {
  char cls[32] = {};
  GetClassName(ctl, cls, sizeof cls);
  const LONG style = GetWindowLong(ctl, GWL_STYLE);
  const LONG kind = style & 0x0F;
  if (strcasecmp(cls, "static") != 0 || kind > SS_RIGHT) return "";
  char text[512] = {};
  GetWindowText(ctl, text, sizeof text);
  if (!text[0]) return "";
  RECT rc;
  GetClientRect(ctl, &rc);
  HDC dc = GetDC(ctl);
  const HGDIOBJ font = static_cast<HGDIOBJ>(SendMessage(ctl, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  RECT calc = rc;
  const int h = DrawText(dc, text, -1, &calc, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
  SelectObject(dc, old);
  ReleaseDC(ctl, dc);
  if (h <= rc.bottom) return "";
  return "\"" + std::string(text) + "\" in static " + std::to_string(GetDlgCtrlID(ctl)) + ": " + std::to_string(h) +
         " rows of text, room for " + std::to_string(rc.bottom) + "\n";
}

// Makes the dialog of a template on the screen and describes its cut texts, one a line.
std::string cuts_of(win::user::DialogTemplate t) {
  t.x = t.y = 0;
  t.style = (t.style | WS_VISIBLE) & ~DWORD(WS_CHILD);
  t.menu = {};
  t.class_name = {};
  for (auto& item : t.items)
    if (!standard_class(item.class_name)) {
      item.class_name = "static";
      item.text = {};
      item.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
      item.extra.clear();
    }
  const std::vector<BYTE> bytes = win::user::build_dialog_template(t);
  HWND dlg = CreateDialogIndirect(0, bytes.data(), 0, plain_proc);
  if (!dlg) return "not made\n";
  SetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  std::string cuts = win::text_cuts_in(dlg);
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) cuts += wrapped_below(c);
  DestroyWindow(dlg);
  return cuts;
}

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SessionOptions o;
    o.root = m_root.path();
    o.clock = win::ClockMode::Manual;
    o.debug_output = "none";
    o.screen_width = 1280;  // room for the largest dialog
    o.screen_height = 1024;
    ASSERT_TRUE(win::session_start(o));
  }
  void TearDown() override { win::session_end(); }
  win::test::TempDir m_root;
};

// The check itself: a small dialog in the suite's font with one text of each kind too wide for its
// control, one wrapped below its static, and one of each that fits.
TEST_F(TextFit, TheCheckFindsTextsCutInTheirControls) {
  win::user::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
  t.cx = 200;
  t.cy = 120;
  t.point_size = 8;
  t.face = "Helv";
  auto item = [&](const char* cls, DWORD style, int x, int y, int cx, int cy, const char* text, WORD id) {
    win::user::DialogItem i;
    i.class_name = cls;
    i.style = WS_CHILD | WS_VISIBLE | style;
    i.x = x, i.y = y, i.cx = cx, i.cy = cy;
    i.id = id;
    i.text.name = text;
    t.items.push_back(i);
  };
  item("static", SS_LEFTNOWORDWRAP, 4, 4, 20, 8, "Board Number:  3", 101);
  item("static", SS_LEFTNOWORDWRAP, 4, 14, 100, 8, "Board Number:  3", 102);
  item("static", SS_LEFT, 4, 24, 40, 8, "Two words", 103);
  item("static", SS_LEFT, 4, 34, 40, 8, "Words that wrap to a second line", 104);
  item("button", BS_PUSHBUTTON, 4, 50, 20, 14, "Disabled", 105);
  item("button", BS_PUSHBUTTON, 30, 50, 50, 14, "Disabled", 106);
  item("button", BS_CHECKBOX, 4, 70, 30, 10, "Terminal server", 107);
  item("button", BS_CHECKBOX, 4, 82, 100, 10, "Terminal server", 108);
  item("edit", ES_LEFT | WS_BORDER, 4, 96, 20, 12, "4294 MBits/Sec", 109);
  item("edit", ES_LEFT | WS_BORDER, 30, 96, 100, 12, "4294 MBits/Sec", 110);
  const std::string cuts = cuts_of(t);
  for (int id : {101, 104, 105, 107, 109}) EXPECT_NE(cuts.find(" " + std::to_string(id) + ":"), std::string::npos) << id << "\n" << cuts;
  for (int id : {102, 103, 106, 108, 110}) EXPECT_EQ(cuts.find(" " + std::to_string(id) + ":"), std::string::npos) << id << "\n" << cuts;
}

TEST_F(TextFit, EveryDialogOfTheSuiteShowsItsTextsWhole) {
  const std::vector<Script> all = scripts();
  ASSERT_FALSE(all.empty()) << TEXTFIT_SCRIPTS;
  std::string report;
  int dialogs = 0;
  for (const Script& s : all) {
    const std::string blob = win::test::read_file(s.container);
    std::vector<resformat::EntryView> entries;
    std::string error;
    ASSERT_TRUE(resformat::parse(reinterpret_cast<const unsigned char*>(blob.data()), blob.size(), entries, &error))
        << s.container << ": " << error;
    for (const auto& e : entries) {
      if (e.type_id != 5) continue;  // RT_DIALOG
      const std::string where = s.module + " dialog " + (e.name_id ? std::to_string(e.name_id) : std::string(e.name));
      auto t = win::user::parse_dialog_template(e.data, e.size);
      ASSERT_TRUE(t) << where;
      ++dialogs;
      std::istringstream lines(cuts_of(*t));
      for (std::string line; std::getline(lines, line);)
        if (!meant(s.module, e.name_id, line)) report += where + ": " + line + "\n";
    }
  }
  EXPECT_GT(dialogs, 20);
  EXPECT_EQ(report, "");
}

}  // namespace

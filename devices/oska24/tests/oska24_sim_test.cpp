// The status window against recorded repeaters served by snmpsim in a namespace, over the whole road
// (TAP, the stack, SNMPIF, the request objects, CMTYREFS): the rows of each model, every port's state
// in the status modes, a percentage mode, the interface-module cell of a port the agent does not
// have, the port and lock SETs (read back from the agent), a refused SET, the port name prompt,
// the port type box, the source-address search and a community that cannot be read. Needs root and
// snmpsim.
#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include "../../../controls/widgets/dialogs.h"
#include "dialogs.h"
#include "oska24_bench.h"
#include "rptwin.h"
#include "rules.h"
#include "sim/records/stack.h"
#include "slotview.h"
#include "towrview.h"

namespace oska24_test {
namespace {

using oska24::cell_of;

// A byte of the status window's words.
BYTE byte_of(HWND w, int at) {
  const WORD v = static_cast<WORD>(GetWindowWord(w, at & ~1));
  return static_cast<BYTE>(at & 1 ? v >> 8 : v & 0xFF);
}

// Every branch of the Admin/Link state: {admin, link, segment} and the code it shows.
const std::vector<std::pair<Port, int>> kStates = {
    {{1, 2, 1}, 3}, {{2, 2, 2}, 4}, {{2, 1, 1}, 9}, {{2, 2, 1}, 2}, {{3, 2, 1}, 6}, {{1, 1, 2}, 3},
};

Repeater repeater_of(size_t ports) {
  Repeater r;
  for (size_t p = 0; p < ports; ++p) r.ports.push_back(p < kStates.size() ? kStates[p].first : Port{});
  return r;
}

std::vector<int> admin_link(size_t ports) {
  std::vector<int> out;
  for (size_t p = 0; p < ports; ++p) out.push_back(p < kStates.size() ? kStates[p].second : 2);
  return out;
}

class Oska24Sim : public Oska24Bench {
 protected:
  void TearDown() override {
    while (HWND w = FindWindow(RPTWIN_CLASS, nullptr)) DestroyWindow(w);
    Oska24Bench::TearDown();
  }
  // Until ports 1 to n show the states `want`.
  bool shows(HWND w, const std::vector<int>& want, DWORD ms = 60000) {
    return run_until([&] { return states(w, static_cast<int>(want.size())) == want; }, ms);
  }
  HWND opened(const Repeater& r, WORD model) {
    if (!serve(r)) return 0;
    HWND w = create(model);
    return w && shows(w, admin_link(r.ports.size())) ? w : 0;
  }
  static LRESULT cell(HWND w, int port, WORD code) {
    const oska24::Cell c = cell_of(port);
    HWND ctl = GetDlgItem(w, c.control);
    return ctl ? SendMessage(ctl, WM_COMMAND, code, c.index) : -1;
  }
  static int state(HWND w, int port) { return static_cast<int>(cell(w, port, SLOTVIEW_CMD_GETPORTSTATE)); }
  static std::vector<int> states(HWND w, int ports) {
    std::vector<int> out;
    for (int p = 1; p <= ports; ++p) out.push_back(state(w, p));
    return out;
  }
  static int percent(HWND w, int port) { return static_cast<int>(cell(w, port, SLOTVIEW_CMD_GETPORTPERCENT)); }
  // Clicks a port's cell with the pop-up menu answering `choice`.
  void click_port(HWND w, int port, UINT choice) {
    win::menu_push_choice(choice);
    const oska24::Cell c = cell_of(port);
    RECT r{};
    SLOTVIEW_PORTARG arg{};
    arg.port = static_cast<WORD>(c.index);
    arg.rect = &r;
    SendMessage(GetDlgItem(w, c.control), WM_COMMAND, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&arg));
    win::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    run_until([] { return false; }, 50);
  }
};

TEST_F(Oska24Sim, EachModelDrawsItsRowsAndEveryPortsState) {
  struct Case {
    WORD model;
    size_t ports;
    const char* title;
    bool second;
  };
  for (const Case& c : {Case{OSKA24_MODEL_24, 24, "OSKA-24 Status", true}, Case{OSKA24_MODEL_22, 12, "OSKA-22 Status", false}}) {
    Repeater r = repeater_of(c.ports);
    HWND w = opened(r, c.model);
    ASSERT_NE(w, 0) << c.title << (box_texts().empty() ? "" : " " + box_texts().back());
    char caption[32] = {};
    GetWindowText(w, caption, sizeof caption);
    EXPECT_STREQ(caption, c.title);
    RECT rc{};
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.right - rc.left, 337);
    EXPECT_EQ(rc.bottom - rc.top, 203);
    for (int id : {int{OSKA24_C_ROW2}, int{OSKA24_C_NUXA2}, 26, 27, 29}) EXPECT_EQ(GetDlgItem(w, id) != 0, c.second) << c.title << " " << id;
    EXPECT_EQ(text(w, OSKA24_C_MODELABEL), "Admin/Link");
    EXPECT_EQ(text(w, 28), "NUXA-1");
    if (c.model == OSKA24_MODEL_22) {
      // The 22-port model asks for port 25 too; the agent has none, so its cell goes plain and off.
      ASSERT_TRUE(run_until([&] { return !IsWindowEnabled(GetDlgItem(w, OSKA24_C_NUXA1)); }, 30000));
      EXPECT_EQ(state(w, 25), 0);
    }
    EXPECT_TRUE(box_texts().empty()) << box_texts().front();
    shot(w, c.second ? "oska24-status" : "oska24-status22");
    DestroyWindow(w);
    sim.stop();
    run_until([] { return false; }, 100);
  }
}

TEST_F(Oska24Sim, StatusModesRedrawEveryPortFromItsStates) {
  HWND w = opened(repeater_of(24), OSKA24_MODEL_24);
  ASSERT_NE(w, 0);
  struct Case {
    WORD mode;
    const char* label;
    std::vector<int> first;  // ports 1 to 6
  };
  for (const Case& c : {Case{OSKA24_MODE_ADMIN, "Admin", {3, 2, 2, 2, 6, 3}}, Case{OSKA24_MODE_LINK, "Link", {2, 2, 9, 2, 2, 9}},
                        Case{OSKA24_MODE_ADMINLINK, "Admin/Link", {3, 4, 9, 2, 6, 3}}}) {
    box_menu(w, OSKA24_C_MODELABEL, c.mode);
    EXPECT_EQ(text(w, OSKA24_C_MODELABEL), c.label);
    ASSERT_TRUE(shows(w, c.first, 30000)) << c.label;
  }
}

TEST_F(Oska24Sim, PercentModeShowsEachPortsShareOfItsPackets) {
  // Port 2 counts 100000 packets and 2500 errors a second (2.50 %), port 14 4000 and 1000 (25.00 %).
  Repeater r = repeater_of(24);
  r.ports[1].packet_rate = 100000;
  r.ports[1].error_rate = 2500;
  r.ports[13].packet_rate = 4000;
  r.ports[13].error_rate = 1000;
  // Port 4 counts seven errors a packet (700 %): past what 16 bits of hundredths hold, so the cell
  // shows the most it can (100, a share of 100 % and more), not the wrapped 44 %.
  r.ports[3].packet_rate = 1000;
  r.ports[3].error_rate = 7000;
  HWND w = opened(r, OSKA24_MODEL_24);
  ASSERT_NE(w, 0);
  box_menu(w, OSKA24_C_MODELABEL, OSKA24_MODE_ERRORS);
  EXPECT_EQ(text(w, OSKA24_C_MODELABEL), "Errors");
  EXPECT_EQ(SendMessage(GetDlgItem(w, OSKA24_C_ROW1), WM_COMMAND, SLOTVIEW_CMD_GETMODE, 0), SLOTVIEW_MODE_PERCENT);
  // SLOTVIEW keeps a share as 100 + tenths of a percent under 10 %, whole percents from 10 %.
  auto near = [](int v, int low, int high) { return v >= low && v <= high; };
  ASSERT_TRUE(run_until([&] { return near(percent(w, 2), 124, 125) && near(percent(w, 14), 24, 25); }, 30000))
      << percent(w, 2) << " " << percent(w, 14);
  ASSERT_TRUE(run_until([&] { return percent(w, 4) != 0; }, 30000));
  EXPECT_EQ(percent(w, 4), 100);
  EXPECT_EQ(percent(w, 3), 0) << "a port whose counters stand";
  shot(w, "oska24-errors");
  // Back in a status mode the cells show states again.
  box_menu(w, OSKA24_C_MODELABEL, OSKA24_MODE_ADMINLINK);
  EXPECT_EQ(SendMessage(GetDlgItem(w, OSKA24_C_ROW1), WM_COMMAND, SLOTVIEW_CMD_GETMODE, 0), SLOTVIEW_MODE_STATE);
  ASSERT_TRUE(shows(w, admin_link(24), 30000));
}

TEST_F(Oska24Sim, AStackWindowsCachedRequestsLeaveThePercentagesAlone) {
  // The stack window's alignment request of hub 1 port 4 has the id of this window's errors request of
  // port 2; with both open the repeater's port 2 still shows its share.
  namespace stack = sim::records::stack;
  stack::Stack st{-1, {stack::Hub{"east", 11, true, std::vector<stack::Port>(12)}}};
  const std::string file = sim.dir() + "/data/" + stack::COMMUNITY + ".snmprec";
  net_test::write_host_file(file, stack::recording(st));
  ::chmod(file.c_str(), 0644);
  Repeater r = repeater_of(24);
  r.ports[1].packet_rate = 100000;
  r.ports[1].error_rate = 2500;
  ASSERT_TRUE(serve(r));
  ASSERT_GE(s->load("TOWRVIEW"), 32);
  static const DWORD ip = *reinterpret_cast<const DWORD*>(peer_agent::LINUX_IP4);
  HWND t = s->proc<decltype(&MARUSTATUSCREATE)>("TOWRVIEW", "MARUSTATUSCREATE")(0, owner, 0, 10, 10, &ip, stack::COMMUNITY);
  ASSERT_NE(t, 0);
  ASSERT_TRUE(run_until([&] { return IsWindowVisible(t) != 0; }, 60000));
  win::menu_push_choice(MARU_MODE_ALIGNMENT);
  win::click_client(GetDlgItem(t, MARU_C_MODELABEL), 8, 8);
  ASSERT_TRUE(run_until([&] { return text(t, MARU_C_MODELABEL) == "Alignment"; }, 30000));
  HWND w = create(OSKA24_MODEL_24);
  ASSERT_NE(w, 0);
  ASSERT_TRUE(shows(w, admin_link(24)));
  box_menu(w, OSKA24_C_MODELABEL, OSKA24_MODE_ERRORS);
  ASSERT_TRUE(run_until([&] { return percent(w, 2) >= 124 && percent(w, 2) <= 125; }, 30000)) << percent(w, 2);
  DestroyWindow(t);
}

TEST_F(Oska24Sim, EnableAndDisableSetThePortAndARefusalShowsItsBox) {
  Repeater r = repeater_of(24);
  r.ports[7].writable = false;
  HWND w = opened(r, OSKA24_MODEL_24);
  ASSERT_NE(w, 0);
  click_port(w, 14, OSKA24_CMD_PORT_DISABLE);
  EXPECT_EQ(byte_of(w, OSKA24_WB_SELPORT), 14);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.4.1.3.1.14") == "1"; }, 30000)) << sim_get("1.2.2.4.1.3.1.14");
  ASSERT_TRUE(run_until([&] { return state(w, 14) == 3; }, 30000)) << state(w, 14);
  click_port(w, 1, OSKA24_CMD_PORT_ENABLE);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.4.1.3.1.1") == "2"; }, 30000));
  EXPECT_TRUE(box_texts().empty());
  click_port(w, 8, OSKA24_CMD_PORT_DISABLE);
  ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 30000));
  EXPECT_EQ(box_texts().back(), "Set Failed.");
  EXPECT_EQ(sim_get("1.2.2.4.1.3.1.8"), "2");
}

TEST_F(Oska24Sim, NameOffersThePortsNameAndSetsTheNewOneAndTypeShowsItsText) {
  Repeater r = repeater_of(24);
  r.ports[15].type = -1;
  HWND w = opened(r, OSKA24_MODEL_24);
  ASSERT_NE(w, 0);
  struct Case {
    int port;
    const char* typed;  // nullptr: Cancel
  };
  for (const Case& c : {Case{3, nullptr}, Case{16, "uplink"}}) {
    std::string prompt, offered;
    bool asked = false;
    win::dialog_push_script([&](HWND dlg) {
      asked = true;
      char t[64] = {};
      GetDlgItemText(dlg, BPNAME_PROMPT, t, sizeof t);
      prompt = t;
      GetDlgItemText(dlg, BPNAME_EDIT, t, sizeof t);
      offered = t;
      if (!c.typed) {
        SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      SetDlgItemText(dlg, BPNAME_EDIT, c.typed);
      SendDlgItemMessage(dlg, BPNAME_EDIT, EM_SETMODIFY, 1, 0);
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    click_port(w, c.port, OSKA24_CMD_PORT_NAME);
    ASSERT_TRUE(run_until([&] { return asked; }, 30000)) << c.port << (box_texts().empty() ? "" : " " + box_texts().back()) << " selected " << int(byte_of(w, OSKA24_WB_SELPORT));
    EXPECT_EQ(prompt, "Enter PortName");
    EXPECT_EQ(offered, "port" + std::to_string(c.port));
    const std::string want = c.typed ? c.typed : offered;
    const std::string oid = "1.2.2.4.1.2.1." + std::to_string(c.port);
    ASSERT_TRUE(run_until([&] { return sim_get(oid) == want; }, 30000)) << sim_get(oid);
  }
  win::msgbox_clear();
  click_port(w, 2, OSKA24_CMD_PORT_TYPE);
  ASSERT_TRUE(run_until([&] { return !win::msgbox_records().empty(); }, 30000));
  EXPECT_EQ(win::msgbox_records().back().caption, "Type");
  EXPECT_EQ(win::msgbox_records().back().text, "UNKNOWN");
  // A port without a type object: the request's error box.
  win::msgbox_clear();
  click_port(w, 16, OSKA24_CMD_PORT_TYPE);
  ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 30000));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Reception Failure."});
}

TEST_F(Oska24Sim, FindSourceAddressFlashesThePortUntilAClickAndOffersTheLastAddress) {
  Repeater r = repeater_of(24);
  // The last address names a port the board does not have.
  r.sources = {{".0.0.162.11.119.16", 14}, {".0.0.162.11.119.17", 25}, {".0.0.162.11.119.18", 27}};
  HWND w = opened(r, OSKA24_MODEL_24);
  ASSERT_NE(w, 0);
  // A left click while nothing flashes changes nothing.
  win::click_client(w, 5, 60);
  run_until([] { return false; }, 50);
  EXPECT_EQ(GetDlgItem(w, OSKA24_C_FLASHING), 0);
  struct Case {
    const char* typed;
    const char* offered;  // what the dialog offers: the address searched last
    int port;             // 0: not found
  };
  const Case cases[] = {{"00-00-A2-0B-77-10", "00-00-00-00-00-00", 14},
                        {"00-00-A2-0B-77-11", "00-00-A2-0B-77-10", 25},
                        {"00-00-A2-0B-77-12", "00-00-A2-0B-77-11", 0},
                        {"00-00-A2-0B-77-99", "00-00-A2-0B-77-12", 0}};
  for (const Case& c : cases) {
    std::string offered;
    win::msgbox_clear();
    win::dialog_push_script([&](HWND dlg) {
      char t[32] = {};
      GetDlgItemText(dlg, EDITONE_EDIT, t, sizeof t);
      offered = t;
      SetDlgItemText(dlg, EDITONE_EDIT, c.typed);
      SendDlgItemMessage(dlg, EDITONE_EDIT, EM_SETMODIFY, 1, 0);
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    // The dialog belongs to the map window, which comes to the front when it ends: the user brings
    // the status window back before the next search.
    BringWindowToTop(w);
    box_menu(w, OSKA24_C_DEVICE, OSKA24_CMD_FIND_SOURCE);
    EXPECT_EQ(offered, c.offered) << c.typed;
    if (!c.port) {
      ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 30000));
      EXPECT_EQ(box_texts().back(), "Source Address Not Found.");
      EXPECT_EQ(GetDlgItem(w, OSKA24_C_FLASHING), 0) << c.typed;
      continue;
    }
    ASSERT_TRUE(run_until([&] { return GetDlgItem(w, OSKA24_C_FLASHING) != 0; }, 30000)) << c.typed;
    EXPECT_EQ(byte_of(w, OSKA24_WB_SELPORT), c.port);
    EXPECT_EQ(text(w, OSKA24_C_FLASHING), "Source Ports\r\nare Flashing.\r\nClick to stop.");
    EXPECT_EQ(GetCapture(), w);
    if (c.port == 14) {
      BringWindowToTop(w);
      UpdateWindow(w);
      shot(w, "oska24-flashing");
    }
    win::click_client(w, 5, 60);
    ASSERT_TRUE(run_until([&] { return GetDlgItem(w, OSKA24_C_FLASHING) == 0; }, 5000));
    EXPECT_NE(GetCapture(), w);
  }
}

TEST_F(Oska24Sim, LockAsksThenSetsAndTheIconFollowsTheAgent) {
  HWND w = opened(repeater_of(12), OSKA24_MODEL_22);
  ASSERT_NE(w, 0);
  EXPECT_EQ(byte_of(w, OSKA24_WB_LOCK), 0);
  // No: nothing is sent.
  win::msgbox_push_answer(IDNO);
  box_menu(w, OSKA24_C_DEVICE, OSKA24_CMD_LOCK);
  ASSERT_FALSE(box_texts().empty());
  EXPECT_EQ(box_texts().back(), "NOT Locked! Are you sure you want to Lock?");
  EXPECT_EQ(sim_get("1.2.2.5.1.0"), "1");
  win::msgbox_push_answer(IDYES);
  box_menu(w, OSKA24_C_DEVICE, OSKA24_CMD_LOCK);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.5.1.0") == "2"; }, 30000));
  // The flag (and the icon) come with the next lock value the background poll reads.
  ASSERT_TRUE(run_until([&] { return byte_of(w, OSKA24_WB_LOCK) == 2; }, 30000));
  shot(w, "oska24-locked");
  win::msgbox_push_answer(IDYES);
  box_menu(w, OSKA24_C_DEVICE, OSKA24_CMD_LOCK);
  EXPECT_EQ(box_texts().back(), "Locked! Do you want to Unlock?");
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.5.1.0") == "1"; }, 30000));
  ASSERT_TRUE(run_until([&] { return byte_of(w, OSKA24_WB_LOCK) == 0; }, 30000));
}

TEST_F(Oska24Sim, ARepeaterWhoseCommunityCannotBeReadClosesTheWindowWithTheReferencesText) {
  ASSERT_GE(s->load("FAULTSRV"), 32);
  Repeater r = repeater_of(24);
  r.repeater_community = false;
  ASSERT_TRUE(serve(r));
  HWND w = create(OSKA24_MODEL_24);
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return !IsWindow(w); }, 60000));
  ASSERT_FALSE(net_test::boxes().empty());
  EXPECT_EQ(net_test::boxes().back().rfind("OSKA-24 Status|", 0), 0u) << net_test::boxes().back();
}

// ---- The lock state's failures ----

// Counts the lock state's failures and values as they reach the status window.
struct LockReplies {
  static inline int errors = 0, values = 0;
  static inline WNDPROC next = nullptr;
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == OSKA24_MSG_LOCK_ERROR) ++errors;
    if (msg == OSKA24_MSG_VALUE && wp == 60) ++values;
    return CallWindowProc(next, h, msg, wp, lp);
  }
  static void watch(HWND w) {
    errors = values = 0;
    next = reinterpret_cast<WNDPROC>(SetWindowPtr(w, GWL_WNDPROC, reinterpret_cast<LRESULT>(&proc)));
  }
};

TEST_F(Oska24Sim, ARunOfLockStateFailuresShowsOneBoxAndTheNextGoodReplyRearmsIt) {
  const Repeater r = repeater_of(12);
  HWND w = opened(r, OSKA24_MODEL_22);
  ASSERT_NE(w, 0);
  LockReplies::watch(w);
  auto failures = [] {
    size_t n = 0;
    for (const std::string& t : box_texts()) n += t == "Reception Failure." ? 1 : 0;
    return n;
  };
  sim.stop();
  ASSERT_TRUE(run_until([] { return LockReplies::errors >= 3; }, 300000));
  EXPECT_EQ(failures(), 1u) << "one box for the run of failures";
  // The agent answers again: the lock value comes once more, which re-arms the box.
  ASSERT_TRUE(serve(r));
  ASSERT_TRUE(run_until([&] { return LockReplies::values >= 1 && byte_of(w, OSKA24_WB_LOCKBOX) == 0; }, 120000));
  EXPECT_EQ(failures(), 1u);
  sim.stop();
  const int before = LockReplies::errors;
  ASSERT_TRUE(run_until([&] { return LockReplies::errors >= before + 2; }, 300000));
  EXPECT_EQ(failures(), 2u) << "one more box for the new run";
}

// ---- The repeater MIB windows of RPTWIN, opened from the menus ----

class Oska24Rptwin : public Oska24Sim {
 protected:
  // The demo's kind of repeater: ports with traffic, one with errors, one segmented, sources heard.
  static Repeater busy() {
    Repeater r = repeater_of(24);
    for (size_t p = 0; p < r.ports.size(); ++p) {
      r.ports[p].packet_rate = r.ports[p].link == 2 ? 40 : 0;
      r.ports[p].error_rate = p == 3 ? 4 : 0;
    }
    r.sources = {{".0.0.162.1.2.3", 4}, {".0.0.162.9.8.7", 7}};
    return r;
  }
  HWND open_busy(const Repeater& r) { return opened(r, OSKA24_MODEL_24); }
  // The RPTWIN window titled `caption`, once it is there.
  HWND window(const char* caption) {
    HWND found = 0;
    run_until([&] { return (found = FindWindow(RPTWIN_CLASS, caption)) != 0; }, 10000);
    return found;
  }
  static std::vector<std::string> rows(HWND w) {
    std::vector<std::string> out;
    HWND list = GetDlgItem(w, RPTWIN_C_ROWS);
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char t[128] = {};
      SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
      out.push_back(t);
    }
    return out;
  }
  static std::string row(HWND w, const std::string& label) {
    for (const std::string& r : rows(w))
      if (r.rfind(label + ": ", 0) == 0) return r.substr(label.size() + 2);
    return "";
  }
  // Until the row `label` shows a value.
  bool filled(HWND w, const std::string& label) {
    return run_until([&] { return !row(w, label).empty(); }, 60000);
  }
  std::string served(const std::string& oid) const { return sim.value(COMMUNITY, oid); }
  static unsigned long number(const std::string& t) { return t.empty() ? 0 : std::stoul(t); }
};

TEST_F(Oska24Rptwin, StatisticsShowThePortsAndTheRepeatersObjects) {
  const Repeater r = busy();
  HWND w = open_busy(r);
  ASSERT_NE(w, 0);
  // Port 2 is segmented (the recording's second state), port 3 has no link.
  struct Case {
    int port;
    const char *admin, *oper, *partitioned;
  };
  for (const Case& c : {Case{1, "disabled", "not operational", "no"}, Case{2, "enabled", "operational", "yes"},
                        Case{4, "enabled", "operational", "no"}}) {
    click_port(w, c.port, OSKA24_CMD_PORT_STATS);
    const std::string caption = "OSKA-24 Port " + std::to_string(c.port) + " Statistics";
    HWND s = window(caption.c_str());
    ASSERT_NE(s, 0) << caption;
    ASSERT_TRUE(filled(s, "Total errors")) << caption;
    EXPECT_EQ(row(s, "Administrative status"), c.admin) << caption;
    EXPECT_EQ(row(s, "Operational status"), c.oper) << caption;
    EXPECT_EQ(row(s, "Partitioned"), c.partitioned) << caption;
    if (c.port == 4) {
      // Moving counters: what the window shows lies between zero and what the agent counts later.
      const std::string port = ".1." + std::to_string(c.port);
      EXPECT_GT(number(row(s, "Readable frames")), 0u);
      EXPECT_LE(number(row(s, "Readable frames")), number(served(RPTR + "2.3.1.1.3" + port)));
      EXPECT_LE(number(row(s, "Total errors")), number(served(RPTR + "2.3.1.1.15" + port)));
      EXPECT_EQ(row(s, "Runts"), "0");
      shot(s, "rptwin-port-statistics");
    }
    DestroyWindow(s);
  }
  box_menu(w, OSKA24_C_DEVICE, OSKA24_CMD_DEV_STATS);
  HWND d = window("OSKA-24 Statistics");
  ASSERT_NE(d, 0);
  ASSERT_TRUE(filled(d, "Total errors"));
  EXPECT_EQ(row(d, "Operational status"), "ok");
  EXPECT_EQ(row(d, "Health"), "Repeater ready");
  EXPECT_EQ(row(d, "Ports"), "24");
  EXPECT_EQ(row(d, "Partitioned ports"), served(RPTR + "1.1.6.0"));
  EXPECT_EQ(row(d, "Group 1"), "Ports 1-24");
  EXPECT_GT(number(row(d, "Total frames")), 0u);
  shot(d, "rptwin-statistics");
  DestroyWindow(d);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(Oska24Rptwin, ThePerformanceGraphDrawsThePortsRates) {
  const Repeater r = busy();
  HWND w = open_busy(r);
  ASSERT_NE(w, 0);
  click_port(w, 4, OSKA24_CMD_PORT_GRAPH);
  HWND g = window("OSKA-24 Port 4 Performance Graph");
  ASSERT_NE(g, 0);
  // Frames and errors a second, after the first cycle (whose deltas are whole counters).
  unsigned frames = 0, errors = 0;
  ASSERT_TRUE(run_until(
      [&] { return std::sscanf(text(g, RPTWIN_C_RATES).c_str(), "Frames/s (blue): %u Errors/s (red): %u", &frames, &errors) == 2 && frames > 0; },
      60000));
  // The session's clock runs on by hand between replies, so the rates are the agent's counts over the
  // session's time, lower than the agent's own.
  EXPECT_LE(frames, 40u * 2);
  run_until([] { return false; }, 10000);  // some seconds of trace for the screenshot
  shot(g, "rptwin-performance-graph");
  DestroyWindow(g);
  box_menu(w, OSKA24_C_DEVICE, OSKA24_CMD_DEV_GRAPH);
  EXPECT_NE(window("OSKA-24 Performance Graph"), 0);
}

TEST_F(Oska24Rptwin, AlarmLimitsAreReadCheckedWrittenAndReadBack) {
  const Repeater r = busy();
  HWND w = open_busy(r);
  ASSERT_NE(w, 0);
  click_port(w, 4, OSKA24_CMD_PORT_ALARMS);
  HWND a = window("OSKA-24 Port 4 Alarm Limits");
  ASSERT_NE(a, 0);
  auto edit = [&](WORD id) { return text(a, id); };
  auto state = [&] { return text(a, RPTWIN_C_STATE); };
  ASSERT_TRUE(run_until([&] { return edit(RPTWIN_C_RISING) == std::to_string(RISING); }, 60000));
  EXPECT_EQ(edit(RPTWIN_C_FALLING), std::to_string(FALLING));
  EXPECT_EQ(rows(a), std::vector<std::string>{"Alarm 4 on rptrMonitorPortTotalErrors.1.4"});
  // Limits the window refuses: nothing is sent.
  struct Bad {
    const char *rising, *falling, *box;
  };
  for (const Bad& b : {Bad{"50", "60", "The falling threshold must not lie above the rising threshold."},
                       Bad{"abc", "10", "The limits are whole numbers from 0 to 2147483647."},
                       Bad{"-5", "1", "The limits are whole numbers from 0 to 2147483647."},
                       Bad{"2147483648", "1", "The limits are whole numbers from 0 to 2147483647."}}) {
    win::msgbox_clear();
    SetWindowText(GetDlgItem(a, RPTWIN_C_RISING), b.rising);
    SetWindowText(GetDlgItem(a, RPTWIN_C_FALLING), b.falling);
    win::click_client(GetDlgItem(a, RPTWIN_C_SET), 10, 10);
    ASSERT_TRUE(run_until([] { return !win::msgbox_records().empty(); }, 10000)) << b.rising;
    EXPECT_EQ(win::msgbox_records().back().text, b.box);
  }
  EXPECT_EQ(served(ALARM + "7.4"), std::to_string(RISING));
  // Good limits: written, the row valid again, and read back into the window.
  SetWindowText(GetDlgItem(a, RPTWIN_C_RISING), "250");
  SetWindowText(GetDlgItem(a, RPTWIN_C_FALLING), "20");
  win::click_client(GetDlgItem(a, RPTWIN_C_SET), 10, 10);
  ASSERT_TRUE(run_until([&] { return state() == "Limits set and read back."; }, 60000)) << state();
  EXPECT_EQ(served(ALARM + "7.4"), "250");
  EXPECT_EQ(served(ALARM + "8.4"), "20");
  EXPECT_EQ(served(ALARM + "12.4"), "1");
  EXPECT_EQ(edit(RPTWIN_C_RISING), "250");
  shot(a, "rptwin-alarm-limits");
  DestroyWindow(a);
  // The device level shows the alarm on the group's errors.
  box_menu(w, OSKA24_C_DEVICE, OSKA24_CMD_DEV_ALARMS);
  HWND d = window("OSKA-24 Alarm Limits");
  ASSERT_NE(d, 0);
  ASSERT_TRUE(run_until([&] { return rows(d) == std::vector<std::string>{"Alarm 100 on rptrMonitorGroupTotalErrors.1"}; }, 60000));
}

TEST_F(Oska24Rptwin, AnAgentThatRefusesTheLimitsKeepsThemValidAndTheWindowSaysSo) {
  Repeater r = busy();
  r.alarms_writable = false;
  HWND w = open_busy(r);
  ASSERT_NE(w, 0);
  click_port(w, 5, OSKA24_CMD_PORT_ALARMS);
  HWND a = window("OSKA-24 Port 5 Alarm Limits");
  ASSERT_NE(a, 0);
  ASSERT_TRUE(run_until([&] { return GetWindowTextLength(GetDlgItem(a, RPTWIN_C_RISING)) > 0; }, 60000));
  SetWindowText(GetDlgItem(a, RPTWIN_C_RISING), "300");
  win::click_client(GetDlgItem(a, RPTWIN_C_SET), 10, 10);
  ASSERT_TRUE(run_until([&] { return text(a, RPTWIN_C_STATE) == "Set Failed."; }, 60000));
  EXPECT_EQ(served(ALARM + "7.5"), std::to_string(RISING));
  // The row the window put under creation (3) before the refused limit is valid (1) again.
  EXPECT_TRUE(run_until([&] { return served(ALARM + "12.5") == "1"; }, 60000)) << served(ALARM + "12.5");
  // The limits shown are read again from the device.
  ASSERT_TRUE(run_until([&] { return text(a, RPTWIN_C_RISING) == std::to_string(RISING); }, 60000));
}

TEST_F(Oska24Rptwin, SourceAddressingShowsThePortsLastSourceAddress) {
  const Repeater r = busy();
  HWND w = open_busy(r);
  ASSERT_NE(w, 0);
  struct Case {
    int port;
    const char *address, *changes;
  };
  for (const Case& c : {Case{4, "00-00-A2-01-02-03", "1"}, Case{5, "00-00-00-00-00-00", "0"}}) {
    click_port(w, c.port, OSKA24_CMD_PORT_SOURCES);
    const std::string caption = "Port " + std::to_string(c.port) + " Source Addressing";
    HWND s = window(caption.c_str());
    ASSERT_NE(s, 0) << caption;
    ASSERT_TRUE(filled(s, "Source address changes")) << caption;
    EXPECT_EQ(row(s, "Last source address"), c.address);
    EXPECT_EQ(row(s, "Source address changes"), c.changes);
    if (c.port == 4) shot(s, "rptwin-source-addressing");
    DestroyWindow(s);
  }
}

}  // namespace
}  // namespace oska24_test

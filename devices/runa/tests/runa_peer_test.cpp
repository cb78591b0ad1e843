// RUNA's status window against snmpsim serving a recorded token-ring repeater in a namespace, over
// TAP: the children each model gets, the menus the buttons and pictures drop, the TKNWIN and MIB2WIN
// windows the menu commands open, and a chassis whose communities cannot be read. Needs root.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <win16/input.h>
#include <win16/user_script.h>

#include "cmtyrefs.h"
#include "menu_probe.h"
#include "recorded_bench.h"
#include "repeater_recording.h"
#include "runa.h"
#include "slotview.h"
#include "tknwin.h"
#include "widgets.h"

namespace {

using namespace peer_agent;
using namespace runa_test;

constexpr const char* COMMUNITY = "tring";
constexpr WORD TWELVE = 1587, TWENTY_FOUR = 1584, UNLISTED = 3210;

class RepeaterAgent : public RecordedAgent {
 public:
  RepeaterAgent() : RecordedAgent(COMMUNITY) {}
  bool start(const Repeater& r) { return serve(recording(r, COMMUNITY)); }
};

class RunaPeer : public RecordedBench {
 protected:
  RunaPeer() : RecordedBench({"RUNA"}) {}
  ProgramAgent& peer() override { return agent; }

  HWND open(WORD model) {
    DWORD ip;
    std::memcpy(&ip, LINUX_IP4, 4);
    HWND w = proc<decltype(&RUNASTATUSCREATE)>("RUNA", "RUNASTATUSCREATE")(0, 0, 10, 10, model, &ip, COMMUNITY);
    if (w) {
      windows.push_back(w);
      ShowWindow(w, SW_SHOW);
    }
    return w;
  }
  // The window of the served repeater once its communities are known.
  HWND opened(WORD model, const Repeater& r = {}) {
    if (!agent.start(r)) return 0;
    HWND w = open(model);
    if (!w) return 0;
    auto chassis = proc<decltype(&VCNGETCMTYNAME)>("CMTYREFS", "VCNGETCMTYNAME");
    const bool ready = run_until(
        [&] {
          char c[64] = {};
          return chassis(w, E_VCN_CHASSIS, c) == VCN_OK;
        },
        60000);
    return ready ? w : 0;
  }
  // The top-left corner of the next pop-up menu, which is then dismissed.
  static void probe_corner(POINT& at, bool& shown) {
    win::menu_push_script([&at, &shown](HWND popup, HMENU) {
      RECT r;
      GetWindowRect(popup, &r);
      at = {r.left, r.top};
      shown = true;
      win::key_press(VK_ESCAPE);
    });
  }
  static POINT bottom_left(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    return {r.left, r.bottom};
  }
  // A click on a station picture's cell.
  void click_cell(HWND w, WORD picture, int cell) {
    HWND pic = GetDlgItem(w, picture);
    RECT r{};
    SLOTVIEW_PORTARG arg{};
    arg.port = static_cast<WORD>(cell);
    arg.rect = &r;
    SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&arg));
    POINT mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(pic, &mid);
    win::click_client(pic, mid.x, mid.y);
    run_for(50);
  }
  // Writes a station row (board, port) into the window's station table.
  static void put_station(HWND w, int row, const BYTE mac[6], DWORD board, DWORD port) {
    HGLOBAL g = static_cast<HGLOBAL>(GetWindowWord(w, RUNA_WW_STATIONS));
    auto* rows = static_cast<BYTE*>(GlobalLock(g));
    std::memcpy(rows + row * RUNA_STATION_ROW, mac, 6);
    std::memcpy(rows + row * RUNA_STATION_ROW + 6, &board, 4);
    std::memcpy(rows + row * RUNA_STATION_ROW + 10, &port, 4);
    GlobalUnlock(g);
  }
  static bool station_on(HWND w, int port, BYTE mac[6]) {
    HGLOBAL g = static_cast<HGLOBAL>(GetWindowWord(w, RUNA_WW_STATIONS));
    const auto* rows = static_cast<const BYTE*>(GlobalLock(g));
    bool found = false;
    for (int i = 0; i < RUNA_STATION_ROWS && !found; ++i) {
      DWORD board, at;
      std::memcpy(&board, rows + i * RUNA_STATION_ROW + 6, 4);
      std::memcpy(&at, rows + i * RUNA_STATION_ROW + 10, 4);
      if (board == 1 && at == static_cast<DWORD>(port)) {
        std::memcpy(mac, rows + i * RUNA_STATION_ROW, 6);
        found = true;
      }
    }
    GlobalUnlock(g);
    return found;
  }
  // The details text of the TKNWIN window with this title, or "" when there is none.
  static std::string tknwin_text(const char* title) {
    HWND t = FindWindow(TKNWIN_CLASS, title);
    if (!t) return "";
    char text[256] = {};
    GetDlgItemText(t, TKNWIN_C_DETAILS, text, sizeof text);
    return text;
  }
  // The chosen menu command of the next pop-up, from a click on a child.
  void choose(HWND w, WORD child, UINT command) {
    win::menu_push_choice(command);
    win::click_client(GetDlgItem(w, child), 20, 8);
    run_for(50);
  }

  RepeaterAgent agent;
};

TEST_F(RunaPeer, EachModelGetsItsChildrenAndPictures) {
  ASSERT_TRUE(agent.start({}));
  const struct {
    WORD model;
    bool second_picture;
  } cases[] = {{TWENTY_FOUR, true}, {TWELVE, false}, {UNLISTED, true}};
  for (const auto& c : cases) {
    HWND w = open(c.model);
    ASSERT_NE(w, 0) << c.model;
    EXPECT_EQ(GetWindowWord(w, RUNA_WW_MODEL), c.model);
    EXPECT_EQ(GetDlgItem(w, RUNA_C_PICTURE2) != 0, c.second_picture) << c.model;
    EXPECT_EQ(GetDlgItem(w, RUNA_C_LABEL2) != 0, c.second_picture) << c.model;
    for (WORD id : {RUNA_C_TITLE, RUNA_C_PICTURE3, RUNA_C_LABEL3, RUNA_C_ADMIN, RUNA_C_DEVICE, RUNA_C_STATISTICS, RUNA_C_SPEED,
                    RUNA_C_RING, RUNA_C_UPTIME, RUNA_C_HELP, RUNA_C_CANCEL}) {
      HWND child = GetDlgItem(w, id);
      ASSERT_NE(child, 0) << c.model << " child " << id;
      EXPECT_TRUE(IsWindowVisible(child)) << c.model << " child " << id;
    }
    HWND pic = GetDlgItem(w, RUNA_C_PICTURE3);
    EXPECT_EQ(SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_GETNUMPORTS, 0), 12);
    EXPECT_EQ(SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_GETMODE, 0), SLOTVIEW_MODE_STATE);
    RECT r;
    GetWindowRect(GetDlgItem(w, RUNA_C_DEVICE), &r);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(r.left - origin.x, 283);
    EXPECT_EQ(r.top - origin.y, 65);
    // The numbering runs from the far cell's port to the near cell's, ending at the picture's right.
    const std::string numbering = text(w, RUNA_C_LABEL3);
    EXPECT_EQ(numbering.rfind("Port 12 ", 0), 0u) << numbering;
    EXPECT_EQ(numbering.substr(numbering.size() - 2), " 1") << numbering;
    RECT label, picture;
    GetWindowRect(GetDlgItem(w, RUNA_C_LABEL3), &label);
    GetWindowRect(pic, &picture);
    EXPECT_EQ(label.right, picture.right);
    EXPECT_TRUE(GetWindowPtr(w, RUNA_WW_QUERY) != 0);
    DestroyWindow(w);
    EXPECT_FALSE(IsWindow(w));
  }
}

TEST_F(RunaPeer, MenusOpenUnderTheirButtonsAndPorts) {
  HWND w = opened(TWENTY_FOUR);
  ASSERT_NE(w, 0);
  const std::string dir = RUNA_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(win::screenshot_png(dir + "/runa-status.png", w));

  // The Device and Statistics buttons and cell 0 of a station picture drop their menus under the button.
  POINT at{};
  bool shown = false;
  for (WORD button : {RUNA_C_DEVICE, RUNA_C_STATISTICS}) {
    shown = false;
    probe_corner(at, shown);
    win::click_client(GetDlgItem(w, button), 20, 8);
    run_for(50);
    ASSERT_TRUE(shown) << button;
    const POINT want = bottom_left(GetDlgItem(w, button));
    EXPECT_EQ(at.x, want.x) << button;
    EXPECT_EQ(at.y, want.y) << button;
  }
  controls_test::MenuStates device;
  controls_test::probe_next_menu(device, {RUNA_CMD_CONFIG, RUNA_CMD_RESTART, RUNA_CMD_ENABLE_STATIONS});
  SendMessage(w, WM_COMMAND, RUNA_C_PICTURE3, 0);
  run_for(50);
  EXPECT_EQ(device.active, (std::vector<UINT>{RUNA_CMD_CONFIG, RUNA_CMD_RESTART, RUNA_CMD_ENABLE_STATIONS}));

  // A port without a known station offers only the switches; one with a station the port menu.
  const BYTE mac[6] = {0x00, 0x00, 0xa2, 0x10, 0x20, 0x30};
  put_station(w, 5, mac, 1, 15);
  put_station(w, 6, mac, 2, 4);  // another board's port 4 is not this device's
  const struct {
    WORD picture;
    int cell;
    int port;
    bool station;
  } clicks[] = {{RUNA_C_PICTURE3, 4, 4, false}, {RUNA_C_PICTURE2, 3, 15, true}};
  for (const auto& c : clicks) {
    controls_test::MenuStates states;
    controls_test::probe_next_menu(states, {RUNA_CMD_PORT_STATS, RUNA_CMD_ENABLE_PORT, RUNA_CMD_DISABLE_PORT});
    click_cell(w, c.picture, c.cell);
    EXPECT_TRUE(states.shown) << c.port;
    EXPECT_EQ(GetWindowWord(w, RUNA_WW_PORT), c.port);
    const std::vector<UINT> want = c.station ? std::vector<UINT>{RUNA_CMD_PORT_STATS, RUNA_CMD_ENABLE_PORT, RUNA_CMD_DISABLE_PORT}
                                             : std::vector<UINT>{RUNA_CMD_ENABLE_PORT, RUNA_CMD_DISABLE_PORT};
    EXPECT_EQ(states.active, want) << c.port;
  }

  // The Admin button drops the display-mode menu at (283, 109) of the window.
  shown = false;
  probe_corner(at, shown);
  win::click_client(GetDlgItem(w, RUNA_C_ADMIN), 20, 8);
  run_for(50);
  ASSERT_TRUE(shown);
  POINT want{283, 109};
  ClientToScreen(w, &want);
  EXPECT_EQ(at.x, want.x);
  EXPECT_EQ(at.y, want.y);
}

TEST_F(RunaPeer, MenuCommandsOpenTheTokenRingWindows) {
  HWND w = opened(TWENTY_FOUR);
  ASSERT_NE(w, 0);
  const std::string device = std::string("Device 10.79.0.1, community ") + COMMUNITY;
  const struct {
    WORD button;
    UINT command;
    const char* title;
  } cases[] = {
      {RUNA_C_DEVICE, RUNA_CMD_CONFIG, "Token Ring Configuration"},
      {RUNA_C_DEVICE, RUNA_CMD_STATION_LIST, "Token Ring Station List"},
      {RUNA_C_DEVICE, RUNA_CMD_STATION_MAP, "Token Ring Station Map"},
      {RUNA_C_DEVICE, RUNA_CMD_NETWORK_INFO, "Token Ring Network Info"},
      {RUNA_C_DEVICE, RUNA_CMD_ALARMS, "Token Ring Alarm Limits"},
      {RUNA_C_STATISTICS, RUNA_CMD_DEVICE_STATS, "Token Ring Statistics"},
      {RUNA_C_STATISTICS, RUNA_CMD_FRAME_SIZE, "Token Ring Frame Size"},
      {RUNA_C_STATISTICS, RUNA_CMD_PROTOCOL, "Token Ring Protocol"},
      {RUNA_C_STATISTICS, RUNA_CMD_DEVICE_TIMER, "Token Ring Timer Statistics"},
  };
  for (const auto& c : cases) {
    choose(w, c.button, c.command);
    HWND t = FindWindow(TKNWIN_CLASS, c.title);
    ASSERT_NE(t, 0) << c.title;
    EXPECT_EQ(tknwin_text(c.title).rfind(device, 0), 0u) << tknwin_text(c.title);
    EXPECT_EQ(GetWindow(t, GW_OWNER), w) << c.title;
    DestroyWindow(t);
  }
  // The device timer statistics name the device's own MAC address (read from the agent by the strip).
  choose(w, RUNA_C_STATISTICS, RUNA_CMD_DEVICE_TIMER);
  EXPECT_NE(tknwin_text("Token Ring Timer Statistics").find("device 0000A2C41E07"), std::string::npos)
      << tknwin_text("Token Ring Timer Statistics");
  DestroyWindow(FindWindow(TKNWIN_CLASS, "Token Ring Timer Statistics"));

  // Port statistics need a station on the current port; with one, its address is passed.
  SetWindowWord(w, RUNA_WW_PORT, 9);
  SendMessage(w, WM_COMMAND, RUNA_CMD_PORT_STATS, 0);
  SendMessage(w, WM_COMMAND, RUNA_CMD_PORT_TIMER, 0);
  EXPECT_EQ(FindWindow(TKNWIN_CLASS, "Token Ring Station Statistics"), 0);
  EXPECT_EQ(FindWindow(TKNWIN_CLASS, "Token Ring Timer Statistics"), 0);
  const BYTE mac[6] = {0x00, 0x00, 0xa2, 0x01, 0x02, 0x09};
  put_station(w, 0, mac, 1, 9);
  SendMessage(w, WM_COMMAND, RUNA_CMD_PORT_STATS, 0);
  SendMessage(w, WM_COMMAND, RUNA_CMD_PORT_TIMER, 0);
  EXPECT_NE(tknwin_text("Token Ring Station Statistics").find("station 0000A2010209"), std::string::npos);
  EXPECT_NE(tknwin_text("Token Ring Timer Statistics").find("station 0000A2010209"), std::string::npos);

  // The System Group window of MIB2WIN; "Restart Device" and commands above 253 do nothing.
  const size_t before = net_test::boxes().size();
  choose(w, RUNA_C_STATISTICS, RUNA_CMD_SYSTEM_GROUP);
  EXPECT_EQ(net_test::boxes().size(), before) << "the System Group window opened";
  SendMessage(w, WM_COMMAND, RUNA_CMD_RESTART, 0);
  SendMessage(w, WM_COMMAND, 254, 0);
  EXPECT_EQ(net_test::boxes().size(), before);
  EXPECT_TRUE(IsWindow(w));
}

// What keeps the window's texts from being read: a text wider than its field, a text field over a
// picture or over another text field ("" when every text is whole and clear).
HFONT helv_font() {
  auto get = reinterpret_cast<decltype(&HELVTEXT_GET_FONT)>(GetProcAddress(GetModuleHandle("WIDGETS"), "HELVTEXT_GET_FONT"));
  return get ? get() : 0;
}

std::string unreadable(HWND w) {
  std::string out;
  std::vector<std::pair<HWND, RECT>> texts, pictures;
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    char cls[32] = {};
    GetClassName(c, cls, sizeof cls);
    RECT r;
    GetWindowRect(c, &r);
    if (std::string(cls) == SLOTVIEW_CLASS) pictures.push_back({c, r});
    if (std::string(cls) != "helvtext") continue;
    texts.push_back({c, r});
    char t[128] = {};
    GetWindowText(c, t, sizeof t);
    HDC dc = GetDC(c);
    HGDIOBJ old = SelectObject(dc, helv_font());
    SIZE e{};
    GetTextExtentPoint(dc, t, static_cast<int>(std::strlen(t)), &e);
    SelectObject(dc, old);
    ReleaseDC(c, dc);
    RECT client;
    GetClientRect(c, &client);
    if (e.cx > client.right) out += "\"" + std::string(t) + "\" is cut; ";
  }
  for (const auto& [c, r] : texts) {
    char t[128] = {};
    GetWindowText(c, t, sizeof t);
    for (const auto& [other, o] : pictures) {
      RECT both;
      if (IntersectRect(&both, &r, &o)) out += "\"" + std::string(t) + "\" lies over a picture; ";
    }
    for (const auto& [other, o] : texts) {
      RECT both;
      if (other != c && IntersectRect(&both, &r, &o)) out += "\"" + std::string(t) + "\" lies over another text; ";
    }
  }
  return out;
}

// A 24-port repeater: each admin/link pair, two ring ports in every ring state, two stations.
Repeater polled_repeater() {
  Repeater r;
  r.ports = {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {3, 1}};
  r.ports.resize(24, Port{1, 1});
  r.ports[12] = {2, 2};  // port 13, in picture 2
  r.rings = {{25, {2, 3, 1}}, {26, {2, 1, 3}}};
  r.stations = {{{0, 0, 0xa2, 1, 2, 3}, 1, 2}, {{0, 0, 0xa2, 1, 2, 4}, 1, 13}};
  return r;
}

TEST_F(RunaPeer, ThePollFillsTheFieldsPicturesAndStationTable) {
  HWND w = opened(TWENTY_FOUR, polled_repeater());
  ASSERT_NE(w, 0);
  auto state = [&](WORD picture, int cell) {
    HWND pic = GetDlgItem(w, picture);
    return pic ? SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_GETPORTSTATE, cell) : -1;
  };
  BYTE mac[6] = {};
  ASSERT_TRUE(run_until(
      [&] {
        return state(RUNA_C_PICTURE3, 5) == 6 && state(RUNA_C_PICTURE2, 1) == 17 && state(RUNA_C_RING16, 1) == 26 &&
               state(RUNA_C_RING15, 1) == 28;
      },
      90000))
      << state(RUNA_C_PICTURE3, 5) << " " << state(RUNA_C_PICTURE2, 1) << " " << state(RUNA_C_RING15, 1);
  // Station ports: admin 1 with link 1 is 19, with another link 20; admin 2 with link 2 is 17, else
  // 18; another admin state 6. Ring ports: admin 2 with phantom current 3 is 25 (28 in the first ring
  // picture), with fault 3 26.
  const int want[] = {19, 20, 17, 18, 6};
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(state(RUNA_C_PICTURE3, p), want[p - 1]) << p;
  EXPECT_EQ(GetWindowWord(w, RUNA_WW_PORTCOUNT), 24);
  EXPECT_EQ(text(w, RUNA_C_RING), "37");
  EXPECT_EQ(text(w, RUNA_C_SPEED), "16MegaBits");
  EXPECT_EQ(text(w, RUNA_C_UPTIME), "1 days 00:00:00");
  EXPECT_EQ(text(w, RUNA_C_RINGOUT), "Ring Out");
  EXPECT_EQ(text(w, RUNA_C_RINGIN), "Ring In");
  EXPECT_EQ(unreadable(w), "");
  ASSERT_TRUE(run_until([&] { return station_on(w, 13, mac); }, 60000));
  EXPECT_EQ(mac[5], 4);
  EXPECT_TRUE(station_on(w, 2, mac));
  EXPECT_EQ(mac[5], 3);
  EXPECT_FALSE(station_on(w, 3, mac));
  const std::string dir = RUNA_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(win::screenshot_png(dir + "/runa-status-polled.png", w));

  // The Admin menu's state items name the mode on the button.
  win::menu_push_choice(RUNA_CMD_ADMIN);
  win::click_client(GetDlgItem(w, RUNA_C_ADMIN), 20, 8);
  run_for(50);
  EXPECT_EQ(text(w, RUNA_C_ADMIN), "Admin");
  EXPECT_TRUE(count_boxes("RUNa Status|Reception Failure.") == 0);
}

TEST_F(RunaPeer, PortAddressesAndTheStatisticModes) {
  HWND w = opened(TWENTY_FOUR, polled_repeater());
  ASSERT_NE(w, 0);
  auto address = [&](int port) {
    HGLOBAL g = static_cast<HGLOBAL>(GetWindowWord(w, RUNA_WW_ADDRESSES));
    const auto* t = static_cast<const BYTE*>(GlobalLock(g));
    const BYTE last = t[(port - 1) * RUNA_ADDRESS_ENTRY + 5], third = t[(port - 1) * RUNA_ADDRESS_ENTRY + 2];
    GlobalUnlock(g);
    return third << 8 | last;
  };
  ASSERT_TRUE(run_until([&] { return address(2) == 0xa203 && address(13) == 0xa204; }, 60000));
  EXPECT_EQ(address(1), 0);
  const struct {
    UINT command;
    const char* label;
    WORD mode;
  } modes[] = {{RUNA_CMD_LOAD, "Load", SLOTVIEW_MODE_PERCENT},
               {RUNA_CMD_LINE_ERRORS, "Line", SLOTVIEW_MODE_PERCENT},
               {RUNA_CMD_FREQUENCY, "Frequency", SLOTVIEW_MODE_PERCENT},
               {RUNA_CMD_ADMIN_LINK, "Admin/Link", SLOTVIEW_MODE_STATE}};
  WORD previous = 0;
  for (const auto& m : modes) {
    win::menu_push_choice(m.command);
    win::click_client(GetDlgItem(w, RUNA_C_ADMIN), 20, 8);
    run_for(50);
    EXPECT_EQ(text(w, RUNA_C_ADMIN), m.label);
    for (WORD pic : {RUNA_C_PICTURE3, RUNA_C_PICTURE2, RUNA_C_RING15, RUNA_C_RING16})
      EXPECT_EQ(SendMessage(GetDlgItem(w, pic), WM_COMMAND, SLOTVIEW_CMD_GETMODE, 0), m.mode) << m.label << " " << pic;
    if (m.mode == SLOTVIEW_MODE_PERCENT) {
      EXPECT_EQ(GetWindowWord(w, RUNA_WW_STAT), m.command);
      EXPECT_EQ(GetWindowWord(w, RUNA_WW_PREVSTAT), previous);
      previous = static_cast<WORD>(m.command);
    }
  }
  // "Performance Graph..." of the Statistics menu is the line-error mode.
  choose(w, RUNA_C_STATISTICS, RUNA_CMD_LINE_ERRORS);
  EXPECT_EQ(text(w, RUNA_C_ADMIN), "Line");
  run_for(500);
  EXPECT_EQ(count_boxes("RUNa Status|Reception Failure."), 0u);
}

TEST_F(RunaPeer, PortSwitchesSetTheAgentsAdminStates) {
  HWND w = opened(TWENTY_FOUR, polled_repeater());
  ASSERT_NE(w, 0);
  // A click on port 4 (admin 2) then "Disable Port"; port 1 (admin 1) then "Enable Port"; the station ports.
  win::menu_push_choice(RUNA_CMD_DISABLE_PORT);
  click_cell(w, RUNA_C_PICTURE3, 4);
  win::menu_push_choice(RUNA_CMD_ENABLE_PORT);
  click_cell(w, RUNA_C_PICTURE3, 1);
  choose(w, RUNA_C_DEVICE, RUNA_CMD_ENABLE_STATIONS);
  ASSERT_TRUE(run_until(
      [&] {
        return agent.get(ADMIN_STATE + "4") == "INTEGER: 1" && agent.get(ADMIN_STATE + "1") == "INTEGER: 2" &&
               agent.get(STN_PORTS_ENABLE) == "INTEGER: 2";
      },
      60000))
      << agent.get(ADMIN_STATE + "4") << " " << agent.get(ADMIN_STATE + "1");
  EXPECT_EQ(count_boxes("RUNa Status|Set Failure."), 0u);
}

TEST_F(RunaPeer, ARefusedSwitchGivesTheSetFailureBox) {
  Repeater r = polled_repeater();
  r.refuse_sets = true;
  HWND w = opened(TWENTY_FOUR, r);
  ASSERT_NE(w, 0);
  win::menu_push_choice(RUNA_CMD_ENABLE_PORT);
  click_cell(w, RUNA_C_PICTURE3, 1);
  ASSERT_TRUE(run_until([&] { return count_boxes("RUNa Status|Set Failure.") == 1; }, 60000));
  EXPECT_EQ(agent.get(ADMIN_STATE + "1"), "INTEGER: 1");
}

// The uptime request's replies that reach the window: its values and its errors (both 2663/2665 with
// the uptime's attribute or request id), counted by a procedure put in front of the window's.
struct UptimeReplies {
  static inline WNDPROC next = nullptr;
  static inline int values = 0, errors = 0;
  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == 2663 && wp == 20) ++values;
    if (msg == 2665 && wp == 5) ++errors;
    return CallWindowProc(next, h, msg, wp, lp);
  }
  static void watch(HWND w) {
    values = errors = 0;
    next = reinterpret_cast<WNDPROC>(SetWindowPtr(w, GWL_WNDPROC, reinterpret_cast<LRESULT>(&proc)));
  }
};

TEST_F(RunaPeer, ADeviceThatDoesNotAnswerGivesOneReceptionFailurePerRunOfFailures) {
  // Nothing serves the device: the communities fall back to the describe community and every request
  // times out; the run of failures shows one box however many polls fail.
  HWND w = open(TWELVE);
  ASSERT_NE(w, 0);
  UptimeReplies::watch(w);
  ASSERT_TRUE(run_until([&] { return UptimeReplies::errors >= 3; }, 300000));
  EXPECT_EQ(count_boxes("RUNa Status|Reception Failure."), 1u);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(text(w, RUNA_C_RING), "");
  EXPECT_EQ(GetDlgItem(w, RUNA_C_RING15), 0);
  // The device answers: a good reply re-arms the box, and the next run of failures shows one more.
  Repeater r = in_service();
  ASSERT_TRUE(agent.start(r));
  ASSERT_TRUE(run_until([&] { return UptimeReplies::values >= 1; }, 120000));
  EXPECT_EQ(count_boxes("RUNa Status|Reception Failure."), 1u);
  agent.stop();
  const int before = UptimeReplies::errors;
  ASSERT_TRUE(run_until([&] { return UptimeReplies::errors >= before + 2; }, 300000));
  EXPECT_EQ(count_boxes("RUNa Status|Reception Failure."), 2u);
}

TEST_F(RunaPeer, RingPicturesMakeTheirRingPortCurrent) {
  const struct {
    WORD model;
    int first;
  } cases[] = {{TWELVE, 13}, {TWENTY_FOUR, 25}};
  Repeater r = polled_repeater();
  r.ports.resize(12);
  ASSERT_TRUE(agent.start(r));
  auto chassis = proc<decltype(&VCNGETCMTYNAME)>("CMTYREFS", "VCNGETCMTYNAME");
  for (const auto& c : cases) {
    HWND w = open(c.model);
    ASSERT_NE(w, 0);
    ASSERT_TRUE(run_until([&] { return GetDlgItem(w, RUNA_C_RING16) != 0; }, 60000)) << c.model;
    char community[64] = {};
    ASSERT_EQ(chassis(w, E_VCN_CHASSIS, community), VCN_OK);
    for (WORD ring : {RUNA_C_RING15, RUNA_C_RING16}) {
      win::menu_push_choice(RUNA_CMD_RING_STATUS);
      win::click_client(GetDlgItem(w, ring), 4, 4);
      run_for(50);
      const int port = c.first + ring - RUNA_C_RING15;
      EXPECT_EQ(GetWindowWord(w, RUNA_WW_PORT), port);
      const std::string details = tknwin_text("Token Ring Port Status");
      EXPECT_NE(details.find("board 1, port " + std::to_string(port)), std::string::npos) << details;
      DestroyWindow(FindWindow(TKNWIN_CLASS, "Token Ring Port Status"));
    }
    DestroyWindow(w);
  }
}

TEST_F(RunaPeer, AChassisWhoseCommunitiesCannotBeReadClosesTheWindow) {
  Repeater r;
  r.agent_community = false;
  r.name = "ring-silent";
  ASSERT_TRUE(agent.start(r));
  HWND w = open(TWELVE);
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return !IsWindow(w); }, 60000));
  size_t found = 0;
  for (const std::string& b : net_test::boxes()) found += b.rfind("RUNa Status|VCN", 0) == 0;
  EXPECT_EQ(found, 1u);
}

TEST_F(RunaPeer, TheConfigurationWindowSharesTheStatusWindowsReference) {
  HWND w = opened(TWELVE);
  ASSERT_NE(w, 0);
  DWORD ip;
  std::memcpy(&ip, LINUX_IP4, 4);
  auto create = proc<decltype(&RUNACONFIGCREATE)>("RUNA", "RUNACONFIGCREATE");
  HWND c = create(0, w, 7, 30, 30, &ip);
  ASSERT_NE(c, 0) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
  windows.push_back(c);
  ShowWindow(c, SW_SHOW);
  char title[64] = {};
  GetWindowText(c, title, sizeof title);
  EXPECT_STREQ(title, "RUNa Configuration");
  EXPECT_NE(GetDlgItem(c, 2), 0) << "title strip";
  EXPECT_EQ(text(c, 11), "Error Report Timer Delay :");
  // A check box toggles on each click; Help has no help yet; Cancel closes the window.
  for (UINT want : {BST_CHECKED, BST_UNCHECKED}) {
    win::click_client(GetDlgItem(c, 17), 5, 5);
    run_for(20);
    EXPECT_EQ(IsDlgButtonChecked(c, 17), want);
  }
  win::click_client(GetDlgItem(c, 20), 5, 5);
  run_for(50);
  EXPECT_EQ(count_boxes("RUNA Message|Help is not yet available"), 1u);
  win::click_client(GetDlgItem(c, 21), 5, 5);
  ASSERT_TRUE(run_until([&] { return !IsWindow(c); }, 5000));
  EXPECT_TRUE(IsWindow(w)) << "the status window keeps its reference";
  // Without a window whose reference it can share, it is not made.
  EXPECT_EQ(create(0, 0, 7, 30, 30, &ip), 0);
  EXPECT_EQ(count_boxes("RUNa Configuration|Can't Create Window"), 1u);
}

TEST_F(RunaPeer, CancelClosesTheWindow) {
  HWND w = opened(TWELVE);
  ASSERT_NE(w, 0);
  win::click_client(GetDlgItem(w, RUNA_C_CANCEL), 10, 10);
  ASSERT_TRUE(run_until([&] { return !IsWindow(w); }, 5000));
}

}  // namespace

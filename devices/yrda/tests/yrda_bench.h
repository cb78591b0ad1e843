// YRDA against snmpsim serving a recorded concentrator (writecache on the writable objects) on the
// recorded-agent bench: the status window, its board controls' cells and their menu choices. Needs root.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include <win16/input.h>
#include <win16/user_script.h>

#include "concentrator_recording.h"
#include "kord.h"
#include "recorded_bench.h"
#include "yrda.h"

namespace yrda_test {

using namespace peer_agent;

inline constexpr const char* COMMUNITY = "fddi";

// A chassis with the bridge board in slot 2 (whose name and version the secondary windows show) and
// the concentrator board in slot 3.
inline Concentrator bridge_and_concentrator() {
  Concentrator c;
  c.slots = {{2, 77, "FDDI-BRIDGE", 512}, {3, 34, "FDDI-CONC", 260}};
  return c;
}

class ConcentratorAgent : public RecordedAgent {
 public:
  ConcentratorAgent() : RecordedAgent(COMMUNITY) {}
  bool start(const Concentrator& c) { return serve(recording(c, COMMUNITY)); }
};

// One cell of a board control as the control keeps it.
struct Cell {
  WORD status;
  BYTE ler;
};

class YrdaBench : public RecordedBench {
 protected:
  YrdaBench() : RecordedBench({"YRDA"}) {}
  ProgramAgent& peer() override { return agent; }

  // The status window of the agent's device, shown.
  HWND open() {
    DWORD ip;
    std::memcpy(&ip, LINUX_IP4, 4);
    HWND w = s->proc<decltype(&YRDASTATUSCREATE)>("YRDA", "YRDASTATUSCREATE")(0, 10, 10, &ip, COMMUNITY);
    if (w) {
      windows.push_back(w);
      ShowWindow(w, SW_SHOW);
    }
    return w;
  }
  // Serves the concentrator and opens its window once the walk is over and every port has its state.
  HWND opened(const Concentrator& c, int boards, int cells) {
    if (!agent.start(c)) return 0;
    HWND w = open();
    if (!w) return 0;
    const bool ready = run_until(
        [&] {
          if (GetWindowWord(w, YRDA_WW_WALKED) != 1 || board_count(w) != boards) return false;
          int known = 0;
          for (int slot = 1; slot <= YRDA_SLOTS; ++slot)
            if (HWND b = GetDlgItem(w, slot - 1))
              for (int k = 0; k < cells_of(b); ++k) known += cell(w, slot, k).ler != 0;
          return known == cells;
        },
        90000);
    return ready ? w : 0;
  }
  // A picture of `w` in the screenshots folder, file `name`.
  static void screenshot(HWND w, const std::string& name) {
    const std::string dir = std::string(YRDA_SCREENSHOT_DIR);
    std::filesystem::create_directories(dir);
    win::screen_refresh();
    EXPECT_TRUE(win::screenshot_png(dir + "/" + name, w));
  }
  // The picture, with every text of `w` whole.
  static void whole_screenshot(HWND w, const std::string& name) {
    screenshot(w, name);
    EXPECT_EQ(win::text_cuts_in(w), "") << name;
  }
  // The window a menu item opens, chosen from the menu the status window's box drops (the
  // "Concentrator" or "Bridge" box), or 0 after the status window's creation box.
  HWND from_menu(HWND status, WORD box, WORD command, const char* window_class) {
    const size_t boxes = count_boxes("YRDA Status|Can't create window.");
    BringWindowToTop(status);  // the windows opened before may cover the box
    win::menu_push_choice(command);
    win::click_client(GetDlgItem(status, box), 20, 8);
    run_for(50);
    if (count_boxes("YRDA Status|Can't create window.") != boxes) return 0;
    HWND w = FindWindow(window_class, nullptr);
    if (w) windows.insert(windows.begin(), w);  // owned by the status window's parent, none here
    return w;
  }
  static int board_count(HWND w) {
    int n = 0;
    for (int slot = 1; slot <= YRDA_SLOTS; ++slot) n += GetDlgItem(w, slot - 1) != 0;
    return n;
  }
  // f(record) of a board control's locked record, or `none` when it has none.
  template <typename T, typename F>
  static T with_record(HWND b, T none, F f) {
    HGLOBAL g = b ? static_cast<HGLOBAL>(GetWindowWord(b, KORD_WW_RECORD)) : 0;
    auto* r = g ? static_cast<KORD_BOARDREC*>(GlobalLock(g)) : nullptr;
    if (!r) return none;
    const T v = f(*r);
    GlobalUnlock(g);
    return v;
  }
  static Cell cell(HWND w, int slot, int index) {
    return with_record(GetDlgItem(w, slot - 1), Cell{0xFFFF, 0},
                       [&](const KORD_BOARDREC& r) { return Cell{r.port[index].status, r.port[index].ler}; });
  }
  // The cell count a board control keeps.
  static int cells_of(HWND b) { return with_record(b, -1, [](const KORD_BOARDREC& r) { return static_cast<int>(r.ports); }); }
  static WORD board_mode(HWND w, int slot) {
    return with_record(GetDlgItem(w, slot - 1), WORD{0xFFFF}, [](const KORD_BOARDREC& r) { return r.mode; });
  }
  // A board control's menu choice, as the control tells its parent.
  static void board_menu(HWND w, WORD command, int slot, int cell_index) {
    SendMessage(w, KORDBOARD_NOTIFY, command, MAKELPARAM(static_cast<WORD>(cell_index), static_cast<WORD>(slot)));
  }

  ConcentratorAgent agent;
};

}  // namespace yrda_test

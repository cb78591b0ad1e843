// Which of a set of items the next pop-up menu shows grayed and which active: a menu script that reads
// their states and closes the menu with Escape.
#pragma once

#include <vector>

#include <win16/input.h>
#include <win16/user_script.h>
#include <windows.h>

namespace controls_test {

struct MenuStates {
  bool shown = false;
  std::vector<UINT> grayed, active;  // in the order asked; items the menu lacks are in neither
};

// For the next pop-up menu: `out` gets the states of `ids` (the pointers must outlive the menu).
inline void probe_next_menu(MenuStates& out, std::vector<UINT> ids) {
  win::menu_push_script([&out, ids](HWND, HMENU menu) {
    out.shown = true;
    for (UINT id : ids) {
      const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
      if (state != static_cast<UINT>(-1)) (state & MF_GRAYED ? out.grayed : out.active).push_back(id);
    }
    win::key_press(VK_ESCAPE);
  });
}

}  // namespace controls_test

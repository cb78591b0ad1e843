// Test steps a user takes on a board/port picture and a one-line prompt: a port's cell clicked with
// the picture's pop-up menu answering a choice, a box's pop-up menu dropped the same way, the next
// prompt answered, and the lines a list box shows.
#pragma once

#include <string>
#include <vector>

#include <windows.h>
#include <win16/input.h>
#include <win16/user_script.h>

#include "prompt_ids.h"
#include "slotview.h"

namespace controls_test {

// Activates `window` and clicks the centre of `port`'s cell of its picture `picture`; the pop-up
// menu that comes answers `choice`.
inline void click_picture_port(HWND window, HWND picture, WORD port, UINT choice) {
  win::menu_push_choice(choice);
  RECT cell{};
  SLOTVIEW_PORTARG arg{};
  arg.port = port;
  arg.rect = &cell;
  SendMessage(picture, WM_COMMAND, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&arg));
  SetActiveWindow(window);
  win::click((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
}

// Clicks `control` at (x, y) of its client area; the pop-up menu that comes answers `choice`.
inline void drop_menu(HWND control, int x, int y, UINT choice) {
  win::menu_push_choice(choice);
  win::click_client(control, x, y);
}

// The lines of list box `id` of `window`, in their order.
inline std::vector<std::string> list_lines(HWND window, int id) {
  std::vector<std::string> out;
  HWND list = GetDlgItem(window, id);
  for (LRESULT i = 0, n = SendMessage(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
    char t[64] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
    out.push_back(t);
  }
  return out;
}

// Answers the next prompt with `text` and OK; `offered`, when given, gets the text it offered.
inline void answer_next_prompt(const std::string& text, std::string* offered = nullptr) {
  win::dialog_push_script([text, offered](HWND dlg) {
    if (offered) {
      char t[64] = {};
      GetDlgItemText(dlg, PROMPT_ID_EDIT, t, sizeof t);
      *offered = t;
    }
    SetDlgItemText(dlg, PROMPT_ID_EDIT, text.c_str());
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
}

}  // namespace controls_test

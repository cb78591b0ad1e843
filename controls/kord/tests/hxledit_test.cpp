// The backplane connection editor run from the tests' chassis module: what the dialog opens with, what
// each choice makes of the working states and the picture, and what OK and Cancel hand back.
#include <array>

#include "kord_fixture.h"

namespace {

using kord_test::KordTest;

using Record = std::array<int16_t, KORD_HXLCONN_WORDS>;

// Slot 4 between two inserted boards, its both sides connected, all taking part in the ring picture.
Record connected_slot4() {
  Record w{};
  w[0] = 4;
  w[1] = 2, w[2] = 2, w[3] = 1;
  w[4] = 2, w[5] = 2, w[6] = 1;
  w[7] = 2, w[8] = 2, w[9] = 1;
  w[10] = 2, w[11] = 2, w[12] = 2;
  w[13] = 1, w[14] = 1;
  return w;
}

struct Seen {
  bool checked[6] = {};  // 103..108
  bool enabled[4] = {};  // 103..106
  std::string left, middle, right;
};

Seen look(HWND dlg) {
  Seen s;
  for (int i = 0; i < 6; ++i) s.checked[i] = IsDlgButtonChecked(dlg, HXL_ID_CONNECT_LEFT + i) != 0;
  for (int i = 0; i < 4; ++i) s.enabled[i] = IsWindowEnabled(GetDlgItem(dlg, HXL_ID_CONNECT_LEFT + i)) != 0;
  char t[16];
  GetDlgItemText(dlg, HXL_ID_LEFT_SLOT, t, sizeof t), s.left = t;
  GetDlgItemText(dlg, HXL_ID_MIDDLE_SLOT, t, sizeof t), s.middle = t;
  GetDlgItemText(dlg, HXL_ID_RIGHT_SLOT, t, sizeof t), s.right = t;
  return s;
}

class HxlEditTest : public KordTest {
 protected:
  // Runs the editor on `w`: clicks the items in `clicks` in order, looks at the dialog after them, then
  // presses `close`; returns the editor's result.
  int run(Record& w, std::vector<int> clicks, int close, Seen* seen = nullptr) {
    win::dialog_push_script([&](HWND dlg) {
      for (int id : clicks) press(dlg, id);
      if (seen) *seen = look(dlg);
      // The standard ids have no button in the template: they come as commands (Enter, Esc).
      if (close == IDOK || close == IDCANCEL) SendMessage(dlg, WM_COMMAND, close, 0);
      else press(dlg, close);
    });
    return K(EDITHXLCONNECTIONS)(m_host, chassis(), w.data());
  }
};

TEST_F(HxlEditTest, OpensWithTheRecordsStates) {
  struct Case {
    const char* what;
    Record w;
    bool checked[6];
    bool enabled[4];
    const char *left, *right;
  };
  Record bypassed = connected_slot4();
  bypassed[6] = 2;
  Record left_fixed = connected_slot4();
  left_fixed[4] = 3, left_fixed[5] = 1;
  Record no_left = connected_slot4();
  no_left[3] = 0, no_left[10] = 0;
  Record slot2 = connected_slot4();
  slot2[0] = 2, slot2[12] = 0;
  const Case cases[] = {
      {"connected", connected_slot4(), {1, 0, 1, 0, 0, 1}, {1, 1, 1, 1}, "5", "3"},
      {"bypassed", bypassed, {1, 0, 1, 0, 1, 0}, {0, 0, 0, 0}, "5", "3"},
      {"left not connectable", left_fixed, {0, 1, 0, 1, 0, 1}, {0, 0, 1, 1}, "5", "3"},
      {"no board on the left", no_left, {1, 0, 1, 0, 0, 1}, {0, 0, 1, 1}, "", "3"},
      {"slot 2", slot2, {1, 0, 1, 0, 0, 1}, {1, 1, 0, 0}, "3", ""},
  };
  for (const Case& c : cases) {
    Record w = c.w;
    Seen s;
    EXPECT_EQ(run(w, {}, HXL_ID_OK, &s), 0) << c.what;  // OK without a change
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.checked[i], c.checked[i]) << c.what << " radio " << 103 + i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.enabled[i], c.enabled[i]) << c.what << " button " << 103 + i;
    EXPECT_EQ(s.left, c.left) << c.what;
    EXPECT_EQ(s.middle, std::to_string(c.w[0])) << c.what;
    EXPECT_EQ(s.right, c.right) << c.what;
    EXPECT_EQ(w, c.w) << c.what;
  }
}

TEST_F(HxlEditTest, InsertEnablesTheUsableSidesByTheSameRuleAsOpening) {
  struct Case {
    int16_t slot, w3, w4, w5;
    bool enabled[4];
  } cases[] = {{4, 1, 1, 1, {1, 1, 1, 1}}, {4, 0, 1, 1, {0, 0, 1, 1}}, {4, 1, 3, 3, {0, 0, 0, 0}},
               {2, 1, 1, 1, {1, 1, 0, 0}}, {1, 1, 1, 1, {1, 1, 0, 0}}, {3, 1, 1, 1, {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    Record w = connected_slot4();
    w[0] = c.slot, w[3] = c.w3, w[4] = c.w4, w[5] = c.w5, w[6] = 2;
    Seen opened, inserted;
    win::dialog_push_script([&](HWND dlg) {
      press(dlg, HXL_ID_INSERT);
      inserted = look(dlg);
      press(dlg, HXL_ID_BYPASS);
      press(dlg, HXL_ID_CANCEL);
    });
    K(EDITHXLCONNECTIONS)(m_host, chassis(), w.data());
    Record again = w;
    again[6] = 1;
    run(again, {}, HXL_ID_CANCEL, &opened);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(inserted.enabled[i], c.enabled[i]) << "slot " << c.slot << " button " << 103 + i;
      EXPECT_EQ(opened.enabled[i], c.enabled[i]) << "slot " << c.slot << " button " << 103 + i;
    }
  }
}

TEST_F(HxlEditTest, OkHandsBackTheChangedStatesAndCancelLeavesTheRecord) {
  struct Case {
    const char* what;
    std::vector<int> clicks;
    int close;
    int result;
    int16_t w4, w5, w6;
  } cases[] = {
      {"disconnect left, OK", {HXL_ID_DISCONNECT_LEFT}, HXL_ID_OK, 1, 1, 2, 1},
      {"disconnect left, Cancel", {HXL_ID_DISCONNECT_LEFT}, HXL_ID_CANCEL, 0, 2, 2, 1},
      {"bypass, OK", {HXL_ID_BYPASS}, IDOK, 1, 2, 2, 2},
      {"bypass and insert again, OK", {HXL_ID_BYPASS, HXL_ID_INSERT}, HXL_ID_OK, 0, 2, 2, 1},
      {"disconnect right, Esc-style Cancel", {HXL_ID_DISCONNECT_RIGHT}, IDCANCEL, 0, 2, 2, 1},
      {"disconnect and connect right, OK", {HXL_ID_DISCONNECT_RIGHT, HXL_ID_CONNECT_RIGHT}, HXL_ID_OK, 0, 2, 2, 1},
  };
  for (const Case& c : cases) {
    Record w = connected_slot4();
    const Record before = w;
    EXPECT_EQ(run(w, c.clicks, c.close), c.result) << c.what;
    EXPECT_EQ(w[4], c.w4) << c.what;
    EXPECT_EQ(w[5], c.w5) << c.what;
    EXPECT_EQ(w[6], c.w6) << c.what;
    for (int i = 0; i < KORD_HXLCONN_WORDS; ++i)
      if (i < 4 || i > 6) {
        EXPECT_EQ(w[i], before[i]) << c.what << " word " << i;
      }
  }
}

// The picture follows the working states. Bypass with both sides connected and both neighbours in the
// picture draws M's bypass line and keeps the neighbours' lines; with the right side disconnected it
// clears every bypass line.
TEST_F(HxlEditTest, BypassDrawsOrClearsTheBypassLines) {
  struct Case {
    const char* what;
    int16_t w5;
    bool lines;
  } cases[] = {{"both sides connected", 2, true}, {"right side disconnected", 1, false}};
  for (const Case& c : cases) {
    Record w = connected_slot4();
    w[5] = c.w5;
    w[15] = 1, w[17] = 1, w[19] = 1, w[20] = c.w5 == 2, w[21] = 1, w[22] = 1;
    COLORREF l = 0, m = 0, r = 0;
    win::dialog_push_script([&](HWND dlg) {
      press(dlg, HXL_ID_BYPASS);
      win::screen_refresh();
      // The bypass lines at y 58, each probed away from the arcs that meet it.
      l = pixel(dlg, 67, 58), m = pixel(dlg, 127, 58), r = pixel(dlg, 187, 58);
      press(dlg, HXL_ID_CANCEL);
    });
    K(EDITHXLCONNECTIONS)(m_host, chassis(), w.data());
    const COLORREF black = RGB(0, 0, 0);
    EXPECT_EQ(l == black, c.lines) << c.what;
    EXPECT_EQ(m == black, c.lines) << c.what;
    EXPECT_EQ(r == black, c.lines) << c.what;
  }
}

TEST_F(HxlEditTest, LooksLikeTheBackplaneBetweenTwoBoards) {
  Record w = connected_slot4();
  w[10] = 4, w[11] = 2, w[12] = 3;  // L connected right, M fully, R connected left
  w[17] = 1, w[19] = 1, w[20] = 1, w[22] = 1;
  win::dialog_push_script([&](HWND dlg) {
    win::pump_messages();
    expect_golden(dlg, "kord-hxledit");
    press(dlg, HXL_ID_CANCEL);
  });
  K(EDITHXLCONNECTIONS)(m_host, chassis(), w.data());
}

}  // namespace

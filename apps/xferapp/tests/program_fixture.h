// XFERAPP started as a program of a session of the test, the test playing the platform window that
// its command line names: every message it gets is recorded, and its answers are the test's to set.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "appenrol/appenrol.h"
#include "maprecord.h"
#include "net_session.h"
#include "netbytes.h"
#include "ovlib.h"
#include "xferapp.h"

namespace xferapp_test {

struct PlatformMessage {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  // OV_MSG_ADDMENUITEM: the block's fields.
  int16_t position = 0;
  WORD command = 0, kind = 0, flags = 0;
  std::string text;
};

struct Platform {
  std::vector<PlatformMessage> got;
  std::map<UINT, LRESULT> answers;  // result of a message (0 unless set)
  std::map<WORD, LRESULT> symbol_answers;  // result of OV_MSG_REGSYMBOLTYPE by symbol type
  WORD selected_object = 0, selected_symbol = 0;
};

inline Platform& platform() {
  static Platform p;
  return p;
}

inline LRESULT platform_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg < OV_MSG_REGISTERAPP || msg > OV_MSG_ADDMENUITEM) return DefWindowProc(h, msg, wp, lp);
  Platform& p = platform();
  PlatformMessage m{msg, wp, lp};
  if (msg == OV_MSG_ADDMENUITEM) {
    const BYTE* block = static_cast<const BYTE*>(GlobalLock(HIWORD(lp)));
    if (block) {
      m.position = static_cast<int16_t>(netbytes::le16(block + OV_MENU_OFF_POSITION));
      m.command = netbytes::le16(block + OV_MENU_OFF_COMMAND);
      m.kind = netbytes::le16(block + OV_MENU_OFF_KIND);
      m.flags = netbytes::le16(block + OV_MENU_OFF_FLAGS);
      m.text = reinterpret_cast<const char*>(block + OV_MENU_OFF_TEXT);
      GlobalUnlock(HIWORD(lp));
    }
  }
  if (msg == OV_MSG_GETSELECTION && p.answers[msg] == 0) {
    BYTE* sel = reinterpret_cast<BYTE*>(lp);
    netbytes::put_le16(sel + OV_SEL_OFF_OBJECT, p.selected_object);
    netbytes::put_le16(sel + OV_SEL_OFF_SYMBOL, p.selected_symbol);
  }
  p.got.push_back(m);
  if (msg == OV_MSG_REGSYMBOLTYPE && p.symbol_answers.count(HIWORD(lp))) return p.symbol_answers[HIWORD(lp)];
  return p.answers[msg];
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = std::make_unique<net_test::StackSession>(net_test::Build::Card3c503);
    ASSERT_TRUE(s->started());
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
    registered = true;
    ASSERT_GE(s->load("OVLIB"), 32);
    ASSERT_EQ(ov<decltype(&OV_DBOPEN)>("OV_DBOPEN")(nullptr, OV_MODE_READWRITE, &db), OV_OK);
    platform() = Platform{};
    WNDCLASS wc{};
    wc.lpfnWndProc = platform_proc;
    wc.lpszClassName = "TestPlatform";
    RegisterClass(&wc);
    window = CreateWindow("TestPlatform", "platform", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    win::msgbox_clear();
  }
  void TearDown() override {
    if (exit_code && *exit_code < 0 && comm()) {
      SendMessage(comm(), WM_CLOSE, 0, 0);
      run_until([&] { return *exit_code >= 0; });
    }
    if (window) DestroyWindow(window);
    UnregisterClass("TestPlatform", 0);
    if (db) ov<decltype(&OV_DBCLOSE)>("OV_DBCLOSE")(db);
    if (registered) s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
    s.reset();
  }

  template <typename F>
  F ov(const char* name) {
    return s->proc<F>("OVLIB", name);
  }

  void put_object(WORD id, WORD symbol, const ovmap::ObjectFields& f) {
    BYTE key[OV_KEY_SIZE];
    ASSERT_EQ(ov<decltype(&OV_BUILDKEY)>("OV_BUILDKEY")(symbol, id, key), OV_OK);
    const ovmap::Record r = ovmap::make_record(f);
    ASSERT_EQ(ov<decltype(&OV_DBWRITE)>("OV_DBWRITE")(db, key, r.data()), OV_OK);
  }

  std::string command_line(int instance_number = 7, LPARAM platform_window = -1, int cookie = 4321) const {
    const LPARAM w = platform_window == -1 ? window : platform_window;
    return "C:\\OV\\BIN\\XFERAPP.EXE 0 " + std::to_string(instance_number) + " " + std::to_string(w) + " " +
           std::to_string(cookie);
  }

  void start(const std::string& cmdline) {
    exit_code = std::make_shared<int>(-1);
    win::session_start_program("XFERAPP", cmdline, SW_SHOWNORMAL, nullptr, nullptr,
                               [code = exit_code](int c) { *code = c; });
  }
  // Starts the program and runs until it has completed its start-up (or ended).
  bool start_and_wait(const std::string& cmdline) {
    start(cmdline);
    return run_until([&] { return *exit_code >= 0 || !of(OV_MSG_INITCOMPLETE).empty(); });
  }
  bool ended() const { return exit_code && *exit_code >= 0; }
  HWND comm(int instance_number = 7) const {
    return FindWindow((std::string(XFERAPP_COMM_CLASS_PREFIX) + std::to_string(instance_number)).c_str(), nullptr);
  }

  void step() {
    s->poll();
    win::clock_advance(10);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
  }
  template <typename Done>
  bool run_until(Done done, DWORD real_ms = 60000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(real_ms);
    while (!done() && std::chrono::steady_clock::now() < end) step();
    return done();
  }
  // Runs until a box has been shown (the error-box server shows its texts after the sender is answered).
  bool wait_boxes(size_t n) {
    return run_until([&] { return win::msgbox_records().size() >= n; });
  }

  static std::vector<PlatformMessage> of(UINT msg) {
    std::vector<PlatformMessage> out;
    for (const auto& m : platform().got)
      if (m.msg == msg) out.push_back(m);
    return out;
  }
  std::string event_log() const {
    std::ifstream in(s->host("c/ov/data/ovevents.log"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::unique_ptr<net_test::StackSession> s;
  bool registered = false;
  WORD db = 0;
  HWND window = 0;
  std::shared_ptr<int> exit_code;
};

}  // namespace xferapp_test

// TESKPOLL's polling-application interface: one registered outside window, shared by every task of
// the session, told of each agent's polled targets (a record in the module's local heap for the
// length of a SendMessage) and of each target's state.
#include <cstdio>
#include <cstring>

#include "handylib.h"
#include "teskpoll.h"

namespace {

HWND g_application = 0;

// The four octets of an address in memory order, and their "%u.%u.%u.%u" text.
void fill_half(DWORD address, BYTE (&ip)[4], char (&text)[16]) {
  std::memcpy(ip, &address, sizeof ip);
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
}

struct Halves {
  const DWORD* agent;
  const DWORD* target;
};

// Sends one poll-table operation with the halves that apply and returns the application's answer.
int16_t tell_poll_table(WPARAM operation, Halves halves) {
  if (!g_application) return TESK_NO_APPLICATION;
  const HLOCAL handle = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(TESKPOLLADDR));
  if (!handle) return TESK_FAILURE;
  auto* record = static_cast<TESKPOLLADDR*>(LocalLock(handle));
  int16_t result = TESK_FAILURE;
  if (record) {
    if (halves.agent) fill_half(*halves.agent, record->agent_ip, record->agent_text);
    if (halves.target) fill_half(*halves.target, record->target_ip, record->target_text);
    if (!IsWindow(g_application)) {
      result = TESK_BAD_WINDOW;
    } else {
      const auto answer = static_cast<LONG>(
          SendMessage(g_application, TESK_MSG_POLLTABLE, operation, reinterpret_cast<LPARAM>(record)));
      if (operation == TESK_POLLTABLE_ADD)
        result = answer == TESK_ADD_ACCEPTED ? TESK_OK : answer == TESK_ADD_NOT_HELD ? TESK_NOT_HELD : TESK_FAILURE;
      else
        result = answer != 0 ? TESK_OK : TESK_FAILURE;
    }
    LocalUnlock(handle);
  }
  LocalFree(handle);
  return result;
}

int16_t tell_target_state(WPARAM state, DWORD target) {
  if (g_application) SendMessage(g_application, TESK_MSG_TARGETSTATE, state, static_cast<LPARAM>(IPSWAPLONG(target)));
  return 1;
}

}  // namespace

extern "C" {

int16_t TESKREGISTERPOLLINGAPPLICATION(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return TESK_BAD_WINDOW;
  // A registered window that has gone no longer holds the place, so a restarted application can
  // register again.
  if (g_application && IsWindow(g_application)) return TESK_ALREADY_ONE;
  g_application = hwnd;
  return TESK_OK;
}

int16_t TESKUNREGISTERPOLLINGAPPLICATION(HWND hwnd) {
  if (!g_application) return TESK_NO_APPLICATION;
  if (hwnd != g_application) return TESK_BAD_WINDOW;
  g_application = 0;
  return TESK_OK;
}

HWND TESKGETPOLLINGAPPLICATIONHANDLE() { return g_application; }

int16_t TESKPINGADDPOLLEDDEVICE(DWORD agent, DWORD target) {
  return tell_poll_table(TESK_POLLTABLE_ADD, {&agent, &target});
}

int16_t TESKPINGDELETEPOLLEDDEVICE(DWORD target) { return tell_poll_table(TESK_POLLTABLE_DELETE, {nullptr, &target}); }

int16_t TESKPINGDELETETESKAGENT(DWORD agent) { return tell_poll_table(TESK_POLLTABLE_DELETE_AGENT, {&agent, nullptr}); }

int16_t TESKPINGTARGETOK(DWORD target) { return tell_target_state(TESK_TARGET_ANSWERS, target); }

int16_t TESKPINGTARGETALARM(DWORD target) { return tell_target_state(TESK_TARGET_ALARM, target); }

}  // extern "C"

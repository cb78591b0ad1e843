// The shared poll timer: 64 slots of every task, counted down by system timers, each due window
// sent WM_TIMER with a zero timer id. Device windows poll with it; the request engine's one-second
// clock and the date editor's auto-repeat are slots too.
#include "handylib.h"

#include <cstring>

#include "settings.h"

namespace {

// A slot counts ticks of its own unit: seconds for INTERVALTIMER_CREATE and POLLTIMER_CREATE,
// milliseconds for MILLISECTIMER_CREATE. Each unit has its own system timer, so one kind of client
// never changes the other's period.
enum Unit { kSeconds = 0, kMillis = 1, kUnits = 2 };
constexpr UINT kPeriod[kUnits] = {1000, 1};

struct Slot {
  HWND hwnd;
  int32_t countdown;
  int32_t reload;
  Unit unit;
};

struct SystemTimer {
  UINT id;       // 0 = none
  HTASK owner;   // the task that serves it from its message loop
};

struct PollService {
  bool active = false;
  Slot slots[POLLTIMER_SLOTS] = {};
  SystemTimer timers[kUnits] = {};
  FARPROC callback = nullptr;
  int16_t cached_interval = 0;  // platform BackgroundInterval, 0 = not read yet
};

// One table for all tasks, as the library's one data segment.
PollService g_poll;

bool unit_in_use(Unit u) {
  for (const Slot& s : g_poll.slots)
    if (s.hwnd && s.unit == u) return true;
  return false;
}

bool any_in_use() { return unit_in_use(kSeconds) || unit_in_use(kMillis); }

// The kernel hands a library's windowless timer to another task when the task that made it ends, so
// ticks go on for the other clients. A timer whose maker has ended is taken over by the creating task
// (the old one, if it still exists, is killed first), so it never counts twice.
bool timer_alive(const SystemTimer& t) { return t.id != 0 && IsTask(t.owner); }

bool ensure_timer(Unit u) {
  SystemTimer& t = g_poll.timers[u];
  if (timer_alive(t)) return true;
  if (t.id) KillTimer(0, t.id);
  t.id = 0;
  if (!g_poll.callback) {
    g_poll.callback = MakeProcInstance(reinterpret_cast<FARPROC>(POLLTIMERPROC), win_module_instance);
    if (!g_poll.callback) return false;
  }
  t.id = SetTimer(0, 0, kPeriod[u], reinterpret_cast<TIMERPROC>(g_poll.callback));
  if (!t.id) {
    if (!timer_alive(g_poll.timers[1 - u])) {
      FreeProcInstance(g_poll.callback);
      g_poll.callback = nullptr;
    }
    return false;
  }
  t.owner = GetCurrentTask();
  return true;
}

int16_t create_slot(HWND hwnd, LONG ticks, Unit unit) {
  if (!g_poll.active) {
    g_poll.active = true;
    std::memset(g_poll.slots, 0, sizeof g_poll.slots);
  }
  int free_slot = -1;
  for (int i = 0; i < POLLTIMER_SLOTS && free_slot < 0; ++i)
    if (!g_poll.slots[i].hwnd) free_slot = i;
  if (free_slot < 0) return POLLTIMER_FULL;
  if (!ensure_timer(unit)) return POLLTIMER_NO_TIMER;
  // A count of 0 or below would never fall due again; such a slot ticks on every expiry.
  const int32_t count = ticks < 1 ? 1 : ticks;
  Slot& s = g_poll.slots[free_slot];
  s.reload = s.countdown = count;
  s.unit = unit;
  s.hwnd = hwnd;
  return POLLTIMER_OK;
}

// Kills the system timers no slot needs any more; the service ends when neither is left.
void release_idle_timers() {
  for (int u = 0; u < kUnits; ++u) {
    SystemTimer& t = g_poll.timers[u];
    if (!t.id || unit_in_use(static_cast<Unit>(u))) continue;
    if (KillTimer(0, t.id) || !IsTask(t.owner)) t = SystemTimer{};
  }
  if (!any_in_use() && !g_poll.timers[kSeconds].id && !g_poll.timers[kMillis].id) {
    if (g_poll.callback) FreeProcInstance(g_poll.callback);
    g_poll.callback = nullptr;
    g_poll.active = false;
  }
}

}  // namespace

extern "C" {

int16_t INTERVALTIMER_CREATE(HWND hwnd, LONG ticks) { return create_slot(hwnd, ticks, kSeconds); }

int16_t MILLISECTIMER_CREATE(HWND hwnd, LONG ticks) { return create_slot(hwnd, ticks, kMillis); }

int16_t POLLTIMER_CREATE(HWND hwnd) {
  if (g_poll.cached_interval == 0) {
    const std::string ini = handylib::platform_ini_path(" ");
    g_poll.cached_interval =
        static_cast<int16_t>(GetPrivateProfileInt("OpenView", "BackgroundInterval", 1, ini.c_str()));
  }
  return INTERVALTIMER_CREATE(hwnd, g_poll.cached_interval);
}

int16_t POLLTIMER_DESTROY(HWND hwnd) {
  if (!g_poll.active) return 0;
  for (Slot& s : g_poll.slots) {
    if (s.hwnd != hwnd || !hwnd) continue;
    s.hwnd = 0;
    s.countdown = 0;
    release_idle_timers();
    return 0;
  }
  return 0;
}

void POLLTIMERPROC(HWND, UINT, UINT id, DWORD) {
  if (!g_poll.active || !id) return;
  Unit unit;
  if (id == g_poll.timers[kSeconds].id) {
    unit = kSeconds;
  } else if (id == g_poll.timers[kMillis].id) {
    unit = kMillis;
  } else {
    return;
  }
  for (int i = 0; i < POLLTIMER_SLOTS; ++i) {
    Slot& s = g_poll.slots[i];
    if (!s.hwnd || s.unit != unit) continue;
    s.countdown = static_cast<int32_t>(static_cast<uint32_t>(s.countdown) - 1u);
    if (s.countdown != 0) continue;
    s.countdown = s.reload;
    const HWND target = s.hwnd;
    if (IsWindow(target)) {
      SendMessage(target, WM_TIMER, 0, 0);
    } else {
      POLLTIMER_DESTROY(target);
    }
    if (!g_poll.active) return;
  }
}

}  // extern "C"

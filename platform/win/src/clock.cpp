// The session's one clock and its timers. GetTickCount, window and system timers (and, through the
// session interface, BIOS ticks and the real-time clock) all read it; in tests it moves by hand.
#include <algorithm>
#include <chrono>
#include <ctime>

#include "core.h"

namespace win {

namespace {

struct ClockState {
  ClockMode mode = ClockMode::Real;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  DWORD manual_now = 0;
  int64_t wall_base_ms = 0;  // wall time at tick 0
  bool wall_set = false;     // set by hand (local time as given), else UTC from the system clock
};

ClockState& clock_state() {
  static ClockState c;
  return c;
}

int64_t system_wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

constexpr int kMaxTimers = 32;

bool timer_matches(const Timer& t, HWND filter, UINT lo, UINT hi) {
  if (filter && t.hwnd != filter) return false;
  if (lo || hi) return WM_TIMER >= lo && WM_TIMER <= hi;
  return true;
}

}  // namespace

void clock_reset(ClockMode mode) {
  auto& c = clock_state();
  c.mode = mode;
  c.start = std::chrono::steady_clock::now();
  c.manual_now = 0;
  c.wall_base_ms = system_wall_ms();
  c.wall_set = false;
  ::tzset();  // TZ as it is now
}

bool clock_manual() { return clock_state().mode == ClockMode::Manual; }

DWORD clock_now() {
  auto& c = clock_state();
  if (c.mode == ClockMode::Manual) return c.manual_now;
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - c.start).count());
}

// A PC's clock keeps local time: the system's time is shifted by the zone's offset at that moment.
int64_t clock_wall_ms() {
  const auto& c = clock_state();
  const int64_t ms = c.wall_base_ms + clock_now();
  if (c.wall_set) return ms;
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return ms;
  return ms + static_cast<int64_t>(tm.tm_gmtoff) * 1000;
}

void clock_set_wall(int64_t unix_ms) {
  clock_state().wall_base_ms = unix_ms - clock_now();
  clock_state().wall_set = true;
}

DWORD clock_next_due() {
  DWORD now = clock_now();
  DWORD best = 0xFFFFFFFF;
  int32_t best_delta = INT32_MAX;
  for (const Timer& t : kernel().timers) {
    if (t.pending) continue;
    int32_t delta = static_cast<int32_t>(t.due - now);
    if (delta < best_delta) {
      best_delta = delta;
      best = t.due;
    }
  }
  return best;
}

int timers_fire_due() {
  DWORD now = clock_now();
  int fired = 0;
  for (Timer& t : kernel().timers) {
    if (static_cast<int32_t>(now - t.due) < 0) continue;
    if (!t.pending) ++fired;
    t.pending = true;  // coalesced: one WM_TIMER however many periods passed
    t.due += t.period;
    if (static_cast<int32_t>(now - t.due) >= 0) t.due = now + t.period;
  }
  return fired;
}

bool timer_pending_for(const Task* task, HWND filter, UINT lo, UINT hi) {
  for (const Timer& t : kernel().timers)
    if (t.pending && t.task == task && timer_matches(t, filter, lo, hi)) return true;
  return false;
}

bool timer_take(Task* task, HWND filter, UINT lo, UINT hi, MSG* msg) {
  for (Timer& t : kernel().timers) {
    if (!t.pending || t.task != task || !timer_matches(t, filter, lo, hi)) continue;
    t.pending = false;
    msg->hwnd = t.hwnd;
    msg->message = WM_TIMER;
    msg->wParam = t.id;
    msg->lParam = reinterpret_cast<LPARAM>(t.proc);
    msg->time = clock_now();
    msg->pt = POINT{0, 0};
    return true;
  }
  return false;
}

void timers_kill_for_window(HWND hwnd) {
  auto& v = kernel().timers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == hwnd; }), v.end());
}

// A windowless timer made by a library serves the library's clients in every task (a shared poll
// timer, say), so it outlives the task that happened to make it: another living task serves it from
// then on. Every other timer of the task dies with it.
void timers_kill_for_task(Task* task) {
  auto& k = kernel();
  Task* heir = nullptr;
  for (auto& t : k.tasks) {
    Task* c = t.get();
    if (c == task || c->state == TaskState::Done || c->killed) continue;
    if (!heir || (heir->adopted && !c->adopted)) heir = c;
  }
  auto& v = k.timers;
  for (Timer& t : v)
    if (t.task == task && !t.hwnd && t.library && heir) t.task = heir;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return t.task == task; }), v.end());
}

void timers_kill_for_module(HMODULE module) {
  auto& v = kernel().timers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return t.library && t.library == module; }),
          v.end());
}

int clock_advance(DWORD ms) {
  auto& c = clock_state();
  if (c.mode != ClockMode::Manual) return 0;
  const DWORD target = c.manual_now + ms;
  int delivered = 0;
  run_until_idle();
  for (;;) {
    DWORD due = clock_next_due();
    bool in_range = due != 0xFFFFFFFF && static_cast<int32_t>(target - due) >= 0;
    if (!in_range) break;
    if (static_cast<int32_t>(due - c.manual_now) > 0) c.manual_now = due;
    delivered += timers_fire_due();
    run_until_idle();
  }
  c.manual_now = target;
  delivered += timers_fire_due();
  run_until_idle();
  return delivered;
}

}  // namespace win

using namespace win;

extern "C" {

DWORD GetTickCount(void) { return clock_now(); }
DWORD GetCurrentTime(void) { return clock_now(); }

UINT SetTimer(HWND hwnd, UINT id, UINT timeout, TIMERPROC proc) {
  auto& k = kernel();
  Task* task = nullptr;
  if (hwnd) {
    Window* w = find_window(hwnd);
    if (!w) return 0;
    task = w->task;
  } else {
    task = current_task();
  }
  if (!task) return 0;
  const UINT period = timeout == 0 ? 1 : timeout;
  if (hwnd) {
    for (Timer& t : k.timers)
      if (t.hwnd == hwnd && t.id == id) {
        t.period = period;
        t.proc = proc;
        t.due = clock_now() + period;
        t.pending = false;
        return id ? id : 1;
      }
  }
  if (static_cast<int>(k.timers.size()) >= kMaxTimers) return 0;
  Timer t;
  t.hwnd = hwnd;
  t.task = task;
  t.period = period;
  t.proc = proc;
  t.due = clock_now() + period;
  if (!hwnd) t.library = library_of_code(reinterpret_cast<const void*>(proc));
  if (hwnd) {
    t.id = id;
  } else {
    // System timers get an id of their own, distinct from the live ones.
    for (;;) {
      UINT candidate = k.next_system_timer++;
      if (candidate == 0) continue;
      bool used = false;
      for (const Timer& o : k.timers)
        if (!o.hwnd && o.id == candidate) used = true;
      if (!used) {
        t.id = candidate;
        break;
      }
    }
  }
  k.timers.push_back(t);
  return hwnd ? (id ? id : 1) : t.id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& v = kernel().timers;
  auto kill = [&](UINT which) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->hwnd == hwnd && it->id == which) {
        v.erase(it);
        return true;
      }
    return false;
  };
  // SetTimer(hwnd, 0, ...) answered 1 (0 means failure): that id kills it too.
  return kill(id) || (hwnd && id == 1 && kill(0)) ? TRUE : FALSE;
}

}  // extern "C"

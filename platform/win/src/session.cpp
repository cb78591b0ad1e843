// The session: one process is one Windows session. Starting it adopts the calling thread as the first
// task, sets the root, the clock and the desktop; ending it asks the windows, ends the tasks and frees
// the modules.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core.h"
#include "kernel_internal.h"
#include "resource_objects.h"

namespace win {

namespace {

struct SessionState {
  bool active = false;
  SessionOptions options;
};

SessionState& state() {
  static SessionState s;
  return s;
}

struct LayerHooks {
  std::function<void()> on_start;
  std::function<void()> on_end;
};

std::vector<LayerHooks>& layer_hooks() {
  static std::vector<LayerHooks> v;
  return v;
}

LRESULT desktop_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE) return 0;  // the desktop is not closed
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

bool session_start(const SessionOptions& options) {
  auto& s = state();
  if (s.active) return false;
  s.options = options;
  if (s.options.root.empty()) s.options.root = default_session_root();
  while (s.options.root.size() > 1 && s.options.root.back() == '/') s.options.root.pop_back();
  if (!session_root_init(s.options.root)) return false;
  paths_set_root(s.options.root);
  paths_reset_current();
  clock_reset(s.options.clock);
  if (!s.options.debug_output.empty()) debug_set_output(s.options.debug_output);
  s.active = true;
  ++kernel().looks;  // what was kept before is looked at again
  adopt_current_thread("SESSION");

  WNDCLASS wc{};
  wc.lpfnWndProc = desktop_proc;
  wc.lpszClassName = "#32769";
  register_system_class(&wc);
  auto& k = kernel();
  k.desktop = CreateWindow("#32769", "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, s.options.screen_width,
                           s.options.screen_height, 0, 0, 0, nullptr);
  // The desktop is not among the top-level windows that FindWindow and EnumWindows see.
  k.top_level.erase(std::remove(k.top_level.begin(), k.top_level.end(), k.desktop), k.top_level.end());
  if (Window* d = find_window(k.desktop)) {
    d->style |= WS_VISIBLE;
    d->task = nullptr;
  }
  // A layer a start hook brings in runs its own start hook when it registers (see below).
  const size_t registered = layer_hooks().size();
  for (size_t i = 0; i < registered; ++i)
    if (auto start = layer_hooks()[i].on_start) start();
  return true;
}

void session_add_hooks(std::function<void()> on_start, std::function<void()> on_end) {
  layer_hooks().push_back(LayerHooks{on_start, std::move(on_end)});
  if (state().active && on_start) on_start();
}

bool session_active() { return state().active; }

const SessionOptions& session_options() { return state().options; }

namespace {

// WM_QUERYENDSESSION to every top-level window, then WM_ENDSESSION with the answer.
bool windows_agree_to_end() {
  auto& k = kernel();
  std::vector<HWND> tops = k.top_level;
  for (HWND h : tops)
    if (IsWindow(h) && !SendMessage(h, WM_QUERYENDSESSION, 0, 0)) {
      for (HWND o : tops)
        if (IsWindow(o)) SendMessage(o, WM_ENDSESSION, FALSE, 0);
      return false;
    }
  tops = k.top_level;
  for (HWND h : tops)
    if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, TRUE, 0);
  return true;
}

}  // namespace

bool session_query_end() {
  if (!windows_agree_to_end()) return false;
  end_all_tasks();
  return true;
}

bool session_end_programs() {
  if (!windows_agree_to_end()) return false;
  for (auto& t : kernel().tasks)
    if (!t->adopted && t->state != TaskState::Done) {
      t->quit_pending = true;
      t->quit_code = 0;
    }
  return true;
}

void session_end() {
  auto& s = state();
  if (!s.active) return;
  auto& k = kernel();
  auto& hooks = layer_hooks();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if (it->on_end) it->on_end();
  std::vector<HWND> tops = k.top_level;
  for (HWND h : tops)
    if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, TRUE, 0);
  end_all_tasks();
  Task* me = current_task();
  if (me) task_cleanup(me);
  // Windows that outlived their tasks (children of others, the desktop).
  for (int guard = 0; guard < 100000 && !k.windows.empty(); ++guard) DestroyWindow(k.windows.begin()->first);
  k.windows.clear();
  k.top_level.clear();
  modules_unload_all();
  k.classes.clear();
  k.timers.clear();
  {
    std::lock_guard lk(k.mutex);
    k.tasks.clear();
    k.finished.clear();
    k.ended_pending = false;
    k.current = nullptr;
    k.external.clear();
    k.external_pending = false;
  }
  watches_clear();
  k.desktop = k.focus = k.active = k.capture = k.sysmodal = 0;
  k.hooks = DisplayHooks{};
  k.post_fail_count = k.post_fail_skip = 0;
  res::resources_reset();
  memory_reset();
  interaction_reset();
  s.active = false;
  extern void reset_current_thread();
  reset_current_thread();
}

void session_post_external(std::function<void()> work) {
  auto& k = kernel();
  bool wake = false;
  {
    std::lock_guard lk(k.mutex);
    k.external.push_back(std::move(work));
    k.external_pending = true;
    wake = k.sleeping;
  }
  if (wake) {
    const uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(k.wake_fd, &one, sizeof one);
  }
}

}  // namespace win


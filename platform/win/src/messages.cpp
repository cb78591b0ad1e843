// Message queues: posted messages per task, synchronous SendMessage within and across tasks (a task
// waiting for a reply still answers what is sent to it), and the GetMessage/PeekMessage order of
// Windows 3.1: sent messages, posted messages, WM_QUIT, WM_PAINT, then WM_TIMER.
#include <algorithm>

#include "core.h"

namespace win {

namespace {

bool message_in_range(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

bool window_matches(HWND filter, HWND hwnd) {
  if (!filter) return true;
  if (hwnd == filter) return true;
  // A window filter also takes messages of the window's descendants.
  for (Window* w = find_window(hwnd); w && w->parent; w = find_window(w->parent))
    if (w->parent == filter) return true;
  return false;
}

bool take_posted(Task* me, MSG* msg, HWND filter, UINT lo, UINT hi, bool remove) {
  for (auto it = me->posted.begin(); it != me->posted.end(); ++it) {
    if (!message_in_range(it->message, lo, hi) || !window_matches(filter, it->hwnd)) continue;
    *msg = *it;
    if (remove) me->posted.erase(it);
    return true;
  }
  return false;
}

bool take_quit(Task* me, MSG* msg, HWND filter, UINT lo, UINT hi, bool remove) {
  if (!me->quit_pending || !message_in_range(WM_QUIT, lo, hi)) return false;
  *msg = MSG{0, WM_QUIT, static_cast<WPARAM>(me->quit_code), 0, clock_now(), POINT{0, 0}};
  if (remove) me->quit_pending = false;
  return true;
}

bool take_paint(Task* me, MSG* msg, HWND filter, UINT lo, UINT hi) {
  auto& hooks = kernel().hooks;
  if (!hooks.paint_pending || !message_in_range(WM_PAINT, lo, hi)) return false;
  HWND h = hooks.paint_pending(me, filter);
  if (!h) return false;
  *msg = MSG{h, WM_PAINT, 0, 0, clock_now(), POINT{0, 0}};
  return true;
}

// One pass over the queue in Windows order. Sent messages are handled on the way.
bool next_message(Task* me, MSG* msg, HWND filter, UINT lo, UINT hi, bool remove) {
  process_incoming(me);
  if (take_posted(me, msg, filter, lo, hi, remove)) return true;
  if (take_quit(me, msg, filter, lo, hi, remove)) return true;
  if (take_paint(me, msg, filter, lo, hi)) return true;
  if (remove) {
    if (timer_take(me, filter, lo, hi, msg)) return true;
  } else if (timer_pending_for(me, filter, lo, hi)) {
    MSG copy;
    timer_take(me, filter, lo, hi, &copy);
    *msg = copy;
    // Put it back: PM_NOREMOVE leaves the timer pending.
    for (Timer& t : kernel().timers)
      if (t.task == me && t.hwnd == copy.hwnd && t.id == copy.wParam) t.pending = true;
    return true;
  }
  return false;
}

bool post_refused() {
  auto& k = kernel();
  if (k.post_fail_count <= 0) return false;
  if (k.post_fail_skip > 0) {
    --k.post_fail_skip;
    return false;
  }
  --k.post_fail_count;
  return true;
}

bool post_to_task(Task* t, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!t || t->state == TaskState::Done) return false;
  if (post_refused()) return false;
  if (static_cast<int>(t->posted.size()) >= t->queue_limit) return false;
  t->posted.push_back(MSG{hwnd, msg, wp, lp, clock_now(), POINT{0, 0}});
  return true;
}

}  // namespace

bool posted_match(const Task* task, HWND filter, UINT lo, UINT hi) {
  for (const MSG& m : task->posted)
    if (message_in_range(m.message, lo, hi) && window_matches(filter, m.hwnd)) return true;
  return false;
}

LRESULT call_proc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!proc) return 0;
  return proc(hwnd, msg, wp, lp);
}

LRESULT send_to_window(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
  Task* me = current_task();
  const HWND hwnd = w->handle;
  if (!me || w->task == me || w->task == nullptr || w->task->state == TaskState::Done)
    return call_proc(w->proc, hwnd, msg, wp, lp);

  Task* target = w->task;
  auto sm = std::make_shared<SentMessage>(SentMessage{hwnd, msg, wp, lp});
  target->incoming.push_back(sm);
  SentMessage* previous = me->awaiting;
  while (!sm->replied) {
    if (!me->incoming.empty()) {
      process_incoming(me);
      continue;
    }
    me->awaiting = sm.get();
    me->state = TaskState::WaitReply;
    try {
      schedule(me);
    } catch (...) {
      // Not handled yet: withdrawn. Being handled: the receiver keeps the record until it replies.
      auto& q = target->incoming;
      q.erase(std::remove(q.begin(), q.end(), sm), q.end());
      me->awaiting = previous;
      throw;
    }
  }
  me->awaiting = previous;
  return sm->result;
}

void process_incoming(Task* me) {
  while (!me->incoming.empty()) {
    SentRef sm = me->incoming.front();
    me->incoming.pop_front();
    me->handling.push_back(sm);
    LRESULT r = 0;
    try {
      if (Window* w = find_window(sm->hwnd)) r = call_proc(w->proc, sm->hwnd, sm->message, sm->wParam, sm->lParam);
    } catch (...) {
      // The handler unwinds (its task ends): the sender is released with 0.
      auto& h = me->handling;
      h.erase(std::remove(h.begin(), h.end(), sm), h.end());
      sm->replied = true;
      throw;
    }
    me->handling.pop_back();
    if (!sm->replied) {
      sm->result = r;
      sm->replied = true;
    }
  }
}

void reply_pending_sends(Task* task) {
  for (const SentRef& sm : task->incoming) sm->replied = true;
  task->incoming.clear();
  for (const SentRef& sm : task->handling) sm->replied = true;
  task->handling.clear();
}

void drop_posted_for_window(HWND hwnd) {
  for (auto& t : kernel().tasks) {
    auto& q = t->posted;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), q.end());
  }
}

void post_inject_failure(int skip, int count) {
  kernel().post_fail_skip = skip;
  kernel().post_fail_count = count;
}

}  // namespace win

using namespace win;

extern "C" {

BOOL GetMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
  Task* me = current_task();
  if (!me || !msg) return FALSE;
  for (;;) {
    if (next_message(me, msg, hwnd, lo, hi, true)) {
      me->last_msg = *msg;
      return msg->message != WM_QUIT;
    }
    me->filter_hwnd = hwnd;
    me->filter_min = lo;
    me->filter_max = hi;
    me->state = TaskState::WaitMessage;
    schedule(me);
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT flags) {
  Task* me = current_task();
  if (!me || !msg) return FALSE;
  const bool remove = (flags & PM_REMOVE) != 0;
  if (next_message(me, msg, hwnd, lo, hi, remove)) {
    me->last_msg = *msg;
    return TRUE;
  }
  if (flags & PM_NOYIELD) return FALSE;
  // Nothing here: let the other tasks run, then look once more.
  me->state = TaskState::Idling;
  schedule(me);
  if (next_message(me, msg, hwnd, lo, hi, remove)) {
    me->last_msg = *msg;
    return TRUE;
  }
  return FALSE;
}

void WaitMessage(void) {
  Task* me = current_task();
  if (!me) return;
  for (;;) {
    process_incoming(me);
    if (!me->posted.empty() || me->quit_pending || timer_pending_for(me, 0, 0, 0)) return;
    if (kernel().hooks.paint_pending && kernel().hooks.paint_pending(me, 0)) return;
    me->filter_hwnd = 0;
    me->filter_min = me->filter_max = 0;
    me->state = TaskState::WaitMessage;
    schedule(me);
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  auto& hooks = kernel().hooks;
  return hooks.translate_message ? hooks.translate_message(msg) : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  Window* w = find_window(msg->hwnd);
  if (!w) return 0;
  return call_proc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int code) {
  Task* me = current_task();
  if (!me) return;
  me->quit_pending = true;
  me->quit_code = code;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto& k = kernel();
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops = k.top_level;
    for (HWND h : tops)
      if (Window* w = find_window(h)) post_to_task(w->task, h, msg, wp, lp);
    return TRUE;
  }
  if (!hwnd) return post_to_task(current_task(), 0, msg, wp, lp) ? TRUE : FALSE;
  Window* w = find_window(hwnd);
  if (!w || w->destroying) return FALSE;
  return post_to_task(w->task, hwnd, msg, wp, lp) ? TRUE : FALSE;
}

BOOL PostAppMessage(HTASK task, UINT msg, WPARAM wp, LPARAM lp) {
  return post_to_task(find_task(task), 0, msg, wp, lp) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto& k = kernel();
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops = k.top_level;
    for (HWND h : tops)
      if (Window* w = find_window(h)) send_to_window(w, msg, wp, lp);
    return 0;
  }
  Window* w = find_window(hwnd);
  if (!w) return 0;
  return send_to_window(w, msg, wp, lp);
}

BOOL InSendMessage(void) {
  Task* me = current_task();
  return me && !me->handling.empty() ? TRUE : FALSE;
}

void ReplyMessage(LRESULT result) {
  Task* me = current_task();
  if (!me || me->handling.empty()) return;
  SentMessage* sm = me->handling.back().get();
  if (sm->replied) return;
  sm->result = result;
  sm->replied = true;
}

BOOL SetMessageQueue(int size) {
  Task* me = current_task();
  if (!me || size < 1 || size > 120) return FALSE;
  me->queue_limit = size;
  me->posted.clear();  // Windows makes a new, empty queue
  return TRUE;
}

DWORD GetMessagePos(void) {
  Task* me = current_task();
  if (!me) return 0;
  return static_cast<DWORD>(MAKELONG(me->last_msg.pt.x, me->last_msg.pt.y));
}

LONG GetMessageTime(void) {
  Task* me = current_task();
  return me ? static_cast<LONG>(me->last_msg.time) : 0;
}

// Window messages and clipboard formats share one table of registered names, as in Windows.
UINT RegisterWindowMessage(LPCSTR name) { return RegisterClipboardFormat(name); }

DWORD GetQueueStatus(UINT) {
  Task* me = current_task();
  return me && !me->posted.empty() ? 1 : 0;
}

BOOL GetInputState(void) { return FALSE; }

}  // extern "C"

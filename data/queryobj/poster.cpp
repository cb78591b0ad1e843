// MsgPoster: the last step of the poll road, delivering the request engine's notifications to the
// caller's window, at once with SendMessage or, with QRX.INI [QueryObj] UsePostMessage, queued and
// handed on in bursts from the object's own window.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine.h"
#include "paths.h"
#include "queryobj.h"

using namespace queryobj;

MsgPoster::MsgPoster()
    : m_burst(static_cast<int16_t>(queryobj_setting("MsgBurstLimit", 2))),
      m_use_post(static_cast<int16_t>(queryobj_setting("UsePostMessage", 0))) {}

MsgPoster::~MsgPoster() {
  for (Note* n : m_queue) delete n;
  for (Note* n : m_posted) delete n;
}

bool MsgPoster::deliver(HWND window, UINT msg, WPARAM wp, LPARAM lp, const void* value, size_t size) {
  if (!m_use_post) {
    if (!IsWindow(window)) return false;
    SendMessage(window, msg, wp, lp);
    return true;
  }
  // The notification keeps its own copy of what lParam points at: the request's storage may change
  // or go before the notification is handed on.
  Note* n = new (std::nothrow) Note{window, msg, wp, lp, value != nullptr, {}};
  if (!n) return false;
  try {
    if (value) n->value.assign(static_cast<const BYTE*>(value), static_cast<const BYTE*>(value) + size);
    m_queue.push_back(n);
  } catch (...) {
    delete n;
    return false;
  }
  flush();
  return true;
}

void MsgPoster::flush() {
  if (!m_use_post || !m_relay_window) return;
  const int limit = std::max<int>(1, m_burst - 1);
  for (int k = 0; k < limit && !m_queue.empty();) {
    Note* n = m_queue.front();
    if (!IsWindow(n->window)) {
      // Nobody is left to receive it; it must not hold up the notifications behind it.
      m_queue.pop_front();
      delete n;
      continue;
    }
    if (!PostMessage(m_relay_window, MSG_RELAY, 0, reinterpret_cast<LPARAM>(n))) break;
    m_queue.pop_front();
    m_posted.push_back(n);
    ++k;
  }
}

void MsgPoster::relay(LPARAM entry) {
  auto it = std::find(m_posted.begin(), m_posted.end(), reinterpret_cast<Note*>(entry));
  if (it == m_posted.end()) return;
  Note* n = *it;
  m_posted.erase(it);
  if (IsWindow(n->window))
    SendMessage(n->window, n->msg, n->wp, n->copied ? reinterpret_cast<LPARAM>(n->value.data()) : n->lp);
  delete n;
}

// QUERYOBJ's running side, on the poll road from the send to the caller's messages: the send loop
// with the shared packet limit, the one-second repeat pass, SNMPIF's reply messages on the hidden
// window, the decoding of values into attributes, thresholds, composites and SET notices.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine.h"
#include "links.h"
#include "queryobj.h"
#include "xref.h"

using namespace queryobj;

namespace {

bool is_slot_type(WORD type) {
  return type == SNMPIF_TYPE_INTEGER || type == SNMPIF_TYPE_TIMETICKS || type == SNMPIF_TYPE_COUNTER ||
         type == SNMPIF_TYPE_GAUGE;
}

bool is_set_id(WPARAM wp) {
  const auto id = static_cast<int16_t>(wp);
  return id >= QUERYOBJ_SET_FIRST_ID && id <= -1;
}

// What a composite program reads of its request.
class RequestOperands : public CompositOperands {
 public:
  explicit RequestOperands(const RequestNode& r) : m_r(r) {}
  std::optional<DWORD> attribute(WORD attr_id) const override {
    for (const auto& a : m_r.xref)
      if (a.attr_id == attr_id && !a.composite) {
        if (!is_slot_type(a.type) || a.oid_value) return 0;
        return a.delta_mode ? a.delta : a.value;
      }
    return std::nullopt;
  }
  DWORD milliseconds() const override { return m_r.milliseconds; }

 private:
  const RequestNode& m_r;
};

DWORD le32(const BYTE* p) { return reqcache::le32(p); }

}  // namespace

RequestNode* QUERYOBJ::find_any(int req_id) {
  if (!m_requests) return nullptr;
  for (GNODE* n = m_requests->GET_HEAD(); n && n->next(); n = n->next()) {
    auto* r = static_cast<RequestNode*>(n);
    if (r->req_id == static_cast<int16_t>(req_id)) return r;
  }
  return nullptr;
}

const ST_SNMPIF_ADDRS& QUERYOBJ::address_of(const RequestNode* r) const { return r->own_address ? r->address : m_address; }

size_t QUERYOBJ::result_size(const RequestNode* r) const {
  size_t bytes = 2;
  if (auto shape = parse_template(r->req, r->patch.size()))
    for (const auto& e : shape->entries) bytes += static_cast<size_t>(e.size);
  return bytes;
}

bool QUERYOBJ::notify(HWND window, UINT msg, WPARAM wp, LPARAM lp, const void* value, size_t size,
                      const char* caption) {
  if (m_poster->deliver(window, msg, wp, lp, value, size)) return true;
  if (caption) MessageBox(0, "PostMessage Failed", caption, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

LRESULT QUERYOBJ::WNDPROC(UINT msg, WPARAM wp, LPARAM lp) {
  if (!m_requests) return DefWindowProc(m_hwnd, msg, wp, lp);
  send_loop();
  switch (msg) {
    case WM_TIMER: repeat_pass(); return 0;
    case SNMPIF_MSG_FAILURE:
    case SNMPIF_MSG_SETFAILED:
      --in_flight();
      on_failure(msg, wp, lp);
      return 0;
    case SNMPIF_MSG_RECEIVEPKT:
      --in_flight();
      on_complete(wp, lp);
      return 0;
    case SNMPIF_MSG_NORESPONSE:
      --in_flight();
      on_no_response(wp, lp);
      return 0;
    case SNMPIF_MSG_PKTRESPONSE: on_packet(wp, lp); return 0;
    case MSG_RELAY: m_poster->relay(lp); return 0;
    case WM_DESTROY: return 0;
    default: return DefWindowProc(m_hwnd, msg, wp, lp);
  }
}

void QUERYOBJ::queue_and_send(RequestNode* r, bool run_send_loop) {
  r->countdown = r->interval;
  if (r->get_next) r->interval = r->countdown = QUERYOBJ_INTERVAL_ONCE;
  r->active = 1;
  r->in_flight = 1;
  if (std::find(m_queue->begin(), m_queue->end(), r) == m_queue->end()) m_queue->push_back(r);
  if (run_send_loop) send_loop();
}

void QUERYOBJ::send_loop() {
  if (m_send_busy) return;
  m_send_busy = 1;
  m_poster->flush();
  for (;;) {
    if (in_flight() < 0) in_flight() = 0;
    if (m_queue->empty() || in_flight() >= static_cast<int16_t>(m_max_packets)) break;
    RequestNode* r = m_queue->front();
    m_queue->pop_front();
    if (r->deleted) {
      free_request(r);
      continue;
    }
    const char* community = r->community[0] ? r->community : m_community;
    auto call = r->get_next ? links().getnext_32 : links().get_32;
    const DWORD* instances = r->patch.empty() ? nullptr : reinterpret_cast<const DWORD*>(r->patch.data());
    const WORD status = call(static_cast<WORD>(r->req_id), 0, m_hwnd, 0, &address_of(r), community, r->req.data(),
                             instances, 5);
    m_last_status = status;
    if (status == 0) {
      ++in_flight();
    } else if (status == SNMPIF_ERR_NO_SLOT) {
      m_queue->push_front(r);
      break;
    } else {
      r->active = 0;
      r->in_flight = 0;
      if (r->deleted) free_request(r);
    }
  }
  m_send_busy = 0;
}

void QUERYOBJ::repeat_pass() {
  if (m_timer_busy || m_queue->size() >= m_max_packets) return;
  m_timer_busy = 1;
  std::vector<int16_t> due;
  for (GNODE* n = m_requests->GET_HEAD(); n && n->next(); n = n->next()) {
    auto* r = static_cast<RequestNode*>(n);
    if (r->countdown > 0) --r->countdown;
    if (!r->deleted && !r->in_flight && r->started && r->active && r->countdown == 0) due.push_back(r->req_id);
  }
  for (int16_t id : due)
    if (RequestNode* r = find(id)) queue_and_send(r, false);
  send_loop();
  m_timer_busy = 0;
}

void QUERYOBJ::resolve_mac(RequestNode* r) {
  if (r->deleted || !links().physical_address) return;
  if (r->own_address && !r->own_resolved) {
    DWORD ip;
    std::memcpy(&ip, r->address.ip, 4);
    m_last_status = links().physical_address(ip, r->address.mac);
    r->own_resolved = 1;
  } else if (!m_mac_known) {
    DWORD ip;
    std::memcpy(&ip, m_address.ip, 4);
    m_last_status = links().physical_address(ip, m_address.mac);
    m_mac_known = 1;
  }
}

bool QUERYOBJ::finish_set(WPARAM wp, LPARAM lp, bool ok) {
  const auto id = static_cast<int16_t>(wp);
  auto it = std::find_if(m_sets.begin(), m_sets.end(), [id](const SetTransaction& t) { return t.id == id; });
  if (it == m_sets.end()) return false;
  const SetTransaction t = *it;
  m_sets.erase(it);
  if (m_sets.empty()) m_set_counter = QUERYOBJ_SET_FIRST_ID - 1;
  const WORD msg = ok ? t.msg_ok : t.msg_fail;
  if (!msg || !IsWindow(t.window)) return true;
  // The result record of a completion is copied for a posted notice; a failure's lParam is a code.
  const void* value = ok && lp ? reinterpret_cast<const void*>(lp) : nullptr;
  const size_t size = value ? t.result_size : 0;
  notify(t.window, ok ? SNMPIF_MSG_RECEIVEPKT : SNMPIF_MSG_SETFAILED, QUERYOBJ_SET_NOTICE, lp, value, size, nullptr);
  notify(t.window, msg, static_cast<WPARAM>(t.id), lp, value, size, nullptr);
  return true;
}

void QUERYOBJ::on_complete(WPARAM wp, LPARAM lp) {
  if (is_set_id(wp)) {
    finish_set(wp, lp, true);
    return;
  }
  RequestNode* r = find_any(static_cast<int16_t>(wp));
  if (!r) return;
  if (r->deleted) {
    free_request(r);
    return;
  }
  resolve_mac(r);
  r->answered = 1;
  const DWORD now = GetTickCount();
  const bool changed = r->changed != 0;
  if (!changed) r->milliseconds = now - r->previous_tick;
  r->previous_tick = now;
  if (!changed && r->msg_tick && IsWindow(r->window))
    notify(r->window, r->msg_tick, static_cast<WPARAM>(r->req_id), static_cast<LPARAM>(r->milliseconds), nullptr, 0,
           nullptr);
  r->changed = 0;
  evaluate_composites(r);
  if (r->msg_done && IsWindow(r->window)) {
    const void* record = lp ? reinterpret_cast<const void*>(lp) : nullptr;
    notify(r->window, r->msg_done, static_cast<WPARAM>(r->req_id), lp, record, record ? result_size(r) : 0, nullptr);
  }
  end_reply(r);
}

void QUERYOBJ::on_no_response(WPARAM wp, LPARAM lp) {
  // A SET that found no answer is reported as failed, and its transaction ends.
  if (is_set_id(wp)) {
    finish_set(wp, lp, false);
    return;
  }
  RequestNode* r = find_any(static_cast<int16_t>(wp));
  if (!r) return;
  if (r->deleted) {
    free_request(r);
    return;
  }
  resolve_mac(r);
  r->answered = 1;
  if (r->msg_error && IsWindow(r->window))
    notify(r->window, r->msg_error, static_cast<WPARAM>(r->req_id), lp, nullptr, 0, nullptr);
  end_reply(r);
}

void QUERYOBJ::on_failure(UINT, WPARAM wp, LPARAM lp) {
  if (is_set_id(wp)) {
    finish_set(wp, lp, false);
    return;
  }
  RequestNode* r = find_any(static_cast<int16_t>(wp));
  if (!r) return;
  if (r->deleted) {
    free_request(r);
    return;
  }
  resolve_mac(r);
  r->answered = 1;
  if (!r->left_table && r->msg_error && IsWindow(r->window))
    notify(r->window, r->msg_error, static_cast<WPARAM>(r->req_id), lp, nullptr, 0, nullptr);
  end_reply(r);
}

// The answer and its notices are done: the request is no longer in flight. What a notice's handler
// did to it meanwhile takes effect now: a deleted request is freed, and one started again that no
// repeat would send (a get-next step, an interval of once) is sent.
void QUERYOBJ::end_reply(RequestNode* r) {
  r->in_flight = 0;
  r->answered = 0;
  if (r->deleted) {
    free_request(r);
    return;
  }
  const bool send_now = r->restart && r->active && r->countdown < 0;
  r->restart = 0;
  if (send_now) queue_and_send(r, true);
}

void QUERYOBJ::on_packet(WPARAM wp, LPARAM lp) {
  const auto* pkt = reinterpret_cast<const PKTRESPONSE_RECORD*>(lp);
  if (!pkt || !pkt->varbinds || is_set_id(wp)) return;
  RequestNode* r = find_any(static_cast<int16_t>(wp));
  if (!r || r->deleted || !r->started) return;
  const auto* vbs = static_cast<const VARBIND_RECORD*>(pkt->varbinds);
  for (WORD i = 0; i < pkt->count; ++i) {
    if (pkt->first_variable == 0) break;
    const size_t index = static_cast<size_t>(pkt->first_variable) - 1 + i;
    if (index >= r->xref.size() || r->xref[index].composite) continue;
    decode(r, r->xref[index], vbs[i]);
  }
  if (r->left_table && r->msg_error && IsWindow(r->window))
    notify(r->window, r->msg_error, static_cast<WPARAM>(r->req_id), static_cast<LPARAM>(-1), nullptr, 0,
           "QueryObj::ReceiveData");
}

void QUERYOBJ::decode(RequestNode* r, AttributeRecord& a, const VARBIND_RECORD& vb) {
  bool report = !(a.notify_on_change && a.present);
  // The reply record is packed: its fields are copied out before they are used.
  const WORD oid_length = vb.oid_length;
  const WORD value_length = vb.value_length;
  const WORD reply_length = std::min<WORD>(oid_length, SNMP_MAX_SUBIDS);
  DWORD oid[SNMP_MAX_SUBIDS] = {};
  std::memcpy(oid, reinterpret_cast<const BYTE*>(&vb) + offsetof(VARBIND_RECORD, oid), sizeof(DWORD) * reply_length);
  if (r->get_next) {
    int match = 0;
    if (reply_length < a.oid_length || oid_checksum(oid, a.oid_length) != a.checksum) {
      match = 2;
    } else {
      const WORD tail = static_cast<WORD>(reply_length - a.oid_length);
      for (int k = 0; k < 32 && k < a.inst_count; ++k) {
        if (!(a.match_mask & (1u << k))) continue;
        const LONG current = r->patch[a.first_patch + a.inst_count - 1 - k];
        if (k >= tail || static_cast<LONG>(oid[a.oid_length + k]) != current) match = 1;
      }
      if (match == 0 && tail == a.inst_count) {
        for (WORD k = 0; k < tail; ++k)
          r->patch[a.first_patch + a.inst_count - 1 - k] = static_cast<LONG>(oid[a.oid_length + k]);
        forget_value(r, a);
      }
    }
    if (match) {
      r->left_table = 1;
      return;
    }
  }
  const void* pointer = nullptr;
  size_t size = 0;
  if (a.oid_value) {
    std::vector<BYTE> v(4 + 4 * reply_length);
    const DWORD count = reply_length;
    std::memcpy(v.data(), &count, 4);
    std::memcpy(v.data() + 4, oid, 4 * reply_length);
    const bool same = a.notify_on_change && a.present && a.buffer.size() >= v.size() &&
                      std::memcmp(a.buffer.data(), v.data(), v.size()) == 0;
    if (!same) {
      a.buffer.assign(254, 0);
      std::memcpy(a.buffer.data(), v.data(), v.size());
      report = true;
    }
    pointer = a.buffer.data();
    size = a.buffer.size();
  } else if (is_slot_type(a.type)) {
    BYTE raw[4] = {};
    std::memcpy(raw, vb.value, std::min<size_t>(value_length, 4));
    const DWORD v = le32(raw);
    if (!(a.notify_on_change && a.present && a.value == v)) {
      if (a.delta_mode) a.delta = v - a.value;
      a.value = v;
      report = true;
      if (a.delta_mode && r->changed) report = false;
    }
    pointer = a.delta_mode ? &a.delta : &a.value;
    size = 4;
    threshold_test(a, r->window, pointer, size, "QueryObj::ThresholdTest");
  } else if (a.type == SNMPIF_TYPE_OID) {
    const WORD count = std::min<WORD>(std::min<WORD>(value_length, a.size), SNMP_MAX_VALUE / 4);
    std::vector<BYTE> v(4 + 4 * static_cast<size_t>(a.size), 0);
    const DWORD c = count;
    std::memcpy(v.data(), &c, 4);
    for (WORD i = 0; i < count; ++i) {
      const DWORD id = le32(vb.value + 4 * i);
      std::memcpy(v.data() + 4 + 4 * i, &id, 4);
    }
    if (!(a.notify_on_change && a.present && a.buffer == v)) {
      a.buffer.assign(v.begin(), v.end());  // in place: callers keep the pointer across cycles
      report = true;
    }
    pointer = a.buffer.data();
    size = a.buffer.size();
  } else {
    const WORD length = std::min<WORD>(std::min<WORD>(value_length, a.size), SNMP_MAX_VALUE);
    std::vector<BYTE> v(2 + static_cast<size_t>(a.size), 0);
    std::memcpy(v.data(), &length, 2);
    std::memcpy(v.data() + 2, vb.value, length);
    if (!(a.notify_on_change && a.present && a.buffer == v)) {
      a.buffer.assign(v.begin(), v.end());  // in place: callers keep the pointer across cycles
      report = true;
    }
    pointer = a.buffer.data();
    size = a.buffer.size();
  }
  if (!report) return;
  if (r->msg_value && IsWindow(r->window))
    notify(r->window, r->msg_value, a.attr_id, reinterpret_cast<LPARAM>(pointer), pointer, size,
           "QueryObj::ReceiveData");
  a.present = 1;
}

void QUERYOBJ::threshold_test(AttributeRecord& a, HWND window, const void* value, size_t size, const char* caption) {
  if (!a.threshold_msg) return;
  int16_t state;
  if (a.composite) {
    const double v = *static_cast<const double*>(value);
    state = v >= static_cast<double>(a.high) ? 3 : v >= static_cast<double>(a.low) ? 2 : 1;
  } else if (a.type == SNMPIF_TYPE_INTEGER) {
    const auto v = static_cast<LONG>(*static_cast<const DWORD*>(value));
    state = v >= static_cast<LONG>(a.high) ? 3 : v >= static_cast<LONG>(a.low) ? 2 : 1;
  } else {
    const DWORD v = *static_cast<const DWORD*>(value);
    state = v >= a.high ? 3 : v >= a.low ? 2 : 1;
  }
  const int16_t old = a.threshold_state;
  a.threshold_state = state;
  if (old != 0 && old != state && IsWindow(window))
    notify(window, a.threshold_msg, a.attr_id, reinterpret_cast<LPARAM>(value), value, size, caption);
}

void QUERYOBJ::evaluate_composites(RequestNode* r) {
  RequestOperands operands(*r);
  for (auto& a : r->xref) {
    if (!a.composite || a.match_mask >= r->req.size()) continue;
    bool report = !(a.notify_on_change && a.present);
    double result = 0;
    m_evaluator->run(r->req.data() + a.match_mask, r->req.size() - a.match_mask, operands, &result);
    if (!a.notify_on_change || !a.present || result != a.comp_value) {
      if (a.delta_mode) a.comp_delta = result - a.comp_value;
      a.comp_value = result;
      report = true;
    }
    const double* pointer = a.delta_mode ? &a.comp_delta : &a.comp_value;
    threshold_test(a, r->window, pointer, sizeof(double), "QueryObj::ThresholdTest");
    if (!report) continue;
    if (r->msg_value && IsWindow(r->window))
      notify(r->window, r->msg_value, a.attr_id, reinterpret_cast<LPARAM>(pointer), pointer, sizeof(double),
             "QueryObj::ProcessCompositAttribute");
    a.present = 1;
  }
}

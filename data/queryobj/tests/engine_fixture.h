// The request engine's test bench: a session on the hand-driven clock with the MIB database in its
// data path, STARTDB done, SNMPIF replaced by a double that records each request and lets the test
// answer it with SNMPIF's reply messages, and an application window that records what it is told.
#pragma once

#include <functional>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "links.h"
#include "mib_fixture.h"
#include "queryobj.h"
#include "xref.h"

namespace engine_test {

inline constexpr WORD MSG_DONE = 2024, MSG_VALUE = 2025, MSG_TICK = 2026, MSG_ERROR = 2027;
inline constexpr WORD MSG_SETOK = 2028, MSG_SETFAIL = 2029, MSG_THRESHOLD = 2030;

// One request SNMPIF was asked to send.
struct SentRequest {
  WORD id;
  WORD kind;  // SNMPIF_KIND_GET, _GETNEXT, _SET
  HWND reply;
  std::string community;
  ST_SNMPIF_ADDRS addrs;
  std::vector<LONG> req;        // the template, as far as it is a template
  std::vector<LONG> instances;  // the PATCH values the template names
  std::vector<BYTE> set_value;
};

// What the double does: answers each call with `status`, and records it.
struct SnmpDouble {
  WORD status = 0;
  std::vector<SentRequest> sent;
  WORD destroyed = 0;  // SNMPIF_DESTROY_WINDOW's count

  static SnmpDouble& get() {
    static SnmpDouble d;
    return d;
  }
  static WORD record(WORD kind, WORD id, HWND reply, const ST_SNMPIF_ADDRS* a, LPCSTR community, const void* tpl,
                     const DWORD* instances, const void* value) {
    SentRequest s{id, kind, reply, community ? community : "", *a, {}, {}, {}};
    const auto* t = static_cast<const LONG*>(tpl);
    // The template's extent, walked as SNMPIF reads it, and the instance values it names.
    size_t p = 2, max_index = 0;
    LONG type = 0;
    for (LONG k = 0; k < t[1]; ++k) {
      const LONG len = t[p];
      const size_t m = static_cast<size_t>(len > 0 ? len : -len);
      if (len > 0) {
        type = t[p + 1 + m];
        p += m + 3;
      } else {
        const LONG inst = t[p + 3 + m];
        for (LONG j = 0; j < inst; ++j) max_index = std::max<size_t>(max_index, t[p + 1 + m - inst + j] + 1);
        type = t[p + 1 + m];
        p += m + 4 + static_cast<size_t>(inst);
      }
    }
    s.req.assign(t, t + p);
    if (instances) s.instances.assign(instances, instances + max_index);
    if (value) {
      const auto* v = static_cast<const BYTE*>(value);
      const size_t n = type == SNMPIF_TYPE_OID ? 4 * (reqcache::le32(v) + 1) : type == SNMPIF_TYPE_OCTETSTRING ? v[0] + 1u : 4;
      s.set_value.assign(v, v + n);
    }
    get().sent.push_back(s);
    return get().status;
  }
  static WORD get_32(WORD id, HINSTANCE, HWND reply, WORD, const ST_SNMPIF_ADDRS* a, LPCSTR c, const void* t,
                     const DWORD* i, WORD) {
    return record(SNMPIF_KIND_GET, id, reply, a, c, t, i, nullptr);
  }
  static WORD getnext_32(WORD id, HINSTANCE, HWND reply, WORD, const ST_SNMPIF_ADDRS* a, LPCSTR c, const void* t,
                         const DWORD* i, WORD) {
    return record(SNMPIF_KIND_GETNEXT, id, reply, a, c, t, i, nullptr);
  }
  static WORD set_32(WORD id, HINSTANCE, HWND reply, WORD, const ST_SNMPIF_ADDRS* a, LPCSTR c, const void* t,
                     const void* v, const DWORD* i, WORD) {
    return record(SNMPIF_KIND_SET, id, reply, a, c, t, i, v);
  }
  static WORD physical(DWORD, BYTE* mac) {
    static const BYTE m[6] = {2, 0, 0, 0, 0, 9};
    std::memcpy(mac, m, 6);
    return 0;
  }
  static WORD destroy(HWND) { return get().destroyed; }
};

// A varbind of the reply: an OID and a value of a type.
struct Value {
  std::vector<DWORD> oid;
  BYTE type;
  std::vector<BYTE> bytes;
};

inline Value integer(std::vector<DWORD> oid, BYTE type, DWORD v) {
  Value x{std::move(oid), type, std::vector<BYTE>(4)};
  reqcache::put_le32(x.bytes.data(), v);
  return x;
}
inline Value text(std::vector<DWORD> oid, const std::string& s) {
  return Value{std::move(oid), SNMPIF_TYPE_OCTETSTRING, std::vector<BYTE>(s.begin(), s.end())};
}

// A message the application window received, with a copy of what lParam pointed at.
struct Received {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  DWORD number = 0;       // the 32-bit value a value message points at
  double real = 0;        // the double of a composite
  std::string octets;     // {16-bit length, bytes} of an octet string
};

class Engine : public MibSession {
 protected:
  void SetUp() override {
    MibSession::SetUp();
    SnmpDouble::get() = SnmpDouble{};
    queryobj::bind({SnmpDouble::get_32, SnmpDouble::getnext_32, SnmpDouble::set_32, SnmpDouble::physical,
                    SnmpDouble::destroy, "REQVAULT.DLL"});
    queryobj::in_flight() = 0;
    queryobj::clear_slots();
    s_self = this;
    WNDCLASS wc{};
    wc.lpfnWndProc = app_proc;
    wc.lpszClassName = "EngineTestApp";
    RegisterClass(&wc);
    m_app = CreateWindow("EngineTestApp", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  }
  void TearDown() override {
    for (QUERYOBJ* q : m_objects) delete q;
    m_objects.clear();
    STOPDATABASE();
    DestroyWindow(m_app);
    s_self = nullptr;
    MibSession::TearDown();
  }

  void start_db() { STARTDATABASE(); }
  void setting(const char* key, const char* value) { WritePrivateProfileString("QueryObj", key, value, "QRX.INI"); }

  QUERYOBJ* object(const char* community = "public") {
    ST_SNMPIF_ADDRS a{{0, 0, 0, 0, 0, 0}, {10, 0, 0, 2}};
    auto* q = new QUERYOBJ(0, 0, const_cast<char*>(community), nullptr, &a);
    m_objects.push_back(q);
    return q;
  }

  std::vector<SentRequest>& sent() { return SnmpDouble::get().sent; }

  // Answers a sent request: one packet of values, then the completion.
  void answer(const SentRequest& s, const std::vector<Value>& values) {
    std::vector<VARBIND_RECORD> vbs(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      std::memset(&vbs[i], 0, sizeof vbs[i]);
      vbs[i].oid_length = static_cast<WORD>(values[i].oid.size());
      std::memcpy(vbs[i].oid, values[i].oid.data(), 4 * values[i].oid.size());
      vbs[i].type = values[i].type;
      vbs[i].value_length = static_cast<WORD>(values[i].type == SNMPIF_TYPE_OID ? values[i].bytes.size() / 4
                                                                              : values[i].bytes.size());
      std::memcpy(vbs[i].value, values[i].bytes.data(), values[i].bytes.size());
    }
    PKTRESPONSE_RECORD pkt{static_cast<WORD>(values.size()), 1, vbs.data()};
    SendMessage(s.reply, SNMPIF_MSG_PKTRESPONSE, s.id, reinterpret_cast<LPARAM>(&pkt));
    std::vector<BYTE> result(600, 0);
    SendMessage(s.reply, SNMPIF_MSG_RECEIVEPKT, s.id, reinterpret_cast<LPARAM>(result.data()));
  }
  void reply(const SentRequest& s, UINT msg, LPARAM lp) { SendMessage(s.reply, msg, s.id, lp); }

  void pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // Moves the clock a second at a time, handling what falls due after each (as a task's message
  // loop would: WM_TIMER is coalesced while nobody takes it).
  void advance(DWORD ms) {
    for (DWORD done = 0; done < ms; done += 1000) {
      win::clock_advance(std::min<DWORD>(1000, ms - done));
      pump();
    }
  }

  std::vector<Received> take(UINT msg) {
    std::vector<Received> out, rest;
    for (auto& r : m_received) (r.msg == msg ? out : rest).push_back(r);
    m_received = rest;
    return out;
  }
  std::vector<UINT> order() const {
    std::vector<UINT> out;
    for (auto& r : m_received) out.push_back(r.msg);
    return out;
  }

  HWND m_app = 0;
  std::vector<QUERYOBJ*> m_objects;
  std::vector<Received> m_received;
  std::set<WPARAM> m_double_attrs;  // value messages of these attrIds point at doubles
  std::set<WPARAM> m_octet_attrs;   // ... at {16-bit length, bytes}
  std::function<void(const Received&)> m_on_message;  // what the application does on a message, once recorded

 private:
  static inline Engine* s_self = nullptr;
  static LRESULT app_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (!s_self || msg < WM_USER) return DefWindowProc(hwnd, msg, wp, lp);
    Received r{msg, wp, lp};
    if ((msg == MSG_VALUE || msg == MSG_THRESHOLD) && lp) {
      if (s_self->m_double_attrs.count(wp)) std::memcpy(&r.real, reinterpret_cast<void*>(lp), 8);
      else if (s_self->m_octet_attrs.count(wp)) {
        WORD n;
        std::memcpy(&n, reinterpret_cast<void*>(lp), 2);
        r.octets.assign(reinterpret_cast<const char*>(lp) + 2, n);
      } else std::memcpy(&r.number, reinterpret_cast<void*>(lp), 4);
    }
    s_self->m_received.push_back(r);
    if (s_self->m_on_message) s_self->m_on_message(r);
    return 0;
  }
};

// OIDs of the seed table the tests poll.
inline const std::vector<DWORD> SYS_DESCR = {1, 3, 6, 1, 2, 1, 1, 1, 0};
inline const std::vector<DWORD> SYS_UPTIME = {1, 3, 6, 1, 2, 1, 1, 3, 0};
inline std::vector<DWORD> if_in_octets(DWORD i) { return {1, 3, 6, 1, 2, 1, 2, 2, 1, 10, i}; }

}  // namespace engine_test

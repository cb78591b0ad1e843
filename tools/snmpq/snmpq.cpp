// SNMPQ: one SNMP request from the command line through SNMPIF, as a program registered with APPENROL
// (which starts the communications host): `SNMPQ get|getnext|set|walk AGENT COMMUNITY OID [TYPE VALUE]`.
// Each variable is printed on its own line, a failure by name; the exit code says which.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "appenrol/appenrol.h"
#include "format.h"

namespace {

enum Exit : int { EXIT_OK = 0, EXIT_USAGE = 1, EXIT_NO_HOST = 2, EXIT_REFUSED = 3, EXIT_FAILED = 4, EXIT_NO_RESPONSE = 5 };

const char CLASS_NAME[] = "SnmpqReply";
const char STATE_PROP[] = "SnmpqState";
constexpr UINT MSG_STEP_DONE = WM_USER + 1;
constexpr WORD REQUEST_ID = 1;

using RequestCall = WORD (*)(WORD, HINSTANCE, HWND, WORD, const ST_SNMPIF_ADDRS*, LPCSTR, const void*, const DWORD*,
                             WORD);
using SetCall = WORD (*)(WORD, HINSTANCE, HWND, WORD, const ST_SNMPIF_ADDRS*, LPCSTR, const void*, const void*,
                         const DWORD*, WORD);
using DestroyCall = WORD (*)(HWND);

struct Command {
  std::string verb, community;
  ST_SNMPIF_ADDRS agent{};
  std::vector<DWORD> oid;
  snmpq::SetValue value;
};

// One run's state, reached from the reply window.
struct Run {
  FILE* out = nullptr;
  FILE* err = nullptr;
  bool step_done = false;
  int exit = EXIT_OK;
  std::vector<VARBIND_RECORD> varbinds;  // of the step's reply
  LPARAM failure = 0;
  UINT failure_message = 0;
};

std::vector<std::string_view> words(std::string_view s, size_t max, std::string_view* rest) {
  std::vector<std::string_view> out;
  while (out.size() < max) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (s.empty()) break;
    const size_t end = s.find(' ');
    out.push_back(s.substr(0, end));
    s.remove_prefix(end == std::string_view::npos ? s.size() : end);
  }
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  *rest = s;
  return out;
}

bool parse_ip(std::string_view text, BYTE* ip) {
  std::string_view rest = text;
  for (int i = 0; i < 4; ++i) {
    const size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    if (part.empty() || part.size() > 3 || (i < 3) == (dot == std::string_view::npos)) return false;
    unsigned v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 255) return false;
    ip[i] = static_cast<BYTE>(v);
    rest.remove_prefix(dot == std::string_view::npos ? rest.size() : dot + 1);
  }
  return true;
}

// The command line into a command; false after printing why.
bool parse_command(std::string_view line, Command& c, FILE* err) {
  std::string_view rest;
  auto w = words(line, 5, &rest);
  if (w.size() < 4) {
    std::fprintf(err, "usage: SNMPQ get|getnext|set|walk AGENT COMMUNITY OID [TYPE VALUE]\n");
    return false;
  }
  c.verb = w[0];
  if (c.verb != "get" && c.verb != "getnext" && c.verb != "set" && c.verb != "walk") {
    std::fprintf(err, "SNMPQ: unknown request %s (get, getnext, set, walk)\n", c.verb.c_str());
    return false;
  }
  if (!parse_ip(w[1], c.agent.ip)) {
    std::fprintf(err, "SNMPQ: the agent is an IPv4 address, not %.*s\n", static_cast<int>(w[1].size()), w[1].data());
    return false;
  }
  c.community = w[2];
  auto oid = snmpq::parse_oid(w[3]);
  if (!oid) {
    std::fprintf(err, "SNMPQ: not an OID of at most 48 sub-identifiers: %.*s\n", static_cast<int>(w[3].size()),
                 w[3].data());
    return false;
  }
  c.oid = *oid;
  if (c.verb == "set") {
    std::string error;
    auto v = w.size() == 5 ? snmpq::parse_set_value(w[4], rest, &error) : std::nullopt;
    if (!v) {
      std::fprintf(err, "SNMPQ: %s\n", w.size() == 5 ? error.c_str() : "set needs TYPE VALUE");
      return false;
    }
    c.value = *v;
  } else if (w.size() > 4) {
    std::fprintf(err, "SNMPQ: only set takes TYPE VALUE\n");
    return false;
  }
  return true;
}

// A long-form inline template of one variable: no prefix, the OID as its suffix.
std::vector<LONG> one_variable(const std::vector<DWORD>& oid, LONG type, LONG size) {
  std::vector<LONG> t = {0, 1, static_cast<LONG>(oid.size())};
  for (DWORD sub : oid) t.push_back(static_cast<LONG>(sub));
  t.push_back(type);
  t.push_back(size);
  return t;
}

LRESULT CALLBACK reply_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Run* run = static_cast<Run*>(GetPropPtr(hwnd, STATE_PROP));
  if (!run || msg < SNMPIF_MSG_FAILURE || msg > SNMPIF_MSG_PKTRESPONSE) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case SNMPIF_MSG_PKTRESPONSE: {
      const auto* p = reinterpret_cast<const PKTRESPONSE_RECORD*>(lp);
      const auto* v = static_cast<const VARBIND_RECORD*>(p->varbinds);
      run->varbinds.assign(v, v + p->count);
      return 0;
    }
    case SNMPIF_MSG_RECEIVEPKT:
      break;
    case SNMPIF_MSG_FAILURE:
    case SNMPIF_MSG_SETFAILED:
    case SNMPIF_MSG_NORESPONSE:
      run->failure_message = msg;
      run->failure = lp;
      break;
    default:
      return 0;
  }
  run->step_done = true;
  PostMessage(hwnd, MSG_STEP_DONE, 0, 0);
  return 0;
}

class Snmpq {
 public:
  Snmpq(HINSTANCE instance, Run& run) : m_run(run) {
    WNDCLASS wc{};
    wc.lpfnWndProc = reply_proc;
    wc.hInstance = instance;
    wc.lpszClassName = CLASS_NAME;
    RegisterClass(&wc);
    m_window = CreateWindow(CLASS_NAME, "SNMPQ", 0, 0, 0, 0, 0, 0, 0, instance, nullptr);
    if (m_window) SetPropPtr(m_window, STATE_PROP, &m_run);
  }
  ~Snmpq() {
    if (m_snmpif >= 32) {
      if (auto destroy = reinterpret_cast<DestroyCall>(GetProcAddress(m_snmpif, "SNMPIF_DESTROY_WINDOW")))
        destroy(m_window);
      FreeLibrary(m_snmpif);
    }
    if (m_window) {
      RemoveProp(m_window, STATE_PROP);
      DestroyWindow(m_window);
    }
    if (m_registered)
      reinterpret_cast<decltype(&COMM_UNREGISTER_APPLICATION)>(GetProcAddress(m_enrol, "COMM_UNREGISTER_APPLICATION"))();
    if (m_enrol >= 32) FreeLibrary(m_enrol);
  }

  // Registers (the host and its stack start with the first registration), then binds SNMPIF.
  bool start() {
    m_enrol = LoadLibrary("APPENROL");
    auto reg = m_enrol >= 32 ? reinterpret_cast<decltype(&COMM_REGISTER_APPLICATION)>(
                                   GetProcAddress(m_enrol, "COMM_REGISTER_APPLICATION"))
                             : nullptr;
    m_registered = reg && m_window && reg() == 1;
    if (!m_registered) return false;
    m_snmpif = LoadLibrary("SNMPIF");
    if (m_snmpif < 32) return false;
    m_get = reinterpret_cast<RequestCall>(GetProcAddress(m_snmpif, "SNMPIF_GET_32"));
    m_getnext = reinterpret_cast<RequestCall>(GetProcAddress(m_snmpif, "SNMPIF_GETNEXT_32"));
    m_set = reinterpret_cast<SetCall>(GetProcAddress(m_snmpif, "SNMPIF_SET_32"));
    return m_get && m_getnext && m_set;
  }

  // Sends one request and waits for its end; false when the call was refused (printed).
  bool request(const Command& c, const std::vector<DWORD>& oid, bool next) {
    m_run.step_done = false;
    m_run.varbinds.clear();
    m_run.failure_message = 0;
    const bool set = c.verb == "set";
    const auto t = set ? one_variable(oid, c.value.type, c.value.size) : one_variable(oid, SNMPIF_TYPE_ANY, 254);
    WORD status;
    const char* call;
    if (set) {
      call = "SNMPIF_SET_32";
      status = m_set(REQUEST_ID, 0, m_window, 1, &c.agent, c.community.c_str(), t.data(), c.value.block.data(), nullptr,
                     0);
    } else {
      call = next ? "SNMPIF_GETNEXT_32" : "SNMPIF_GET_32";
      status = (next ? m_getnext : m_get)(REQUEST_ID, 0, m_window, 1, &c.agent, c.community.c_str(), t.data(), nullptr,
                                          0);
    }
    if (status != 0) {
      std::fprintf(m_run.err, "SNMPQ: %s: %s\n", call, snmpq::status_name(status).c_str());
      m_run.exit = EXIT_REFUSED;
      return false;
    }
    MSG msg;
    while (!m_run.step_done && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
    return true;
  }

 private:
  Run& m_run;
  HWND m_window = 0;
  HINSTANCE m_enrol = 0, m_snmpif = 0;
  bool m_registered = false;
  RequestCall m_get = nullptr, m_getnext = nullptr;
  SetCall m_set = nullptr;
};

const char* message_name(UINT msg) {
  switch (msg) {
    case SNMPIF_MSG_FAILURE: return "SNMPIF_MSG_FAILURE";
    case SNMPIF_MSG_SETFAILED: return "SNMPIF_MSG_SETFAILED";
    default: return "SNMPIF_MSG_NORESPONSE";
  }
}

// Prints the step's failure; its exit code.
int report_failure(const Run& run, const std::vector<DWORD>& oid) {
  if (run.failure_message == SNMPIF_MSG_NORESPONSE) {
    std::fprintf(run.err, "SNMPQ: %s: no answer for %s\n", message_name(run.failure_message),
                 snmpq::format_oid(oid.data(), oid.size()).c_str());
    return EXIT_NO_RESPONSE;
  }
  std::fprintf(run.err, "SNMPQ: %s: %s for %s\n", message_name(run.failure_message),
               snmpq::reply_code_name(run.failure).c_str(), snmpq::format_oid(oid.data(), oid.size()).c_str());
  return EXIT_FAILED;
}

// The varbind record is packed: its sub-identifiers are copied out before they are compared.
std::vector<DWORD> oid_of(const VARBIND_RECORD& vb) {
  const size_t n = std::min<size_t>(vb.oid_length, sizeof vb.oid / sizeof(DWORD));
  std::vector<DWORD> ids(n);
  std::memcpy(ids.data(), reinterpret_cast<const BYTE*>(&vb) + offsetof(VARBIND_RECORD, oid), n * sizeof(DWORD));
  return ids;
}

bool is_under(const VARBIND_RECORD& vb, const std::vector<DWORD>& root) {
  const std::vector<DWORD> ids = oid_of(vb);
  return ids.size() >= root.size() && std::equal(root.begin(), root.end(), ids.begin());
}

bool is_after(const VARBIND_RECORD& vb, const std::vector<DWORD>& oid) {
  const std::vector<DWORD> ids = oid_of(vb);
  return std::lexicographical_compare(oid.begin(), oid.end(), ids.begin(), ids.end());
}

int run_command(Snmpq& q, const Command& c, Run& run) {
  if (c.verb != "walk") {
    if (!q.request(c, c.oid, c.verb == "getnext")) return run.exit;
    if (run.failure_message) return report_failure(run, c.oid);
    for (const auto& vb : run.varbinds) std::fprintf(run.out, "%s\n", snmpq::format_varbind(vb).c_str());
    return EXIT_OK;
  }
  // A walk: get-next from the root until the answer leaves its subtree or the agent's MIB ends.
  std::vector<DWORD> at = c.oid;
  for (;;) {
    if (!q.request(c, at, true)) return run.exit;
    if (run.failure_message == SNMPIF_MSG_FAILURE && run.failure == SNMP_NOSUCHNAME) {
      std::fprintf(run.out, "End of MIB\n");
      return EXIT_OK;
    }
    if (run.failure_message) return report_failure(run, at);
    if (run.varbinds.size() != 1 || !is_under(run.varbinds[0], c.oid)) return EXIT_OK;
    const VARBIND_RECORD& vb = run.varbinds[0];
    std::fprintf(run.out, "%s\n", snmpq::format_varbind(vb).c_str());
    std::fflush(run.out);  // a long walk shows its progress
    if (!is_after(vb, at)) {
      const std::vector<DWORD> ids = oid_of(vb);
      std::fprintf(run.err, "SNMPQ: OID not increasing: %s\n", snmpq::format_oid(ids.data(), ids.size()).c_str());
      return EXIT_FAILED;
    }
    at = oid_of(vb);
  }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmd, int) {
  Run run;
  run.out = win::task_stdout();
  run.err = win::task_stderr();
  Command c;
  int code = EXIT_USAGE;
  if (parse_command(cmd ? cmd : "", c, run.err)) {
    Snmpq q(instance, run);
    if (!q.start()) {
      std::fprintf(run.err, "SNMPQ: COMM_REGISTER_APPLICATION: the communications host did not start\n");
      code = EXIT_NO_HOST;
    } else {
      code = run_command(q, c, run);
    }
  }
  std::fflush(run.out);
  std::fflush(run.err);
  return code;
}

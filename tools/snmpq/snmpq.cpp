// SNMPQ: one SNMP request from the command line through SNMPIF, as a program registered with APPENROL
// (which starts the communications host): `SNMPQ get|getnext|set|walk AGENT COMMUNITY OID [TYPE VALUE]`.
// Each variable is printed on its own line, a failure by name; the exit code says which. A walk keeps
// several get-next requests going (walk.h) and prints what a walk of one object at a time would.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <windows.h>
#include <win16/session.h>

#include "appenrol/appenrol.h"
#include "format.h"
#include "walk.h"

namespace {

enum Exit : int { EXIT_OK = 0, EXIT_USAGE = 1, EXIT_NO_HOST = 2, EXIT_REFUSED = 3, EXIT_FAILED = 4, EXIT_NO_RESPONSE = 5 };

const char CLASS_NAME[] = "SnmpqReply";
const char STATE_PROP[] = "SnmpqState";
constexpr UINT MSG_STEP_DONE = WM_USER + 1;

using RequestCall = WORD (*)(WORD, HINSTANCE, HWND, WORD, const ST_SNMPIF_ADDRS*, LPCSTR, const void*, const DWORD*,
                             WORD);
using SetCall = WORD (*)(WORD, HINSTANCE, HWND, WORD, const ST_SNMPIF_ADDRS*, LPCSTR, const void*, const void*,
                         const DWORD*, WORD);
using DestroyCall = WORD (*)(HWND);

struct Command {
  std::string verb, community;
  ST_SNMPIF_ADDRS agent{};
  std::vector<DWORD> oid;
  std::vector<std::vector<DWORD>> more;  // get and getnext: the OIDs after the first
  snmpq::SetValue value;
};

// The end of one request: its variables in the order asked, or its failure.
struct Reply {
  bool done = false;
  std::vector<VARBIND_RECORD> varbinds;
  size_t received = 0;
  UINT failure_message = 0;
  LPARAM failure = 0;
};

// One run's state, reached from the reply window. A step's requests are tagged 1, 2, ...
struct Run {
  FILE* out = nullptr;
  FILE* err = nullptr;
  int exit = EXIT_OK;
  std::vector<Reply> replies;  // of the step's requests, by tag - 1
  size_t pending = 0;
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
  // The rest keeps its blanks but the one that separates it from the last word.
  if (!s.empty() && s.front() == ' ') s.remove_prefix(1);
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
    return true;
  }
  if (w.size() > 4 && c.verb == "walk") {
    std::fprintf(err, "SNMPQ: only set takes TYPE VALUE\n");
    return false;
  }
  // get and getnext take several OIDs, asked in one request.
  std::string_view more = w.size() > 4 ? line.substr(static_cast<size_t>(w[4].data() - line.data())) : "";
  for (auto word : words(more, SNMP_MAX_VARBINDS, &rest)) {
    auto next = snmpq::parse_oid(word);
    if (!next) {
      std::fprintf(err, "SNMPQ: not an OID of at most 48 sub-identifiers: %.*s\n", static_cast<int>(word.size()),
                   word.data());
      return false;
    }
    c.more.push_back(*next);
  }
  if (!rest.empty() || c.more.size() >= SNMP_MAX_VARBINDS) {
    std::fprintf(err, "SNMPQ: at most %d OIDs in one request\n", SNMP_MAX_VARBINDS);
    return false;
  }
  return true;
}

// A long-form inline template: no prefix, each OID as the suffix of one variable.
std::vector<LONG> variables(const std::vector<std::vector<DWORD>>& oids, LONG type, LONG size) {
  std::vector<LONG> t = {0, static_cast<LONG>(oids.size())};
  for (const auto& oid : oids) {
    t.push_back(static_cast<LONG>(oid.size()));
    for (DWORD sub : oid) t.push_back(static_cast<LONG>(sub));
    t.push_back(type);
    t.push_back(size);
  }
  return t;
}

LRESULT CALLBACK reply_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Run* run = static_cast<Run*>(GetPropPtr(hwnd, STATE_PROP));
  if (!run || msg < SNMPIF_MSG_FAILURE || msg > SNMPIF_MSG_PKTRESPONSE) return DefWindowProc(hwnd, msg, wp, lp);
  const size_t tag = LOWORD(wp);
  if (tag < 1 || tag > run->replies.size() || run->replies[tag - 1].done) return 0;
  Reply& reply = run->replies[tag - 1];
  switch (msg) {
    case SNMPIF_MSG_PKTRESPONSE: {
      // A request of several packets answers packet by packet, in any order.
      const auto* p = reinterpret_cast<const PKTRESPONSE_RECORD*>(lp);
      const auto* v = static_cast<const VARBIND_RECORD*>(p->varbinds);
      const size_t first = p->first_variable ? p->first_variable - 1u : 0;
      if (first + p->count > reply.varbinds.size()) reply.varbinds.resize(first + p->count);
      std::copy(v, v + p->count, reply.varbinds.begin() + static_cast<std::ptrdiff_t>(first));
      reply.received += p->count;
      return 0;
    }
    case SNMPIF_MSG_RECEIVEPKT:
      if (reply.received != reply.varbinds.size()) {
        reply.failure_message = SNMPIF_MSG_FAILURE;
        reply.failure = PACKET_COUNT_BAD;
      }
      break;
    case SNMPIF_MSG_FAILURE:
    case SNMPIF_MSG_SETFAILED:
    case SNMPIF_MSG_NORESPONSE:
      reply.failure_message = msg;
      reply.failure = lp;
      break;
    default:
      return 0;
  }
  reply.done = true;
  if (--run->pending == 0) PostMessage(hwnd, MSG_STEP_DONE, 0, 0);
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

  // Starts a step of `count` requests, sent with send(1..count) and waited for with wait().
  void begin_step(size_t count) {
    m_run.replies.assign(count, Reply{});
    m_run.pending = 0;
  }
  // Sends request `tag` of the step; false when the call was refused (printed).
  bool send(WORD tag, const Command& c, const std::vector<std::vector<DWORD>>& oids, bool next) {
    const bool set = c.verb == "set";
    const auto t = set ? variables(oids, c.value.type, c.value.size) : variables(oids, SNMPIF_TYPE_ANY, 254);
    // Counted before the call: an answer may come before it returns.
    Reply& reply = m_run.replies[tag - 1];
    reply.varbinds.resize(oids.size());
    ++m_run.pending;
    WORD status;
    const char* call;
    if (set) {
      call = "SNMPIF_SET_32";
      status = m_set(tag, 0, m_window, 1, &c.agent, c.community.c_str(), t.data(), c.value.block.data(), nullptr,
                     0);
    } else {
      call = next ? "SNMPIF_GETNEXT_32" : "SNMPIF_GET_32";
      status = (next ? m_getnext : m_get)(tag, 0, m_window, 0, &c.agent, c.community.c_str(), t.data(), nullptr,
                                          0);
    }
    if (status != 0) {
      reply.done = true;
      --m_run.pending;
      std::fprintf(m_run.err, "SNMPQ: %s: %s\n", call, snmpq::status_name(status).c_str());
      m_run.exit = EXIT_REFUSED;
      return false;
    }
    return true;
  }
  // Waits for the end of every request sent.
  void wait() {
    MSG msg;
    while (m_run.pending > 0 && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  }
  // One request, sent and waited for; false when the call was refused (printed).
  bool request(const Command& c, const std::vector<std::vector<DWORD>>& oids, bool next) {
    begin_step(1);
    if (!send(1, c, oids, next)) return false;
    wait();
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

std::string format_oids(const std::vector<std::vector<DWORD>>& oids) {
  std::string s;
  for (const auto& oid : oids) s += (s.empty() ? "" : " ") + snmpq::format_oid(oid.data(), oid.size());
  return s;
}

// Prints a request's failure; its exit code.
int report_failure(const Run& run, UINT message, LPARAM code, const std::vector<std::vector<DWORD>>& oids) {
  if (message == SNMPIF_MSG_NORESPONSE) {
    std::fprintf(run.err, "SNMPQ: %s: no answer for %s\n", message_name(message), format_oids(oids).c_str());
    return EXIT_NO_RESPONSE;
  }
  std::fprintf(run.err, "SNMPQ: %s: %s for %s\n", message_name(message), snmpq::reply_code_name(code).c_str(),
               format_oids(oids).c_str());
  return EXIT_FAILED;
}

// Prints a reply's variables; false (and printed) when one is an exception rather than a value.
bool print_varbinds(const Run& run, const Reply& reply) {
  bool ok = true;
  for (const auto& vb : reply.varbinds) {
    std::string exception;
    if (snmpq::is_exception(vb, &exception)) {
      std::fprintf(run.err, "SNMPQ: %s: %s\n", snmpq::format_name(vb).c_str(), exception.c_str());
      ok = false;
      continue;
    }
    std::fprintf(run.out, "%s\n", snmpq::format_varbind(vb).c_str());
  }
  return ok;
}

// The lines of a walk. A terminal sees each line as it comes. Elsewhere (a file, a pipe, a stream
// whose descriptor is unknown) they go out in blocks: when 32 KB wait, when the oldest has waited
// 50 ms, after an answer slow enough for a reader to notice, and at the end.
class WalkOutput {
 public:
  using Clock = std::chrono::steady_clock;
  explicit WalkOutput(FILE* out) : m_out(out), m_terminal(fileno(out) >= 0 && isatty(fileno(out))) {}
  ~WalkOutput() { flush(); }
  WalkOutput(const WalkOutput&) = delete;
  WalkOutput& operator=(const WalkOutput&) = delete;

  // Lines, each with its newline, settled `waited` after their step's requests went out.
  void lines(const std::string& text, Clock::duration waited) {
    if (text.empty()) return;
    if (m_pending.empty()) m_since = Clock::now();
    m_pending += text;
    if (m_terminal || m_pending.size() >= 32768 || waited >= std::chrono::milliseconds(20) ||
        Clock::now() - m_since >= std::chrono::milliseconds(50))
      flush();
  }
  void flush() {
    if (m_pending.empty()) return;
    std::fwrite(m_pending.data(), 1, m_pending.size(), m_out);
    std::fflush(m_out);
    m_pending.clear();
  }

 private:
  FILE* m_out;
  bool m_terminal;
  std::string m_pending;
  Clock::time_point m_since;
};

// A walk: get-next from the root until every range has left the subtree or the agent's MIB ends.
int run_walk(Snmpq& q, const Command& c, Run& run) {
  WalkOutput out(run.out);
  snmpq::Walk walk(c.oid);
  while (!walk.done()) {
    const auto requests = walk.round();
    const auto asked = std::chrono::steady_clock::now();
    q.begin_step(requests.size());
    for (size_t i = 0; i < requests.size(); ++i)
      if (!q.send(static_cast<WORD>(i + 1), c, requests[i].oids, true)) {
        out.lines(walk.take_lines(), {});
        return run.exit;
      }
    q.wait();
    const auto waited = std::chrono::steady_clock::now() - asked;
    for (size_t i = 0; i < requests.size(); ++i) {
      const Reply& r = run.replies[i];
      if (!r.failure_message)
        walk.answered(requests[i], r.varbinds);
      else if (r.failure_message == SNMPIF_MSG_FAILURE && r.failure == SNMP_NOSUCHNAME)
        walk.end_of_mib(requests[i]);
      else
        walk.failed(requests[i], r.failure_message, r.failure);
    }
    out.lines(walk.take_lines(), waited);
  }
  out.lines(walk.take_lines(), {});
  const snmpq::Walk::Stop& stop = walk.stop();
  if (stop.kind != snmpq::Walk::Stop::NONE) {
    out.flush();
    if (stop.kind == snmpq::Walk::Stop::NOT_INCREASING) {
      std::fprintf(run.err, "SNMPQ: OID not increasing: %s\n", stop.name.c_str());
      return EXIT_FAILED;
    }
    return report_failure(run, stop.message, stop.code, {stop.at});
  }
  if (walk.reached_end_of_mib()) out.lines("End of MIB\n", {});
  out.flush();
  // Nothing below the root: the root itself may be an object (an instance), printed as it is.
  if (walk.printed() == 0) {
    if (!q.request(c, {c.oid}, false)) return run.exit;
    if (!run.replies[0].failure_message) print_varbinds(run, run.replies[0]);
  }
  return EXIT_OK;
}

int run_command(Snmpq& q, const Command& c, Run& run) {
  if (c.verb == "walk") return run_walk(q, c, run);
  std::vector<std::vector<DWORD>> oids = {c.oid};
  oids.insert(oids.end(), c.more.begin(), c.more.end());
  if (!q.request(c, oids, c.verb == "getnext")) return run.exit;
  const Reply& r = run.replies[0];
  if (r.failure_message) return report_failure(run, r.failure_message, r.failure, oids);
  return print_varbinds(run, r) ? EXIT_OK : EXIT_FAILED;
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

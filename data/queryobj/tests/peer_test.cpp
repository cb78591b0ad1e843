// The request engine against net-snmp's agent over the whole road: request objects made through
// QUERYFNS poll snmpd by object names through SNMPIF, APPHOST and the stack, over a TAP device moved
// into a network namespace each test makes (and removes), with both NICDRV builds. The hand-driven
// clock runs the intervals and stands still while a request is on its way to the agent. The tests
// cover the poll cycle and its messages, one-shot SETs, the packet limit and the request cache shared
// between tasks, composite attributes and thresholds over the interfaces' real counters, and get-next
// walks of tables compared with snmpwalk's. Needs root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "appenrol/appenrol.h"
#include "composite.h"
#include "net_session.h"
#include "oidbook.h"
#include "peer_agent.h"
#include "queryfns.h"

namespace {

using namespace peer_agent;
using net_test::Build;

// Runs request objects against a live agent and judges them by the messages their windows receive.
// The QueryPeer fixture builds a session, loads the modules, fills g_flat with their entry points
// and moves the TAP device into the agent's namespace. Tests start requests through g_flat, then
// call step() in a loop, which moves frames, clock and messages forward. app_proc copies what
// arrives into g_notes, and notes() and cycles_of() sort that log by window for the checks. Since
// g_notes and g_kinds are global, SetUp empties them before each test.
constexpr WORD MSG_DONE = 2024, MSG_VALUE = 2025, MSG_TICK = 2026, MSG_ERROR = 2027;
// app_proc records the whole range from MSG_DONE to MSG_THRESHOLD, so a new message number has to
// lie inside it or move one of its ends.
constexpr WORD MSG_SETOK = 2028, MSG_SETFAIL = 2029, MSG_THRESHOLD = 2030;
constexpr UINT RUN_JOB = WM_USER + 700;  // lParam: a std::function<void()> the window's task runs

// A composite program mixes attribute ids, literals, jump distances and tokens in one int16_t
// array. The cast lets a token stand in a braced list, which refuses a WORD constant above 32767
// as narrowing.
constexpr int16_t op(WORD token) { return static_cast<int16_t>(token); }

// ---- What the application windows are told ---------------------------------------------------------

enum class Kind { Number, Octets, Real, Oid };

// The value behind lp is copied while the message is being handled, so later checks do not depend
// on that pointer. Only the field that fits the attribute's kind is filled; the others keep their
// zero or empty defaults. For messages that carry a plain number, such as the tick, lp itself is
// the value.
struct Note {
  HWND window;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  DWORD at;  // GetTickCount when it arrived
  DWORD number = 0;
  double real = 0;
  std::string octets;
  std::vector<DWORD> oid;
};
// notes() and cycles_of() return pointers into this vector. A push_back can move its elements and
// clear() ends them, so fetch the pointers after the last step and drop them before the next.
std::vector<Note> g_notes;
// An entry must exist before the first value of its attribute arrives, because app_proc decodes at
// once. The window is part of the key since several requests use the same attribute ids in
// different windows.
std::map<std::pair<HWND, WPARAM>, Kind> g_kinds;  // what a value message of (window, attrId) points at

LRESULT CALLBACK app_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == RUN_JOB) {
    (*reinterpret_cast<std::function<void()>*>(lp))();
    return 0;
  }
  // SNMPIF's own notices about a SET are recorded beside the engine's, which is why one SET leaves
  // two notes.
  const bool set_notice = (msg == SNMPIF_MSG_RECEIVEPKT || msg == SNMPIF_MSG_SETFAILED) && wp == 9999;
  if ((msg < MSG_DONE || msg > MSG_THRESHOLD) && !set_notice) return DefWindowProc(hwnd, msg, wp, lp);
  Note n{hwnd, msg, wp, lp, GetTickCount()};
  // With a null lp there is nothing to decode, and the note is still logged with its default
  // values.
  if ((msg == MSG_VALUE || msg == MSG_THRESHOLD) && lp) {
    const auto* p = reinterpret_cast<const BYTE*>(lp);
    auto kind = g_kinds.find({hwnd, wp});
    // An attribute without an entry in g_kinds is read as a four-byte number.
    switch (kind == g_kinds.end() ? Kind::Number : kind->second) {
      case Kind::Number: std::memcpy(&n.number, p, 4); break;
      case Kind::Real: std::memcpy(&n.real, p, 8); break;
      case Kind::Octets: {
        // An octet string arrives as a two-byte length followed by its bytes, without relying on a
        // terminator: 8 and then "peerhost". It is assigned by length, so zero bytes inside a
        // value survive.
        WORD len;
        std::memcpy(&len, p, 2);
        n.octets.assign(reinterpret_cast<const char*>(p + 2), len);
        break;
      }
      case Kind::Oid: {
        // An OID arrives as a four-byte count followed by that many four-byte sub-identifiers. A
        // count of 0 copies nothing and leaves the vector empty.
        DWORD count;
        std::memcpy(&count, p, 4);
        n.oid.resize(count);
        std::memcpy(n.oid.data(), p + 4, 4 * static_cast<size_t>(count));
        break;
      }
    }
  }
  g_notes.push_back(n);
  return 0;
}

// The class must be registered first, which SetUp does. A window belongs to the task that creates
// it, so Task calls this from inside its own task.
HWND app_window() { return CreateWindow("QoPeerApp", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr); }

// One completed cycle of a request, as its window saw it: the messages up to and including done.
struct Cycle {
  std::vector<UINT> order;
  // Keyed by attribute id; if an id is reported twice in one cycle, the later note replaces the
  // earlier one, while order keeps both messages.
  std::map<WPARAM, const Note*> values;
  // Empty when the cycle brought no tick message, which is different from a tick of 0.
  std::optional<LPARAM> tick;
  DWORD done_at = 0;
  std::set<WPARAM> reported() const {
    std::set<WPARAM> s;
    for (auto& [id, n] : values) s.insert(id);
    return s;
  }
};

// Splits a window's log at its done messages. Values that follow the last done are left out:
// value, done, value gives one cycle with one value. Errors and thresholds are passed over, and
// requests that share a window are not told apart, since only the window and the message are
// compared.
std::vector<Cycle> cycles_of(HWND window) {
  std::vector<Cycle> out;
  Cycle c;
  for (const Note& n : g_notes) {
    if (n.window != window || (n.msg != MSG_VALUE && n.msg != MSG_TICK && n.msg != MSG_DONE)) continue;
    c.order.push_back(n.msg);
    if (n.msg == MSG_VALUE) c.values[n.wp] = &n;
    if (n.msg == MSG_TICK) c.tick = n.lp;
    if (n.msg == MSG_DONE) {
      c.done_at = n.at;
      out.push_back(std::move(c));
      // After the move the contents of c are unspecified, so a fresh Cycle keeps values or a tick
      // of this cycle out of the next.
      c = Cycle{};
    }
  }
  return out;
}

// Keeps the order of arrival, so index 0 is the first such message since g_notes was last cleared.
std::vector<const Note*> notes(HWND window, UINT msg) {
  std::vector<const Note*> out;
  for (const Note& n : g_notes)
    if (n.window == window && n.msg == msg) out.push_back(&n);
  return out;
}

// ---- QUERYFNS as the modules reach it ----------------------------------------------------------------

struct Flat {
  // decltype takes only the type from the header's declaration. The calls go through the address
  // SetUp looks up in the loaded module, and a signature change in the header shows up here at
  // compile time.
  decltype(&STARTDB) startdb;
  decltype(&STOPDB) stopdb;
  decltype(&NEWQUERYOBJSTRUCT) newobject;
  decltype(&DELETEQUERYOBJ) deleteobject;
  decltype(&NEWREQUEST) newrequest;
  decltype(&ADDATTRIBUTE) addattribute;
  decltype(&ADDCOMPOSITATTRIBUTE) addcomposite;
  decltype(&GETATTRIBUTE) getattribute;
  decltype(&SETREQUESTMODE) setrequestmode;
  decltype(&SETTHRESHOLDS) setthresholds;
  decltype(&STARTREQUEST) startrequest;
  decltype(&DELETEREQUEST) deleterequest;
  decltype(&SET) set;
  decltype(&GETKEYBYNAME) getkeybyname;
  decltype(&GETATTRIBUTEINSTANCE) getattributeinstance;
  decltype(&GETMIBOID) getmiboid;
  decltype(&GETMIBTYPE) getmibtype;
};
// Filled again by each SetUp, because each test loads QUERYFNS into a session of its own.
Flat g_flat{};

// One attribute of a request: a MIB object by name, with the interface index as instance or none.
struct Attr {
  // This id comes back as wParam of the value messages and is also what a composite program names
  // to push the attribute's value.
  WORD id;
  const char* name;
  LONG instance;  // 0: a scalar
  Kind kind = Kind::Number;
  // 1 reports the value only when it differs from the one before; 0 reports it in every cycle.
  int16_t notify = 0;
  // 1 reports the difference from the previous cycle in place of the value, so a number has
  // nothing to report in the first cycle.
  int16_t delta = 0;
};

// The caller has to delete the object. The fixture's object() arranges that for the session's
// task; a test that calls this inside a Task deletes the object in that same task.
QUERYFNS_HANDLE new_object(const char* community) {
  ST_SNMPIF_ADDRS a{};
  std::memcpy(a.ip, LINUX_IP4, 4);
  return g_flat.newobject(0, const_cast<char*>(community), &a);
}

// A request of `attrs` (and the composites after them), started; false when a call was refused.
bool start_request(QUERYFNS_HANDLE h, HWND window, int16_t req_id, int16_t interval, const std::vector<Attr>& attrs,
                   const std::vector<std::pair<WORD, std::vector<int16_t>>>& composites = {}, const char* cache = nullptr) {
  // Starting at -1 makes sure the 0 checked below was written by the call. A request that came
  // from the cache would already have its attributes, so any other value counts as a refusal.
  int16_t loaded = -1;
  if (g_flat.newrequest(h, window, req_id, &loaded, const_cast<char*>(cache), interval, MSG_DONE, MSG_VALUE, MSG_TICK,
                        MSG_ERROR) != 1 || loaded != 0)
    return false;
  for (const Attr& a : attrs) {
    // Entered before the request starts, so that its first value is already decoded by the right
    // kind.
    g_kinds[{window, a.id}] = a.kind;
    // The call takes a pointer to a LONG it may write to, and the attribute is const, so it gets a
    // local copy. A scalar passes a count of 0 and no pointer.
    LONG instance = a.instance;
    if (g_flat.addattribute(h, req_id, a.id, const_cast<char*>(a.name), a.notify, a.delta, a.instance ? 1 : 0,
                            a.instance ? &instance : nullptr, 0, 0) != 1)
      return false;
  }
  for (const auto& [id, program] : composites) {
    // Composite results arrive as doubles, whatever the kinds of the attributes they are computed
    // from.
    g_kinds[{window, id}] = Kind::Real;
    if (g_flat.addcomposite(h, req_id, id, const_cast<int16_t*>(program.data()), 0, 0) != 1) return false;
  }
  // The final 0 polls exactly the instances given; the table walk passes 1 here to ask for the
  // next ones. The cache name is the same one given to newrequest.
  return g_flat.startrequest(h, req_id, const_cast<char*>(cache), 0) == 1;
}

// A task of the session of its own: its window records what it is told, like the session's, and
// runs jobs in the task (so GetCurrentTask is the task's own).
class Task {
 public:
  // The constructor returns only when the new task has made its window, yielding so that the task
  // gets to run. From then on run() and window() can be used.
  explicit Task(const char* name) {
    m_task = win::task_start(name, [this] {
      m_window = app_window();
      // GetMessage returns 0 for the quit message, which ends the loop and with it the task.
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      return 0;
    });
    while (!m_window) Yield();
  }
  // The quit message has to be posted from within the task, since PostQuitMessage acts on its
  // caller's queue. The wait then keeps this object alive until the task has left the loop.
  // Request objects and databases of the task must be closed before this point, through run().
  ~Task() {
    run([] { PostQuitMessage(0); });
    win::task_wait(m_task);
  }
  // The task's function holds a pointer to this object, so a copy would share one task and end it
  // twice.
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  // SendMessage returns only after the window has run the job, so the address of the parameter
  // stays valid and jobs may capture the test's locals by reference.
  void run(std::function<void()> job) { SendMessage(m_window, RUN_JOB, 0, reinterpret_cast<LPARAM>(&job)); }
  HWND window() const { return m_window; }

 private:
  HTASK m_task = 0;
  HWND m_window = 0;
};

// ---- The bench -------------------------------------------------------------------------------------

class QueryPeer : public ::testing::TestWithParam<Build> {
 protected:
  // The order matters: the session makes the TAP device before the namespace can adopt it, and the
  // agent starts after that so its interface table includes the device. A skip or a failed
  // assertion leaves SetUp early but TearDown still runs, which is why it checks what was reached.
  void SetUp() override {
    if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    s = std::make_unique<net_test::StackSession>(GetParam(), nic);
    ASSERT_TRUE(s->started());
    g_notes.clear();
    g_kinds.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = app_proc;
    wc.lpszClassName = "QoPeerApp";
    RegisterClass(&wc);
    WritePrivateProfileString("OpenView", "ip_address", SUITE_IP, "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
    // In 16-bit Windows a module handle below 32 is an error code, so this line checks that the
    // load worked.
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1)
        << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    // Set only after the registration succeeded, so that TearDown does not undo one that never
    // happened.
    m_registered = true;
    ASSERT_GE(s->load("QUERYFNS"), 32);
    bool bound = true;
    // Takes the procedure type from the field it fills, so name and field must be paired correctly
    // at each call. A missing name only clears the flag, and the single assertion after the list
    // stops the test before a null pointer is called.
    auto bind = [&](auto& f, const char* name) {
      f = s->proc<std::remove_reference_t<decltype(f)>>("QUERYFNS", name);
      bound = bound && f;
    };
    bind(g_flat.startdb, "STARTDB");
    bind(g_flat.stopdb, "STOPDB");
    bind(g_flat.newobject, "NEWQUERYOBJSTRUCT");
    bind(g_flat.deleteobject, "DELETEQUERYOBJ");
    bind(g_flat.newrequest, "NEWREQUEST");
    bind(g_flat.addattribute, "ADDATTRIBUTE");
    bind(g_flat.addcomposite, "ADDCOMPOSITATTRIBUTE");
    bind(g_flat.getattribute, "GETATTRIBUTE");
    bind(g_flat.setrequestmode, "SETREQUESTMODE");
    bind(g_flat.setthresholds, "SETTHRESHOLDS");
    bind(g_flat.startrequest, "STARTREQUEST");
    bind(g_flat.deleterequest, "DELETEREQUEST");
    bind(g_flat.set, "SET");
    bind(g_flat.getkeybyname, "GETKEYBYNAME");
    bind(g_flat.getattributeinstance, "GETATTRIBUTEINSTANCE");
    bind(g_flat.getmiboid, "GETMIBOID");
    bind(g_flat.getmibtype, "GETMIBTYPE");
    ASSERT_TRUE(bound);
    ASSERT_TRUE(watch.attach());
    ASSERT_TRUE(ns.adopt(device));
    ASSERT_TRUE(ns.start_agent()) << "snmpd did not answer in the namespace";
    tap = ns.ifindex(device);
    // Attr uses instance 0 for a scalar, so an index of 0 would quietly turn the interface
    // attributes into scalar ones.
    ASSERT_GT(tap, 0);
    app = app_window();
    // Attribute names are looked up in the task's MIB, so this has to precede the first request of
    // the test.
    g_flat.startdb();
    m_db = true;
  }
  // Takes things down in reverse: the objects while QUERYFNS can still be called, then the
  // database, then the registration. The session goes last, because the calls before it run code
  // of the modules it loaded. Resetting it is harmless if it was never made.
  void TearDown() override {
    for (QUERYFNS_HANDLE h : m_objects) g_flat.deleteobject(h);
    m_objects.clear();
    if (m_db) g_flat.stopdb();
    if (m_registered) {
      s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
      // Five steps let the messages that follow the unregistering be handled while the session
      // still exists.
      run_for(50);
    }
    s.reset();
  }

  // An object of this (the session's) task, deleted at the end of the test.
  QUERYFNS_HANDLE object(const char* community = "public") {
    QUERYFNS_HANDLE h = new_object(community);
    // Null handles are not kept, so TearDown passes only real objects to deleteobject.
    if (h) m_objects.push_back(h);
    return h;
  }

  // Once nothing is in flight to the agent, frames from the TAP device reach the card, the clock
  // moves 10 ms (the host, the engine's timers and the other tasks run) and this task handles its
  // messages.
  void step() {
    // Waiting comes first: if the clock moved while a packet was under way, the engine's timeouts
    // could run out before the agent had real time to answer.
    watch.settle();
    s->poll();
    win::clock_advance(10);
    // PM_NOYIELD drains this task's queue without handing control to another task in the middle of
    // it.
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    // The agent runs in real time while the test's clock is moved by hand, so each 10 ms step
    // gives it at least one real millisecond.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void run_for(DWORD ms) {
    // Rounds up to whole steps: 50 makes five of them, 55 makes six.
    for (DWORD t = 0; t < ms; t += 10) step();
  }
  // Steps until done() holds, at most `ms` of the hand-driven clock.
  template <typename Done>
  bool run_until(Done done, DWORD ms) {
    // The condition is tested before each step, so one that already holds costs no time. The test
    // after the loop catches a condition met by the very last step.
    for (DWORD t = 0; t < ms && !done(); t += 10) step();
    return done();
  }
  // Until `window` has seen `n` completed cycles in all.
  bool cycles(HWND window, size_t n, DWORD ms = 20000) {
    // Counts from the last time g_notes was cleared, not from this call, so a second wait has to
    // ask for a larger n.
    return run_until([&] { return notes(window, MSG_DONE).size() >= n; }, ms);
  }

  AgentNamespace ns;
  std::string device = device_name();
  std::unique_ptr<net_test::StackSession> s;
  net_test::PeerWatch watch;
  LONG tap = 0;  // the TAP device's index in the agent's interface table
  HWND app = 0;

 private:
  bool m_registered = false;
  bool m_db = false;
  std::vector<QUERYFNS_HANDLE> m_objects;
};

std::vector<Attr> system_and_interface(LONG tap, int16_t notify) {
  // The tests rely on ids 3 and 5 growing from poll to poll, while 1, 2, 4 and 6 keep their
  // values.
  return {{1, "sysName", 0, Kind::Octets, notify},       {2, "sysDescr", 0, Kind::Octets, notify},
          {3, "sysUpTime", 0, Kind::Number, notify},     {4, "ifDescr", tap, Kind::Octets, notify},
          {5, "ifInOctets", tap, Kind::Number, notify},  {6, "ifOperStatus", tap, Kind::Number, notify}};
}

TEST_P(QueryPeer, PollsSystemAndInterfaceObjectsByNameEveryTwoSeconds) {
  QUERYFNS_HANDLE h = object();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(start_request(h, app, 1, 2, system_and_interface(tap, 0)));
  ASSERT_TRUE(cycles(app, 4));
  const auto c = cycles_of(app);
  EXPECT_TRUE(notes(app, MSG_ERROR).empty());
  const std::vector<UINT> values(6, MSG_VALUE);
  std::vector<UINT> later = values;
  later.insert(later.end(), {MSG_TICK, MSG_DONE});
  std::vector<UINT> first = values;
  first.push_back(MSG_DONE);
  // Values come first and done last; from the second cycle on a tick stands between them. The tick
  // measures the time between two done messages, and the first cycle has none before it.
  EXPECT_EQ(c[0].order, first) << "no tick after the first cycle";
  for (size_t k = 1; k < c.size(); ++k) {
    EXPECT_EQ(c[k].order, later) << "cycle " << k;
    ASSERT_TRUE(c[k].tick);
    EXPECT_EQ(*c[k].tick, static_cast<LPARAM>(c[k].done_at - c[k - 1].done_at)) << "cycle " << k;
    // The exact tick is checked for each later cycle, but only gaps from the third cycle on are
    // held to the two-second interval, within 100 ms.
    if (k >= 2) {
      EXPECT_NEAR(static_cast<double>(c[k].done_at - c[k - 1].done_at), 2000.0, 100.0) << "cycle " << k;
    }
    EXPECT_GT(c[k].values.at(3)->number, c[k - 1].values.at(3)->number) << "sysUpTime";
    EXPECT_GT(c[k].values.at(5)->number, c[k - 1].values.at(5)->number) << "ifInOctets counts the polls";
  }
  const Cycle& last = c.back();
  EXPECT_EQ(last.values.at(1)->octets, "peerhost");
  // The helper returns the type and quotes along with the text, so the expected line is built
  // around the engine's value.
  EXPECT_EQ("STRING: \"" + last.values.at(2)->octets + "\"", ns.snmpget(".1.3.6.1.2.1.1.1.0"));
  EXPECT_EQ(last.values.at(4)->octets, device);
  EXPECT_EQ(last.values.at(6)->number, 1u) << "ifOperStatus up";
  // For a number getattribute returns the value itself in the pointer, so it is compared as an
  // integer and must not be dereferenced.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(g_flat.getattribute(h, 1, 5)), last.values.at(5)->number);
}

TEST_P(QueryPeer, NotifyOnChangeReportsOnlyTheValuesThatChanged) {
  QUERYFNS_HANDLE h = object();
  ASSERT_TRUE(start_request(h, app, 1, 2, system_and_interface(tap, 1)));
  ASSERT_TRUE(cycles(app, 3));
  // Three cycles have ended here, so the next one has index 3. With no earlier values to compare,
  // it reports all six attributes and has no tick, just like cycle 0.
  ASSERT_EQ(g_flat.setrequestmode(h, 1, 1, 0, 0), 1);  // the request forgets its values
  ASSERT_TRUE(cycles(app, 5));
  const auto c = cycles_of(app);
  const std::set<WPARAM> all = {1, 2, 3, 4, 5, 6}, changing = {3, 5};  // sysUpTime, ifInOctets
  const struct {
    size_t cycle;
    std::set<WPARAM> reported;
    bool tick;
  } want[] = {{0, all, false}, {1, changing, true}, {2, changing, true}, {3, all, false}, {4, changing, true}};
  for (const auto& w : want) {
    EXPECT_EQ(c[w.cycle].reported(), w.reported) << "cycle " << w.cycle;
    EXPECT_EQ(c[w.cycle].tick.has_value(), w.tick) << "cycle " << w.cycle << ": a changed request gives no tick";
  }
}

TEST_P(QueryPeer, DeltaModeIsSilentInTheFirstCycleThenReportsChanges) {
  QUERYFNS_HANDLE h = object();
  // Each counter is asked for twice, plain and in delta mode, so the plain values of two cycles
  // give the expected delta without asking the agent again.
  const std::vector<Attr> attrs = {{1, "ifInOctets", tap},           {2, "ifInOctets", tap, Kind::Number, 0, 1},
                                   {3, "sysUpTime", 0},              {4, "sysUpTime", 0, Kind::Number, 0, 1},
                                   {5, "sysName", 0, Kind::Octets, 0, 1}};
  ASSERT_TRUE(start_request(h, app, 1, 2, attrs));
  ASSERT_TRUE(cycles(app, 4));
  const auto c = cycles_of(app);
  EXPECT_EQ(c[0].reported(), (std::set<WPARAM>{1, 3, 5})) << "octet strings have no delta";
  for (size_t k = 1; k < c.size(); ++k) {
    ASSERT_EQ(c[k].reported(), (std::set<WPARAM>{1, 2, 3, 4, 5})) << "cycle " << k;
    // The subtraction is unsigned and so holds across a counter's wrap: from 4294967290 to 10 it
    // gives 16.
    EXPECT_EQ(c[k].values.at(2)->number, c[k].values.at(1)->number - c[k - 1].values.at(1)->number) << "cycle " << k;
    EXPECT_EQ(c[k].values.at(4)->number, c[k].values.at(3)->number - c[k - 1].values.at(3)->number) << "cycle " << k;
    EXPECT_GT(c[k].values.at(2)->number, 0u);
  }
  // Reading a delta attribute gives the last difference, not the counter behind it.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(g_flat.getattribute(h, 1, 2)), c.back().values.at(2)->number);
}

TEST_P(QueryPeer, OneShotSetsChangeTheAgentOrReportWhyNot) {
  QUERYFNS_HANDLE h = object();
  // The cases run in this order against one agent. The last one expects the sysContact the first
  // one wrote, which shows that the ignored SET changed nothing. Writing 1 and then 2 to the same
  // integer makes sure at least one of the two is a real change.
  const struct {
    const char* what;
    const char* object;
    const char* text;  // an octet string, or nullptr: `number`
    DWORD number;
    const char* community;
    bool ok;
    // The agent's error status as it arrives in lParam, or 0 when no answer came at all.
    LPARAM failure;
    const char* oid;
    const char* agent_after;
  } cases[] = {
      {"sysContact", "sysContact", "ops desk", 0, "private", true, 0, ".1.3.6.1.2.1.1.4.0", "STRING: \"ops desk\""},
      {"an integer", "snmpEnableAuthenTraps", nullptr, 1, "private", true, 0, ".1.3.6.1.2.1.11.30.0", "INTEGER: 1"},
      {"an integer back", "snmpEnableAuthenTraps", nullptr, 2, "private", true, 0, ".1.3.6.1.2.1.11.30.0",
       "INTEGER: 2"},
      {"a read-only object", "sysDescr", "x", 0, "private", false, SNMP_NOSUCHNAME, nullptr, nullptr},
      {"a community the agent ignores", "sysContact", "nobody", 0, "guess", false, 0, ".1.3.6.1.2.1.1.4.0",
       "STRING: \"ops desk\""},
  };
  for (const auto& c : cases) {
    g_notes.clear();
    // An integer travels in the pointer argument itself with a length of 0; a string passes its
    // address and its length without the terminator.
    void* value = c.text ? const_cast<char*>(c.text) : reinterpret_cast<void*>(static_cast<uintptr_t>(c.number));
    const WORD len = c.text ? static_cast<WORD>(std::strlen(c.text)) : 0;
    ASSERT_EQ(g_flat.set(h, app, const_cast<char*>(c.object), len, value, 0, nullptr, MSG_SETOK, MSG_SETFAIL,
                         const_cast<char*>(c.community)),
              1)
        << c.what;
    // Silence is reported once SNMPIF's five tries are spent (a set waits ten seconds between tries).
    ASSERT_TRUE(run_until([] { return g_notes.size() >= 2; }, 55000)) << c.what;
    ASSERT_EQ(g_notes.size(), 2u) << c.what;
    EXPECT_EQ(g_notes[0].msg, c.ok ? SNMPIF_MSG_RECEIVEPKT : SNMPIF_MSG_SETFAILED) << c.what;
    EXPECT_EQ(g_notes[1].msg, c.ok ? MSG_SETOK : MSG_SETFAIL) << c.what;
    // wParam is cut to 16 bits before the sign is looked at: 0xFFFF reads as -1.
    EXPECT_LT(static_cast<int16_t>(g_notes[1].wp), 0) << c.what << ": SET ids are negative";
    if (!c.ok) {
      EXPECT_EQ(g_notes[0].lp, c.failure) << c.what;
      EXPECT_EQ(g_notes[1].lp, c.failure) << c.what;
    }
    if (c.oid) {
      EXPECT_EQ(ns.snmpget(c.oid), c.agent_after) << c.what;
    }
  }
  // Read back through a request object.
  g_notes.clear();
  // Interval 0 makes this a single poll; the extra three seconds below give a second one time to
  // show up.
  ASSERT_TRUE(start_request(h, app, 2, 0, {{1, "sysContact", 0, Kind::Octets}}));
  ASSERT_TRUE(cycles(app, 1));
  EXPECT_EQ(cycles_of(app)[0].values.at(1)->octets, "ops desk");
  run_for(3000);
  EXPECT_EQ(notes(app, MSG_DONE).size(), 1u) << "interval 0 polls once";
}

TEST_P(QueryPeer, MaxPacketsIsSharedByTheRequestsOfTwoTasks) {
  // Task A's request goes to a community the agent ignores, so it holds its packet until SNMPIF
  // gives up on it (five tries of two seconds); task B's request waits for that packet or not.
  const struct {
    const char* max_packets;
    bool b_waits;
  } cases[] = {{"1", true}, {"2", false}};
  for (const auto& c : cases) {
    g_notes.clear();
    // Written before either task opens its database, and anew in each round, so both tasks work
    // under the round's limit.
    WritePrivateProfileString("QueryObj", "MaxPackets", c.max_packets, "QRX.INI");
    // Made inside the loop, so both tasks end with the round and the next limit meets fresh ones.
    Task a("QOTASKA"), b("QOTASKB");
    QUERYFNS_HANDLE ha = nullptr, hb = nullptr;
    // The database and the object are made inside the task because the engine keeps its databases
    // per task.
    a.run([&] {
      g_flat.startdb();
      ha = new_object("guess");
      EXPECT_TRUE(start_request(ha, a.window(), 1, 0, {{1, "sysUpTime", 0}}));
    });
    b.run([&] {
      g_flat.startdb();
      hb = new_object("public");
      EXPECT_TRUE(start_request(hb, b.window(), 1, 0, {{1, "sysName", 0, Kind::Octets}}));
    });
    ASSERT_TRUE(run_until([&] { return !notes(a.window(), MSG_ERROR).empty() && !notes(b.window(), MSG_DONE).empty(); },
                          15000))
        << "MaxPackets " << c.max_packets;
    const DWORD a_failed = notes(a.window(), MSG_ERROR)[0]->at, b_done = notes(b.window(), MSG_DONE)[0]->at;
    EXPECT_EQ(notes(b.window(), MSG_VALUE).at(0)->octets, "peerhost");
    if (c.b_waits) {
      EXPECT_GE(b_done, a_failed) << "B's request went out only after A's ended";
      // B does not have to start at the very moment A's packet is released; the 1100 ms leave room
      // for one pass of about a second.
      EXPECT_LE(b_done - a_failed, 1100u) << "at the next pass of B's object";
    } else {
      // A gives up after about ten seconds, five tries of two, so B's being done more than five
      // seconds earlier means it did not wait.
      EXPECT_LT(b_done + 5000, a_failed) << "B's request went out beside A's";
    }
    // The objects are deleted in the tasks that made them, before the Task destructors at the end
    // of the round end those tasks.
    a.run([&] {
      g_flat.deleteobject(ha);
      g_flat.stopdb();
    });
    b.run([&] {
      g_flat.deleteobject(hb);
      g_flat.stopdb();
    });
  }
}

// The composite programs of the device modules, over the TAP device's counters (attributes 1 and
// 2 in delta mode) and states (3 and 4), and over the states of a veth pair.
constexpr WORD kAttrBytes = 1, kAttrPackets = 2, kAttrAdmin = 3, kAttrOper = 4;
// Programs are postfix. With 1500 bytes and 3 packets this pushes 1500, multiplies by 10000 to
// 15000000 and divides by 3, giving 5000000, that is 500 bytes per packet.
const std::vector<int16_t> kPerPacket = {kAttrBytes, op(CT_LITERAL), 10000, op(CT_MUL), kAttrPackets, op(CT_DIV),
                                         op(CT_END)};
// The arithmetic is bytes times 200 over milliseconds times 25. 50000 bytes in 2000 ms give
// 10000000 / 50000 = 200, or 2 percent of 10 Mbit/s.
const std::vector<int16_t> kLoad = {op(CT_LITERAL), 1,  op(CT_MILLISECONDS), op(CT_GREATER), op(CT_JUMPIF), 10,
                                    kAttrBytes,     op(CT_LITERAL), 200, op(CT_MUL), op(CT_MILLISECONDS),
                                    op(CT_LITERAL), 25, op(CT_MUL), op(CT_DIV), op(CT_END)};
// A jump distance counts from the word after its operand. The 9 therefore leads from the first
// kAttrBytes to CT_END and skips the division when the cycle lasted less than a millisecond.
const std::vector<int16_t> kRate = {op(CT_LITERAL), 1,  op(CT_MILLISECONDS), op(CT_GREATER), op(CT_JUMPIF), 9,
                                    kAttrBytes,     op(CT_LITERAL), 200, op(CT_MUL), op(CT_MILLISECONDS),
                                    op(CT_LITERAL), 25, op(CT_MUL), op(CT_DIV), op(CT_END)};
// Jumps count from the word after their operand, so inserting a word means adjusting each distance
// that spans it. With admin 1 the result is 19 if oper is 1 and 20 otherwise. With admin 2 it is
// 17 if oper is 2 and 18 otherwise. Any other admin value gives 6.
const std::vector<int16_t> kPortState = {
    kAttrAdmin, op(CT_LITERAL), 1,  op(CT_EQUAL), op(CT_NOT), op(CT_JUMPIF), 15, kAttrOper, op(CT_LITERAL), 1,
    op(CT_EQUAL), op(CT_NOT), op(CT_JUMPIF), 4, op(CT_LITERAL), 19, op(CT_JUMP), 27, op(CT_LITERAL), 20,
    op(CT_JUMP), 23, kAttrAdmin, op(CT_LITERAL), 2, op(CT_EQUAL), op(CT_JUMPIF), 4, op(CT_LITERAL), 6, op(CT_JUMP),
    13, kAttrOper, op(CT_LITERAL), 2, op(CT_EQUAL), op(CT_NOT), op(CT_JUMPIF), 4, op(CT_LITERAL), 17, op(CT_JUMP), 2,
    op(CT_LITERAL), 18, op(CT_END)};

std::vector<Attr> counters_and_states(LONG index) {
  // The two counters are in delta mode because the formulas need the amount of one cycle, not the
  // total since the agent started. The states are taken as they are.
  return {{kAttrBytes, "ifInOctets", index, Kind::Number, 0, 1},
          {kAttrPackets, "ifInUcastPkts", index, Kind::Number, 0, 1},
          {kAttrAdmin, "ifAdminStatus", index},
          {kAttrOper, "ifOperStatus", index}};
}

TEST_P(QueryPeer, CompositeProgramsOfTheDeviceModulesOverInterfaceCounters) {
  const std::string up = net_test::tap_name("qva"), down = net_test::tap_name("qvb");
  ASSERT_TRUE(ns.add_veth(up, down));
  QUERYFNS_HANDLE h = object();
  // Repeats the formula of kLoad and kRate in plain arithmetic. It dereferences the tick, so it
  // may only be given cycles after the first.
  const auto rate = [](const Cycle& c) {
    const double ms = static_cast<double>(*c.tick);
    return ms < 1 ? 0.0 : c.values.at(kAttrBytes)->number * 200.0 / (ms * 25.0);
  };
  const struct {
    const char* what;
    WORD id;
    std::vector<int16_t> program;
    std::function<double(const Cycle&)> value;
  } programs[] = {
      {"bytes per packet x 10000", 10, kPerPacket,
       [](const Cycle& c) {
         const DWORD packets = c.values.at(kAttrPackets)->number;
         // A cycle without packets is expected to give 0, not a division error.
         return packets ? c.values.at(kAttrBytes)->number * 10000.0 / packets : 0.0;
       }},
      {"load in hundredths of a percent", 11, kLoad, rate},
      {"statistics rate", 12, kRate, rate},
      {"port state code", 13, kPortState, [](const Cycle&) { return 19.0; }},
  };
  std::vector<std::pair<WORD, std::vector<int16_t>>> composites;
  for (const auto& p : programs) composites.push_back({p.id, p.program});
  ASSERT_TRUE(start_request(h, app, 1, 2, counters_and_states(tap), composites));
  // The port state program over the veth pair: one end up without its peer, the peer down.
  const struct {
    std::string device;
    double code;
  } ports[] = {{up, 20}, {down, 17}};
  std::vector<HWND> port_windows;
  for (const auto& p : ports) {
    // Each port gets its own window, since the three requests share attribute ids and cycles_of()
    // sorts by window alone. The request ids come out as 3 and 4, clear of the first request's 1.
    port_windows.push_back(app_window());
    ASSERT_TRUE(start_request(h, port_windows.back(), static_cast<int16_t>(2 + port_windows.size()), 2,
                              counters_and_states(ns.ifindex(p.device)), {{13, kPortState}}))
        << p.device;
  }
  ASSERT_TRUE(cycles(app, 4));
  const auto c = cycles_of(app);
  // The first cycle is left out: its deltas and its tick do not exist yet, and the programs need
  // both.
  for (size_t k = 1; k < c.size(); ++k) {
    ASSERT_TRUE(c[k].tick);
    for (const auto& p : programs) {
      ASSERT_TRUE(c[k].values.count(p.id)) << p.what;
      EXPECT_NEAR(c[k].values.at(p.id)->real, p.value(c[k]), 1e-9) << p.what << ", cycle " << k;
    }
  }
  EXPECT_GT(c.back().values.at(11)->real, 0.0) << "the polls themselves load the interface";
  for (size_t i = 0; i < port_windows.size(); ++i) {
    const auto pc = cycles_of(port_windows[i]);
    ASSERT_FALSE(pc.empty()) << ports[i].device;
    EXPECT_EQ(pc.back().values.at(13)->real, ports[i].code) << ports[i].device;
  }
}

TEST_P(QueryPeer, ThresholdMessagesFollowTheInterfaceLoadAcrossItsBand) {
  QUERYFNS_HANDLE h = object();
  ASSERT_TRUE(start_request(h, app, 1, 2, counters_and_states(tap), {{11, kLoad}}));
  ASSERT_TRUE(cycles(app, 1));
  // Bytes per cycle in [1, 4000); load (hundredths of a percent of 10 Mbit/s) in [1, 16).
  const struct {
    WORD id;
    // The upper limits mark the same load: 4000 bytes in a 2000 ms cycle give 4000 x 200 / (2000 x
    // 25) = 16. Both values should therefore cross together when the cycle keeps to its interval.
    double low, high;
  } bands[] = {{kAttrBytes, 1, 4000}, {11, 1, 16}};
  for (const auto& b : bands)
    ASSERT_EQ(g_flat.setthresholds(h, 1, b.id, static_cast<DWORD>(b.low), static_cast<DWORD>(b.high), MSG_THRESHOLD), 1);
  ASSERT_TRUE(cycles(app, 3));
  // A burst of echo requests from the agent's side: the stack's answers arrive on the interface.
  std::atomic<bool> pinged = false;
  // Ping blocks, so it runs in a thread of its own while this task keeps stepping; without the
  // steps the stack would not answer. Ten answers with 1000 data bytes each bring over 10000
  // bytes, and even half of that in one cycle exceeds the limit of 4000.
  std::thread burst([&] {
    run(ns.exec(std::string("ping -c 10 -s 1000 -i 0.01 -W 1 ") + SUITE_IP));
    pinged = true;
  });
  const bool polled = run_until([&] { return pinged && notes(app, MSG_DONE).size() >= 4; }, 20000);
  // Joined before the assertion, because a failing ASSERT returns at once and destroying a
  // joinable std::thread ends the whole program.
  burst.join();
  ASSERT_TRUE(polled);
  // Three more cycles let the one holding the burst finish and leave quiet ones after it for the
  // last check.
  ASSERT_TRUE(cycles(app, notes(app, MSG_DONE).size() + 3));
  const auto c = cycles_of(app);
  const auto thresholds = notes(app, MSG_THRESHOLD);
  for (const auto& b : bands) {
    // What each cycle reported, and the messages its band changes must have given.
    auto value = [&](const Cycle& cycle) {
      const Note* n = cycle.values.at(b.id);
      return b.id == 11 ? n->real : static_cast<double>(n->number);
    };
    // The lower limit belongs to the middle band and the upper one to the top: 3999 is in band 2,
    // 4000 in band 3.
    auto band = [&](double v) { return v >= b.high ? 3 : v >= b.low ? 2 : 1; };
    std::vector<double> want, got, seen;
    // Each cycle is compared with its predecessor, and cycle 0 has no delta values, so the first
    // usable pair is 1 and 2. A message is expected only where the band changes, not for each
    // value inside it.
    for (size_t k = 2; k < c.size(); ++k) {
      seen.push_back(value(c[k]));
      if (band(value(c[k])) != band(value(c[k - 1]))) want.push_back(value(c[k]));
    }
    for (const Note* n : thresholds)
      if (n->wp == b.id) got.push_back(b.id == 11 ? n->real : static_cast<double>(n->number));
    EXPECT_EQ(got, want) << "attribute " << b.id;
    EXPECT_GE(*std::max_element(seen.begin(), seen.end()), b.high) << "attribute " << b.id << ": the burst";
    EXPECT_LT(seen.back(), b.high) << "attribute " << b.id << ": quiet again";
  }
}

TEST_P(QueryPeer, TasksOpenTheirOwnDatabasesAndLoadCachedRequestsByName) {
  QUERYFNS_HANDLE h = object();
  const std::vector<int16_t> bits = {kAttrBytes, op(CT_LITERAL), 8, op(CT_MUL), op(CT_END)};
  // One delta attribute and two that notify on change, so that the reports of the reloaded request
  // show whether those modes were stored with it.
  const std::vector<Attr> attrs = {{kAttrBytes, "ifInOctets", tap, Kind::Number, 0, 1},
                                   {2, "sysName", 0, Kind::Octets, 1},
                                   {3, "ifOperStatus", tap, Kind::Number, 1}};
  // The name files the request in the cache, from which the other task later asks for it.
  ASSERT_TRUE(start_request(h, app, 5, 2, attrs, {{4, bits}}, "PortPoll"));
  ASSERT_TRUE(cycles(app, 2));

  Task b("QOTASKB");
  QUERYFNS_HANDLE hb = nullptr;
  int16_t loaded = -1;
  b.run([&] {
    hb = new_object("public");
    EXPECT_EQ(g_flat.newrequest(hb, b.window(), 5, &loaded, const_cast<char*>("PortPoll"), 2, MSG_DONE, MSG_VALUE,
                                MSG_TICK, MSG_ERROR),
              1);
  });
  EXPECT_EQ(loaded, 0) << "a task without STARTDB has no cache";
  // Clears earlier boxes, so the exact comparison below sees only the one raised by the failed
  // name look-up.
  win::msgbox_clear();
  b.run([&] {
    EXPECT_EQ(g_flat.getkeybyname(const_cast<char*>("sysName")), 0u);
    EXPECT_EQ(g_flat.addattribute(hb, 5, 2, const_cast<char*>("sysName"), 0, 0, 0, nullptr, 0, 0), 0);
    // Frees id 5 in this object, so the same request can be made again once the database is open.
    EXPECT_EQ(g_flat.deleterequest(hb, 5), 1);
    g_flat.startdb();
    EXPECT_EQ(g_flat.newrequest(hb, b.window(), 5, &loaded, const_cast<char*>("PortPoll"), 2, MSG_DONE, MSG_VALUE,
                                MSG_TICK, MSG_ERROR),
              1);
    EXPECT_EQ(g_flat.startrequest(hb, 5, nullptr, 0), 1);
  });
  EXPECT_EQ(net_test::boxes(), std::vector<std::string>{"Error - Can't lookup attribute.|sysName"});
  EXPECT_EQ(loaded, 1) << "after STARTDB the request comes from the cache";
  // This request was loaded and not built by start_request(), so its kinds are entered by hand
  // before the steps that deliver its values.
  g_kinds[{b.window(), 2}] = Kind::Octets;
  g_kinds[{b.window(), 4}] = Kind::Real;
  ASSERT_TRUE(cycles(b.window(), 3));
  const auto c = cycles_of(b.window());
  EXPECT_EQ(c[0].reported(), (std::set<WPARAM>{2, 3, 4})) << "delta mode came back with the request";
  EXPECT_EQ(c[0].values.at(2)->octets, "peerhost");
  EXPECT_EQ(c[0].values.at(3)->number, 1u);
  for (size_t k = 1; k < c.size(); ++k) {
    EXPECT_EQ(c[k].reported(), (std::set<WPARAM>{kAttrBytes, 4})) << "notify-on-change came back, cycle " << k;
    // Exact equality is fine here, since a 32-bit count times 8 fits a double without rounding.
    EXPECT_EQ(c[k].values.at(4)->real, 8.0 * c[k].values.at(kAttrBytes)->number) << "cycle " << k;
  }

  // STOPDB ends B's MIB access and cache, not this task's.
  b.run([&] {
    g_flat.stopdb();
    EXPECT_EQ(g_flat.getkeybyname(const_cast<char*>("sysName")), 0u);
  });
  // Asked from the session's own task, whose database is still open.
  EXPECT_NE(g_flat.getkeybyname(const_cast<char*>("sysName")), 0u);
  g_notes.clear();
  ASSERT_TRUE(start_request(h, app, 6, 0, {{1, "sysLocation", 0, Kind::Octets}}));
  ASSERT_TRUE(cycles(app, 1));
  EXPECT_EQ(cycles_of(app).back().values.at(1)->octets, "lab");
  b.run([&] { g_flat.deleteobject(hb); });
}

// ---- Walking a table with get-next requests -------------------------------------------------------

// A value as `snmpwalk -On -Ox` prints it, by the MIB type of its object.
std::string as_snmpwalk_prints(int16_t type, const Note& n) {
  char text[32];
  switch (type) {
    // The note holds the bits unsigned, but a MIB INTEGER is signed: 4294967295 has to print as
    // -1.
    case MIB_INTEGER: return "INTEGER: " + std::to_string(static_cast<LONG>(n.number));
    case MIB_TIMETICKS: return "Timeticks: (" + std::to_string(n.number) + ")";
    case MIB_COUNTER: return "Counter32: " + std::to_string(n.number);
    case MIB_GAUGE: return "Gauge32: " + std::to_string(n.number);
    case MIB_OBJECTID: {
      std::string out = "OID:";
      // A length of 4 means only "OID:" is there so far, so the first sub-identifier gets a space
      // before its dot: "OID: .1.3".
      for (DWORD id : n.oid) out += (out.size() == 4 ? " ." : ".") + std::to_string(id);
      return out;
    }
    case MIB_NETWORKADDRESS:
    case MIB_IPADDRESS: {
      const auto* b = reinterpret_cast<const unsigned char*>(n.octets.data());
      // A wrong length gives a text snmpwalk does not print, so the comparison fails readably and
      // no byte past the value is read.
      if (n.octets.size() != 4) return "IpAddress of " + std::to_string(n.octets.size()) + " bytes";
      std::snprintf(text, sizeof text, "IpAddress: %u.%u.%u.%u", b[0], b[1], b[2], b[3]);
      return text;
    }
    default: {
      if (n.octets.empty()) return "\"\"";
      std::string out = "Hex-STRING:";
      for (unsigned char c : n.octets) {
        // Two digits for each byte, so 10 and 79 become "Hex-STRING: 0A 4F".
        std::snprintf(text, sizeof text, " %02X", c);
        out += text;
      }
      return out;
    }
  }
}

// snmpwalk's listing as "name = value" lines: a value that runs over several lines joined, spaces
// collapsed, and a Timeticks value without its clock form.
std::vector<std::string> snmpwalk_entries(const std::string& listing) {
  std::vector<std::string> out;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // A new entry starts with a numeric OID; other lines continue the one before. The test for an
    // empty list keeps back() from being called when the first line is no entry.
    if (line.rfind(".1.", 0) == 0 || out.empty())
      out.push_back(line);
    else
      out.back() += " " + line;
  }
  for (std::string& e : out) {
    std::string flat;
    for (char c : e) {
      const bool space = std::isspace(static_cast<unsigned char>(c));
      // A space is added only after a character that is not one, which drops leading blanks and
      // shortens runs to one; a trailing one is removed below.
      if (!space || (!flat.empty() && flat.back() != ' ')) flat += space ? ' ' : c;
    }
    while (!flat.empty() && flat.back() == ' ') flat.pop_back();
    // Cuts behind the closing parenthesis: "Timeticks: (123) 0:00:01.23" becomes "Timeticks:
    // (123)", the form as_snmpwalk_prints() gives.
    if (const size_t at = flat.find(" = Timeticks: ("); at != std::string::npos)
      flat = flat.substr(0, flat.find(')', at) + 1);
    e = flat;
  }
  return out;
}

TEST_P(QueryPeer, GetNextWalksOfTablesListWhatSnmpwalkLists) {
  // As a module walks a table: one get-next request of columns of the table, each with the index's
  // instance sub-identifiers (zeros at first), started again after each step until a reply leaves
  // the table, or the rows whose index starts with the `fixed` first sub-identifiers of `from` (the
  // match mask holds them). Counters move between the walks: of those only the names are compared.
  const struct {
    const char* table;
    const char* oid;
    WORD index_length;
    std::vector<const char*> columns;
    std::vector<LONG> from = {};
    WORD fixed = 0;
  } tables[] = {
      {"ifTable", ".1.3.6.1.2.1.2.2", 1,
       {"ifIndex", "ifDescr", "ifType", "ifMtu", "ifSpeed", "ifPhysAddress", "ifAdminStatus", "ifOperStatus",
        "ifLastChange", "ifInOctets", "ifInUcastPkts", "ifInNUcastPkts", "ifInDiscards", "ifInErrors",
        "ifInUnknownProtos", "ifOutOctets", "ifOutUcastPkts", "ifOutNUcastPkts", "ifOutDiscards", "ifOutErrors",
        "ifOutQLen", "ifSpecific"}},
      {"ipAddrTable", ".1.3.6.1.2.1.4.20", 4, {"ipAdEntAddr", "ipAdEntIfIndex", "ipAdEntNetMask", "ipAdEntBcastAddr"}},
      {"sysORTable", ".1.3.6.1.2.1.1.9", 1, {"sysORID", "sysORDescr", "sysORUpTime"}},
      // The namespace's own subnet only: the walk ends at 127.0.0.1's row.
      {"ipAddrTable in 10.79.0", ".1.3.6.1.2.1.4.20", 4, {"ipAdEntAddr", "ipAdEntNetMask"}, {10, 79, 0, 0}, 3},
  };
  QUERYFNS_HANDLE h = object();
  ASSERT_NE(h, nullptr);
  // Raised before each table, so each walk has a request id of its own in the same object.
  int16_t req = 10;
  for (const auto& t : tables) {
    ++req;
    g_notes.clear();
    int16_t loaded = -1;
    ASSERT_EQ(g_flat.newrequest(h, app, req, &loaded, nullptr, 0, MSG_DONE, MSG_VALUE, MSG_TICK, MSG_ERROR), 1)
        << t.table;
    // types, column_oids and walked run parallel to the columns. Attribute ids start at 1, so the
    // entry for an id is at id - 1.
    std::vector<int16_t> types;
    std::vector<std::string> column_oids;
    for (size_t c = 0; c < t.columns.size(); ++c) {
      const WORD id = static_cast<WORD>(c + 1);
      LONG from[16] = {};
      std::copy(t.from.begin(), t.from.end(), from);
      // The mask has one bit for each sub-identifier that must stay the same: fixed 3 gives binary
      // 111, and fixed 0 gives 0, which lets the walk run to the end of the table.
      ASSERT_EQ(g_flat.addattribute(h, req, id, const_cast<char*>(t.columns[c]), 0, 0, t.index_length, from,
                                    (1u << t.fixed) - 1, 0),
                1)
          << t.columns[c];
      const DWORD key = g_flat.getkeybyname(const_cast<char*>(t.columns[c]));
      const int16_t type = g_flat.getmibtype(key);
      types.push_back(type);
      // OIDs and numbers are picked out by MIB type; everything else, addresses included, arrives
      // as counted octets.
      g_kinds[{app, id}] = type == MIB_OBJECTID ? Kind::Oid
                           : type == MIB_INTEGER || type == MIB_COUNTER || type == MIB_GAUGE || type == MIB_TIMETICKS
                               ? Kind::Number
                               : Kind::Octets;
      int16_t n = 0;
      LONG oid[48] = {};
      ASSERT_EQ(g_flat.getmiboid(key, &n, oid, 48), 1) << t.columns[c];
      std::string dotted;
      for (int16_t k = 0; k < n; ++k) dotted += "." + std::to_string(oid[k]);
      column_oids.push_back(dotted);
    }
    // Each column's rows in the order the walk reached them, as "name = value" (a counter's value left out).
    std::vector<std::vector<std::string>> walked(t.columns.size());
    bool left = false;
    // The limit of 200 steps keeps a walk that never leaves its table from running forever; the
    // assertion after the loop then reports it.
    for (int step = 0; step < 200 && !left; ++step) {
      // A step ends with its done message, or with the error message of a reply that left the table
      // (when SNMPIF then fails the request on the next object's type, no done message follows).
      const size_t from = g_notes.size();
      // Looks only at notes added since this step began. It goes by index and not by a stored
      // iterator, because the log may move as it grows.
      auto ended = [&] {
        return std::any_of(g_notes.begin() + static_cast<std::ptrdiff_t>(from), g_notes.end(),
                           [](const Note& n) { return n.msg == MSG_DONE || n.msg == MSG_ERROR; });
      };
      ASSERT_EQ(g_flat.startrequest(h, req, nullptr, 1), 1) << t.table << " step " << step;
      ASSERT_TRUE(run_until(ended, 20000)) << t.table << " step " << step;
      // Collects what else the step sends after its first closing message, so a late value or
      // error is counted with the right step.
      run_for(100);
      std::map<WPARAM, const Note*> values;
      for (size_t i = from; i < g_notes.size(); ++i) {
        const Note& n = g_notes[i];
        if (n.window != app) continue;
        if (n.msg == MSG_VALUE) values[n.wp] = &n;
        if (n.msg == MSG_ERROR) {
          ASSERT_EQ(n.lp, -1) << t.table << ": only leaving the table ends the walk";
          left = true;
        }
      }
      if (left) {
        EXPECT_TRUE(values.empty()) << t.table << ": every column leaves the table at its last row";
        break;
      }
      ASSERT_EQ(values.size(), t.columns.size()) << t.table << " step " << step;
      for (auto& [id, note] : values) {
        WORD n = 0;
        LONG instance[16] = {};
        // The instance the reply reached is read back from the attribute. The test passes none in
        // for the next step: starting the request again goes on from there.
        ASSERT_EQ(g_flat.getattributeinstance(h, req, static_cast<WORD>(id), &n, instance, 16), 1);
        ASSERT_EQ(n, t.index_length);
        std::string name = column_oids[id - 1];
        // Sub-identifiers are unsigned, so the cast keeps values above 2147483647 from printing
        // with a minus sign.
        for (WORD k = 0; k < n; ++k) name += "." + std::to_string(static_cast<DWORD>(instance[k]));
        const int16_t type = types[id - 1];
        walked[id - 1].push_back(type == MIB_COUNTER ? name : name + " = " + as_snmpwalk_prints(type, *note));
      }
    }
    ASSERT_TRUE(left) << t.table << ": the walk did not end";
    std::vector<std::string> ours, theirs;
    // The engine walks row by row but snmpwalk lists column by column, so the columns are joined
    // one after the other to get the same order.
    for (const auto& column : walked) ours.insert(ours.end(), column.begin(), column.end());
    std::vector<std::string> subtrees = {t.oid};
    if (t.fixed) {
      // snmpwalk cannot hold only part of an index across columns, so each column is walked on its
      // own below its fixed prefix, such as the OID of ipAdEntAddr followed by .10.79.0.
      subtrees = column_oids;
      for (std::string& s : subtrees)
        for (WORD k = 0; k < t.fixed; ++k) s += "." + std::to_string(t.from[k]);
    }
    for (const std::string& subtree : subtrees)
      for (std::string e : snmpwalk_entries(ns.snmpwalk("public", subtree, "-Ox"))) {
        // Takes the value off counters just as the walked list does, leaving names to compare with
        // names.
        if (e.find(" = Counter32: ") != std::string::npos) e = e.substr(0, e.find(" = "));
        theirs.push_back(e);
      }
    EXPECT_GT(walked[0].size(), t.fixed ? 0u : 1u) << t.table << ": the walk went past its first row";
    EXPECT_EQ(ours, theirs) << t.table;
  }
}

// Each test runs once for each of the two driver builds, which SetUp reads through GetParam().
INSTANTIATE_TEST_SUITE_P(Snmpd, QueryPeer, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

}  // namespace

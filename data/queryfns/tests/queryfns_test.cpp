// QUERYFNS as a module loads it: handles checked on every call (stale ones refused), the MIB queries
// of the calling task after STARTDB, a request through the flat calls, and an object without timer.
#include <string>

#include "mib_fixture.h"
#include "queryfns.h"

namespace {

// Reaches the library only through LoadLibrary and GetProcAddress, so the exported names are
// tested along with the code. The base class sets up the session, which has to exist before the
// load and outlive the FreeLibrary.
class QueryFns : public MibSession {
 protected:
  void SetUp() override {
    MibSession::SetUp();
    m_lib = LoadLibrary("QUERYFNS.DLL");
    // A Win16 LoadLibrary reports failure as a value below 32, not as NULL.
    ASSERT_GE(m_lib, 32);
  }
  void TearDown() override {
    FreeLibrary(m_lib);
    MibSession::TearDown();
  }
  // F is the function type taken by decltype from the header, so a changed prototype shows up when
  // the test is compiled. EXPECT is used because ASSERT cannot stand in a function that returns a
  // value.
  template <typename F>
  F* fn(const char* name) {
    auto* p = reinterpret_cast<F*>(GetProcAddress(m_lib, name));
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
  QUERYFNS_HANDLE object() {
    ST_SNMPIF_ADDRS a{{0, 0, 0, 0, 0, 0}, {10, 0, 0, 2}};
    return fn<decltype(NEWQUERYOBJSTRUCT)>("NEWQUERYOBJSTRUCT")(0, const_cast<char*>("public"), &a);
  }
  HINSTANCE m_lib = 0;
};

TEST_F(QueryFns, StaleHandlesAreRefusedWithTheDefaultSettings) {
  QUERYFNS_HANDLE h = object();
  ASSERT_NE(h, nullptr);
  auto set_community = fn<decltype(SETCOMMUNITYNAME)>("SETCOMMUNITYNAME");
  EXPECT_EQ(set_community(h, const_cast<char*>("private")), 1);
  EXPECT_EQ(fn<decltype(DELETEQUERYOBJ)>("DELETEQUERYOBJ")(h), 0);
  // Drops earlier boxes, so the single record counted below belongs to the stale call.
  win::msgbox_clear();
  EXPECT_EQ(set_community(h, const_cast<char*>("private")), 0);
  auto boxes = win::msgbox_records();
  ASSERT_EQ(boxes.size(), 1u);
  char want[64];
  // Uses the same casts as check, so the texts agree whatever the width of a pointer.
  std::snprintf(want, sizeof want, "Bad this pointer %08lX",
                static_cast<unsigned long>(static_cast<DWORD>(reinterpret_cast<uintptr_t>(h))));
  EXPECT_EQ(boxes[0].text, want);
  EXPECT_EQ(boxes[0].caption, "QueryFns Memory Error");
  EXPECT_EQ(set_community(nullptr, const_cast<char*>("x")), 0);
  EXPECT_EQ(win::msgbox_records().size(), 1u) << "a NULL handle is refused quietly without MemoryCheck";
}

TEST_F(QueryFns, MibQueriesAnswerForTasksThatStartedTheirDatabases) {
  auto by_name = fn<decltype(GETKEYBYNAME)>("GETKEYBYNAME");
  // Asked before STARTDB: the task has no MIB access yet and the answer is 0.
  EXPECT_EQ(by_name(const_cast<char*>("sysDescr")), 0u);
  fn<decltype(STARTDB)>("STARTDB")();
  const DWORD key = by_name(const_cast<char*>("sysDescr"));
  ASSERT_NE(key, 0u);
  LONG oid[16] = {};
  int16_t n = 0;
  EXPECT_EQ(fn<decltype(GETMIBOID)>("GETMIBOID")(key, &n, oid, 16), 1);
  EXPECT_EQ(n, 8);
  // The OID found from the key must lead back to the same key.
  EXPECT_EQ(fn<decltype(GETKEYBYOID)>("GETKEYBYOID")(n, oid), key);
  char name[64];
  EXPECT_EQ(fn<decltype(GETMIBNAME)>("GETMIBNAME")(fn<decltype(GETKEYBYKEY)>("GETKEYBYKEY")(key, 1), name, 64), 1);
  EXPECT_STREQ(name, "system");
  EXPECT_EQ(fn<decltype(GETMIBTYPE)>("GETMIBTYPE")(key), 8);
  fn<decltype(STOPDB)>("STOPDB")();
  EXPECT_EQ(by_name(const_cast<char*>("sysDescr")), 0u);
}

TEST_F(QueryFns, ARequestThroughTheFlatCalls) {
  fn<decltype(STARTDB)>("STARTDB")();
  QUERYFNS_HANDLE h = object();
  ASSERT_NE(h, nullptr);
  // Starts at -1, so the 0 expected below proves that NEWREQUEST wrote to it.
  int16_t loaded = -1;
  EXPECT_EQ(fn<decltype(NEWREQUEST)>("NEWREQUEST")(h, 0, 1, &loaded, nullptr, 2, 2024, 2025, 2026, 2027), 1);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(fn<decltype(ADDATTRIBUTE)>("ADDATTRIBUTE")(h, 1, 1, const_cast<char*>("sysUpTime"), 0, 0, 0, nullptr, 0, 0), 1);
  EXPECT_EQ(fn<decltype(STARTREQUEST)>("STARTREQUEST")(h, 1, nullptr, 0), 1);
  // STARTREQUEST has just returned 1, so the failed sending shows only here.
  EXPECT_NE(fn<decltype(GETCOMMRESULT)>("GETCOMMRESULT")(h), 0) << "SNMPIF has no host here and refuses";
  EXPECT_EQ(fn<decltype(STARTREQUEST)>("STARTREQUEST")(h, 9, nullptr, 0), 0) << "no such request";
  // The object goes before the databases are closed.
  fn<decltype(DELETEQUERYOBJ)>("DELETEQUERYOBJ")(h);
  fn<decltype(STOPDB)>("STOPDB")();
}

TEST_F(QueryFns, AnObjectWithoutATimerIsNotMade) {
  HINSTANCE handy = LoadLibrary("HANDYLIB.DLL");
  ASSERT_GE(handy, 32);
  auto create = reinterpret_cast<int16_t (*)(HWND, LONG)>(GetProcAddress(handy, "INTERVALTIMER_CREATE"));
  auto destroy = reinterpret_cast<int16_t (*)(HWND)>(GetProcAddress(handy, "POLLTIMER_DESTROY"));
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TimerHog";
  RegisterClass(&wc);
  std::vector<HWND> hogs;
  // Uses up the interval timers, so 64 must not be less than the number the system can give. The
  // results of create are not looked at, since the later ones may find none left.
  for (int i = 0; i < 64; ++i) {
    hogs.push_back(CreateWindow("TimerHog", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr));
    create(hogs.back(), 1);
  }
  win::msgbox_clear();
  // The constructor runs but created_ok() is false, so `made` deletes the object and returns NULL.
  // The box comes from QUERYOBJ, not from the handle check.
  EXPECT_EQ(object(), nullptr);
  auto boxes = win::msgbox_records();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "Unable to create timer");
  EXPECT_EQ(boxes[0].caption, "QueryObj Error");
  // Gives the timers back while their windows and HANDYLIB are still there.
  for (HWND w : hogs) {
    destroy(w);
    DestroyWindow(w);
  }
  FreeLibrary(handy);
}

}  // namespace

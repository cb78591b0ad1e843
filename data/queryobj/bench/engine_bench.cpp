// Attributes decoded and notified per second: a request of 32 counters answered again and again,
// each reply decoded into the attributes and every value sent to the application window.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "links.h"
#include "queryobj.h"

namespace {

// Set by fake_get when the request starts; the loop sends its replies to this window.
HWND g_reply = 0;
int64_t g_values = 0;

// Stands in for the SNMPIF call: it notes the reply window and returns 0 for accepted, so nothing
// goes out on a network.
WORD fake_get(WORD, HINSTANCE, HWND reply, WORD, const ST_SNMPIF_ADDRS*, LPCSTR, const void*, const DWORD*, WORD) {
  g_reply = reply;
  return 0;
}
WORD fake_set(WORD, HINSTANCE, HWND, WORD, const ST_SNMPIF_ADDRS*, LPCSTR, const void*, const void*, const DWORD*, WORD) {
  return 0;
}
WORD fake_mac(DWORD, BYTE*) { return 0; }
WORD fake_destroy(HWND) { return 0; }

LRESULT app_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // 2025 is the value message given to NEWREQUEST below, so one count is one value delivered.
  if (m == 2025) ++g_values;
  return m >= WM_USER ? 0 : DefWindowProc(h, m, w, l);
}

void DecodeAndNotify32(benchmark::State& state) {
  // The benchmark library may run this function several times to settle the iteration count, so
  // the count starts afresh.
  g_values = 0;
  char tmpl[] = "/tmp/qo-bench-XXXXXX";
  const std::string root = mkdtemp(tmpl);
  win::session_root_init(root);
  for (const char* f : {"dbmib.dbd", "dbmib.vdb"})
    std::filesystem::copy_file(std::string(MIB_DATA_DIR) + "/" + f, root + "/c/ov/data/" + f,
                               std::filesystem::copy_options::overwrite_existing);
  win::SessionOptions o;
  o.root = root;
  o.clock = win::ClockMode::Manual;
  o.debug_output = "none";
  win::session_start(o);
  // Has to come before STARTREQUEST, or the request would not reach fake_get and g_reply would
  // stay 0.
  queryobj::bind({fake_get, fake_get, fake_set, fake_mac, fake_destroy, "REQVAULT.DLL"});
  STARTDATABASE();
  WNDCLASS wc{};
  wc.lpfnWndProc = app_proc;
  wc.lpszClassName = "BenchApp";
  RegisterClass(&wc);
  HWND app = CreateWindow("BenchApp", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
  ST_SNMPIF_ADDRS a{{0, 0, 0, 0, 0, 0}, {10, 0, 0, 2}};
  auto* q = new QUERYOBJ(0, 0, const_cast<char*>("public"), nullptr, &a);
  q->NEWREQUEST(app, 1, nullptr, nullptr, 2, 2024, 2025, 2026, 2027);
  // Attribute id and interface index are the same number, so attribute 5 is ifInOctets.5.
  for (LONG i = 1; i <= 32; ++i) q->ADDATTRIBUTE(1, static_cast<WORD>(i), const_cast<char*>("ifInOctets"), 0, 0, 1, &i, 0, 0, nullptr);
  q->STARTREQUEST(1, nullptr, 0);
  std::vector<VARBIND_RECORD> vbs(32);
  for (int i = 0; i < 32; ++i) {
    std::memset(&vbs[i], 0, sizeof vbs[i]);
    // The ten fixed parts name the ifInOctets column and the eleventh is the index, matching the
    // instances added above.
    const DWORD oid[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 10, static_cast<DWORD>(i + 1)};
    vbs[i].oid_length = 11;
    std::memcpy(vbs[i].oid, oid, sizeof oid);
    vbs[i].type = SNMPIF_TYPE_COUNTER;
    vbs[i].value_length = 4;
  }
  std::vector<BYTE> result(32 * 4 + 2);
  DWORD counter = 0;
  for (auto _ : state) {
    // A new value each round, so no reply repeats the one before.
    ++counter;
    for (auto& vb : vbs) std::memcpy(vb.value, &counter, 4);
    // The packet points into vbs without a copy. SendMessage returns only after the window has
    // handled the message, so the locals live long enough.
    PKTRESPONSE_RECORD pkt{32, 1, vbs.data()};
    SendMessage(g_reply, SNMPIF_MSG_PKTRESPONSE, 1, reinterpret_cast<LPARAM>(&pkt));
    SendMessage(g_reply, SNMPIF_MSG_RECEIVEPKT, 1, reinterpret_cast<LPARAM>(result.data()));
  }
  // Counts the values that arrived, not 32 for each round, so lost notices lower the rate.
  state.SetItemsProcessed(g_values);
  // Taken down in reverse order: object, databases, session, then the files they used.
  delete q;
  STOPDATABASE();
  win::session_end();
  std::filesystem::remove_all(root);
}
BENCHMARK(DecodeAndNotify32);

}  // namespace

BENCHMARK_MAIN();

// The device title's IP change against net-snmp's agent over the whole road: the title made with an
// object id asks a test answering window for the device's address and community, the user types the
// new address, and the set of request template 500 goes through SNMPIF, APPHOST and the stack over a
// TAP device moved into a network namespace the test makes; snmpd serves the maker's IP address
// object writable through a pass script of the test's own, which refuses one address. Needs root.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <thread>

#include <win16/input.h>
#include <win16/user_script.h>

#include "answering.h"
#include "peer_bench.h"
#include "widgets.h"

namespace {

using namespace peer_agent;
using namespace widgets_test;

constexpr const char* IPADDR_OID = ".1.3.6.1.4.1.52.1.1.1.3.0";
constexpr const char* REFUSED = "10.79.0.99";
constexpr UINT SETFAILED = 1226;

// Serves the object from a file beside the script; a set of REFUSED is not writable.
std::string pass_script(const std::string& dir) {
  return "#!/bin/sh\n"
         "f=" + dir + "/ipaddr\n"
         "oid=" + IPADDR_OID + "\n"
         "value() { cat \"$f\" 2>/dev/null || echo 10.79.0.1; }\n"
         "case \"$1\" in\n"
         "  -g) [ \"$2\" = \"$oid\" ] && { echo \"$oid\"; echo ipaddress; value; } ;;\n"
         "  -n) case \"$2\" in .1.3.6.1.4.1.52.1.1.1.3|.1.3.6.1.4.1.52.1.1.1) echo \"$oid\"; echo ipaddress; value ;; esac ;;\n"
         "  -s) if [ \"$2\" != \"$oid\" ] || [ \"$4\" = \"" + REFUSED + "\" ]; then echo not-writable; else echo \"$4\" > \"$f\"; fi ;;\n"
         "esac\n";
}

struct Told {
  HWND to;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Told> g_parent;
LRESULT CALLBACK parent_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == SETFAILED || msg == DEVTITLE_NOTIFY_IPCHANGED) {
    g_parent.push_back({h, msg, wp, lp});
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

struct ScriptDir {
  net_test::TempDir dir;
  std::string conf() const { return "pass .1.3.6.1.4.1.52.1.1.1.3 /bin/sh " + dir.path() + "/ipaddr.sh\n"; }
  ScriptDir() {
    net_test::write_host_file(dir.path() + "/ipaddr.sh", pass_script(dir.path()));
    ::chmod(dir.path().c_str(), 0755);
  }
};

class DevTitlePeer : public controls_test::PeerBench {
 protected:
  DevTitlePeer() : PeerBench(shared_script().conf()) {}
  void SetUp() override {
    PeerBench::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    g_parent.clear();
    register_answering_class();
    WNDCLASS wc{};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "DevTitlePeerParent";
    RegisterClass(&wc);
    ASSERT_GE(s->load("WIDGETS"), 32);
    parent = CreateWindow("DevTitlePeerParent", "Device", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 260, 120, 0, 0, 0, nullptr);
    // The platform side knows the device by object id 31: its address and its write community.
    answering = answering_window({0, {{0, 0, 0, 0, 0, 0}, 0x0A4F0001}, "private"});
    proc<decltype(&DEVTITLE_REGISTER)>("DEVTITLE_REGISTER")(answering);
    title = proc<decltype(&DEVTITLE_CREATE)>("DEVTITLE_CREATE")(0, parent, 40, 31, 2, 2);
    ShowWindow(title, SW_SHOW);
    win::pump_messages();
  }
  void TearDown() override {
    if (parent) DestroyWindow(parent);
    PeerBench::TearDown();
  }
  template <typename F>
  F proc(const char* name) {
    return PeerBench::proc<F>("WIDGETS", name);
  }
  std::string field(int id) {
    char text[32] = {};
    GetDlgItemText(title, id, text, sizeof text);
    return text;
  }
  // The user clicks the new-IP button and types the address.
  void change_to(const char* address) {
    win::dialog_push_script([&](HWND dlg) {
      HWND edit = GetDlgItem(dlg, PROMPT_ID_EDIT);
      SetFocus(edit);
      SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      win::type_text(address);
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    win::click_client(GetDlgItem(title, DEVTITLE_ID_NEWIP), 4, 8);
    win::pump_messages();
  }

  HWND parent = 0, answering = 0, title = 0;

 private:
  // The pass script, made before the bench whose agent's configuration names it.
  static ScriptDir& shared_script() {
    static ScriptDir d;
    return d;
  }
};

TEST_F(DevTitlePeer, TheIpChangeIsSetOnTheAgentOrReportedAsRefused) {
  EXPECT_EQ(field(DEVTITLE_ID_IP), "10.79.0.1") << "from the answering window";
  EXPECT_EQ(field(DEVTITLE_ID_MAC), "00-00-00-00-00-00");
  ASSERT_EQ(ns.snmpget(IPADDR_OID), "IpAddress: 10.79.0.1");

  heard().clear();
  change_to("10.79.0.50");
  ASSERT_TRUE(run_until([] { return !g_parent.empty(); }, 60000));
  ASSERT_EQ(g_parent.size(), 1u);
  EXPECT_EQ(g_parent[0].msg, DEVTITLE_NOTIFY_IPCHANGED) << "no failure reported";
  EXPECT_EQ(g_parent[0].lp, 0x0A4F0032);
  EXPECT_EQ(field(DEVTITLE_ID_IP), "10.79.0.50");
  EXPECT_EQ(ns.snmpget(IPADDR_OID), "IpAddress: 10.79.0.50");
  const std::vector<UINT> told_order = [] {
    std::vector<UINT> v;
    for (const Heard& h : heard())
      if (h.msg != DEVTITLE_ASK_COMMUNITY) v.push_back(h.msg);
    return v;
  }();
  EXPECT_EQ(told_order, (std::vector<UINT>{DEVTITLE_TELL_IP, DEVTITLE_TELL_IPCHANGED}));
  for (const Heard& h : heard()) {
    EXPECT_EQ(h.ovid, 31);
    if (h.msg == DEVTITLE_TELL_IP) {
      EXPECT_EQ(h.ip, 0x0A4F0032u);
    }
  }
  EXPECT_EQ(heard_by(DEVTITLE_ASK_COMMUNITY).size(), 1u);

  // The device still answers at its old address (the pass script only keeps the value).
  proc<decltype(&DEVTITLE_IP_SET)>("DEVTITLE_IP_SET")(title, 0x0A4F0001);
  heard().clear();
  g_parent.clear();
  change_to(REFUSED);
  ASSERT_TRUE(run_until([] { return !g_parent.empty(); }, 60000));
  ASSERT_EQ(g_parent.size(), 1u);
  EXPECT_EQ(g_parent[0].msg, SETFAILED);
  EXPECT_EQ(g_parent[0].wp, DEVTITLE_IPSET_REQUEST);
  EXPECT_EQ(g_parent[0].lp, 0);
  EXPECT_EQ(field(DEVTITLE_ID_IP), "10.79.0.1") << "the field keeps the old address";
  EXPECT_TRUE(heard_by(DEVTITLE_TELL_IPCHANGED).empty());
  EXPECT_EQ(ns.snmpget(IPADDR_OID), "IpAddress: 10.79.0.50");

  // A field that holds no whole address sends nothing: the failure is told at once, before any
  // frame could have gone or any try been spent.
  g_parent.clear();
  SetDlgItemText(title, DEVTITLE_ID_IP, "10.79");
  change_to("10.79.0.60");
  ASSERT_EQ(g_parent.size(), 1u);
  EXPECT_EQ(g_parent[0].msg, SETFAILED);
  EXPECT_EQ(g_parent[0].wp, DEVTITLE_IPSET_REQUEST);
  run_until([] { return false; }, 3000);
  EXPECT_EQ(g_parent.size(), 1u) << "and nothing is in flight";
  EXPECT_EQ(ns.snmpget(IPADDR_OID), "IpAddress: 10.79.0.50");
}

}  // namespace

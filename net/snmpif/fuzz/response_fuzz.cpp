// Fuzz target of SNMPIF's reply road: a response to a request SNMPIF sent, with any varbind list,
// error status and index, goes through NETCORE's SNMP manager into SNMPIF's conversion of the
// values into the records and the result record of its reply window, in the long and the short
// form and for templates of every value type. The request goes out over a captured UDP layer; the
// response carries its request id, so that every input reaches the conversion.
//
// Input: byte 0 the template's value type (and, odd, the short-form call), byte 1 the error status,
// byte 2 the error index, then the contents of the response's varbind list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#define FUZZ_SUPPORT_SESSION
#include "fuzz_support.h"
#include "netcore/snmp/manager.h"
#include "netcore/snmp/message.h"
#include "tests/netcore_lower.h"
#include "snmpif.h"
#include "state.h"

extern "C" {
HINSTANCE win_module_instance = 0;
}

using namespace netcore::snmp;

namespace {

const BYTE kPeerIp[4] = {10, 0, 0, 2};
const BYTE kPeerMac[6] = {0x02, 0, 0, 0, 0, 2};

class CapturedUdp : public UdpService {
 public:
  WORD send(const Chain& chain, WORD, const UdpEndpoint&, const UdpEndpoint&) override {
    last.resize(chain.total());
    chain.gather(last);
    return 0;
  }
  void bind(WORD) override {}
  std::vector<BYTE> last;
};
CapturedUdp g_udp;
HWND g_host = 0, g_reply = 0;
bool g_short = false;
unsigned g_read = 0;  // what the reply window read, kept so that the reads stay

void read_bytes(const void* p, size_t n) {
  for (size_t i = 0; i < n; ++i) g_read += static_cast<const BYTE*>(p)[i];
}

LRESULT CALLBACK host_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == SNMPIF_MSG_SENDREQUEST) {
    auto* d = reinterpret_cast<SNMPIF_REQUEST_RECORD*>(lp);
    return SEND_SNMP_REQUEST(d->reply_window, d->template_module, d->request_id, d->kind, d->per_packet, d->form,
                             d->request_template, d->dest, 0, d->set_value, d->instances, d->tries, 0);
  }
  if (msg == SNMPIF_MSG_REQUESTINFO) return SNMPIF_GET_REQUEST_INFO(reinterpret_cast<SNMPIF_INFO_RECORD*>(lp));
  return DefWindowProc(hwnd, msg, wp, lp);
}

// The reply window reads all of the varbind records it is handed, as a program would.
LRESULT CALLBACK reply_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == SNMPIF_MSG_PKTRESPONSE) {
    const auto* p = reinterpret_cast<const PKTRESPONSE_RECORD*>(lp);
    if (g_short) {
      const auto* v = static_cast<const VARBIND_RECORD16*>(p->varbinds);
      for (WORD i = 0; i < p->count; ++i) {
        if (v[i].value_length > sizeof v[i].value) __builtin_trap();
        read_bytes(&v[i], sizeof v[i]);
      }
    } else {
      const auto* v = static_cast<const VARBIND_RECORD*>(p->varbinds);
      for (WORD i = 0; i < p->count; ++i) {
        if (v[i].value_length > sizeof v[i].value || v[i].oid_length > SNMP_MAX_SUBIDS) __builtin_trap();
        read_bytes(&v[i], sizeof v[i]);
      }
    }
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

void put_length(std::vector<BYTE>& out, size_t n) {
  if (n < 0x80) {
    out.push_back(static_cast<BYTE>(n));
  } else {
    out.insert(out.end(), {0x82, static_cast<BYTE>(n >> 8), static_cast<BYTE>(n)});
  }
}
std::vector<BYTE> tlv(BYTE tag, const std::vector<BYTE>& value) {
  std::vector<BYTE> out = {tag};
  put_length(out, value.size());
  out.insert(out.end(), value.begin(), value.end());
  return out;
}
std::vector<BYTE> integer(DWORD v) {
  return tlv(0x02, {static_cast<BYTE>(v >> 24), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8),
                    static_cast<BYTE>(v)});
}

// The request id of the datagram that went out; false when none went or it does not read.
bool request_id(const std::vector<BYTE>& datagram, DWORD& id) {
  Message m;
  BerReader in(datagram);
  BerReader pdu_bytes;
  if (datagram.empty() || !m.decode(in, pdu_bytes)) return false;
  Pdu request;
  return request.decode(pdu_bytes) && request.get_field(FIELD_REQUEST_ID, id) == 0;
}

// The template types.
const LONG kTypes[] = {SNMPIF_TYPE_ANY,      SNMPIF_TYPE_INTEGER, SNMPIF_TYPE_OCTETSTRING, SNMPIF_TYPE_OID,
                       SNMPIF_TYPE_OID_TAIL, SNMPIF_TYPE_TIMETICKS, SNMPIF_TYPE_COUNTER, SNMPIF_TYPE_GAUGE,
                       SNMPIF_TYPE_IPADDRESS, SNMPIF_TYPE_OTHER, SNMPIF_TYPE_TEXT};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::start_session(fuzz_support::scratch_directory("snmpif-fuzz"));
  WriteProfileString("OpenView", "ovinistring", "C:\\OV\\OVWIN.INI");
  // One try of one second: a request the response did not end is over by the next input.
  WritePrivateProfileString("OpenView", "BackgroundInterval", "1", "C:\\OV\\OVWIN.INI");
  WritePrivateProfileString("OpenView", "BackgroundTrys", "1", "C:\\OV\\OVWIN.INI");
  reset_engine();
  attach_udp(&g_udp);
  set_destination_port_reader([] { return WORD(161); });
  snmpif::LowerStack& l = snmpif_test::netcore_lower();
  l.netcore_arp_send_request = [](DWORD) -> int16_t { return 0; };
  l.get_gate_address = [](DWORD, BYTE* mac) -> int16_t {
    std::memcpy(mac, kPeerMac, 6);
    return 1;
  };
  WNDCLASS wc{};
  wc.lpfnWndProc = host_proc;
  wc.lpszClassName = "FuzzHost";
  RegisterClass(&wc);
  wc.lpfnWndProc = reply_proc;
  wc.lpszClassName = "FuzzReply";
  RegisterClass(&wc);
  g_host = CreateWindow("FuzzHost", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  g_reply = CreateWindow("FuzzReply", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (SNMPIF_STARTUP_NOTIFY(g_host) != 1) std::abort();
  SNMPIF_SET_SERVER_WINDOW(g_host);
  SNMPIF_RETRY_PKTS();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const LONG type = kTypes[(data[0] >> 1) % (sizeof kTypes / sizeof kTypes[0])];
  g_short = data[0] & 1;
  // Three variables under 1.3.6.1.2.1.2.2.1: 1.k of the chosen type and size 16.
  std::vector<LONG> t = {9, 1, 3, 6, 1, 2, 1, 2, 2, 1, 3};
  for (LONG k = 1; k <= 3; ++k) t.insert(t.end(), {2, 10, k, type, 16});
  g_udp.last.clear();
  ST_SNMPIF_ADDRS a{};
  std::memcpy(a.mac, kPeerMac, 6);
  std::memcpy(a.ip, kPeerIp, 4);
  const WORD sent = g_short ? SNMPIF_GET(1, 0, g_reply, 0, &a, "public", t.data(), nullptr, 0)
                            : SNMPIF_GET_32(1, 0, g_reply, 0, &a, "public", t.data(), nullptr, 0);
  DWORD id = 0;
  if (sent == 0 && request_id(g_udp.last, id)) {
    const std::vector<BYTE> list(data + 3, data + size);
    std::vector<BYTE> pdu = integer(id);
    for (const auto& part : {integer(data[1]), integer(data[2]), tlv(0x30, list)}) pdu.insert(pdu.end(), part.begin(), part.end());
    std::vector<BYTE> message = integer(0);
    for (const auto& part : {tlv(0x04, {'p', 'u', 'b', 'l', 'i', 'c'}), tlv(0xA2, pdu)})
      message.insert(message.end(), part.begin(), part.end());
    const std::vector<BYTE> datagram = tlv(0x30, message);
    UdpEndpoint src, dst;
    std::memcpy(src.ip, kPeerIp, 4);
    std::memcpy(src.mac, kPeerMac, 6);
    src.port = 161;
    NETCORE_RESULT_RECORD result{};
    receive_datagram(161, datagram, src, dst, &result);
    deliver_result(result);
  }
  // Whatever was not answered is given up before the next input.
  for (int second = 0; second < 3; ++second) {
    win::clock_advance(1000);
    SNMPIF_RETRY_PKTS();
  }
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
  return 0;
}

// NETCORE's entry points: start-up builds the layers in order and registers PM_DELIVER_THREAD with
// DISPATCH; PM_DELIVER_THREAD carries each received frame up the receive road and then lets the SNMP
// side deliver what the frame completed; _NETCORE_CHECK_TIME_OUTS runs the timer list.
#include "netcore.h"

#include "dispatch/dispatch.h"
#include "fileserve.h"
#include "ippaths/ippaths.h"
#include "layers.h"
#include "nicdrv/nicdrv.h"
#include "snmp_engine.h"

namespace {

using namespace netcore;

bool g_started = false;
HWND g_owner = 0;
HINSTANCE g_instance = 0;

void box(const char* text) {
  MessageBox(g_owner, text, "Terminal Application Error", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

template <typename T>
void build(int slot) {
  T* layer = make<T>();
  if (layer && switch_register(slot, layer) != 0) destroy(layer);
}

// Binds a layer's key with the layers below it that exist (one key space may be reached from two).
void bind_below(int slot, KeySpace space) {
  Layer* layer = layer_at(slot);
  if (layer) bind(space, layer->key(), nullptr, layer);
}

void teardown(int slot) {
  Layer* layer = layer_at(slot);
  if (!layer) return;
  switch_free(slot);
  destroy(layer);
}

}  // namespace

extern "C" {

int16_t _NETCORE_STARTUP_NOTIFY(HWND owner) {
  g_owner = owner;
  if (!g_started) {
    timers_clear();
    bindings_clear();
    drops_clear();
    set_default_ttl(static_cast<BYTE>(qrx_number("IP", "DefaultTimeToLive", 30)));
    build<Ethernet>(LAYER_ETHERNET);
    build<TokenRing>(LAYER_TOKEN_RING);
    build<Llc>(LAYER_LLC);
    build<Snap>(LAYER_SNAP);
    bind_below(LAYER_SNAP, KeySpace::Sap);
    build<Arp>(LAYER_ARP);
    bind_below(LAYER_ARP, KeySpace::Ethertype);
    build<Rarp>(LAYER_RARP);
    bind_below(LAYER_RARP, KeySpace::Ethertype);
    build<Ip>(LAYER_IP);
    bind_below(LAYER_IP, KeySpace::Ethertype);
    build<Udp>(LAYER_UDP);
    bind_below(LAYER_UDP, KeySpace::IpProtocol);
    build<Tftp>(LAYER_TFTP);
    bind_below(LAYER_TFTP, KeySpace::UdpPort);
    build<Bootp>(LAYER_BOOTP);
    bind_below(LAYER_BOOTP, KeySpace::UdpPort);
    build<Icmp>(LAYER_ICMP);
    bind_below(LAYER_ICMP, KeySpace::IpProtocol);
    if (auto* udp = static_cast<Udp*>(layer_at(LAYER_UDP))) snmp::attach_udp(udp);
    counters_flush();  // starts the flush interval
    g_started = true;
  }
  set_token_ring_adapter(_GET_ADAPTER_TYPE(0) == NIC_MEDIA_TOKEN_RING);
  BYTE mac[6] = {};
  const bool have_mac = _GET_ADAPTER_ADDRESS(adapter_id(), mac) == 0;
  set_station_mac(have_mac ? mac : nullptr);
  // Until SNMPIF hands over the local address, it is the platform INI's.
  if (local_ip_host() == 0) _NETCORE_SET_LOCAL_IP(IP_LOCAL_ADDRESS());
  if (!have_mac || _PD_REGISTER(PD_SELECT_ALL, PM_DELIVER_THREAD) != PD_REGISTERED) {
    box("Error setting up DISPATCH communications in the NETCORE DLL.");
    return 0;
  }
  return 1;
}

int16_t _NETCORE_SHUTDOWN_NOTIFY(void) {
  if (_PD_UNREGISTER(PD_SELECT_ALL, PM_DELIVER_THREAD) != 0)
    box("Error in the NETCORE DLL unregistering from the DISPATCH DLL.");
  if (g_started) {
    echoes_clear();
    for (int slot : {LAYER_ICMP, LAYER_BOOTP, LAYER_TFTP, LAYER_UDP, LAYER_IP, LAYER_RARP, LAYER_ARP, LAYER_SNAP,
                     LAYER_LLC, LAYER_TOKEN_RING, LAYER_ETHERNET})
      teardown(slot);
    bindings_clear();
    timers_clear();
    counters_flush();
    g_started = false;
  }
  return 1;
}

int16_t _NETCORE_CHECK_TIME_OUTS(void) {
  if (g_started) {
    timers_run_expired();
    counters_flush_when_due();
  }
  return 1;
}

int PM_DELIVER_THREAD(WORD length, BYTE* frame) {
  if (!g_started || !frame) return static_cast<int16_t>(NO_CODE);
  if (length > NETCORE_MAX_FRAME) {
    count_drop(DROP_FRAME_TOO_LONG);
    return static_cast<int16_t>(NO_CODE);
  }
  Endpoint source, destination;
  // The caller's frame lives only for this call; the layers answer in place in a copy of it.
  BYTE* copy = static_cast<BYTE*>(allocate(length ? length : 1));
  auto* result = make<NETCORE_RESULT_RECORD>();
  Layer* link = link_for_receive();
  if (!copy || !result || !link) {
    count_drop(DROP_NO_MEMORY);
    release(copy);
    destroy(result);
    return static_cast<int16_t>(NO_CODE);
  }
  std::memcpy(copy, frame, length);
  set_delivery_result(result);
  WORD code;
  {
    Chain chain(copy, length);
    code = link->receive(chain, length, &source, &destination);
  }
  release(copy);
  snmp::deliver_result(*result);
  set_delivery_result(nullptr);
  destroy(result);
  return static_cast<int16_t>(code);
}

LONG _NETCORE_ARP_SEND_REQUEST(DWORD ip) {
  auto* arp = static_cast<Arp*>(layer_at(LAYER_ARP));
  if (!arp) return -1;
  const WORD code = arp->request(ip);
  return code == NO_CODE ? -1 : code;
}

LONG _NETCORE_ICMP_ECHO_REQ(BYTE* address, BYTE ttl, WORD timeout_ms, DWORD context) {
  return echo_request(address, ttl, timeout_ms, context);
}

DWORD _NETCORE_DROP_COUNT(WORD reason) { return drops(static_cast<Drop>(reason)); }

DWORD _NETCORE_BYTES_IN_USE(void) { return static_cast<DWORD>(bytes_in_use()); }

}  // extern "C"

int LibMain(HINSTANCE instance, WORD, WORD heap, LPSTR) {
  if (heap == 0) {
    MessageBox(0, "Internal Error -- no local heap.", "NETCORE Dynamic Link Library", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  g_instance = instance;
  UnlockData(0);
  return 1;
}

int WEP(int) {
  if (g_started) _NETCORE_SHUTDOWN_NOTIFY();
  return 1;
}

// NETCORE's protocol layer framework: the chain of buffer pieces a packet travels in, the endpoint
// records of its two ends, the layer base class, the switch of layer slots and the binding table the
// layers find each other through, the timer list, the counting allocator and the shared operations
// (adapter id, frame send, QRX.INI counters). Every layer of both roads is built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <windows.h>

namespace netcore {

constexpr WORD NO_CODE = 0xFFFF;  // the -1 of the layers

enum LayerId : WORD {
  LAYER_ETHERNET = 1,
  LAYER_IP = 2,
  LAYER_UDP = 3,
  LAYER_ICMP = 4,
  LAYER_ARP = 5,
  LAYER_RARP = 6,
  LAYER_SNAP = 7,
  LAYER_LLC = 8,
  LAYER_TOKEN_RING = 9,
  LAYER_TFTP = 10,
  LAYER_BOOTP = 11,
  SLOT_RESULT = 12,
};
constexpr int SWITCH_SLOTS = 13;

// Framework codes.
enum : WORD { SWITCH_SLOT_TAKEN = 4134, SWITCH_SLOT_RANGE = 4135, SWITCH_SLOT_EMPTY = 4136, SWITCH_NULL_LAYER = 4137 };
enum : WORD { BIND_TAKEN = 1300, BIND_FULL = 1301, BIND_NOT_BOUND = 1302 };

// ---- Chains ---------------------------------------------------------------------------------------

// One piece of a packet: `length` bytes from `cur`; `consumed` bytes before it were stripped.
struct Piece {
  BYTE* base = nullptr;
  BYTE* cur = nullptr;
  WORD length = 0;
  WORD consumed = 0;
};

// A packet as its pieces in wire order. A layer on the way down puts its header in front as a new
// piece (no copy of what is behind); on the way up it strips its header from the first piece.
class Chain {
 public:
  static constexpr int CAPACITY = 128;
  static constexpr int FRONT_ROOM = 12;

  Chain() = default;
  explicit Chain(BYTE* bytes, WORD length) { append(bytes, length); }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

  bool append(BYTE* bytes, WORD length) {
    if (m_end == CAPACITY) return false;
    m_pieces[m_end++] = Piece{bytes, bytes, length, 0};
    return true;
  }
  bool prepend(BYTE* bytes, WORD length) {
    if (m_begin == 0) return false;
    m_pieces[--m_begin] = Piece{bytes, bytes, length, 0};
    return true;
  }
  void drop_front() {
    if (m_begin < m_end) ++m_begin;
  }
  bool empty() const { return m_begin == m_end; }
  int pieces() const { return m_end - m_begin; }
  Piece& first() { return m_pieces[m_begin]; }
  const Piece& operator[](int i) const { return m_pieces[m_begin + i]; }
  size_t total() const {
    size_t n = 0;
    for (int i = m_begin; i < m_end; ++i) n += m_pieces[i].length;
    return n;
  }
  // The first piece's bytes, if it holds at least n.
  BYTE* front(WORD n) { return !empty() && first().length >= n ? first().cur : nullptr; }
  bool strip(WORD n) {
    if (empty() || first().length < n) return false;
    Piece& p = first();
    p.cur += n;
    p.length = static_cast<WORD>(p.length - n);
    p.consumed = static_cast<WORD>(p.consumed + n);
    return true;
  }
  // Shows n stripped bytes again.
  bool unstrip(WORD n) {
    if (empty() || first().consumed < n) return false;
    Piece& p = first();
    p.cur -= n;
    p.length = static_cast<WORD>(p.length + n);
    p.consumed = static_cast<WORD>(p.consumed - n);
    return true;
  }
  // Cuts the packet to n bytes (link padding goes).
  void trim(size_t n) {
    for (int i = m_begin; i < m_end; ++i) {
      if (m_pieces[i].length >= n) {
        m_pieces[i].length = static_cast<WORD>(n);
        m_end = i + 1;
        return;
      }
      n -= m_pieces[i].length;
    }
  }
  // Copies the pieces into out (at most max bytes); returns the bytes written.
  size_t gather(BYTE* out, size_t max) const {
    size_t n = 0;
    for (int i = m_begin; i < m_end && n < max; ++i) {
      const size_t k = m_pieces[i].length < max - n ? m_pieces[i].length : max - n;
      std::memcpy(out + n, m_pieces[i].cur, k);
      n += k;
    }
    return n;
  }

 private:
  Piece m_pieces[CAPACITY];
  int m_begin = FRONT_ROOM;
  int m_end = FRONT_ROOM;
};

// A header a layer puts in front of a chain for the length of one send.
template <size_t N>
class HeaderPiece {
 public:
  explicit HeaderPiece(Chain& chain) : m_chain(chain) { m_ok = chain.prepend(bytes, N); }
  ~HeaderPiece() {
    if (m_ok) m_chain.drop_front();
  }
  HeaderPiece(const HeaderPiece&) = delete;
  HeaderPiece& operator=(const HeaderPiece&) = delete;
  bool ok() const { return m_ok; }
  BYTE bytes[N] = {};

 private:
  Chain& m_chain;
  bool m_ok;
};

// ---- Endpoints --------------------------------------------------------------------------------------

constexpr int ROUTING_BYTES = 62;
constexpr BYTE RI_INDICATOR = 0x80;  // first byte of a token-ring source address: routing follows

struct Endpoint {
  BYTE kind = 0;
  WORD port = 0;  // UDP port, or the SNAP type
  WORD extra1 = 0;
  WORD ip_protocol = 0;
  WORD extra2 = 0;
  BYTE ip[4] = {};  // wire order
  WORD ip_length = 4;
  BYTE ttl = 0;
  WORD link_type = 0;  // ethertype or LLC SAP
  WORD extra3 = 0;
  BYTE mac[8] = {};
  WORD mac_length = 6;
  WORD snap = 0;  // 1: came through SNAP, so answers go back that way
  bool has_routing = false;
  BYTE routing[ROUTING_BYTES] = {};

  Endpoint();  // empty, with the default time to live
  // Copies everything but the time to live, which starts again at the default.
  void copy_from(const Endpoint& other);
  DWORD ip_host() const { return DWORD(ip[0]) << 24 | DWORD(ip[1]) << 16 | DWORD(ip[2]) << 8 | ip[3]; }
  void set_ip_host(DWORD v) {
    ip[0] = static_cast<BYTE>(v >> 24);
    ip[1] = static_cast<BYTE>(v >> 16);
    ip[2] = static_cast<BYTE>(v >> 8);
    ip[3] = static_cast<BYTE>(v);
  }
  // Routing control byte: type in the top three bits, length in the low five (0 and 1 read as 0).
  int routing_length() const {
    if (!has_routing) return 0;
    const int n = routing[0] & 0x1F;
    return n < 2 ? 0 : n;
  }
};

// ---- Layers -----------------------------------------------------------------------------------------

class Layer {
 public:
  Layer(WORD id, WORD largest, WORD key) : m_id(id), m_largest(largest), m_key(key) {}
  virtual ~Layer() = default;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  virtual WORD send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) { return NO_CODE; }
  virtual WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) { return NO_CODE; }

  WORD id() const { return m_id; }
  WORD largest() const { return m_largest; }
  WORD key() const { return m_key; }

 private:
  WORD m_id, m_largest, m_key;
};

// The layer switch: slots 0..11 hold layers; slot 12 holds the result record of the delivery running.
WORD switch_register(int slot, Layer* layer);
WORD switch_free(int slot);
Layer* layer_at(int slot);
void* delivery_result();
void set_delivery_result(void* record);

// The binding table: 28 entries for all layers. Keys live in separate spaces, so that a UDP port can
// never stand for an ethertype or an IP protocol.
enum class KeySpace : BYTE { Ethertype = 1, Sap = 2, IpProtocol = 3, UdpPort = 4 };
constexpr int BINDINGS = 28;
WORD bind(KeySpace space, WORD key, void* first, Layer* second);
WORD unbind(KeySpace space, WORD key);
Layer* bound_layer(KeySpace space, WORD key);
void* bound_user(KeySpace space, WORD key);
void bindings_clear();

// ---- Timer list ---------------------------------------------------------------------------------------

using TimerCallback = void (*)(WORD id, void* context);
constexpr int TIMERS = 40;
// 1 added, 0 when the id is present already or the list is full.
int timer_add(WORD id, DWORD timeout_ms, TimerCallback callback, void* context);
int timer_remove(WORD id);
void* timer_context(WORD id);
void timers_run_expired();
void timers_clear();

// ---- Memory: the module's local heap, zero-filled, counted -------------------------------------

void* allocate(size_t bytes);
void release(void* p);
size_t bytes_in_use();
template <typename T, typename... A>
T* make(A&&... args) {
  void* p = allocate(sizeof(T));
  return p ? new (p) T(std::forward<A>(args)...) : nullptr;
}
template <typename T>
void destroy(T* p) {
  if (!p) return;
  p->~T();
  release(p);
}

// ---- Shared operations ----------------------------------------------------------------------------

WORD adapter_id();  // the platform INI ether_base, read once
bool token_ring_adapter();
void set_token_ring_adapter(bool on);
BYTE default_ttl();
void set_default_ttl(BYTE ttl);
// The station's own address (from the adapter) and the local IP (wire order; all zero when none).
const BYTE* station_mac();
bool station_known();
void set_station_mac(const BYTE* mac);
const BYTE* local_ip();
DWORD local_ip_host();
WORD send_frame(BYTE* frame, WORD length);
// QRX.INI statistics counters: qrx_count adds one in memory (section and key are literals that live as
// long as the module); counters_flush adds what was counted to the file's values and flushes the file,
// which _NETCORE_CHECK_TIME_OUTS does every COUNTER_FLUSH_MS and shut-down does at the end. Nothing on
// the receive road writes the file itself.
constexpr DWORD COUNTER_FLUSH_MS = 10000;
void qrx_count(const char* section, const char* key);
void counters_flush();
void counters_flush_when_due();
// QRX.INI: a number (read as text with the default written in decimal).
DWORD qrx_number(const char* section, const char* key, DWORD def);

// Receive-road drops, one counter per reason.
enum Drop : WORD {
  DROP_FRAME_TOO_LONG,
  DROP_NO_MEMORY,
  DROP_ETHERNET_SHORT,
  DROP_ETHERNET_NO_UPPER,
  DROP_TOKEN_RING_SHORT,
  DROP_TOKEN_RING_ROUTING,
  DROP_LLC_SHORT,
  DROP_LLC_NO_SAP,
  DROP_LLC_CONTROL,
  DROP_SNAP_SHORT,
  DROP_SNAP_NO_TYPE,
  DROP_ARP_SHORT,
  DROP_ARP_BAD,
  DROP_ARP_NOT_FOR_US,
  DROP_RARP_BAD,
  DROP_IP_SHORT,
  DROP_IP_VERSION,
  DROP_IP_FRAGMENT,
  DROP_IP_NO_LOCAL,
  DROP_IP_ZERO_DESTINATION,
  DROP_IP_NO_PROTOCOL,
  DROP_ICMP_SHORT,
  DROP_ICMP_CHECKSUM,
  DROP_ICMP_NO_ECHO,
  DROP_UDP_HEADER,
  DROP_UDP_LENGTH,
  DROP_UDP_NO_PORT,
  DROP_KINDS,
};
void count_drop(Drop why);
DWORD drops(Drop why);
void drops_clear();

}  // namespace netcore

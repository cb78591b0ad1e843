// The TFTP server (see fileserve.h): read requests on port 69, from the station the stack knows for the
// requester's address, start a transfer on a port of its own,
// blocks go out one at a time with a retransmission timer, acknowledgements from the transfer's peer
// move it on, and every end of a transfer unbinds its port, drops the peer from the active list and
// releases the file. Write requests and DATA are ignored.
#include <string>

#include "fileproto.h"
#include "fileserve.h"
#include "ippaths/ippaths.h"
#include "layers.h"

namespace netcore {

namespace {

namespace fp = fileproto;
enum : WORD { ERR_NOT_DEFINED = 0, ERR_NOT_FOUND = 1, ERR_ACCESS = 2, ERR_ILLEGAL = 4, ERR_UNKNOWN_ID = 5 };
constexpr int NO_ERROR_PACKET = -1;
constexpr int PORT_ATTEMPTS = 5;
constexpr WORD FEED_UNKNOWN_TRANSFER = 300, FEED_CANNOT_OPEN = 301;

using RequestFile = WORD (*)(BYTE mode, LPCSTR path, WORD transfer_id, DWORD requester_ip);
using GetNextBlock = WORD (*)(WORD transfer_id, WORD block, WORD* length, BYTE** data);
using ReleaseFile = WORD (*)(WORD transfer_id, int16_t code);

BYTE g_packet[fp::TFTP_DATA_MAX];

WORD udp_send(BYTE* bytes, WORD length, const Endpoint& from, const Endpoint& to) {
  Layer* udp = layer_at(LAYER_UDP);
  if (!udp) return NO_CODE;
  Chain chain(bytes, length);
  Endpoint source, destination;
  source.copy_from(from);
  destination.copy_from(to);
  return udp->send(chain, length, &source, &destination);
}

bool same_station(const BYTE* a, const BYTE* b) {
  return (a[0] & ~RI_INDICATOR) == (b[0] & ~RI_INDICATOR) && std::memcmp(a + 1, b + 1, 5) == 0;
}

// The address a read request came from counts only when it came from the station the stack knows for
// it (learnt by ARP or BootP, or the next hop of a route). An address it does not know yet is asked
// for, so that the requester's next try counts; so is one whose station differs, in case the device
// has a new card.
enum class Requester { Known, Unknown, Other };
Requester requester_station(const Endpoint& source) {
  BYTE known[6] = {};
  const bool have = GET_GATE_ADDRESS(source.ip_host(), known) == 1;
  if (have && same_station(known, source.mac)) return Requester::Known;
  if (auto* arp = static_cast<Arp*>(layer_at(LAYER_ARP))) arp->request(source.ip_host());
  return have ? Requester::Other : Requester::Unknown;
}

Endpoint local_end(const Endpoint& received_on, WORD port) {
  Endpoint e;
  e.copy_from(received_on);
  std::memcpy(e.ip, local_ip(), 4);
  e.port = port;
  return e;
}

}  // namespace

struct TftpTransfer {
  BYTE retries = 0;
  Endpoint local;
  Endpoint peer;
  WORD block = 0;
  WORD length = 0;
  BYTE* data = nullptr;  // IMGFEED's buffer, valid until its next call for this transfer
  Tftp* layer = nullptr;
};

namespace {

// The transfer's peer: its port, address and station.
bool from_peer(const TftpTransfer& t, const Endpoint& source) {
  return t.peer.port == source.port && std::memcmp(t.peer.ip, source.ip, 4) == 0 && same_station(t.peer.mac, source.mac);
}

}  // namespace

FileService::~FileService() {
  if (m_library >= 32) FreeLibrary(m_library);
}

FARPROC FileService::entry(const char* name) {
  if (m_library < 32) {
    const HINSTANCE h = LoadLibrary("imgfeed.dll");
    if (h < 32) return nullptr;
    m_library = h;
  }
  const FARPROC p = GetProcAddress(m_library, name);
  return p ? MakeProcInstance(p, m_library) : nullptr;
}

Tftp::~Tftp() {
  for (TftpTransfer*& t : m_transfers)
    if (t) end(t, 0, NO_ERROR_PACKET);
  if (bound_layer(KeySpace::UdpPort, PORT_TFTP) == this) unbind(KeySpace::UdpPort, PORT_TFTP);
}

WORD Tftp::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  const fp::TftpPacket packet = fp::read_tftp(chain.front(length), length);
  if (!packet.valid) return NO_CODE;
  switch (packet.opcode) {
    case fp::TFTP_RRQ: read_request(packet, source, destination); return 0;
    case fp::TFTP_WRQ:
    case fp::TFTP_DATA: return 0;
    case fp::TFTP_ACK: acknowledgement(packet.word, source, destination); return 0;
    case fp::TFTP_ERROR: peer_error(packet.word, source, destination); return 0;
    default: {
      Endpoint peer;
      peer.copy_from(*source);
      send_error(local_end(*destination, destination->port), peer, ERR_ILLEGAL);
      return 0;
    }
  }
}

void Tftp::read_request(const fileproto::TftpPacket& packet, Endpoint* source, Endpoint* destination) {
  if (!add_peer(source->port)) return;  // running already, or the list is full
  Endpoint peer;
  peer.copy_from(*source);
  Endpoint local = local_end(*destination, PORT_TFTP);
  if (packet.name.empty() || packet.mode.empty() || packet.mail()) {
    send_error(local, peer, packet.name.empty() ? ERR_NOT_FOUND : ERR_NOT_DEFINED);
    remove_peer(source->port);
    return;
  }
  if (const Requester station = requester_station(*source); station != Requester::Known) {
    if (station == Requester::Other) send_error(local, peer, ERR_ACCESS);
    remove_peer(source->port);
    return;
  }
  const std::string name(packet.name);
  auto request = reinterpret_cast<RequestFile>(m_files.entry("request_file"));
  auto next = reinterpret_cast<GetNextBlock>(m_files.entry("get_next_block"));
  auto release_file = reinterpret_cast<ReleaseFile>(m_files.entry("release_file"));
  if (!request || !next || !release_file) {
    remove_peer(source->port);
    return;
  }
  DWORD requester;
  std::memcpy(&requester, source->ip, 4);
  WORD port = 0;
  // Ports bound already are passed over without counting as an attempt, so that requests within one
  // tick each get a port of their own.
  WORD candidate = static_cast<WORD>(GetTickCount() % 0xFC00 + 1024);
  auto next_port = [](WORD p) { return static_cast<WORD>(p == 0xFFFF ? 1024 : p + 1); };
  for (int attempt = 0; attempt < PORT_ATTEMPTS && port == 0; ++attempt, candidate = next_port(candidate)) {
    for (int skip = 0; skip < BINDINGS && bound_layer(KeySpace::UdpPort, candidate); ++skip) candidate = next_port(candidate);
    const WORD bound = bind(KeySpace::UdpPort, candidate, this, this);
    if (bound == BIND_FULL) break;
    if (bound != 0) continue;
    const WORD code = request(0, name.c_str(), candidate, requester);
    if (code == 0) {
      port = candidate;
      break;
    }
    unbind(KeySpace::UdpPort, candidate);
    if (code == FEED_UNKNOWN_TRANSFER || code == FEED_CANNOT_OPEN) {
      send_error(local, peer, code == FEED_UNKNOWN_TRANSFER ? ERR_NOT_FOUND : ERR_ACCESS);
      remove_peer(source->port);
      return;
    }
  }
  if (port == 0) {
    remove_peer(source->port);
    return;
  }
  local.port = port;
  WORD n = 0;
  BYTE* data = nullptr;
  TftpTransfer** slot = nullptr;
  for (TftpTransfer*& t : m_transfers)
    if (!t && !slot) slot = &t;
  const bool first_block = next(port, 1, &n, &data) == 0 && n <= TFTP_BLOCK && data;
  TftpTransfer* t = first_block && slot ? make<TftpTransfer>() : nullptr;
  if (!t) {
    if (!first_block) send_error(local, peer, ERR_ACCESS);
    release_file(port, 0);
    unbind(KeySpace::UdpPort, port);
    remove_peer(source->port);
    return;
  }
  t->local.copy_from(local);
  t->peer.copy_from(peer);
  t->block = 1;
  t->length = n;
  t->data = data;
  t->layer = this;
  *slot = t;
  if (!send_block(t)) end(t, 0, NO_ERROR_PACKET);
}

void Tftp::acknowledgement(WORD block, Endpoint* source, Endpoint* destination) {
  TftpTransfer* t = transfer_at(destination->port);
  if (!t || !from_peer(*t, *source)) {
    // Not this transfer's peer: it is told so, and the transfer runs on.
    Endpoint sender;
    sender.copy_from(*source);
    send_error(local_end(*destination, destination->port), sender, ERR_UNKNOWN_ID);
    return;
  }
  if (block != t->block) return;
  timer_remove(t->local.port);
  if (t->length < TFTP_BLOCK) {
    end(t, -1, NO_ERROR_PACKET);
    return;
  }
  auto next = reinterpret_cast<GetNextBlock>(m_files.entry("get_next_block"));
  WORD n = 0;
  BYTE* data = nullptr;
  if (!next || next(t->local.port, static_cast<WORD>(block + 1), &n, &data) != 0 || n > TFTP_BLOCK || !data) {
    end(t, 0, ERR_ACCESS);
    return;
  }
  t->retries = 0;
  t->block = static_cast<WORD>(block + 1);
  t->length = n;
  t->data = data;
  if (!send_block(t)) end(t, 0, ERR_NOT_DEFINED);
}

void Tftp::peer_error(WORD code, Endpoint* source, Endpoint* destination) {
  TftpTransfer* t = transfer_at(destination->port);
  // An error from anyone but the peer is not answered (errors are never acknowledged).
  if (!t || !from_peer(*t, *source)) return;
  end(t, static_cast<int16_t>(code), NO_ERROR_PACKET);
}

bool Tftp::send_block(TftpTransfer* t) {
  const DWORD interval = qrx_number("tftp", "TFTPRetryInterval", 3000);
  if (!timer_add(t->local.port, interval, retransmit, t)) return false;
  const size_t n = fp::write_tftp_data(g_packet, t->block, t->data, t->length);
  if (udp_send(g_packet, static_cast<WORD>(n), t->local, t->peer) != 0) {
    timer_remove(t->local.port);
    return false;
  }
  return true;
}

void Tftp::retransmit(WORD, void* context) {
  auto* t = static_cast<TftpTransfer*>(context);
  ++t->retries;
  if (t->retries < TFTP_MAX_SENDS && t->layer->send_block(t)) return;
  t->layer->end(t, 0, ERR_NOT_DEFINED);
}

void Tftp::send_error(const Endpoint& from, const Endpoint& to, WORD code) {
  BYTE packet[fp::TFTP_ERROR_BYTES];
  udp_send(packet, static_cast<WORD>(fp::write_tftp_error(packet, code)), from, to);
}

void Tftp::end(TftpTransfer* t, int16_t release_code, int error_code) {
  const WORD port = t->local.port;
  timer_remove(port);
  unbind(KeySpace::UdpPort, port);
  remove_peer(t->peer.port);
  if (error_code != NO_ERROR_PACKET) send_error(t->local, t->peer, static_cast<WORD>(error_code));
  for (TftpTransfer*& slot : m_transfers)
    if (slot == t) slot = nullptr;
  destroy(t);
  if (auto release_file = reinterpret_cast<ReleaseFile>(m_files.entry("release_file"))) release_file(port, release_code);
}

bool Tftp::add_peer(WORD port) {
  WORD* free_entry = nullptr;
  for (WORD& p : m_peers) {
    if (p == port) return false;
    if (p == 0 && !free_entry) free_entry = &p;
  }
  if (!free_entry || port == 0) return false;
  *free_entry = port;
  return true;
}

void Tftp::remove_peer(WORD port) {
  for (WORD& p : m_peers)
    if (p == port) p = 0;
}

TftpTransfer* Tftp::transfer_at(WORD local_port) {
  for (TftpTransfer* t : m_transfers)
    if (t && t->local.port == local_port) return t;
  return nullptr;
}

}  // namespace netcore

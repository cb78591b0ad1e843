// The TFTP server (layer 10, UDP port 69 and the ports of running transfers) and the BootP server
// (layer 11, UDP port 67) of NETCORE. The files and the boot information come from IMGFEED, loaded by
// name on the first request and freed when the layer goes.
#pragma once

#include "fileproto.h"
#include "layer.h"

namespace netcore {

constexpr WORD PORT_BOOTP_SERVER = 67;
constexpr WORD PORT_BOOTP_CLIENT = 68;
constexpr WORD PORT_TFTP = 69;
constexpr int TFTP_PEERS = 20;
constexpr WORD TFTP_BLOCK = 512;
constexpr int TFTP_MAX_SENDS = 6;

// IMGFEED loaded by name, its entries looked up at each use.
class FileService {
 public:
  FileService() = default;
  ~FileService();
  FileService(const FileService&) = delete;
  FileService& operator=(const FileService&) = delete;
  // The entry, loading the library first when it is not loaded; null when either cannot be had.
  FARPROC entry(const char* name);

 private:
  HINSTANCE m_library = 0;
};

struct TftpTransfer;

class Tftp final : public Layer {
 public:
  Tftp() : Layer(LAYER_TFTP, 0, PORT_TFTP) {}
  ~Tftp() override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;

  // The retransmission timer's callback (id: the transfer's local port).
  static void retransmit(WORD id, void* context);

 private:
  void read_request(const fileproto::TftpPacket& packet, Endpoint* source, Endpoint* destination);
  void acknowledgement(WORD block, Endpoint* source, Endpoint* destination);
  void peer_error(WORD code, Endpoint* source, Endpoint* destination);
  bool send_block(TftpTransfer* t);
  void send_error(const Endpoint& from, const Endpoint& to, WORD code);
  // Ends a transfer: the port is unbound, the peer leaves the list, the file is released.
  void end(TftpTransfer* t, int16_t release_code, int error_code);
  bool add_peer(WORD port);
  void remove_peer(WORD port);
  TftpTransfer* transfer_at(WORD local_port);

  WORD m_peers[TFTP_PEERS] = {};
  TftpTransfer* m_transfers[TFTP_PEERS] = {};
  FileService m_files;
};

class Bootp final : public Layer {
 public:
  Bootp() : Layer(LAYER_BOOTP, 0, PORT_BOOTP_SERVER) {}
  ~Bootp() override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;

 private:
  FileService m_files;
};

}  // namespace netcore

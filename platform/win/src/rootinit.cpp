// Lays out a fresh session root for the Windows stand-in: the C: drive with its Windows, system,
// temporary and platform directories, WIN.INI, QRX.INI, the platform INI with a data directory and a
// route table, and the machine settings the emulated PC reads. Files that exist are never touched, so
// a user's edits survive (a torn copy of a prepared file excepted); every file appears whole or not at
// all, and launchers laying out one root at once all succeed. docs/settings.md describes every file
// and key written here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <win16/session.h>

#include "kernel_internal.h"

namespace {

// DOS-side files use DOS line ends.
std::string dos_text(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') out += '\r';
    out += *p;
  }
  return out;
}

bool make_directory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  struct stat st;
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes a file only when it does not exist yet, whole or not at all.
bool write_new(const std::string& path, const std::string& contents) { return win::write_file_new(path, contents); }

bool read_whole(const std::string& path, std::string* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// A copy of a prepared file that stopped part way (a launcher killed while copying, before copies
// were made whole): shorter than the original and equal to its beginning.
bool torn_copy(const std::string& copy, const std::string& original_data) {
  std::string data;
  return read_whole(copy, &data) && data.size() < original_data.size() &&
         original_data.compare(0, data.size(), data) == 0;
}

constexpr const char* kWinIni = R"(; WIN.INI of the session. [OpenView] names the platform INI.
[OpenView]
ovinistring=C:\OV\OVWIN.INI
; Seconds of the timer statistics window; the same value as in the platform INI.
BackgroundInterval=5
)";

constexpr const char* kPlatformIni = R"(; The platform INI: adapter, address, polling and path settings of the suite.
[OpenView]
; The network adapter, as the emulated card is set up in machine.ini [nic]:
; I/O base in hexadecimal (also the adapter id), IRQ (2 to 5), transceiver (BNC on-card or DIX
; external) and channel (read, not used).
ether_base=300
ether_level=3
ether_trans=BNC
ether_channel=1
; The PC's own IP address.
ip_address=192.168.1.1
; Seconds between transmissions of a request and between polls; transmissions of a request.
BackgroundInterval=5
BackgroundTrys=3
; Directory of the databases and of route.tbl.
DefaultDataPath=C:\OV\DATA
; Directory of the help files.
HelpDir=C:\OV\HELP
; Debug message boxes: off.
debug=0
)";

constexpr const char* kQrxIni = R"(; QRX.INI: settings of the network stack and the request engine. Every key holds its default.
[IP]
; Time to live of the datagrams the stack sends.
DefaultTimeToLive=30
[SNMP]
; UDP port the SNMP requests go to (replies are still taken on port 161).
DestinationUDPPort=161
[TokenRing]
; Frames without a known source route: 0 no routing information, 1 single-route broadcast,
; 2 all-routes broadcast.
DefaultSourceRouteBroadcast=0
[tftp]
; TFTP retransmission interval in milliseconds.
TFTPRetryInterval=3000
[bootp]
; Boot files of BootP clients: key name (as in route.tbl) = DOS path of the file. None yet.
[nicdrv]
; Software interrupt of the packet driver, two hexadecimal digits from 60 to 80.
PacketDriverSoftInt=60
[QueryObj]
; Requests outstanding at once, for all request objects together.
MaxPackets=20
; Queued notifications posted per flush, plus one.
MsgBurstLimit=2
; 1: notifications are posted and queued; 0: sent at once.
UsePostMessage=0
; 1: handles are checked against the request engine's heap.
MemoryCheck=0
)";

constexpr const char* kRouteTable = R"(; route.tbl: routes, BootP and RARP stations of the network stack.
; Lines: "# <subnet mask>"; "<IP address> <station address>" (next hop towards the network of the
; address); "<IP address> <station address> <key name>" (a BootP client, whose boot file QRX.INI
; [bootp] names); after a line "RARP", "<IP address> <station address>" RARP stations.
; A line that starts with ";" is a comment. Stations on the local network need no line: ARP finds them.
# 255.255.255.0
)";

constexpr const char* kMachineIni = R"(; The emulated PC of the session.
[nic]
; 3c503 (the 3Com card) or pktdrv (a DOS packet driver).
kind=3c503
; Station address of the card: a locally administered address.
mac=02:00:4C:00:00:01
; The card's I/O base and IRQ, as the platform INI ether_base and ether_level give them.
base=0x300
irq=3
; Software interrupt of the packet driver (pktdrv only), as QRX.INI [nicdrv] PacketDriverSoftInt.
int=0x60
; What the card is plugged into: segment:NAME (an in-process segment) or tap:DEVICE.
wire=segment:lan0
)";

}  // namespace

namespace win {

namespace {

// Copies every file under `from` to the same place under the root, where the root lacks it.
bool copy_missing_files(const std::filesystem::path& from, const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path to = fs::path(root) / fs::relative(it->path(), from, ec);
    if (ec) return false;
    const bool present = fs::exists(to, ec);
    std::string data;
    if (present) {
      struct stat c{}, o{};
      if (::stat(to.c_str(), &c) == 0 && ::stat(it->path().c_str(), &o) == 0 && c.st_size >= o.st_size) continue;
      if (!read_whole(it->path().string(), &data)) return false;
      if (!torn_copy(to.string(), data)) continue;  // smaller, but the user's own
      if (!write_file_replacing(to.string(), data)) return false;
      continue;
    }
    fs::create_directories(to.parent_path(), ec);
    if (ec || !read_whole(it->path().string(), &data) || !write_file_new(to.string(), data)) return false;
  }
  return !ec;
}

}  // namespace

// Files the build prepares for every root (the MIB database) sit under <bin>/rootdata with their
// paths in the root; each is copied where the root lacks it.
bool copy_root_data(const std::string& root) {
  const std::filesystem::path from = std::filesystem::path(module_directory()) / "rootdata";
  std::error_code ec;
  return !std::filesystem::is_directory(from, ec) || copy_missing_files(from, root);
}

bool session_root_add_layout(const std::string& root, const std::string& layout) {
  if (layout.empty() || layout.size() > 32) return false;
  for (char c : layout)
    if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '-' && c != '_') return false;
  const std::filesystem::path from = std::filesystem::path(module_directory()) / "layouts" / layout;
  std::error_code ec;
  return std::filesystem::is_directory(from, ec) && session_root_init(root) && copy_missing_files(from, root);
}

bool session_root_init(const std::string& root) {
  if (root.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  if (ec) return false;
  remove_stale_temporaries(root);
  const std::string c = root + "/c";
  for (const std::string& dir : {c, c + "/windows", c + "/windows/system", c + "/temp", c + "/ov", c + "/ov/data",
                                c + "/ov/help"})
    if (!make_directory(dir)) return false;
  return write_new(c + "/windows/win.ini", dos_text(kWinIni)) &&
         write_new(c + "/windows/qrx.ini", dos_text(kQrxIni)) &&
         write_new(c + "/ov/ovwin.ini", dos_text(kPlatformIni)) &&
         write_new(c + "/ov/data/route.tbl", dos_text(kRouteTable)) &&
         write_new(root + "/machine.ini", kMachineIni) && copy_root_data(root);
}

}  // namespace win

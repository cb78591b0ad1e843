// The upload and download windows against recorded repeaters (snmpsim, writecache): a device's
// configuration uploaded to a file holds what the device serves, downloaded into a like device with
// other values makes it serve the first one's configuration, refused lines are logged and the
// download does not end as done; a device that stops answering leaves the lines not sent in the log
// and the status line. Needs root and snmpsim.
#include <algorithm>

#include "transfer_bench.h"

namespace xferapp_test {
namespace {

// snmpget's text of a value next to the file's: MAC texts as net-snmp prints octets.
std::string served_form(const FileLine& l) {
  if (l.key != "MacAddrAdd") return l.value;
  std::string v = l.value;
  std::replace(v.begin(), v.end(), '-', ' ');
  return v;
}
std::string trimmed(std::string v) {
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

struct Kind {
  int type;
  const char* kind;
  const char* file;
  bool circuits;
};
const Kind KINDS[] = {{176, "KRUM2", "rptra.KRM", true}, {177, "KRUMX", "rptra.KRX", false}};

class TransferSim : public TransferBench, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    a = module(1000, GetParam().type);
    a.boards[1].ports[0].admin = 1;  // off: B, which keeps its port on, refuses it
    b = keeping_a_port(module(5000, GetParam().type));
    TransferBench::SetUp();
  }
};

INSTANTIATE_TEST_SUITE_P(Kinds, TransferSim, ::testing::ValuesIn(KINDS),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_P(TransferSim, AnUploadWritesWhatTheDeviceServesAndItsDownloadMakesALikeDeviceServeTheSame) {
  const Kind& k = GetParam();
  HWND up = open(DEVICE_A, XFERAPP_CMD_UPLOAD);
  ASSERT_NE(up, 0) << (box_texts().empty() ? "" : box_texts().back());
  EXPECT_EQ(text(up, XFER_C_KIND), k.kind);
  ASSERT_TRUE(run_transfer(up, "rptra"));
  EXPECT_EQ(text(up, XFER_C_STATUS), XFER_UPLOAD_DONE) << (box_texts().empty() ? "" : box_texts().back());
  EXPECT_EQ(text(up, XFER_C_NAME), k.file) << "the kind's extension is added";
  const std::string file = data_file(k.file);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.substr(0, file.find("\r\n")), std::string(k.kind) + "   MAC=02-00-4C-00-00-01   IP=10.79.0.1");
  const auto lines = key_lines(file);
  // Device (4), traffic and collisions (4), errors (3), association; per board 8, per port 8;
  // with circuits: the redundancy (2), per circuit its name and retries (2), per circuit port its
  // circuit and kind (2), per address one line, per circuit its enable.
  const size_t expected = 12 + 2 * 8 + 6 * 8 + (k.circuits ? 2 + 2 * 2 + 3 * 2 + 2 + 2 : 0);
  EXPECT_EQ(lines.size(), expected) << file;
  for (const auto& l : lines)
    EXPECT_EQ(trimmed(sim.value(DEVICE_A.community, l.oid)), served_form(l)) << l.key << " " << l.oid;
  EXPECT_NE(file.find("Board Level Info - Board 2:\r\n"), std::string::npos);
  EXPECT_NE(file.find("Port Level Info - Port 4  :\r\n"), std::string::npos);
  EXPECT_EQ(file.find("Circuit 1: MacAddrAdd#") != std::string::npos, k.circuits);
  DestroyWindow(up);

  // B's first port of board 2 keeps its state: its line is refused.
  const std::string refused = rep::MORVA + "1.2.2.4.1.3.2.1";
  HWND down = open(DEVICE_B, XFERAPP_CMD_DOWNLOAD);
  ASSERT_NE(down, 0);
  win::msgbox_clear();
  ASSERT_TRUE(run_transfer(down, k.file));
  EXPECT_EQ(sim.value(DEVICE_B.community, refused), "2") << "the kept state";
  for (const auto& l : lines) {
    if (l.oid == refused) continue;
    EXPECT_EQ(sim.value(DEVICE_B.community, l.oid), sim.value(DEVICE_A.community, l.oid)) << l.key << " " << l.oid;
  }
  // Every configuration object of A, walked, is now B's.
  for (const char* tree : {"1.2.1.9", "1.2.1.8", "1.5.1.1"}) {
    const std::string walk = "snmpwalk -v1 -On -Oqv -c ";
    const std::string at = std::string(" ") + peer_agent::LINUX_IP + " ." + rep::MORVA + tree;
    EXPECT_EQ(peer_agent::output_of(sim.exec(walk + DEVICE_B.community + at)),
              peer_agent::output_of(sim.exec(walk + DEVICE_A.community + at)))
        << tree;
  }
  EXPECT_EQ(text(down, XFER_C_STATUS), "DOWNLOAD ENDED WITH ERRORS ");
  const std::string log = data_file("RPTRA.LOG");
  EXPECT_NE(log.find("SNMP Set error\nPortAdminState#"), std::string::npos) << log;
  ASSERT_FALSE(box_texts().empty());
  EXPECT_NE(box_texts().back().find("Error occured during DOWNLOAD!"), std::string::npos);
  DestroyWindow(down);
}

}  // namespace
}  // namespace xferapp_test

// The request cache's storage and the checks a request read back from it passes: pieces of 59
// bytes in buffer order, one DATAHEAD per key, lost pieces, and records that are not requests.
#include <functional>

#include "engine_fixture.h"

namespace engine_test {
namespace {

// Opens a store of its own inside the engine's session, so a test can write and delete raw records
// and then see what loading makes of them. The store is closed before the session it was opened in
// ends.
class Cache : public Engine {
 protected:
  void SetUp() override {
    Engine::SetUp();
    ASSERT_TRUE(m_store.open("CommRqDb", "C:\\OV\\DATA", "REQVAULT.DLL", OIDBOOKERROR));
  }
  void TearDown() override {
    m_store.close();
    Engine::TearDown();
  }
  // Walks the records of one type: RECFRST finds the first, RECNEXT the following ones, and a
  // nonzero status ends the walk.
  int count(int type) {
    int n = 0;
    for (int s = m_store.m_db->RECFRST(type); s == 0; s = m_store.m_db->RECNEXT()) ++n;
    return n;
  }
  static std::vector<BYTE> bytes(size_t n, BYTE seed) {
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(seed + i);
    return v;
  }
  reqcache::Store m_store;
};

TEST_F(Cache, SavingAKeyAgainKeepsOneHeadWithTheNewerPieces) {
  // The sizes sit on the piece boundary: 118 is exactly 2 x 59 and gives no third piece, 0 bytes
  // give none, and 60 is 59 + 1 and needs two.
  reqcache::Buffers first{bytes(118, 1), bytes(0, 0), bytes(60, 9)};
  ASSERT_EQ(m_store.save("SysPoll0001", first, true), 1);
  EXPECT_EQ(count(reqcache::REQSEGMENT), 2) << "118 bytes are two pieces";
  EXPECT_EQ(count(reqcache::PATCHSEGMENT), 0);
  EXPECT_EQ(count(reqcache::XREFSEGMENT), 2);
  reqcache::Buffers second{bytes(10, 50), bytes(8, 60), bytes(136, 70)};
  ASSERT_EQ(m_store.save("SysPoll0001", second, true), 1);
  EXPECT_EQ(count(reqcache::DATAHEAD), 1);
  // 10 and 8 bytes take one piece each and 136 takes three (59 + 59 + 18), so 5 proves that the
  // four pieces of the first save are gone.
  EXPECT_EQ(count(reqcache::REQSEGMENT) + count(reqcache::PATCHSEGMENT) + count(reqcache::XREFSEGMENT), 5);
  reqcache::Buffers back;
  WORD lengths[3];
  ASSERT_EQ(m_store.load("SysPoll0001", back, lengths), 1);
  EXPECT_EQ(back.req, second.req);
  EXPECT_EQ(back.patch, second.patch);
  EXPECT_EQ(back.xref, second.xref);
}

TEST_F(Cache, AHeadWhosePiecesWereLostLoadsAsFailure) {
  ASSERT_EQ(m_store.save("Lost0001", {bytes(100, 1), {}, {}}, true), 1);
  // Starts again from the first record after each deletion, so the walk never has to continue from
  // a record that no longer exists.
  for (int s = m_store.m_db->RECFRST(reqcache::REQSEGMENT); s == 0; s = m_store.m_db->RECFRST(reqcache::REQSEGMENT))
    m_store.m_db->DISDEL();
  // The three bytes put in beforehand show that a failed load empties the buffer, while the length
  // still comes from the head.
  reqcache::Buffers back{bytes(3, 3), {}, {}};
  WORD lengths[3];
  EXPECT_EQ(m_store.load("Lost0001", back, lengths), 0);
  EXPECT_TRUE(back.req.empty());
  EXPECT_EQ(lengths[0], 100);
}

TEST_F(Cache, KeysThatDoNotFitAreNotStored) {
  const std::string long_key(32, 'k');
  EXPECT_EQ(m_store.save(long_key.c_str(), {bytes(4, 1), {}, {}}, true), 0);
  EXPECT_EQ(count(reqcache::DATAHEAD), 0);
  QUERYOBJ* q = object();
  start_db();
  const std::string name(28, 'n');  // with the id, 32 characters
  q->NEWREQUEST(0, 1, nullptr, const_cast<char*>(name.c_str()), 0, 0, 0, 0, 0);
  q->ADDATTRIBUTE(1, 1, const_cast<char*>("sysUpTime"), 0, 0, 0, nullptr, 0, 0, nullptr);
  q->STARTREQUEST(1, const_cast<char*>(name.c_str()), 0);
  EXPECT_EQ(count(reqcache::DATAHEAD), 0);
}

// A request as the engine stores it, then broken one way at a time.
TEST_F(Cache, ReadBackRequestsAreCheckedWhole) {
  using namespace queryobj;
  const DWORD oid[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 10};
  // Entry 1 is the attribute count. Entry 2 is -11, a length whose negative sign marks an OID with
  // an instance; entry 13 is that instance's index into PATCH. The composite's program starts at
  // entry 18, which is what match_mask holds below.
  const std::vector<LONG> req = {0, 1, -11, 1, 3, 6, 1, 2, 1, 2, 2, 1, 10, 0, 4, 4, 1, -1, 7, int16_t(0xFF01)};
  const std::vector<LONG> patch = {3};
  std::vector<AttributeRecord> xref(2);
  xref[0].attr_id = 1;
  xref[0].inst_count = 1;
  xref[0].type = 4;
  xref[0].size = 4;
  xref[0].oid_length = 10;
  xref[0].checksum = oid_checksum(oid, 10);
  xref[1].attr_id = 2;
  xref[1].composite = 1;
  xref[1].match_mask = 18;
  auto r = encode_entries(req), p = encode_entries(patch), x = encode_xref(xref);
  // The unbroken request has to pass first, or the refusals below would prove nothing.
  ASSERT_TRUE(decode_request(r, p, x));

  // Entries take four bytes, low byte first, and XREF records 68. So r[4 * 13] = 1 points past the
  // single PATCH value, x[68] turns attrId 2 into 1, and x[68 + 14] = 40 lies beyond the 20
  // entries of REQ.
  const struct {
    const char* what;
    std::function<void(std::vector<BYTE>&, std::vector<BYTE>&, std::vector<BYTE>&)> spoil;
  } cases[] = {
      {"REQ not whole entries", [](auto& r, auto&, auto&) { r.pop_back(); }},
      {"65 attributes", [](auto& r, auto&, auto&) { r[4] = 65; }},
      {"a PATCH index outside PATCH", [](auto& r, auto&, auto&) { r[4 * 13] = 1; }},
      {"no PATCH", [](auto&, auto& p, auto&) { p.clear(); }},
      {"no terminator record", [](auto&, auto&, auto& x) { x.resize(68 * 2); }},
      {"a repeated attrId", [](auto&, auto&, auto& x) { x[68] = 1; }},
      {"another OID", [](auto& r, auto&, auto&) { r[4 * 12] = 11; }},
      {"a composite outside REQ", [](auto&, auto&, auto& x) { x[68 + 14] = 40; }},
      {"a program without end", [](auto& r, auto&, auto&) { r.resize(r.size() - 4); }},
      {"a type of no size", [](auto& r, auto&, auto&) { r[4 * 15] = 9; }},
  };
  for (const auto& c : cases) {
    auto rr = r, pp = p, xx = x;
    c.spoil(rr, pp, xx);
    EXPECT_FALSE(decode_request(rr, pp, xx)) << c.what;
  }
}

}  // namespace
}  // namespace engine_test

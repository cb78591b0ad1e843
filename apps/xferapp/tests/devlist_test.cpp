// The keyed list and the device list on it, in a session (their blocks are global memory).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devlist.h"
#include "keyedlist.h"
#include "netbytes.h"
#include "util_session.h"

namespace {

using namespace xferapp;

class KeyedListTest : public util_test::SessionTest {};

int16_t same_first_byte(const BYTE FAR* element, const BYTE FAR* wanted) { return element[0] == wanted[0]; }

std::vector<BYTE> key(BYTE first, BYTE second = 0) { return {first, second, 0}; }

// The first byte of every key, walking with first and next.
std::vector<int> walk(HGLOBAL list) {
  std::vector<int> out;
  BYTE k[3];
  for (int16_t c = keyed_list_first(list, k, nullptr, nullptr); c == KL_OK; c = keyed_list_next(list, k, nullptr, nullptr))
    out.push_back(k[0]);
  return out;
}

std::vector<BYTE> header(HGLOBAL list) {
  std::vector<BYTE> h(KEYED_LIST_HEADER_SIZE);
  EXPECT_EQ(keyed_list_backup(list, h.data()), KL_OK);
  return h;
}

TEST_F(KeyedListTest, CreateRefusesAZeroStepOrKey) {
  EXPECT_EQ(keyed_list_create(0, 3, same_first_byte, 0), 0);
  EXPECT_EQ(keyed_list_create(0, 0, same_first_byte, 4), 0);
  const HGLOBAL list = keyed_list_create(0, 3, same_first_byte, 4);
  ASSERT_NE(list, 0);
  const std::vector<BYTE> h = header(list);
  EXPECT_EQ(netbytes::le16(&h[KL_OFF_FIRST]), KL_NONE);
  EXPECT_EQ(netbytes::le16(&h[KL_OFF_CURSOR]), KL_NONE);
  EXPECT_EQ(netbytes::le16(&h[KL_OFF_FREE]), 4);
  EXPECT_EQ(netbytes::le16(&h[KL_OFF_KEY]), 3);
  EXPECT_EQ(h[KL_OFF_STEP], 4);
  EXPECT_EQ(GlobalSize(netbytes::le16(&h[KL_OFF_BLOCK])), (3u + 4u) * 4u);
  EXPECT_EQ(keyed_list_first(list, nullptr, nullptr, nullptr), KL_ERR_END);
  EXPECT_EQ(keyed_list_destroy(list), KL_OK);
  EXPECT_EQ(keyed_list_destroy(0), KL_ERR_LIST);
}

TEST_F(KeyedListTest, GrowsByItsStepAndKeepsTheOrderOfAdding) {
  const HGLOBAL list = keyed_list_create(0, 3, same_first_byte, 2);
  std::vector<int> expected;
  for (BYTE i = 1; i <= 9; ++i) {
    ASSERT_EQ(keyed_list_add(list, 7, key(i).data(), nullptr), KL_OK);
    expected.push_back(i);
  }
  const std::vector<BYTE> h = header(list);
  EXPECT_EQ(netbytes::le16(&h[KL_OFF_GROWTHS]), 4);  // room for 2, 4, 6, 8, 10
  EXPECT_EQ(netbytes::le16(&h[KL_OFF_FREE]), 1);
  EXPECT_EQ(netbytes::le16(&h[KL_OFF_USED]), 9 * 7);
  EXPECT_EQ(GlobalSize(netbytes::le16(&h[KL_OFF_BLOCK])), 10u * 7u);
  EXPECT_EQ(walk(list), expected);
  EXPECT_EQ(keyed_list_count(list), 9);
  keyed_list_destroy(list);
}

TEST_F(KeyedListTest, StopsWhereOffsetsNoLongerFit) {
  // Elements of 254 bytes: the element block stays within 16-bit offsets.
  const HGLOBAL list = keyed_list_create(0, 250, same_first_byte, 1);
  std::vector<BYTE> k(250, 1);
  int added = 0;
  int16_t code = KL_OK;
  while ((code = keyed_list_add(list, 1, k.data(), nullptr)) == KL_OK) ++added;
  EXPECT_EQ(code, KL_ERR_FULL);
  EXPECT_EQ(added, 0xFFFF / 254);
  EXPECT_EQ(keyed_list_count(list), added);
  keyed_list_destroy(list);
}

TEST_F(KeyedListTest, SearchSkipsEmptyWordsAndSetsTheCursor) {
  const HGLOBAL list = keyed_list_create(0, 3, same_first_byte, 4);
  keyed_list_add(list, 0, key(5, 1).data(), nullptr);  // word 0: not live
  keyed_list_add(list, 3, key(5, 2).data(), nullptr);
  keyed_list_add(list, 4, key(6, 3).data(), nullptr);
  BYTE out[3] = {};
  WORD word = 0;
  ASSERT_EQ(keyed_list_search(list, key(5).data(), nullptr, KL_SEARCH_MATCH, out, nullptr, &word), KL_OK);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(word, 3);
  ASSERT_EQ(keyed_list_next(list, out, nullptr, &word), KL_OK);  // from the cursor on
  EXPECT_EQ(out[1], 3);
  EXPECT_EQ(keyed_list_search(list, key(9).data(), nullptr, KL_SEARCH_MATCH, out, nullptr, &word), KL_ERR_END);
  ASSERT_EQ(keyed_list_search(list, nullptr, nullptr, KL_SEARCH_EMPTY, out, nullptr, &word), KL_OK);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(word, 0);
  // First passes over the empty element.
  ASSERT_EQ(keyed_list_first(list, out, nullptr, &word), KL_OK);
  EXPECT_EQ(out[1], 2);
  keyed_list_destroy(list);
}

TEST_F(KeyedListTest, RestorePutsTheSavedCursorBack) {
  const HGLOBAL list = keyed_list_create(0, 3, same_first_byte, 4);
  for (BYTE i = 1; i <= 3; ++i) keyed_list_add(list, 1, key(i).data(), nullptr);
  BYTE out[3];
  keyed_list_first(list, out, nullptr, nullptr);
  BYTE saved[KEYED_LIST_HEADER_SIZE];
  ASSERT_EQ(keyed_list_backup(list, saved), KL_OK);
  keyed_list_search(list, key(3).data(), nullptr, KL_SEARCH_MATCH, out, nullptr, nullptr);
  ASSERT_EQ(keyed_list_restore(list, saved), KL_OK);
  ASSERT_EQ(keyed_list_next(list, out, nullptr, nullptr), KL_OK);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(keyed_list_backup(0, saved), KL_ERR_LIST);
  EXPECT_EQ(keyed_list_restore(0, saved), KL_ERR_LIST);
  keyed_list_destroy(list);
}

TEST_F(KeyedListTest, DataBlocksAreCopiesFreedWithTheList) {
  const HGLOBAL list = keyed_list_create(4, 3, same_first_byte, 4);
  BYTE data[4] = {9, 8, 7, 6};
  ASSERT_EQ(keyed_list_add(list, 0, key(1).data(), data), KL_OK);
  data[0] = 0;
  BYTE out[3], got[4] = {};
  WORD block = 0;
  ASSERT_EQ(keyed_list_first(list, out, got, &block), KL_OK);
  EXPECT_EQ(got[0], 9);
  EXPECT_EQ(got[3], 6);
  EXPECT_EQ(GlobalSize(block), 4u);
  EXPECT_EQ(keyed_list_destroy(list), KL_OK);
  EXPECT_EQ(GlobalSize(block), 0u);
}

// ---- The device list ----

DeviceFields device(WORD object, WORD symbol, std::array<uint8_t, 6> mac, DWORD ip, bool valid = true) {
  DeviceFields f;
  f.object_id = object;
  f.symbol = symbol;
  f.mac = mac;
  f.ip = ip;
  f.valid = valid;
  f.name = "dev" + std::to_string(object);
  f.ini_value = 5;
  return f;
}

constexpr std::array<uint8_t, 6> MAC_A{0x02, 0, 0, 0, 0, 0x0A}, MAC_B{0x02, 0, 0, 0, 0, 0x0B}, MAC_ZERO{};
constexpr DWORD IP_1 = 0x0A000001, IP_2 = 0x0A000002;

TEST_F(KeyedListTest, DeviceEntryLayout) {
  DeviceFields f = device(0x1234, SYMBOL_REPEATER, MAC_A, 0xC0A80107);
  f.name = std::string(40, 'n');
  const DeviceEntry e = make_device_entry(f);
  EXPECT_EQ(std::memcmp(e.data() + DE_OFF_MAC, MAC_A.data(), 6), 0);
  EXPECT_EQ(netbytes::le32(e.data() + DE_OFF_IP), 0xC0A80107u);
  EXPECT_EQ(e[DE_OFF_NAME + 31], 'n');
  EXPECT_EQ(e[DE_OFF_NAME + 32], 0);  // cut to 32 characters and ended
  EXPECT_EQ(netbytes::le16(e.data() + DE_OFF_OBJECT), 0x1234);
  EXPECT_EQ(netbytes::le16(e.data() + DE_OFF_SYMBOL), SYMBOL_REPEATER);
  EXPECT_EQ(netbytes::le16(e.data() + DE_OFF_POLL), 0xFFFF);
  EXPECT_EQ(netbytes::le16(e.data() + DE_OFF_STATE), 0);
  EXPECT_EQ(netbytes::le16(e.data() + DE_OFF_STATE + 2), 0);
  EXPECT_EQ(netbytes::le16(e.data() + DE_OFF_STATE + 4), 0xFFFF);
  EXPECT_EQ(netbytes::le16(e.data() + DE_OFF_INI), 5);
  EXPECT_EQ(e[DE_OFF_FLAGS], DE_FLAG_VALID);
  EXPECT_EQ(read_device_entry(e).name, std::string(32, 'n'));

  struct Case {
    WORD symbol;
    std::array<uint8_t, 6> mac;
    DWORD ip;
    bool valid;
    WORD poll;
    BYTE flags;
  } cases[] = {
      {SYMBOL_SNMP_NODE, MAC_A, IP_1, true, 0, DE_FLAG_VALID},
      {SYMBOL_FDDI_BRIDGE, MAC_A, IP_1, true, 0, DE_FLAG_VALID},
      {SYMBOL_NOT_POLLED, MAC_A, IP_1, true, 0, DE_FLAG_VALID},
      {SYMBOL_TR_CHASSIS, MAC_ZERO, 0, true, 0xFFFF, 0},  // no addresses at all: not valid
      {SYMBOL_TR_CHASSIS, MAC_ZERO, IP_1, true, 0xFFFF, DE_FLAG_VALID},
      {SYMBOL_TR_REPEATER, MAC_A, 0, true, 0xFFFF, DE_FLAG_VALID},
      {SYMBOL_TR_REPEATER, MAC_A, IP_1, false, 0xFFFF, 0},
  };
  for (const Case& c : cases) {
    const DeviceEntry d = make_device_entry(device(1, c.symbol, c.mac, c.ip, c.valid));
    EXPECT_EQ(netbytes::le16(d.data() + DE_OFF_POLL), c.poll) << c.symbol;
    EXPECT_EQ(d[DE_OFF_FLAGS], c.flags) << c.symbol << " " << c.ip;
  }
}

TEST_F(KeyedListTest, DeviceListAddsByIpAddress) {
  struct Case {
    const char* what;
    DeviceFields first, second;
    AddOutcome outcome;
    size_t count;
  } cases[] = {
      {"another address", device(1, SYMBOL_REPEATER, MAC_A, IP_1), device(2, SYMBOL_REPEATER, MAC_B, IP_2),
       AddOutcome::Added, 2},
      {"the same object again", device(1, SYMBOL_REPEATER, MAC_A, IP_1), device(1, SYMBOL_REPEATER, MAC_A, IP_1),
       AddOutcome::Known, 1},
      {"same address, other MAC, other kind", device(1, SYMBOL_REPEATER, MAC_A, IP_1),
       device(2, SYMBOL_TR_CHASSIS, MAC_B, IP_1), AddOutcome::Conflict, 1},
      {"same address, other MAC, same kind", device(1, SYMBOL_REPEATER, MAC_A, IP_1),
       device(2, SYMBOL_REPEATER, MAC_B, IP_1), AddOutcome::Added, 2},
      {"same address, other MAC, one an SNMP node", device(1, SYMBOL_SNMP_NODE, MAC_A, IP_1),
       device(2, SYMBOL_REPEATER, MAC_B, IP_1), AddOutcome::Added, 2},
      {"same MAC and address, other object", device(1, SYMBOL_REPEATER, MAC_A, IP_1),
       device(2, SYMBOL_TR_REPEATER, MAC_A, IP_1), AddOutcome::Duplicate, 1},
      {"same address, both MACs zero", device(1, SYMBOL_REPEATER, MAC_ZERO, IP_1),
       device(2, SYMBOL_REPEATER, MAC_ZERO, IP_1), AddOutcome::Added, 2},
      {"addresses not valid: no search", device(1, SYMBOL_REPEATER, MAC_A, IP_1),
       device(1, SYMBOL_REPEATER, MAC_A, IP_1, false), AddOutcome::Added, 2},
      {"address 0: no search", device(1, SYMBOL_REPEATER, MAC_A, 0), device(1, SYMBOL_REPEATER, MAC_A, 0),
       AddOutcome::Added, 2},
  };
  for (const Case& c : cases) {
    const HGLOBAL list = create_device_list();
    ASSERT_NE(list, 0);
    ASSERT_EQ(add_device(list, make_device_entry(c.first)).outcome, AddOutcome::Added) << c.what;
    const AddResult r = add_device(list, make_device_entry(c.second));
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    if (c.outcome == AddOutcome::Duplicate) {
      EXPECT_EQ(r.other, c.first.object_id) << c.what;
    }
    EXPECT_EQ(keyed_list_count(list), c.count) << c.what;
    keyed_list_destroy(list);
  }
  EXPECT_EQ(add_device(0, make_device_entry(device(1, SYMBOL_REPEATER, MAC_A, IP_1))).code, DEVLIST_ERR_BACKUP);
}

TEST_F(KeyedListTest, DeviceListOwnCompareIsMacAddressAndObject) {
  const HGLOBAL list = create_device_list();
  add_device(list, make_device_entry(device(1, SYMBOL_REPEATER, MAC_A, IP_1)));
  add_device(list, make_device_entry(device(2, SYMBOL_REPEATER, MAC_B, IP_2)));
  DeviceEntry out{};
  struct Case {
    DeviceFields wanted;
    int16_t code;
  } cases[] = {
      {device(2, SYMBOL_TR_REPEATER, MAC_B, IP_2), KL_OK},
      {device(2, SYMBOL_REPEATER, MAC_A, IP_2), KL_ERR_END},
      {device(2, SYMBOL_REPEATER, MAC_B, IP_1), KL_ERR_END},
      {device(3, SYMBOL_REPEATER, MAC_B, IP_2), KL_ERR_END},
  };
  for (const Case& c : cases) {
    const DeviceEntry wanted = make_device_entry(c.wanted);
    EXPECT_EQ(keyed_list_search(list, wanted.data(), nullptr, KL_SEARCH_MATCH, out.data(), nullptr, nullptr), c.code);
  }
  EXPECT_EQ(read_device_entry(out).object_id, 2);
  keyed_list_destroy(list);
}

}  // namespace

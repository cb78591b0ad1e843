// Encoding and decoding a GetResponse of 10 variables: this stack's codec against net-snmp's library.
// Run by hand (not by ctest), interleaved so that a busy machine weighs on both alike:
//   bin/netcore_snmp_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/snmp_impl.h>

#include "message.h"

// The codec is linked outside any module: its heap is that of code outside modules.
extern "C" {
__attribute__((visibility("hidden"))) HINSTANCE win_module_instance = 0;
}

using namespace netcore::snmp;

namespace {

// Ten variables of the kinds a poll of an interface row brings back.
struct Var {
  std::vector<DWORD> name;
  BYTE tag;
  DWORD number;
  const char* text;
};
const Var kVars[10] = {
    {{1, 3, 6, 1, 2, 1, 1, 1, 0}, TAG_OCTET_STRING, 0, "Linux gateway 6.1.0 x86_64"},
    {{1, 3, 6, 1, 2, 1, 1, 3, 0}, TAG_TIMETICKS, 123456789, nullptr},
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 2}, TAG_INTEGER, 2, nullptr},
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 5, 2}, TAG_GAUGE, 1000000000, nullptr},
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 2}, TAG_INTEGER, 1, nullptr},
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 10, 2}, TAG_COUNTER, 3000000000u, nullptr},
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 11, 2}, TAG_COUNTER, 45678901, nullptr},
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 16, 2}, TAG_COUNTER, 2345678901u, nullptr},
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 17, 2}, TAG_COUNTER, 34567890, nullptr},
    {{1, 3, 6, 1, 2, 1, 2, 2, 1, 2, 2}, TAG_OCTET_STRING, 0, "eth0"},
};

std::vector<BYTE> encode_ours(std::vector<BYTE>& out) {
  auto pdu = std::make_unique<Pdu>(PDU_RESPONSE);
  pdu->set_field(FIELD_REQUEST_ID, 0x05010042);
  pdu->set_field(FIELD_ERROR_STATUS, 0);
  pdu->set_field(FIELD_ERROR_INDEX, 0);
  for (int i = 0; i < 10; ++i) {
    VarBind& vb = *pdu->varbinds().append();
    vb.set_name(kVars[i].name);
    if (kVars[i].text)
      vb.emplace_value<OctetString>(kVars[i].tag).set_text(kVars[i].text);
    else
      vb.emplace_value<Integer>(kVars[i].tag).set(kVars[i].number);
  }
  WORD pdu_size = pdu->encode();
  Message m;
  m.set_field(0, "public");
  m.encode(pdu_size);
  Chain chain;
  m.link(chain);
  pdu->link(chain);
  out.resize(chain.total());
  chain.gather(out);
  return out;
}

netsnmp_session* session() {
  static netsnmp_session s;
  static bool made = false;
  if (!made) {
    snmp_sess_init(&s);
    s.version = SNMP_VERSION_1;
    static u_char community[] = "public";
    s.community = community;
    s.community_len = 6;
    made = true;
  }
  return &s;
}

// Builds the same GetResponse with net-snmp: version 1 and the community set on the PDU (snmp_build
// takes them from there; the session's are copied only when a session sends). Returns the encoded
// bytes, which net-snmp writes backwards at the end of its buffer, or an empty span on failure.
std::span<const u_char> encode_netsnmp(u_char*& pkt, size_t& pkt_len) {
  netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_RESPONSE);
  pdu->version = SNMP_VERSION_1;
  pdu->reqid = 0x05010042;
  pdu->errstat = 0;
  pdu->errindex = 0;
  pdu->community = static_cast<u_char*>(malloc(6));
  std::memcpy(pdu->community, "public", 6);
  pdu->community_len = 6;
  for (const auto& v : kVars) {
    oid name[MAX_OID_LEN];
    for (size_t i = 0; i < v.name.size(); ++i) name[i] = v.name[i];
    if (v.text) {
      snmp_pdu_add_variable(pdu, name, v.name.size(), ASN_OCTET_STR, v.text, std::strlen(v.text));
    } else if (v.tag == TAG_INTEGER) {
      long n = static_cast<LONG>(v.number);
      snmp_pdu_add_variable(pdu, name, v.name.size(), ASN_INTEGER, &n, sizeof n);
    } else {
      u_long n = v.number;
      snmp_pdu_add_variable(pdu, name, v.name.size(), v.tag, &n, sizeof n);
    }
  }
  size_t offset = 0;
  const int r = snmp_build(&pkt, &pkt_len, &offset, session(), pdu);
  snmp_free_pdu(pdu);
  if (r != 0 || offset == 0) return {};
#ifdef NETSNMP_USE_REVERSE_ASNENCODING
  return {pkt + pkt_len - offset, offset};
#else
  return {pkt, offset};
#endif
}

void BM_Encode_Ours(benchmark::State& state) {
  std::vector<BYTE> out;
  for (auto _ : state) {
    encode_ours(out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Encode_Ours);

void BM_Encode_NetSnmp(benchmark::State& state) {
  size_t pkt_len = 2048;
  u_char* pkt = static_cast<u_char*>(malloc(pkt_len));
  // Both codecs must make the same datagram, or the comparison measures something else.
  std::vector<BYTE> ours;
  encode_ours(ours);
  auto theirs = encode_netsnmp(pkt, pkt_len);
  if (theirs.empty()) {
    state.SkipWithError("snmp_build failed");
  } else if (!std::equal(theirs.begin(), theirs.end(), ours.begin(), ours.end())) {
    state.SkipWithError("net-snmp's datagram differs from ours");
  } else {
    for (auto _ : state) {
      auto n = encode_netsnmp(pkt, pkt_len);
      benchmark::DoNotOptimize(n.data());
    }
  }
  free(pkt);
}
BENCHMARK(BM_Encode_NetSnmp);

void BM_Decode_Ours(benchmark::State& state) {
  std::vector<BYTE> bytes;
  encode_ours(bytes);
  for (auto _ : state) {
    // As the manager does per datagram: a fresh message and PDU, every value copied out.
    Message m;
    BerReader in(bytes);
    BerReader pdu_bytes;
    auto pdu = std::make_unique<Pdu>();
    bool ok = m.decode(in, pdu_bytes) && pdu->decode(pdu_bytes);
    if (!ok || pdu->varbinds().count() != 10) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(pdu.get());
  }
}
BENCHMARK(BM_Decode_Ours);

void BM_Decode_NetSnmp(benchmark::State& state) {
  std::vector<BYTE> bytes;
  encode_ours(bytes);
  std::vector<u_char> copy(bytes.begin(), bytes.end());
  for (auto _ : state) {
    u_char community[64];
    size_t community_len = sizeof community, len = copy.size();
    long version;
    u_char* p = snmp_comstr_parse(copy.data(), &len, community, &community_len, &version);
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_RESPONSE);
    pdu->version = SNMP_VERSION_1;
    if (!p || snmp_pdu_parse(pdu, p, &len) != 0) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(pdu->variables);
    snmp_free_pdu(pdu);
  }
}
BENCHMARK(BM_Decode_NetSnmp);

}  // namespace

BENCHMARK_MAIN();

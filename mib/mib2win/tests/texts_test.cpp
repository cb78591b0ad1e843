// The value texts of the MIB windows, and the text ids of enumerated values with their fall-backs.
#include <gtest/gtest.h>

#include "texts.h"

namespace {

using namespace mib2win;

// Runs the value-text functions of texts.h against tables of inputs and expected results. The
// tables sit on the edges of the ranges, so a shifted base id, threshold or fall-back shows up as
// a failing case. Failure messages carry the input or a label, because the loops would otherwise
// report the same source line for different cases. The functions keep no state, so the tests don't
// depend on their order.
TEST(Texts, UptimeIsDaysThenClockWithHundredths) {
  struct Case {
    uint32_t ticks;
    const char* text;
  };
  // The second case adds up to 27390607 ticks, one distinct number for each place of the clock.
  // The last is the largest 32-bit count: 497 days take 4294080000 ticks and leave 887295, which
  // is 02:27:52.95.
  for (const Case c : {Case{0, "0 days 00:00:00.00"}, Case{3 * 8640000u + 4 * 360000 + 5 * 6000 + 6 * 100 + 7, "3 days 04:05:06.07"},
                       Case{8639999, "0 days 23:59:59.99"}, Case{8640000, "1 days 00:00:00.00"},
                       Case{0xFFFFFFFFu, "497 days 02:27:52.95"}})
    EXPECT_EQ(uptime_text(c.ticks), c.text) << c.ticks;
}

// Each layer is followed by ", " and the last comma becomes a blank, so two blanks end the text.
TEST(Texts, ServicesNameTheLayersOfTheSetBits) {
  const std::string layers[7] = {"Physical", "Datalink", "Network", "Transport", "Session", "Presentation", "Application"};
  struct Case {
    uint32_t services;
    const char* text;
  };
  // 72 is 8 + 64, bits 3 and 6, hence Transport and Application. 0x80 is bit 7, which has no layer
  // name, so the text stays empty.
  for (const Case c : {Case{0, ""}, Case{72, "Transport, Application  "}, Case{1, "Physical  "}, Case{0x7F,
       "Physical, Datalink, Network, Transport, Session, Presentation, Application  "}, Case{0x80, ""}})
    EXPECT_EQ(services_text(c.services, layers), c.text) << c.services;
}

TEST(Texts, SpeedInMegabitsFromOneMillion) {
  // Division cuts off and doesn't round: 999999 / 1000 gives 999, and the text stays in KBits.
  EXPECT_EQ(speed_text(999999), "999 KBits/Sec");
  EXPECT_EQ(speed_text(10000000), "10 MBits/Sec");
  EXPECT_EQ(speed_text(1000000), "1 MBits/Sec");
  EXPECT_EQ(speed_text(0), "0 KBits/Sec");
  EXPECT_EQ(speed_text(4294967295u), "4294 MBits/Sec");
}

TEST(Texts, EnumeratedValuesTakeTheirTextOrTheFallBack) {
  struct Case {
    const char* what;
    uint16_t (*id)(int32_t);
    int32_t value;
    uint16_t text;
  };
  // Enumerations are tried at their first and last value and just outside both ends. A route type
  // out of range gives 0, no button, where the others give a text id.
  const Case cases[] = {
      {"ifType other", iftype_text_id, 1, 851},       {"ifType last", iftype_text_id, 22, 872},
      {"ifType 0", iftype_text_id, 0, 850},           {"ifType 23", iftype_text_id, 23, 850},
      {"ifType negative", iftype_text_id, -6, 850},   {"proto other", route_proto_text_id, 1, 900},
      {"proto local", route_proto_text_id, 2, 901},   {"proto oigp", route_proto_text_id, 13, 912},
      {"proto 0", route_proto_text_id, 0, 900},       {"proto 14", route_proto_text_id, 14, 900},
      {"rto other", rto_text_id, 1, 951},             {"rto vanj", rto_text_id, 4, 954},
      {"rto 0", rto_text_id, 0, 950},                 {"rto 5", rto_text_id, 5, 950},
      {"state closed", tcp_state_text_id, 1, 961},    {"state timeWait", tcp_state_text_id, 11, 971},
      {"state 0", tcp_state_text_id, 0, 960},         {"state 12", tcp_state_text_id, 12, 960},
      {"ntm other", ntm_type_text_id, 1, 1250},       {"ntm static", ntm_type_text_id, 4, 1253},
      {"ntm 0", ntm_type_text_id, 0, 1250},           {"ntm 5", ntm_type_text_id, 5, 1250},
      {"egp idle", egp_state_text_id, 1, 1001},       {"egp cease", egp_state_text_id, 5, 1005},
      {"egp 0", egp_state_text_id, 0, 1000},          {"egp 6", egp_state_text_id, 6, 1000},
      {"route type other", route_type_button, 1, 230}, {"route type indirect", route_type_button, 4, 233},
      {"route type 0", route_type_button, 0, 0},       {"route type 5", route_type_button, 5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.id(c.value), c.text) << c.what;
}

TEST(Texts, ForwardingAndTimeToLive) {
  EXPECT_STREQ(forwarding_text(1), "Gateway");
  EXPECT_STREQ(forwarding_text(2), "Host");
  EXPECT_STREQ(forwarding_text(0), "Illegal Value");
  EXPECT_STREQ(forwarding_text(3), "Illegal Value");
  struct Case {
    const char* text;
    int ttl;
  };
  // Leading zeros pass because the number counts, not its width; a sign or a blank fails as a
  // non-digit.
  for (const Case c : {Case{"64", 64}, Case{"1", 1}, Case{"255", 255}, Case{"0", -1}, Case{"256", -1}, Case{"12a", -1},
                       Case{"", -1}, Case{"-5", -1}, Case{" 7", -1}, Case{"0064", 64}})
    EXPECT_EQ(ttl_of(c.text), c.ttl) << "'" << c.text << "'";
}

}  // namespace

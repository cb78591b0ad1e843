// The probe context on its own: dotted-text tokens, the template and patch arrays it builds for
// SNMPIF, the reply it keeps and the values it answers by client name, and its error boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "probectx.h"
#include "util_session.h"

namespace {

// Drives COMMCONTEXT with hand-made attributes, names and result records, and compares the
// template words, patch bytes and answered values with literal ones. A typical test sets the
// enterprise, adds attributes, registers client names on them, has the arrays built, then feeds in
// a reply and reads values by name. That order matters: a name needs its attribute, and a value
// needs a reply that came after its name. Error boxes collect in a record outside the context,
// which boxes() empties as it reads.
class Probectx : public util_test::SessionTest {
 protected:
  // The base set-up runs first, so a box it may raise is cleared too and a test counts only its
  // own.
  void SetUp() override {
    SessionTest::SetUp();
    win::msgbox_clear();
  }
  // Each call drains the record, so a second call sees only boxes raised since the first. The mask
  // keeps the button bits of the flags.
  std::vector<std::string> boxes() {
    std::vector<std::string> out;
    for (const auto& r : win::msgbox_records()) {
      EXPECT_EQ(r.caption, "Error") << r.text << ": no caption of its own";
      EXPECT_EQ(r.flags & 0x0f, static_cast<UINT>(MB_OKCANCEL)) << r.text;
      out.push_back(r.text);
    }
    win::msgbox_clear();
    return out;
  }
};

// Null gives an empty vector, so a template that was not built shows up as a failed comparison and
// not as a crash.
std::vector<int16_t> words(const int16_t* p, int n) { return p ? std::vector<int16_t>(p, p + n) : std::vector<int16_t>{}; }

// The context's template, built on first use.
std::vector<int16_t> template_of(COMMCONTEXT& ctx) {
  // The build sets m_template_length, so the call stands in a statement of its own before the
  // length is read. As two arguments of one call, the order would be unspecified.
  const int16_t* t = ctx.GETATTRINTARRAY();
  return words(t, ctx.m_template_length);
}

// A result record of type-11 fields: (reply type, value bytes) per field.
std::vector<BYTE> reply(const std::vector<std::pair<int, std::string>>& fields) {
  // Field i starts at 254 * i, with its type at +0, its length at +2 and its value at +4, so the
  // second value starts at 258. Only the low bytes of type and length are written, which limits
  // both to 255.
  std::vector<BYTE> r(PROBECTX_FIELD * fields.size() + 2, 0);
  for (size_t i = 0; i < fields.size(); ++i) {
    BYTE* f = r.data() + PROBECTX_FIELD * i;
    f[0] = static_cast<BYTE>(fields[i].first);
    f[2] = static_cast<BYTE>(fields[i].second.size());
    // A value may have at most 250 bytes; a longer one would run into the next field.
    std::memcpy(f + 4, fields[i].second.data(), fields[i].second.size());
  }
  return r;
}

TEST_F(Probectx, TokensAndTheirCount) {
  // Counting stops at the first null token. "1.3.6.1000.5" gives 3 because 1000 has a fourth
  // character, "1..2" gives 1 because the second dot starts an empty token, and "1.2 3.4" gives 2
  // because the blank is not passed.
  const struct {
    const char* dotted;
    int16_t size;
  } cases[] = {{"1.3.6.1.4.1.52.1.1.1.1", 11}, {"1.3.6.1000.5", 3}, {" ", 0}, {"1..2", 1}, {"", 0},
               {"255.254", 2},               {"1.2 3.4", 2},       {".1", 0}};
  for (const auto& c : cases) EXPECT_EQ(SIZEOFATTRIBUTE(c.dotted), c.size) << c.dotted;

  char text[] = "12.345.6789";
  char* cursor = text;
  char* t = GETTOKEN(&cursor);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t, "12");
  std::free(t);
  t = GETTOKEN(&cursor);
  EXPECT_STREQ(t, "345");
  std::free(t);
  EXPECT_EQ(GETTOKEN(&cursor), nullptr) << "a fourth digit";
  char blank[] = "7 8";
  cursor = blank;
  // Only a dot is consumed as a separator. The blank stays, so every further call meets it with no
  // characters read and answers null.
  std::free(GETTOKEN(&cursor));
  EXPECT_EQ(*cursor, ' ') << "a blank stays under the cursor";
  EXPECT_EQ(GETTOKEN(&cursor), nullptr);
  EXPECT_EQ(GETTOKEN(&cursor), nullptr);
}

TEST_F(Probectx, AttributeIdsAreTheNumbersOrNullWhenTooMany) {
  int16_t* ids = ATTRIBUTEID("1.3.6.1.4.1.52", 7);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(words(ids, 7), (std::vector<int16_t>{1, 3, 6, 1, 4, 1, 52}));
  std::free(ids);
  // The numbers may carry a sign. Two tokens fill two of the three slots and the third is never
  // written, so only two are compared.
  ids = ATTRIBUTEID("-1.+2", 3);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(words(ids, 2), (std::vector<int16_t>{-1, 2}));
  std::free(ids);
  // The third token arrives when both slots are full, so the array is freed and null returned. A
  // count of 0 is refused before anything is allocated.
  EXPECT_EQ(ATTRIBUTEID("1.3.6", 2), nullptr);
  EXPECT_EQ(ATTRIBUTEID("1.3.6", 0), nullptr);
}

TEST_F(Probectx, TemplatesAndPatchArrays) {
  const struct {
    const char* what;
    const char* top;  // nullptr: SETTOP(NULL)
    const char* attribute;
    int type;
    int size;
    std::vector<int16_t> instance;  // empty: none
    std::vector<int16_t> template_words;
    // One byte per instance value: 0x1ff & 0xff leaves 0xff.
    std::vector<BYTE> patch;
  } cases[] = {
      {"a name without instance values", nullptr, "1.3.6.1.2.1.1.1", 1, 48, {},
       {0, 1, 9, 1, 3, 6, 1, 2, 1, 1, 1, 0, 11, 48}, {}},
      {"two instance values", " ", "1.2.3.4", 0, 4, {5, 7},
       {0, 1, -6, 1, 2, 3, 4, 0, 1, 11, 4, 2, -2, -1}, {5, 7}},
      {"an enterprise prefix", "1.3.6.1.4.1.52", "1.1.1.3", 6, 4, {},
       {7, 1, 3, 6, 1, 4, 1, 52, 1, 5, 1, 1, 1, 3, 0, 11, 4}, {}},
      {"an instance above 255 keeps its low byte", " ", "9", 0, 4, {0x1ff},
       {0, 1, -2, 9, 0, 11, 4, 1, -1}, {0xff}},
  };
  for (const auto& c : cases) {
    COMMCONTEXT ctx;
    ctx.SETTOP(c.top);
    ctx.ADDATTRIBUTE(c.attribute, c.type, c.size, nullptr);
    WSTRNODE inst(static_cast<int>(c.instance.size()), c.instance.data());
    ctx.REGISTERCATTRNAME("name", c.attribute, c.instance.empty() ? nullptr : &inst);
    const int16_t* t = ctx.GETATTRINTARRAY();
    EXPECT_EQ(words(t, ctx.m_template_length), c.template_words) << c.what;
    // An equal pointer proves the kept array is handed out again.
    EXPECT_EQ(ctx.GETATTRINTARRAY(), t) << c.what << ": built once";
    const char* patch = ctx.GETPATCHARRAY();
    EXPECT_EQ(std::vector<BYTE>(patch, patch + ctx.m_patch_count), c.patch) << c.what;
    if (c.patch.empty()) {
      EXPECT_EQ(patch, nullptr) << c.what;
    }
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Probectx, PositionsRunAcrossNamesInAttributeOrder) {
  COMMCONTEXT ctx;
  ctx.SETTOP(" ");
  ctx.ADDATTRIBUTE("1.1", 0, 4, nullptr);
  ctx.ADDATTRIBUTE("2.2", 0, 4, nullptr);
  const int16_t a[] = {10, 11}, b[] = {20};
  WSTRNODE ia(2, a), ib(1, b);
  // Registered first, yet it gets position 2: positions follow the attribute list, then the names
  // within an attribute, and "1.1" was added before "2.2".
  ctx.REGISTERCATTRNAME("second", "2.2", &ib);
  ctx.REGISTERCATTRNAME("first", "1.1", &ia);
  ctx.REGISTERCATTRNAME("plain", "1.1", nullptr);
  EXPECT_EQ(template_of(ctx),
            (std::vector<int16_t>{0, 3,                                  // no prefix, three names
                                  -4, 1, 1, 0, 1, 11, 4, 2, -2, -1,      // first: positions 0, 1
                                  3, 1, 1, 0, 11, 4,                     // plain: instance 0
                                  -3, 2, 2, 2, 11, 4, 1, -1}));          // second: position 2
  const char* patch = ctx.GETPATCHARRAY();
  EXPECT_EQ(std::vector<BYTE>(patch, patch + 3), (std::vector<BYTE>{10, 11, 20}));
  // The value goes into both the name's own copy and the built patch array. The template holds
  // positions, not values, so it stays valid.
  EXPECT_EQ(ctx.REPLACEPATCH("first", 1, 99), 1);
  EXPECT_EQ(patch[1], 99) << "a built patch array is changed in place";
  EXPECT_EQ(ctx.REPLACEPATCH("first", 2, 1), 0);
  EXPECT_EQ(ctx.REPLACEPATCH("first", -1, 1), 0);
  const int16_t three[] = {1, 2, 3};
  WSTRNODE i3(3, three);
  // Three values for "plain" move "second" from position 2 to 5, so both arrays are freed and the
  // old patch pointer must be fetched again. The 99 survives because it was also stored with the
  // name.
  EXPECT_EQ(ctx.REPLACEPATCH("plain", &i3), 1);
  EXPECT_EQ(ctx.m_template, nullptr) << "the arrays are made again";
  patch = ctx.GETPATCHARRAY();
  EXPECT_EQ(std::vector<BYTE>(patch, patch + ctx.m_patch_count), (std::vector<BYTE>{10, 99, 1, 2, 3, 20}));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(ctx.REPLACEPATCH("nobody", 0, 1), 0);
  EXPECT_EQ(ctx.REPLACEPATCH("nobody", &i3), 0);
  EXPECT_EQ(boxes(), (std::vector<std::string>(2, "CommContext::ReplacePatch - Error: Client Name does'nt exist.")));
}

TEST_F(Probectx, RegistrationErrorsKeepTheFirstName) {
  COMMCONTEXT ctx;
  ctx.SETTOP(" ");
  ctx.ADDATTRIBUTE("1.3.6.1.2.1.1.1", 1, 48, nullptr);
  ctx.ADDATTRIBUTE("1.3.6.1.2.1.1.2", 2, 48, nullptr);
  ctx.REGISTERCATTRNAME("descr", "1.3.6.1.2.1.1.1", nullptr);
  ctx.REGISTERCATTRNAME("descr", "1.3.6.1.2.1.1.2", nullptr);
  ctx.REGISTERCATTRNAME("x", "1.3.6.1.2.1.1.9", nullptr);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"CommContext::RegisterCAttrName - Error: Name already Exists.",
                                               "CommContext::RegisterCAttrName - Error: attr_name does'nt exist."}));
  // Registering builds nothing; the length stays 0 until the template is first asked for.
  EXPECT_EQ(ctx.m_template_length, 0);
  ctx.GETATTRINTARRAY();
  EXPECT_EQ(ctx.m_template[1], 1) << "one name";
  EXPECT_EQ(ctx.m_template[3], 1) << "under the first attribute";
  // With no prefix the eight ids fill words 3 to 10, so word 10 is the last id, which would be 2
  // under the second attribute.
  EXPECT_EQ(ctx.m_template[10], 1);
}

TEST_F(Probectx, InstanceCountsOutsideAnOidsAreRefused) {
  // One element above the limit, so the record with 129 values really has them and is refused for
  // its count alone.
  int16_t values[PROBECTX_MAX_INSTANCE + 1] = {5, 7};
  // A caller's record may carry any count; the context takes none that does not fit.
  const STRNODE bad[] = {{values, -1}, {values, -30000}, {values, PROBECTX_MAX_INSTANCE + 1}, {nullptr, 2}};
  for (const STRNODE& b : bad) {
    COMMCONTEXT ctx;
    ctx.SETTOP(" ");
    ctx.ADDATTRIBUTE("1.3.6.1", 0, 4, nullptr);
    ctx.REGISTERCATTRNAME("bad", "1.3.6.1", &b);
    ctx.REGISTERCATTRNAME("good", "1.3.6.1", nullptr);
    EXPECT_EQ(template_of(ctx), (std::vector<int16_t>{0, 1, 5, 1, 3, 6, 1, 0, 11, 4})) << b.count << ": bad is not registered";
    EXPECT_EQ(ctx.GETPATCHARRAY(), nullptr) << b.count;
    const STRNODE two{values, 2};
    ctx.REGISTERCATTRNAME("two", "1.3.6.1", &two);
    // The new record is checked before the old one is freed. Had the old values been dropped, the
    // count would be 0 and index 1 below would be refused.
    EXPECT_EQ(ctx.REPLACEPATCH("two", &b), 0) << b.count;
    EXPECT_EQ(ctx.REPLACEPATCH("two", 1, 9), 1) << "the old values stay";
  }
  // The largest count is taken.
  COMMCONTEXT ctx;
  ctx.SETTOP(" ");
  ctx.ADDATTRIBUTE("1.3.6.1", 0, 4, nullptr);
  const STRNODE most{values, PROBECTX_MAX_INSTANCE};
  ctx.REGISTERCATTRNAME("most", "1.3.6.1", &most);
  ASSERT_NE(ctx.GETPATCHARRAY(), nullptr);
  EXPECT_EQ(ctx.m_patch_count, PROBECTX_MAX_INSTANCE);
  // Two leading words, four ids, four words for head, type, size and count, then 128 positions and
  // 128 negative numbers: 266.
  EXPECT_EQ(template_of(ctx).size(), static_cast<size_t>(2 + 4 + 4 + 2 * PROBECTX_MAX_INSTANCE));
  WSTRNODE negative(-3, values);
  EXPECT_EQ(negative.count, 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Probectx, NoEnterpriseGivesABoxAndNoPrefix) {
  COMMCONTEXT ctx;
  ctx.ADDATTRIBUTE("1.2", 1, 8, nullptr);
  // With no names the build returns before it looks at the enterprise, hence no box either.
  EXPECT_EQ(ctx.GETATTRINTARRAY(), nullptr) << "no name: no template";
  EXPECT_TRUE(boxes().empty());
  ctx.REGISTERCATTRNAME("n", "1.2", nullptr);
  EXPECT_EQ(template_of(ctx), (std::vector<int16_t>{0, 1, 3, 1, 2, 0, 11, 8}));
  EXPECT_EQ(boxes(), (std::vector<std::string>{"CommContext::GetAttrIntArray - Error: Enterprise not set."}));
  // The blank text is stored as the enterprise, so a later build finds one set and raises no box.
  EXPECT_STREQ(ctx.m_enterprise, " ");
}

TEST_F(Probectx, RepliesFixOffsetsTypesAndLengths) {
  const struct {
    const char* what;
    int attribute_type;
    int reply_type;
    bool warning;
    int16_t type_after;
    int16_t length_after;
  } cases[] = {
      {"types agree", 1, 1, false, 1, 48},
      {"a counter for an octet string", 1, 4, true, 4, 4},
      {"any type takes the reply's", 11, 4, false, 4, 4},
  };
  for (const auto& c : cases) {
    COMMCONTEXT ctx;
    ctx.SETTOP(" ");
    ctx.ADDATTRIBUTE("1.3.6.1.2.1.1.1", c.attribute_type, 48, nullptr);
    ctx.ADDATTRIBUTE("1.3.6.1.2.1.1.9", 1, 48, nullptr);  // no names: no field
    ctx.ADDATTRIBUTE("1.3.6.1.2.1.1.5", 1, 16, nullptr);
    ctx.REGISTERCATTRNAME("a", "1.3.6.1.2.1.1.1", nullptr);
    ctx.REGISTERCATTRNAME("b", "1.3.6.1.2.1.1.5", nullptr);
    DATA_TYPE d{};
    // The name is known, but no reply has fixed its offset yet.
    EXPECT_EQ(ctx.GETDATA("a", &d), 0) << c.what << ": before any reply";
    ctx.GETATTRINTARRAY();
    const auto r = reply({{c.reply_type, std::string("\x01\x02\x03\x04", 4)}, {1, "peer"}});
    // When the types agree the declared size of 48 stays, though the reply says 4. When they
    // differ, both type and length come from the reply, and a box appears unless the declared type
    // was 11.
    ctx.SETRECEIVEDATA(r.data());
    EXPECT_EQ(boxes().size(), c.warning ? 1u : 0u) << c.what;
    ASSERT_EQ(ctx.GETDATA("a", &d), 1) << c.what;
    EXPECT_EQ(d.type, c.type_after) << c.what;
    EXPECT_EQ(d.length, c.length_after) << c.what;
    EXPECT_EQ(std::memcmp(d.value, "\x01\x02\x03\x04", 4), 0) << c.what;
    // The attribute without names takes no field, so "b" is read from the second one, its value at
    // offset 258.
    ASSERT_EQ(ctx.GETDATA("b", &d), 1) << c.what;
    EXPECT_EQ(d.type, 1) << c.what;
    EXPECT_EQ(d.length, 16) << c.what;
    EXPECT_STREQ(reinterpret_cast<const char*>(d.value), "peer") << c.what;
    EXPECT_EQ(ctx.GETDATA("nobody", &d), 0) << c.what;

    // A later reply replaces the copy; offsets and types stay, without a second warning.
    const auto r2 = reply({{2, "zz"}, {1, "next"}});
    // Only the first reply is read for types, so type 2 here changes nothing. The old copy is
    // freed, so values must be asked for again.
    ctx.SETRECEIVEDATA(r2.data());
    EXPECT_TRUE(boxes().empty()) << c.what;
    ASSERT_EQ(ctx.GETDATA("b", &d), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(d.value), "next") << c.what;
    ASSERT_EQ(ctx.GETDATA("a", &d), 1);
    EXPECT_EQ(d.type, c.type_after) << c.what;
  }
}

TEST_F(Probectx, ValueLengthsStayInsideTheReplyField) {
  COMMCONTEXT ctx;
  ctx.SETTOP(" ");
  ctx.ADDATTRIBUTE("1.1", 1, 400, nullptr);
  ctx.ADDATTRIBUTE("1.2", 11, 48, nullptr);
  ctx.REGISTERCATTRNAME("big", "1.1", nullptr);
  ctx.REGISTERCATTRNAME("odd", "1.2", nullptr);
  auto r = reply({{1, "x"}, {4, "y"}});
  r[PROBECTX_FIELD + 2] = 0xff;  // a length word beyond the field
  r[PROBECTX_FIELD + 3] = 0x7f;
  // "big" keeps its declared 400 but is cut to 250 for the name; "odd" takes the length word
  // 0x7fff, cut to 250 as well.
  ctx.SETRECEIVEDATA(r.data());
  DATA_TYPE d{};
  ASSERT_EQ(ctx.GETDATA("big", &d), 1);
  EXPECT_EQ(d.length, PROBECTX_FIELD_VALUE);
  ASSERT_EQ(ctx.GETDATA("odd", &d), 1);
  EXPECT_EQ(d.length, PROBECTX_FIELD_VALUE);
  // 258 + 250 = 508, which is two fields of 254. The closing zero sits in the one extra byte after
  // that.
  EXPECT_EQ(d.value + d.length, ctx.m_reply + 2 * PROBECTX_FIELD) << "the copy ends with the last field";
}

TEST_F(Probectx, AStringLongerThanItsAttributeEndsAtItsLength) {
  COMMCONTEXT ctx;
  ctx.SETTOP(" ");
  ctx.ADDATTRIBUTE("1.1", 1, 8, nullptr);
  ctx.ADDATTRIBUTE("1.2", 1, 8, nullptr);
  ctx.REGISTERCATTRNAME("a", "1.1", nullptr);
  ctx.REGISTERCATTRNAME("b", "1.2", nullptr);
  // In the copy a zero is put at 4 + 8 = 12, over the ninth 'a', and at 258 + 8 = 266. The
  // temporary record may go away after the call because the context keeps its own copy.
  ctx.SETRECEIVEDATA(reply({{1, std::string(60, 'a')}, {1, std::string(250, 'b')}}).data());
  DATA_TYPE d{};
  ASSERT_EQ(ctx.GETDATA("a", &d), 1);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(d.value)), 8u);
  ASSERT_EQ(ctx.GETDATA("b", &d), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.value)), std::string(8, 'b'));
}

TEST_F(Probectx, ClearLabelsStartsTheNamesAgain) {
  COMMCONTEXT ctx;
  ctx.SETTOP(" ");
  ctx.ADDATTRIBUTE("1.1", 1, 8, nullptr);
  ctx.REGISTERCATTRNAME("n", "1.1", nullptr);
  ctx.GETATTRINTARRAY();
  ctx.SETRECEIVEDATA(reply({{1, "first"}}).data());
  ctx.REGISTERCATTRNAME("late", "1.1", nullptr);
  DATA_TYPE d{};
  EXPECT_EQ(ctx.GETDATA("late", &d), 0) << "registered after the reply: no value";
  // Names, arrays and the received mark go, while the attributes stay, so "n" can be registered on
  // "1.1" again without adding it anew.
  ctx.CLEARLABELS();
  EXPECT_EQ(ctx.m_template, nullptr);
  EXPECT_EQ(ctx.m_data_received, 0);
  EXPECT_EQ(ctx.GETDATA("n", &d), 0);
  ctx.REGISTERCATTRNAME("n", "1.1", nullptr);
  EXPECT_TRUE(boxes().empty()) << "the name is free again";
  ctx.GETATTRINTARRAY();
  ctx.SETRECEIVEDATA(reply({{4, "abcd"}}).data());
  EXPECT_EQ(boxes().size(), 1u) << "the offsets are fixed again, with the type check";
  ASSERT_EQ(ctx.GETDATA("n", &d), 1);
  EXPECT_EQ(d.length, 4);
}

TEST_F(Probectx, InstanceRecordsCopyTheirArrays) {
  int16_t v[] = {1, 2}, s[] = {3, 4};
  WINSTNODE i(2, v, s);
  // Changing the caller's array afterwards must not show in the record.
  v[0] = 9;
  EXPECT_EQ(i.values[0], 1);
  EXPECT_EQ(i.second[1], 4);
  // A count of 0 leaves the array null even though values were passed.
  WINSTNODE none(0, v, s);
  EXPECT_EQ(none.values, nullptr);
  WSTRNODE w(1, s);
  EXPECT_EQ(w.values[0], 3);
}

}  // namespace

// CMTYREFS without a device: the texts of its error codes and the checks every call makes of its
// input, in a headless session with the MIB database (the walk itself is tested against agents in
// peer_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmtyrefs.h"
#include "mib_fixture.h"

namespace {

struct Flat {
  decltype(&VCNNEWREFERENCE) newref;
  decltype(&VCNGETCMTYNAME) getname;
  decltype(&VCNDELETEREFERENCE) deleteref;
  decltype(&VCNNEWWNDREFERENCE) share;
  decltype(&VCNUPDATEREFERENCE) update;
  decltype(&VCNTRANSLATEERROR) translate;
};

class Cmtyrefs : public MibSession {
 protected:
  void SetUp() override {
    MibSession::SetUp();
    m_module = LoadLibrary("CMTYREFS");
    ASSERT_GE(m_module, 32);
    auto bind = [&](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(GetProcAddress(m_module, name));
      ASSERT_NE(f, nullptr) << name;
    };
    bind(f.newref, "VCNNEWREFERENCE");
    bind(f.getname, "VCNGETCMTYNAME");
    bind(f.deleteref, "VCNDELETEREFERENCE");
    bind(f.share, "VCNNEWWNDREFERENCE");
    bind(f.update, "VCNUPDATEREFERENCE");
    bind(f.translate, "VCNTRANSLATEERROR");
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VcnTestCaller";
    RegisterClass(&wc);
    window = CreateWindow("VcnTestCaller", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  }
  void TearDown() override {
    if (m_module >= 32) FreeLibrary(m_module);
    MibSession::TearDown();
  }
  Flat f{};
  HWND window = 0;
  HINSTANCE m_module = 0;
};

TEST_F(Cmtyrefs, ErrorCodesHaveTheirTexts) {
  const struct {
    int16_t code;
    int16_t result;
    const char* text;
  } cases[] = {
      {100, 1, "VCN: Attempted buffer OVERFLOW has been detected."},
      {105, 1, "VCN: Invalid input to a VCN function detected."},
      {112, 1, "VCN: Unable to locate requested data in WND database."},
      {115, 1, "VCN: Describe Community Name Invalid.\nChassis MIB is not readable."},
      {117, 1, "VCN: Unexpected Error on Chassis MIB Walk.\nChassis MIB is not readable."},
      {99, 103, "VCN: nVcnError code is INVALID - Out Of Range."},
      {118, 103, "VCN: nVcnError code is INVALID - Out Of Range."},
  };
  for (const auto& c : cases) {
    char text[256] = "junk";
    EXPECT_EQ(f.translate(c.code, text, sizeof text), c.result) << c.code;
    EXPECT_STREQ(text, c.text) << c.code;
  }
  char small[9];
  EXPECT_EQ(f.translate(106, small, sizeof small), 1);
  EXPECT_STREQ(small, "VCN: wVc") << "length - 1 characters";
  EXPECT_EQ(f.translate(106, nullptr, 10), VCN_ERR_NULL);
}

TEST_F(Cmtyrefs, NewReferencesCheckTheirInput) {
  char ok31[] = "0123456789012345678901234567890";
  char too_long[] = "01234567890123456789012345678901";  // 32: the request objects refuse it
  const struct {
    const char* what;
    HWND caller;
    char* community;
    WORD complete;
    WORD error;
  } cases[] = {
      {"no window", 0, ok31, CMTYREFS_MSG_NOTIFY, CMTYREFS_MSG_NOTIFY},
      {"a null community", window, nullptr, CMTYREFS_MSG_NOTIFY, CMTYREFS_MSG_NOTIFY},
      {"32 characters", window, too_long, CMTYREFS_MSG_NOTIFY, CMTYREFS_MSG_NOTIFY},
      {"a completion message not above WM_USER", window, ok31, WM_USER, CMTYREFS_MSG_NOTIFY},
      {"an error message not above WM_USER", window, ok31, CMTYREFS_MSG_NOTIFY, 12},
  };
  for (const auto& c : cases)
    EXPECT_EQ(f.newref(c.caller, 0x0100000a, c.community, c.complete, c.error), VCN_ERR_INPUT) << c.what;
  char out[VCN_COMMUNITY + 1];
  EXPECT_EQ(f.getname(window, 1, out), VCN_ERR_NO_WINDOW) << "no refused call registered the window";
}

TEST_F(Cmtyrefs, CallsOfUnknownWindowsAndCodesAreRefused) {
  char out[VCN_COMMUNITY + 1] = "kept";
  const struct {
    const char* what;
    HWND caller;
    WORD code;
    int16_t result;
    const char* out_after;
  } cases[] = {
      {"not a window", 0, 1, VCN_ERR_WINDOW, "kept"},
      {"code 0", window, 0, VCN_ERR_COMPONENT_RANGE, "kept"},
      {"code 21", window, 21, VCN_ERR_COMPONENT_RANGE, "kept"},
      {"a window without a reference", window, 1, VCN_ERR_NO_WINDOW, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.getname(c.caller, c.code, out), c.result) << c.what;
    EXPECT_STREQ(out, c.out_after) << c.what;
  }
  HWND other = CreateWindow("VcnTestCaller", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  EXPECT_EQ(f.share(other, window), VCN_ERR_NO_WINDOW);
  EXPECT_EQ(f.share(other, 0), VCN_ERR_WINDOW);
  EXPECT_EQ(f.deleteref(window), VCN_ERR_NO_WINDOW);
  EXPECT_EQ(f.deleteref(0), VCN_ERR_WINDOW);
  EXPECT_EQ(f.update(window), VCN_ERR_NO_WINDOW);
}

}  // namespace

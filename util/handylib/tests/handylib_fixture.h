// A session with HANDYLIB loaded by name; HL(NAME) is its export NAME, typed after handylib.h.
#pragma once

#include "handylib.h"
#include "util_session.h"

#define HL(name) (util_test::export_of<decltype(name)>(m_handylib, #name))

namespace handylib_test {

class HandyLibTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_handylib = load("HANDYLIB");
    ASSERT_GE(m_handylib, 32);
  }

  // The platform INI of the session (C:\OV\OVWIN.INI as WIN.INI names it).
  void set_platform(const char* key, const char* value) {
    WritePrivateProfileString("OpenView", key, value, "C:\\OV\\OVWIN.INI");
  }

  HINSTANCE m_handylib = 0;
};

}  // namespace handylib_test

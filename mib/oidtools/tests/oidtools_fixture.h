// OIDTOOLS loaded into a headless session on the hand-driven clock whose data directory holds the
// MIB database the build made; the task's MIB database is open (STARTDB) for the whole test.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>

#include "mib_fixture.h"
#include "oidtools.h"
#include "queryfns.h"

class OidTools : public MibSession {
 protected:
  void SetUp() override {
    MibSession::SetUp();
    m_lib = LoadLibrary("OIDTOOLS.DLL");
    ASSERT_GE(m_lib, 32);
    m_queryfns = GetModuleHandle("QUERYFNS");
    ASSERT_NE(m_queryfns, 0);
    fn_in<decltype(STARTDB)>(m_queryfns, "STARTDB")();
  }
  void TearDown() override {
    if (m_queryfns) fn_in<decltype(STOPDB)>(m_queryfns, "STOPDB")();
    // The library stays loaded until the session ends: its windows are destroyed first.
    MibSession::TearDown();
  }
  template <typename F>
  F* fn_in(HMODULE m, const char* name) {
    auto* p = reinterpret_cast<F*>(GetProcAddress(m, name));
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
  template <typename F>
  F* fn(const char* name) {
    return fn_in<F>(m_lib, name);
  }
  HINSTANCE m_lib = 0;
  HMODULE m_queryfns = 0;
};

#define OT(name) fn<decltype(name)>(#name)

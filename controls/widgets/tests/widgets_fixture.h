// A session with WIDGETS loaded by name and the controls' test support; W(NAME) is WIDGETS' export
// NAME, typed after widgets.h.
#pragma once

#include "control_test.h"
#include "widgets.h"

#define W(name) (util_test::export_of<decltype(name)>(m_widgets, #name))

namespace widgets_test {

using controls_test::Told;
using controls_test::told;

class WidgetsTest : public controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    m_widgets = load("WIDGETS");
    ASSERT_GE(m_widgets, 32);
  }
  HINSTANCE m_widgets = 0;
};

}  // namespace widgets_test

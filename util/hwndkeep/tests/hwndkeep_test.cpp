// Tests of HWNDKEEP through its exports: the first save of each handle wins.
#include "hwndkeep.h"
#include "util_session.h"

namespace {

using util_test::export_of;

class HwndKeepTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_lib = load("HWNDKEEP");
  }
  HINSTANCE m_lib = 0;
};

TEST_F(HwndKeepTest, EachHandleKeepsItsFirstSave) {
  struct Pair {
    const char* save;
    const char* get;
  };
  const Pair pairs[] = {{"SAVESTATLOGMAINHWND", "GETSTATLOGMAINHWND"},
                        {"SAVETOKENRINGHWND", "GETTOKENRINGHWND"},
                        {"SAVESTATLOGHWND", "GETSTATLOGHWND"}};
  HWND first = 0x1234;
  for (const Pair& p : pairs) {
    auto save = export_of<decltype(SAVESTATLOGHWND)>(m_lib, p.save);
    auto get = export_of<decltype(GETSTATLOGHWND)>(m_lib, p.get);
    HWND out = 0xFFFF;
    EXPECT_EQ(get(&out), 0) << p.get;
    EXPECT_EQ(out, 0) << p.get;
    save(first);
    save(static_cast<HWND>(first + 1));
    EXPECT_EQ(get(&out), first) << p.get;
    EXPECT_EQ(out, first);
    EXPECT_EQ(get(nullptr), first);
    first = static_cast<HWND>(first + 0x10);
  }
}

}  // namespace

// Start-up refusals of the utility libraries: without a local heap each one refuses to load after a
// system-modal box naming it, and FAULTBOX refuses to load when its error-box server cannot start.
#include <string>

#include "util_session.h"

namespace {

class LibraryStart : public util_test::SessionTest {
 protected:
  void TearDown() override {
    for (const char* name : kLibraries) win::module_heap_override(name, -1);
    win::module_hide("FAULTSRV", false);
    SessionTest::TearDown();
  }
  static constexpr const char* kLibraries[] = {"HANDYLIB", "CONVERT", "COREKIT", "PANECORE",
                                               "HWNDKEEP", "FILEPICK", "FAULTBOX"};
};

TEST_F(LibraryStart, WithoutALocalHeapEachLibraryRefusesToLoadWithItsBox) {
  for (const char* name : kLibraries) {
    SCOPED_TRACE(name);
    win::msgbox_clear();
    win::module_heap_override(name, 0);
    EXPECT_EQ(LoadLibrary(name), 20);
    const auto boxes = win::msgbox_records();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, std::string("LibMain Error in ") + name + ".DLL");
    EXPECT_EQ(boxes.back().caption, "DLL Error");
    EXPECT_TRUE(boxes.back().flags & MB_SYSTEMMODAL);
    win::module_heap_override(name, -1);
  }
}

TEST_F(LibraryStart, FaultboxRefusesToLoadWhenItsServerCannotStart) {
  win::module_hide("FAULTSRV", true);
  EXPECT_EQ(LoadLibrary("FAULTBOX"), 20);
  win::module_hide("FAULTSRV", false);
  EXPECT_GE(load("FAULTBOX"), 32);
}

}  // namespace

// A process that has not touched the user layer when its first session starts: the layer comes in
// with the first module that needs it, and its standard classes must be there from then on.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <win16/session.h>

#include "test_support.h"

namespace win::test {
namespace {

bool user_layer_loaded() {
  void* h = dlopen("libuser.so", RTLD_LAZY | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

// Standard controls made in the session, each destroyed again; the classes whose creation failed.
std::vector<std::string> missing_classes() {
  std::vector<std::string> missing;
  for (const char* cls : {"button", "edit", "listbox", "scrollbar", "static", "combobox"}) {
    HWND h = CreateWindow(cls, "", WS_POPUP, 0, 0, 40, 40, 0, 0, 0, nullptr);
    if (h) DestroyWindow(h);
    else missing.push_back(cls);
  }
  return missing;
}

TEST(LateUserLayer, JoinsTheSessionItWasLoadedInAndTheNextOnes) {
  ASSERT_FALSE(user_layer_loaded()) << "this binary must not link the user layer";
  for (int session = 1; session <= 2; ++session) {
    TempDir root;
    SessionOptions o;
    o.root = root.path();
    o.clock = ClockMode::Manual;
    o.module_path = USER_TESTMODS;
    o.debug_output = "none";
    ASSERT_TRUE(session_start(o));
    HINSTANCE m = LoadLibrary("TESTLATE.DLL");
    ASSERT_GE(m, 32) << session;
    EXPECT_TRUE(user_layer_loaded());
    EXPECT_EQ(missing_classes(), std::vector<std::string>{}) << "session " << session;
    FreeLibrary(m);
    session_end();
  }
}

}  // namespace
}  // namespace win::test

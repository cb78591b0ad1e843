// Modules: Windows file names to shared objects, reference counts with LibMain and WEP, exports by
// name without case and by ordinal, two modules exporting one name, refused and broken loads, and
// programs started by LoadModule and WinExec.
#include <algorithm>
#include <filesystem>
#include <string>

#include "core.h"
#include "session_fixture.h"

namespace win::test {
namespace {

class ModulesTest : public SessionTest {};

template <typename T>
T* data_export(HINSTANCE h, const char* name) {
  return reinterpret_cast<T*>(GetProcAddress(h, name));
}

TEST_F(ModulesTest, WindowsFileNamesOfAnyCaseMapToOneModule) {
  HINSTANCE first = LoadLibrary("testliba.dll");
  ASSERT_GE(first, 32);
  for (const char* name : {"TESTLIBA.DLL", "c:\\x\\TestLibA.dll", "TESTLIBA", "d:/mods/testliba.DLL"}) {
    EXPECT_EQ(LoadLibrary(name), first) << name;
  }
  EXPECT_EQ(GetModuleUsage(first), 5);
  EXPECT_EQ(GetModuleHandle("TestLibA.DLL"), first);
  char path[64];
  EXPECT_GT(GetModuleFileName(first, path, sizeof path), 0);
  EXPECT_NE(std::string(path).find("TESTLIBA.DLL"), std::string::npos);
  for (int i = 0; i < 5; ++i) FreeLibrary(first);
  EXPECT_EQ(GetModuleHandle("TESTLIBA"), 0);
}

TEST_F(ModulesTest, LibMainRunsOnFirstLoadAndWepOnLastFree) {
  debug_capture(true);
  HINSTANCE h = LoadLibrary("TESTLIBA.DLL");
  ASSERT_GE(h, 32);
  int* starts = data_export<int>(h, "LIBA_STARTS");
  ASSERT_NE(starts, nullptr);
  EXPECT_EQ(*starts, 1);
  EXPECT_EQ(*data_export<WORD>(h, "LIBA_HEAP"), 1024);  // the declared heap size
  auto instance = reinterpret_cast<HINSTANCE (*)()>(GetProcAddress(h, "LIBA_INSTANCE"));
  EXPECT_EQ(instance(), h);
  LoadLibrary("TESTLIBA.DLL");
  EXPECT_EQ(*starts, 1);
  FreeLibrary(h);
  EXPECT_EQ(*data_export<int>(h, "LIBA_EXITS"), 0);
  FreeLibrary(h);
  EXPECT_EQ(GetModuleUsage(h), 0);
  auto lines = debug_captured();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("TESTLIBA WEP\n")) +
                std::count(lines.begin(), lines.end(), std::string("TESTLIBA WEP")),
            1);
  // Loaded afresh: a new data segment and a new start-up.
  HINSTANCE again = LoadLibrary("TESTLIBA.DLL");
  ASSERT_GE(again, 32);
  EXPECT_EQ(*data_export<int>(again, "LIBA_STARTS"), 1);
  FreeLibrary(again);
}

TEST_F(ModulesTest, ExportsByNameWithoutCaseAndByOrdinal) {
  HINSTANCE h = LoadLibrary("TESTLIBA");
  ASSERT_GE(h, 32);
  using Add = int (*)(int, int);
  for (const char* name : {"LIBA_ADD", "liba_add", "Liba_Add"}) {
    auto add = reinterpret_cast<Add>(GetProcAddress(h, name));
    ASSERT_NE(add, nullptr) << name;
    EXPECT_EQ(add(2, 3), 5);
  }
  auto by_ordinal = reinterpret_cast<Add>(GetProcAddress(h, MAKEINTRESOURCE(7)));
  ASSERT_NE(by_ordinal, nullptr);
  EXPECT_EQ(by_ordinal(4, 4), 8);
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(9)), nullptr);
  EXPECT_EQ(GetProcAddress(h, "NO_SUCH_EXPORT"), nullptr);
  EXPECT_EQ(GetProcAddress(h, "LibMain"), nullptr);      // not exported
  EXPECT_EQ(GetProcAddress(h, "GlobalAlloc"), nullptr);  // the platform's, not the module's
  FreeLibrary(h);
}

TEST_F(ModulesTest, TwoModulesExportingOneNameDoNotCaptureEachOther) {
  HINSTANCE b = LoadLibrary("TESTLIBB.DLL");
  ASSERT_GE(b, 32);
  HINSTANCE a = GetModuleHandle("TESTLIBA");
  ASSERT_GE(a, 32);  // loaded as B's import
  EXPECT_EQ(GetModuleUsage(a), 1);
  using Fn = int (*)();
  EXPECT_EQ(reinterpret_cast<Fn>(GetProcAddress(a, "SHARED_NAME"))(), 1);
  EXPECT_EQ(reinterpret_cast<Fn>(GetProcAddress(b, "SHARED_NAME"))(), 2);
  EXPECT_EQ(reinterpret_cast<Fn>(GetProcAddress(b, "LIBB_CALLS_A"))(), 42);
  EXPECT_EQ(reinterpret_cast<Fn>(GetProcAddress(a, MAKEINTRESOURCE(8)))(), 1);
  EXPECT_EQ(GetProcAddress(a, "LIBB_CALLS_A"), nullptr);
  // A loaded by name too stays when B goes.
  EXPECT_EQ(LoadLibrary("TESTLIBA"), a);
  FreeLibrary(b);
  EXPECT_EQ(GetModuleHandle("TESTLIBB"), 0);
  EXPECT_EQ(GetModuleUsage(a), 1);
  EXPECT_EQ(reinterpret_cast<Fn>(GetProcAddress(a, "SHARED_NAME"))(), 1);
  FreeLibrary(a);
  EXPECT_EQ(GetModuleHandle("TESTLIBA"), 0);
}

TEST_F(ModulesTest, LoadFailuresReturnWindowsCodes) {
  msgbox_clear();
  EXPECT_EQ(LoadLibrary("NOSUCHLIB.DLL"), 2);
  EXPECT_EQ(LoadLibrary(""), 2);
  // A library without a local heap refuses to start and is not kept.
  HINSTANCE h = LoadLibrary("TESTNOHEAP.DLL");
  EXPECT_LT(h, 32);
  EXPECT_EQ(GetModuleHandle("TESTNOHEAP"), 0);
  auto boxes = msgbox_records();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "DLL Error");
  EXPECT_TRUE(boxes[0].flags & MB_SYSTEMMODAL);
  // LoadModule of a library, and of nothing.
  EXPECT_EQ(LoadModule("TESTLIBA.DLL", nullptr), 11);
  EXPECT_EQ(LoadModule("NOSUCH.EXE", nullptr), 2);
}

TEST_F(ModulesTest, ModuleWhoseImportIsMissingDoesNotLoad) {
  TempDir lonely;
  std::filesystem::copy_file(std::string(WIN16_TESTMODS) + "/TESTNEEDS.so", lonely / "TESTNEEDS.so");
  session_end();
  SessionOptions o;
  o.root = root();
  o.clock = ClockMode::Manual;
  o.module_path = lonely.path();  // TESTGONE is not there
  o.debug_output = "none";
  ASSERT_TRUE(session_start(o));
  EXPECT_LT(LoadLibrary("TESTNEEDS.DLL"), 32);
  EXPECT_EQ(GetModuleHandle("TESTNEEDS"), 0);
}

TEST_F(ModulesTest, LibraryLoadingItselfDuringStartUpStaysLoaded) {
  HINSTANCE h = LoadLibrary("TESTSELF.DLL");
  ASSERT_GE(h, 32);
  EXPECT_EQ(*data_export<int>(h, "SELF_USAGE_IN_LIBMAIN"), 1);
  EXPECT_EQ(GetModuleUsage(h), 1);
  auto value = reinterpret_cast<int (*)()>(GetProcAddress(h, "SELF_VALUE"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value(), 17);
  FreeLibrary(h);
  EXPECT_EQ(GetModuleHandle("TESTSELF"), 0);
}

TEST_F(ModulesTest, RefusedLibraryLeavesNoCountAndNoStaleHandle) {
  EXPECT_EQ(LoadLibrary("TESTREFUSE.DLL"), 20);
  EXPECT_EQ(GetModuleHandle("TESTREFUSE"), 0);
  EXPECT_EQ(GetModuleHandle("TESTBACK"), 0);
  // The reference TESTBACK's start-up took on TESTREFUSE went with it: the task holds none.
  EXPECT_TRUE(current_task()->libraries.empty());
  // A library loaded afterwards is not freed by the task's end on behalf of the refused one.
  HINSTANCE a = LoadLibrary("TESTLIBA.DLL");
  ASSERT_GE(a, 32);
  EXPECT_EQ(GetModuleUsage(a), 1);
  EXPECT_EQ(current_task()->libraries.size(), 1u);
  FreeLibrary(a);
}

HWND g_report_window = 0;
struct Report {
  HWND window;
  HINSTANCE prev;
  int code;
};
std::vector<Report> g_reports;

LRESULT report_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 7) {
    g_reports.push_back({wp, LOWORD(lp), static_cast<int>(HIWORD(lp))});
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(ModulesTest, LoadModuleStartsAProgramTaskWithItsCommandLine) {
  g_reports.clear();
  register_test_class("Reports", report_proc);
  g_report_window = CreateWindow("Reports", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  std::string tail = " " + std::to_string(g_report_window) + " 3\r";
  std::string counted = std::string(1, static_cast<char>(tail.size() - 1)) + tail;
  UINT show[2] = {2, SW_HIDE};
  LOADPARMS p{0, counted.data(), show, nullptr};
  HINSTANCE first = LoadModule("testprog.exe", &p);
  ASSERT_GE(first, 32);
  // LoadModule returns once the program has run to its first wait: it has reported.
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].prev, 0);
  EXPECT_EQ(g_reports[0].code, 3);
  EXPECT_FALSE(IsWindowVisible(g_reports[0].window));

  std::string line = "TESTPROG " + std::to_string(g_report_window) + " 4";
  HINSTANCE second = WinExec(line.c_str(), SW_SHOWNORMAL);
  ASSERT_GE(second, 32);
  ASSERT_EQ(g_reports.size(), 2u);
  EXPECT_EQ(g_reports[1].prev, first);  // the first instance is the previous one
  EXPECT_NE(second, first);
  EXPECT_TRUE(IsWindowVisible(g_reports[1].window));
  HTASK t1 = GetWindowTask(g_reports[0].window);
  HTASK t2 = GetWindowTask(g_reports[1].window);
  EXPECT_EQ(GetModuleUsage(GetModuleHandle("TESTPROG")), 2);

  PostMessage(g_reports[0].window, WM_USER + 1, 10, 0);
  EXPECT_EQ(task_wait(t1), 13);  // 3 from the command line + 10 from WM_QUIT
  EXPECT_FALSE(IsWindow(g_reports[0].window));
  PostMessage(g_reports[1].window, WM_USER + 1, 0, 0);
  EXPECT_EQ(task_wait(t2), 4);
  EXPECT_EQ(GetModuleHandle("TESTPROG"), 0);  // the module went with its last task
}

TEST_F(ModulesTest, ALibraryThatStaysMappedLoadsAgainAfterItsFree) {
  HINSTANCE first = LoadLibrary("TESTSTICKY.DLL");
  ASSERT_GE(first, 32);
  int* starts = data_export<int>(first, "STICKY_STARTS");
  ASSERT_NE(starts, nullptr);
  const int before = *starts;
  FreeLibrary(first);
  EXPECT_EQ(GetModuleHandle("TESTSTICKY"), 0);
  HINSTANCE again = LoadLibrary("TESTSTICKY.DLL");
  ASSERT_GE(again, 32) << "the object is still mapped, so it registers no more; the kernel must take it up";
  EXPECT_EQ(*data_export<int>(again, "STICKY_STARTS"), before + 1);  // started again
  FreeLibrary(again);
}

TEST_F(ModulesTest, LibrariesLoadedByATaskAreFreedWhenItEnds) {
  HTASK t = task_start("LOADER", [] {
    LoadLibrary("TESTLIBA.DLL");
    LoadLibrary("TESTLIBA.DLL");
    return 0;
  });
  EXPECT_EQ(task_wait(t), 0);
  EXPECT_EQ(GetModuleHandle("TESTLIBA"), 0);
}

}  // namespace
}  // namespace win::test

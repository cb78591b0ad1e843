// TSERVMOD's start: the module instance and the status window's class.
#include "control_class.h"
#include "status.h"

// Stores the instance that later window creation uses, then registers the window classes; a failed
// registration or a missing local heap makes the load fail. At unload WEP destroys the windows.
int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  tservmod::g_instance = instance;
  if (!controls_common::register_control_class(GOVAKIB_STATUS_CLASS, GOVAKIBWNDPROC, GOVAKIB_STATUS_EXTRA, instance)) return 0;
  const struct {
    const char* name;
    WNDPROC proc;
  } others[] = {{GOVAKIB_COUNTERS_CLASS, GOVAKIBPORTCOUNTERSWNDPROC}, {GOVAKIB_SUMMARY_CLASS, GOVAKIBPORTSUMMARYSTATUSWNDPROC},
                {GOVAKIB_SERVER_CLASS, GOVAKIBSERVERSTATUSWNDPROC}, {GOVAKIB_TELNET_CLASS, GOVAKIBPORTTELCHARWNDPROC},
                {GOVAKIB_CHAR_CLASS, GOVAKIBPORTCHARWNDPROC}, {GOVAKIB_ENABLED_CLASS, GOVAKIBENABLEDCHARWNDPROC}};
  for (const auto& c : others)
    if (!controls_common::register_control_class(c.name, c.proc, GOVAKIB_CHILD_EXTRA, instance)) return 0;
  if (heap_size == 0) {
    MessageBox(0, "Internal Error -- no local heap.", "GOVAKIB DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  // Windows enters LibMain with the data segment locked; unlocking it lets the segment move when
  // memory is compacted.
  UnlockData(0);
  return 1;
}

int WEP(int) {
  tservmod::destroy_windows();
  return 1;
}

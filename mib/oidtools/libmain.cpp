// OIDTOOLS' start-up: the tree control, the tree group and the agent bar as global classes.
#include "text.h"

// Clears the clipboard and drag state, then registers the three window classes and the clipboard
// format. Any class that fails to register makes the start-up return 0, as does a heap size of 0.
// WEP unregisters the classes in the reverse order.
int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  if (heap_size == 0) return 0;
  oidtools::clip_reset();
  oidtools::drag_reset();
  struct Class {
    const char* name;
    WNDPROC proc;
    UINT style;
    int extra;
  } classes[] = {
      {OIDTOOLS_TREE_CLASS, TREECLASSWINDPROC, CS_GLOBALCLASS | CS_CLASSDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 4},
      {OIDTOOLS_GROUP_CLASS, TREEGROUPCLASSWNDPROC, CS_GLOBALCLASS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW, 22},
      {OIDTOOLS_TITLE_CLASS, MIBTITLEWINDPROC, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, 4},
  };
  for (const Class& c : classes) {
    WNDCLASS wc{};
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    // Each window procedure keeps its state in these bytes; the tree group stores its pointer at
    // offset 0.
    wc.cbWndExtra = c.extra;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    // Windows expects a system color used as a class brush to be passed plus one.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = c.name;
    if (!RegisterClass(&wc)) return 0;
  }
  MIBCLIPREGISTERFORMAT();
  return 1;
}

int WEP(int) {
  UnregisterClass(OIDTOOLS_TITLE_CLASS, win_module_instance);
  UnregisterClass(OIDTOOLS_GROUP_CLASS, win_module_instance);
  UnregisterClass(OIDTOOLS_TREE_CLASS, win_module_instance);
  return 1;
}

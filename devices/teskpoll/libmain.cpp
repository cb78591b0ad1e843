// TESKPOLL's library entry: the module keeps its records in its local heap and refuses to load
// without one.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) {
  if (heap_size == 0) return 0;
  UnlockData(0);
  return 1;
}

// TESKPOLL's library entry: the classes of the client and configuration windows and the module instance; the module keeps
// its records in its local heap and refuses to load without one or without its class.
#include "control_class.h"
#include "teskpoll.h"

#include "shared.h"

namespace teskpoll {
void destroy_client_windows();
}

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  if (heap_size == 0) return 0;
  g_tesk_instance = instance;
  if (!controls_common::register_control_class(TESK_CLIENT_CLASS, TESKCLIENTWNDPROC, TESK_CLIENT_EXTRA, instance) ||
      !controls_common::register_control_class(TESK_CONF_CLASS, TESKCONFCLIENTWNDPROC, TESK_CLIENT_EXTRA, instance))
    return 0;
  UnlockData(0);
  return 1;
}

// Client windows still open when the library is freed go while their procedure exists.
int WEP(int) {
  teskpoll::destroy_client_windows();
  return 1;
}

// The tests link NETCORE's SNMP side outside any module: its local heap is that of code outside modules.
#include <windows.h>

extern "C" {
HINSTANCE win_module_instance = 0;
}

// FINDDEV: walks a range of IPv4 addresses, asks each for sysDescr and sysObjectID and reports its
// progress to the window that started it. Messages and settings of the program.
#pragma once

#include <windows.h>

// To the parent window named on the command line.
inline constexpr UINT FINDDEV_MSG_DONE = 1825;   // the range is done, the databases are closed
inline constexpr UINT FINDDEV_MSG_FOUND = 1826;  // wParam FINDDEV's window; lParam 0 at start, else an address
inline constexpr UINT FINDDEV_MSG_ERROR = 1827;  // wParam the category, lParam the detail
// To its own window.
inline constexpr UINT FINDDEV_MSG_STOP = 1828;
inline constexpr UINT FINDDEV_MSG_ANSWERED = 1874;  // wParam the slot, lParam the address
inline constexpr UINT FINDDEV_MSG_FAILED = 1875;
inline constexpr UINT FINDDEV_MSG_SILENT = 1876;    // no SNMP answer, but the address's MAC is known

// Categories of FINDDEV_MSG_ERROR.
enum FinddevError : WPARAM {
  FINDDEV_ERR_NO_SLOT = 0,
  FINDDEV_ERR_ARGUMENTS = 1,
  FINDDEV_ERR_TIMER = 2,
  FINDDEV_ERR_DATABASE = 5,
  FINDDEV_ERR_SNMP = 6,
  FINDDEV_ERR_MEMORY = 7,
  FINDDEV_ERR_MIB = 8,
  FINDDEV_ERR_DISK = 9,
  FINDDEV_ERR_DISCOVER_OPEN = 69,
};

inline constexpr int FINDDEV_MAX_PROBES = 16;
inline constexpr DWORD FINDDEV_MIN_FREE_BYTES = 30000;
inline constexpr int FINDDEV_DISK_TICKS = 10;  // the free space is tested every eleventh tick
inline constexpr UINT FINDDEV_TIMER_MS = 1000;
inline constexpr char FINDDEV_INI[] = "FINDDEV.INI";
inline constexpr char FINDDEV_LOG[] = "FINDDEV.LOG";

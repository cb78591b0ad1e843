// CMTYREFS: which SNMP community opens each component of a chassis. A device module asks for a
// reference by the device's IP address and its "describe" community; the library walks the chassis
// MIB once per device and community (through QUERYFNS request objects on a hidden window), shares
// the result between the windows that asked, and answers each component's community by VCN code.
#pragma once

#include <windows.h>

// ---- Messages ----------------------------------------------------------------------------------------
inline constexpr WORD CMTYREFS_MSG_NOTIFY = WM_USER + 600;          // 1624, what the device modules pass
inline constexpr WORD CMTYREFS_MSG_STARTWALK = WM_USER + 603;       // 1627
inline constexpr WORD WM_VCN_REFERENCE_COMPLETE = WM_USER + 606;    // 1630
inline constexpr WORD WM_VCN1_COMPDONE = WM_USER + 607;             // 1631 a component row
inline constexpr WORD WM_VCN_VALUE = WM_USER + 608;                 // 1632 every value of the walk
inline constexpr WORD WM_VCN1_COMPERROR = WM_USER + 609;            // 1633 the component walk's error
inline constexpr WORD WM_VCN_CMTYDONE = WM_USER + 610;              // 1634 a community was read
inline constexpr WORD WM_VCN_SUERROR = WM_USER + 611;               // 1635 no super-user community
inline constexpr WORD WM_VCN_RWERROR = WM_USER + 612;               // 1636 no read-write community
inline constexpr WORD WM_VCN_ROERROR = WM_USER + 614;               // 1638 no read-only community
inline constexpr WORD CMTYREFS_MSG_DUMMYERROR = WM_USER + 615;      // 1639, VCNDUMMYREFERENCE's error message
inline constexpr WORD WM_VCN3_SLOTDONE = WM_USER + 616;             // 1640 a slot row
inline constexpr WORD WM_VCN3_SLOTERROR = WM_USER + 617;            // 1641
inline constexpr WORD WM_VCN_HXLDONE = WM_USER + 618;               // 1642 a backplane connection
inline constexpr WORD WM_VCN_HXLERROR = WM_USER + 619;              // 1643
inline constexpr WORD WM_VCN_UPDATE_REFERENCE = WM_USER + 621;      // 1645
// The library's own: the next pending reference is served (posted after an entry finished).
inline constexpr WORD WM_VCN_SERVE_NEXT = WM_USER + 622;            // 1646
// The library's own: a walk request is started (wParam the request id), after the reply that asked.
inline constexpr WORD WM_VCN_START_REQUEST = WM_USER + 623;         // 1647

// ---- Result and error codes (the string table's ids) -------------------------------------------------
inline constexpr int16_t VCN_OK = 1;
inline constexpr int16_t VCN_ERR_OVERFLOW = 100;
inline constexpr int16_t VCN_ERR_RESPONSE = 101;
inline constexpr int16_t VCN_ERR_MEMORY = 102;
inline constexpr int16_t VCN_ERR_CODE_RANGE = 103;
inline constexpr int16_t VCN_ERR_DESTINATION = 104;
inline constexpr int16_t VCN_ERR_INPUT = 105;
inline constexpr int16_t VCN_ERR_COMPONENT_RANGE = 106;
inline constexpr int16_t VCN_ERR_WINDOW = 107;
inline constexpr int16_t VCN_ERR_MESSAGE = 108;
inline constexpr int16_t VCN_ERR_NO_COMPONENT = 109;
inline constexpr int16_t VCN_ERR_NO_CHASSIS = 110;
inline constexpr int16_t VCN_ERR_NO_NEW = 111;
inline constexpr int16_t VCN_ERR_NO_WINDOW = 112;
inline constexpr int16_t VCN_ERR_NULL = 113;
inline constexpr int16_t VCN_ERR_RANGE = 114;
inline constexpr int16_t VCN_ERR_DESCRIBE = 115;
inline constexpr int16_t VCN_ERR_COMPONENT_TYPE = 116;
inline constexpr int16_t VCN_ERR_WALK = 117;

// ---- VCN codes ---------------------------------------------------------------------------------------
enum : WORD {
  E_VCN_BRIDGE = 1,
  E_VCN_CHASSIS = 2,
  E_VCN_CHANNEL_A = 3,
  E_VCN_CHANNEL_B = 4,
  E_VCN_CHANNEL_C = 5,
  E_VCN_CHANNEL_SA = 6,
  E_VCN_NOMANAGEMENT = 14,
};
inline constexpr WORD VCN_CODE_FIRST = 1;
inline constexpr WORD VCN_CODE_LAST = 20;
inline constexpr int VCN_COMMUNITY = 32;  // characters a community field holds (33 bytes)
inline constexpr int VCN_COMMUNITY_MAX = 31;  // longest community a reference accepts

struct VcnState;

class WIN_EXPORT CVCN {
 public:
  CVCN();
  ~CVCN();
  CVCN(const CVCN&) = delete;
  CVCN& operator=(const CVCN&) = delete;

  int16_t VCNNEWREFERENCE(HWND caller, DWORD ip, LPSTR community, WORD complete, WORD error);
  int16_t VCNDUMMYREFERENCE(HWND caller, DWORD ip, LPSTR community, WORD complete);
  int16_t VCNNEWWNDREFERENCE(HWND window, HWND existing);
  int16_t VCNGETCMTYNAME(HWND caller, WORD code, LPSTR out);
  int16_t VCNDELETEREFERENCE(HWND caller);
  int16_t VCNUPDATEREFERENCE(HWND caller);
  int16_t VCNTRANSLATEERROR(int16_t code, LPSTR buffer, int16_t length);

  VcnState* m_state;
};

extern WIN_EXPORT CVCN gCVcn;

extern "C" {
WIN_EXPORT int16_t VCNNEWREFERENCE(HWND caller, DWORD ip, LPSTR community, WORD complete, WORD error);
WIN_EXPORT int16_t VCNDUMMYREFERENCE(HWND caller, DWORD ip, LPSTR community, WORD complete);
WIN_EXPORT int16_t VCNNEWWNDREFERENCE(HWND window, HWND existing);
WIN_EXPORT int16_t VCNGETCMTYNAME(HWND caller, WORD code, LPSTR out);
WIN_EXPORT int16_t VCNDELETEREFERENCE(HWND caller);
WIN_EXPORT int16_t VCNUPDATEREFERENCE(HWND caller);
WIN_EXPORT int16_t VCNTRANSLATEERROR(int16_t code, LPSTR buffer, int16_t length);
}

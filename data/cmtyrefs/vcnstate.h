// CMTYREFS inside: the pending references, the chassis found so far, the windows holding them, and
// the work fields of the one walk that runs at a time. Shared by the reference calls
// (references.cpp) and the hidden window that walks the chassis MIB (walk.cpp).
#pragma once

#include <deque>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include <windows.h>

#include "cmtyrefs.h"
#include "queryfns.h"

struct VcnNewEntry {
  char community[VCN_COMMUNITY + 1];
  DWORD ip;
  HWND caller;
  WORD complete;
  WORD error;
};

struct VcnComponent {
  WORD type;
  WORD id;
  WORD connection;
  WORD code;
  char community[VCN_COMMUNITY + 1];
};

struct CVcnChassis {
  DWORD ip;
  char community[VCN_COMMUNITY + 1];
  int16_t refs;
  std::vector<VcnComponent> m_VcnList;
};

struct VcnWindowEntry {
  HWND window;
  WORD complete;
  WORD error;
  CVcnChassis* chassis;
};

// What the walk waits for: only that request's replies are taken, so a reply that QUERYOBJ sends
// after the walk moved on (a done after a get-next left its table) changes nothing.
enum class Awaiting { Nothing, ComponentRow, Community, SlotRow, Backplane };

// Rows of the component or slot table one walk takes at most: a chassis has far fewer, and an agent
// that makes up rows without end cannot keep the walk going.
inline constexpr size_t VCN_MAX_ROWS = 256;
// Sub-identifiers of a chassis table row's instance.
inline constexpr WORD VCN_ROW_IDS = 2;

// Where a get-next walk over one table is: the last row's instance and the rows seen.
struct TableWalk {
  std::vector<DWORD> last;
  size_t rows = 0;
};

struct VcnState {
  HINSTANCE instance = 0;
  HWND wnd = 0;           // gVcnWnd
  void* query = nullptr;  // the walk's request object
  std::deque<VcnNewEntry> pending;
  std::list<std::unique_ptr<CVcnChassis>> chassis;
  std::list<VcnWindowEntry> windows;

  // The component being walked.
  WORD slot_id = 0, slot_comp_id = 0, comp_id = 0, comp_type = 0, code = 0, connection = 0;
  char community[VCN_COMMUNITY + 1] = {};
  bool busy = false;
  CVcnChassis* walking = nullptr;   // the chassis the walk fills
  CVcnChassis* completed = nullptr; // the chassis whose walk just ended, while its caller is told
  CVcnChassis* replaced = nullptr;  // an update's old chassis
  Awaiting awaiting = Awaiting::Nothing;
  TableWalk components, slots;
  std::set<int16_t> made;  // request ids made on the walk's object
  DWORD walk_serial = 0;   // tells a start posted for an earlier walk from the running one's
};

namespace vcn {

VcnState& state();
// Traces go to HANDYLIB's debug box (shown in debug mode only).
void trace(const char* text, int line, const char* source);
// Makes the hidden window and its request object (first aimed at ip with community); false when
// either cannot be made.
bool hidden_window(DWORD ip, const char* community);
void serve_queue();
// Ends the entry being served: clears the busy flag, drops it from the queue and has the next one
// served (posted, so a walk never restarts inside the reply that ended it).
void finish_entry();
// Ends a walk that failed: the caller gets its error message with code (an update's windows keep
// their old chassis and get theirs), the new chassis is dropped and the entry finished.
void fail_walk(int16_t code);
// Ends a walk that completed: the caller gets its completion message.
void complete_walk();
// Sends a window one of its messages, when it is still a window.
void tell(HWND window, WORD message, WPARAM wparam);
void remove_chassis(CVcnChassis* c);
LRESULT CALLBACK hidden_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace vcn

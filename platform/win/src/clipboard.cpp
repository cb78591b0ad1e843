// The clipboard of the Windows 3.1 stand-in: one per session, shared by every task.
//
// - OpenClipboard(hwnd) fails while another window (or, for hwnd 0, another task) has it open; the same
//   opener may open it again. CloseClipboard closes it (FALSE when it was not open).
// - EmptyClipboard (open only) frees every data block and makes the opening window the owner.
// - SetClipboardData (open only) hands the block over: the clipboard frees it when it is replaced or
//   emptied, so the program must not free it. A NULL block (delayed rendering) is refused: no module of the
//   suite renders on request. GetClipboardData (open only) gives the block itself, which the caller locks and unlocks but
//   does not free.
// - RegisterClipboardFormat gives ids from 0xC000 up; the same name, without regard to case, gives the same
//   id. RegisterWindowMessage shares the table.
// - Data blocks are ordinary global blocks (the suite's modules use GMEM_MOVEABLE | GMEM_DDESHARE): a block put on
//   by one program is read by another.
#include <map>
#include <string>
#include <vector>

#include <windows.h>

#include "clipboard_internal.h"

namespace win {
namespace {

struct ClipboardState {
  bool open = false;
  HWND opener = 0;
  HTASK opener_task = 0;
  HWND owner = 0;
  std::map<UINT, HANDLE> data;              // format -> block, in format order
  std::vector<std::string> format_names;    // id 0xC000 + index
};

ClipboardState& state() {
  static ClipboardState s;
  return s;
}

constexpr UINT kFirstRegisteredFormat = 0xC000;

// The clipboard frees a block even when a program left it locked.
void free_block(HANDLE h) {
  while ((GlobalFlags(h) & GMEM_LOCKCOUNT) != 0) GlobalUnlock(h);
  GlobalFree(h);
}

void free_all_data() {
  ClipboardState& s = state();
  for (auto& [format, block] : s.data) free_block(block);
  s.data.clear();
}

bool same_name(const std::string& a, const char* b) { return lstrcmpi(a.c_str(), b) == 0; }

}  // namespace

void clipboard_reset() {
  free_all_data();
  state() = ClipboardState{};
}

}  // namespace win

extern "C" {

BOOL OpenClipboard(HWND hwnd) {
  win::ClipboardState& s = win::state();
  HTASK task = GetCurrentTask();
  if (s.open) {
    const bool same = hwnd != 0 ? s.opener == hwnd : (s.opener == 0 && s.opener_task == task);
    return same ? TRUE : FALSE;
  }
  s.open = true;
  s.opener = hwnd;
  s.opener_task = task;
  return TRUE;
}

BOOL CloseClipboard(void) {
  win::ClipboardState& s = win::state();
  if (!s.open) return FALSE;
  s.open = false;
  s.opener = 0;
  s.opener_task = 0;
  return TRUE;
}

BOOL EmptyClipboard(void) {
  win::ClipboardState& s = win::state();
  if (!s.open) return FALSE;
  win::free_all_data();
  s.owner = s.opener;
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hData) {
  win::ClipboardState& s = win::state();
  // The block must be a live global block (GlobalHandle knows it).
  if (!s.open || uFormat == 0 || hData == 0 || GlobalHandle(hData) == 0) return 0;
  auto it = s.data.find(uFormat);
  if (it != s.data.end()) {
    if (it->second != hData) win::free_block(it->second);
    it->second = hData;
  } else {
    s.data.emplace(uFormat, hData);
  }
  return hData;
}

HANDLE GetClipboardData(UINT uFormat) {
  win::ClipboardState& s = win::state();
  if (!s.open) return 0;
  auto it = s.data.find(uFormat);
  return it == s.data.end() ? 0 : it->second;
}

BOOL IsClipboardFormatAvailable(UINT uFormat) { return win::state().data.count(uFormat) != 0 ? TRUE : FALSE; }

UINT RegisterClipboardFormat(LPCSTR lpszFormatName) {
  if (lpszFormatName == nullptr || IS_INTRESOURCE(lpszFormatName) || *lpszFormatName == '\0') return 0;
  auto& names = win::state().format_names;
  for (size_t i = 0; i < names.size(); ++i)
    if (win::same_name(names[i], lpszFormatName)) return static_cast<UINT>(win::kFirstRegisteredFormat + i);
  if (names.size() >= 0x10000 - win::kFirstRegisteredFormat) return 0;
  names.emplace_back(lpszFormatName);
  return static_cast<UINT>(win::kFirstRegisteredFormat + names.size() - 1);
}

HWND GetClipboardOwner(void) { return win::state().owner; }

int CountClipboardFormats(void) { return static_cast<int>(win::state().data.size()); }

}  // extern "C"

// The MIB object on the clipboard ("MibObjectFormat", the 691-byte view record, with the object's
// name as text beside it), view blocks and the view record's debug dump.
#include <cstdio>
#include <cstring>
#include <string>

#include "text.h"

namespace {

// Publishes one view record on the clipboard under a registered private format and reads it back.
// Copying puts the record in a movable global block and its name in a second, plain text block;
// pasting copies the first block into the caller's record. Copy, paste and the availability check
// share one cached format id, registered on first need and forgotten by clip_reset.
UINT g_format = 0;

UINT format() {
  if (!g_format) g_format = RegisterClipboardFormat(OIDTOOLS_CLIP_FORMAT);
  return g_format;
}

// The caller owns the returned block until SetClipboardData accepts it; on a null result there is
// nothing to free.
HGLOBAL block_of(const void* bytes, size_t n) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, static_cast<DWORD>(n));
  if (!h) return 0;
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return 0;
  }
  std::memcpy(p, bytes, n);
  GlobalUnlock(h);
  return h;
}

// A field of the record as text: up to its zero or its end.
std::string field(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

}  // namespace

void oidtools::clip_reset() { g_format = 0; }

extern "C" {

UINT MIBCLIPREGISTERFORMAT(void) { return format(); }

BOOL MIBCLIPISMIBOBJECTINBOARD(HWND) { return IsClipboardFormatAvailable(format()) ? TRUE : FALSE; }

BOOL MIBCLIPCOPYTOBOARD(HWND owner, const OIDTOOLS_VIEWREC* record) {
  if (!record || !OpenClipboard(owner)) return FALSE;
  EmptyClipboard();
  BOOL placed = FALSE;
  if (HGLOBAL h = block_of(record, sizeof *record)) {
    placed = SetClipboardData(format(), h) ? TRUE : FALSE;
    // An accepted block belongs to the system and must not be freed here; a refused one is still
    // ours.
    if (!placed) GlobalFree(h);
  }
  char name[66] = {};
  std::memcpy(name, record->mibRec.name, OIDTOOLS_NAME);
  name[OIDTOOLS_NAME - 1] = 0;
  // The result follows the record block alone, so a copy without its text still counts as done.
  if (HGLOBAL t = block_of(name, sizeof name))
    if (!SetClipboardData(CF_TEXT, t)) GlobalFree(t);
  CloseClipboard();
  return placed;
}

BOOL MIBCLIPPASTEFROMBOARD(HWND owner, OIDTOOLS_VIEWREC* out) {
  if (!out || !OpenClipboard(owner)) return FALSE;
  BOOL got = FALSE;
  if (HANDLE h = GetClipboardData(format())) {
    if (const void* p = GlobalLock(h)) {
      std::memset(out, 0, sizeof *out);
      const DWORD n = GlobalSize(h);
      // GlobalSize may round up past 691, and a block may also be shorter: 100 bytes fill the
      // first 100 and the rest stay zero.
      std::memcpy(out, p, n < sizeof *out ? n : sizeof *out);
      GlobalUnlock(h);
      got = TRUE;
    }
  }
  CloseClipboard();
  return got;
}

HGLOBAL VIEWNODECREATE(WORD bytes) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes); }

int16_t DEBUGDUMPMIBVIEWREC(const OIDTOOLS_VIEWREC* record) {
  if (!record) return 1;
  // A count above 33 would read past the oid array.
  const DWORD n = record->mibRec.count <= OIDTOOLS_RECORD_SUBIDS ? record->mibRec.count : OIDTOOLS_RECORD_SUBIDS;
  const std::string lines[] = {
      " mibRec.name=" + field(record->mibRec.name, sizeof record->mibRec.name),
      " szHeading=" + field(record->szHeading, sizeof record->szHeading),
      " mibRec.oid_code=" + oidtools::dotted(record->mibRec.oid, static_cast<int>(n)),
      " szInstance=" + field(record->szInstance, sizeof record->szInstance),
  };
  for (const std::string& l : lines) OutputDebugString((l + "\r\n").c_str());
  return 1;
}

}  // extern "C"

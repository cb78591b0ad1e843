// IMGFEED (see imgfeed.h): the transfer slots, the window registrations and their status messages, the
// block reader and writer, the BootP look-up, and the rule of which files a device may have: the file a
// registered window offers it, its BootP boot file and the image directory, never a settings file.
#include "imgfeed.h"

#include <cstring>

#include "ippaths/ippaths.h"

namespace {

struct TransferState {
  WORD next_block;
  DWORD position;
  OFSTRUCT file;  // the file is reopened by it for every block
  BYTE buffer[IMGFEED_BLOCK];
  BYTE mode;
};

struct TransferSlot {
  WORD id = 0;  // 0: free
  HLOCAL handle = 0;
  TransferState* state = nullptr;
};

struct Registration {
  HWND window = 0;  // 0: free
  DWORD ip = 0;
  WORD transfer = 0;  // 0 until a transfer for that address starts
  char offered[OFS_MAXPATHNAME] = {};  // the file the window offers the device (full DOS path), or empty
};

// The boot files GET_BOOTP_INFO named, by the address it gave: a device may fetch its own.
struct BootFile {
  DWORD ip = 0;
  char path[OFS_MAXPATHNAME] = {};
};
constexpr int BOOT_FILES = 20;

TransferSlot g_slots[IMGFEED_TRANSFERS];
bool g_slots_ready = false;
Registration g_registrations[IMGFEED_REGISTRATIONS];
BootFile g_boot_files[BOOT_FILES];
int g_next_boot_file = 0;

TransferSlot* find_slot(WORD id) {
  if (id == 0) return nullptr;
  for (auto& s : g_slots)
    if (s.id == id) return &s;
  return nullptr;
}

void free_slot(TransferSlot& s) {
  if (s.handle) {
    LocalUnlock(s.handle);
    LocalFree(s.handle);
  }
  s = TransferSlot{};
}

void report(WORD id, WORD wparam, LPARAM lparam) {
  for (const auto& r : g_registrations)
    if (r.window && r.transfer == id && IsWindow(r.window)) SendMessage(r.window, IMGFEED_MSG_STATUS, wparam, lparam);
}

// A failure ends the transfer; the bound windows are told its code.
WORD fail(TransferSlot& s, WORD code) {
  const WORD id = s.id;
  free_slot(s);
  report(id, code, 0);
  return code;
}

// ---- Which files a device may have -------------------------------------------------------------

bool relative(const char* name) {
  const bool drive = name[0] && name[1] == ':';
  return !drive && name[0] != '\\' && name[0] != '/';
}

// The full DOS path of a name, as OpenFile would open it; false when it does not parse.
bool parse_path(const char* name, char* out) {
  OFSTRUCT of{};
  if (!name || !name[0] || OpenFile(name, &of, OF_PARSE) == HFILE_ERROR) return false;
  std::memcpy(out, of.szPathName, OFS_MAXPATHNAME);
  out[OFS_MAXPATHNAME - 1] = 0;
  return true;
}

// WIN.INI [OpenView] TFTPDownload, when it is set and names a directory below a drive's root.
bool image_directory(char* out) {
  char text[OFS_MAXPATHNAME] = {};
  GetProfileString("OpenView", "TFTPDownload", "", text, sizeof text);
  if (!text[0] || !parse_path(text, out)) return false;
  const size_t n = std::strlen(out);
  return n > 3;  // "C:\" alone would open the whole drive
}

// The full path a requested name stands for: a relative name is taken in the image directory.
bool full_path(const char* name, char* out) {
  char dir[OFS_MAXPATHNAME];
  if (name && relative(name) && image_directory(dir)) {
    // The directory, a backslash, the name and its zero; a name that does not fit is refused.
    char joined[2 * OFS_MAXPATHNAME];
    const size_t d = std::strlen(dir), n = std::strlen(name);
    if (d + 1 + n >= sizeof joined) return false;
    std::memcpy(joined, dir, d);
    joined[d] = '\\';
    std::memcpy(joined + d + 1, name, n + 1);
    return parse_path(joined, out);
  }
  return parse_path(name, out);
}

// A live registration for the address whose window offers this file.
bool offered(DWORD ip, const char* path) {
  for (const auto& r : g_registrations)
    if (r.window && r.ip == ip && IsWindow(r.window) && r.offered[0] && std::strcmp(r.offered, path) == 0) return true;
  return false;
}

// path lies in dir (a full DOS path); below it too when deep.
bool within(const char* path, const char* dir, bool deep) {
  const size_t n = std::strlen(dir);
  if (n == 0 || std::strncmp(path, dir, n) != 0) return false;
  const char* rest = path + n;
  if (dir[n - 1] != '\\') {
    if (*rest != '\\') return false;
    ++rest;
  }
  return *rest && (deep || !std::strchr(rest, '\\'));
}

// The platform's and the session's settings: INI files anywhere, everything in or below the Windows
// directory and the data directory (databases, the map, route.tbl), and the files beside the platform
// INI. No rule serves them to a device.
bool settings_file(const char* path) {
  const size_t n = std::strlen(path);
  if (n >= 4 && (lstrcmpi(path + n - 4, ".INI") == 0)) return true;
  char text[OFS_MAXPATHNAME] = {}, dir[OFS_MAXPATHNAME];
  GetWindowsDirectory(text, sizeof text);
  if (parse_path(text, dir) && within(path, dir, true)) return true;
  char ini[OFS_MAXPATHNAME] = {};
  GetProfileString("OpenView", "ovinistring", "", ini, sizeof ini);
  if (ini[0]) {
    GetPrivateProfileString("OpenView", "DefaultDataPath", "", text, sizeof text, ini);
    if (text[0] && parse_path(text, dir) && within(path, dir, true)) return true;
    if (parse_path(ini, dir)) {
      if (char* cut = std::strrchr(dir, '\\')) cut[cut - dir == 2 ? 1 : 0] = 0;  // "C:\\" stays
      if (within(path, dir, false)) return true;
    }
  }
  return false;
}

bool own_boot_file(DWORD ip, const char* path) {
  for (const auto& b : g_boot_files)
    if (b.ip == ip && b.ip != 0 && std::strcmp(b.path, path) == 0) return true;
  return false;
}

bool inside_image_directory(const char* path) {
  char dir[OFS_MAXPATHNAME];
  if (!image_directory(dir)) return false;
  const size_t n = std::strlen(dir);
  return std::strncmp(path, dir, n) == 0 && path[n] == '\\';
}

bool may_have(DWORD ip, const char* path) {
  if (settings_file(path)) return false;
  return offered(ip, path) || own_boot_file(ip, path) || inside_image_directory(path);
}

void remember_boot_file(DWORD ip, const char* file) {
  char path[OFS_MAXPATHNAME];
  if (!full_path(file, path)) return;
  BootFile* slot = nullptr;
  for (auto& b : g_boot_files)
    if (b.ip == ip) slot = &b;
  if (!slot) {
    slot = &g_boot_files[g_next_boot_file];
    g_next_boot_file = (g_next_boot_file + 1) % BOOT_FILES;
  }
  slot->ip = ip;
  std::memcpy(slot->path, path, sizeof slot->path);
}

}  // namespace

extern "C" {

WORD REQUEST_FILE(BYTE mode, LPCSTR path, WORD transfer_id, DWORD requester_ip) {
  if (!g_slots_ready) {
    for (auto& s : g_slots) s = TransferSlot{};
    g_slots_ready = true;
  }
  // A transfer id in use keeps its transfer.
  if (transfer_id == 0 || find_slot(transfer_id)) return IMGFEED_IN_USE;
  TransferSlot* slot = nullptr;
  for (auto& s : g_slots)
    if (!slot && s.id == 0) slot = &s;
  if (!slot) return IMGFEED_IN_USE;
  if (mode != IMGFEED_READ && mode != IMGFEED_WRITE) return IMGFEED_BAD_MODE;
  char full[OFS_MAXPATHNAME];
  if (!full_path(path, full) || !may_have(requester_ip, full)) return IMGFEED_CANNOT_OPEN;

  slot->handle = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(TransferState));
  if (!slot->handle) return IMGFEED_NO_MEMORY;
  slot->state = static_cast<TransferState*>(LocalLock(slot->handle));
  if (!slot->state) {
    LocalFree(slot->handle);
    *slot = TransferSlot{};
    return IMGFEED_CANNOT_LOCK;
  }
  slot->id = transfer_id;
  TransferState& st = *slot->state;
  HFILE f;
  if (mode == IMGFEED_READ) {
    f = OpenFile(full, &st.file, OF_READ | OF_SHARE_DENY_WRITE);
  } else {
    OFSTRUCT probe{};
    if (OpenFile(full, &probe, OF_EXIST) != HFILE_ERROR) return fail(*slot, IMGFEED_IN_USE);
    f = OpenFile(full, &st.file, OF_CREATE | OF_WRITE);
  }
  if (f == HFILE_ERROR) return fail(*slot, IMGFEED_CANNOT_OPEN);
  _lclose(f);
  st.mode = mode;
  st.position = 0;
  st.next_block = 1;
  for (auto& r : g_registrations)
    if (r.window && r.ip == requester_ip && r.transfer == 0) r.transfer = transfer_id;
  return IMGFEED_OK;
}

WORD GET_NEXT_BLOCK(WORD transfer_id, WORD block, WORD* length, BYTE** data) {
  TransferSlot* slot = find_slot(transfer_id);
  if (!slot) return IMGFEED_UNKNOWN_TRANSFER;
  if (!length || !data) return fail(*slot, IMGFEED_UNKNOWN_TRANSFER);
  TransferState& st = *slot->state;
  if (st.mode != IMGFEED_READ) return fail(*slot, IMGFEED_BAD_MODE);
  const HFILE f = OpenFile(nullptr, &st.file, OF_REOPEN | OF_READ | OF_SHARE_DENY_WRITE);
  if (f == HFILE_ERROR) return fail(*slot, IMGFEED_CANNOT_OPEN);
  if (block != st.next_block) {
    _lclose(f);
    return fail(*slot, IMGFEED_WRONG_BLOCK);
  }
  const bool placed = _llseek(f, static_cast<LONG>(st.position), 0) == static_cast<LONG>(st.position);
  const UINT n = placed ? _lread(f, st.buffer, IMGFEED_BLOCK) : HFILE_ERROR;
  _lclose(f);
  // A read that fails after a good reopen ends the transfer as a file that cannot be read.
  if (n > IMGFEED_BLOCK) return fail(*slot, IMGFEED_CANNOT_OPEN);
  st.position += n;
  ++st.next_block;
  *length = static_cast<WORD>(n);
  *data = st.buffer;
  report(transfer_id, 0, block);
  return IMGFEED_OK;
}

WORD GIVE_NEXT_BLOCK(WORD transfer_id, WORD block, WORD count, const BYTE* data) {
  TransferSlot* slot = find_slot(transfer_id);
  if (!slot) return IMGFEED_UNKNOWN_TRANSFER;
  TransferState& st = *slot->state;
  if (st.mode != IMGFEED_WRITE) return fail(*slot, IMGFEED_BAD_MODE);
  const HFILE f = OpenFile(nullptr, &st.file, OF_REOPEN | OF_WRITE);
  if (f == HFILE_ERROR) return fail(*slot, IMGFEED_CANNOT_OPEN);
  if (block != st.next_block) {
    _lclose(f);
    return fail(*slot, IMGFEED_WRONG_BLOCK);
  }
  const bool placed = _llseek(f, static_cast<LONG>(st.position), 0) == static_cast<LONG>(st.position);
  const UINT written = placed && (data || count == 0) ? _lwrite(f, data, count) : HFILE_ERROR;
  _lclose(f);
  if (written != count) return fail(*slot, IMGFEED_SHORT_WRITE);
  st.position += count;
  ++st.next_block;
  report(transfer_id, 0, block);
  if (count < IMGFEED_BLOCK) free_slot(*slot);
  return IMGFEED_OK;
}

WORD RELEASE_FILE(WORD transfer_id, int16_t code) {
  TransferSlot* slot = find_slot(transfer_id);
  if (!slot) return IMGFEED_UNKNOWN_TRANSFER;
  free_slot(*slot);
  report(transfer_id, static_cast<WORD>(code), 0);
  return IMGFEED_OK;
}

WORD GET_BOOTP_INFO(BYTE* ip4, const BYTE* station6, LPSTR file) {
  if (!ip4 || !station6 || !file) return IMGFEED_UNKNOWN_STATION;
  static const BYTE ZERO[4] = {};
  if (std::memcmp(ip4, ZERO, 4) == 0 && !GET_IP_ADDRESS(station6, ip4)) return IMGFEED_UNKNOWN_STATION;
  char key[IPPATHS_KEY_BYTES + 1] = {};
  if (!GET_KEYNAME(station6, key) || !key[0]) return IMGFEED_NO_BOOT_FILE;
  file[0] = 0;
  if (!CHECKFORVALIDFILENAME(key, file)) return IMGFEED_NO_BOOT_FILE;
  DWORD ip;
  std::memcpy(&ip, ip4, 4);
  remember_boot_file(ip, file);
  return IMGFEED_OK;
}

WORD FLSRV_REGISTER_CALLBACK(HWND window, DWORD device_ip) {
  Registration* free_entry = nullptr;
  for (auto& r : g_registrations) {
    if (r.window == window && r.ip == device_ip && window) return IMGFEED_OK;
    // An entry whose window has gone is free again.
    if ((!r.window || !IsWindow(r.window)) && !free_entry) free_entry = &r;
  }
  if (!free_entry) return IMGFEED_REGISTRATIONS_FULL;
  *free_entry = Registration{window, device_ip, 0, {}};
  return IMGFEED_OK;
}

WORD FLSRV_OFFER_FILE(HWND window, LPCSTR path) {
  char full[OFS_MAXPATHNAME];
  if (!window || !full_path(path, full) || settings_file(full)) return IMGFEED_CANNOT_OPEN;
  bool registered = false;
  for (auto& r : g_registrations) {
    if (r.window != window) continue;
    std::memcpy(r.offered, full, sizeof r.offered);
    registered = true;
  }
  return registered ? IMGFEED_OK : IMGFEED_CANNOT_OPEN;
}

WORD FLSRV_UNREGISTER_CALLBACK(HWND window) {
  for (auto& r : g_registrations)
    if (r.window == window) r = Registration{};
  return IMGFEED_OK;
}

}  // extern "C"

int LibMain(HINSTANCE, WORD, WORD heap, LPSTR) {
  if (heap == 0) {
    MessageBox(0, "LibMain Error in IMGFEED.DLL", "DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  // A fresh load starts with empty tables, as a fresh data segment would.
  for (auto& r : g_registrations) r = Registration{};
  for (auto& b : g_boot_files) b = BootFile{};
  g_slots_ready = false;
  UnlockData(0);
  return 1;
}

int WEP(int) {
  for (auto& s : g_slots)
    if (s.id) free_slot(s);
  return 1;
}

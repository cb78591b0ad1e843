// FWLOADER's requests to the device through SNMPIF's short-form calls: the probe, the address walk,
// the identity reads on the poll timer, the chains of SETs that start and end a download, and the
// file server's progress messages for the device's addresses.
#include <cstring>

#include "faultbox.h"
#include "handylib.h"
#include "imgfeed.h"
#include "ippaths.h"
#include "loader.h"
#include "netbytes.h"
#include "snmpif.h"
#include "widgets.h"

namespace fwloader {

namespace {

constexpr WORD kProbeTries = 2;
constexpr WORD kTries = 10;

// The device's addresses and community, from the device title.
struct Target {
  WORD ovid = 0;
  ST_SNMPIF_ADDRS addrs{};
  char community[DEVTITLE_COMMUNITY_BUFFER] = {};
};

Target target_of(HWND h) {
  Target t;
  HWND title = GetDlgItem(h, FW_C_TITLE);
  t.ovid = DEVTITLE_OVID_GET(title);
  DEVTITLE_ETHER_GET(title, t.addrs.mac);
  netbytes::put_le32(t.addrs.ip, IPSWAPLONG(DEVTITLE_IP_GET(title)));
  GET_CMTY_NAME(t.ovid, t.community);
  return t;
}

enum class Kind { Get, GetNext, Set };

// Sends one request of the family's template `base`; 0 or SNMPIF's status.
WORD send(HWND h, Kind kind, WORD base, WORD tries, const void* value = nullptr, const BYTE* instances = nullptr) {
  const Target t = target_of(h);
  const WORD id = static_cast<WORD>(base + family(h));
  const WORD req = base == FW_T_IFNUMBER || base == FW_T_ADDRESS ? 0 : t.ovid;
  const auto* tpl = MAKEINTRESOURCE(id);
  switch (kind) {
    case Kind::Get: return SNMPIF_GET(req, g.instance, h, 2, &t.addrs, t.community, tpl, instances, tries);
    case Kind::GetNext: return SNMPIF_GETNEXT(req, g.instance, h, 2, &t.addrs, t.community, tpl, instances, tries);
    case Kind::Set: return SNMPIF_SET(req, g.instance, h, 2, &t.addrs, t.community, tpl, value, instances, tries);
  }
  return SNMPIF_ERR_KIND;
}

void count_out(HWND h, int at, int delta) {
  const int n = word(h, at) + delta;
  set_word(h, at, static_cast<WORD>(n < 0 ? 0 : n));
}

// The template without its family: 2000 to 2025.
WORD base_of(WORD id) { return id >= FW_T_IDENTITY + FWLOADER_FAMILY2 ? static_cast<WORD>(id - FWLOADER_FAMILY2) : id; }

// A step of the start or reset chain, as the chain's word names it.
bool in_chain(HWND h, int at, WORD id) { return word(h, at) == id; }

// The start chain's SET of `base`; a refused send or a PC without an address ends the chain as a
// failed step.
void send_start_step(HWND h, WORD base, const std::string& path = {}) {
  set_word(h, FW_WW_START, static_cast<WORD>(base + family(h)));
  WORD result = 0;
  WORD failure = FW_TXT_STEP_FAILED;
  DWORD value = 1;
  BYTE ip[4] = {};
  char text[FW_PATH_FIELD] = {};
  switch (base) {
    case FW_T_SERVER: {
      const DWORD local = IP_LOCAL_ADDRESS();
      if (local == 0) {
        result = SNMPIF_ERR_LOCAL_IP;
        failure = FW_TXT_NO_LOCAL_IP;
        break;
      }
      netbytes::put_be32(ip, local);
      result = send(h, Kind::Set, base, kTries, ip);
      break;
    }
    case FW_T_PATH:
      lstrcpyn(text, path.c_str(), sizeof text);
      result = send(h, Kind::Set, base, kTries, text);
      break;
    case FW_T_COMMIT: {
      char ini[OFS_MAXPATHNAME] = {};
      GetProfileString("OpenView", "ovinistring", "", ini, sizeof ini);
      value = GetPrivateProfileInt("TFTPDownload", "CommitToFlash", 1, ini);
      result = send(h, Kind::Set, base, kTries, &value);
      break;
    }
    default: result = send(h, Kind::Set, base, kTries, &value); break;
  }
  if (result == 0) {
    count_out(h, FW_WW_START_OUT, 1);
    return;
  }
  on_set_failed(h, failure);
}

// The start SET has been taken (or went unanswered): the transfer is on, and the device's first
// block is waited for.
void transfer_started(HWND h) {
  count_out(h, FW_WW_START_OUT, -1);
  set_word(h, FW_WW_START, static_cast<WORD>(FW_T_START_IDLE + family(h)));
  g.transferring = true;
  g.fetch_wait = 1;
}

void send_reset_step(HWND h, WORD base) {
  set_word(h, FW_WW_RESET, static_cast<WORD>(base + family(h)));
  const DWORD zero = 0;
  if (send(h, Kind::Set, base, kTries, &zero) == 0)
    count_out(h, FW_WW_RESET_OUT, 1);
  else
    set_word(h, FW_WW_RESET, static_cast<WORD>(FW_T_RESET_IDLE + family(h)));
}

// The path of the running download, kept between the start chain's steps.
std::string g_path;

void send_address_step(HWND h, const BYTE last[4]) {
  if (send(h, Kind::GetNext, FW_T_ADDRESS, kTries, nullptr, last) != 0) text_box(FW_TXT_STEP_FAILED);
}

// An address of the device from the walk: a new one is kept and the walk goes on; one seen before (the
// walk has gone round past the table's end) or a full table ends it and starts the poll timer.
void take_address(HWND h, const BYTE* values) {
  const BYTE* a = values + 11;
  const DWORD address = netbytes::be32(a);
  const HGLOBAL table = word(h, FW_WW_TABLE);
  auto* entries = static_cast<DWORD*>(GlobalLock(table));
  if (!entries) return;
  const int have = word(h, FW_WW_ADDRESSES);
  const int room = word(h, FW_WW_IFNUMBER) + 2;
  bool seen = false;
  for (int i = 0; i < have; ++i) seen = seen || entries[i] == address;
  if (!seen && have < room) {
    entries[have] = address;
    set_word(h, FW_WW_ADDRESSES, static_cast<WORD>(have + 1));
  }
  GlobalUnlock(table);
  if (seen || have + 1 >= room) {
    POLLTIMER_CREATE(h);
    PostMessage(h, WM_TIMER, 0, 0);
    return;
  }
  send_address_step(h, a);
}

void take_ifnumber(HWND h, const BYTE* values) {
  const auto n = static_cast<int32_t>(netbytes::le32(values));
  if (n <= 0 || n > 0xFFFD) return;
  const HGLOBAL table = GlobalAlloc(GHND, static_cast<DWORD>(n + 2) * 4);
  if (!table) return;
  set_word(h, FW_WW_IFNUMBER, static_cast<WORD>(n));
  set_word(h, FW_WW_ADDRESSES, 0);
  set_word(h, FW_WW_TABLE, table);
  const BYTE first[4] = {};
  send_address_step(h, first);
}

void take_identity(HWND h, const BYTE* values) {
  char name[46] = {};
  std::memcpy(name, values, 45);
  HWND title = GetDlgItem(h, FW_C_TITLE);
  DEVTITLE_NAME_SET(title, name);
  DEVTITLE_ETHER_SET(title, values + 45);
}

void end_window(HWND h, WORD text) {
  text_box(text);
  DestroyWindow(h);
}

// The probe's answer; a repeated one (the window is built already) changes nothing. An image
// directory that cannot be listed ends the window with its box: a hidden window would refuse every
// later download of the session.
void take_probe(HWND h) {
  if (GetDlgItem(h, FW_C_NAME) || !create_children(h)) return;
  if (!list_image_directory(h)) {
    end_window(h, FW_TXT_NO_DIRECTORY);
    return;
  }
  set_word(h, FW_WW_IFNUMBER, 0);
  set_word(h, FW_WW_TABLE, 0);
  send(h, Kind::Get, FW_T_IFNUMBER, 0);
  SetDlgItemInt(h, FW_C_BLOCKS, 0, FALSE);
  ShowWindow(h, SW_SHOWNORMAL);
}

// The device took the SETs but has not asked for the file: the window gives up, and the device's
// download settings are cleared again.
void give_up_fetch(HWND h) {
  const bool reset_idle = word(h, FW_WW_RESET) == FW_T_RESET_IDLE + family(h) && word(h, FW_WW_RESET_OUT) == 0;
  unregister(h);
  reset(h, true);
  SetCursor(g.saved_cursor);
  if (reset_idle) send_reset_step(h, FW_T_ENABLE);
  text_box(FW_TXT_NOT_FETCHED);
}

}  // namespace

void text_box(WORD id) { RESOURCEOOPSBOX(FWLOADER_TEXT_LIBRARY, id, FW_TXT_CAPTION); }

WORD send_probe(HWND h, WORD fam) {
  set_word(h, FW_WW_FAMILY, fam);
  reset_state_words(h);
  return send(h, Kind::Get, FW_T_PROBE, kProbeTries);
}

void on_timer(HWND h) {
  if (g.transferring && g.fetch_wait > 0) {
    if (++g.fetch_wait > FW_FETCH_TICKS) give_up_fetch(h);
  } else if (g.transferring && g.poll_count > 0) {
    if (g.poll_count >= FW_POLL_TICKS) {
      reset(h, true);
    } else {
      const Target t = target_of(h);
      SNMPIF_POLL(t.ovid, g.instance, h, 1, &t.addrs, t.community,
                  MAKEINTRESOURCE(FW_T_IDENTITY + family(h)));
      ++g.poll_count;
    }
  }
  if (word(h, FW_WW_IDENTITY) == FW_T_IDENTITY_IDLE + family(h) && word(h, FW_WW_IDENTITY_OUT) == 0) {
    if (send(h, Kind::Get, FW_T_IDENTITY, kTries) == 0) {
      set_word(h, FW_WW_IDENTITY, static_cast<WORD>(FW_T_IDENTITY + family(h)));
      count_out(h, FW_WW_IDENTITY_OUT, 1);
    }
  }
}

void on_reply(HWND h, WORD id, const BYTE* values) {
  const WORD base = base_of(id);
  switch (base) {
    case FW_T_PROBE: take_probe(h); return;
    case FW_T_IFNUMBER: take_ifnumber(h, values); return;
    case FW_T_ADDRESS: take_address(h, values); return;
    case FW_T_IDENTITY:
      count_out(h, FW_WW_IDENTITY_OUT, -1);
      if (word(h, FW_WW_IDENTITY) == id) set_word(h, FW_WW_IDENTITY, static_cast<WORD>(FW_T_IDENTITY_IDLE + family(h)));
      take_identity(h, values);
      return;
    default: break;
  }
  if (in_chain(h, FW_WW_START, id)) {
    if (base == FW_T_START) {
      transfer_started(h);
    } else {
      count_out(h, FW_WW_START_OUT, -1);
      send_start_step(h, static_cast<WORD>(base + 1), g_path);
    }
  } else if (in_chain(h, FW_WW_RESET, id)) {
    count_out(h, FW_WW_RESET_OUT, -1);
    if (base == FW_T_ENABLE)
      send_reset_step(h, FW_T_SERVER);
    else
      set_word(h, FW_WW_RESET, static_cast<WORD>(FW_T_RESET_IDLE + family(h)));
  }
}

void on_failure(HWND h, WORD id) {
  if (id == FW_T_PROBE) {
    if (send_probe(h, FWLOADER_FAMILY2) != 0) end_window(h, FW_TXT_NO_FAMILY);
    return;
  }
  if (id == FW_T_PROBE + FWLOADER_FAMILY2) {
    end_window(h, FW_TXT_NO_FAMILY);
    return;
  }
  // A failed step of the start chain ends the chain, so that the next download may run it.
  if (in_chain(h, FW_WW_START, id)) {
    on_set_failed(h);
    return;
  }
  if (base_of(id) == FW_T_IDENTITY) count_out(h, FW_WW_IDENTITY_OUT, -1);
  set_word(h, FW_WW_IDENTITY, FW_T_IDENTITY_STOPPED);
  text_box(FW_TXT_STEP_FAILED);
  unregister(h);
  reset(h, false);
}

void on_set_failed(HWND h, WORD text) {
  set_word(h, FW_WW_START, static_cast<WORD>(FW_T_START_IDLE + family(h)));
  set_word(h, FW_WW_START_OUT, 0);
  text_box(text);
  unregister(h);
  reset(h, true);
}

void on_silence(HWND h, WORD id) {
  const WORD base = base_of(id);
  if (base == FW_T_PROBE) {
    end_window(h, FW_TXT_NO_ANSWER);
    return;
  }
  // The device may already be fetching the file.
  if (base == FW_T_START && in_chain(h, FW_WW_START, id)) {
    transfer_started(h);
    return;
  }
  text_box(FW_TXT_NO_ANSWER);
  reset(h, true);
}

void on_device_back(HWND h) {
  if (!g.transferring) return;
  g.transferring = false;
  g.poll_count = 0;
  const bool reset_idle = word(h, FW_WW_RESET) == FW_T_RESET_IDLE + family(h) && word(h, FW_WW_RESET_OUT) == 0;
  reset(h, true);
  if (reset_idle) send_reset_step(h, FW_T_ENABLE);
}

void on_file_status(HWND h, WORD code, LPARAM block) {
  g.fetch_wait = 0;  // the device has asked for the file
  if (block != 0) {
    SetDlgItemInt(h, FW_C_BLOCKS, static_cast<UINT>(block), FALSE);
    return;
  }
  unregister(h);
  if (code == 0xFFFF) {
    SetDlgItemText(h, FW_C_STATUS, "Waiting for device...");
    SetDlgItemText(h, FW_C_PROGRESS, "Processed blocks:");
    g.poll_count = 1;
  } else {
    reset(h, true);
  }
  text_box(code);
  SetFocus(h);
  SetCursor(g.saved_cursor);
}

void start_chain(HWND h, const std::string& path) {
  if (word(h, FW_WW_START) != FW_T_START_IDLE + family(h) || word(h, FW_WW_START_OUT) != 0) return;
  g_path = path;
  send_start_step(h, FW_T_ENABLE);
}

void unregister(HWND h) { FLSRV_UNREGISTER_CALLBACK(h); }

bool register_addresses(HWND h, const std::string& path) {
  const HGLOBAL table = word(h, FW_WW_TABLE);
  const auto* entries = static_cast<const DWORD*>(table ? GlobalLock(table) : nullptr);
  bool ok = true;
  for (int i = 0; entries && ok && i < word(h, FW_WW_ADDRESSES); ++i) {
    BYTE wire[4];
    netbytes::put_be32(wire, entries[i]);
    DWORD device;
    std::memcpy(&device, wire, 4);
    ok = FLSRV_REGISTER_CALLBACK(h, device) == 0;
  }
  if (entries) GlobalUnlock(table);
  // The devices may fetch the file the download names, and no other through this registration.
  return ok && FLSRV_OFFER_FILE(h, path.c_str()) == 0;
}

}  // namespace fwloader

// The tree group ("TreeGroupClass"): a name search ("Find->", an edit and the "List" of hits) above
// the MIB tree control, and the direct reading of the MIB database the search needs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <vista/vista.h>

#include "queryfns.h"
#include "text.h"

namespace {

// Runs a composite window that finds MIB objects by name and shows them in a tree. A search opens
// the dictionary in a db_VISTA task of its own, scans the MIB records for a prefix, fills the hit
// list and opens the tree at the first hit; text starting with a digit goes straight to the tree.
// Notifications from the tree update the edit and are passed on to the group's parent. The state
// of each group hangs on its window from WM_CREATE to WM_DESTROY, and list and tree take turns in
// the same area.
constexpr int MIB_RECORD_TYPE = 10000;
constexpr int MIB_RECORD_SIZE = 278;
constexpr int NAME_OFFSET = 192;
constexpr WORD FLAG_COMPILING = 1, FLAG_LIST_SHOWN = 2;

// Allocated in WM_CREATE, stored at window offset 0 and deleted in WM_DESTROY. The handles are
// child windows, which the group does not outlive. The path is used by the name search; the
// instance is kept because a rebuild creates a new tree long after WM_CREATE.
struct GroupState {
  HWND find = 0, edit = 0, list_button = 0, list = 0, tree = 0;
  WNDPROC edit_proc = nullptr;
  WORD flags = 0;
  std::string path;  // the MIB dictionary
  VISTA_ERRORPROC error_proc = nullptr;
  int row_height = 20;
  HINSTANCE instance = 0;
};

// Lives on the stack of TREEGROUPCLASSCREATE. That is enough because CreateWindow sends WM_CREATE
// before it returns, and what is needed later is copied into the state there.
struct CreateParams {
  const char* start;
  int row_height;
};

GroupState* state_of(HWND hwnd) { return reinterpret_cast<GroupState*>(GetWindowPtr(hwnd, 0)); }

// The text is valid only while SendMessage runs, so a parent that wants to keep it must copy it.
// The counter is shared by all groups and wraps after 65535.
void report(HWND hwnd, const std::string& text) {
  static WORD counter = 0;
  SendMessage(GetParent(hwnd), TREEGROUP_REPORT, ++counter, reinterpret_cast<LPARAM>(text.c_str()));
}

// WIN.INI may name a private ini file, whose data path comes first; without one, or when it has no
// path, WIN.INI's own entry is used. A path of C:\OV gives C:\OV\DBMIB.DBD, and no path at all
// leaves the bare file name.
std::string dictionary_path() {
  char ini[144] = {}, dir[144] = {};
  GetProfileString("Openview", "OVINISTRING", "", ini, sizeof ini);
  if (ini[0]) GetPrivateProfileString("Openview", "DefaultDataPath", "", dir, sizeof dir, ini);
  if (!dir[0]) GetProfileString("Openview", "DefaultDataPath", "", dir, sizeof dir);
  std::string p = dir;
  if (!p.empty() && p.back() != '\\') p += '\\';
  return p + "DBMIB.DBD";
}

void layout(HWND hwnd, GroupState* s, int cx, int cy) {
  HDC hdc = GetDC(hwnd);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  ReleaseDC(hwnd, hdc);
  // Widths scale with the font: an average width of 8 gives c = 10, so at cx = 300 Find takes 0 to
  // 70, the edit 70 to 250 and List 250 to 300. The list and the tree get the same rectangle below
  // that row.
  const int c = tm.tmAveCharWidth * 5 / 4, h = s->row_height;
  MoveWindow(s->find, 0, 0, 7 * c, h, TRUE);
  MoveWindow(s->list_button, std::max(0, cx - 5 * c), 0, 5 * c, h, TRUE);
  MoveWindow(s->edit, 7 * c, 0, std::max(0, cx - 12 * c), h, TRUE);
  MoveWindow(s->list, 0, h, cx, std::max(0, cy - h), TRUE);
  MoveWindow(s->tree, 0, h, cx, std::max(0, cy - h), TRUE);
}

// The flag has to follow the visible window, because the List button toggles by it.
void show_list(GroupState* s, bool list) {
  ShowWindow(s->list, list ? SW_SHOW : SW_HIDE);
  ShowWindow(s->tree, list ? SW_HIDE : SW_SHOW);
  s->flags = list ? (s->flags | FLAG_LIST_SHOWN) : (s->flags & ~FLAG_LIST_SHOWN);
}

std::string edit_text(HWND edit) {
  char text[256] = {};
  GetWindowText(edit, text, sizeof text);
  return text;
}

// The name part of a search text or of a hit line: up to "*" or "=".
std::string name_part(std::string t) {
  const size_t cut = t.find_first_of("*=");
  if (cut != std::string::npos) t.resize(cut);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Adds "name=dotted OID" for every MIB record whose name begins with prefix; the number of hits, or
// -1 when the database does not open.
int search(HWND hwnd, GroupState* s, const std::string& prefix) {
  // This task block belongs to the search alone, so every way out has to go through CLOSEMIB.
  BYTE task[VISTA_TASK_BLOCK_SIZE] = {};
  if (!OPENMIB(task, s->path.c_str(), "s", FALSE)) {
    // OPENMIB can fail after it has opened the task, so the task is closed here as well.
    CLOSEMIB(task);
    return -1;
  }
  if (s->error_proc) SETERRORMIB(task, s->error_proc);
  HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
  int hits = 0;
  BYTE rec[MIB_RECORD_SIZE];
  for (int st = RECFRST(MIB_RECORD_TYPE, task, VISTA_CURRENT_DATABASE); st == vista::S_OKAY;
       st = RECNEXT(task, VISTA_CURRENT_DATABASE)) {
    // A record that can't be read is skipped; the scan itself ends at the first status other than
    // S_OKAY from RECFRST or RECNEXT.
    if (RECREAD(rec, task, VISTA_CURRENT_DATABASE) != vista::S_OKAY) continue;
    const char* name = reinterpret_cast<const char*>(rec + NAME_OFFSET);
    // A name may fill its 64 bytes without a zero, hence the bounded length. An empty prefix, as
    // from a lone "*", matches every record.
    const size_t len = strnlen(name, OIDTOOLS_NAME);
    if (len < prefix.size() || std::memcmp(name, prefix.data(), prefix.size()) != 0) continue;
    int32_t current = 0;
    // The current record is saved before the QUERYFNS lookups and put back by CRSET and RECSET
    // after them, so that RECNEXT goes on from this record whatever the lookups moved.
    CRGET(&current, task, VISTA_CURRENT_DATABASE);
    std::string n(name, len);
    LONG oid[OIDTOOLS_MAX_SUBIDS] = {};
    int16_t count = 0;
    const DWORD key = GETKEYBYNAME(n.data());
    // When the name has no key, count stays 0 and the hit is listed without sub-identifiers.
    if (key) GETMIBOID(key, &count, oid, OIDTOOLS_MAX_SUBIDS);
    DWORD subids[OIDTOOLS_MAX_SUBIDS];
    for (int i = 0; i < count; ++i) subids[i] = static_cast<DWORD>(oid[i]);
    const std::string line = n + "=" + oidtools::dotted(subids, count);
    CRSET(&current, task, VISTA_CURRENT_DATABASE);
    RECSET(MIB_RECORD_TYPE, task, VISTA_CURRENT_DATABASE);
    const LRESULT at = SendMessage(s->list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    // A full list box ends the scan, but the hits already added are kept and counted, so the first
    // one still opens.
    if (at == LB_ERR || at == LB_ERRSPACE) {
      report(hwnd, "List Box Full - Incomplete Search.");
      break;
    }
    ++hits;
  }
  SetCursor(old);
  CLOSEMIB(task);
  return hits;
}

void find(HWND hwnd, GroupState* s) {
  const std::string text = edit_text(s->edit);
  if (text.empty()) return;
  // Taken before the compiling check, because an OID is resolved by the tree and needs no scan of
  // the dictionary.
  if (text[0] >= '0' && text[0] <= '9') {
    show_list(s, false);
    SendMessage(s->tree, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return;
  }
  const std::string prefix = name_part(text);
  if (s->flags & FLAG_COMPILING) {
    report(hwnd, "Sorry, can't search while compiling.");
    return;
  }
  SendMessage(s->list, LB_RESETCONTENT, 0, 0);
  const int hits = search(hwnd, s, prefix);
  // A single hit is opened directly, so the list is offered only from two hits on. A result of -1,
  // a database that did not open, is reported below like no hits.
  EnableWindow(s->list_button, hits >= 2);
  show_list(s, false);
  if (hits <= 0) {
    report(hwnd, "Can't find: " + text);
    return;
  }
  char first[128] = {};
  // The list box is created without LBS_SORT, so item 0 is the first record found, not the first
  // by alphabet.
  SendMessage(s->list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
  const std::string name = name_part(first);
  if (!SendMessage(s->tree, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>(name.c_str()))) report(hwnd, "Can't find: " + text);
}

HWND make_tree(HWND hwnd, GroupState* s, const char* start) {
  RECT r{};
  // A replacement tree takes the place of the old one, converted from screen to client
  // coordinates. In WM_CREATE there is no tree yet; the rectangle stays empty and layout sizes the
  // new window.
  if (s->tree) {
    GetWindowRect(s->tree, &r);
    ScreenToClient(hwnd, reinterpret_cast<POINT*>(&r.left));
    ScreenToClient(hwnd, reinterpret_cast<POINT*>(&r.right));
  }
  return TREECLASSCREATE(hwnd, s->instance, TREEGROUP_TREE, r.left, r.top, r.right - r.left, r.bottom - r.top, start);
}

}  // namespace

extern "C" {

// The edit keeps no state of its own and reaches the group's through its parent. Enter starts the
// search on WM_CHAR, and the matching WM_KEYDOWN is swallowed so that the edit never sees the key.
LRESULT SRCHWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const HWND group = GetParent(hwnd);
  GroupState* s = state_of(group);
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  if (msg == WM_CHAR && wp == VK_RETURN) {
    find(group, s);
    return 0;
  }
  if (msg == WM_KEYDOWN && wp == VK_RETURN) return 0;
  return CallWindowProc(s->edit_proc, hwnd, msg, wp, lp);
}

LRESULT TREEGROUPCLASSWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  GroupState* s = state_of(hwnd);
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
      const auto* params = static_cast<const CreateParams*>(cs->lpCreateParams);
      s = new GroupState;
      s->instance = cs->hInstance;
      s->row_height = params && params->row_height > 0 ? params->row_height : 20;
      s->path = dictionary_path();
      // Stored before the children exist, because their messages, and those of the subclassed
      // edit, look the state up through this window.
      SetWindowPtr(hwnd, 0, reinterpret_cast<LRESULT>(s));
      auto child = [&](const char* cls, const char* text, DWORD style, int id) {
        return CreateWindow(cls, text, WS_CHILD | style, 0, 0, 10, 10, hwnd,
                            static_cast<HMENU>(id), cs->hInstance, nullptr);
      };
      s->find = child("button", "Find->", WS_VISIBLE | BS_PUSHBUTTON, TREEGROUP_FIND);
      s->edit = child("edit", "", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, TREEGROUP_EDIT);
      s->list_button = child("button", "List", WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, TREEGROUP_LISTBTN);
      s->list = child("listbox", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, TREEGROUP_LIST);
      if (!s->find || !s->edit || !s->list_button || !s->list) return -1;
      SendMessage(s->edit, EM_LIMITTEXT, 255, 0);
      s->edit_proc = SubclassWindow(s->edit, SRCHWNDPROC);
      s->tree = make_tree(hwnd, s, nullptr);
      if (!s->tree) return -1;
      layout(hwnd, s, cs->cx, cs->cy);
      if (params && params->start && *params->start)
        SendMessage(s->tree, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>(params->start));
      return 0;
    }
    case WM_SIZE:
      if (s) layout(hwnd, s, LOWORD(lp), HIWORD(lp));
      return 0;
    case WM_COMMAND:
      if (!s) break;
      if (wp == TREEGROUP_FIND) {
        find(hwnd, s);
      } else if (wp == TREEGROUP_LISTBTN) {
        show_list(s, !(s->flags & FLAG_LIST_SHOWN));
      } else if (wp == TREEGROUP_LIST) {
        // In this message layout wp holds only the child id and the notification code is the high
        // word of lp.
        const int code = static_cast<int16_t>(HIWORD(lp));
        const LRESULT at = SendMessage(s->list, LB_GETCURSEL, 0, 0);
        char line[128] = {};
        if (at >= 0) SendMessage(s->list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(line));
        if (code == LBN_SELCHANGE) {
          // The whole hit line goes into the edit; a later Find cuts it at "=" again, so
          // "sysDescr=1.3.6.1.2.1.1.1" searches for "sysDescr".
          SetWindowText(s->edit, line);
        } else if (code == LBN_DBLCLK && line[0]) {
          const std::string name = name_part(line);
          SendMessage(s->tree, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>(name.c_str()));
          show_list(s, false);
        }
      }
      return 0;
    case TREE_NOTIFY_NAME:
      if (s) SetWindowText(s->edit, reinterpret_cast<const char*>(lp));
      return SendMessage(GetParent(hwnd), msg, wp, lp);
    case TREE_NOTIFY_OID:
      if (s) {
        const auto* record = reinterpret_cast<const BYTE*>(lp);  // count, then the sub-identifiers
        const int n = static_cast<int>(std::min<DWORD>(oidtools::subid_at(record, 0), OIDTOOLS_RECORD_SUBIDS));
        // The OID is appended to what the edit holds, so the tree has to send TREE_NOTIFY_NAME
        // first: "sysDescr" then becomes "sysDescr=1.3.6.1.2.1.1.1". The count was cut to 33, the
        // most a record holds.
        std::string t = edit_text(s->edit) + "=" + oidtools::dotted(record + 4, n);
        if (t.size() > 255) t.resize(255);
        SetWindowText(s->edit, t.c_str());
      }
      return SendMessage(GetParent(hwnd), msg, wp, lp);
    case TREE_NOTIFY_KIND:
    case TREE_NOTIFY_FLAGS:
    case TREE_NOTIFY_TYPE:
    case OIDTOOLS_DRAG_DROPPED: return SendMessage(GetParent(hwnd), msg, wp, lp);
    case TREE_OPEN_AT:
      if (!s) return 0;
      show_list(s, false);
      return SendMessage(s->tree, msg, wp, lp);
    case TREEGROUP_COMPILING_ON:
      if (s) s->flags |= FLAG_COMPILING;
      return 0;
    case TREEGROUP_COMPILING_OFF:
      if (s) s->flags &= ~FLAG_COMPILING;
      return 0;
    case TREEGROUP_SET_PATH:
      if (s && lp) s->path = reinterpret_cast<const char*>(lp);
      return 0;
    case TREEGROUP_SET_ERRORPROC:
      if (s) s->error_proc = reinterpret_cast<VISTA_ERRORPROC>(lp);
      return 0;
    case TREEGROUP_REBUILD:
      if (s) {
        // The calling task's database is closed and opened again before the new tree is made, so
        // that the tree reads the reopened one.
        STOPDB();
        STARTDB();
        const HWND old = s->tree;
        s->tree = make_tree(hwnd, s, nullptr);
        DestroyWindow(old);
        show_list(s, false);
      }
      return 0;
    case WM_DESTROY:
      if (s) {
        // Cleared first: messages that arrive while the children are being destroyed then find no
        // state and fall through to DefWindowProc instead of using deleted memory.
        SetWindowPtr(hwnd, 0, 0);
        if (IsWindow(s->tree)) DestroyWindow(s->tree);
        delete s;
      }
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND TREEGROUPCLASSCREATE(HWND parent, HINSTANCE instance, int id, int x, int y, int cx, int cy, LPCSTR start,
                          int row_height) {
  CreateParams params{start, row_height};
  return CreateWindow(OIDTOOLS_GROUP_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, cx, cy, parent,
                      static_cast<HMENU>(id), instance, &params);
}

// Opens the task, points both db_VISTA paths at the dictionary's directory and opens the database;
// a null mode means "s". On FALSE the task may already be open, so the caller still has to call
// CLOSEMIB.
BOOL OPENMIB(void* task, LPCSTR dictionary, LPCSTR mode, BOOL create) {
  if (!task || !dictionary) return FALSE;
  std::string dir = dictionary;
  const size_t slash = dir.find_last_of('\\');
  // "C:\OV\DBMIB.DBD" gives "C:\OV"; a bare file name gives an empty directory.
  dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
  char user[16];
  std::snprintf(user, sizeof user, "%X", static_cast<unsigned>(GetTickCount()));
  if (OPENTASK(task) != vista::S_OKAY || FIRSTPATH(dir.c_str(), task) != vista::S_OKAY || SECONDPATH(dir.c_str(), task) != vista::S_OKAY ||
      USERID(user, task) != vista::S_OKAY)
    return FALSE;
  // A new database is initialized under an exclusive open, then closed, so that the open below can
  // use the mode the caller asked for.
  if (create) {
    if (FIRSTOPEN(dictionary, "x", task) != vista::S_OKAY) return FALSE;
    const bool made = INITIALIZE(task, VISTA_CURRENT_DATABASE) == vista::S_OKAY;
    CLOSEALL(task);
    if (!made) return FALSE;
  }
  return FIRSTOPEN(dictionary, mode ? mode : "s", task) == vista::S_OKAY;
}

BOOL CLOSEMIB(void* task) {
  if (!task) return FALSE;
  CLOSEALL(task);
  CLOSETASK(task);
  return TRUE;
}

BOOL SETERRORMIB(void* task, void (*proc)(int, char*)) {
  if (task) SETERROR(proc, task);
  return TRUE;
}

}  // extern "C"

// OIDBROWS: browses an agent's MIB. The user picks a node of the MIB tree, walks the agent under it
// with get-next, reads the answers as "name.instance  <tab>value" lines, sets one object, copies or
// drags an answer, saves, reopens and prints the view as a tree file (".tre"), and opens up to five
// windows. Command line: the agent's IP address and community, separated by the first blank.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <commdlg.h>
#include <windows.h>

#include "appenrol/appenrol.h"
#include "handylib.h"
#include "oidbrows_ids.h"
#include "oidtools.h"
#include "queryfns.h"
#include "snmpif.h"

namespace {

// Drives a MIB walk through window messages: step sends one get-next, its reply reaches
// OIDBROWSWINDPROC, and walk_reply adds a line and sends the next step until the answer leaves the
// subtree, a request fails or the user stops. The tree control reports the picked node by
// notifications, which fill the WindowState that start_query, set_object and show_details read.
// That state hangs on the window's extra bytes from open_window to WM_DESTROY. The visible
// response list and a hidden list of OIDs are kept in step by index. WinMain starts the MIB
// database before the first window and stops it after the last.
constexpr char CLASS_NAME[] = "morvaneoidbrows";
constexpr char CAPTION[] = "Morvane OidBrows";
constexpr char MESSAGE_CAPTION[] = "OidBrows Message";
constexpr char INI_FILE[] = "OidBrows.ini";
constexpr char SETTINGS[] = "OidBrowsSettings";
constexpr char HELP_NAME[] = "oidbrows";
constexpr int MAX_WINDOWS = 5;
// Request ids given to SNMPIF; they come back as wParam of the replies, which is how the window
// procedure tells a walk from a set.
constexpr WORD WALK_ID = 100, SET_ID = 101;
constexpr int WALK_TAIL_SIZE = 62;  // sub-identifiers of the returned OID's field
// The value follows a 4-byte count and 62 sub-identifiers of 4 bytes, so it begins at byte 252 of
// the reply.
constexpr int WALK_VALUE_OFFSET = 4 + 4 * WALK_TAIL_SIZE;
constexpr int VALUE_TEXT = 2003;
constexpr int MAX_SUBIDS = OIDTOOLS_MAX_SUBIDS;
constexpr int TEXT_SET_FAILED = 9012;
constexpr int TEXT_NO_INSTANCE = 9010;

// An object identifier of fixed capacity; just the first n entries of subids count, and n must not
// exceed MAX_SUBIDS.
struct Oid {
  int n = 0;
  DWORD subids[MAX_SUBIDS] = {};
  bool starts_with(const Oid& p) const { return p.n <= n && std::equal(p.subids, p.subids + p.n, subids); }
};

// The state of one browser window, allocated in open_window and deleted in WM_DESTROY.
struct WindowState {
  std::string file;
  char ip[16] = {};
  char community[64] = {};
  ST_SNMPIF_ADDRS addrs{};
  // node follows the tree's selection. root is the copy a query was started from, so picking
  // another node during a walk doesn't move its end; current is the name the next step asks from.
  Oid node, root, current;
  std::string node_name, node_oid_text, query_name;
  std::string set_object, set_value;
  // Stays -1 until the tree reports a kind, which keeps start_query from running without a node.
  int node_kind = -1;
  WORD node_type = 0, node_flags = 0;
  // Stop clears this while a step may still be out; query_open stays set until the End line is
  // due.
  bool running = false;
  bool query_open = false;  // between the Begin and the End line
  int walk_pending = 0;     // walk steps sent and not yet answered
  int walk_stale = 0;       // answers still to come for a query that has ended
  Oid long_name;            // the first 48 sub-identifiers of the last answer's longer name
  bool long_answer = false; // the last answer's name was longer than 48 sub-identifiers
  int skipped = 0;          // such names stepped past in this query
  bool has_agent = false;   // an agent was named (command line, settings, agent bar or tree file)
  // The selected response and its OID. Picking a writable tree node also sets chosen_oid, so the
  // two need not belong together.
  std::string chosen_line, chosen_oid;
  // oids is the hidden list: entry i holds the OID of line i in list.
  HWND bar = 0, group = 0, list = 0, oids = 0;
  POINT first_size{};
};

// Open windows of this program; the limit in open_window and the quit in WM_DESTROY both rest on
// it.
int g_windows = 0;
HINSTANCE g_instance = 0;

// Null before open_window has stored the state and again once WM_DESTROY has cleared it; callers
// must expect both.
WindowState* state_of(HWND hwnd) { return reinterpret_cast<WindowState*>(GetWindowPtr(hwnd, 0)); }

std::string dotted(const DWORD* s, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += (i ? "." : "") + std::to_string(s[i]);
  return t;
}

std::string window_caption(HWND hwnd) {
  char c[160] = {};
  GetWindowText(hwnd, c, sizeof c);
  return c;
}

void box(HWND hwnd, const std::string& text, const char* caption = nullptr) {
  // Without a caption of its own the box takes the window's, which tells apart several open
  // browsers with different agents.
  MessageBox(hwnd, text.c_str(), caption ? caption : window_caption(hwnd).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void string_box(HWND hwnd, int id) {
  char text[128] = {};
  LoadString(g_instance, static_cast<UINT>(id), text, sizeof text);
  box(hwnd, text);
}

std::string item_text(HWND hwnd, int id) {
  char t[256] = {};
  GetDlgItemText(hwnd, id, t, sizeof t);
  return t;
}

std::string list_line(HWND list, int i) {
  // The length excludes the terminator, hence the extra byte below. An index outside the list
  // gives LB_ERR and so an empty string.
  const LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n == LB_ERR) return {};
  std::string s(static_cast<size_t>(n) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(std::strlen(s.c_str()));
  return s;
}

// Adds a line to the response list and its OID to the hidden list; false when the list is full.
bool add_line(WindowState* s, const std::string& line, const std::string& oid) {
  const LRESULT at = SendMessage(s->list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  if (at == LB_ERR || at == LB_ERRSPACE) return false;
  // If the hidden list refuses the OID, the visible line is taken out again; otherwise later lines
  // would be paired with the wrong OIDs.
  if (SendMessage(s->oids, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(oid.c_str())) < 0) {
    SendMessage(s->list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    return false;
  }
  return true;
}

// The query's status line: how many names it could not hold and stepped past.
void show_skipped(HWND hwnd, int n) {
  std::string t;
  if (n > 0) t = "Skipped " + std::to_string(n) + (n == 1 ? " OID" : " OIDs") + " over 48 sub-ids";
  SetDlgItemText(hwnd, IDC_WALK_STATUS, t.c_str());
}

void count_up(HWND hwnd) {
  BOOL ok = FALSE;
  // The label itself stores the count. Text that is no number counts as 0, and Clear resets it by
  // writing "0".
  const UINT n = GetDlgItemInt(hwnd, IDC_RESPONSE_COUNT, &ok, FALSE);
  SetDlgItemInt(hwnd, IDC_RESPONSE_COUNT, (ok ? n : 0) + 1, FALSE);
}

// "name.instance" of an OID: the longest prefix the MIB database knows, then the rest.
std::string object_text(const std::string& oid_text) {
  char name[OIDTOOLS_NAME] = {}, instance[600] = {};
  // An OID without a known prefix stays in numbers. With sysName in the database,
  // 1.3.6.1.2.1.1.5.0 becomes "sysName.0".
  if (!MIBFINDOIDNAME(oid_text.c_str(), name, instance)) return oid_text;
  return instance[0] ? std::string(name) + "." + instance : std::string(name);
}

// The name and value parts of a response line.
void split_line(const std::string& line, std::string* object, std::string* value) {
  // Cuts at the first blank or tab and skips the run after it: "sysName.0  \tgate one" gives
  // "sysName.0" and "gate one". Blanks inside the value survive; a line without any is all object.
  const size_t blank = line.find_first_of(" \t");
  *object = line.substr(0, blank);
  if (blank == std::string::npos) {
    value->clear();
    return;
  }
  const size_t v = line.find_first_not_of(" \t", blank);
  *value = v == std::string::npos ? std::string() : line.substr(v);
}

// The OID of a restored line: its object's OID and the instance after the name.
std::string oid_of_line(const std::string& line) {
  std::string object, value;
  split_line(line, &object, &value);
  // An object that doesn't begin with a letter is a numeric OID or the dashes of a Begin or End
  // line, and is returned as it stands.
  if (object.empty() || !std::isalpha(static_cast<unsigned char>(object[0]))) return object;
  const size_t dot = object.find('.');
  // The database fills 16-bit words, two for each 32-bit number: a count, then the
  // sub-identifiers. The copy below turns them back into DWORDs.
  int16_t words[2 * (1 + OIDTOOLS_RECORD_SUBIDS)] = {};
  if (!MIBFINDNAMEOID(words, object.substr(0, dot).c_str())) return {};
  DWORD buf[1 + OIDTOOLS_RECORD_SUBIDS];
  std::memcpy(buf, words, sizeof buf);
  std::string t = dotted(buf + 1, static_cast<int>(std::min<DWORD>(buf[0], OIDTOOLS_RECORD_SUBIDS)));
  // The instance is appended with its dot, so "sysName.0" gives the OID of sysName followed by
  // ".0".
  return dot == std::string::npos ? t : t + object.substr(dot);
}

// ---- The walk ------------------------------------------------------------------------------------

void end_query(HWND hwnd, WindowState* s) {
  s->running = false;
  // Several paths lead here; this check lets a query write its End line and restore the buttons
  // once.
  if (!s->query_open) return;
  s->query_open = false;
  // Steps still unanswered belong to the query that ends now. The window procedure discards that
  // many replies, so they can't be taken for answers to a later query.
  s->walk_stale = s->walk_pending;
  add_line(s, "-------------  End Query:  " + s->query_name + " ------------", "");
  EnableWindow(GetDlgItem(hwnd, IDC_QUERY), TRUE);
  EnableWindow(GetDlgItem(hwnd, IDC_STOP), FALSE);
}

void step(HWND hwnd, WindowState* s) {
  // The request is a flat list: two leading numbers, the second being the count of variables, then
  // for each variable its OID length, sub-identifiers, type and size.
  std::vector<LONG> t = {0, 2};
  for (int v = 0; v < 2; ++v) {
    // Both variables ask from the same OID. The first brings back the name, in the 62
    // sub-identifiers that WALK_VALUE_OFFSET steps over, and the second the value.
    t.push_back(s->current.n);
    for (int i = 0; i < s->current.n; ++i) t.push_back(static_cast<LONG>(s->current.subids[i]));
    t.push_back(v == 0 ? 10 : 11);
    t.push_back(v == 0 ? WALK_TAIL_SIZE : 250);
  }
  char community[64] = {};
  // Read from the agent bar at each step, since s->community holds just the text the window
  // started with.
  MIBTITLECOMMUNEGET(s->bar, community);
  if (SNMPIF_GETNEXT_32(WALK_ID, g_instance, hwnd, 2, &s->addrs, community, t.data(), nullptr, 0) != 0)
    end_query(hwnd, s);  // nothing went out, so no reply will end it
  else
    ++s->walk_pending;
}

void start_query(HWND hwnd, WindowState* s) {
  // A picked node with a kind of 0 to 5 is required. After Stop, running is already false, but the
  // Query button stays disabled until end_query has closed the old query.
  if (s->node_kind < 0 || s->node_kind > 5 || s->running) return;
  if (!s->has_agent) {
    box(hwnd, "Choose the agent to query first.");
    return;
  }
  s->root = s->current = s->node;
  s->query_name = s->node_name;
  // Both flags must be set before step: if nothing can be sent, step calls end_query at once, and
  // that writes the End line just for an open query.
  s->running = s->query_open = true;
  s->skipped = 0;
  s->long_answer = false;
  show_skipped(hwnd, 0);
  EnableWindow(GetDlgItem(hwnd, IDC_QUERY), FALSE);
  EnableWindow(GetDlgItem(hwnd, IDC_STOP), TRUE);
  add_line(s, "------------- Begin Query: " + s->query_name + " ------------", "");
  step(hwnd, s);
}

// Reads byte by byte, so p needs no alignment: 01 02 00 00 gives 513. The cast on the top byte
// keeps a value of 128 or more from being shifted into the sign of an int.
DWORD le32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }

// Handles one answer: a count, room for 62 sub-identifiers, then the value record. Each path
// either ends the query or sends exactly one further step.
void walk_reply(HWND hwnd, WindowState* s, const BYTE* result) {
  Oid got;
  got.n = static_cast<int>(le32(result));
  // long_answer comes from the SNMPIF_MSG_PKTRESPONSE of the same step, so that message has to be
  // handled before this one.
  if (got.n == 0 && s->long_answer) {
    // A name too long to hold or to ask from: the walk goes on after everything that begins with its
    // first 48 sub-identifiers, and the status line counts it.
    s->long_answer = false;
    Oid next = s->long_name;
    // The same two ends as for a name of normal length: the user stopped, or the answer lies
    // outside the subtree.
    if (!s->running || !next.starts_with(s->root)) {
      end_query(hwnd, s);
      return;
    }
    while (next.n > 0 && next.subids[next.n - 1] == 0xFFFFFFFFu) --next.n;
    if (next.n <= s->root.n) {  // nothing of the subtree lies after it
      end_query(hwnd, s);
      return;
    }
    // Names that begin with the old prefix sort before the raised one, so the next answer can't be
    // one of them.
    ++next.subids[next.n - 1];
    show_skipped(hwnd, ++s->skipped);
    s->current = next;
    step(hwnd, s);
    return;
  }
  if (got.n == 0) {  // an empty name: nothing to walk on from
    end_query(hwnd, s);
    return;
  }
  // The reply's field has room for more sub-identifiers than Oid holds; without the limit the loop
  // would write past subids.
  if (got.n > MAX_SUBIDS) got.n = MAX_SUBIDS;
  for (int i = 0; i < got.n; ++i) got.subids[i] = le32(result + 4 + 4 * i);
  // Stop takes effect here: the answer that was still on its way is dropped and the End line
  // written. Get-next runs on past the subtree, so a name outside root means the walk is complete.
  if (!s->running || !got.starts_with(s->root)) {
    end_query(hwnd, s);
    return;
  }
  s->current = got;
  const std::string oid = dotted(got.subids, got.n);
  const std::string object = object_text(oid);
  // The instance is cut off so that the comparison below works for any row of the table.
  const std::string name = object.substr(0, object.find('.'));
  const bool bits = name == "dot1dStaticAllowedToGoTo" || name == "mvBridgeSdbEnetIOAllowedToGoTo";
  std::vector<char> value(VALUE_TEXT);
  MIBDCITORESULTSTRING(value.data(), reinterpret_cast<const SNMP_VALUE_RECORD*>(result + WALK_VALUE_OFFSET), bits,
                       VALUE_TEXT);
  // The blanks before the tab are what split_line cuts at; the object text itself must therefore
  // hold none.
  if (add_line(s, object + "  \t" + value.data(), oid)) {
    count_up(hwnd);
  } else {
    box(hwnd, "Maximum Number of Responses Reached, Stopping Query.   ");
    // The query isn't closed here. The step below still goes out, and its reply finds running
    // cleared and reaches end_query, which restores the buttons.
    s->running = false;
  }
  step(hwnd, s);
}

// ---- Set -----------------------------------------------------------------------------------------

void set_object(HWND hwnd, WindowState* s) {
  // Kept in the state because set_reply names them in its message, when the edit fields may
  // already show something else.
  s->set_object = item_text(hwnd, IDC_OBJECT);
  s->set_value = item_text(hwnd, IDC_VALUE);
  const size_t cut = s->set_object.find_first_of(". ");
  const std::string name = s->set_object.substr(0, cut);
  char known[OIDTOOLS_NAME] = {}, instance[600] = {};
  // The typed name must be that of the chosen line or tree node. Instance and value may be edited
  // freely, but another object has to be chosen first.
  MIBFINDOIDNAME(s->chosen_oid.c_str(), known, instance);
  if (name.empty() || name != known) {
    box(hwnd, "The Mib Object Name is Unknown or Ambiguous.");
    return;
  }
  MIB_OBJECT_RECORD rec{};
  std::strncpy(rec.name, name.c_str(), OIDTOOLS_NAME - 1);
  // The lookup by name supplies the object's OID, its length and its type, from which the request
  // is built.
  if (!GET_OBJECT(&rec, MOVE_BY_NAME)) {
    string_box(hwnd, 9009);
    return;
  }
  DWORD inst[OIDTOOLS_RECORD_SUBIDS];
  // An instance counts only if a dot follows the name directly; "sysName 0" has none and is
  // refused below.
  const int k = cut != std::string::npos && s->set_object[cut] == '.'
                    ? MIBSTRINGTOOID(s->set_object.substr(cut + 1).c_str(), inst)
                    : 0;
  // A tree node puts the bare name into the field, so even a scalar needs its ".0" typed. Object
  // and instance together must fit into MAX_SUBIDS.
  if (k <= 0 || static_cast<int>(rec.count) + k > MAX_SUBIDS) {
    string_box(hwnd, TEXT_NO_INSTANCE);
    return;
  }
  BYTE value[512] = {};
  // Only a text may be empty; any other value that gives nothing is refused.
  const int16_t made = MIBDCISETVALUE(s->set_value.c_str(), value, rec.type);
  if (made < 0 || (made == 0 && rec.type != MIB_TYPE_OCTETSTRING && rec.type != MIB_TYPE_DISPLAYSTRING)) {
    string_box(hwnd, TEXT_SET_FAILED);
    return;
  }
  // Same layout as in step, with one variable. For sysName.0 the length is 8 + 1 = 9: the object's
  // sub-identifiers, then the instance.
  std::vector<LONG> t = {0, 1, static_cast<LONG>(rec.count) + k};
  for (DWORD i = 0; i < rec.count; ++i) t.push_back(static_cast<LONG>(rec.oid[i]));
  for (int i = 0; i < k; ++i) t.push_back(static_cast<LONG>(inst[i]));
  t.push_back(MIBCONVERTTYPE(rec.type));
  t.push_back(250);
  char community[64] = {};
  MIBTITLECOMMUNEGET(s->bar, community);
  // Zero means the request is out. Set then stays disabled until set_reply, so set_object and
  // set_value still describe the request being answered.
  if (SNMPIF_SET_32(SET_ID, g_instance, hwnd, 1, &s->addrs, community, t.data(), value, nullptr, 0) == 0)
    EnableWindow(GetDlgItem(hwnd, IDC_SET), FALSE);
}

void set_reply(HWND hwnd, WindowState* s, UINT msg, LPARAM lp) {
  if (msg == SNMPIF_MSG_RECEIVEPKT) {
    box(hwnd, "Successfully Set:  " + s->set_object + "  to:  " + s->set_value);
  } else if (msg == SNMPIF_MSG_SETFAILED) {
    // The error status travels in the low word of lParam.
    const unsigned long status = LOWORD(lp);
    // 2 to 5 are the SNMPv1 errors noSuchName, badValue, readOnly and genErr; others show just the
    // number. Each format must keep its single %lu, as one unsigned long is passed.
    const char* format = status == 2   ? "SNMP set failure [%lu], OID unknown or invalid instance."
                         : status == 3 ? "SNMP set failure [%lu], Invalid data for set request."
                         : status == 4 ? "SNMP set failure [%lu], Invalid Community Name or the OID is read-only."
                         : status == 5 ? "SNMP set failure [%lu], General Error."
                                       : "SNMP set failure [%lu]";
    char text[128];
    std::snprintf(text, sizeof text, format, status);
    box(hwnd, text);
  } else {
    // Both SNMPIF_MSG_FAILURE and SNMPIF_MSG_NORESPONSE arrive here.
    box(hwnd, "Timeout -- Device Not Responding to Set Request.");
  }
  EnableWindow(GetDlgItem(hwnd, IDC_SET), TRUE);
}

// ---- Responses, copy and drop --------------------------------------------------------------------

void choose_line(HWND hwnd, WindowState* s) {
  const LRESULT at = SendMessage(s->list, LB_GETCURSEL, 0, 0);
  // Without a selection the list returns a negative code, and the earlier choice stays.
  if (at < 0) return;
  s->chosen_line = list_line(s->list, static_cast<int>(at));
  // The same index in the hidden list gives the full numeric OID, which the visible text may not
  // show.
  s->chosen_oid = list_line(s->oids, static_cast<int>(at));
  std::string object, value;
  split_line(s->chosen_line, &object, &value);
  SetDlgItemText(hwnd, IDC_OBJECT, object.c_str());
  SetDlgItemText(hwnd, IDC_VALUE, value.c_str());
  // Details needs a named object, so it is off for Begin and End lines, which start with a dash,
  // and for OIDs left in numbers.
  EnableWindow(GetDlgItem(hwnd, IDC_DETAILS), !s->chosen_line.empty() && std::isalpha(static_cast<unsigned char>(s->chosen_line[0])));
}

// Copies text into a fixed array, cut to N - 1 characters and terminated. N is deduced, so it
// takes real arrays and no pointers.
template <size_t N>
void put_field(char (&field)[N], const std::string& text) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

void copy_line(HWND hwnd, WindowState* s) {
  if (s->chosen_line.empty()) return;
  OIDTOOLS_VIEWREC v{};
  std::string object, value;
  split_line(s->chosen_line, &object, &value);
  const size_t dot = object.find('.');
  put_field(v.mibRec.name, object.substr(0, dot));
  put_field(v.szHeading, object.substr(0, dot));
  // An object shown without an instance is copied as instance "0".
  put_field(v.szInstance, dot == std::string::npos ? std::string("0") : object.substr(dot + 1));
  put_field(v.szValue, value);
  DWORD oid[OIDTOOLS_MAX_SUBIDS];
  char text[600] = {};
  put_field(text, s->chosen_oid);
  int n = 0;
  // Takes runs of digits and treats anything else as a separator; strtoul moves p past the number.
  // "1.3.6" gives 1, 3 and 6, and a Begin line's empty OID gives a count of 0.
  for (const char* p = text; *p && n < OIDTOOLS_RECORD_SUBIDS;) {  // the record holds 33
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    oid[n++] = static_cast<DWORD>(std::strtoul(p, const_cast<char**>(&p), 10));
  }
  v.mibRec.count = static_cast<DWORD>(n);
  for (int i = 0; i < n; ++i) v.mibRec.oid[i] = oid[i];
  MIB_OBJECT_RECORD known{};
  std::memcpy(known.name, v.mibRec.name, sizeof known.name);
  // The database adds key, type and flags only; count and OID stay those of the chosen line,
  // instance included. An unknown name leaves the three at zero.
  if (GET_OBJECT(&known, MOVE_BY_NAME)) {
    v.mibRec.key = known.key;
    v.mibRec.type = known.type;
    v.mibRec.flags = known.flags;
  }
  MIBCLIPCOPYTOBOARD(hwnd, &v);
}

// ---- Details and About ---------------------------------------------------------------------------

struct Details {
  std::string name, oid, instance, result, type, access;
};

BOOL OIDBROWSDETAILSPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // Points to a local of show_details, which stays alive because the modal dialog ends before
    // that function returns.
    const auto* d = reinterpret_cast<const Details*>(lp);
    SetDlgItemText(dlg, IDD_NAME, d->name.c_str());
    SetDlgItemText(dlg, IDD_OID, d->oid.c_str());
    SetDlgItemText(dlg, IDD_INSTANCE, d->instance.c_str());
    SetDlgItemText(dlg, IDD_RESULT, d->result.c_str());
    SetDlgItemText(dlg, IDD_TYPE, d->type.c_str());
    SetDlgItemText(dlg, IDD_ACCESS, d->access.c_str());
    return TRUE;
  }
  if (msg == WM_COMMAND && wp == IDD_HELP) {
    HELP(dlg, 126, HELP_NAME);
    return TRUE;
  }
  if (msg == WM_COMMAND && (wp == IDD_CANCEL || wp == IDCANCEL || wp == IDOK)) {
    EndDialog(dlg, 0);
    return TRUE;
  }
  return FALSE;
}

BOOL OIDBROWSABOUTPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
    EndDialog(dlg, 0);
    return TRUE;
  }
  return FALSE;
}

void show_details(HWND hwnd, WindowState* s) {
  Details d;
  std::string object;
  // A chosen response goes before the tree node. Picking a node clears chosen_line, so the latest
  // choice is the one described.
  if (!s->chosen_line.empty()) {
    split_line(s->chosen_line, &object, &d.result);
    d.oid = s->chosen_oid;
  } else {
    object = s->node_name;
    d.oid = s->node_oid_text;
  }
  const size_t dot = object.find('.');
  d.name = object.substr(0, dot);
  d.instance = dot == std::string::npos ? std::string() : object.substr(dot + 1);
  MIB_OBJECT_RECORD rec{};
  std::strncpy(rec.name, d.name.c_str(), OIDTOOLS_NAME - 1);
  // For a name the database doesn't know, type and access stay empty and the dialog still opens.
  if (GET_OBJECT(&rec, MOVE_BY_NAME)) {
    static const char* const types[] = {"",         "Network Address", "Integer",  "IP Address",
                                        "Counter",  "Gauge",           "Timer Tick", "Octet",
                                        "Display String", "Sequence",  "Aggregate", "OID"};
    // The type number is the index into the table, so values outside 1..11 must not reach it.
    if (rec.type >= 1 && rec.type <= 11) d.type = types[rec.type];
    const bool r = rec.flags & MIB_FLAG_READ, w = rec.flags & MIB_FLAG_WRITE;
    d.access = r && w ? "Read/Write" : r ? "Read Only" : w ? "Write Only" : "None";
  }
  if (DialogBoxParam(g_instance, "OIDBROWS_DLG_DETAIL", hwnd, OIDBROWSDETAILSPROC, reinterpret_cast<LPARAM>(&d)) == -1)
    box(hwnd, "Unable To Create Details Dialog Box.");
}

void take_ip(WindowState* s, const char* ip) {
  DWORD host = 0;
  // Cleared first, so a text that is no address leaves zeros and not the previous agent's address.
  std::memset(&s->addrs, 0, sizeof s->addrs);
  if (ATOIP(ip, &host))
    for (int i = 0; i < 4; ++i) s->addrs.ip[i] = static_cast<BYTE>(host >> (24 - 8 * i));
}

// ---- Files ---------------------------------------------------------------------------------------

bool choose_file(HWND hwnd, WindowState* s, bool save) {
  char path[144] = {}, initial[HANDYLIB_PATH] = {};
  if (!DEFAULT_PATH(initial)) std::strcpy(initial, "C:\\");
  OPENFILENAME o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = hwnd;
  // The filter is a list of strings closed by an empty one; the literal's own terminator supplies
  // the second null.
  o.lpstrFilter = "OidBrows File\0*.tre\0";
  o.nFilterIndex = 1;
  o.lpstrFile = path;
  o.nMaxFile = sizeof path;
  o.lpstrInitialDir = initial;
  o.lpstrDefExt = "tre";
  o.Flags = save ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY : OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  if (!(save ? GetSaveFileName(&o) : GetOpenFileName(&o))) return false;
  // Set only after the dialog was accepted, so cancelling keeps the earlier file. From here on
  // Save has a name and is enabled.
  s->file = path;
  EnableMenuItem(GetMenu(hwnd), IDM_SAVE, MF_BYCOMMAND | MF_ENABLED);
  return true;
}

void save_file(HWND hwnd, WindowState* s) {
  // The order is the file format: path, agent line, node name, then the responses. open_file reads
  // by position, so both must change together.
  std::string text = s->file + "\r\n";
  char ip[16] = {}, community[64] = {};
  MIBTITLEIPGET(s->bar, ip);
  MIBTITLECOMMUNEGET(s->bar, community);
  text += std::string(ip) + "   " + community + "\r\n" + s->node_name + "\r\n";
  const int n = static_cast<int>(SendMessage(s->list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) text += list_line(s->list, i) + "\r\n";
  const HFILE f = _lcreat(s->file.c_str(), 0);
  // A short write, as on a full disk, counts as a failure just like a file that can't be created.
  const bool ok = f != HFILE_ERROR && _lwrite(f, text.data(), static_cast<UINT>(text.size())) == text.size();
  if (f != HFILE_ERROR) _lclose(f);
  if (!ok) box(hwnd, "Disk Error, Could Not Save the File.", "OidBrows -- File Save");
}

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  const HFILE f = _lopen(path.c_str(), OF_READ);
  if (f == HFILE_ERROR) return lines;
  std::string all;
  char buf[4096];
  // A read error comes back as HFILE_ERROR in an unsigned result, which is above 0 and needs its
  // own test.
  for (UINT n; (n = _lread(f, buf, sizeof buf)) > 0 && n != static_cast<UINT>(HFILE_ERROR);) all.append(buf, n);
  _lclose(f);
  size_t at = 0;
  // Accepts line ends with or without a carriage return. A last line without a break is kept, and
  // a final break adds no empty line.
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::string l = all.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    at = end + 1;
  }
  return lines;
}

void open_file(HWND hwnd, WindowState* s) {
  const std::vector<std::string> lines = read_lines(s->file);
  size_t i = 1;
  while (i < lines.size() && !(lines[i].size() && std::isdigit(static_cast<unsigned char>(lines[i][0])))) ++i;
  if (i >= lines.size()) return;
  const std::string& agent = lines[i];
  const size_t blank = agent.find(' ');
  const std::string ip = agent.substr(0, blank);
  // An address that is refused by either check leaves the present agent in place.
  if (ISIP(ip.c_str()) && MIBTITLEIPSET(s->bar, ip.c_str())) {
    take_ip(s, ip.c_str());
    s->has_agent = true;
  }
  if (blank != std::string::npos) {
    // save_file writes three blanks between address and community; the run is skipped whatever its
    // length, and the rest of the line is the community.
    const size_t c = agent.find_first_not_of(' ', blank);
    if (c != std::string::npos) MIBTITLECOMMUNESET(s->bar, agent.substr(c).c_str());
  }
  // The line after the agent names the tree node to open; it may be missing in a short file.
  if (++i < lines.size()) SendMessage(s->group, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>(lines[i].c_str()));
  for (++i; i < lines.size(); ++i) {
    if (i + 1 == lines.size() && lines[i].empty()) break;  // the last line's break
    if (!add_line(s, lines[i], oid_of_line(lines[i]))) {
      box(hwnd, "Maximum Number of Responses Reached.", "OidBrows -- File Open");
      break;
    }
  }
}

// ---- Print ---------------------------------------------------------------------------------------

void print(HWND hwnd, WindowState* s) {
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = hwnd;
  pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
  if (!PrintDlg(&pd) || !pd.hDC) return;
  HDC dc = pd.hDC;
  DOCINFO di{sizeof(DOCINFO), "OidBrows.OUT", nullptr};
  if (StartDoc(dc, &di) > 0) {
    // The tree gets its own page; NEWFRAME starts a new one for the text.
    TREEPRINT(s->group, dc);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // bottom is the lowest y at which a whole line still fits on the page.
    const int line = tm.tmHeight + tm.tmExternalLeading, bottom = GetDeviceCaps(dc, VERTRES) - line;
    int y = 0;
    auto out = [&](int x, const std::string& t) { TextOut(dc, x, y, t.c_str(), static_cast<int>(t.size())); };
    auto next_line = [&] {
      y += line;
      if (y > bottom) {
        Escape(dc, NEWFRAME, 0, nullptr, nullptr);
        y = 0;
      }
    };
    char ip[16] = {}, community[64] = {};
    MIBTITLEIPGET(s->bar, ip);
    MIBTITLECOMMUNEGET(s->bar, community);
    // The same three heading lines as in a saved file.
    for (const std::string& t : {s->file, std::string(ip) + "   " + community, s->node_name}) {
      out(20, t);
      next_line();
    }
    const int n = static_cast<int>(SendMessage(s->list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      std::string object, value;
      split_line(list_line(s->list, i), &object, &value);
      out(20, object);
      SIZE ext{};
      GetTextExtentPoint(dc, object.c_str(), static_cast<int>(object.size()), &ext);
      // Values start at the next multiple of 100 beyond the name: a name 130 units wide gives 150
      // / 100 * 100 + 100 = 200, one of 180 gives 300.
      out((20 + ext.cx) / 100 * 100 + 100, value);
      next_line();
    }
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    EndDoc(dc);
  }
  // PD_RETURNDC hands the device context to the caller, so it is deleted even if the document
  // couldn't be started.
  DeleteDC(dc);
}

// ---- The window ----------------------------------------------------------------------------------

void write_settings(HWND hwnd, WindowState* s) {
  // Word 4 of the window's extra bytes is set by open_window. An agent given for one run must not
  // replace the remembered one.
  if (GetWindowWord(hwnd, 4) == 1) return;  // the agent came from the command line
  char ip[16] = {}, community[64] = {};
  MIBTITLEIPGET(s->bar, ip);
  MIBTITLECOMMUNEGET(s->bar, community);
  // The address the bar shows before an agent is named is no agent's.
  if (s->has_agent) WritePrivateProfileString(SETTINGS, "LastIPAddress", ip, INI_FILE);
  WritePrivateProfileString(SETTINGS, "LastCommunity", community, INI_FILE);
  WritePrivateProfileString(SETTINGS, "LastTreeNode", s->node_name.empty() ? "internet" : s->node_name.c_str(), INI_FILE);
}

HWND control(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int cx, int cy) {
  return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent, static_cast<HMENU>(id),
                      g_instance, nullptr);
}

void layout(HWND hwnd, WindowState* s, int cx, int cy) {
  // The lower limits here and below keep sizes positive when the window is minimized or very
  // small.
  const int w = std::max(100, cx - 8);
  MoveWindow(s->group, 4, 58, w, 170, TRUE);
  MoveWindow(GetDlgItem(hwnd, IDC_OBJECT), 4, 234, w, 22, TRUE);
  MoveWindow(GetDlgItem(hwnd, IDC_VALUE), 4, 260, std::max(40, w - 70), 22, TRUE);
  // Value field, gap and button fill the width: at cx = 460, w is 452, the field ends at 386 and
  // the button covers 390 to 456.
  MoveWindow(GetDlgItem(hwnd, IDC_SET), 4 + std::max(40, w - 70) + 4, 260, 66, 22, TRUE);
  MoveWindow(GetDlgItem(hwnd, IDC_WALK_STATUS), 150, 288, std::max(40, w - 146), 16, TRUE);
  MoveWindow(s->list, 4, 306, w, std::max(40, cy - 310), TRUE);
}

bool make_controls(HWND hwnd, WindowState* s, const char* start) {
  // Must exist before any request, because the community is read from it. Whenever a control can't
  // be made, false is returned and the caller destroys the window with what it already holds.
  s->bar = MIBTITLECREATE(hwnd, IDC_AGENTBAR, 1, 1, s->has_agent ? s->ip : nullptr, s->community);
  if (!s->bar) return false;
  int x = 4;
  for (auto [id, text, enabled] : {std::tuple{IDC_QUERY, "Query", true}, std::tuple{IDC_STOP, "Stop", false},
                                   std::tuple{IDC_DETAILS, "Details...", false}, std::tuple{IDC_CLEAR, "Clear", true},
                                   std::tuple{IDC_CANCEL, "Cancel", true}}) {
    HWND b = control(hwnd, "button", text, BS_PUSHBUTTON | WS_TABSTOP, id, x, 31, 80, 24);
    if (!b) return false;
    EnableWindow(b, enabled);
    x += 86;
  }
  s->group = TREEGROUPCLASSCREATE(hwnd, g_instance, IDC_TREEGROUP, 4, 58, 444, 170, nullptr, 22);
  if (!s->group) return false;
  HWND object = control(hwnd, "edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, IDC_OBJECT, 4, 234, 444, 22);
  HWND value = control(hwnd, "edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, IDC_VALUE, 4, 260, 374, 22);
  HWND set = control(hwnd, "button", "<--Set", BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP, IDC_SET, 382, 260, 66, 22);
  HWND label = control(hwnd, "static", "Responses", 0, IDC_RESPONSES_LABEL, 4, 288, 80, 16);
  HWND count = control(hwnd, "static", "0", 0, IDC_RESPONSE_COUNT, 90, 288, 60, 16);
  HWND walk_status = control(hwnd, "static", "", 0, IDC_WALK_STATUS, 150, 288, 298, 16);
  s->list = CREATEDRAGDROPWINDOW("listbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                                                    LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT,
                                 4, 306, 444, 120, hwnd, static_cast<HMENU>(IDC_RESPONSES), g_instance, nullptr);
  // Created without WS_VISIBLE, and like the visible list without LBS_SORT: sorting either one
  // would break the pairing by index.
  s->oids = CreateWindow("listbox", "", WS_CHILD, 0, 0, 10, 10, hwnd, static_cast<HMENU>(IDC_RESPONSE_OIDS), g_instance,
                         nullptr);
  if (!object || !value || !set || !label || !count || !walk_status || !s->list || !s->oids) return false;
  // Both limits stay below the 256 bytes that item_text reads, so no typed text is cut.
  SendMessage(object, EM_LIMITTEXT, 128, 0);
  SendMessage(value, EM_LIMITTEXT, 254, 0);
  int tabs[] = {100, 120, 140, 160};
  SendMessage(s->list, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(tabs));
  // Comes last because the tree's notifications write to the fields and buttons created above.
  if (start && *start) SendMessage(s->group, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>(start));
  return true;
}

HWND open_window(const char* cmdline, int x, int y, int show) {
  if (g_windows >= MAX_WINDOWS) {
    MessageBox(0, "Maximum number of concurrent OidBrowss already running.", MESSAGE_CAPTION, MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  // The state isn't attached during this call, so messages sent while the window is created go to
  // DefWindowProc. That is why the controls are made below and not in WM_CREATE.
  HWND hwnd = CreateWindow(CLASS_NAME, CAPTION, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME,
                           x, y, 460, 480, 0, 0, g_instance, nullptr);
  if (!hwnd) return 0;
  // Goes together with storing the state: WM_DESTROY counts down only for a window that has one.
  ++g_windows;
  auto* s = new WindowState;
  SetWindowPtr(hwnd, 0, reinterpret_cast<LRESULT>(s));
  std::string start = "internet";
  std::string line = cmdline ? cmdline : "";
  while (!line.empty() && line.front() == ' ') line.erase(0, 1);
  if (!line.empty()) {
    const size_t blank = line.find(' ');
    // The field was zeroed and its last byte is left out, so a longer word is cut and still
    // terminated.
    std::strncpy(s->ip, line.substr(0, blank).c_str(), sizeof s->ip - 1);
    const std::string community = blank == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', blank) ==
                                                                                        std::string::npos
                                                                                    ? line.size()
                                                                                    : line.find_first_not_of(' ', blank));
    std::strncpy(s->community, community.c_str(), sizeof s->community - 1);
    // Tells write_settings that this agent came from the command line.
    SetWindowWord(hwnd, 4, 1);
    s->has_agent = true;
  } else {
    char node[OIDTOOLS_NAME] = {};
    // Without a last address the agent bar shows its placeholder and nothing is asked of it.
    GetPrivateProfileString(SETTINGS, "LastIPAddress", "", s->ip, sizeof s->ip, INI_FILE);
    s->has_agent = ISIP(s->ip);
    GetPrivateProfileString(SETTINGS, "LastCommunity", "public", s->community, sizeof s->community, INI_FILE);
    GetPrivateProfileString(SETTINGS, "LastTreeNode", "internet", node, sizeof node, INI_FILE);
    start = node;
  }
  if (!make_controls(hwnd, s, start.c_str())) {
    // WM_DESTROY deletes s and lowers the window count, so s must not be used after this.
    DestroyWindow(hwnd);
    return 0;
  }
  // Puts the starting address into the form the requests use; without a valid one it stays zero.
  take_ip(s, s->ip);
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);
  return hwnd;
}

LRESULT command(HWND hwnd, WindowState* s, WPARAM id, LPARAM lp) {
  switch (id) {
    case IDM_NEW: {
      RECT r{};
      GetWindowRect(hwnd, &r);
      // A null command line makes the new window start from the saved settings, slightly below and
      // to the right of this one.
      open_window(nullptr, r.left + 20, r.top + 20, SW_SHOWNORMAL);
      break;
    }
    case IDM_OPEN:
      if (choose_file(hwnd, s, false)) open_file(hwnd, s);
      break;
    case IDM_SAVE:
      if (!s->file.empty()) save_file(hwnd, s);
      break;
    case IDM_SAVEAS:
      if (choose_file(hwnd, s, true)) save_file(hwnd, s);
      break;
    case IDM_PRINT: print(hwnd, s); break;
    case IDM_PRINTSETUP: {
      PRINTDLG pd{};
      pd.lStructSize = sizeof pd;
      pd.hwndOwner = hwnd;
      pd.Flags = PD_PRINTSETUP;
      PrintDlg(&pd);
      break;
    }
    case IDM_EXIT:
    case IDC_CANCEL:
      // The settings are read from the agent bar and the state, so they must be written before
      // DestroyWindow removes both.
      write_settings(hwnd, s);
      DestroyWindow(hwnd);
      break;
    case IDM_COPY: copy_line(hwnd, s); break;
    case IDM_HELPINDEX: HELP(hwnd, -1, HELP_NAME); break;
    case IDM_ABOUT:
      if (DialogBox(g_instance, "OIDBROWS_DLG_ABOUT", hwnd, OIDBROWSABOUTPROC) == -1) box(hwnd, "Unable To Create About Box.");
      break;
    case IDC_QUERY: start_query(hwnd, s); break;
    // Clears the flag only; walk_reply ends the query when the outstanding answer arrives.
    case IDC_STOP: s->running = false; break;
    case IDC_DETAILS: show_details(hwnd, s); break;
    case IDC_SET: set_object(hwnd, s); break;
    case IDC_CLEAR:
      // Both lists must be emptied together, or new lines would be paired with old OIDs.
      SendMessage(s->list, LB_RESETCONTENT, 0, 0);
      SendMessage(s->oids, LB_RESETCONTENT, 0, 0);
      SetDlgItemText(hwnd, IDC_RESPONSE_COUNT, "0");
      SetDlgItemText(hwnd, IDC_OBJECT, "");
      SetDlgItemText(hwnd, IDC_VALUE, "");
      // With chosen_oid cleared below, set_object has nothing to check a name against.
      EnableWindow(GetDlgItem(hwnd, IDC_SET), FALSE);
      s->chosen_line.clear();
      s->chosen_oid.clear();
      break;
    case IDC_RESPONSES: {
      // In 16-bit Windows the notification code is the high word of lParam, and wParam is the
      // control id alone.
      const int code = static_cast<int16_t>(HIWORD(lp));
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) choose_line(hwnd, s);
      break;
    }
    default: break;
  }
  return 0;
}

}  // namespace

// Receives the user's commands, the tree's and agent bar's notifications and the SNMP replies, and
// hands them to the functions above with the window's state.
extern "C" WIN_EXPORT LRESULT OIDBROWSWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WindowState* s = state_of(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_COMMAND: return command(hwnd, s, wp, lp);
    case TREE_NOTIFY_NAME:
      s->node_name = reinterpret_cast<const char*>(lp);
      // From now on Details describes the tree node and no longer the response chosen before.
      s->chosen_line.clear();
      EnableWindow(GetDlgItem(hwnd, IDC_DETAILS), TRUE);
      return 0;
    case TREE_NOTIFY_OID: {
      // A count and the sub-identifiers, as the tree's packed record holds them.
      const auto* p = reinterpret_cast<const BYTE*>(lp);
      // Copied byte by byte, since fields of a packed record may be unaligned.
      auto word = [p](int i) {
        DWORD v;
        std::memcpy(&v, p + 4 * i, sizeof v);
        return v;
      };
      // The tree's count is limited to the size of its record, which bounds the reads below.
      s->node.n = static_cast<int>(std::min<DWORD>(word(0), OIDTOOLS_RECORD_SUBIDS));
      for (int i = 0; i < s->node.n; ++i) s->node.subids[i] = word(1 + i);
      s->node_oid_text = dotted(s->node.subids, s->node.n);
      s->node_type = wp;
      return 0;
    }
    case TREE_NOTIFY_KIND: s->node_kind = static_cast<int>(lp); return 0;
    case TREE_NOTIFY_FLAGS:
      s->node_flags = static_cast<WORD>(lp);
      // Uses node_name and node_oid_text, so the name and OID notifications must come first.
      // Setting chosen_oid is what lets the node's name pass the check in set_object.
      if (s->node_flags & MIB_FLAG_WRITE) {
        SetDlgItemText(hwnd, IDC_OBJECT, s->node_name.c_str());
        SetDlgItemText(hwnd, IDC_VALUE, "");
        s->chosen_oid = s->node_oid_text;
        EnableWindow(GetDlgItem(hwnd, IDC_SET), TRUE);
      }
      return 0;
    case TREE_NOTIFY_TYPE: return 0;
    case OIDTOOLS_DRAG_DROPPED:
      if (wp == IDC_RESPONSES) copy_line(hwnd, s);
      return 0;
    case MIBTITLE_AGENT: {
      const char* descr = reinterpret_cast<const char*>(lp);
      std::string caption = CAPTION;
      // The description may be long; at most 80 characters go into the caption.
      if (wp == 1 && descr && *descr) caption += " -- " + std::string(descr, strnlen(descr, 80));
      SetWindowText(hwnd, caption.c_str());
      return 0;
    }
    case MIBTITLE_NEW_IP:
      take_ip(s, reinterpret_cast<const char*>(lp));
      s->has_agent = true;
      return 0;
    case SNMPIF_MSG_PKTRESPONSE:
      // The names as they came: one longer than 48 sub-identifiers has length 0 and its first 48.
      if (wp == WALK_ID) {
        const auto* pkt = reinterpret_cast<const PKTRESPONSE_RECORD*>(lp);
        // Cleared for each packet, so a long name from an earlier step can't affect this one.
        s->long_answer = false;
        if (pkt && pkt->count >= 1 && pkt->first_variable == 1) {
          VARBIND_RECORD vb;
          std::memcpy(&vb, pkt->varbinds, sizeof vb);
          if (vb.oid_length == 0) {
            s->long_name.n = MAX_SUBIDS;
            std::memcpy(s->long_name.subids, reinterpret_cast<const BYTE*>(pkt->varbinds) + offsetof(VARBIND_RECORD, oid),
                        sizeof s->long_name.subids);
            // If all of the copied sub-identifiers are zero there is no name to go on from, and
            // walk_reply ends the query as for an empty answer.
            s->long_answer = std::any_of(s->long_name.subids, s->long_name.subids + MAX_SUBIDS, [](DWORD v) { return v; });
          }
        }
      }
      return 0;
    case SNMPIF_MSG_RECEIVEPKT:
    case SNMPIF_MSG_FAILURE:
    case SNMPIF_MSG_SETFAILED:
    case SNMPIF_MSG_NORESPONSE:
      if (wp == WALK_ID) {
        // Each of the four messages settles one sent step, whether it succeeded or not.
        if (s->walk_pending > 0) --s->walk_pending;
        if (s->walk_stale > 0) {  // the answer to a step of a query that has ended
          --s->walk_stale;
          return 0;
        }
        if (msg == SNMPIF_MSG_RECEIVEPKT)
          walk_reply(hwnd, s, reinterpret_cast<const BYTE*>(lp));
        else
          end_query(hwnd, s);
      } else if (wp == SET_ID) {
        set_reply(hwnd, s, msg, lp);
      }
      return 0;
    case WM_SIZE:
      if (!s->first_size.x) s->first_size = POINT{LOWORD(lp), HIWORD(lp)};
      layout(hwnd, s, LOWORD(lp), HIWORD(lp));
      return 0;
    case WM_DESTROY:
      HELP_END(hwnd, HELP_NAME);
      SNMPIF_DESTROY_WINDOW(hwnd);
      // Cleared before the delete, so messages that still arrive, such as those of the children
      // being destroyed, go to DefWindowProc and not to freed memory.
      SetWindowPtr(hwnd, 0, 0);
      delete s;
      // The last window to close ends the message loop in WinMain.
      if (--g_windows == 0) PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdline, int show) {
  g_instance = instance;
  // These two can refuse to start the program; the database is started only after both agreed, so
  // the early returns leave it alone.
  if (!BSTARTNONIMPORTER()) return 0;
  if (!COMM_REGISTER_APPLICATION()) return 0;
  STARTDB();
  int code = 0;
  // A second instance opens no window of its own, but still runs the closing calls below.
  if (previous) {
    MessageBox(0, "OidBrows is already running, use Oidbrows's Menu:  File New.", MESSAGE_CAPTION,
               MB_OK | MB_ICONINFORMATION);
  } else {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = OIDBROWSWINDPROC;
    // Four bytes at offset 0 hold the state pointer, and two at offset 4 the command-line flag.
    wc.cbWndExtra = 6;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, "OIDBROWSCO");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = "OIDBROWS_MENU";
    wc.lpszClassName = CLASS_NAME;
    if (RegisterClass(&wc)) {
      // Done before the first window opens, as copy_line puts its record on the clipboard from
      // there.
      MIBCLIPREGISTERFORMAT();
      const POINT at = NEWWINDOWPOSITION();
      if (open_window(cmdline, at.x, at.y, show ? show : SW_SHOWNORMAL)) {
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
          TranslateMessage(&msg);
          DispatchMessage(&msg);
        }
        code = static_cast<int>(msg.wParam);
      }
      // The loop has ended, so the last window is gone; a class can't be unregistered while one of
      // its windows exists.
      UnregisterClass(CLASS_NAME, instance);
    }
  }
  // Undoes the start-up in reverse order, after the windows that use the database are closed.
  STOPDB();
  COMM_UNREGISTER_APPLICATION();
  return code;
}

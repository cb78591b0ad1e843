// What TSERVMOD's windows share: request objects, the request pattern, value forms, switch texts
// and the builders of labels and fields.
#include "frame.h"

#include <cctype>
#include <cstring>

#include "captbar.h"
#include "handylib.h"
#include "widgets.h"

namespace tservmod {

namespace {
// Ties a window to its device through what the window itself holds: the request object, a block of
// the values last shown, and words for the port and the changed flag. Replies come back as
// messages; show_field turns a value into text or a list position and keeps that form in the
// block, which field_changed compares with and restore_fields puts back. make_query has to succeed
// first, since start_request, set_number and set_text return quietly when there is no object.
// frame_message releases the object and the block at WM_DESTROY.
constexpr int COMMUNITY_BYTES = 128;
}

Request usual_request(int16_t id, const char* cache, const Attr* attrs, size_t n, int16_t interval) {
  return Request{id, cache, interval, GOVAKIB_MSG_DONE, GOVAKIB_MSG_VALUE, GOVAKIB_MSG_TICK, GOVAKIB_MSG_ERROR, attrs, n, true};
}

QUERYFNS_HANDLE query_at(HWND h, int query_word) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, query_word)); }

// Clearing the long after the delete makes a second call harmless and lets query_at report that
// there is no object.
void delete_query(HWND h, int query_word) {
  if (QUERYFNS_HANDLE q = query_at(h, query_word)) DELETEQUERYOBJ(q);
  SetWindowPtr(h, query_word, 0);
}

void start_request(HWND h, int query_word, const Request& r, LONG instance) {
  QUERYFNS_HANDLE q = query_at(h, query_word);
  if (!q) return;
  LONG inst[1] = {instance};
  SETREQUESTINSTANCE(q, r.id, 1, inst, 0);
  // A request that already exists under this id restarts with the instance just set. Only when
  // that fails is it made and given its attributes, so they are not added again at each restart.
  if (STARTREQUEST(q, r.id, nullptr, 0)) return;
  int16_t loaded = 0;
  if (!NEWREQUEST(q, h, r.id, &loaded, const_cast<char*>(r.cache), r.interval, r.done, r.value, r.tick, r.error)) return;
  // If NEWREQUEST reports the attributes as loaded, they are not added here and the start below
  // passes no cache name; otherwise they go in first and the start gets the name.
  if (!loaded)
    for (size_t i = 0; i < r.n; ++i) {
      const Attr& a = r.attrs[i];
      ADDATTRIBUTE(q, r.id, a.id, const_cast<char*>(a.object), r.notify_on_change ? 1 : 0, 0, a.has_instance ? 1 : 0,
                   a.has_instance ? inst : nullptr, 0, 0);
    }
  STARTREQUEST(q, r.id, loaded ? nullptr : const_cast<char*>(r.cache), 0);
}

bool make_query(HWND h, int strip_id, int query_word) {
  HWND strip = GetDlgItem(h, strip_id);
  ST_SNMPIF_ADDRS addrs{};
  TITLEETHERIPGET(strip, reinterpret_cast<BYTE*>(&addrs));
  char community[COMMUNITY_BYTES] = {};
  GET_CMTY_NAME(TITLEOVIDGET(strip), community);
  // Ends the name at 127 characters at most, whatever GET_CMTY_NAME wrote, before it is used as a
  // string.
  community[COMMUNITY_BYTES - 1] = 0;
  if (!community[0]) std::strcpy(community, "public");
  QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(g_instance, community, &addrs);
  // A null result is stored too, so a window whose creation fails here has nothing for
  // delete_query to delete.
  SetWindowPtr(h, query_word, reinterpret_cast<LRESULT>(q));
  if (q) return true;
  MessageBox(h, "Can't Create Comm Class", nullptr, MB_OK);
  return false;
}

void set_number(HWND h, int query_word, const char* object, LONG value, int port) {
  QUERYFNS_HANDLE q = query_at(h, query_word);
  if (!q) return;
  LONG inst[1] = {port};
  // An integer travels as the value argument itself, with length 0.
  SET(q, h, const_cast<char*>(object), 0, reinterpret_cast<void*>(static_cast<intptr_t>(value)), port ? 1 : 0, port ? inst : nullptr, GOVAKIB_MSG_SET_OK,
      GOVAKIB_MSG_SET_FAIL, nullptr);
}

void set_text(HWND h, int query_word, const char* object, const std::string& text, int port) {
  QUERYFNS_HANDLE q = query_at(h, query_word);
  if (!q) return;
  LONG inst[1] = {port};
  // SET takes a non-const pointer, so it is given a local copy; the length passed does not count a
  // terminator.
  std::string copy = text;
  SET(q, h, const_cast<char*>(object), static_cast<WORD>(copy.size()), copy.data(), port ? 1 : 0, port ? inst : nullptr,
      GOVAKIB_MSG_SET_OK, GOVAKIB_MSG_SET_FAIL, nullptr);
}

LONG number_of(const void* v) {
  LONG n = 0;
  // Copying the bytes works at any alignment of `v`; a null `v` gives 0.
  if (v) std::memcpy(&n, v, sizeof n);
  return n;
}

std::string text_of(const void* v) {
  if (!v) return {};
  WORD length;
  std::memcpy(&length, v, 2);
  std::string s(static_cast<const char*>(v) + 2, length);
  // Cuts at the first zero octet: length 5 holding "ab", 0, "cd" gives "ab". Without a zero, find
  // returns npos and the whole string stays.
  return s.substr(0, s.find('\0'));
}

std::string switch_text(LONG value) {
  if (value == 0) return "(NONE)";
  // Adding 64 reaches the capital letters: 3 becomes "^C" and 26 becomes "^Z".
  if (value >= 1 && value <= 26) return std::string("^") + static_cast<char>(value + 64);
  return std::string(1, static_cast<char>(value));
}

int switch_code(const std::string& text) {
  if (text.empty() || text == "(NONE)") return 0;
  // Both cases of a letter give one code: "^c" and "^C" are 67 - 64 = 3. A caret alone falls
  // through to the one-character rule and gives its own code, 94.
  if (text.size() == 2 && text[0] == '^' && std::isalpha(static_cast<unsigned char>(text[1])))
    return std::toupper(static_cast<unsigned char>(text[1])) - 64;
  if (text.size() == 1) return static_cast<unsigned char>(text[0]);
  return -1;
}

bool switch_field(HWND h, int id, const std::string& shown, const char* caption, int* out) {
  const std::string text = field_text(h, id);
  // Unchanged text returns before `out` is written, so a caller may use `out` only after true.
  if (text == shown) return false;
  *out = switch_code(text);
  if (*out >= 0) return true;
  MessageBox(h, "Switch Must Be One Character or a Caret(^) Followed by a Letter (A-Z or a-z)", caption, MB_OK);
  refocus(h, id);
  return false;
}

std::string field_text(HWND h, int id) {
  char text[256] = {};
  GetDlgItemText(h, id, text, sizeof text);
  return text;
}

void set_field(HWND h, int id, const std::string& text) { SetDlgItemText(h, id, text.c_str()); }

void refocus(HWND h, int id) {
  HWND f = GetDlgItem(h, id);
  SendMessage(f, EM_SETSEL, 0, MAKELPARAM(0, -1));
  SetFocus(f);
}

// Without WS_VISIBLE in `style` the child stays hidden until it is shown explicitly, as
// frame_message does for a range of ids.
bool make_control(HWND h, int id, const char* cls, DWORD style, int x, int y, int cx, int cy) {
  return CreateWindow(cls, "", WS_CHILD | style, x, y, cx, cy, h, static_cast<HMENU>(id), g_instance, nullptr) != 0;
}

bool make_label(HWND h, int id, const char* text, int x, int y, int cx, int cy, DWORD style) {
  if (!make_control(h, id, HT_GET(), style, x, y, cx, cy)) return false;
  SetDlgItemText(h, id, text);
  return true;
}

bool make_button(HWND h, int id, const char* text, int x, int y, int cx, int cy) {
  if (!make_control(h, id, "button", BS_PUSHBUTTON, x, y, cx, cy)) return false;
  SetDlgItemText(h, id, text);
  return true;
}

// Entries are appended without emptying the list, so two calls can build one list from two runs of
// strings.
bool fill_list(HWND h, int id, WORD first, int n) {
  for (int i = 0; i < n; ++i) {
    char text[64] = {};
    if (LoadString(g_instance, static_cast<UINT>(first + i), text, sizeof text) <= 0) return false;
    SendDlgItemMessage(h, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  return true;
}

bool fill_row_lists(HWND h, const SettingsRow* rows, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (rows[i].entries && !fill_list(h, rows[i].control, rows[i].first_string, rows[i].entries)) return false;
  return true;
}

void show_port(HWND h, int number_id, int prev_id, int next_id, int port) {
  SetDlgItemText(h, number_id, std::to_string(port).c_str());
  EnableWindow(GetDlgItem(h, prev_id), port > 1);
  EnableWindow(GetDlgItem(h, next_id), port < GOVAKIB_PORTS);
}

int step_port(HWND h, int port_word, int delta) {
  // At port 1 a delta of -1 gives 0, which is refused; the port word then keeps its old value.
  const int port = GetWindowWord(h, port_word) + delta;
  if (port < 1 || port > GOVAKIB_PORTS) return 0;
  SetWindowWord(h, port_word, static_cast<WORD>(port));
  return port;
}

void move_to_port(HWND h, int delta, std::initializer_list<int16_t> requests, const int (&port_ids)[3], void (*start)(HWND)) {
  const int port = step_port(h, GOVAKIB_CW_PORT, delta);
  if (!port) return;
  // The requests are stopped before `start` gives them the port that step_port has just stored.
  if (QUERYFNS_HANDLE q = query_at(h, GOVAKIB_CW_QUERY))
    for (int16_t r : requests) STOPREQUEST(q, r);
  show_port(h, port_ids[0], port_ids[1], port_ids[2], port);
  start(h);
}

bool make_strip(HWND h, int id, WORD ovid, int x, int y) {
  return TITLECREATE(g_instance, h, static_cast<int16_t>(id), ovid, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, nullptr,
                     0, nullptr, CAPTBAR_KIND_DEVICE) != 0;
}

// The block is made on first use and belongs to the window. A call after free_block would make a
// new one, which needs another free_block.
Block& block_of(HWND h) {
  auto* b = reinterpret_cast<Block*>(GetWindowPtr(h, GOVAKIB_CW_BLOCK));
  if (!b) {
    b = new Block;
    SetWindowPtr(h, GOVAKIB_CW_BLOCK, reinterpret_cast<LRESULT>(b));
  }
  return *b;
}

void free_block(HWND h) {
  delete reinterpret_cast<Block*>(GetWindowPtr(h, GOVAKIB_CW_BLOCK));
  SetWindowPtr(h, GOVAKIB_CW_BLOCK, 0);
}

int list_position(HWND h, int id) { return static_cast<int>(SendDlgItemMessage(h, id, CB_GETCURSEL, 0, 0)); }

namespace {
// The text a field shows for a value.
std::string shown_text(const Field& f, const void* v) {
  switch (f.kind) {
    case FieldKind::Number: return std::to_string(number_of(v));
    case FieldKind::Switch: return switch_text(number_of(v));
    case FieldKind::CharSwitch: {
      // One character held as a string: its code by the switch rule; none is "(NONE)".
      const std::string t = text_of(v);
      return switch_text(t.empty() ? 0 : static_cast<unsigned char>(t[0]));
    }
    default: return text_of(v);
  }
}
}  // namespace

bool show_field(HWND h, const Field* fields, size_t n, WORD attr, const void* v) {
  for (size_t i = 0; i < n; ++i) {
    const Field& f = fields[i];
    if (f.attr != attr) continue;
    Block& b = block_of(h);
    if (f.kind == FieldKind::List) {
      // With an offset of 7, a value of 8 selects position 1. A value one below the offset gives
      // -1, which clears the selection.
      const int pos = static_cast<int>(number_of(v)) - f.list_offset;
      b.number[f.control] = pos;
      SendDlgItemMessage(h, f.control, CB_SETCURSEL, static_cast<WPARAM>(pos), 0);
    } else {
      b.text[f.control] = shown_text(f, v);
      set_field(h, f.control, b.text[f.control]);
    }
    // Filling an edit sends change notices to the window, which may set the flag, so it is cleared
    // after the field is filled.
    SetWindowWord(h, GOVAKIB_CW_CHANGED, 0);
    return true;
  }
  return false;
}

void restore_fields(HWND h, const Field* fields, size_t n) {
  Block& b = block_of(h);
  for (size_t i = 0; i < n; ++i) {
    const Field& f = fields[i];
    if (f.kind == FieldKind::List) {
      // Testing with count leaves a control without a stored value alone, where operator[] would
      // add an entry of 0 and select the first line.
      if (b.number.count(f.control)) SendDlgItemMessage(h, f.control, CB_SETCURSEL, static_cast<WPARAM>(b.number[f.control]), 0);
    } else if (b.text.count(f.control)) {
      set_field(h, f.control, b.text[f.control]);
    }
  }
  SetWindowWord(h, GOVAKIB_CW_CHANGED, 0);
}

bool field_changed(HWND h, const Field& f) {
  Block& b = block_of(h);
  if (f.kind == FieldKind::List) {
    const int pos = list_position(h, f.control);
    // A list without a selection does not count as changed, so a caller may use the position after
    // true. A selection where no value was received does count.
    return pos >= 0 && (!b.number.count(f.control) || b.number[f.control] != pos);
  }
  return field_text(h, f.control) != b.text[f.control];
}

void frame_message(HWND h, UINT msg, WPARAM wp, int first, int last) {
  if (msg == WM_SHOWWINDOW && wp) {
    for (int c = first; c <= last; ++c)
      if (HWND child = GetDlgItem(h, c)) ShowWindow(child, SW_SHOWNA);
  } else if (msg == WM_DESTROY) {
    delete_query(h, GOVAKIB_CW_QUERY);
    free_block(h);
    HELP_END(h, GOVAKIB_HELP_NAME);
  }
}

bool changes_confirmed(HWND h) {
  if (!GetWindowWord(h, GOVAKIB_CW_CHANGED)) return false;
  // Cleared before the question, so No drops the flag as well; the next call asks nothing until a
  // notice sets it again.
  SetWindowWord(h, GOVAKIB_CW_CHANGED, 0);
  return MessageBox(h, "Set Device with Changes?", "Set Device", MB_ICONQUESTION | MB_YESNO) == IDYES;
}

}  // namespace tservmod

// What TSERVMOD's windows share: the request object made from a window's title strip, the request
// pattern (restart with a new instance, else make, add and start), the value forms the board
// answers in, the switch-character rule, and small builders for labels and fields.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

#include "faultbox.h"
#include "queryfns.h"
#include "tservmod.h"

namespace tservmod {

extern HINSTANCE g_instance;

inline constexpr int16_t INTERVAL_ONCE = 0, INTERVAL_BACKGROUND = -1;

struct Attr {
  WORD id;
  const char* object;
  bool has_instance;
};
struct Request {
  int16_t id;
  const char* cache;
  int16_t interval;
  WORD done, value, tick, error;
  const Attr* attrs;
  size_t n;
  bool notify_on_change;
};

// A request with the module's four usual reply numbers.
Request usual_request(int16_t id, const char* cache, const Attr* attrs, size_t n, int16_t interval = INTERVAL_BACKGROUND);

// Starts `r` on the request object at window long `query_word` with `instance`.
void start_request(HWND h, int query_word, const Request& r, LONG instance);
// Makes the request object for the device of the strip `strip_id` into long `query_word`; false,
// after the box, when none can be made.
bool make_query(HWND h, int strip_id, int query_word);
QUERYFNS_HANDLE query_at(HWND h, int query_word);
void delete_query(HWND h, int query_word);

// One-shot SETs with the port (0: none) as instance; replies SET_OK / SET_FAIL.
void set_number(HWND h, int query_word, const char* object, LONG value, int port);
void set_text(HWND h, int query_word, const char* object, const std::string& text, int port);

// Value forms: a 32-bit number, an octet string (16-bit length, then the octets).
LONG number_of(const void* v);
std::string text_of(const void* v);

// The switch characters: 1 to 26 as "^" and the letter, 0 as "(NONE)", else the character.
std::string switch_text(LONG value);
// The code a switch text stands for; -1 when the text is not one character or a caret and letter.
int switch_code(const std::string& text);
// Reads and checks a switch field against its shown copy; the box names `caption`. Returns whether
// a SET is due and the code in `out`.
bool switch_field(HWND h, int id, const std::string& shown, const char* caption, int* out);

std::string field_text(HWND h, int id);
void set_field(HWND h, int id, const std::string& text);
// Selects and focuses a field the user must correct.
void refocus(HWND h, int id);

// Builders of children; each false when the control cannot be made.
bool make_label(HWND h, int id, const char* text, int x, int y, int cx, int cy, DWORD style = SS_RIGHT);
bool make_button(HWND h, int id, const char* text, int x, int y, int cx, int cy);
bool make_control(HWND h, int id, const char* cls, DWORD style, int x, int y, int cx, int cy);
// A drop-down list filled from the module's strings first..first + n - 1; false when one is missing.
bool fill_list(HWND h, int id, WORD first, int n);

// A row of a settings window: the control (its label has the id before it), the label's text and
// place, and for a list its strings (`entries` of them from `first_string`; none for an edit).
struct SettingsRow {
  int control;
  const char* label;
  int x, y;  // the label's place; the control follows it
  WORD first_string;
  int entries;
};
// Fills the lists of the rows; false when a string is missing.
bool fill_row_lists(HWND h, const SettingsRow* rows, size_t n);

// The "Port:  " label and number; Prev/Next disabled at the ends.
void show_port(HWND h, int number_id, int prev_id, int next_id, int port);
// Steps the port in word `port_word` by `delta` within 1 to 16; 0 when it cannot move.
int step_port(HWND h, int port_word, int delta);
// Prev or Next of a port window: steps the port in GOVAKIB_CW_PORT; when it moved, stops the
// window's `requests`, shows the port (`port_ids`: number, Prev, Next) and starts the requests anew.
void move_to_port(HWND h, int delta, std::initializer_list<int16_t> requests, const int (&port_ids)[3], void (*start)(HWND));

// The values a window last received, as it showed them, in window long GOVAKIB_CW_BLOCK.
struct Block {
  std::map<int, std::string> text;
  std::map<int, LONG> number;
};
Block& block_of(HWND h);
void free_block(HWND h);

// The title strip for a window's device; false when it cannot be made.
bool make_strip(HWND h, int id, WORD ovid, int x, int y);

// A field of a settings window: the attribute that fills it, its control and how it shows the value.
enum class FieldKind { Number, Text, Switch, CharSwitch, List };
struct Field {
  WORD attr;
  int control;
  FieldKind kind;
  const char* object;
  int list_offset = 1;  // List: the value of the first entry
};
// Shows a value of `attr` in its field and keeps it in the block as shown; false when no field takes it.
bool show_field(HWND h, const Field* fields, size_t n, WORD attr, const void* v);
// Puts back what the block holds into every field (after a SET the device refused).
void restore_fields(HWND h, const Field* fields, size_t n);
// Whether the field differs from what it last showed.
bool field_changed(HWND h, const Field& f);
int list_position(HWND h, int id);

// Creates a window of the module hidden, with its port in word GOVAKIB_CW_PORT, its strip at
// (strip_x, strip_y), its children and its request object; 0 (after the box) on failure.
template <typename Children>
HWND create_window(const char* cls, const char* title, HWND parent, int x, int y, int cx, int cy, WORD ovid, int strip, int strip_x,
                   int strip_y, int port, Children children) {
  HWND h = CreateWindow(cls, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, cx, cy, parent, 0, g_instance, nullptr);
  if (!h) return 0;
  SetWindowWord(h, GOVAKIB_CW_PORT, static_cast<WORD>(port));
  if (!make_strip(h, strip, ovid, strip_x, strip_y) || !children(h)) {
    WOOPSBOX(g_instance, GOVAKIB_ERR_CHILD, h);
    DestroyWindow(h);
    return 0;
  }
  if (!make_query(h, strip, GOVAKIB_CW_QUERY)) {
    DestroyWindow(h);
    return 0;
  }
  return h;
}

// A settings window of one port: create_window, then its lists filled by `fill` (a string missing:
// the box "Could Not Create List Boxes" and no window), its port number shown with the stepping
// buttons set, and its requests started by `start`.
template <typename Children, typename Fill, typename Start>
HWND create_port_settings(const char* cls, const char* title, HWND parent, int x, int y, int cx, int cy, WORD ovid, int strip, int port,
                          Children children, Fill fill, const int (&port_ids)[3], Start start) {
  if (port < 1 || port > GOVAKIB_PORTS) return 0;
  HWND h = create_window(cls, title, parent, x, y, cx, cy, ovid, strip, 5, 5, port, children);
  if (!h) return 0;
  if (!fill(h)) {
    MessageBox(h, "Could Not Create List Boxes", nullptr, MB_OK | MB_ICONHAND);
    DestroyWindow(h);
    return 0;
  }
  show_port(h, port_ids[0], port_ids[1], port_ids[2], port);
  start(h);
  return h;
}

// What every window of the module does on WM_SHOWWINDOW (shows children first..last) and
// WM_DESTROY (deletes the request object and the block, ends help); the caller then lets the
// default procedure run.
void frame_message(HWND h, UINT msg, WPARAM wp, int first, int last);

// Whether a settings window's fields are to be written: it was changed (the flag is cleared) and
// the user answers Yes to "Set Device with Changes?".
bool changes_confirmed(HWND h);

}  // namespace tservmod

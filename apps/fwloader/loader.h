// FWLOADER's inside: the library's state and the parts the window procedure calls (requests.cpp sends
// and answers the SNMP requests, files.cpp lists the image directory and resolves the typed name).
#pragma once

#include <string>

#include "fwloader.h"

namespace fwloader {

// The library's state (one download window at a time).
struct State {
  HINSTANCE instance = 0;
  int open_windows = 0;
  bool first_show = false;
  bool transferring = false;
  int poll_count = 0;  // 0 off, 1 to FW_POLL_TICKS while waiting for the device after a transfer
  int fetch_wait = 0;  // 0 off, 1 to FW_FETCH_TICKS while waiting for the device's first block
  HCURSOR saved_cursor = 0;
  WNDPROC edit_proc = nullptr;
  WNDPROC list_proc = nullptr;
};
extern State g;

inline WORD word(HWND h, int at) { return GetWindowWord(h, at); }
inline void set_word(HWND h, int at, WORD v) { SetWindowWord(h, at, v); }
inline WORD family(HWND h) { return word(h, FW_WW_FAMILY); }

// The FWTEXT text under the caption.
void text_box(WORD id);

// requests.cpp
WORD send_probe(HWND h, WORD family);
void on_timer(HWND h);
void on_reply(HWND h, WORD id, const BYTE* values);
void on_failure(HWND h, WORD id);
// A step of the start chain refused or not sent: the chain ends, the box names the cause.
void on_set_failed(HWND h, WORD text = FW_TXT_STEP_FAILED);
void on_silence(HWND h, WORD id);
void on_device_back(HWND h);
void on_file_status(HWND h, WORD code, LPARAM block);
void start_chain(HWND h, const std::string& path);
void unregister(HWND h);
// Registers every address of the device with IMGFEED and offers them the file path.
bool register_addresses(HWND h, const std::string& path);

// window.cpp
bool create_children(HWND h);
void reset(HWND h, bool state_words);
void reset_state_words(HWND h);
void begin_transfer_view(HWND h);

// files.cpp
bool list_image_directory(HWND h);
void on_list(HWND h, WORD notification);
void download(HWND h);
// The name part of a typed name for the edit after a listing: the name when it has an extension of at
// most four characters and is not "..", else "*.*".
std::string pattern_after_listing(const std::string& typed);
// The directory and the name joined with one backslash.
std::string join_path(const std::string& directory, const std::string& name);

}  // namespace fwloader

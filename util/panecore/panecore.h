// PANECORE: the window-object base class. An object owns one window and receives its messages
// through a virtual window procedure; its debug output goes to the debug terminal, the clipboard
// or a file.
#pragma once

#include <windows.h>

class WIN_EXPORT PANECORE {
 public:
  enum DEBUGOUTPUTTYPES : int16_t { DEBUG_NONE = 0, DEBUG_DEBUGGER = 1, DEBUG_CLIPBOARD = 2, DEBUG_FILE = 3 };

  static constexpr const char* CLASS_NAME = "PaneCore_Class";
  static constexpr DWORD CLIPBOARD_TEXT = 10000;  // bytes of the clipboard text block
  static constexpr int CLIPBOARD_PIECE = 131;     // characters of one output taken to the clipboard
  static constexpr int FILE_NAME = 132;

  explicit PANECORE(HINSTANCE instance);
  virtual ~PANECORE();
  PANECORE(const PANECORE&) = delete;
  PANECORE& operator=(const PANECORE&) = delete;

  void OUTPUTDEBUGSTRING(char* text);
  int ICON(unsigned short id);
  int ICON(char* name);
  void TITLE(char* text);
  void SIZE(short width, short height);
  void MOVE(short x, short y);
  void STYLE(DWORD style);
  void HIDE();
  void SHOW();
  void ICONIC(int lock);

  HWND window() const { return m_hwnd; }

 protected:
  virtual LRESULT WNDPROC(UINT msg, WPARAM wp, LPARAM lp);
  static void REMOVETHISPROP(HWND hwnd);
  void SETDEBUG(DEBUGOUTPUTTYPES type);
  void SETDEBUGFILE(char* file_name);

 private:
  static LRESULT EVENTPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void append_to_clipboard(const char* text);
  void append_to_file(const char* text);

  struct DebugOutput {
    int16_t clipboard_on;
    int16_t debugger_on;
    int16_t file_on;
    WORD file_handle;  // 0 when none
    char file_name[FILE_NAME];
    HWND clipboard_owner;
    int16_t enabled;
  };

  DebugOutput m_debug;
  int16_t m_iconic_lock;
  HINSTANCE m_instance;

 protected:
  HWND m_hwnd;
  int16_t m_x, m_y, m_width, m_height;
};

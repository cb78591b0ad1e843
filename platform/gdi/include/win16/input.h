// Test and viewer access to the display of the session: injected mouse and keyboard input, and
// screenshots. Call these on the session's thread (the task holding the baton, as a test does); other
// threads hand them over with win::session_post_external. Input goes into the target window's task
// queue as Windows' system queue would deliver it (hit-testing, capture, activation, double clicks),
// so it reaches the program through GetMessage in order.
#pragma once

#include <string>
#include <vector>

#include <win16/types.h>

namespace win {

// ---- Mouse (screen coordinates unless the name says client) ----
enum class MouseButton { Left, Right, Middle };
void mouse_move(int x, int y);
void mouse_down(MouseButton button, int x, int y);  // a second down soon after at the same place of a
void mouse_up(MouseButton button, int x, int y);    // CS_DBLCLKS window becomes a double click
// A whole click (down and up); it never pairs with the next click into a double click.
void click(int x, int y, MouseButton button = MouseButton::Left);
void double_click(int x, int y, MouseButton button = MouseButton::Left);
// The same at a point of a window's client area (client coordinates of hwnd).
void click_client(HWND hwnd, int x, int y, MouseButton button = MouseButton::Left);
void double_click_client(HWND hwnd, int x, int y, MouseButton button = MouseButton::Left);
void mouse_move_client(HWND hwnd, int x, int y);
// Drags with the left button from one screen point to another in `steps` moves.
void drag(int x0, int y0, int x1, int y1, int steps = 4);
POINT mouse_position();  // screen coordinates

// ---- Keyboard (to the focus window; WM_SYSKEY* while Alt is down or with no focus) ----
void key_down(int vk);
void key_up(int vk);
void key_press(int vk);  // down and up
// Types text as key presses (shift where needed); '\n' is Enter, '\t' is Tab, '\b' is Backspace.
void type_text(const std::string& text);

// Runs the session until nothing is left to do: the other tasks run, and the calling task's own queue
// (when it is a task) is emptied through TranslateMessage and DispatchMessage, painting included.
void pump_messages();

// ---- Screen ----
// Writes the screen, or one window (its whole window rectangle as it shows on the screen), as PNG.
bool screenshot_png(const std::string& path, HWND hwnd = 0);
// The colour of one screen pixel as a COLORREF (0x00BBGGRR); CLR_INVALID (0xFFFFFFFF) off screen.
DWORD screen_pixel(int x, int y);
// Repaints everything now: every window is invalidated and the paint messages of the calling task
// handled (other tasks paint when they run).
void screen_refresh();

// ---- Live viewer (X11) ----
// Starts the viewer thread when SUITE_VIEWER=1 and DISPLAY is set (viewer_start() does so at session
// start); returns true when it runs. viewer_stop() closes it (session end does too).
bool viewer_start();
void viewer_stop();
bool viewer_running();
int viewer_frames();  // frames the viewer has shown (for tests)

// ---- Launcher ----
// Asks for a screenshot to be written to path when the session ends, or when the last program ends:
// `bin/win --screenshot FILE.png PROGRAM...` calls it before running the program.
void screenshot_at_exit(const std::string& path);
// Writes the pending --screenshot file now (the launcher calls it as its program ends); true if written.
bool screenshot_at_exit_write();

// ---- Fonts ----
// The font files the display draws with, each with a hash of its bytes ("missing" when it is not
// there): what golden images depend on.
struct FontFile {
  std::string path;
  std::string hash;
};
std::vector<FontFile> display_fonts();
// Makes the display open another file in place of one of its font files (an empty `instead` undoes
// it); fonts made so far are made again. For tests of what depends on the font files.
void display_font_substitute(const std::string& path, const std::string& instead);
// Golden images record the font files they were drawn with in `dir`/fonts.txt. golden_fonts_record
// writes it; golden_fonts_mismatch returns "" when the display's font files are those, else one
// message naming the files that differ.
bool golden_fonts_record(const std::string& dir);
std::string golden_fonts_mismatch(const std::string& dir);

// Texts drawn in a window's client area whose ink runs past the left or right edge of where they may
// draw (the window, a clipping rectangle of ExtTextOut or DrawText): what a user sees cut. Recorded
// while on; starting clears the record. Paint everything (screen_refresh) while recording, so that
// no partial update region counts as a cut.
struct TextCut {
  HWND hwnd;
  std::string text;
  RECT ink;   // screen coordinates
  RECT clip;  // the same
};
void text_cuts_record(bool on);
std::vector<TextCut> text_cuts();
// Repaints the screen while recording and describes the cut texts of `top` and its descendants, one
// a line ("" when every text shows whole).
std::string text_cuts_in(HWND top);

// The host path of the last document printed (a PDF file), empty when none.
std::string printer_last_file();
// Makes a printer DC write its documents to a host file (the print dialog's output) instead of the DOS
// output given to CreateDC; a StartDoc naming an output still takes that. False for a DC of no printer.
bool printer_set_file(HDC hdc, const std::string& host_path);

}  // namespace win

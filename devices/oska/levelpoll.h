// The poll of the windows that show one level (device, board or port): one template, one request at
// a time on the poll timer, an error box once until the next good reply. Each window names where its
// words keep the poll state, the outstanding count and the error flag.
#pragma once

#include <windows.h>

namespace oska {

struct LevelPoll {
  int state, outstanding, error;

  // On a tick: when idle (state above `t`) with nothing outstanding, asks the strip's device for
  // template `t` with the instances. A refused send shows "Device not responding." and leaves the
  // window idle with nothing counted, so the next tick tries again.
  void tick(HWND h, WORD t, HWND strip, const BYTE* instances) const;
  // A good reply to `t`: clears the error flag and counts the request off.
  void answered(HWND h) const;
  // A failure or silence (box `text` once); the poll goes idle again when it was the poll's.
  void failed(HWND h, WORD id, WORD t, WORD text) const;
  // The poll's messages: a reply goes to on_reply, a failure or silence to failed() (with
  // OSKA_ERR_RECEIVE or OSKA_ERR_NORESPONSE), a refused SET shows OSKA_ERR_SET. False for any other
  // message.
  bool message(HWND h, UINT msg, WPARAM wp, LPARAM lp, WORD t, void (*on_reply)(HWND, WORD, const BYTE*)) const;
};

// Ends a level window's opener: with its children made, starts its timer (an interval timer of
// `seconds`, or with 0 the poll timer at the background interval), shows the window and polls at
// once; otherwise (or without a timer) shows the box, destroys the window and returns 0.
HWND start_level_window(HWND h, bool children_made, LONG seconds = 0);
// A level window whose opener failed: the box `text` over it, then its end; 0.
HWND abandon_level_window(HWND h, WORD text);

// Ends a level window's help, poll timer and requests.
void end_level_window(HWND h);

// The board's rename: "BOARDNAME:" prompts with the name field's text (`read` bytes of it at most),
// then template `t` sets what was typed as the board's name on the strip's device (see send_set).
void rename_board(HWND h, int name_field, int strip, int read, WORD t, BYTE board, WORD caption);

}  // namespace oska

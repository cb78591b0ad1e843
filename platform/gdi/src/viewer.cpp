// The live viewer: a thread that shows the screen in an X11 window and hands the pointer and keys to
// the session (win::session_post_external). It never touches session state itself: the screen is
// copied into its buffer by work it posts to the session.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <win16/input.h>
#include <win16/session.h>

#include "gdi_internal.h"

// After the suite's headers: X11 defines None, Window and friends as macros and types.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace win {
namespace {

// State shared by the viewer thread, the session and the callers of the start and stop functions.
// buffer, width, height and fresh are used under mutex; the atomics are read and set without
// needing it.
struct Viewer {
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  // True from the moment a copy is posted until copy_screen has done it, so a slow session never
  // has a queue of copies building up.
  std::atomic<bool> copy_pending{false};
  std::atomic<int> frames{0};
  std::mutex mutex;
  std::vector<uint32_t> buffer;
  int width = 0, height = 0;
  bool fresh = false;
};
Viewer& viewer() {
  static Viewer v;
  return v;
}

// Runs on the session: copies the screen for the viewer.
void copy_screen() {
  Viewer& v = viewer();
  auto s = gdi::screen();
  // Cairo may still hold drawing back; the flush puts it into the surface's memory before the rows
  // are read directly.
  cairo_surface_flush(s->surface);
  std::lock_guard lk(v.mutex);
  v.width = s->width;
  v.height = s->height;
  v.buffer.resize(size_t(v.width) * v.height);
  // The buffer is packed: row y starts at y * width, so at 640 wide row 2 starts at index 1280.
  // run relies on this when it gives X width * 4 bytes per line.
  for (int y = 0; y < v.height; ++y) std::memcpy(&v.buffer[size_t(y) * v.width], s->row(y), size_t(v.width) * 4);
  v.fresh = true;
  v.copy_pending = false;
}

// Both cases of a letter give the capital's code, so XK_c and XK_C both return 'C'. Zero means the
// key has no mapping, and run then posts nothing.
int vk_of_keysym(KeySym k) {
  if (k >= XK_a && k <= XK_z) return int('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return int('A' + (k - XK_A));
  if (k >= XK_0 && k <= XK_9) return int('0' + (k - XK_0));
  if (k >= XK_F1 && k <= XK_F12) return int(VK_F1 + (k - XK_F1));
  switch (k) {
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: return VK_MENU;
    case XK_Left: return VK_LEFT;
    case XK_Right: return VK_RIGHT;
    case XK_Up: return VK_UP;
    case XK_Down: return VK_DOWN;
    case XK_Home: return VK_HOME;
    case XK_End: return VK_END;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_Insert: return VK_INSERT;
    case XK_Delete: return VK_DELETE;
    case XK_semicolon: return 0xBA;
    case XK_equal: return 0xBB;
    case XK_comma: return 0xBC;
    case XK_minus: return 0xBD;
    case XK_period: return 0xBE;
    case XK_slash: return 0xBF;
    case XK_grave: return 0xC0;
    case XK_bracketleft: return 0xDB;
    case XK_backslash: return 0xDC;
    case XK_bracketright: return 0xDD;
    case XK_apostrophe: return 0xDE;
    default: return 0;
  }
}

MouseButton button_of(unsigned b) { return b == 3 ? MouseButton::Right : b == 2 ? MouseButton::Middle : MouseButton::Left; }

// Owns the display connection from here on and closes it at the end. Each pass empties the event
// queue, asks for a copy if one is due, draws a fresh picture and sleeps, so stop is seen within
// about one pass.
void run(Display* d) {
  Viewer& v = viewer();
  int w = session_options().screen_width, h = session_options().screen_height;
  int scr = DefaultScreen(d);
  ::Window win = XCreateSimpleWindow(d, RootWindow(d, scr), 0, 0, unsigned(w), unsigned(h), 0, BlackPixel(d, scr),
                                   BlackPixel(d, scr));
  XStoreName(d, win, "LAN suite - Windows session");
  XSelectInput(d, win, ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                           KeyReleaseMask | StructureNotifyMask);
  // Without this protocol the window manager would cut the connection on close instead of sending
  // the ClientMessage handled below.
  Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, win, &del, 1);
  XMapWindow(d, win);
  GC gc = XCreateGC(d, win, 0, nullptr);
  // The picture has 32 bits per pixel, which fits depths 24 and 32. On a shallower display nothing
  // is drawn, though input still goes through.
  const bool deep = DefaultDepth(d, scr) >= 24;
  std::vector<uint32_t> local;
  // Set one second back so that the first pass is already past the 40 ms wait.
  auto last_copy = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  while (!v.stop) {
    // XNextEvent blocks on an empty queue, so it is called only while events are waiting.
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      switch (e.type) {
        case ButtonPress:
        case ButtonRelease: {
          // X reports the wheel as buttons 4 and up, which button_of would turn into Left.
          if (e.xbutton.button > 3) break;
          int x = e.xbutton.x, y = e.xbutton.y;
          MouseButton b = button_of(e.xbutton.button);
          bool down = e.type == ButtonPress;
          // The values are captured by copy because the work runs later, when e is gone.
          session_post_external([=] { down ? mouse_down(b, x, y) : mouse_up(b, x, y); });
          break;
        }
        case MotionNotify: {
          int x = e.xmotion.x, y = e.xmotion.y;
          session_post_external([=] { mouse_move(x, y); });
          break;
        }
        case KeyPress:
        case KeyRelease: {
          // Index 0 gives the unshifted symbol: Shift+1 arrives as '1', with Shift as a key of its
          // own.
          int vk = vk_of_keysym(XLookupKeysym(&e.xkey, 0));
          bool down = e.type == KeyPress;
          if (vk) session_post_external([=] { down ? key_down(vk) : key_up(vk); });
          break;
        }
        case ClientMessage:
          // The close button ends the session's programs, as closing the map ends the map's.
          if (e.xclient.format == 32 && Atom(e.xclient.data.l[0]) == del)
            session_post_external([] { session_end_programs(); });
          break;
        case Expose: {
          std::lock_guard lk(v.mutex);
          // Redraws from the picture already held; before the first copy there is none.
          v.fresh = !v.buffer.empty();
          break;
        }
        default: break;
      }
    }
    auto now = std::chrono::steady_clock::now();
    if (!v.copy_pending && now - last_copy > std::chrono::milliseconds(40)) {
      // Set before posting: if it came after, a copy that finished in between would leave it true
      // and no further copy would be asked for.
      v.copy_pending = true;
      last_copy = now;
      session_post_external(copy_screen);
    }
    bool draw = false;
    int bw = 0, bh = 0;
    {
      std::lock_guard lk(v.mutex);
      if (v.fresh) {
        // Copied under the lock so that the slower X calls run without holding up copy_screen.
        local = v.buffer;
        bw = v.width;
        bh = v.height;
        v.fresh = false;
        draw = true;
      }
    }
    if (draw && deep && bw > 0) {
      XImage* img = XCreateImage(d, DefaultVisual(d, scr), unsigned(DefaultDepth(d, scr)), ZPixmap, 0,
                                 reinterpret_cast<char*>(local.data()), unsigned(bw), unsigned(bh), 32, bw * 4);
      if (img) {
        XPutImage(d, win, gc, img, 0, 0, 0, 0, unsigned(bw), unsigned(bh));
        img->data = nullptr;  // the buffer is ours
        XDestroyImage(img);
        XFlush(d);
        ++v.frames;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XFreeGC(d, gc);
  XDestroyWindow(d, win);
  XCloseDisplay(d);
}

}  // namespace

// Returns true if the viewer already runs, false if DISPLAY is unset or empty or cannot be opened.
// The display is opened here, not in the thread, so that the caller learns of the failure.
bool viewer_start() {
  Viewer& v = viewer();
  if (v.running) return true;
  const char* disp = std::getenv("DISPLAY");
  if (!disp || !*disp) return false;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  // Reset before the thread exists, or run could see the stop left from the last time and end at
  // once.
  v.stop = false;
  v.frames = 0;
  v.copy_pending = false;
  v.running = true;
  v.thread = std::thread([d] { run(d); });
  return true;
}

// Does nothing if not running. Otherwise it waits until run has closed the display, so it must not
// be called from the viewer thread itself.
void viewer_stop() {
  Viewer& v = viewer();
  if (!v.running) return;
  v.stop = true;
  if (v.thread.joinable()) v.thread.join();
  v.running = false;
}

bool viewer_running() { return viewer().running; }
int viewer_frames() { return viewer().frames; }

}  // namespace win

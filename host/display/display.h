// The screen: windows with a cairo surface each, input events, a clock, the clipboard.
// One Display exists per program (Display::get()); it owns the back end and outlives every window.
// openWindow() hands the caller a Window that the caller owns and deletes.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Task;

namespace qiro::display {

// Button codes are the platform's input codes; a release is the press code | 0x80.
inline constexpr uint16_t kSelectDown = 0x68, kSelectUp = 0xE8;
inline constexpr uint16_t kMenuDown = 0x69, kMenuUp = 0xE9;
inline constexpr uint16_t kMiddleDown = 0x6A, kMiddleUp = 0xEA;
inline constexpr uint16_t kKeyUp = 0x80;  // raw key release bit

// Raw key codes of the platform keyboard.
namespace rawkey {
inline constexpr uint16_t Space = 0x40, Backspace = 0x41, Tab = 0x42, KeypadEnter = 0x43,
                          Return = 0x44, Escape = 0x45, Delete = 0x46, Insert = 0x47, PageUp = 0x48,
                          PageDown = 0x49, Up = 0x4C, Down = 0x4D, Right = 0x4E, Left = 0x4F,
                          F1 = 0x50, Home = 0x70, EndKey = 0x71, WheelUp = 0x7A, WheelDown = 0x7B;
}

// Qualifier bits as the platform's input events carry them.
namespace qualifier {
inline constexpr uint16_t LShift = 0x0001, RShift = 0x0002, CapsLock = 0x0004, Control = 0x0008,
                          LAlt = 0x0010, RAlt = 0x0020, LCommand = 0x0040, RCommand = 0x0080,
                          NumericPad = 0x0100, Repeat = 0x0200, MidButton = 0x1000,
                          RButton = 0x2000, LeftButton = 0x4000;
}

class Window;

struct Event {
  enum class Kind {
    MouseButton,
    MouseMove,
    RawKey,
    Text,
    Close,
    Resize,
    Drop,
    Activate,
    Deactivate
  };
  Kind kind = Kind::MouseMove;
  Window *window = nullptr;  // the window it happened in
  uint16_t code = 0;         // MouseButton: button code; RawKey: raw key code (| kKeyUp on release)
  uint16_t qualifier = 0;    // shift, alt, buttons held
  int32_t x = 0, y = 0;      // pointer position in window pixels (every kind carries the latest)
  int32_t width = 0, height = 0;   // Resize: the new size (the surface already has it)
  std::string text;                // Text: typed characters (UTF-8)
  std::vector<std::string> files;  // Drop: the paths dropped together, in order
  uint64_t time = 0;               // clock time in ms
};

struct WindowSpec {
  std::string title;  // UTF-8
  int32_t width = 320, height = 200;
  int32_t left = -1, top = -1;  // of the desktop's frame around it; -1: the desktop places it
  bool resizable = true;
};

// A menu's window: no frame, kept above every other window, at a place on the screen that the
// desktop does not change.
struct PopupSpec {
  int32_t left = 0, top = 0;  // on the screen
  int32_t width = 1, height = 1;
};

// A window of the back end. Its surface is a cairo ARGB32 image surface of the window's size,
// owned by the window; it is replaced on resize (fetch it again after a Resize event).
class Window {
 public:
  virtual ~Window() = default;
  virtual cairo_surface_t *surface() = 0;
  virtual int32_t width() const = 0;
  virtual int32_t height() const = 0;
  virtual void setTitle(const std::string &utf8) = 0;
  virtual void resize(int32_t width, int32_t height) = 0;  // the surface is replaced, contents kept
  virtual void setSizeLimits(int32_t minw, int32_t minh, int32_t maxw, int32_t maxh) = 0;
  virtual void present(int32_t x, int32_t y, int32_t w,
                       int32_t h) = 0;  // show that part of the surface
  void presentAll() { present(0, 0, width(), height()); }
  // Where the window's top left corner is on the screen (0, 0 when the desktop does not say).
  virtual void position(int32_t &left, int32_t &top) const = 0;
  // How far the window lies inside the frame the desktop draws around it (0, 0 without one).
  virtual void frameInset(int32_t &left, int32_t &top) const { left = 0, top = 0; }
  virtual void raise() = 0;  // to the front of the desktop, with the input focus
  // A requester of owner's: kept above it, and modal for it, until closed. owner must outlive
  // the call only.
  virtual void setModalFor(Window *owner) = 0;
  void *user = nullptr;  // the toolkit's window object
};

class Display {
 public:
  enum class Backend { Sdl, Headless };

  // Chooses the back end before first use: QIRO_DISPLAY=headless|sdl, else the given default.
  static void select(Backend fallback);
  static Display &get();   // created on first use (SDL unless selected otherwise)
  static void shutdown();  // ends the back end; every window must be gone

  // What the program keeps when its desktop goes away under it (the X server ends). The back
  // end then calls the hook once, on the main task, from wherever it noticed, and ends the
  // program with kLostStatus right after it, without destructors or exit handlers: those would
  // talk to the dead connection. The hook must not open, draw or close windows. Main task only.
  static void setLostHook(std::function<void()> hook);
  static constexpr int kLostStatus = 1;

  virtual ~Display();
  virtual Backend backend() const = 0;
  virtual std::unique_ptr<Window> openWindow(const WindowSpec &spec) = 0;
  // A popup (a menu) of the caller's; its input arrives as any window's.
  virtual std::unique_ptr<Window> openPopup(const PopupSpec &spec) = 0;

  // Takes the next pending event; false when there is none. Main thread only.
  virtual bool poll(Event &ev) = 0;
  // Puts an event back in front of the queue: the next poll returns it. Main thread only.
  virtual void unget(const Event &ev) = 0;

  // The size of the screen windows open on (percent sizes count from it).
  virtual void screenSize(int32_t &width, int32_t &height) = 0;
  // The pointer on the screen, when the back end knows it beyond the windows' own events
  // (X11); false otherwise: then a window's position plus the event's point stands for it.
  virtual bool pointerOnScreen(int32_t &x, int32_t &y) {
    (void)x, (void)y;
    return false;
  }

  // Milliseconds on a monotonic clock (virtual under the headless back end).
  virtual uint64_t now() = 0;
  // Signals the main task with signal() once the clock reaches `time` (earliest request wins; 0
  // cancels).
  virtual void wakeAt(uint64_t time) = 0;

  // The signal bit (allocated on the task that created the display, the main task) that is set
  // whenever events are pending or a wake time has come. SIGINT and SIGTERM reach that task as
  // SIGBREAKF_CTRL_C.
  uint32_t signal() const { return signal_; }

  virtual void setClipboardText(const std::string &utf8) = 0;
  virtual std::string clipboardText() = 0;

 protected:
  Display();         // on the main task
  void notify();     // sets signal() on the main task; any thread
  void breakMain();  // SIGBREAKF_CTRL_C to the main task; any thread
  // The desktop is gone: the lost hook (when called on the main task, the first time), then
  // the end of the program. Any thread.
  [[noreturn]] static void lost(const char *why);

  struct Task *main_ = nullptr;
  uint32_t signal_ = 0;
  int8_t signalBit_ = -1;
};

}  // namespace qiro::display

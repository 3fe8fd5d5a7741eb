// The backend: everything a program meets outside itself. One backend is
// chosen at start (TINYDESK_BACKEND: sdl, the default, or headless) and every
// facility reaches it through backend(); facilities never touch SDL, X11 or
// another device themselves.
//
// What a backend must supply (a new backend implements each of these):
//   - a clock: now() and sleep_until() (headless: virtual time);
//   - input: pump() and wait_for_input(), event_call() where it counts them;
//   - the desktop: desktop() (size, depth, refresh rate) and
//     snapshot_desktop() (its picture, or false);
//   - windows: open_window(), close_window(), resize_window() (after the
//     user's resize), place_window() (the program's window_resize),
//     set_topmost(), show_window();
//   - a full screen: open_full_screen(), close_full_screen(),
//     show_full_screen(); flipped() after every flip and ending() in the end
//     routine;
//   - may_start() for each facility (headless: TINYDESK_FAIL);
//   - the devices, each an interface of its own in this folder: music()
//     (music_device.h), cursor() (cursor_device.h), system_keys()
//     (system_keys_device.h), opener() (opener_device.h) and dialogs()
//     (dialogs.h); the other devices (console, wave-out, camera) come the
//     same way.
//
// Which facility calls a backend may make back, and only from the main
// thread, inside one of the calls above:
//   - input: input_key(), input_mouse_button(), input_screen_pointer()
//     (input.h), and a window's mouse_x/mouse_y;
//   - window events: post_window_event() (close, moved, repaint, and
//     shortcuts and gadgets with their items), window_resized() (the user
//     resized a window), window_key_pressed() (a key went down in a window:
//     its shortcuts speak);
//   - gadgets: gadgets_pointer_moved(), gadgets_button(), gadgets_key() (the
//     mouse and keys in a window) and gadget_script_state() (gadget_input.h);
//   - the window list: all_windows(), first_window() (window_record.h);
//   - ending: end_program() (limits, endless waits) and ProgramEnd() (no
//     display), which run the end routine and never return;
//   - the log: journal() (journal.h).
#pragma once

#include <cstdint>
#include <memory>

#include "backend/wave_out.h"
#include "pixels.h"
#include "tinydesk/types.h"

namespace tinydesk {

struct WindowRecord;
class DialogDevice;
class CameraDevice;
class ConsoleDevice;
class MusicDevice;
class CursorDevice;
class SystemKeysDevice;
class OpenerDevice;

// Time in units that divide both milliseconds and 1/60 and 1/61 of a second.
using Ticks = std::int64_t;
constexpr Ticks ticks_per_second = 3'660'000;
constexpr Ticks ticks_per_ms = 3'660;
constexpr Ticks no_deadline = -1;

struct DesktopInfo {
    int width = 1024;
    int height = 768;
    int depth = 32;
    int refresh_rate = 60;
};

// Where a picture goes in a window's client area (scaled to this rectangle).
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The clock. Headless, only sleeps and flips move it.
    virtual Ticks now() = 0;
    virtual void sleep_until(Ticks when) = 0;
    // The local date and time as seconds since 1970, the local clock's
    // reading taken as if it were UTC (the date facility reads it).
    virtual std::int64_t local_date() = 0;

    // Brings keys, mouse and window events up to date.
    virtual void pump() = 0;
    // Waits until input may have come, or until the deadline (no_deadline: none).
    virtual void wait_for_input(Ticks deadline) = 0;
    // The program calls the event facility (headless scripts count these calls).
    virtual void event_call() {}

    virtual DesktopInfo desktop() = 0;
    // A picture of the desktop, desktop-sized; false when none can be taken.
    virtual bool snapshot_desktop(PixelBuffer& picture) = 0;

    virtual bool open_window(WindowRecord& window) = 0;
    virtual void close_window(WindowRecord& window) = 0;
    virtual void resize_window(WindowRecord& window) = 0;
    // The program moves the window: its outer top-left corner to (outer_x,
    // outer_y) and its client area to the record's width and height. The
    // backend sets the record's x and y (the client area's corner).
    virtual void place_window(WindowRecord& window, int outer_x, int outer_y) = 0;
    // The window keeps above all others while the record's `topmost` is set.
    virtual void set_topmost(WindowRecord& window) = 0;
    // Shows a picture in the window, scaled into the placement; the rest of the
    // client area black. Called often: the backend may pace it. The picture is
    // read where it lies, also later (a held-back present, a repaint): it must
    // live until the next show or the close.
    virtual void show_window(WindowRecord& window, const PixelBuffer& picture, Placement placement) = 0;

    // A full screen at a depth of 16, 24 or 32 bits (its picture always comes in 32).
    virtual bool open_full_screen(int width, int height, const Text& title, int depth = 32) = 0;
    virtual void close_full_screen() = 0;
    // The picture on view, read where it lies as show_window's is.
    virtual void show_full_screen(const PixelBuffer& picture) = 0;

    // After each flip, with the picture now on view.
    virtual void flipped(const PixelBuffer& on_view) = 0;
    // In the end routine, with the last picture on view (nullptr: none).
    virtual void ending(const PixelBuffer* last_picture) = 0;

    // The modal dialogs (backend/dialogs.h).
    virtual DialogDevice& dialogs() = 0;
    // The wave-out device (backend/wave_out.h).
    virtual WaveOutDevice& wave_out() = 0;
    // The capture device (backend/camera.h).
    virtual CameraDevice& camera() = 0;
    // The text console (backend/console_device.h), opened by the console facility.
    virtual ConsoleDevice& console() = 0;

    // Whether a facility may start (headless tests can make one fail).
    virtual bool may_start(const char* facility) { (void)facility; return true; }

    // The devices; each one's header is its manual.
    virtual MusicDevice& music() = 0;              // backend/music_device.h
    virtual CursorDevice& cursor() = 0;            // backend/cursor_device.h
    virtual SystemKeysDevice& system_keys() = 0;   // backend/system_keys_device.h
    virtual OpenerDevice& opener() = 0;            // backend/opener_device.h
};

Backend& backend();
// Chooses and starts the backend from the environment; ends the run with a
// message when a setting cannot be read.
void start_backend();
void stop_backend();

std::unique_ptr<Backend> make_sdl_backend();
std::unique_ptr<Backend> make_headless_backend();

}  // namespace tinydesk

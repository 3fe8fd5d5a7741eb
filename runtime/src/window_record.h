// The window facility's records, shared with the facilities that draw in
// windows, host screens in them or feed them events.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "pixels.h"
#include "tinydesk/types.h"

namespace tinydesk {

// An event as the program takes it, with what it carries: the gadget's
// number or the shortcut's id (item), a timer's id (wparam).
struct PostedEvent {
    WindowEvent event = event_none;
    int item = 0;
    std::uintptr_t wparam = 0;
};

// A key that gives event_menu with its id while the window has the keyboard.
struct Shortcut {
    int virtual_key = 0;
    int id = 0;
};

struct WindowRecord {
    int number = 0;
    Handle handle = 0;
    int x = 0, y = 0;           // the client area's top-left corner on the desktop
    int width = 0, height = 0;  // the client area
    Text title;
    WindowFlags flags = 0;
    PixelBuffer client;  // what the window shows when it is drawn directly
    std::deque<PostedEvent> events;
    std::vector<Shortcut> shortcuts;
    int mouse_x = -1, mouse_y = -1;
    bool hosts_screen = false;
    bool topmost = false;
    void* backend_data = nullptr;
};

WindowRecord* find_window(int number);
WindowRecord* find_window_by_handle(Handle handle);
// The earliest-opened window still open, or nullptr.
WindowRecord* first_window();
std::vector<WindowRecord*> all_windows();

// Queues an event for the program, with its item and parameter (gadgets post
// event_gadget with their number, shortcuts event_menu with their id, timers
// event_timer with theirs as wparam); the queue keeps the newest few hundred.
void post_window_event(WindowRecord& window, WindowEvent event, int item = 0, std::uintptr_t wparam = 0);
// Whether an event of that kind and parameter waits in the window's queue.
bool window_event_pending(const WindowRecord& window, WindowEvent event, std::uintptr_t wparam);
// A key (scan code) went down while the window had the keyboard: its
// shortcuts, if any, give their events. Answers whether one did.
bool window_key_pressed(WindowRecord& window, int scan_code);
// The user resized the client area: the window's picture follows, an event is queued.
void window_resized(WindowRecord& window, int width, int height);
// The window's picture changed: show it (the backend paces how often).
void window_changed(WindowRecord& window);

void close_all_windows();

}  // namespace tinydesk

// The window facility's records, shared with the facilities that draw in
// windows, host screens in them or feed them events.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "pixels.h"
#include "tinydesk/types.h"

namespace tinydesk {

struct WindowRecord {
    int number = 0;
    Handle handle = 0;
    int x = 0, y = 0;           // the client area's top-left corner on the desktop
    int width = 0, height = 0;  // the client area
    Text title;
    WindowFlags flags = 0;
    PixelBuffer client;  // what the window shows when it is drawn directly
    std::deque<WindowEvent> events;
    int mouse_x = -1, mouse_y = -1;
    bool hosts_screen = false;
    void* backend_data = nullptr;
};

WindowRecord* find_window(int number);
WindowRecord* find_window_by_handle(Handle handle);
// The earliest-opened window still open, or nullptr.
WindowRecord* first_window();
std::vector<WindowRecord*> all_windows();

// Queues an event for the program; the queue keeps the newest few hundred.
void post_window_event(WindowRecord& window, WindowEvent event);
// The user resized the client area: the window's picture follows, an event is queued.
void window_resized(WindowRecord& window, int width, int height);
// The window's picture changed: show it (the backend paces how often).
void window_changed(WindowRecord& window);

void close_all_windows();

}  // namespace tinydesk

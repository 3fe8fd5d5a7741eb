// Child windows that a module makes in one of the program's windows (a
// capture window): an area of the parent's client area that takes messages.
// The runtime owns them: they close with their parent, or in the end routine.
#pragma once

#include <memory>

#include "tinydesk/types.h"
#include "tinydesk/win32.h"

namespace tinydesk {

struct WindowRecord;

class ChildWindow {
public:
    virtual ~ChildWindow() = default;
    // A message sent with SendMessageA.
    virtual win32::LRESULT message(win32::UINT message, win32::WPARAM wparam, win32::LPARAM lparam) = 0;
    // Its parent is closing: stop whatever it runs. Called once, before it is destroyed.
    virtual void closing() {}

    // Set by child_window_open.
    Handle handle = 0;
    Handle parent = 0;
    int x = 0, y = 0, width = 0, height = 0;  // in the parent's client area
    bool visible = false;
};

// Adds the child to the window whose handle is `parent`: its handle, or 0
// (the child destroyed) when there is no such window.
Handle child_window_open(std::unique_ptr<ChildWindow> child, Handle parent, int x, int y, int width, int height,
                         bool visible);
ChildWindow* find_child_window(Handle handle);

// The window facility's step when a window closes.
void child_windows_closing(WindowRecord& parent);

}  // namespace tinydesk

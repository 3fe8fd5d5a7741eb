// The cursor device: where the mouse cursor is on the whole screen, in
// whatever window it is (GetCursorPos). On a desktop it is asked of the X
// server; headless it is where the script's `cursor X Y` put it (and where a
// `mouse move` in a window or on a full screen took it), (0, 0) at first.
#pragma once

#include <memory>

namespace tinydesk {

class CursorDevice {
public:
    virtual ~CursorDevice() = default;
    // The cursor's position in screen coordinates; false when it cannot be
    // read (no X server: under Wayland a program may not know it).
    virtual bool position(int& x, int& y) = 0;
};

std::unique_ptr<CursorDevice> make_x11_cursor();

}  // namespace tinydesk

// The cursor's position and the keys held on the whole desktop, asked of the
// X server itself: SDL only tells what happens in the program's own windows.
// Without an X server (Wayland, or no display) neither can be read.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <memory>

#include "backend/cursor_device.h"
#include "backend/system_keys_device.h"

namespace tinydesk {

namespace {

// One connection for both devices, opened at the first question.
class XConnection {
public:
    ~XConnection() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    // The server is asked only once: after a failed attempt this keeps answering nullptr without
    // trying again.
    Display* display() {
        if (!tried_) {
            tried_ = true;
            display_ = XOpenDisplay(nullptr);
        }
        return display_;
    }

private:
    bool tried_ = false;
    Display* display_ = nullptr;
};

// The weak pointer lets the devices share one connection without keeping it open itself. When the
// last device holding it is destroyed, the display closes, and a later call makes a new
// connection.
std::shared_ptr<XConnection> shared_connection() {
    static std::weak_ptr<XConnection> existing;
    std::shared_ptr<XConnection> connection = existing.lock();
    if (!connection) {
        connection = std::make_shared<XConnection>();
        existing = connection;
    }
    return connection;
}

class X11Cursor final : public CursorDevice {
public:
    // The coordinates are relative to the root window, that is, the whole screen. The query
    // answers false when the pointer is on another screen than that root.
    bool position(int& x, int& y) override {
        Display* display = connection_->display();
        if (display == nullptr) return false;
        Window root = 0, child = 0;
        int window_x = 0, window_y = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &window_x, &window_y, &buttons))
            return false;
        return true;
    }

private:
    std::shared_ptr<XConnection> connection_ = shared_connection();
};

// The X key symbol of a Windows virtual-key code (0: none known).
KeySym key_symbol_of(int virtual_key) {
    // Digits, letters and function keys run consecutively in both numberings, so an offset is
    // enough: 0x35 gives XK_5, 0x43 gives XK_c and 0x7B gives XK_F12.
    if (virtual_key >= 0x30 && virtual_key <= 0x39) return XK_0 + (virtual_key - 0x30);
    if (virtual_key >= 0x41 && virtual_key <= 0x5A) return XK_a + (virtual_key - 0x41);
    if (virtual_key >= 0x70 && virtual_key <= 0x7B) return XK_F1 + (virtual_key - 0x70);
    switch (virtual_key) {
        case 0x08: return XK_BackSpace;
        case 0x09: return XK_Tab;
        case 0x0D: return XK_Return;
        case 0x10: return XK_Shift_L;
        case 0x11: return XK_Control_L;
        case 0x12: return XK_Alt_L;
        case 0x1B: return XK_Escape;
        case 0x20: return XK_space;
        // Prior and Next are X's names for Page Up and Page Down.
        case 0x21: return XK_Prior;
        case 0x22: return XK_Next;
        case 0x23: return XK_End;
        case 0x24: return XK_Home;
        case 0x25: return XK_Left;
        case 0x26: return XK_Up;
        case 0x27: return XK_Right;
        case 0x28: return XK_Down;
        case 0x2D: return XK_Insert;
        case 0x2E: return XK_Delete;
        default: return 0;
    }
}

class X11SystemKeys final : public SystemKeysDevice {
public:
    bool held(int virtual_key) override {
        Display* display = connection_->display();
        const KeySym symbol = key_symbol_of(virtual_key);
        if (display == nullptr || symbol == 0) return false;
        const KeyCode code = XKeysymToKeycode(display, symbol);
        // Zero means that no key of the current keyboard mapping produces the symbol.
        if (code == 0) return false;
        std::array<char, 32> keys{};
        XQueryKeymap(display, keys.data());
        // The keymap holds one bit for each of 256 key codes, lowest bit first: code 38 is bit 6
        // of byte 4. The cast keeps a byte with its top bit set from being shifted as a negative
        // number.
        return (static_cast<unsigned char>(keys[code / 8]) >> (code % 8) & 1) != 0;
    }

private:
    std::shared_ptr<XConnection> connection_ = shared_connection();
};

}  // namespace

// Making either device does not contact the X server; without one, the device still exists and its
// questions answer false.
std::unique_ptr<CursorDevice> make_x11_cursor() { return std::make_unique<X11Cursor>(); }
std::unique_ptr<SystemKeysDevice> make_x11_system_keys() { return std::make_unique<X11SystemKeys>(); }

}  // namespace tinydesk

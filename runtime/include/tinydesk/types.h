// The shared types of every facility: colours, events, key codes, buttons,
// window flags, canvases and handles.
#pragma once

#include <cstdint>
#include <string>

namespace tinydesk {

// 0x00BBGGRR, built without clamping: a component outside 0..255 carries into
// its neighbour. Drawing receives values outside 0..0xFFFFFF unmasked.
using Colour = std::int32_t;

// Single-byte text, Windows-1252 in windows and dialogs.
using Text = std::string;

// What the event facility answers.
using WindowEvent = int;
constexpr WindowEvent event_none = 0;
constexpr WindowEvent event_moved = 3;
constexpr WindowEvent event_resized = 5;
constexpr WindowEvent event_repaint = 15;
constexpr WindowEvent event_close = 16;
constexpr WindowEvent event_timer = 275;
constexpr WindowEvent event_gadget = 13100;
constexpr WindowEvent event_menu = 13101;

// Window styles and the runtime's own placement bits.
using WindowFlags = std::uint32_t;
constexpr WindowFlags window_centred = 0x00000001;
constexpr WindowFlags window_centred_on_parent = 0x00000002;
constexpr WindowFlags window_no_gadget_list = 0x00000008;
constexpr WindowFlags window_sizing_border = 0x00040000;
constexpr WindowFlags window_hidden = 0x10000000;
constexpr WindowFlags window_maximized = 0x01000000;
constexpr WindowFlags window_popup = 0x80000000;
constexpr WindowFlags window_default = 0x00C80000;  // caption and system menu

// Scan codes of the keyboard facility (the DirectInput numbering).
namespace scancode {
constexpr int escape = 1;
constexpr int digit_1 = 2;  // the main-row digits 1 to 9 and 0 are 2 to 11
constexpr int digit_0 = 11;
constexpr int backspace = 14;
constexpr int tab = 15;
constexpr int a = 30, s = 31, d = 32;
constexpr int z = 44, x = 45, c = 46;
constexpr int enter = 28;
constexpr int left_shift = 42, right_shift = 54;
constexpr int space = 57;
constexpr int up = 200, left = 203, right = 205, down = 208;
constexpr int home = 199, page_up = 201, end = 207, page_down = 209;
constexpr int count = 256;
}  // namespace scancode

// Windows virtual-key codes, as GetAsyncKeyState takes them.
namespace vk {
constexpr int escape = 0x1B;
constexpr int left = 0x25, up = 0x26, right = 0x27, down = 0x28;
constexpr int a = 0x41, c = 0x43, d = 0x44, s = 0x53, x = 0x58, z = 0x5A;
}  // namespace vk

// Mouse buttons.
namespace button {
constexpr int left = 1;
constexpr int right = 2;
constexpr int middle = 3;
}  // namespace button

// Which of the drawing facility's two variants a program is written for.
enum class DrawingVariant { context, single_state, none };

// Something a drawing can begin on.
enum class CanvasKind { none, window, screen, image, sprite };
struct Canvas {
    CanvasKind kind = CanvasKind::none;
    int number = 0;
};

// System handles: opaque non-zero numbers, 0 for none.
using Handle = std::uintptr_t;

}  // namespace tinydesk

// Desktop tools: cursor-zoom
//
// "Zoomlet", a screen zoom in a long, low window that stays above all others.
// About twenty times a second it copies the part of the screen right of and
// below the mouse cursor, 600/Z by 150/Z pixels with the cursor at its
// top-left corner, stretches it smoothly to 600 x 150 and shows it in a
// picture control over the whole window. Z starts at 3; Up raises it to at
// most 10 and Down lowers it to at least 2 while the window is active. The
// tool ends when its window is closed.

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
constexpr int view_width = 600, view_height = 150;
constexpr int zoom_lowest = 2, zoom_highest = 10, zoom_start = 3;
constexpr int pause_ms = 50;
constexpr int shortcut_up = 1, shortcut_down = 2;

int Z;
WindowEvent event;
int item;
win32::POINT point;
Handle image_dc, screen_dc, stretched;

// Copies the screen at the cursor into image 0, which starts black.
void grab_at_cursor() {
    image_create(0, view_width / Z, view_height / Z);
    image_dc = draw_begin(image_get_canvas(0));
    screen_dc = win32::GetDC(0);
    win32::BitBlt(image_dc, 0, 0, view_width / Z, view_height / Z, screen_dc, point.x, point.y, win32::SRCCOPY);
    draw_end();
    win32::ReleaseDC(0, screen_dc);
}
}  // namespace

int main() {
    ProgramStart();

    // The window is the one start-up result tested: its close request is the only exit.
    if (window_open(0, 0, 30, view_width, view_height, "Zoomlet", 0x00C80000) == 0) ProgramEnd();
    window_set_topmost(0, 1);
    Z = zoom_start;
    gadget_create_image(0, 0, 0, view_width, view_height, 0);
    window_add_shortcut(0, vk::up, shortcut_up);
    window_add_shortcut(0, vk::down, shortcut_down);

    for (;;) {
        // Tested before the poll: the pass that takes the close request still runs to its end.
        if (event == event_close) break;
        event = event_poll();
        win32::GetCursorPos(&point);
        grab_at_cursor();
        stretched = image_resize(0, view_width, view_height, image_resize_smooth);
        gadget_set_state(0, static_cast<std::intptr_t>(stretched));
        // A new zoom applies from the next pass.
        if (event == event_menu) {
            item = event_get_item();
            if (item == shortcut_up && Z < zoom_highest) {
                Z = Z + 1;
            } else if (item == shortcut_down && Z > zoom_lowest) {
                Z = Z - 1;
            }
        }
        win32::Sleep(pause_ms);
    }

    ProgramEnd();
}

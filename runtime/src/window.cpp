/*
 * Keeps the open windows in a numbered table that owns their records, with a second list of plain
 * pointers in the order of opening. Opening a window makes the backend's window and the client
 * picture before the record enters either; closing goes through the table's clean-up, which lets
 * go of everything tied to the window. Each record also holds its own event queue, filled here by
 * moves, resizes and shortcuts and by other facilities through post_window_event.
 */
#include "tinydesk/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "backend/backend.h"
#include "child_window.h"
#include "handles.h"
#include "input.h"
#include "numbered_table.h"
#include "shared.h"
#include "timer.h"
#include "window_record.h"

namespace tinydesk {

namespace {
// Pointers only, the table owns the records; the clean-up below must erase each one before its
// record goes.
std::vector<WindowRecord*> opening_order;
constexpr std::size_t event_queue_limit = 512;

// Run on a window as it leaves the table. What refers to the record, its handle or its picture is
// released first, while the backend's window still exists.
NumberedTable<WindowRecord> windows([](int, WindowRecord& window) {
    child_windows_closing(window);
    timers_forget_window(window.handle);
    screen_window_closing(window);
    draw_forget(window.client);
    backend().close_window(window);
    std::erase(opening_order, &window);
});

void close_window(int number) { windows.free(number); }

// The client area takes a new size; what was drawn stays where it was and the
// new area is black. Answers whether the size changed.
bool resize_client(WindowRecord& window, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == window.width && height == window.height) return false;
    PixelBuffer resized;
    if (resized.reset(width, height)) {
        const int rows = std::min(height, window.client.height);
        // Only the overlap is copied, at 4 bytes a pixel: going from 300 to 200 columns keeps 800
        // bytes of each row. Rows go one by one because the two pictures' rows may start at
        // different distances.
        const int bytes = std::min(width, window.client.width) * 4;
        for (int y = 0; y < rows; ++y) std::memcpy(resized.at(0, y), window.client.at(0, y), static_cast<std::size_t>(bytes));
        // The same picture object takes the new size, so a drawing open on it goes on.
        window.client = std::move(resized);
    }
    window.width = width;
    window.height = height;
    return true;
}

}  // namespace

Handle window_open(int number, int x, int y, int width, int height, const Text& title, WindowFlags flags) {
    // A number in use loses its old window first, even if the new one then fails to open.
    close_window(number);
    if (!backend().may_start("window")) return 0;
    auto window = std::make_unique<WindowRecord>();
    window->number = number;
    window->x = x;
    window->y = y;
    window->width = std::max(width, 0);
    window->height = std::max(height, 0);
    window->title = title;
    window->flags = flags;
    if (!backend().open_window(*window)) return 0;
    if (!window->client.reset(window->width, window->height)) {
        // The record is not in the table yet, so its clean-up will not run and the backend's
        // window must be closed by hand.
        backend().close_window(*window);
        return 0;
    }
    window->handle = new_handle();
    // The pointer is taken before the move below empties the unique_ptr; the record itself stays
    // at the same address.
    opening_order.push_back(window.get());
    WindowRecord& opened = windows.put(number, std::move(window));
    window_changed(opened);
    return opened.handle;
}

Handle window_get_handle(int number) {
    WindowRecord* window = find_window(number);
    return window ? window->handle : 0;
}

Canvas window_get_canvas(int number) {
    if (find_window(number) == nullptr) return {};
    return {CanvasKind::window, number};
}

int window_get_width(int number) {
    WindowRecord* window = find_window(number);
    return window ? window->width : 0;
}

int window_get_height(int number) {
    WindowRecord* window = find_window(number);
    return window ? window->height : 0;
}

int window_get_mouse_x(int number) {
    // Pending input is taken in before the lookup, so the position is current. -1 stands both for
    // no such window and for a mouse position not yet set.
    backend().pump();
    WindowRecord* window = find_window(number);
    return window ? window->mouse_x : -1;
}

int window_get_mouse_y(int number) {
    backend().pump();
    WindowRecord* window = find_window(number);
    return window ? window->mouse_y : -1;
}

WindowRecord* find_window(int number) { return windows.find(number); }

WindowRecord* find_window_by_handle(Handle handle) {
    return windows.find_if([&](const WindowRecord& window) { return window.handle == handle; });
}

WindowRecord* first_window() { return opening_order.empty() ? nullptr : opening_order.front(); }

// The list is returned as a copy, so closing windows while going through it does not upset the
// loop, but pointers to closed windows no longer hold.
std::vector<WindowRecord*> all_windows() { return opening_order; }

void window_resize(int number, int x, int y, int width, int height) {
    WindowRecord* window = find_window(number);
    if (window == nullptr) return;
    // Kept because place_window rewrites x and y; comparing afterwards reports a move by where the
    // client area really ended up, not by the position asked for.
    const int old_x = window->x, old_y = window->y;
    const bool resized = resize_client(*window, width, height);
    // The backend knows the frame: it sets the client area's corner from the outer one.
    backend().place_window(*window, x, y);
    if (window->x != old_x || window->y != old_y) post_window_event(*window, event_moved);
    if (resized) post_window_event(*window, event_resized);
    window_changed(*window);
}

void window_set_topmost(int number, int on) {
    WindowRecord* window = find_window(number);
    if (window == nullptr) return;
    window->topmost = on != 0;
    backend().set_topmost(*window);
}

void window_add_shortcut(int number, int virtual_key, int id) {
    WindowRecord* window = find_window(number);
    if (window == nullptr) return;
    // A key has one shortcut per window: adding it again replaces the id.
    for (Shortcut& shortcut : window->shortcuts) {
        if (shortcut.virtual_key == virtual_key) {
            shortcut.id = id;
            return;
        }
    }
    window->shortcuts.push_back({virtual_key, id});
}

void post_window_event(WindowRecord& window, WindowEvent event, int item, std::uintptr_t wparam) {
    // With 512 events waiting, the next one pushes out the oldest, so a program that never polls
    // cannot make the queue grow without end.
    if (window.events.size() >= event_queue_limit) window.events.pop_front();
    window.events.push_back({event, item, wparam});
}

// The item is not compared, so events that differ only in their item count as the same.
bool window_event_pending(const WindowRecord& window, WindowEvent event, std::uintptr_t wparam) {
    return std::any_of(window.events.begin(), window.events.end(),
                       [&](const PostedEvent& posted) { return posted.event == event && posted.wparam == wparam; });
}

bool window_key_pressed(WindowRecord& window, int scan_code) {
    const int virtual_key = virtual_key_of(scan_code);
    // A key with no virtual key, or pressed together with a modifier, never counts as a shortcut.
    if (virtual_key == 0 || input_modifier_down()) return false;
    for (const Shortcut& shortcut : window.shortcuts) {
        if (shortcut.virtual_key == virtual_key) {
            post_window_event(window, event_menu, shortcut.id);
            return true;
        }
    }
    return false;
}

void window_resized(WindowRecord& window, int width, int height) {
    if (resize_client(window, width, height)) backend().resize_window(window);
    // Queued even when the size is unchanged, unlike in window_resize.
    post_window_event(window, event_resized);
}

void window_changed(WindowRecord& window) {
    if (window.hosts_screen) return;  // the screen shows its own picture there
    backend().show_window(window, window.client, {0, 0, window.width, window.height});
}

// Closes the newest window first. The loop ends because the table's clean-up takes each closed
// window off the list.
void close_all_windows() {
    while (!opening_order.empty()) close_window(opening_order.back()->number);
}

}  // namespace tinydesk

#include "tinydesk/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "backend/backend.h"
#include "child_window.h"
#include "window_record.h"

namespace tinydesk {

void draw_forget(const PixelBuffer& picture);
void screen_window_closing(WindowRecord& window);

namespace {
std::map<int, std::unique_ptr<WindowRecord>> windows;
std::vector<WindowRecord*> opening_order;
Handle next_handle = 0x10000;
constexpr std::size_t event_queue_limit = 512;

void close_window(int number) {
    auto found = windows.find(number);
    if (found == windows.end()) return;
    WindowRecord& window = *found->second;
    child_windows_closing(window);
    screen_window_closing(window);
    draw_forget(window.client);
    backend().close_window(window);
    std::erase(opening_order, &window);
    windows.erase(found);
}

}  // namespace

Handle window_open(int number, int x, int y, int width, int height, const Text& title, WindowFlags flags) {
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
        backend().close_window(*window);
        return 0;
    }
    window->handle = next_handle++;
    opening_order.push_back(window.get());
    WindowRecord& opened = *window;
    windows[number] = std::move(window);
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
    backend().pump();
    WindowRecord* window = find_window(number);
    return window ? window->mouse_x : -1;
}

int window_get_mouse_y(int number) {
    backend().pump();
    WindowRecord* window = find_window(number);
    return window ? window->mouse_y : -1;
}

WindowRecord* find_window(int number) {
    auto found = windows.find(number);
    return found == windows.end() ? nullptr : found->second.get();
}

WindowRecord* find_window_by_handle(Handle handle) {
    for (auto& [number, window] : windows) {
        if (window->handle == handle) return window.get();
    }
    return nullptr;
}

WindowRecord* first_window() { return opening_order.empty() ? nullptr : opening_order.front(); }

std::vector<WindowRecord*> all_windows() { return opening_order; }

void post_window_event(WindowRecord& window, WindowEvent event) {
    if (window.events.size() >= event_queue_limit) window.events.pop_front();
    window.events.push_back(event);
}

void window_resized(WindowRecord& window, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != window.width || height != window.height) {
        // What was drawn stays where it was; the new area is black.
        PixelBuffer resized;
        if (resized.reset(width, height)) {
            const int rows = std::min(height, window.client.height);
            const int bytes = std::min(width, window.client.width) * 4;
            for (int y = 0; y < rows; ++y) std::memcpy(resized.at(0, y), window.client.at(0, y), static_cast<std::size_t>(bytes));
            // The same picture object takes the new size, so a drawing open on it goes on.
            window.client = std::move(resized);
        }
        window.width = width;
        window.height = height;
        backend().resize_window(window);
    }
    post_window_event(window, event_resized);
}

void window_changed(WindowRecord& window) {
    if (window.hosts_screen) return;  // the screen shows its own picture there
    backend().show_window(window, window.client, {0, 0, window.width, window.height});
}

void close_all_windows() {
    while (!opening_order.empty()) close_window(opening_order.back()->number);
}

}  // namespace tinydesk

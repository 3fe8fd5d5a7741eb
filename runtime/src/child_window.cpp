/*
 * Keeps the child windows in one map by handle, which owns them from child_window_open until
 * child_windows_closing takes them out. SendMessageA looks the handle up there and passes the
 * message to the child's own virtual method; an unknown handle gives 0.
 */
#include "child_window.h"

#include <map>

#include "handles.h"
#include "window_record.h"

namespace tinydesk {

namespace {
std::map<Handle, std::unique_ptr<ChildWindow>> children;
}  // namespace

Handle child_window_open(std::unique_ptr<ChildWindow> child, Handle parent, int x, int y, int width, int height,
                         bool visible) {
    // A refused child is destroyed on return, since the function already owns it.
    if (child == nullptr || parent == 0 || find_window_by_handle(parent) == nullptr) return 0;
    child->handle = new_handle();
    child->parent = parent;
    child->x = x;
    child->y = y;
    child->width = width;
    child->height = height;
    child->visible = visible;
    const Handle handle = child->handle;
    children[handle] = std::move(child);
    return handle;
}

ChildWindow* find_child_window(Handle handle) {
    const auto found = children.find(handle);
    return found == children.end() ? nullptr : found->second.get();
}

void child_windows_closing(WindowRecord& parent) {
    for (auto it = children.begin(); it != children.end();) {
        if (it->second->parent != parent.handle) {
            ++it;
            continue;
        }
        // Taken out of the map before closing() runs, so a lookup of its handle from there finds
        // nothing; it is destroyed at the end of this pass.
        std::unique_ptr<ChildWindow> child = std::move(it->second);
        it = children.erase(it);
        child->closing();
    }
}

}  // namespace tinydesk

namespace win32 {

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    tinydesk::ChildWindow* child = tinydesk::find_child_window(window);
    return child != nullptr ? child->message(message, wparam, lparam) : 0;
}

}  // namespace win32

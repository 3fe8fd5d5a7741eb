#include "capture_window.h"

#include <algorithm>
#include <memory>

#include "backend/camera.h"
#include "window_record.h"

namespace avicap32 {

using namespace tinydesk;
using namespace win32;

CaptureWindow::~CaptureWindow() { closing(); }

LRESULT CaptureWindow::message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CAP_DRIVER_CONNECT: return connect(static_cast<int>(wparam)) ? 1 : 0;
        case WM_CAP_DRIVER_DISCONNECT:
            if (!connected_) return 0;
            disconnect();
            return 1;
        case WM_CAP_SET_PREVIEWRATE:
            rate_ms_ = static_cast<int>(std::clamp<WPARAM>(wparam, 1, 60'000));
            if (previewing_) backend().camera().start(rate_ms_);
            return 1;
        case WM_CAP_SET_PREVIEW:
            if (!connected_) return 0;
            set_preview(wparam != 0);
            return 1;
        case WM_CAP_SET_CALLBACK_FRAME:
            frame_procedure_ = reinterpret_cast<FrameProcedure>(lparam);
            return 1;
        default: return 0;
    }
}

void CaptureWindow::closing() { disconnect(); }

bool CaptureWindow::connect(int driver) {
    disconnect();
    connected_ = backend().camera().connect(driver);
    return connected_;
}

void CaptureWindow::disconnect() {
    set_preview(false);
    if (!connected_) return;
    connected_ = false;
    backend().camera().disconnect();
}

void CaptureWindow::set_preview(bool on) {
    if (on == previewing_) return;
    previewing_ = on;
    if (on) {
        preview_start_ = backend().now();
        backend().camera().start(rate_ms_);
        add_event_source(*this);
    } else {
        remove_event_source(*this);
    }
}

Ticks CaptureWindow::next_due() { return previewing_ ? backend().camera().next_due() : no_deadline; }

void CaptureWindow::run_due() {
    if (!previewing_ || !backend().camera().take_frame(frame_)) return;
    // The frame goes in a whole frame's buffer, as a driver's would. What lies
    // past its valid bytes, and a little past the buffer's end, is a fixed
    // filler, never zeros: a procedure that reads there gets other results.
    buffer_.assign(camera_frame_bytes + overrun_filler, filler);
    std::copy(frame_.begin(), frame_.end(), buffer_.begin());
    VIDEOHDR header{};
    header.lpData = buffer_.data();
    header.dwBufferLength = static_cast<DWORD>(camera_frame_bytes);
    header.dwBytesUsed = static_cast<DWORD>(frame_.size());
    header.dwTimeCaptured = static_cast<DWORD>((backend().now() - preview_start_) / ticks_per_ms);
    const HWND self = handle;
    if (frame_procedure_ != nullptr) frame_procedure_(self, &header);
    // The procedure may have closed the window, and this capture window with it.
    if (find_child_window(self) == this) show(frame_);
}

// The frame's pixels in the window's area of the parent, as far as they go.
void CaptureWindow::show(const std::vector<std::uint8_t>& frame) {
    WindowRecord* window = find_window_by_handle(parent);
    if (!visible || window == nullptr || window->hosts_screen) return;
    const std::size_t pixels = frame.size() / 3;
    for (std::size_t k = 0; k < pixels; ++k) {
        const int column = static_cast<int>(k % camera_width);
        const int row = static_cast<int>(k / camera_width);
        if (column >= width || row >= height) continue;
        const int at_x = x + column, at_y = y + row;
        if (!window->client.contains(at_x, at_y)) continue;
        std::uint8_t* out = window->client.at(at_x, at_y);
        std::copy_n(frame.data() + k * 3, 3, out);
    }
    window_changed(*window);
    // The parent's picture has changed: its event wait hears of it.
    post_window_event(*window, event_repaint);
}

HWND create_capture_window(DWORD style, int x, int y, int width, int height, HWND parent) {
    auto window = std::make_unique<CaptureWindow>();
    return child_window_open(std::move(window), parent, x, y, std::max(width, 0), std::max(height, 0),
                             (style & WS_VISIBLE) != 0);
}

}  // namespace avicap32

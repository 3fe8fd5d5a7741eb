// The capture window of "avicap32.dll": a child window that connects a
// capture driver, shows its preview frames and hands each one to the frame
// procedure, on the thread that waits for the program's events.
#pragma once

#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "child_window.h"
#include "event_sources.h"
#include "tinydesk/win32.h"

namespace avicap32 {

using FrameProcedure = win32::LRESULT (*)(win32::HWND capture_window, win32::VIDEOHDR* frame);

class CaptureWindow final : public tinydesk::ChildWindow, public tinydesk::EventSource {
public:
    ~CaptureWindow() override;

    win32::LRESULT message(win32::UINT message, win32::WPARAM wparam, win32::LPARAM lparam) override;
    void closing() override;

    tinydesk::Ticks next_due() override;
    void run_due() override;

private:
    bool connect(int driver);
    void disconnect();
    void set_preview(bool on);
    void show(const std::vector<std::uint8_t>& frame);

    bool connected_ = false;
    bool previewing_ = false;
    int rate_ms_ = 15;  // until the program sets one
    FrameProcedure frame_procedure_ = nullptr;
    tinydesk::Ticks preview_start_ = 0;
    std::vector<std::uint8_t> frame_;   // the valid bytes
    std::vector<std::uint8_t> buffer_;  // what the procedure is handed
    static constexpr std::size_t overrun_filler = 16;
    static constexpr std::uint8_t filler = 0xA5;
};

// capCreateCaptureWindowW's work: the capture window's handle, or 0 when
// there is no such parent window.
win32::HWND create_capture_window(win32::DWORD style, int x, int y, int width, int height, win32::HWND parent);

}  // namespace avicap32

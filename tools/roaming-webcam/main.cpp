// Desktop tools: roaming-webcam
//
// The first camera's live picture in a 320 x 240 window, and the picture
// steers the window over the desktop. Every preview frame gives two weighted
// centres of its bytes; the first 21 frames only set a reference, and from
// then on each frame moves the window by how far its centres lie from the
// reference, kept inside the desktop. It ends when its window is closed or
// when Escape is pressed, in whatever window has the focus.

#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using namespace win32;

namespace {
// The frame as the tool takes it: 320 x 240 pixels of 3 bytes.
constexpr std::int32_t frame_bytes = 320 * 240 * 3;

std::int32_t desktop_width, desktop_height;
std::int32_t x, y;       // the window's outer top-left corner
std::int32_t frames;     // reference frames seen
float rq, rr;            // the reference centres
std::int32_t dx, dy;     // the step of every frame after the reference
Address entry;           // capCreateCaptureWindowW
Handle handle;           // the window
HWND capture;            // its capture window
WindowEvent event;

// The sample at byte offset o: the four bytes o + 3 to o + 6 as a signed
// little-endian value. Bytes past the frame's valid ones count as 0: they
// are never read.
std::int32_t sample(const std::uint8_t* bytes, std::int32_t used, std::int32_t o) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) {
        const std::int32_t at = o + 3 + k;
        v = v << 8 | (at < used ? bytes[at] : 0u);
    }
    return static_cast<std::int32_t>(v);
}

// The capture window's frame procedure, called on this thread inside event_wait.
LRESULT on_preview_frame(HWND, VIDEOHDR* frame) {
    const std::uint8_t* bytes = frame->lpData;
    const auto used = static_cast<std::int32_t>(std::min<DWORD>(frame->dwBytesUsed, frame_bytes));
    float Sq = 0, Sr = 0, S = 0;
    // Walked only as far as the valid bytes reach.
    for (std::int32_t o = 0; o < frame_bytes && o + 3 < used; o += 3) {
        const std::int32_t v = sample(bytes, used, o);
        const std::int32_t q = o / 320, r = o % 320;
        Sq = static_cast<float>(Sq + static_cast<double>(q) * v);
        Sr = static_cast<float>(Sr + static_cast<double>(r) * v);
        S = static_cast<float>(S + static_cast<double>(v));
    }
    if (frames <= 20) {
        // The centre of the 21st frame is the reference.
        rq = static_cast<float>(static_cast<double>(Sq) / S);
        rr = static_cast<float>(static_cast<double>(Sr) / S);
        frames = frames + 1;
    } else {
        dx = round_to_int(static_cast<double>(Sq) / S - rq);
        dy = round_to_int(static_cast<double>(Sr) / S - rr);
    }
    x = wrap_add(x, dx);
    y = wrap_add(y, dy);
    // The client area stays on the desktop; the frame may reach past it.
    if (x < 0) {
        x = 0;
    } else if (x > desktop_width - 320) {
        x = desktop_width - 320;
    }
    if (y < 0) {
        y = 0;
    } else if (y > desktop_height - 240) {
        y = desktop_height - 240;
    }
    window_resize(0, x, y, 320, 240);
    return 0;
}
}  // namespace

int main() {
    ProgramStart();

    // Without the library or its entry there is nothing to call.
    library_open(1, "avicap32.dll");
    entry = library_find_function(1, "capCreateCaptureWindowW");
    if (entry == 0) ProgramEnd();

    desktop_examine();
    desktop_width = desktop_get_width(0);
    desktop_height = desktop_get_height(0);
    y = desktop_height / 2 - 240 / 2;

    // The window is what the exits need: without it no event ever comes.
    handle = window_open(0, 0, 0, 320, 240, "", 0x00CA0001);
    if (handle == 0) ProgramEnd();
    capture = static_cast<HWND>(library_call_address(entry, nullptr, 0x50000000, 0, 0, 320, 240, handle, 0));
    x = desktop_width / 2 - 320 / 2;

    // Driver 0, a frame every 60 ms, preview on, and every frame to us.
    SendMessageA(capture, WM_CAP_DRIVER_CONNECT, 0, 0);
    SendMessageA(capture, WM_CAP_SET_PREVIEWRATE, 60, 0);
    SendMessageA(capture, WM_CAP_SET_PREVIEW, 1, 0);
    SendMessageA(capture, WM_CAP_SET_CALLBACK_FRAME, 0, reinterpret_cast<LPARAM>(&on_preview_frame));

    // Every event is ignored but the close request; Escape is asked after each.
    do {
        event = event_wait();
    } while (event != event_close && !(GetAsyncKeyState(0x1B) & 1));

    ProgramEnd();
}

// "avicap32.dll", ours: the video-capture library that roaming-webcam loads
// by name. Its one entry makes a capture window (capture_window.h), which the
// program then drives with the WM_CAP_ messages of SendMessageA.
#include "capture_window.h"

// The published entry, with its eight arguments: the window's name (not
// shown: a child window has no caption), its style (WS_VISIBLE shows the
// preview), its place and size in the parent's client area, the parent, and
// an id that nothing reads.
extern "C" __attribute__((visibility("default"))) win32::HWND capCreateCaptureWindowW(
    const wchar_t* name, win32::DWORD style, int x, int y, int width, int height, win32::HWND parent, int id) {
    (void)name;
    (void)id;
    return avicap32::create_capture_window(style, x, y, width, height, parent);
}

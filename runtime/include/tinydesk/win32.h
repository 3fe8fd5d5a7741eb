// The Windows calls the programs make directly, provided by the runtime.
#pragma once

#include <cstdint>

namespace win32 {

using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using HWND = std::uintptr_t;
using HDC = std::uintptr_t;
using BOOL = int;
using SHORT = std::int16_t;
using UINT_PTR = std::uintptr_t;
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using LONG = std::int32_t;
using WORD = std::uint16_t;
using HGDIOBJ = std::uintptr_t;

struct POINT {
    LONG x;
    LONG y;
};

// Milliseconds since the system started.
DWORD GetTickCount();
DWORD timeGetTime();
void Sleep(DWORD ms);

// Bit 0: pressed since the previous query of that key; any non-zero answer
// (0x8000 among it) while the key is held. Keys count in whatever window has
// the keyboard, the program's or another's: on X11 the server's keymap is
// read at each query, so a key pressed and let go between two queries in
// another program's window goes unseen; under Wayland only the program's own
// windows' keys count. Headless, the script's keys are the whole desktop's.
SHORT GetAsyncKeyState(int virtual_key);

// The cursor's position in screen coordinates. Answers 0 and leaves the point
// as it was when it cannot be read (no X server).
BOOL GetCursorPos(POINT* point);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

// The desktop's device context and a copy from it into a drawing's. GetDC of
// the desktop window, or of no window (0), is the whole screen's.
HWND GetDesktopWindow();
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
constexpr DWORD SRCCOPY = 0x00CC0020;
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD operation);

// Starts timer `id` of one of the program's windows: every `elapse` ms
// (10 at least) the window gets event 275 (WM_TIMER) with the id as the
// event's wparam (event_get_wparam). Setting it again restarts it with the new
// period. Answers the id; 0 when the handle is no window of the program's
// (timers without a window are not provided). A procedure is not called: the
// event is posted either way.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
// Stops the timer; 0 when there was none.
BOOL KillTimer(HWND window, UINT_PTR id);
// A bitmap's description as GetObjectA fills it. On a 64-bit system the pixel
// address makes the record 32 bytes, not the 24 of a 32-bit one: pass
// sizeof(BITMAP).
struct BITMAP {
    LONG bmType;        // 0
    LONG bmWidth;
    LONG bmHeight;      // rows run from the top down
    LONG bmWidthBytes;  // bytes from one row to the next
    WORD bmPlanes;      // 1
    WORD bmBitsPixel;   // 24 or 32
    void* bmBits;       // the first pixel's first byte
};

// Fills `record` with the BITMAP of the image whose handle is `object` and
// answers the bytes written, sizeof(BITMAP). Answers 0, writing nothing, for a
// handle of no image or a size smaller than the whole record.
int GetObjectA(HGDIOBJ object, int size, void* record);

// Opens `file`, a web address or a file, with the verb "open" (or none) by
// handing it to the desktop's opener as one argument, not waited for. The
// owner window, directory and show command change nothing here; parameters
// are refused. Answers a value above 32 when the opener was started, else
// SE_ERR_NOASSOC (nothing can open it) or ERROR_FILE_NOT_FOUND (no file named).
using HINSTANCE = std::uintptr_t;
constexpr int SW_SHOWNORMAL = 1;
constexpr HINSTANCE ERROR_FILE_NOT_FOUND = 2;
constexpr HINSTANCE SE_ERR_NOASSOC = 31;
HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters, const char* directory,
                        int show);

}  // namespace win32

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
using HANDLE = std::uintptr_t;
using LPSTR = char*;

// Milliseconds since the system started.
DWORD GetTickCount();
DWORD timeGetTime();
void Sleep(DWORD ms);

// Bit 0: pressed since the previous query of that key; any non-zero answer
// (0x8000 among it) while the key is held.
SHORT GetAsyncKeyState(int virtual_key);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

// The desktop's device context and a copy from it into a drawing's.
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

// A console cell: column X, row Y.
struct COORD {
    SHORT X;
    SHORT Y;
};

// The console's output handle while the console facility has one open; 0
// otherwise (and for the other standard handles).
constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
HANDLE GetStdHandle(DWORD which);

// Copies `length` bytes of code page 437 from the console's cells into
// `characters`, from the cell `at` on along its row and the rows below, and
// says how many in *read (which may be null). Fails (0, nothing read) for
// another handle or a cell outside the 80 x 25 grid; stops at the grid's end.
BOOL ReadConsoleOutputCharacterA(HANDLE console, LPSTR characters, DWORD length, COORD at, DWORD* read);

}  // namespace win32

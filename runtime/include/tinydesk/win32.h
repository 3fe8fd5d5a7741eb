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

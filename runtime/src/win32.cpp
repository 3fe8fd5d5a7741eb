/*
 * Answers a handful of Win32 calls from the runtime's own input, timer, drawing and console state
 * and from the backend. The desktop is one fixed window handle and one fixed device context: GetDC
 * hands that context out, and BitBlt takes it as its source and the open drawing as its
 * destination. Requests beyond this get the call's failure value.
 */
#include "tinydesk/win32.h"

#include <cstdio>
#include <cstring>

#include "backend/backend.h"
#include "console_state.h"
#include "backend/cursor_device.h"
#include "backend/system_keys_device.h"
#include "draw_state.h"
#include "handles.h"
#include "input.h"
#include "shared.h"
#include "shell.h"
#include "timer.h"
#include "tinydesk/program.h"

namespace win32 {

using namespace tinydesk;

namespace {
constexpr HWND desktop_window = desktop_window_handle;
constexpr HDC desktop_context = desktop_context_handle;

// The desktop as BitBlt copies it: a snapshot, or where none can be taken
// a plain chequered picture, said once on standard error.
bool desktop_picture(PixelBuffer& picture) {
    if (backend().snapshot_desktop(picture)) return true;
    static bool told = false;
    if (!told) {
        std::fprintf(stderr, "tinydesk: no snapshot of the desktop can be taken here; showing a stand-in picture\n");
        told = true;
    }
    const DesktopInfo desktop = backend().desktop();
    if (!picture.reset(desktop.width, desktop.height)) return false;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Squares are 32 pixels wide: at x = 40, y = 10 the sum is 1 + 0, odd, so the pixel is
            // dark.
            const bool light = ((x / 32) + (y / 32)) % 2 == 0;
            store_pixel(picture.at(x, y), light ? 0x6E7B8Bu : 0x3C4653u);
        }
    }
    return true;
}
}  // namespace

// The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; unsigned
// subtraction of two readings still gives a shorter interval correctly across the wrap.
DWORD GetTickCount() { return static_cast<DWORD>(backend().now() / ticks_per_ms); }

DWORD timeGetTime() { return GetTickCount(); }

void Sleep(DWORD ms) { runtime_delay(static_cast<int>(ms)); }

SHORT GetAsyncKeyState(int virtual_key) {
    backend().pump();
    // A key held at this query and not at the one before went down in between,
    // in one of our windows or another program's.
    static bool held_before[256] = {};
    const bool in_range = virtual_key >= 0 && virtual_key < 256;
    const bool held_elsewhere = in_range && backend().system_keys().held(virtual_key);
    const bool newly_held = held_elsewhere && !held_before[in_range ? virtual_key : 0];
    if (in_range) held_before[virtual_key] = held_elsewhere;
    // Bit 0 reports a press since the last query, bit 15 a key that is down now. A key newly held
    // elsewhere gives 0x8001, which is negative as a SHORT.
    int state = input_take_virtual_key_pressed(virtual_key) || newly_held ? 1 : 0;
    if (input_virtual_key_held(virtual_key) || held_elsewhere) state |= 0x8000;
    return static_cast<SHORT>(state);
}

BOOL GetCursorPos(POINT* point) {
    int x = 0, y = 0;
    if (point == nullptr || !backend().cursor().position(x, y)) return 0;
    point->x = x;
    point->y = y;
    return 1;
}

int GetSystemMetrics(int index) {
    const DesktopInfo desktop = backend().desktop();
    if (index == SM_CXSCREEN) return desktop.width;
    if (index == SM_CYSCREEN) return desktop.height;
    return 0;
}

HWND GetDesktopWindow() { return desktop_window; }

// No window, as the desktop's own, means the whole screen.
HDC GetDC(HWND window) { return window == desktop_window || window == 0 ? desktop_context : 0; }

// Nothing is freed, since the context is a constant; the answer only tells whether the pair is one
// GetDC would give out.
int ReleaseDC(HWND window, HDC dc) {
    return (window == desktop_window || window == 0) && dc == desktop_context ? 1 : 0;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD operation) {
    DrawingState& open = drawing();
    if (operation != SRCCOPY || source != desktop_context || open.target == nullptr ||
        destination != open.device_context) {
        return 0;
    }
    PixelBuffer desktop;
    if (!desktop_picture(desktop)) return 0;
    PixelBuffer part;
    if (!part.reset(width, height)) return 0;
    // copy_picture takes no size, so the wanted part is first cut out into a picture of width by
    // height. The negative offsets bring the source corner to its origin: with source_x = 100,
    // desktop column 100 lands in column 0.
    copy_picture(desktop, part, -source_x, -source_y);
    copy_picture(part, *open.target, x, y);
    return 1;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
    (void)procedure;
    const int period = elapse > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(elapse);
    // Zero means failure to the caller, so a timer set with id 0 answers 1 instead.
    return timer_set(window, id, period) ? (id != 0 ? id : 1) : 0;
}

BOOL KillTimer(HWND window, UINT_PTR id) { return timer_kill(window, id) ? 1 : 0; }

HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters, const char* directory,
                        int show) {
    (void)owner;
    (void)directory;
    (void)show;
    if (file == nullptr || *file == '\0') return ERROR_FILE_NOT_FOUND;
    const bool opens = verb == nullptr || *verb == '\0' || std::strcmp(verb, "open") == 0;
    // Parameters would be further arguments of whatever opens the address.
    const bool plain = parameters == nullptr || *parameters == '\0';
    if (!opens || !plain) return SE_ERR_NOASSOC;
    // Win32 callers take a result above 32 as success, which 42 meets and the error codes do not.
    return open_address(file) ? 42 : SE_ERR_NOASSOC;
}

HANDLE GetStdHandle(DWORD which) {
    return which == STD_OUTPUT_HANDLE ? console_output_handle() : 0;
}

BOOL ReadConsoleOutputCharacterA(HANDLE console, LPSTR characters, DWORD length, COORD at, DWORD* read) {
    if (read != nullptr) *read = 0;
    std::uint8_t byte = 0;
    if (console == 0 || console != console_output_handle() || characters == nullptr || !console_cell(at.X, at.Y, byte)) return 0;
    // Cells follow one another along the rows, as in the console's buffer.
    DWORD count = 0;
    // Cells are numbered along rows of 80: from column 78 of row 2 the count starts at 238, and
    // 240 becomes column 0 of row 3. Reading stops at the first cell outside the console, so fewer
    // than length characters can still be a success; no closing NUL is written.
    for (int cell = at.Y * 80 + at.X; count < length && console_cell(cell % 80, cell / 80, byte); ++cell)
        characters[count++] = static_cast<char>(byte);
    if (read != nullptr) *read = count;
    return 1;
}

}  // namespace win32

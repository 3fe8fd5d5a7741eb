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
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using LONG = std::int32_t;
using WORD = std::uint16_t;
using HGDIOBJ = std::uintptr_t;
using HANDLE = std::uintptr_t;
using LPSTR = char*;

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

// Messages to a window: a capture window of the video-capture module takes
// the WM_CAP_ messages below. 0 for a window that takes no messages.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Window styles of a child window.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;

// A capture window's messages: connect driver wparam (TRUE when connected),
// disconnect it, preview every wparam milliseconds, preview on (wparam TRUE)
// or off, and the procedure lparam, LRESULT (*)(HWND, VIDEOHDR*), called
// with every preview frame on the thread that waits for events.
constexpr UINT WM_CAP_SET_CALLBACK_FRAME = 0x405;
constexpr UINT WM_CAP_DRIVER_CONNECT = 0x40A;
constexpr UINT WM_CAP_DRIVER_DISCONNECT = 0x40B;
constexpr UINT WM_CAP_SET_PREVIEW = 0x432;
constexpr UINT WM_CAP_SET_PREVIEWRATE = 0x434;

// A frame handed to the frame procedure: dwBytesUsed bytes at lpData are
// valid (320 x 240 pixels of blue, green, red at most), none beyond them;
// dwBufferLength is the buffer's whole length.
struct VIDEOHDR {
    std::uint8_t* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesUsed;
    DWORD dwTimeCaptured;  // milliseconds since the preview started
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD_PTR dwReserved[4];
};

// Wave-out: PCM buffers played once each on the sound device (wave_out.cpp).
using WORD = std::uint16_t;
using MMRESULT = UINT;
using HWAVEOUT = std::uintptr_t;

struct WAVEFORMATEX {
    WORD wFormatTag;       // WAVE_FORMAT_PCM
    WORD nChannels;        // 1 or 2
    DWORD nSamplesPerSec;  // frames a second
    DWORD nAvgBytesPerSec; // nSamplesPerSec x nBlockAlign
    WORD nBlockAlign;      // nChannels x wBitsPerSample / 8
    WORD wBitsPerSample;   // 8 or 16
    WORD cbSize;
};

struct WAVEHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;  // WHDR_*: the device's own record of the buffer
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr UINT WAVE_MAPPER = 0xFFFFFFFF;
constexpr DWORD CALLBACK_NULL = 0;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;
constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_INQUEUE = 0x10;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// The procedure given with CALLBACK_FUNCTION: (device, WOM_*, instance,
// parameter 1, parameter 2). WOM_OPEN comes inside waveOutOpen and WOM_CLOSE
// inside waveOutClose, on the caller's thread; WOM_DONE, with the header's
// address as parameter 1, comes from the sound device's own thread once the
// buffer has been played, so it must only set a flag the program polls.
using WAVEOUTPROC = void (*)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR parameter1,
                             DWORD_PTR parameter2);

// Opens the device (0 or WAVE_MAPPER: the one there is) for the format.
// MMSYSERR_NODRIVER without a sound device, WAVERR_BADFORMAT for a format it
// cannot play, MMSYSERR_ALLOCATED while it is open already.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT device_id, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
// Marks the header prepared; its size argument must be sizeof(WAVEHDR).
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
// Queues the prepared buffer to play once, after those queued before.
// Until WOM_DONE, neither the header nor the buffer may be touched.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size);
// WAVERR_STILLPLAYING while the buffer is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
// WAVERR_STILLPLAYING while a buffer is queued; the end routine closes the
// device whatever it is playing.
MMRESULT waveOutClose(HWAVEOUT device);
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

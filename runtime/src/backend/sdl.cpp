// The SDL2 backend: the real clock, the real keyboard and mouse, windows and a
// desktop-sized full screen shown through SDL window surfaces, and the desktop
// picture taken from the X11 root window.
#include <SDL.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "backend/backend.h"
#include "backend/cursor_device.h"
#include "backend/dialogs.h"
#include "backend/music_device.h"
#include "backend/opener_device.h"
#include "backend/system_keys_device.h"
#include "gadget_input.h"
#include "backend/sdl_devices.h"
#include "backend/sdl_scale.h"
#include "backend/sdl_ticker.h"
#include "backend/console_device.h"
#include "input.h"
#include "pixels.h"
#include "signals.h"
#include "tinydesk/program.h"
#include "tinydesk/types.h"
#include "window_record.h"
#include "windows_1252.h"

// Xlib defines short macro names (None, Bool, Status...): it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tinydesk {

namespace {

// Presents of one window closer together than this are merged into one.
constexpr Ticks present_interval = 15 * ticks_per_ms;

// ---------------------------------------------------------------------------
// The clock

Ticks ticks_of(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<Ticks>(now.tv_sec) * ticks_per_second + static_cast<Ticks>(now.tv_nsec) * 366 / 100'000;
}

Ticks monotonic_now() { return ticks_of(CLOCK_MONOTONIC); }

timespec timespec_of(Ticks when) {
    timespec at{};
    at.tv_sec = static_cast<time_t>(when / ticks_per_second);
    at.tv_nsec = static_cast<long>((when % ticks_per_second) * 100'000 / 366);
    return at;
}

// How late the kernel wakes a sleeper here, measured once on a few short
// sleeps: sleeps end that much early and spin the rest, and spin no longer.
Ticks wake_up_slack() {
    static const Ticks slack = [] {
        // The kernel's default grace of 50 us on every wake-up is ours to spin otherwise.
        prctl(PR_SET_TIMERSLACK, 1UL);
        Ticks latest = 0;
        for (int k = 0; k < 5; ++k) {
            const Ticks asked = monotonic_now() + ticks_per_ms / 5;
            const timespec at = timespec_of(asked);
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            }
            latest = std::max(latest, monotonic_now() - asked);
        }
        // Twice the latest seen, within 20 us and half a millisecond.
        return std::clamp(2 * latest, ticks_per_ms / 50, ticks_per_ms / 2);
    }();
    return slack;
}

void sleep_precisely(Ticks when) {
    const Ticks coarse_end = when - wake_up_slack();
    if (monotonic_now() < coarse_end) {
        const timespec at = timespec_of(coarse_end);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            // Cut short for an ending signal: the end routine comes next.
            if (ending_signal_pending()) return;
        }
    }
    while (monotonic_now() < when && !ending_signal_pending()) {
    }
}

// ---------------------------------------------------------------------------
// Keys: SDL scan codes (USB usages) to the DirectInput numbering, US layout

struct ScanPair {
    SDL_Scancode sdl;
    std::uint8_t direct_input;
};

constexpr ScanPair scan_pairs[] = {
    {SDL_SCANCODE_ESCAPE, 1},         {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},              {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},              {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},              {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},              {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},             {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},        {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},           {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},             {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},             {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},             {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},             {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},             {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},  {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},         {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},             {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},             {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},             {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},             {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},     {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},         {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},     {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},             {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},             {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},             {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},             {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},        {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},        {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},          {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},      {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},            {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},            {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},            {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},            {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},           {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},          {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},      {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},          {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},       {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},          {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},          {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},           {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},        {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183},  {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},        {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},           {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},         {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},          {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},     {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},       {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},         {SDL_SCANCODE_APPLICATION, 221},
};

constexpr auto scan_table = [] {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
    for (const ScanPair& pair : scan_pairs) table[pair.sdl] = pair.direct_input;
    return table;
}();

int direct_input_code(SDL_Scancode code) {
    return code >= 0 && code < SDL_NUM_SCANCODES ? scan_table[code] : 0;
}

int mouse_button_of(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return button::left;
        case SDL_BUTTON_RIGHT: return button::right;
        case SDL_BUTTON_MIDDLE: return button::middle;
        default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Pictures on window surfaces

SDL_Rect rect_of(Placement placement) { return {placement.x, placement.y, placement.width, placement.height}; }

bool rect_empty(const SDL_Rect& rect) { return rect.w <= 0 || rect.h <= 0; }

// The picture's shape as large as it fits, centred; a whole multiple of its
// size instead when that fills nearly as much, so every pixel is as wide.
SDL_Rect letterbox(int picture_width, int picture_height, int width, int height) {
    if (picture_width <= 0 || picture_height <= 0 || width <= 0 || height <= 0) return {0, 0, 0, 0};
    int w = width;
    int h = static_cast<int>(static_cast<std::int64_t>(picture_height) * width / picture_width);
    if (h > height) {
        h = height;
        w = static_cast<int>(static_cast<std::int64_t>(picture_width) * height / picture_height);
    }
    const int multiple = std::min(width / picture_width, height / picture_height);
    if (multiple >= 1 && static_cast<std::int64_t>(multiple) * picture_width * 8 >= static_cast<std::int64_t>(w) * 7) {
        w = multiple * picture_width;
        h = multiple * picture_height;
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

// Client coordinates to surface pixels (they differ on scaled displays).
SDL_Rect to_pixels(const SDL_Rect& rect, const SDL_Surface& surface, int width, int height) {
    if (width <= 0 || height <= 0 || (surface.w == width && surface.h == height)) return rect;
    auto sx = [&](int v) { return static_cast<int>(static_cast<std::int64_t>(v) * surface.w / width); };
    auto sy = [&](int v) { return static_cast<int>(static_cast<std::int64_t>(v) * surface.h / height); };
    return {sx(rect.x), sy(rect.y), sx(rect.x + rect.w) - sx(rect.x), sy(rect.y + rect.h) - sy(rect.y)};
}

SDL_Surface* surface_over(const PixelBuffer& picture) {
    const bool four = picture.bytes_per_pixel == 4;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.bytes.data()), picture.width,
                                              picture.height, four ? 32 : 24, picture.pitch,
                                              four ? SDL_PIXELFORMAT_XRGB8888 : SDL_PIXELFORMAT_BGR24);
}

void fill_black(SDL_Surface* surface, const SDL_Rect& rect) {
    if (!rect_empty(rect)) SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, 0, 0, 0));
}

// Blacks out the surface around the picture's rectangle.
void fill_outside(SDL_Surface* surface, const SDL_Rect& picture_rect) {
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&whole, &picture_rect, &inside)) {
        fill_black(surface, whole);
        return;
    }
    const int bottom = inside.y + inside.h;
    const int right = inside.x + inside.w;
    fill_black(surface, {0, 0, surface->w, inside.y});
    fill_black(surface, {0, bottom, surface->w, surface->h - bottom});
    fill_black(surface, {0, inside.y, inside.x, inside.h});
    fill_black(surface, {right, inside.y, surface->w - right, inside.h});
}

// A 32-bit picture at a whole multiple of its size on a surface of the same
// format: every pixel a block, written in one pass over the surface with its
// black border, bit for bit what SDL's stretch gives there, at a fraction of
// its cost.
bool draw_whole_multiple(SDL_Surface* surface, const PixelBuffer& picture, const SDL_Rect& where) {
    const int factor = whole_factor(picture.width, picture.height, where.w, where.h);
    if (factor == 0 || picture.bytes_per_pixel != 4 || surface->format->format != SDL_PIXELFORMAT_XRGB8888) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    scale_whole(picture, where.x, where.y, factor, {static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch});
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

void draw_picture(SDL_Surface* surface, const PixelBuffer& picture, SDL_Rect where) {
    if (!picture.empty() && !rect_empty(where) && draw_whole_multiple(surface, picture, where)) return;
    SDL_Surface* source = picture.empty() || rect_empty(where) ? nullptr : surface_over(picture);
    if (source == nullptr) {
        fill_black(surface, {0, 0, surface->w, surface->h});
        return;
    }
    fill_outside(surface, where);
    SDL_BlitScaled(source, nullptr, surface, &where);
    SDL_FreeSurface(source);
}

// A client-area position back to the picture's pixel under it.
int back_to_picture(int at, int start, int extent, int size) {
    if (extent <= 0 || size <= 0) return 0;
    const auto scaled = static_cast<std::int64_t>(at - start) * size / extent;
    return static_cast<int>(std::clamp<std::int64_t>(scaled, 0, size - 1));
}

// ---------------------------------------------------------------------------
// The desktop's picture from the X11 root window

bool wayland_session(bool video_started) {
    if (video_started) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::strcmp(driver, "wayland") == 0) return true;
    }
    // The root window of Xwayland comes out black.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return (wayland != nullptr && *wayland != '\0') || (session != nullptr && std::strcmp(session, "wayland") == 0);
}

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

struct Channel {
    unsigned long mask;
    int shift;
    int bits;
};

Channel channel_of(unsigned long mask) { return {mask, std::countr_zero(mask), std::popcount(mask)}; }

std::uint32_t level(unsigned long pixel, const Channel& channel) {
    const unsigned long value = (pixel & channel.mask) >> channel.shift;
    if (channel.bits >= 8) return static_cast<std::uint32_t>(value >> (channel.bits - 8));
    const unsigned long most = (1ul << channel.bits) - 1;
    return static_cast<std::uint32_t>((value * 255 + most / 2) / most);
}

unsigned long x_pixel(XImage* image, int x, int y) {
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
        std::uint32_t pixel;
        std::memcpy(&pixel, image->data + static_cast<std::size_t>(y) * image->bytes_per_line + x * 4, 4);
        return pixel;
    }
    return XGetPixel(image, x, y);
}

bool copy_x_image(XImage* image, PixelBuffer& picture) {
    if (image->red_mask == 0 || image->green_mask == 0 || image->blue_mask == 0) return false;
    const Channel red = channel_of(image->red_mask);
    const Channel green = channel_of(image->green_mask);
    const Channel blue = channel_of(image->blue_mask);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = x_pixel(image, x, y);
            store_pixel(picture.at(x, y), level(pixel, red) << 16 | level(pixel, green) << 8 | level(pixel, blue));
        }
    }
    return true;
}

bool x11_snapshot(PixelBuffer& picture, int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    // A refused request must not end the program through Xlib's default handler.
    XErrorHandler previous = XSetErrorHandler(ignore_x_error);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, root, &attributes) != 0) {
        const int w = std::min(width, attributes.width);
        const int h = std::min(height, attributes.height);
        if (w > 0 && h > 0) image = XGetImage(display, root, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    }
    const bool taken = image != nullptr && picture.reset(width, height, 4) && copy_x_image(image, picture);
    if (image != nullptr) XDestroyImage(image);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return taken;
}

// ---------------------------------------------------------------------------
// The backend

// One SDL window and what it shows.
struct Target {
    SDL_Window* sdl = nullptr;
    WindowRecord* record = nullptr;  // none for the full screen
    bool paced = true;
    bool shows_client = false;  // the record's own picture, else `on_view`
    // The screen's picture on view, read where it lies (it outlives the
    // target): no frame is copied on its way to the window.
    const PixelBuffer* on_view = nullptr;
    int screen_width = 0, screen_height = 0;  // the full screen's size, for the pointer
    Placement placement;
    bool pending = false;
    Ticks last_present = 0;
    SDL_Rect shown{0, 0, 0, 0};  // where the picture went, in client coordinates

    const PixelBuffer& picture() const {
        static const PixelBuffer nothing;
        return shows_client ? record->client : on_view != nullptr ? *on_view : nothing;
    }
    Ticks due() const { return last_present + present_interval; }
};

class SdlBackend final : public Backend {
public:
    SdlBackend() : main_thread_(std::this_thread::get_id()) {
        // Ctrl+C and SIGTERM are the runtime's: no SDL subsystem (the sound
        // device's either, which may start before the display) takes them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A missing device is said once, in the runtime's words.
        quiet_sound_library();
    }

    ~SdlBackend() override {
        wave_out_.reset();
        camera_.reset();
        music_.reset();  // before SDL goes
        close_full_screen();
        for (auto& [id, target] : targets_) SDL_DestroyWindow(target->sdl);
        targets_.clear();
        if (video_started_) SDL_Quit();
    }

    Ticks now() override { return monotonic_now(); }

    std::int64_t local_date() override {
        const std::time_t utc = std::time(nullptr);
        std::tm local{};
        if (localtime_r(&utc, &local) == nullptr) return utc;
        return static_cast<std::int64_t>(utc) + local.tm_gmtoff;
    }

    void sleep_until(Ticks when) override {
        // Pictures held back by pacing still come to view while the program sleeps.
        while (std::this_thread::get_id() == main_thread_) {
            const Ticks due = next_present_due();
            if (due == no_deadline || due >= when) break;
            sleep_precisely(due);
            flush_due_presents();
        }
        sleep_precisely(when);
    }

    void pump() override {
        // Programs may look at their input after every pixel; the desktop's
        // events are fetched again only once the kernel's clock has ticked,
        // so that a look costs next to nothing in between.
        if (!video_started_ || !looks_->take()) return;
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        flush_due_presents();
    }

    void wait_for_input(Ticks deadline) override {
        if (!video_started_) {
            // Nothing can arrive without a display: let the time pass.
            sleep_until(deadline == no_deadline ? now() + 10 * ticks_per_ms : deadline);
            return;
        }
        const Ticks due = next_present_due();
        const Ticks wake = due == no_deadline ? deadline : deadline == no_deadline ? due : std::min(due, deadline);
        if (wake == no_deadline) {
            // A tenth of a second at most, so that an ending signal is seen.
            SDL_WaitEventTimeout(nullptr, 100);
        } else if (const Ticks left = wake - now(); left > 0) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>((left + ticks_per_ms - 1) / ticks_per_ms));
        }
        looks_->raise();  // something may have come: look now
        pump();
    }

    DesktopInfo desktop() override {
        DesktopInfo info;
        SDL_DisplayMode mode{};
        if (!start_video() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return info;
        info.width = mode.w;
        info.height = mode.h;
        // 32-bit modes report 24 bits of colour in 4 bytes.
        info.depth = SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        info.refresh_rate = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        return info;
    }

    bool snapshot_desktop(PixelBuffer& picture) override {
        const DesktopInfo info = desktop();
        if (!video_started_ || wayland_session(video_started_)) return false;
        return x11_snapshot(picture, info.width, info.height);
    }

    bool open_window(WindowRecord& window) override {
        require_video();
        if (window.flags & window_popup) fit_to_desktop(window);
        SDL_Window* sdl = create_window(window);
        if (sdl == nullptr) return false;
        auto target = std::make_unique<Target>();
        target->sdl = sdl;
        target->record = &window;
        target->last_present = now() - present_interval;
        window.backend_data = target.get();
        targets_[SDL_GetWindowID(sdl)] = std::move(target);
        return true;
    }

    void close_window(WindowRecord& window) override {
        Target* target = target_of(window);
        if (target == nullptr) return;
        const Uint32 id = SDL_GetWindowID(target->sdl);
        SDL_DestroyWindow(target->sdl);
        targets_.erase(id);
        window.backend_data = nullptr;
    }

    void resize_window(WindowRecord& window) override {
        Target* target = target_of(window);
        if (target == nullptr) return;
        int width = 0, height = 0;
        SDL_GetWindowSize(target->sdl, &width, &height);
        // The user's own resize comes back here: the window is that size already.
        if (width != window.width || height != window.height) {
            SDL_SetWindowSize(target->sdl, std::max(window.width, 1), std::max(window.height, 1));
        }
        follow_client_size(*target);
        request_present(*target);
    }

    void place_window(WindowRecord& window, int outer_x, int outer_y) override {
        Target* target = target_of(window);
        if (target == nullptr) return;
        SDL_SetWindowSize(target->sdl, std::max(window.width, 1), std::max(window.height, 1));
        const Borders borders = place_frame(target->sdl, outer_x, outer_y);
        window.x = outer_x + borders.left;
        window.y = outer_y + borders.top;
        follow_client_size(*target);
        request_present(*target);
    }

    void set_topmost(WindowRecord& window) override {
        Target* target = target_of(window);
        if (target != nullptr) SDL_SetWindowAlwaysOnTop(target->sdl, window.topmost ? SDL_TRUE : SDL_FALSE);
    }

    void show_window(WindowRecord& window, const PixelBuffer& picture, Placement placement) override {
        Target* target = target_of(window);
        if (target == nullptr) return;
        target->shows_client = &picture == &window.client;
        target->on_view = &picture;
        target->placement = placement;
        request_present(*target);
    }

    bool open_full_screen(int width, int height, const Text& title, int depth) override {
        (void)depth;  // the picture comes in 32 bits whatever the depth; the window shows it as it is
        require_video();
        close_full_screen();
        const DesktopInfo info = desktop();
        SDL_Window* sdl = SDL_CreateWindow(utf8_from_text(title).c_str(), SDL_WINDOWPOS_UNDEFINED_DISPLAY(0),
                                           SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), info.width, info.height,
                                           SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
        if (sdl == nullptr) return false;
        SDL_ShowCursor(SDL_DISABLE);
        SDL_RaiseWindow(sdl);
        SDL_SetWindowKeyboardGrab(sdl, SDL_TRUE);
        SDL_SetWindowMouseGrab(sdl, SDL_TRUE);
        full_screen_ = std::make_unique<Target>();
        full_screen_->sdl = sdl;
        full_screen_->paced = false;
        full_screen_->screen_width = std::max(width, 0);
        full_screen_->screen_height = std::max(height, 0);
        present(*full_screen_);
        return true;
    }

    void close_full_screen() override {
        if (!full_screen_) return;
        SDL_ShowCursor(SDL_ENABLE);
        SDL_DestroyWindow(full_screen_->sdl);
        full_screen_.reset();
    }

    void show_full_screen(const PixelBuffer& picture) override {
        if (!full_screen_) return;
        full_screen_->on_view = &picture;
        present(*full_screen_);
    }

    void flipped(const PixelBuffer&) override {}

    DialogDevice& dialogs() override { return *dialogs_; }
    WaveOutDevice& wave_out() override {
        if (!wave_out_) wave_out_ = make_sdl_wave_out();
        return *wave_out_;
    }

    CameraDevice& camera() override {
        if (!camera_) camera_ = make_v4l2_camera([] { return monotonic_now(); });
        return *camera_;
    }
    MusicDevice& music() override { return *music_; }
    CursorDevice& cursor() override { return *cursor_; }
    SystemKeysDevice& system_keys() override { return *system_keys_; }
    OpenerDevice& opener() override { return *opener_; }

    // SDL ends with the backend, after the end routine has closed what was open.
    void ending(const PixelBuffer*) override {}

    ConsoleDevice& console() override {
        if (!console_) console_ = make_terminal_console();
        return *console_;
    }

private:
    bool start_video() {
        if (video_tried_) return video_started_;
        video_tried_ = true;
        const std::string why = start_sdl_video();
        if (!why.empty()) {
            std::fprintf(stderr, "tinydesk: no display: %s\n", why.c_str());
            return false;
        }
        // Typed characters come from key releases; an input method must not take the keys.
        SDL_StopTextInput();
        looks_ = std::make_unique<LookTicker>();
        video_started_ = true;
        return true;
    }

    static bool has_value(const char* variable) { return variable != nullptr && *variable != '\0'; }

    void require_video() {
        if (!start_video()) ProgramEnd();
    }

    static Target* target_of(WindowRecord& window) { return static_cast<Target*>(window.backend_data); }

    Target* find_target(Uint32 id) {
        if (full_screen_ && SDL_GetWindowID(full_screen_->sdl) == id) return full_screen_.get();
        const auto found = targets_.find(id);
        return found == targets_.end() ? nullptr : found->second.get();
    }

    void fit_to_desktop(WindowRecord& window) {
        const DesktopInfo info = desktop();
        window.width = std::min(window.width, info.width);
        window.height = std::min(window.height, info.height);
    }

    SDL_Window* create_window(WindowRecord& window) {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (window.flags & window_sizing_border) flags |= SDL_WINDOW_RESIZABLE;
        const bool centred = (window.flags & window_centred) != 0;
        const int x = centred ? SDL_WINDOWPOS_CENTERED_DISPLAY(0) : window.x;
        const int y = centred ? SDL_WINDOWPOS_CENTERED_DISPLAY(0) : window.y;
        SDL_Window* sdl = SDL_CreateWindow(utf8_from_text(window.title).c_str(), x, y,
                                           std::max(window.width, 1), std::max(window.height, 1), flags);
        if (sdl == nullptr) return nullptr;
        Borders borders = centred ? Borders{} : place_frame(sdl, window.x, window.y);
        if (!(window.flags & window_hidden)) {
            SDL_ShowWindow(sdl);
            // Some window managers tell the frame's size only once it is on view.
            if (!centred && borders != frame_of(sdl)) borders = place_frame(sdl, window.x, window.y);
            if (window.flags & window_maximized) SDL_MaximizeWindow(sdl);
            if (window.flags & window_popup) fit_frame_to_desktop(sdl, window, centred);
        }
        // The window manager may not have moved it yet: a later move event tells the rest.
        if (centred) {
            SDL_GetWindowPosition(sdl, &window.x, &window.y);
        } else {
            window.x += borders.left;
            window.y += borders.top;
        }
        return sdl;
    }

    // The frame's extents, once the window manager has told them: right after
    // the window is shown they read 0. Without a window manager they stay 0,
    // and the wait gives up after a while.
    static bool frame_extents(SDL_Window* sdl, int& top, int& left, int& bottom, int& right) {
        constexpr int tries = 60;  // 5 ms apart
        for (int attempt = 0; attempt < tries; ++attempt) {
            SDL_PumpEvents();
            if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right) != 0)
                return true;
            SDL_Delay(5);
        }
        return false;
    }

    // A pop-up window as large as the screen: the whole frame, caption included,
    // fits the desktop's usable area, so the client area comes out smaller.
    static void fit_frame_to_desktop(SDL_Window* sdl, WindowRecord& window, bool centred) {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
        // Only a window that may not fit waits to hear of its frame (frames
        // are far thinner than this margin).
        constexpr int frame_margin = 64;
        if (window.width <= usable.w - frame_margin && window.height <= usable.h - frame_margin) return;
        if (!frame_extents(sdl, top, left, bottom, right)) return;
        const int width = std::min(window.width, usable.w - left - right);
        const int height = std::min(window.height, usable.h - top - bottom);
        if (width <= 0 || height <= 0 || (width == window.width && height == window.height)) return;
        window.width = width;
        window.height = height;
        SDL_SetWindowSize(sdl, width, height);
        // Centred is the frame centred in the usable area; SDL places the client area.
        if (centred) {
            SDL_SetWindowPosition(sdl, usable.x + left + (usable.w - left - right - width) / 2,
                                  usable.y + top + (usable.h - top - bottom - height) / 2);
        }
    }

    struct Borders {
        int top = 0, left = 0;
        bool operator==(const Borders&) const = default;
    };

    static Borders frame_of(SDL_Window* sdl) {
        Borders borders;
        SDL_GetWindowBordersSize(sdl, &borders.top, &borders.left, nullptr, nullptr);
        return borders;
    }

    // Puts the frame's outer top-left corner at (x, y): SDL places the client area.
    static Borders place_frame(SDL_Window* sdl, int x, int y) {
        const Borders borders = frame_of(sdl);
        SDL_SetWindowPosition(sdl, x + borders.left, y + borders.top);
        return borders;
    }

    static void follow_client_size(Target& target) {
        if (target.shows_client) target.placement = {0, 0, target.record->width, target.record->height};
    }

    void request_present(Target& target) {
        if (!target.paced || now() >= target.due()) {
            present(target);
        } else {
            target.pending = true;
        }
    }

    void present(Target& target) {
        target.pending = false;
        target.last_present = now();
        SDL_Surface* surface = SDL_GetWindowSurface(target.sdl);
        if (surface == nullptr) return;
        const PixelBuffer& picture = target.picture();
        int width = 0, height = 0;
        SDL_GetWindowSize(target.sdl, &width, &height);
        target.shown = target.record ? rect_of(target.placement)
                                     : letterbox(target.screen_width, target.screen_height, width, height);
        draw_picture(surface, picture, to_pixels(target.shown, *surface, width, height));
        SDL_UpdateWindowSurface(target.sdl);
    }

    Ticks next_present_due() const {
        Ticks earliest = no_deadline;
        for (const auto& [id, target] : targets_) {
            if (target->pending && (earliest == no_deadline || target->due() < earliest)) earliest = target->due();
        }
        return earliest;
    }

    void flush_due_presents() {
        const Ticks time = now();
        for (auto& [id, target] : targets_) {
            if (target->pending && time >= target->due()) present(*target);
        }
    }

    // Events

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: handle_key(event.key); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: handle_button(event.button); break;
            case SDL_MOUSEMOTION: pointer_at(event.motion.windowID, event.motion.x, event.motion.y); break;
            case SDL_WINDOWEVENT: handle_window_event(event.window); break;
            default: break;
        }
    }

    void handle_key(const SDL_KeyboardEvent& key) {
        // Keys typed into a window of another facility (a dialog) are not the program's.
        Target* target = key.windowID != 0 ? find_target(key.windowID) : nullptr;
        if (key.windowID != 0 && target == nullptr) return;
        const int code = direct_input_code(key.keysym.scancode);
        if (code == 0) return;
        // Shortcuts repeat while their key is held, as accelerators do; a key
        // that is no shortcut goes to the gadget that has the keyboard.
        if (target != nullptr && target->record != nullptr) {
            const bool down = key.type == SDL_KEYDOWN;
            if (!(down && window_key_pressed(*target->record, code))) gadgets_key(*target->record, code, down);
        }
        if (key.repeat == 0) input_key(code, key.type == SDL_KEYDOWN);
    }

    void handle_button(const SDL_MouseButtonEvent& press) {
        if (press.windowID != 0 && find_target(press.windowID) == nullptr) return;
        pointer_at(press.windowID, press.x, press.y);
        if (const int number = mouse_button_of(press.button)) {
            const bool down = press.type == SDL_MOUSEBUTTONDOWN;
            input_mouse_button(number, down);
            Target* target = find_target(press.windowID);
            if (target != nullptr && target->record != nullptr) gadgets_button(*target->record, number, down, press.x, press.y);
        }
    }

    void pointer_at(Uint32 window_id, int x, int y) {
        Target* target = find_target(window_id);
        if (target == nullptr) return;
        if (target->record == nullptr) {
            const SDL_Rect& shown = target->shown;
            input_screen_pointer(back_to_picture(x, shown.x, shown.w, target->screen_width),
                                 back_to_picture(y, shown.y, shown.h, target->screen_height));
            return;
        }
        WindowRecord& window = *target->record;
        const bool inside = x >= 0 && y >= 0 && x < window.width && y < window.height;
        window.mouse_x = inside ? x : -1;
        window.mouse_y = inside ? y : -1;
        gadgets_pointer_moved(window, x, y);
    }

    void handle_window_event(const SDL_WindowEvent& event) {
        Target* target = find_target(event.windowID);
        if (target == nullptr) return;
        WindowRecord* window = target->record;
        switch (event.event) {
            case SDL_WINDOWEVENT_CLOSE:
                if (window) post_window_event(*window, event_close);
                break;
            case SDL_WINDOWEVENT_MOVED:
                if (window) moved(*window, event.data1, event.data2);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (window && (event.data1 != window->width || event.data2 != window->height)) {
                    window_resized(*window, event.data1, event.data2);
                    follow_client_size(*target);
                }
                request_present(*target);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                request_present(*target);
                if (window) post_window_event(*window, event_repaint);
                break;
            case SDL_WINDOWEVENT_LEAVE:
                if (window) window->mouse_x = window->mouse_y = -1;
                break;
            default: break;
        }
    }

    static void moved(WindowRecord& window, int x, int y) {
        if (x == window.x && y == window.y) return;
        window.x = x;
        window.y = y;
        post_window_event(window, event_moved);
    }

    std::thread::id main_thread_;
    bool video_tried_ = false;
    bool video_started_ = false;
    std::unique_ptr<LookTicker> looks_;  // once video has started
    std::map<Uint32, std::unique_ptr<Target>> targets_;
    std::unique_ptr<Target> full_screen_;
    std::unique_ptr<DialogDevice> dialogs_ = make_desktop_dialogs();
    std::unique_ptr<WaveOutDevice> wave_out_;
    std::unique_ptr<CameraDevice> camera_;
    std::unique_ptr<ConsoleDevice> console_;
    std::unique_ptr<MusicDevice> music_ = make_sdl_music();
    std::unique_ptr<CursorDevice> cursor_ = make_x11_cursor();
    std::unique_ptr<SystemKeysDevice> system_keys_ = make_x11_system_keys();
    std::unique_ptr<OpenerDevice> opener_ = make_xdg_opener();
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend() { return std::make_unique<SdlBackend>(); }

namespace {
// The X server went away (the session ended, the server was stopped): nothing
// can be shown or closed any more, and Xlib must not be called again, so the
// end routine cannot run. End at once, as without a display.
int display_lost(Display*) {
    static const char said[] = "tinydesk: the display went away; the program ends\n";
    (void)!write(STDERR_FILENO, said, sizeof said - 1);
    _exit(0);
}
}  // namespace

std::string start_sdl_video() {
    auto has_value = [](const char* variable) { return variable != nullptr && *variable != '\0'; };
    const bool chosen = has_value(std::getenv("SDL_VIDEODRIVER"));
    const bool x11 = has_value(std::getenv("DISPLAY"));
    const bool wayland = has_value(std::getenv("WAYLAND_DISPLAY"));
    if (!chosen && !x11 && !wayland) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    // Without a Wayland display, trying one only prints libwayland's own complaint.
    if (!chosen && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // The window surface through the GPU driver is ten times slower here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!chosen && !wayland) return "cannot open the X11 display '" + std::string(std::getenv("DISPLAY")) + "'";
        return SDL_GetError();
    }
    // SDL falls back to drivers that show nothing; only the user may choose those.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!chosen && driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return "no X11 or Wayland display could be opened";
    }
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(display_lost);
    return {};
}

}  // namespace tinydesk

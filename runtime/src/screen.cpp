#include "tinydesk/screen.h"

#include <algorithm>
#include <cstring>

#include "backend/backend.h"
#include "ending.h"
#include "engine_screen.h"
#include "handles.h"
#include "journal.h"
#include "spans.h"
#include "shared.h"
#include "tinydesk/program.h"
#include "window_record.h"

namespace tinydesk {

namespace {
struct Screen {
    bool open = false;
    bool windowed = false;
    PixelBuffer back;
    PixelBuffer front;  // full screen: the other buffer; windowed: the copy on view
    WindowRecord* window = nullptr;
    int x = 0, y = 0;
    bool auto_stretch = false;
    int right_offset = 0, bottom_offset = 0;
    int depth = 32;
    Ticks pacing_ended = 0;
    Ticks last_low_line_period = -1;  // the refresh period of the last mode-2 flip
};
Screen screen;
bool initialised = false;

Ticks refresh_period() {
    const int rate = std::max(backend().desktop().refresh_rate, 1);
    return ticks_per_second / rate;
}

// The display's beam, modelled as running down `lines` lines once a refresh period.
int scan_line(Ticks when, int lines) {
    const Ticks period = refresh_period();
    return static_cast<int>((when % period) * lines / period);
}

void wait_for_vertical_blank() {
    Backend& clock = backend();
    const Ticks period = refresh_period();
    clock.sleep_until((clock.now() / period + 1) * period);
}

// Mode 2: sleep a millisecond at a time until the beam is within 150 lines of
// the bottom. The flip shows one frame a refresh: one in the same refresh
// period as the last first waits for the next period to begin, as on the
// desktop, where the frame's computing lets the beam run on.
void wait_for_low_scan_line(int lines) {
    Backend& clock = backend();
    const Ticks period = refresh_period();
    if (clock.now() / period == screen.last_low_line_period) clock.sleep_until((screen.last_low_line_period + 1) * period);
    while (scan_line(clock.now(), lines) < lines - 150) clock.sleep_until(clock.now() + ticks_per_ms);
    screen.last_low_line_period = clock.now() / period;
}

// A windowed screen keeps to 60 frames a second: more than 1/61 s since the last wait ended.
void wait_for_frame_period() {
    Backend& clock = backend();
    const Ticks due = screen.pacing_ended + ticks_per_second / 61 + 1;
    if (clock.now() < due) clock.sleep_until(due);
    screen.pacing_ended = clock.now();
}

// Then, with a non-zero mode, until the beam has passed the window's bottom edge.
void wait_for_beam_below(int bottom) {
    Backend& clock = backend();
    const int lines = backend().desktop().height;
    const Ticks now = clock.now();
    if (bottom < 0 || scan_line(now, lines) > bottom) return;
    const Ticks period = refresh_period();
    const Ticks period_start = now / period * period;
    Ticks due = period_start + period;
    if (bottom + 1 < lines) due = period_start + ((static_cast<Ticks>(bottom) + 1) * period + lines - 1) / lines;
    clock.sleep_until(due);
}

Placement windowed_placement() {
    if (!screen.auto_stretch) return {screen.x, screen.y, screen.back.width, screen.back.height};
    return {screen.x, screen.y, std::max(screen.window->width - screen.right_offset - screen.x, 0),
            std::max(screen.window->height - screen.bottom_offset - screen.y, 0)};
}

void close_screen() {
    if (!screen.open) return;
    draw_forget(screen.back);
    draw_forget(screen.front);
    if (screen.windowed) {
        if (screen.window) {
            screen.window->hosts_screen = false;
            window_changed(*screen.window);
        }
    } else {
        backend().close_full_screen();
    }
    screen = Screen{};
}

// A 16-bit screen holds 5 bits of red and blue and 6 of green: what it shows
// of each pixel is that, each channel widened again from its top bits.
void keep_to_depth(PixelBuffer& picture, int depth) {
    if (depth != 16) return;
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* pixel = picture.at(0, y);
        for (int x = 0; x < picture.width; ++x, pixel += 4) {
            pixel[0] = static_cast<std::uint8_t>((pixel[0] & 0xF8) | pixel[0] >> 5);
            pixel[1] = static_cast<std::uint8_t>((pixel[1] & 0xFC) | pixel[1] >> 6);
            pixel[2] = static_cast<std::uint8_t>((pixel[2] & 0xF8) | pixel[2] >> 5);
        }
    }
}

bool make_buffers(int width, int height) {
    return width > 0 && height > 0 && screen.back.reset(width, height) && screen.front.reset(width, height);
}
}  // namespace

int screen_init() {
    initialised = backend().may_start("screen");
    return initialised ? 1 : 0;
}

int screen_open(int width, int height, int depth, const Text& title) {
    close_screen();
    if (depth == 0) depth = 32;
    // No palette modes: 16, 24 and 32 bits a pixel.
    if (!initialised || (depth != 16 && depth != 24 && depth != 32)) return 0;
    if (!make_buffers(width, height) || !backend().open_full_screen(width, height, title, depth)) {
        screen = Screen{};
        return 0;
    }
    screen.open = true;
    screen.depth = depth;
    // With the 3D engine loaded its screen opens in ours, cleared to black
    // and shown twice; from then on the engine flips it.
    static const Handle full_screen_window = new_handle();
    if (engine_screen_open(full_screen_window, depth, title)) {
        screen_clear(0);
        engine_screen_flip(0);
        engine_screen_flip(0);
    }
    return 1;
}

int screen_open_windowed(Handle window_handle, int x, int y, int width, int height, int auto_stretch,
                         int right_offset, int bottom_offset) {
    close_screen();
    WindowRecord* window = find_window_by_handle(window_handle);
    if (!initialised || window == nullptr || !make_buffers(width, height)) {
        screen = Screen{};
        return 0;
    }
    screen.open = true;
    screen.windowed = true;
    screen.window = window;
    screen.x = x;
    screen.y = y;
    screen.auto_stretch = auto_stretch != 0;
    screen.right_offset = right_offset;
    screen.bottom_offset = bottom_offset;
    screen.depth = backend().desktop().depth;
    screen.pacing_ended = backend().now();
    window->hosts_screen = true;
    journal("screen_open", {{"width", width}, {"height", height}, {"windowed", true}, {"window", window->number}});
    backend().show_window(*window, screen.front, windowed_placement());
    return 1;
}

void screen_flip(int mode) {
    if (!screen.open) return;
    if (engine_screen_flip(mode)) return;
    Backend& shown = backend();
    if (screen.windowed) {
        if (program_description.screen == ScreenKind::immediate) {
            // Presents at once: no frame-rate wait, and mode 0 waits for nothing.
            if (mode != 0) wait_for_vertical_blank();
        } else {
            wait_for_frame_period();
            if (mode != 0) wait_for_beam_below(screen.window->y + windowed_placement().y + windowed_placement().height);
        }
        std::memcpy(screen.front.bytes.data(), screen.back.bytes.data(), screen.back.bytes.size());
        keep_to_depth(screen.front, screen.depth);
        shown.show_window(*screen.window, screen.front, windowed_placement());
    } else {
        shown.pump();
        if (mode == 1) wait_for_vertical_blank();
        if (mode == 2) wait_for_low_scan_line(screen.back.height);
        keep_to_depth(screen.back, screen.depth);
        std::swap(screen.front, screen.back);
        shown.show_full_screen(screen.front);
    }
    shown.flipped(screen.front);
}

void screen_clear(Colour colour) {
    if (!screen.open) return;
    const std::uint32_t pixel = pixel_from_colour(colour & 0xFFFFFF);
    if (pixel == 0) {
        std::memset(screen.back.bytes.data(), 0, screen.back.bytes.size());
        return;
    }
    words_fill(reinterpret_cast<std::uint32_t*>(screen.back.bytes.data()), screen.back.bytes.size() / 4, pixel);
}

Canvas screen_get_canvas() {
    if (!screen.open) return {};
    return {CanvasKind::screen, 0};
}

int screen_get_depth() { return screen.open ? screen.depth : 0; }
int screen_get_width() { return screen.open ? screen.back.width : 0; }
int screen_get_height() { return screen.open ? screen.back.height : 0; }

// For the drawing facility and the end routine.
PixelBuffer* screen_back_buffer() { return screen.open ? &screen.back : nullptr; }
const PixelBuffer* screen_picture_on_view() { return screen.open ? &screen.front : nullptr; }

void screen_window_closing(WindowRecord& window) {
    if (screen.open && screen.windowed && screen.window == &window) {
        screen.window = nullptr;
        close_screen();
    }
}

void release_screen() {
    close_screen();
    initialised = false;
}

}  // namespace tinydesk

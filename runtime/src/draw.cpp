#include "tinydesk/draw.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "backend/backend.h"
#include "draw_state.h"
#include "ending.h"
#include "handles.h"
#include "spans.h"
#include "shared.h"
#include "window_record.h"

namespace tinydesk {

DrawFastPixels draw_fast_pixels;

DrawingState drawing_detail::state;
DrawingVariant drawing_detail::variant = DrawingVariant::context;

namespace {
DrawingState& state = drawing_detail::state;
DrawingVariant& variant = drawing_detail::variant;

PixelBuffer* resolve(Canvas canvas, WindowRecord** window) {
    *window = nullptr;
    switch (canvas.kind) {
        case CanvasKind::window:
            *window = find_window(canvas.number);
            return *window ? &(*window)->client : nullptr;
        case CanvasKind::screen: return screen_back_buffer();
        case CanvasKind::image: return image_picture(canvas.number);
        case CanvasKind::sprite: return sprite_picture(canvas.number);
        case CanvasKind::none: break;
    }
    return nullptr;
}

bool open() { return state.target != nullptr; }

// A long drawing on a window shows as it goes, not only at event calls,
// delays and its end: every so many writes the backend is offered the
// picture, and shows it at its own pace (a look at the clock, no more, when
// it is not yet due).
constexpr int writes_between_offers = 4096;
int writes_since_offer = 0;

// The inline draw_set_pixel writes without looking at the window: it is given
// only writes that would neither mark the window changed (it already is) nor
// reach the next offer. What it used is counted in before the count is read.
int writes_granted = 0;
bool granted_on_window = false;

void take_back_writes() {
    if (granted_on_window) writes_since_offer += writes_granted - draw_fast_pixels.writes_left;
    writes_granted = draw_fast_pixels.writes_left = 0;
    granted_on_window = false;
}

void grant_writes() {
    if (state.window == nullptr) {
        writes_granted = INT_MAX;
    } else if (state.window_dirty) {
        writes_granted = std::max(writes_between_offers - 1 - writes_since_offer, 0);
        granted_on_window = true;
    } else {
        writes_granted = 0;
    }
    draw_fast_pixels.writes_left = writes_granted;
    draw_fast_pixels.counted = state.window != nullptr;
}

// Called whenever the drawing or where its picture's bytes lie may have
// changed: opening, ending, a picture going away, and (through watch_picture)
// any reset, flip or resize of the picture drawn on.
void refresh_fast_pixels() {
    take_back_writes();
    draw_fast_pixels = DrawFastPixels{};
    const PixelBuffer* picture = state.target;
    if (picture != nullptr && picture->bytes_per_pixel == 4 && !picture->empty() &&
        picture->bytes.size() >= static_cast<std::size_t>(picture->pitch) * static_cast<std::size_t>(picture->height)) {
        draw_fast_pixels.bytes = state.target->bytes.data();
        draw_fast_pixels.width = picture->width;
        draw_fast_pixels.height = picture->height;
        draw_fast_pixels.pitch = picture->pitch;
    }
    grant_writes();
    watch_picture(picture, picture != nullptr ? refresh_fast_pixels : nullptr);
}

// Only a window is offered its picture: on other canvases a write changes
// nothing to count (their inline writes are granted without limit).
void mark_changed() {
    if (state.window == nullptr) return;
    take_back_writes();
    state.window_dirty = true;
    if (++writes_since_offer >= writes_between_offers) {
        writes_since_offer = 0;
        state.window_dirty = false;
        window_changed(*state.window);
    }
    grant_writes();
}
}  // namespace

void draw_select_variant(DrawingVariant chosen) { variant = chosen; }

// Shows what a drawing on a window has changed so far.
void draw_show_window_changes() {
    if (state.window && state.window_dirty) {
        take_back_writes();
        state.window_dirty = false;
        grant_writes();
        window_changed(*state.window);
    }
}

// A picture is going away: a drawing on it ends.
void draw_forget(const PixelBuffer& picture) {
    if (state.target != &picture) return;
    state = DrawingState{};
    refresh_fast_pixels();
}

void release_drawing() { draw_end(); }

Handle draw_begin(Canvas canvas) {
    draw_end();
    WindowRecord* window = nullptr;
    PixelBuffer* target = resolve(canvas, &window);
    if (target == nullptr || target->empty()) return 0;
    state = DrawingState{};
    state.target = target;
    state.window = window;
    state.device_context = new_handle();
    refresh_fast_pixels();
    return state.device_context;
}

void draw_end() {
    draw_show_window_changes();
    state = DrawingState{};
    refresh_fast_pixels();
}

void draw_set_mode(int mode) {
    if (open()) state.mode = mode;
}

void draw_set_colour(Colour front) {
    if (open()) state.front = front;
}

void draw_set_text_background(Colour background) {
    if (open()) state.text_background = background;
}

void draw_set_pixel_out_of_line(int x, int y, Colour colour) {
    PixelBuffer* picture = state.target;
    if (picture == nullptr || !picture->contains(x, y)) return;
    std::uint8_t* where = picture->at(x, y);
    if (picture->bytes_per_pixel == 4) {
        // One word, its fourth byte kept: programs set hundreds of thousands of pixels a frame.
        std::uint32_t word;
        std::memcpy(&word, where, 4);
        word = (word & 0xFF000000u) | (pixel_from_colour(colour) & 0xFFFFFFu);
        std::memcpy(where, &word, 4);
    } else {
        store_pixel(where, pixel_from_colour(colour));
    }
    mark_changed();
}

Colour draw_get_pixel_out_of_line(int x, int y) {
    if (!open() || !state.target->contains(x, y)) return -1;
    return colour_from_pixel(load_pixel(state.target->at(x, y)));
}

std::uint8_t* draw_get_pixel_buffer() {
    if (!open()) return nullptr;
    mark_changed();
    return state.target->bytes.data();
}

int draw_get_row_pitch() { return open() ? state.target->pitch : 0; }

void shape_pixel(int x, int y, std::uint32_t pixel) {
    if (!state.target->contains(x, y)) return;
    std::uint8_t* where = state.target->at(x, y);
    store_pixel(where, state.mode & draw_mode_invert ? load_pixel(where) ^ 0xFFFFFFu : pixel);
    mark_changed();
}

void shape_span(int y, int x0, int x1, std::uint32_t pixel) {
    PixelBuffer& picture = *state.target;
    if (y < 0 || y >= picture.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, picture.width - 1);
    if (x0 > x1) return;
    if (state.mode & draw_mode_invert) {
        span_invert(picture.at(x0, y), x1 - x0 + 1, picture.bytes_per_pixel);
    } else {
        span_paint(picture.at(x0, y), x1 - x0 + 1, picture.bytes_per_pixel, pixel);
    }
    mark_changed();
}

void canvas_written() { mark_changed(); }

Colour line_colour(Colour colour) {
    if (colour == -1 && variant == DrawingVariant::single_state) return state.front;
    return colour;
}

}  // namespace tinydesk

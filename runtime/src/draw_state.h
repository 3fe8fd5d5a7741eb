// The one open drawing, shared by the drawing facility's sources.
#pragma once

#include <cstdint>

#include "pixels.h"
#include "shared.h"
#include "tinydesk/types.h"

namespace tinydesk {

struct WindowRecord;

struct DrawingState {
    PixelBuffer* target = nullptr;  // nullptr: no drawing is open
    WindowRecord* window = nullptr;  // set when the drawing is on a window
    bool window_dirty = false;
    Handle device_context = 0;
    Colour front = 0;
    Colour text_background = 0xFFFFFF;
    int mode = 0;
    Handle font = 0;  // 0: the system font
};

// The one drawing and the program's drawing variant, asked on every drawing
// call: read in place, without a call (hidden, so without a look-up either).
namespace drawing_detail {
[[gnu::visibility("hidden")]] extern DrawingState state;
[[gnu::visibility("hidden")]] extern DrawingVariant variant;
}  // namespace drawing_detail
inline DrawingState& drawing() { return drawing_detail::state; }
inline DrawingVariant drawing_variant() { return drawing_detail::variant; }

// Writes one pixel of a shape: painted, or inverted in mode 2. Clipped.
void shape_pixel(int x, int y, std::uint32_t pixel);
// The pixels x0..x1 (inclusive) of row y of a shape, clipped.
void shape_span(int y, int x0, int x1, std::uint32_t pixel);

// How filled shapes are written: `best` works out each row once and paints it
// straight into the picture (an ellipse's rows kept for the next of its size),
// `plain` asks the shape for every row and paints it through shape_span. Both
// give the same pixels; tests compare them.
enum class ShapePath { best, plain };
void shapes_use_path(ShapePath path);

// How lines are written: `best` paints a level line as one run of its row,
// `plain` walks every line pixel by pixel. Both give the same pixels.
enum class LinePath { best, plain };
void lines_use_path(LinePath path);

// Shows what a drawing on a window has changed so far (the drawing may stay open).
void draw_show_window_changes();

// The colour of a line: -1 is the front colour in the single-state variant.
Colour line_colour(Colour colour);

}  // namespace tinydesk

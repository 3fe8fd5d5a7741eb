// Lines, clipped to the canvas, pixel for pixel the same as if drawn whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "draw_state.h"
#include "spans.h"
#include "tinydesk/draw.h"

namespace tinydesk {

namespace {
using Wide = std::int64_t;

LinePath line_path = LinePath::best;

Wide floor_div(Wide a, Wide b) {
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
Wide ceil_div(Wide a, Wide b) { return -floor_div(-a, b); }

// Steps i = 0..last along the major axis from (x1, y1); the minor axis moves
// m(i) = floor((2 i minor + major - 1) / (2 major)) steps: the nearest, ties
// toward the start. Only the steps that land on the canvas are walked.
void walk_line(int x1, int y1, int x2, int y2, bool with_end, std::uint32_t pixel) {
    const PixelBuffer& picture = *drawing().target;
    const Wide dx = static_cast<Wide>(x2) - x1, dy = static_cast<Wide>(y2) - y1;
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const Wide major = x_major ? std::llabs(dx) : std::llabs(dy);
    const Wide minor = x_major ? std::llabs(dy) : std::llabs(dx);
    const Wide last = with_end ? major : major - 1;
    if (last < 0) return;
    if (major == 0) {
        shape_pixel(x1, y1, pixel);
        return;
    }
    const Wide major_start = x_major ? x1 : y1, minor_start = x_major ? y1 : x1;
    const int major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
    const Wide major_size = x_major ? picture.width : picture.height;
    const Wide minor_size = x_major ? picture.height : picture.width;

    // Steps whose major coordinate lies on the canvas.
    Wide first = 0, final = last;
    if (major_step > 0) {
        first = std::max(first, -major_start);
        final = std::min(final, major_size - 1 - major_start);
    } else {
        first = std::max(first, major_start - (major_size - 1));
        final = std::min(final, major_start);
    }
    // And whose minor coordinate does.
    const Wide lowest = minor_step > 0 ? -minor_start : minor_start - (minor_size - 1);
    const Wide highest = minor_step > 0 ? minor_size - 1 - minor_start : minor_start;
    if (minor == 0) {
        if (lowest > 0 || highest < 0) return;
    } else {
        first = std::max(first, ceil_div(2 * major * lowest - major + 1, 2 * minor));
        final = std::min(final, floor_div(2 * major * highest + major, 2 * minor));
    }
    if (first > final) return;

    const Wide twice_major = 2 * major;
    Wide numerator = 2 * first * minor + major - 1;
    Wide m = floor_div(numerator, twice_major);
    Wide remainder = numerator - m * twice_major;
    // Every step from first to final lies on the canvas: walk its bytes.
    PixelBuffer& canvas = *drawing().target;
    const Wide first_major = major_start + major_step * first, first_minor = minor_start + minor_step * m;
    const int x = static_cast<int>(x_major ? first_major : first_minor);
    const int y = static_cast<int>(x_major ? first_minor : first_major);
    std::uint8_t* where = canvas.at(x, y);
    const std::ptrdiff_t along_x = canvas.bytes_per_pixel, along_y = canvas.pitch;
    const std::ptrdiff_t major_bytes = (x_major ? along_x : along_y) * major_step;
    const std::ptrdiff_t minor_bytes = (x_major ? along_y : along_x) * minor_step;
    const bool invert = drawing().mode & draw_mode_invert;
    if (minor == 0 && x_major && line_path == LinePath::best) {
        // A level line is one run of the row, from its leftmost pixel.
        const int count = static_cast<int>(final - first + 1);
        std::uint8_t* leftmost = major_step > 0 ? where : where - static_cast<std::ptrdiff_t>(count - 1) * along_x;
        if (invert) {
            span_invert(leftmost, count, canvas.bytes_per_pixel);
        } else {
            span_paint(leftmost, count, canvas.bytes_per_pixel, pixel);
        }
        canvas_written();
        return;
    }
    for (Wide i = first; i <= final; ++i) {
        store_pixel(where, invert ? load_pixel(where) ^ 0xFFFFFFu : pixel);
        where += major_bytes;
        remainder += 2 * minor;
        if (remainder >= twice_major) {
            remainder -= twice_major;
            where += minor_bytes;
        }
    }
    canvas_written();
}
}  // namespace

void lines_use_path(LinePath path) { line_path = path; }

void draw_segment(int x1, int y1, int x2, int y2, Colour colour) {
    if (drawing().target == nullptr) return;
    const bool with_end = drawing_variant() == DrawingVariant::single_state;
    walk_line(x1, y1, x2, y2, with_end, pixel_from_colour(line_colour(colour)));
}

void draw_segment(int x1, int y1, int x2, int y2) { draw_segment(x1, y1, x2, y2, drawing().front); }

void draw_line(int x, int y, int width, int height, Colour colour) {
    if (drawing().target == nullptr) return;
    walk_line(x, y, x + width, y + height, false, pixel_from_colour(line_colour(colour)));
}

void draw_line(int x, int y, int width, int height) { draw_line(x, y, width, height, drawing().front); }

}  // namespace tinydesk

// Boxes, circles and ellipses, filled or outlined (mode 4).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "draw_state.h"
#include "spans.h"
#include "tinydesk/draw.h"

namespace tinydesk {

namespace {
bool open() { return drawing().target != nullptr; }

// A shape told row by row: the pixels left..right of row y (left > right: none).
class Shape {
public:
    Shape(int top, int bottom) : top_(top), bottom_(bottom) {}
    virtual ~Shape() = default;
    virtual std::pair<int, int> row(int y) const = 0;
    int top() const { return top_; }
    int bottom() const { return bottom_; }

private:
    int top_, bottom_;
};

class Rectangle : public Shape {
public:
    Rectangle(int left, int top, int right, int bottom) : Shape(top, bottom), left_(left), right_(right) {}
    std::pair<int, int> row(int) const override { return {left_, right_}; }

private:
    int left_, right_;
};

// The ellipse inscribed in the pixel box left..right x top..bottom: a pixel
// belongs when its centre lies strictly inside. Offsets are counted in half
// pixels from the box's centre, so every quantity stays an integer.
class Ellipse final : public Shape {
public:
    Ellipse(int left, int top, int right, int bottom)
        : Shape(top, bottom), sum_x_(static_cast<std::int64_t>(left) + right), sum_y_(static_cast<std::int64_t>(top) + bottom),
          width_(static_cast<std::int64_t>(right) - left + 1), height_(static_cast<std::int64_t>(bottom) - top + 1) {}

    std::pair<int, int> row(int y) const override { return row_of_half_width(sum_x_, half_width(y)); }

    // The row of a box whose left and right add up to sum_x: u half pixels
    // either side of its middle ({1, 0}, no pixel, for u below 0).
    static std::pair<int, int> row_of_half_width(std::int64_t sum_x, int u) {
        if (u < 0) return {1, 0};
        return {static_cast<int>((sum_x - u) / 2), static_cast<int>((sum_x + u) / 2)};
    }

    // Row y runs (sum_x - u) / 2 .. (sum_x + u) / 2 for this u; -1: no pixel.
    int half_width(int y) const {
        // Boxes up to 32767 pixels keep every product within 64 bits.
        if (width_ < 32768 && height_ < 32768) return half_width_in<std::int64_t>(y);
        return half_width_in<__int128>(y);
    }

private:
    template <class Wide>
    int half_width_in(int y) const {
        const Wide v = 2 * static_cast<Wide>(y) - sum_y_;
        const Wide a2 = static_cast<Wide>(width_) * width_;
        const Wide b2 = static_cast<Wide>(height_) * height_;
        const Wide room = a2 * b2 - v * v * a2;  // what u * u * b2 must stay below
        if (room <= 0) return -1;
        // u has the parity of left + right (odd for an even width).
        auto fits = [&](Wide u) { return u * u * b2 < room; };
        Wide u = static_cast<Wide>(std::sqrt(static_cast<double>(room) / static_cast<double>(b2)));
        const int parity = static_cast<int>(sum_x_ & 1);
        if ((static_cast<int>(u & 1)) != parity) ++u;
        while (u >= 0 && !fits(u)) u -= 2;
        while (fits(u + 2)) u += 2;
        return u < 0 ? -1 : static_cast<int>(u);
    }

    std::int64_t sum_x_, sum_y_, width_, height_;
};

ShapePath shape_path = ShapePath::best;

// Runs up to this long cost less painted word by word than through the span routines.
constexpr int short_run = 4;

// A filled shape's rows straight into the picture: the same pixels, and the
// same marks on a window, as shape_span row by row. Runs of a few pixels, as
// small discs have, are painted here word by word.
template <class RowOf>
void fill_rows(int top, int bottom, RowOf row_of, std::uint32_t pixel) {
    DrawingState& state = drawing();
    PixelBuffer& picture = *state.target;
    const bool invert = state.mode & draw_mode_invert;
    const bool short_runs_here = !invert && picture.bytes_per_pixel == 4;
    const bool on_window = state.window != nullptr;
    const int last_x = picture.width - 1;
    for (int y = std::max(top, 0); y <= std::min(bottom, picture.height - 1); ++y) {
        auto [left, right] = row_of(y);
        left = std::max(left, 0);
        right = std::min(right, last_x);
        if (left > right) continue;
        const int count = right - left + 1;
        if (short_runs_here && count <= short_run) {
            span_paint_words(picture.at(left, y), count, pixel);
        } else if (invert) {
            span_invert(picture.at(left, y), count, picture.bytes_per_pixel);
        } else {
            span_paint(picture.at(left, y), count, picture.bytes_per_pixel, pixel);
        }
        if (on_window) canvas_written();
    }
}

// A filled box: on a 32-bit picture that is not a window (whose rows are
// each marked), the clipped box's rows in one call.
void fill_box(int left, int top, int right, int bottom, std::uint32_t pixel) {
    DrawingState& state = drawing();
    PixelBuffer& picture = *state.target;
    if (picture.bytes_per_pixel != 4 || (state.mode & draw_mode_invert) || state.window != nullptr) {
        fill_rows(top, bottom, [=](int) { return std::pair<int, int>{left, right}; }, pixel);
        return;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, picture.width - 1);
    bottom = std::min(bottom, picture.height - 1);
    if (left > right || top > bottom) return;
    span_paint_rows(picture.at(left, top), picture.pitch, bottom - top + 1, right - left + 1, pixel);
}

// The rows of the last ellipse box size drawn, as Ellipse::half_width gives
// them. Programs draw many discs of one size, and a row depends only on the
// box's size and the row's place in it (so it is worked out for the box at the
// origin, and the two halves of the box mirror each other). Each row is worked
// out when first drawn: of a large shape mostly off the picture few rows are.
class EllipseRows {
public:
    static constexpr int most_rows = 2048;

    // Row `index` from the top: `count` pixels from `offset` pixels right of
    // the box's left edge; `half_width` u: the row runs from u half pixels
    // left of the box's middle to u right (below 0: no pixel, count 0).
    struct Row {
        int offset, count, half_width;
    };

    // Answers the rows of a box of this size (at most most_rows high, and as
    // wide as an int can tell), both given less one.
    const EllipseRows& of(unsigned width_less_one, unsigned height_less_one) {
        const std::uint64_t size = std::uint64_t{width_less_one} << 32 | height_less_one;
        if (size != size_) start(size);
        return *this;
    }
    Row row(int index) const {
        if (rows_[static_cast<std::size_t>(index)].count < 0) learn(index);
        return rows_[static_cast<std::size_t>(index)];
    }

private:
    int width_less_one() const { return static_cast<int>(size_ >> 32); }
    int height_less_one() const { return static_cast<int>(size_ & 0xFFFFFFFFu); }

    [[gnu::noinline]] void start(std::uint64_t size) {
        size_ = size;
        rows_.assign(static_cast<std::size_t>(height_less_one()) + 1, Row{0, -1, 0});
    }
    [[gnu::noinline]] void learn(int index) const {
        const int last_x = width_less_one(), last = height_less_one();
        const int u = Ellipse(0, 0, last_x, last).half_width(index);
        const Row learnt = u < 0 ? Row{0, 0, u} : Row{(last_x - u) / 2, u + 1, u};
        rows_[static_cast<std::size_t>(index)] = rows_[static_cast<std::size_t>(last - index)] = learnt;
    }

    std::uint64_t size_ = ~std::uint64_t{0};  // width less one, height less one
    mutable std::vector<Row> rows_;
};
EllipseRows known_rows;

// fill_ellipse where the box is not wholly on a 32-bit picture, or is too
// large to keep its rows, or inverts.
[[gnu::noinline]] void fill_ellipse_clipped(int left, int top, int right, int bottom, std::uint32_t pixel) {
    const unsigned width_less_one = static_cast<unsigned>(right) - static_cast<unsigned>(left);
    const unsigned height_less_one = static_cast<unsigned>(bottom) - static_cast<unsigned>(top);
    if (height_less_one >= EllipseRows::most_rows || width_less_one >= INT_MAX) {
        const Ellipse ellipse(left, top, right, bottom);
        fill_rows(top, bottom, [&](int y) { return ellipse.row(y); }, pixel);
        return;
    }
    const EllipseRows& rows = known_rows.of(width_less_one, height_less_one);
    const std::int64_t sum_x = static_cast<std::int64_t>(left) + right;
    fill_rows(
        top, bottom, [&](int y) { return Ellipse::row_of_half_width(sum_x, rows.row(y - top).half_width); }, pixel);
}

// fill_ellipse where the box is larger than 2 x 2, or not wholly on a 32-bit
// picture, or is drawn on a window or inverting.
[[gnu::noinline]] void fill_larger_ellipse(int left, int top, int right, int bottom, std::uint32_t pixel) {
    const unsigned width_less_one = static_cast<unsigned>(right) - static_cast<unsigned>(left);
    const unsigned height_less_one = static_cast<unsigned>(bottom) - static_cast<unsigned>(top);
    DrawingState& state = drawing();
    PixelBuffer& picture = *state.target;
    if (left < 0 || top < 0 || right >= picture.width || bottom >= picture.height || left > right || top > bottom ||
        height_less_one >= EllipseRows::most_rows || picture.bytes_per_pixel != 4 || (state.mode & draw_mode_invert)) {
        fill_ellipse_clipped(left, top, right, bottom, pixel);
        return;
    }
    // The whole box on the picture: nothing to clip.
    // (The picture's bytes may alias anything: what the loop needs is read first.)
    const bool on_window = state.window != nullptr;
    const std::ptrdiff_t pitch = picture.pitch;
    const EllipseRows& rows = known_rows.of(width_less_one, height_less_one);
    const int last_index = static_cast<int>(height_less_one);
    std::uint8_t* line = picture.at(left, top);
    for (int index = 0; index <= last_index; ++index, line += pitch) {
        const EllipseRows::Row row = rows.row(index);
        if (row.count == 0) continue;
        std::uint8_t* const first = line + static_cast<std::ptrdiff_t>(row.offset) * 4;
        if (row.count <= short_run) {
            span_paint_words(first, row.count, pixel);
        } else {
            span_paint(first, row.count, 4, pixel);
        }
        if (on_window) canvas_written();
    }
}

// The ellipse inscribed in the pixel box left..right x top..bottom, filled.
// Every pixel centre of a box up to 2 x 2 lies inside its ellipse, so such a
// box is painted whole; small discs are mostly drawn on a 32-bit picture,
// not a window, wholly inside it, and that case is painted here and now.
inline void fill_ellipse(int left, int top, int right, int bottom, std::uint32_t pixel) {
    const unsigned width_less_one = static_cast<unsigned>(right) - static_cast<unsigned>(left);
    const unsigned height_less_one = static_cast<unsigned>(bottom) - static_cast<unsigned>(top);
    DrawingState& state = drawing();
    PixelBuffer& picture = *state.target;
    if ((width_less_one | height_less_one) > 1 || left < 0 || top < 0 || right >= picture.width ||
        bottom >= picture.height || picture.bytes_per_pixel != 4 || (state.mode & draw_mode_invert) ||
        state.window != nullptr) {
        fill_larger_ellipse(left, top, right, bottom, pixel);
        return;
    }
    const std::ptrdiff_t pitch = picture.pitch;
    std::uint8_t* const line = picture.at(left, top);
    // Each width its own call, so that the runs' lengths are known here.
    const auto paint_rows = [&](int count) {
        span_paint_words(line, count, pixel);
        if (height_less_one != 0) span_paint_words(line + pitch, count, pixel);
    };
    if (width_less_one == 0) {
        paint_rows(1);
    } else {
        paint_rows(2);
    }
}

void draw_shape(const Shape& shape, Colour colour) {
    const std::uint32_t pixel = pixel_from_colour(colour);
    const int last_row = drawing().target->height - 1;
    const bool outlined = drawing().mode & draw_mode_outlined;
    auto row = [&](int y) { return y < shape.top() || y > shape.bottom() ? std::pair<int, int>{1, 0} : shape.row(y); };
    for (int y = std::max(shape.top(), 0); y <= std::min(shape.bottom(), last_row); ++y) {
        auto [left, right] = shape.row(y);
        if (left > right) continue;
        if (!outlined) {
            shape_span(y, left, right, pixel);
            continue;
        }
        // The outline: pixels of the shape next to a pixel outside it.
        auto [above_left, above_right] = row(y - 1);
        auto [below_left, below_right] = row(y + 1);
        const int inner_left = std::max({left + 1, above_left, below_left});
        const int inner_right = std::min({right - 1, above_right, below_right});
        if (inner_left > inner_right) {
            shape_span(y, left, right, pixel);
        } else {
            shape_span(y, left, inner_left - 1, pixel);
            shape_span(y, inner_right + 1, right, pixel);
        }
    }
}

bool fast_fill() { return shape_path == ShapePath::best && !(drawing().mode & draw_mode_outlined); }

// (Out of line, so that the filled path needs no frame of its own.)
[[gnu::noinline]] void draw_ellipse_rows(int left, int top, int right, int bottom, Colour colour) {
    draw_shape(Ellipse(left, top, right, bottom), colour);
}

void draw_round(int left, int top, int right, int bottom, Colour colour) {
    if (fast_fill()) {
        fill_ellipse(left, top, right, bottom, pixel_from_colour(colour));
    } else {
        draw_ellipse_rows(left, top, right, bottom, colour);
    }
}

// Which of the single-state variant's two pixel boxes a round shape takes.
enum class ShapeBox { circle, ellipse };

// The pixel box of a circle or ellipse: 2r + 1 across centred on the point in
// the context variant. In the single-state variant 2r across: a circle from
// x - r + 1 to x + r, an ellipse from x - r to x + r - 1 (its corners
// (x - r, y - r) and (x + r, y + r), without the right and bottom edge).
void draw_ellipse_shape(int x, int y, int radius_x, int radius_y, Colour colour, ShapeBox box) {
    radius_x = std::abs(radius_x);
    radius_y = std::abs(radius_y);
    if (drawing_variant() == DrawingVariant::single_state) {
        if (radius_x == 0 || radius_y == 0) return;
        const int shift = box == ShapeBox::circle ? 1 : 0;
        draw_round(x - radius_x + shift, y - radius_y + shift, x + radius_x - 1 + shift, y + radius_y - 1 + shift,
                   colour);
    } else {
        draw_round(x - radius_x, y - radius_y, x + radius_x, y + radius_y, colour);
    }
}
}  // namespace

void shapes_use_path(ShapePath path) { shape_path = path; }

void draw_box(int x, int y, int width, int height, Colour colour) {
    if (!open() || width == 0 || height == 0) return;
    const int left = std::min(x, x + width), right = std::max(x, x + width) - 1;
    const int top = std::min(y, y + height), bottom = std::max(y, y + height) - 1;
    if (drawing().mode & draw_mode_outlined) {
        draw_shape(Rectangle(left, top, right, bottom), colour);
        return;
    }
    // Filled, every row is the same span: nothing to work out row by row.
    const std::uint32_t pixel = pixel_from_colour(colour);
    if (shape_path == ShapePath::best) {
        fill_box(left, top, right, bottom, pixel);
        return;
    }
    const int last_row = drawing().target->height - 1;
    for (int row = std::max(top, 0); row <= std::min(bottom, last_row); ++row) shape_span(row, left, right, pixel);
}

void draw_box(int x, int y, int width, int height) { draw_box(x, y, width, height, drawing().front); }

void draw_circle(int x, int y, int radius, Colour colour) {
    if (open()) draw_ellipse_shape(x, y, radius, radius, colour, ShapeBox::circle);
}

void draw_circle(int x, int y, int radius) { draw_circle(x, y, radius, drawing().front); }

void draw_ellipse(int x, int y, int radius_x, int radius_y, Colour colour) {
    if (open()) draw_ellipse_shape(x, y, radius_x, radius_y, colour, ShapeBox::ellipse);
}

void draw_ellipse(int x, int y, int radius_x, int radius_y) { draw_ellipse(x, y, radius_x, radius_y, drawing().front); }

}  // namespace tinydesk

// Boxes, circles and ellipses, filled or outlined (mode 4).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "draw_state.h"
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
class Ellipse : public Shape {
public:
    Ellipse(int left, int top, int right, int bottom)
        : Shape(top, bottom), sum_x_(static_cast<std::int64_t>(left) + right), sum_y_(static_cast<std::int64_t>(top) + bottom),
          width_(static_cast<std::int64_t>(right) - left + 1), height_(static_cast<std::int64_t>(bottom) - top + 1) {}

    std::pair<int, int> row(int y) const override {
        // Boxes up to 32767 pixels keep every product within 64 bits.
        if (width_ < 32768 && height_ < 32768) return row_in<std::int64_t>(y);
        return row_in<__int128>(y);
    }

private:
    template <class Wide>
    std::pair<int, int> row_in(int y) const {
        const Wide v = 2 * static_cast<Wide>(y) - sum_y_;
        const Wide a2 = static_cast<Wide>(width_) * width_;
        const Wide b2 = static_cast<Wide>(height_) * height_;
        const Wide room = a2 * b2 - v * v * a2;  // what u * u * b2 must stay below
        if (room <= 0) return {1, 0};
        // u has the parity of left + right (odd for an even width).
        auto fits = [&](Wide u) { return u * u * b2 < room; };
        Wide u = static_cast<Wide>(std::sqrt(static_cast<double>(room) / static_cast<double>(b2)));
        const int parity = static_cast<int>(sum_x_ & 1);
        if ((static_cast<int>(u & 1)) != parity) ++u;
        while (u >= 0 && !fits(u)) u -= 2;
        while (fits(u + 2)) u += 2;
        if (u < 0) return {1, 0};
        return {static_cast<int>((sum_x_ - u) / 2), static_cast<int>((sum_x_ + u) / 2)};
    }

    std::int64_t sum_x_, sum_y_, width_, height_;
};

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
        draw_shape(Ellipse(x - radius_x + shift, y - radius_y + shift, x + radius_x - 1 + shift,
                           y + radius_y - 1 + shift),
                   colour);
    } else {
        draw_shape(Ellipse(x - radius_x, y - radius_y, x + radius_x, y + radius_y), colour);
    }
}
}  // namespace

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

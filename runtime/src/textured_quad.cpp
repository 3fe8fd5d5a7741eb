// The 3D sprite's free-cornered quad: two triangles, each scanned row by row
// over the pixel centres it covers.
#include "textured_quad.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "work_pool.h"

namespace tinydesk {

namespace {
struct Vertex {
    double x, y;
    double q;        // 1 / depth
    double uq, vq;   // u / depth, v / depth
};

// One edge's test: a * px + b * py + c, made positive inside the triangle;
// `on_edge_inside` says whether a centre exactly on it is covered.
struct Edge {
    double a = 0, b = 0, c = 0;
    bool on_edge_inside = false;

    double at(double px, double py) const { return a * px + (b * py + c); }
    bool covers(double px, double py) const {
        const double value = at(px, py);
        return value > 0 || (value == 0 && on_edge_inside);
    }
};

// The edge from `from` to `to`, signed by `sign` so the inside is positive. A
// left edge (its inside to the right) or a top edge (horizontal, its inside
// below) keeps the centres lying on it.
Edge make_edge(const Vertex& from, const Vertex& to, double sign) {
    Edge edge;
    edge.a = sign * (from.y - to.y);
    edge.b = sign * (to.x - from.x);
    edge.c = sign * (from.x * to.y - to.x * from.y);
    edge.on_edge_inside = edge.a > 0 || (edge.a == 0 && edge.b > 0);
    return edge;
}

void put(std::uint8_t* to, const std::uint8_t* from, int alpha) {
    if (alpha == 255) {
        store_pixel(to, load_pixel(from));
        return;
    }
    for (int byte = 0; byte < 3; ++byte) to[byte] = blend_byte(from[byte], to[byte], alpha);
}

// floor(coordinate * size), held to 0..size - 1; below size - 1 the value is
// not negative, so truncating is flooring.
int texel(double coordinate, int size) {
    const double scaled = coordinate * size;
    if (!(scaled >= 0)) return 0;  // NaN too
    return scaled >= size - 1 ? size - 1 : static_cast<int>(scaled);
}

// A bound of the triangle held to the picture's rows or columns 0 to size - 1.
int to_row_or_column(double bound, int size) {
    return static_cast<int>(std::clamp(bound, 0.0, static_cast<double>(size - 1)));
}

// Fewer pixels than this in a quad's bounding boxes are not worth sharing out.
constexpr long long pixels_worth_sharing = 2048;

// A triangle being drawn: its corners, its edges, the columns and rows it may reach.
struct Triangle {
    const PixelBuffer& texture;
    PixelBuffer& target;
    const Vertex &v0, &v1, &v2;
    Edge edges[3];
    int left, right, top, bottom;
    int alpha;
};

// Row `row` of the triangle: the pixels whose centres it covers.
void draw_row(const Triangle& triangle, int row) {
    const PixelBuffer& texture = triangle.texture;
    PixelBuffer& target = triangle.target;
    const Vertex &v0 = triangle.v0, &v1 = triangle.v1, &v2 = triangle.v2;
    const Edge(&edges)[3] = triangle.edges;
    const double cy = row + 0.5;
    // The span each edge allows, widened by a pixel either side; the exact
    // test on the centres then trims it.
    double low = triangle.left, high = triangle.right;
    for (const Edge& edge : edges) {
        const double rest = edge.b * cy + edge.c;
        if (edge.a > 0) low = std::max(low, std::floor(-rest / edge.a - 0.5) - 1);
        else if (edge.a < 0) high = std::min(high, std::ceil(-rest / edge.a - 0.5) + 1);
        else if (rest < 0) high = low - 1;
    }
    if (!(low <= high)) return;
    int first = static_cast<int>(low), last = static_cast<int>(high);
    auto covered = [&](int column) {
        const double cx = column + 0.5;
        return edges[0].covers(cx, cy) && edges[1].covers(cx, cy) && edges[2].covers(cx, cy);
    };
    while (first <= last && !covered(first)) ++first;
    while (last >= first && !covered(last)) --last;

    if (first > last) return;
    // Edge k lies opposite vertex k: its value is that vertex's weight
    // times the area, so u = sum(e_k u_k q_k) / sum(e_k q_k), one division
    // of values that are exact for corners on whole or half pixels.
    const double rest0 = edges[0].b * cy + edges[0].c, rest1 = edges[1].b * cy + edges[1].c,
                 rest2 = edges[2].b * cy + edges[2].c;
    std::uint8_t* to = target.at(first, row);
    for (int column = first; column <= last; ++column, to += target.bytes_per_pixel) {
        const double cx = column + 0.5;
        const double e0 = edges[0].a * cx + rest0, e1 = edges[1].a * cx + rest1, e2 = edges[2].a * cx + rest2;
        const double q = e0 * v0.q + e1 * v1.q + e2 * v2.q;
        const double u = (e0 * v0.uq + e1 * v1.uq + e2 * v2.uq) / q;
        const double v = (e0 * v0.vq + e1 * v1.vq + e2 * v2.vq) / q;
        put(to, texture.at(texel(u, texture.width), texel(v, texture.height)), triangle.alpha);
    }
}

// The triangle on the target, or nothing when it has no area or lies off it.
std::optional<Triangle> place_triangle(const PixelBuffer& texture, PixelBuffer& target, const Vertex& v0,
                                       const Vertex& v1, const Vertex& v2, int alpha) {
    const double area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
    if (area == 0 || !std::isfinite(area)) return std::nullopt;
    const double sign = area > 0 ? 1 : -1;
    const double min_y = std::min({v0.y, v1.y, v2.y}), max_y = std::max({v0.y, v1.y, v2.y});
    const double min_x = std::min({v0.x, v1.x, v2.x}), max_x = std::max({v0.x, v1.x, v2.x});
    const int top = to_row_or_column(std::floor(min_y - 0.5), target.height);
    const int bottom = to_row_or_column(std::ceil(max_y), target.height);
    const int left = to_row_or_column(std::floor(min_x - 0.5), target.width);
    const int right = to_row_or_column(std::ceil(max_x), target.width);
    if (left > right || top > bottom) return std::nullopt;
    return Triangle{texture, target, v0, v1, v2,
                    {make_edge(v1, v2, sign), make_edge(v2, v0, sign), make_edge(v0, v1, sign)},
                    left, right, top, bottom, alpha};
}

// Draws the first triangle, then the second. Each row of the picture is
// drawn whole by one core, the first triangle's part of it before the
// second's, so every pixel is written in that order whoever draws it: the
// rows of a large quad are shared out among the cores to the same picture. A
// small quad is drawn here, as waking the cores would take longer, and so is
// a quad drawn from its own picture (a row may read what another has written).
void draw_triangles(const std::optional<Triangle> (&triangles)[2]) {
    int top = INT_MAX, bottom = -1;
    long long reach = 0;
    bool onto_its_texture = false;
    for (const std::optional<Triangle>& triangle : triangles) {
        if (!triangle) continue;
        top = std::min(top, triangle->top);
        bottom = std::max(bottom, triangle->bottom);
        reach += static_cast<long long>(triangle->bottom - triangle->top + 1) * (triangle->right - triangle->left + 1);
        onto_its_texture = onto_its_texture || &triangle->texture == &triangle->target;
    }
    if (top > bottom) return;
    const auto rows = [&](int first, int end) {
        for (int row = top + first; row < top + end; ++row)
            for (const std::optional<Triangle>& triangle : triangles)
                if (triangle && row >= triangle->top && row <= triangle->bottom) draw_row(*triangle, row);
    };
    if (reach < pixels_worth_sharing || onto_its_texture) rows(0, bottom - top + 1);
    else share_out(bottom - top + 1, rows);
}
}  // namespace

std::uint8_t blend_byte(int source, int destination, int alpha) {
    // 255 is odd, so no value lies halfway.
    const int difference = (source - destination) * alpha;
    const int step = difference >= 0 ? (2 * difference + 255) / 510 : -((-2 * difference + 255) / 510);
    return static_cast<std::uint8_t>(destination + step);
}

void draw_textured_quad(const PixelBuffer& texture, PixelBuffer& target, const QuadCorner (&corners)[4], int alpha) {
    if (texture.empty() || target.empty() || alpha <= 0) return;
    alpha = std::min(alpha, 255);
    static constexpr double us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const QuadCorner& corner = corners[i];
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.depth) || !(corner.depth > 0))
            return;
        const double q = 1 / corner.depth;
        v[i] = {corner.x, corner.y, q, us[i] * q, vs[i] * q};
    }
    draw_triangles({place_triangle(texture, target, v[0], v[1], v[2], alpha),
                    place_triangle(texture, target, v[0], v[2], v[3], alpha)});
}

}  // namespace tinydesk

// 3D scenes: lettered-dot-sphere
//
// A sphere of single-pixel dots spins about two axes on a 511 x 511 windowed
// screen, and its dots spell a word: at start the word "GLINTFORGE" is written
// in 16-point Arial into the screen's corner, and a point of the sphere is
// kept where its (x, y), tiled over that corner, falls on a lit pixel. Every
// frame each point is plotted twice: in red where it stood, then in a colour
// from its depth where the turn takes it. Closing the window ends it.

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int size;    // window and screen size, and the colour of each point's first plot
int radius;  // the sphere's radius and the centre of the plots
int mask;    // the stencil's columns; its rows are y AND 63
Text word;

struct Point {
    float x, y, z;
};
RuntimeList* points;  // in the order they were found
Point* point;

int x, y, z;
float t;
int plot_x, plot_y;

// Plots are not clipped by the screen: one that would fall outside is left out.
void plot(float px, float py, Colour colour) {
    plot_x = round_to_int(radius + static_cast<double>(px));
    plot_y = round_to_int(radius + static_cast<double>(py));
    if (plot_x < 0 || plot_x >= size || plot_y < 0 || plot_y >= size) return;
    draw_set_pixel(plot_x, plot_y, colour);
}
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the window and its screen, then the word as the stencil.
    screen_init();
    size = 511;
    radius = 255;
    mask = 127;
    word = "GLINTFORGE";
    if (window_open(0, 0, 0, 511, 511, "") == 0) ProgramEnd();
    if (screen_open_windowed(window_get_handle(0), 0, 0, 511, 511, 0, 0, 0) == 0) ProgramEnd();
    points = runtime_list_new(sizeof(Point));
    if (points == nullptr) ProgramEnd();
    font_load(1, "Arial", 16);
    draw_begin(screen_get_canvas());
    draw_set_font(font_get_handle(1));
    draw_put_text(10, 0, word, 255, 0);

    // The points of the sphere whose (x, y) falls on the lettering, the
    // corner tiled over the whole plane; those of even x start behind.
    for (y = -radius; y <= radius; ++y) {
        for (x = -radius; x <= radius; ++x) {
            // Beyond the rim the root is no number, which rounds to -2147483648.
            z = round_to_int(std::sqrt(65025.0 - x * x - y * y));
            if (z > 0 && draw_get_pixel(x & mask, y & 63) != 0) {
                point = static_cast<Point*>(runtime_list_add(points));
                if (point == nullptr) continue;
                point->x = static_cast<float>(x);
                point->y = static_cast<float>(y);
                point->z = static_cast<float>((x & 1) == 0 ? -z : z);
            }
        }
    }
    draw_end();

    for (;;) {
        screen_flip(1);
        screen_clear(0);
        draw_begin(screen_get_canvas());
        runtime_list_reset(points);
        while ((point = static_cast<Point*>(runtime_list_next(points))) != nullptr) {
            plot(point->x, point->y, size);
            // A turn about the y axis, then one about the z axis.
            t = std::cos(static_cast<double>(0.03f)) * point->x - std::sin(static_cast<double>(0.03f)) * point->z;
            point->z = std::cos(static_cast<double>(0.03f)) * point->z + std::sin(static_cast<double>(0.03f)) * point->x;
            point->x = t;
            t = std::cos(static_cast<double>(0.03f)) * point->x - std::sin(static_cast<double>(0.03f)) * point->y;
            point->y = std::cos(static_cast<double>(0.03f)) * point->y + std::sin(static_cast<double>(0.03f)) * point->x;
            point->x = t;
            // The depth is the colour: red up to 255 in front, white behind.
            plot(point->x, point->y, round_to_int(point->z));
        }
        draw_end();
        if (event_poll() == event_close) break;
    }

    ProgramEnd();
}

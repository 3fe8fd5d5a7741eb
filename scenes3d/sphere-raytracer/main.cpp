// 3D scenes: sphere-raytracer
//
// One picture, traced with 16 x 16 rays a pixel and drawn pixel by pixel,
// row by row from the top, straight onto a 700 x 700 window, "Glimmet": a
// red sphere dotted with highlight spots on a chequered floor that it shades
// with a soft shadow, under a sky that pales from blue to white towards the
// horizon. Then it waits for the window to be closed.
//
// Every pixel is independent, so the rows are traced on every core the
// process may run on, and drawn here, in order, as each is done: the picture
// is the same to the bit as one traced a ray after the other.

#include <sched.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int size;     // window size, pixel loops, the picture's distance from the eye
int half;     // the picture's centre
int samples;  // rays per pixel along each axis
constexpr float start_weight = 0.9f;
constexpr float light = 0.577f;  // the light comes from (light, -light, -light)
constexpr float offset = 0.2f;   // the sphere's centre x, ambient and spot factors

int x, y;

// The colour sums of one pixel, each of its rays added unscaled. Every
// statement is worked in double precision and stored in single; a statement
// of one operation on two singles is the same worked in single.
Colour trace_pixel(int px, int py) {
    float R = 0, G = 0, B = 0;
    float w, dx, dy, dz, ox, oy, oz, hit, t = 0, nx, ny, nz, diffuse, highlight, ambient, q, len, bb, disc, s, p;
    float fx, fz, sx, sy, sz;
    int k;
    for (int a = 0; a <= samples - 1; ++a) {
        for (int b = 0; b <= samples - 1; ++b) {
            w = start_weight;
            ox = 0;
            oy = 0;
            hit = 0;
            dx = px + a / 16.0 - half;
            dy = py + b / 16.0 - half;
            dz = static_cast<float>(size);
            oz = -4.0f;
            len = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + static_cast<double>(dz) * dz);
            dx = dx / len;
            dy = dy / len;
            ox = ox - offset;
            dz = dz / len;
            // The sphere of radius 1 about (0.2, 0, 4).
            bb = static_cast<double>(dx) * ox + static_cast<double>(dy) * oy + static_cast<double>(dz) * oz;
            disc = static_cast<double>(bb) * bb - static_cast<double>(ox) * ox - static_cast<double>(oy) * oy -
                   static_cast<double>(oz) * oz + 1.0;
            if (disc > 0) {
                hit = 1;
                t = -static_cast<double>(bb) - std::sqrt(static_cast<double>(disc));
            }
            if (hit != 0) {
                // On the sphere: lit, dimmed towards the ambient part, with a
                // highlight on the spots of a lattice four to the unit.
                ny = dy * t;
                nx = static_cast<double>(dx) * t - static_cast<double>(offset);
                nz = static_cast<double>(dz) * t - 4.0;
                diffuse = static_cast<double>(nx) * light - static_cast<double>(ny) * light -
                          static_cast<double>(nz) * light;
                if (!(diffuse >= 0)) diffuse = 0;
                s = diffuse * 2.0f;
                highlight = static_cast<double>(dx) * (static_cast<double>(light) - static_cast<double>(s) * nx) -
                            static_cast<double>(dy) * (static_cast<double>(light) + static_cast<double>(s) * ny) -
                            static_cast<double>(dz) * (static_cast<double>(light) + static_cast<double>(s) * nz);
                nx = nx * 4.0f;
                nz = nz * 4.0f;
                k = round_to_int(nx);
                ambient = static_cast<double>(offset) * (1.0 - ny);
                ny = ny * 4.0f;
                nx = nx - static_cast<float>(k);
                k = round_to_int(ny);
                ny = ny - static_cast<float>(k);
                k = round_to_int(nz);
                nz = nz - static_cast<float>(k);
                q = static_cast<double>(nx) * nx + static_cast<double>(ny) * ny + static_cast<double>(nz) * nz;
                k = round_to_int(static_cast<double>(q) * 9.0);
                w = static_cast<double>(w) * (static_cast<double>(diffuse) * (1.0 - ambient) + ambient);
                if (k == 3) {
                    p = static_cast<double>(math_pow(highlight, 9.0f)) * static_cast<double>(0.8f);
                    R = R + p;
                    G = G + p;
                    B = B + p;
                    w = w * offset;
                }
            } else if (dy > 0) {
                // On the floor y = 1: a chequer, and the shadow of a ray
                // towards the light that meets the sphere.
                fx = dx / dy;
                fz = dz / dy;
                k = round_to_int(static_cast<double>(fx) + light);
                k = round_to_int(k + static_cast<double>(fz));
                k = k & 1;
                w = w - k * static_cast<double>(0.8f);
                sx = light + a / 200.0;
                sy = b / 200.0 - light;
                sz = -light;
                len = std::sqrt(static_cast<double>(sx) * sx + static_cast<double>(sy) * sy + static_cast<double>(sz) * sz);
                sx = sx / len;
                sy = sy / len;
                sz = sz / len;
                ox = fx - offset;
                oy = 1.0f;
                oz = fz - 4.0f;
                hit = 0;
                bb = static_cast<double>(sx) * ox + static_cast<double>(sy) * oy + static_cast<double>(sz) * oz;
                disc = static_cast<double>(bb) * bb - static_cast<double>(ox) * ox - static_cast<double>(oy) * oy -
                       static_cast<double>(oz) * oz + 1.0;
                if (disc > 0) {
                    hit = 1;
                    t = -static_cast<double>(bb) - std::sqrt(static_cast<double>(disc));
                }
                // t is read only after a hit of this same ray: a miss adds 0 x t.
                w = static_cast<double>(w) * (1.0 - hit + static_cast<double>(hit) * t / 16);
                G = G + w;
                B = B + w;
            } else {
                // The sky: blue, paling to white towards the horizon.
                B = B + w;
                w = static_cast<double>(w) * (static_cast<double>(dy) + 1.0);
                w = static_cast<double>(w) * w * w;
                G = G + w;
            }
            R = R + w;
        }
    }
    return draw_rgb(round_to_int(R), round_to_int(G), round_to_int(B));
}

// The rows as the tracers finish them.
std::vector<Colour> traced;
std::vector<std::atomic<int>> row_done;
std::atomic<int> next_row{0};

void trace_rows() {
    for (int row = next_row++; row < size; row = next_row++) {
        for (int column = 0; column < size; ++column) traced[static_cast<std::size_t>(row * size + column)] = trace_pixel(column, row);
        row_done[static_cast<std::size_t>(row)].store(1, std::memory_order_release);
        row_done[static_cast<std::size_t>(row)].notify_one();
    }
}

int usable_cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
}
}  // namespace

int main() {
    ProgramStart();

    size = 700;
    half = size / 2;
    samples = 16;
    if (window_open(0, 0, 0, 700, 700, "Glimmet") == 0) ProgramEnd();
    draw_begin(window_get_canvas(0));

    // The render: every pixel's 256 rays, drawn row by row from the top.
    traced.assign(static_cast<std::size_t>(size) * size, 0);
    row_done = std::vector<std::atomic<int>>(static_cast<std::size_t>(size));
    std::vector<std::thread> tracers;
    for (int n = 0; n < usable_cores(); ++n) tracers.emplace_back(trace_rows);
    for (y = 0; y <= size - 1; ++y) {
        row_done[static_cast<std::size_t>(y)].wait(0, std::memory_order_acquire);
        for (x = 0; x <= size - 1; ++x) draw_set_pixel(x, y, traced[static_cast<std::size_t>(y * size + x)]);
    }
    for (std::thread& tracer : tracers) tracer.join();

    // Then only the close request, looked for every 50 ms.
    while (event_poll() != event_close) runtime_delay(50);

    ProgramEnd();
}

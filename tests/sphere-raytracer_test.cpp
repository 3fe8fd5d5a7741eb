// sphere-raytracer: pixels of the sky, the floor and the sphere against the
// tracing rules worked here ray by ray, the sky's and the floor's worked
// colours, sums below zero shown by the direct-write rule, and the whole
// picture finished before a close request made at once is seen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/arith.h"

using namespace tinydesk_test;
using tinydesk::round_to_int;

namespace {
constexpr int size = 700;

struct Sums {
    int r, g, b;
};

// One pixel's 256 rays as the rules go, every assignment worked in double
// and stored in single precision.
Sums trace(int x, int y) {
    using f = float;
    const double L = 0.577f, O = 0.2f;
    f R = 0, G = 0, B = 0, t = 0;
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b) {
            f w = 0.9f, ox = 0, oy = 0, hit = 0;
            f dx = f(x + a / 16.0 - 350), dy = f(y + b / 16.0 - 350), dz = 700;
            f oz = -4;
            f len = f(std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz));
            dx = f(double(dx) / len);
            dy = f(double(dy) / len);
            ox = f(ox - O);
            dz = f(double(dz) / len);
            auto sphere = [&](f ux, f uy, f uz) {
                const f bb = f(double(ux) * ox + double(uy) * oy + double(uz) * oz);
                const f disc = f(double(bb) * bb - double(ox) * ox - double(oy) * oy - double(oz) * oz + 1.0);
                if (disc > 0) {
                    hit = 1;
                    t = f(-double(bb) - std::sqrt(double(disc)));
                }
            };
            sphere(dx, dy, dz);
            if (hit != 0) {
                f ny = f(double(dy) * t), nx = f(double(dx) * t - O), nz = f(double(dz) * t - 4.0);
                f diffuse = f(nx * L - ny * L - nz * L);
                if (diffuse < 0 || std::isnan(diffuse)) diffuse = 0;
                const f s = f(diffuse * 2.0);
                const f highlight = f(dx * (L - double(s) * nx) - dy * (L + double(s) * ny) - dz * (L + double(s) * nz));
                nx = f(nx * 4.0);
                nz = f(nz * 4.0);
                int k = round_to_int(nx);
                const f ambient = f(O * (1.0 - ny));
                ny = f(ny * 4.0);
                nx = f(double(nx) - k);
                k = round_to_int(ny);
                ny = f(double(ny) - k);
                k = round_to_int(nz);
                nz = f(double(nz) - k);
                const f q = f(double(nx) * nx + double(ny) * ny + double(nz) * nz);
                k = round_to_int(q * 9.0);
                w = f(w * (diffuse * (1.0 - ambient) + ambient));
                if (k == 3) {
                    const f p = f(double(f(std::pow(double(highlight), 9.0))) * double(0.8f));
                    R = f(double(R) + p);
                    G = f(double(G) + p);
                    B = f(double(B) + p);
                    w = f(w * O);
                }
            } else if (dy > 0) {
                const f fx = f(double(dx) / dy), fz = f(double(dz) / dy);
                int k = round_to_int(fx + L);
                k = round_to_int(k + double(fz));
                k &= 1;
                w = f(w - k * double(0.8f));
                f sx = f(L + a / 200.0), sy = f(b / 200.0 - L), sz = f(-L);
                len = f(std::sqrt(double(sx) * sx + double(sy) * sy + double(sz) * sz));
                sx = f(sx / double(len));
                sy = f(sy / double(len));
                sz = f(sz / double(len));
                ox = f(fx - O);
                oy = 1;
                oz = f(fz - 4.0);
                sphere(sx, sy, sz);
                w = f(w * (1.0 - hit + hit * double(t) / 16));
                G = f(double(G) + w);
                B = f(double(B) + w);
            } else {
                B = f(double(B) + w);
                w = f(w * (dy + 1.0));
                w = f(double(w) * w * w);
                G = f(double(G) + w);
            }
            R = f(double(R) + w);
        }
    return {round_to_int(R), round_to_int(G), round_to_int(B)};
}

// The colour draw_rgb builds from the sums, as a direct write shows it.
Colour shown(Sums sums) {
    return drawn_colour(static_cast<Colour>(static_cast<std::uint32_t>(sums.r) + static_cast<std::uint32_t>(sums.g) * 256u +
                                            static_cast<std::uint32_t>(sums.b) * 65536u));
}
}  // namespace

TEST(SphereRaytracer, ThePictureFollowsTheTracingRulesAndIsDoneBeforeTheCloseIsSeen) {
    // The close request comes at once; the render goes on to its end first.
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings().with_script("at ms 0 close\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
    expect_window(run, size, size, "0x00C80000", "Glimmet");
    const Picture picture = read_png(run.final_capture());
    ASSERT_EQ(picture.width, size);
    ASSERT_EQ(picture.height, size);

    // A lattice of pixels over the whole picture, the last one included.
    int wrong = 0;
    for (int y = 0; y < size; y += 23)
        for (int x = 0; x < size; x += 23)
            if (picture.at(x, y) != shown(trace(x, y)) && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex << picture.at(x, y) << " not " << shown(trace(x, y));
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(picture.at(699, 699), shown(trace(699, 699)));

    // The sky: blue 230, red and green equal, paler towards the horizon.
    const Sums top = trace(20, 0), low = trace(20, 330);
    EXPECT_EQ(top.b, 230);
    EXPECT_EQ(top.r, top.g);
    EXPECT_EQ(low.r, low.g);
    EXPECT_GT(low.g, top.g + 100);
    EXPECT_EQ(picture.at(20, 0), shown(top));
    // The floor, far from the shadow: grey 230 or 26.
    for (int x : {0, 40, 120, 660}) {
        const Sums floor = trace(x, 690);
        EXPECT_TRUE(floor.r == floor.g && floor.g == floor.b && (floor.r == 230 || floor.r == 26)) << x;
        EXPECT_EQ(picture.at(x, 690), shown(floor));
    }
    // The sphere's centre: red, its green and blue from spots alone.
    EXPECT_EQ(picture.at(350, 350), shown(trace(350, 350)));

    // On the spots of the side turned away the sums fall below zero: the
    // colour borrows, and a negative value shows as a direct write shows it.
    int negative = 0;
    for (int y = 380; y < 560 && negative < 20; ++y)
        for (int x = 180; x < 330 && negative < 20; x += 3) {
            const Sums sums = trace(x, y);
            if (sums.r >= 0 && sums.g >= 0 && sums.b >= 0) continue;
            ++negative;
            EXPECT_EQ(picture.at(x, y), shown(sums)) << "(" << x << ", " << y << ") " << sums.r << " " << sums.g << " " << sums.b;
        }
    EXPECT_GT(negative, 0) << "no pixel with a sum below zero";
}

TEST(SphereRaytracer, WithoutItsWindowItRendersNothingAndEnds) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window"});
}

// Pixel effects: star-bloom
//
// 23 star outlines on a black 1024 x 768 full screen. Every point of a star
// is an open wedge: two segments from neighbouring points of a base ring to
// one tip. Each star spins, its base ring widens by two pixels a frame and its
// tips swing inwards, through the centre and out on the far side, so the star
// blooms; the larger it grows, the likelier it is reborn somewhere else with a
// new size, number of points, twist, colour and spin. Escape ends it.

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
// One star, its fields in the record's order.
struct Star {
    float step;           // angle between neighbouring base points, 2 pi / points
    std::int32_t x;       // centre
    std::int32_t y;
    std::int32_t r1;      // base radius
    std::int32_t r2;      // tip radius, negative once the tips have crossed the centre
    std::int32_t points;  // 0 until the first respawn: nothing is drawn
    std::int32_t twist;   // tip offset in twentieths of a step
    float rotation;       // angle of the whole star
    Colour colour;
    float angle_a;  // the point's first base point
    float angle_b;  // its second base point
    float angle_c;  // its tip
    float spin;     // rotation added per frame
};

constexpr float full_turn = 6.2831854820251465f;  // 2 pi in single precision
Array<Star> stars;                              // bounds 0..22
std::int32_t c;                                 // the star being drawn
std::int32_t j;                                 // its point
std::int32_t tip_x, tip_y;                      // the point's tip
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a 1024 x 768 full screen, the keyboard for Escape, the records.
    screen_init();
    // Escape is the only way out: without the keyboard or the screen there is no program.
    if (keyboard_init() == 0) ProgramEnd();
    if (screen_open(1024, 768, 32, "") == 0) ProgramEnd();
    if (runtime_array_alloc(stars, 22) == 0) ProgramEnd();

    // Every star starts unspawned with a base radius of 0..400, so the first
    // rebirths come at scattered moments.
    for (c = 0; c <= 22; ++c) stars[c].r1 = random_int(400);

    for (;;) {
        screen_clear(0);
        keyboard_examine();
        draw_begin(screen_get_canvas());
        for (c = 0; c <= 22; ++c) {
            Star& star = stars[c];
            // A fresh draw for every star every frame: never at r1 <= 50, always past 550.
            if (star.r1 > random_int(500) + 50) {
                star.x = random_int(1023);
                star.y = random_int(767);
                star.r1 = random_int(10);
                star.r2 = random_int(30);
                star.twist = round_to_int((random_int(1000) - 500) / 10.0);
                // One integer: a component past 0xFF carries into the next.
                star.colour = random_int(0xEEEEEE) + 0x111111;
                star.points = random_int(26) + 4;
                star.spin = static_cast<float>((random_int(1000) - 500) / 10000.0);
            }
            // An unspawned star has 0 points: the step comes out infinite and is never used.
            star.step = static_cast<float>(static_cast<double>(full_turn) / star.points);
            for (j = 1; j <= star.points; ++j) {
                star.angle_a = static_cast<float>((j - 1) * static_cast<double>(star.step) + star.rotation);
                star.angle_b = static_cast<float>(j * static_cast<double>(star.step) + star.rotation);
                star.angle_c = static_cast<float>((j + star.twist / 20.0 - 0.5) * star.step + star.rotation);
                tip_x = round_to_int(std::cos(static_cast<double>(star.angle_c)) * star.r2 + star.x);
                tip_y = round_to_int(std::sin(static_cast<double>(star.angle_c)) * star.r2 + star.y);
                draw_segment(round_to_int(std::cos(static_cast<double>(star.angle_a)) * star.r1 + star.x),
                             round_to_int(std::sin(static_cast<double>(star.angle_a)) * star.r1 + star.y), tip_x, tip_y,
                             star.colour);
                draw_segment(round_to_int(std::cos(static_cast<double>(star.angle_b)) * star.r1 + star.x),
                             round_to_int(std::sin(static_cast<double>(star.angle_b)) * star.r1 + star.y), tip_x, tip_y,
                             star.colour);
            }
            // The ring grows, and the tips fall inwards by a growing amount.
            star.r1 = wrap_add(star.r1, 2);
            star.r2 = wrap_sub(star.r2, star.r1 / 6);
            star.rotation = static_cast<float>(static_cast<double>(star.rotation) + star.spin);
        }
        draw_end();
        screen_flip(1);
        runtime_delay(16);
        // Escape as read at the top of this frame.
        if (keyboard_is_down(1) != 0) break;
    }

    ProgramEnd();
}

/*
 * Replays the strip programs frame by frame and compares chosen flips with what a real run
 * captured. The two words are drawn once through the runtime and kept; next then turns frame and
 * strip into an angle, the angle into a place, and copies that row of the cyan word there. The
 * screen, the frame number and the sway's x carry over between calls, so frames have to be played
 * in order from the first.
 */
#include "strip_text.h"

#include "checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tinydesk/arith.h"
#include "tinydesk/draw.h"
#include "tinydesk/font.h"
#include "tinydesk/image.h"
#include "tinydesk/program.h"

namespace tinydesk_test {

namespace {
constexpr int width = 640, screen_height = 200;
constexpr Colour cyan = 0xFFFF00, purple = 0xBA2595;

// Draws the word on a black image of that size, as the programs do, and reads it back.
Picture draw_word(int picture_height, int x, int y, Colour colour) {
    // The static's initialiser runs on the first call alone, so both words share one started
    // runtime and one loaded font. The backend is chosen before the start.
    static bool started = [] {
        setenv("TINYDESK_BACKEND", "headless", 1);
        tinydesk::ProgramStart();
        return tinydesk::font_load(1, "arial", 50, tinydesk::font_italic) != 0;
    }();
    EXPECT_TRUE(started) << "no 50-point italic Arial";
    tinydesk::image_create(200, width, picture_height, 32);
    tinydesk::draw_begin(tinydesk::image_get_canvas(200));
    tinydesk::draw_set_colour(colour);
    tinydesk::draw_set_text_background(0);
    tinydesk::draw_set_font(tinydesk::font_get_handle(1));
    tinydesk::draw_set_mode(tinydesk::draw_mode_transparent);
    tinydesk::draw_put_text(x, y, "Glint Forge");
    Picture picture = make_picture(width, picture_height, 0);
    // The pixels are copied out before draw_end, while the image is still the drawing target. The
    // next word creates image 200 again, so the returned copy is what lasts.
    for (int row = 0; row < picture_height; ++row)
        for (int column = 0; column < width; ++column)
            picture.set(column, row, tinydesk::draw_get_pixel(column, row));
    tinydesk::draw_end();
    return picture;
}

const Picture& purple_word() {
    static const Picture picture = draw_word(screen_height, 40, 0, purple);
    return picture;
}

// The strip's row of the word's picture at (x, y), black pixels included, clipped.
void put_strip(Picture& screen, int strip, StripPlace place) {
    if (place.y < 0 || place.y >= screen_height) return;
    for (int i = 0; i < width; ++i) {
        const int x = place.x + i;
        if (x < 0 || x >= width) continue;
        // The word has 100 rows, 0 to 99, so strip 100 is a plain black row; asking at for it
        // would fail the test.
        screen.set(x, place.y, strip < 100 ? strip_text_word().at(i, strip) : 0);
    }
}

// The purple word's ink over what is there (transparent text).
void put_purple_word(Picture& screen) {
    const Picture& word = purple_word();
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < width; ++x)
            if (word.at(x, y) != 0) screen.set(x, y, word.at(x, y));
}
}  // namespace

const Picture& strip_text_word() {
    static const Picture picture = draw_word(100, 0, 0, cyan);
    return picture;
}

// A frame uses 101 angles and the next goes straight on: frame 0 ends at 101 and frame 1 starts at
// 102. As 3600 is a multiple of both periods, 100 and 50, the wrap makes no jump.
int strip_text_angle(int frame, int strip) { return (101 * frame + strip + 1) % 3600; }

StripPlace strip_text_place(StripText program, int angle, int strip, int& sway_x) {
    using tinydesk::round_to_int;
    const double period = program == StripText::circle ? 100.0f : 50.0f;
    const double t = static_cast<double>(angle) * 2.0f * 3.1415925f / period;
    switch (program) {
        case StripText::circle:
            // At angle 25, a quarter turn, the cosine is about 0 and the sine 1, which gives x =
            // 41 + 40 = 81 and y = 91 + strip.
            return {round_to_int(50 * std::cos(t) + 41.0f) + 40, round_to_int(50 * std::sin(t) + 41.0f) + strip};
        case StripText::sway:
            // Builds on the previous strip's rounded x, so a skipped, repeated or reordered call
            // shifts what follows. From 0, angle 12 adds 2 * 0.998 and gives 2.
            sway_x = round_to_int(2 * std::sin(t) + sway_x);
            return {sway_x + strip, strip + 50};
        case StripText::ripple: {
            // c stays within -4 to 6. At angle 12 it is 6, so x is 46 and y is strip + 120 / 25 +
            // 50 = strip + 54.
            const int c = round_to_int(5 * std::sin(t) + 1.0f);
            // Integer division truncates toward zero: c = -4 shifts by -3.
            return {c + 40, strip + (20 * c) / 25 + 50};
        }
    }
    return {0, 0};
}

StripTextFrames::StripTextFrames(StripText program)
    : program_(program), screen_(make_picture(width, screen_height, 0)) {}

const Picture& StripTextFrames::next() {
    // strip-text-circle draws on a cleared screen; the others on what was there.
    if (program_ == StripText::circle) screen_ = make_picture(width, screen_height, 0);
    // Runs to 100 inclusive, which makes the 101 strips that strip_text_angle counts for a frame.
    for (int strip = 0; strip <= 100; ++strip) {
        // Redrawn before every strip, so the purple ink covers the earlier strips and the newest
        // strip lies on top.
        if (program_ == StripText::sway) put_purple_word(screen_);
        put_strip(screen_, strip, strip_text_place(program_, strip_text_angle(frame_, strip), strip, sway_x_));
    }
    ++frame_;
    // Refers to the one kept screen, which the next call overwrites; copy it to keep a frame.
    return screen_;
}

RunResult expect_strip_text_frames(const std::string& program, StripText which, const std::vector<int>& flips) {
    RunResult run = run_program(program, Settings()
                                             .set("TINYDESK_FLIPS", std::to_string(flips.back()))
                                             .set("TINYDESK_CAPTURE_FLIPS", flip_list(flips)));
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    expect_window(run, width, screen_height, "0x00CA0000", "");
    if (const LogEntry* window = run.first_event("window_open")) {
        EXPECT_EQ(window->number("x"), 50);
        EXPECT_EQ(window->number("y"), 50);
    }
    expect_screen(run, width, screen_height, true);
    StripTextFrames frames(which);
    std::size_t next = 0;
    // Frames between the wanted flips are played too, because later ones build on them: for flips
    // 1 and 5, five are made and two compared. The list must not be empty and must rise strictly
    // from 1 or more, as a number already passed would never match and the loop would not end.
    for (int flip = 1; next < flips.size(); ++flip) {
        const Picture& expected = frames.next();
        if (flip != flips[next]) continue;
        expect_same_picture(run, read_png(run.flip_capture(flip)), expected, "flip-" + std::to_string(flip));
        ++next;
    }
    return run;
}

}  // namespace tinydesk_test

/*
 * Runs a program under test with chosen settings, judges the run by its exit code, its log and
 * which flip captures exist, and computes expected pictures to compare with captures. The run
 * helpers hand back the RunResult, so a test can go on to read captures or log entries from it.
 * The picture functions work in plain integer or floating arithmetic on a Picture, independently
 * of any run. Most checks record a failure and carry on, while a missing log entry or a size
 * mismatch leaves only the helper that found it.
 */
#include "checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace tinydesk_test {

// The size checks come first because the loops index both pictures by the expected size. A failed
// ASSERT returns from this function alone, so the calling test still continues.
void expect_same_picture(const RunResult& run, const Picture& actual, const Picture& expected, const std::string& what) {
    ASSERT_EQ(actual.width, expected.width) << what;
    ASSERT_EQ(actual.height, expected.height) << what;
    int wrong = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            // The count rises on each mismatch, even after the messages stop at five, because &&
            // evaluates ++wrong only when the pixels differ.
            if (actual.at(x, y) != expected.at(x, y) && ++wrong <= 5) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << actual.at(x, y)
                              << " not " << expected.at(x, y);
            }
        }
    }
    if (wrong > 0) {
        write_png(run.directory / ("expected-" + what + ".png"), expected);
        // Double width: the actual picture fills the left half, the expected one the right.
        Picture both = make_picture(expected.width * 2, expected.height, 0);
        for (int y = 0; y < expected.height; ++y) {
            for (int x = 0; x < expected.width; ++x) {
                both.set(x, y, actual.at(x, y));
                both.set(expected.width + x, y, expected.at(x, y));
            }
        }
        write_png(run.directory / ("compare-" + what + ".png"), both);
    }
    EXPECT_EQ(wrong, 0) << what << ": the actual and the expected picture are in " << run.directory;
}

std::string exit_reason(const RunResult& run) {
    const LogEntry* exit = run.first_event("exit");
    if (exit == nullptr) {
        ADD_FAILURE() << "the run logged no exit\n" << run.describe();
        return {};
    }
    return exit->text("reason");
}

void expect_ends_before_its_loop_without(const std::string& program, std::initializer_list<const char*> facilities) {
    expect_ends_before_its_loop_without(program, facilities, Settings());
}

void expect_ends_before_its_loop_without(const std::string& program, std::initializer_list<const char*> facilities,
                                         const Settings& settings) {
    for (const char* missing : facilities) expect_end_before_the_loop_without(program, missing, settings);
}

RunResult expect_end_before_the_loop_without(const std::string& program, const std::string& facility,
                                             const Settings& settings) {
    // Works on a copy of the caller's settings. The limit of 5 flips stops a program that enters
    // its loop regardless, and capturing all flips makes the file of flip 1 the evidence that a
    // frame was shown.
    RunResult run = run_program(program, Settings(settings)
                                             .set("TINYDESK_FAIL", facility)
                                             .set("TINYDESK_FLIPS", "5")
                                             .set("TINYDESK_CAPTURE_FLIPS", "all"));
    EXPECT_EQ(run.exit_code, 0) << facility << "\n" << run.describe();
    EXPECT_EQ(exit_reason(run), "end") << facility;
    EXPECT_FALSE(std::filesystem::exists(run.flip_capture(1))) << "a frame was shown without the " << facility;
    return run;
}

RunResult expect_scripted_end(const std::string& program, Settings settings, const ScriptedEnd& end) {
    // An empty capture list counts as not named, so it too becomes "all".
    const bool flips_named =
        std::any_of(settings.variables.begin(), settings.variables.end(), [](const auto& variable) {
            return variable.first == "TINYDESK_CAPTURE_FLIPS" && !variable.second.empty();
        });
    if (!flips_named) settings.set("TINYDESK_CAPTURE_FLIPS", "all");
    RunResult run = run_program(program, settings.with_script(end.script));
    EXPECT_EQ(run.exit_code, 0) << end.script << "\n" << run.describe();
    EXPECT_EQ(exit_reason(run), end.reason) << end.script;
    EXPECT_TRUE(std::filesystem::exists(run.flip_capture(end.last_flip)))
        << end.script << "ended before showing flip " << end.last_flip;
    // Absence proves something only if this flip was due to be captured, which is why a caller's
    // own list must hold last_flip + 1 as well.
    EXPECT_FALSE(std::filesystem::exists(run.flip_capture(end.last_flip + 1)))
        << end.script << "went on after flip " << end.last_flip;
    return run;
}

void expect_scripted_ends(const std::string& program, int flips, std::initializer_list<ScriptedEnd> cases) {
    for (const ScriptedEnd& end : cases)
        expect_scripted_end(program, Settings().set("TINYDESK_FLIPS", std::to_string(flips)), end);
}

void expect_window(const RunResult& run, int width, int height, const std::string& flags) {
    const LogEntry* window = run.first_event("window_open");
    ASSERT_NE(window, nullptr) << "the run opened no window\n" << run.describe();
    EXPECT_EQ(window->number("width"), width);
    EXPECT_EQ(window->number("height"), height);
    EXPECT_EQ(window->text("flags"), flags);
}

void expect_window(const RunResult& run, int width, int height, const std::string& flags, const std::string& title) {
    expect_window(run, width, height, flags);
    // Looked up and tested again, since the ASSERT in the call above does not stop this function
    // when no window was opened.
    if (const LogEntry* window = run.first_event("window_open")) {
        EXPECT_EQ(window->text("title"), title);
    }
}

void expect_screen(const RunResult& run, int width, int height, bool windowed) {
    const LogEntry* screen = run.first_event("screen_open");
    ASSERT_NE(screen, nullptr) << "the run opened no screen\n" << run.describe();
    EXPECT_EQ(screen->number("width"), width);
    EXPECT_EQ(screen->number("height"), height);
    EXPECT_EQ(screen->flag("windowed"), windowed);
}

// Counting stops at the first gap: captures of flips 1, 2 and 4 give 2.
int flips_captured(const RunResult& run) {
    int flips = 0;
    while (std::filesystem::exists(run.flip_capture(flips + 1))) ++flips;
    return flips;
}

// The two green sources are ORed, not added: 0x12003400 gives green 0x34 | 0x12 = 0x36. For -256
// the low byte is 0, yet red becomes 255 because the value is negative.
Colour drawn_colour(Colour colour) {
    const auto bits = static_cast<std::uint32_t>(colour);
    const std::uint32_t red = colour < 0 ? 0xFFu : bits & 0xFFu;
    const std::uint32_t green = ((bits >> 8) | (bits >> 24)) & 0xFFu;
    const std::uint32_t blue = (bits >> 16) & 0xFFu;
    return static_cast<Colour>(red | green << 8 | blue << 16);
}

// At (300, 260) red is 44, green 4, and the tile number 1 + 4 * 1 = 5 gives blue 80. The mask
// makes blue start again at 0 from tile 16.
Colour desktop_test_pattern(int x, int y) {
    return (x & 255) | (y & 255) << 8 | (((x / 256 + 4 * (y / 256)) * 16) & 255) << 16;
}

// The process id keeps test processes running at the same time from sharing a file; within one
// process, two live objects need different names.
TemporaryPng::TemporaryPng(const std::string& name, const Picture& picture)
    : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".png")) {
    EXPECT_TRUE(write_png(path_, picture)) << path_;
}

// The error_code overload reports a failed removal there instead of throwing out of the
// destructor.
TemporaryPng::~TemporaryPng() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

Picture scattered_picture(int width, int height) {
    Picture picture = make_picture(width, height, 0);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed start gives the same picture
            // for the same size each time. The lowest 8 bits are dropped because in such a
            // generator they repeat after short periods.
            state = state * 1664525u + 1013904223u;
            picture.set(x, y, static_cast<Colour>(state >> 8 & 0xFFFFFF));
        }
    return picture;
}

Picture zoomed_over_black(const std::function<Colour(int, int)>& source, int source_width, int source_height, int W,
                          int H, int x, int y, int width, int height) {
    Picture picture = make_picture(W, H, 0);
    // Starting at -y skips the rows above the screen: with y = -9 the first j is 9, which lands on
    // row 0.
    for (int j = std::max(0, -y); j < height && y + j < H; ++j) {
        // The centre of row j, (j + 1/2) * source_height / height, in whole numbers. Two source
        // rows zoomed to four give 0, 0, 1, 1. The result stays below source_height since 2j + 1 <
        // 2 * height, and 64 bits hold the product.
        const int sy = static_cast<int>((2 * static_cast<std::int64_t>(j) + 1) * source_height / (2 * height));
        for (int i = std::max(0, -x); i < width && x + i < W; ++i) {
            const int sx = static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * source_width / (2 * width));
            picture.set(x + i, y + j, source(sx, sy));
        }
    }
    return picture;
}

bool stays_in_mandelbrot(float cr, float ci) {
    float zr = 0, zi = 0;
    for (int n = 0; n < 32; ++n) {
        // Both new parts are computed from the old z before either is stored. The escape test uses
        // the double values, ahead of the rounding to float. A NaN makes that comparison false, so
        // such a point runs through all the steps and counts as inside, whereas an infinite cr
        // escapes at the first step.
        const double nr = static_cast<double>(zr) * zr - static_cast<double>(zi) * zi + cr;
        const double ni = static_cast<double>(zr) * 2.0 * zi + ci;
        if (nr * nr + ni * ni > 4.0) return false;
        zr = static_cast<float>(nr);
        zi = static_cast<float>(ni);
    }
    return true;
}

// Distances are doubled to stay in integers. With r = 1 the corner has 4 + 4 = 8 < 9, so the disc
// is a full 3 x 3 square; r = 0 gives the single centre pixel.
void context_disc(Picture& picture, int cx, int cy, int r, Colour colour) {
    const long long across = 2LL * r + 1;
    for (int y = std::max(cy - r, 0); y <= std::min(cy + r, picture.height - 1); ++y)
        for (int x = std::max(cx - r, 0); x <= std::min(cx + r, picture.width - 1); ++x) {
            const long long dx = 2LL * (x - cx), dy = 2LL * (y - cy);
            if (dx * dx + dy * dy < across * across) picture.set(x, y, colour);
        }
}

// The centre lies half a pixel right and down, so the ranges start at cx - r + 1 and cy - r + 1.
// With r = 1, u and v are -1 or 1 and 2 < 4, giving a 2 x 2 block; r = 0 draws nothing.
void single_state_disc(Picture& picture, int cx, int cy, int r, Colour colour) {
    for (int y = std::max(cy - r + 1, 0); y <= std::min(cy + r, picture.height - 1); ++y)
        for (int x = std::max(cx - r + 1, 0); x <= std::min(cx + r, picture.width - 1); ++x) {
            const long long u = 2LL * (x - cx) - 1, v = 2LL * (y - cy) - 1;
            if (u * u + v * v < 4LL * r * r) picture.set(x, y, colour);
        }
}

// Steps are worked out on absolute lengths and the signs applied afterwards, so ties fall towards
// the start in every direction. A line of length zero draws its one pixel only when with_end is
// set.
void segment(Picture& picture, int x1, int y1, int x2, int y2, Colour colour, bool with_end) {
    const long long dx = x2 - x1, dy = y2 - y1;
    const long long major = std::max(std::llabs(dx), std::llabs(dy)), minor = std::min(std::llabs(dx), std::llabs(dy));
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    for (long long i = 0; i < major + (with_end ? 1 : 0); ++i) {
        long long step = major == 0 ? 0 : i * minor / major;
        // Rounds up only when the remainder exceeds half. From (0, 0) to (4, 2), i = 1 is an exact
        // tie and stays at y = 0, i = 2 gives 1, and i = 3 ties again and stays at 1.
        if (major != 0 && 2 * (i * minor - step * major) > major) ++step;
        const long long x = x1 + sx * (x_major ? i : step), y = y1 + sy * (x_major ? step : i);
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
            picture.set(static_cast<int>(x), static_cast<int>(y), colour);
    }
}

}  // namespace tinydesk_test

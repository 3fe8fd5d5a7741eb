// star-bloom: whole frames against the stars replayed from the random draws
// (respawns, the strict threshold, wedges of 4 and 30 points, colours that
// carry), and Escape ending the program after the next frame's flip and delay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/arith.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;
using tinydesk::round_to_int;

namespace {
constexpr int W = 1024, H = 768, STARS = 23;
constexpr std::uint32_t seed = 1;

struct Star {
    float step = 0;
    int x = 0, y = 0, r1 = 0, r2 = 0, points = 0, twist = 0;
    float rotation = 0;
    Colour colour = 0;
    float spin = 0;
    int random_part = 0;  // what the colour's draw gave
};

struct Segment {
    int x1, y1, x2, y2;
    Colour colour;
    int star;
};

// What happened in one frame.
struct Frame {
    std::vector<Segment> segments;
    std::set<int> points_drawn;         // the point counts of the stars drawn
    std::vector<int> carrying_stars;    // stars whose colour's red part carried into green
    bool tie = false;                   // some star had r1 exactly at its threshold and stayed
    bool all_spawned = false;
};

// The stars replayed for `frames` frames, with the seed the run uses.
std::vector<Frame> replay(int frames) {
    tinydesk::random_seed(seed);
    std::vector<Star> stars(STARS);
    std::vector<bool> spawned(STARS, false);
    for (Star& star : stars) star.r1 = tinydesk::random_int(400);
    std::vector<Frame> result(frames + 1);
    for (int f = 1; f <= frames; ++f) {
        Frame& frame = result[f];
        for (int c = 0; c < STARS; ++c) {
            Star& star = stars[c];
            const int threshold = tinydesk::random_int(500) + 50;
            if (star.r1 == threshold) frame.tie = true;
            if (star.r1 > threshold) {
                spawned[c] = true;
                star.x = tinydesk::random_int(1023);
                star.y = tinydesk::random_int(767);
                star.r1 = tinydesk::random_int(10);
                star.r2 = tinydesk::random_int(30);
                star.twist = round_to_int((tinydesk::random_int(1000) - 500) / 10.0);
                star.random_part = tinydesk::random_int(0xEEEEEE);
                star.colour = star.random_part + 0x111111;
                star.points = tinydesk::random_int(26) + 4;
                star.spin = static_cast<float>((tinydesk::random_int(1000) - 500) / 10000.0);
            }
            if (star.points > 0) {
                frame.points_drawn.insert(star.points);
                if ((star.random_part & 0xFF) + 0x11 > 0xFF) frame.carrying_stars.push_back(c);
                star.step = static_cast<float>(6.2831854820251465 / star.points);
                for (int j = 1; j <= star.points; ++j) {
                    const double step = star.step, rotation = star.rotation;
                    const float a = static_cast<float>((j - 1) * step + rotation);
                    const float b = static_cast<float>(j * step + rotation);
                    const float tip = static_cast<float>((j + star.twist / 20.0 - 0.5) * step + rotation);
                    const int tx = round_to_int(std::cos(static_cast<double>(tip)) * star.r2 + star.x);
                    const int ty = round_to_int(std::sin(static_cast<double>(tip)) * star.r2 + star.y);
                    for (const float angle : {a, b})
                        frame.segments.push_back({round_to_int(std::cos(static_cast<double>(angle)) * star.r1 + star.x),
                                                  round_to_int(std::sin(static_cast<double>(angle)) * star.r1 + star.y),
                                                  tx, ty, star.colour, c});
                }
            }
            star.r1 += 2;
            star.r2 -= star.r1 / 6;
            star.rotation = static_cast<float>(static_cast<double>(star.rotation) + star.spin);
        }
        frame.all_spawned = true;
        for (bool s : spawned) frame.all_spawned = frame.all_spawned && s;
    }
    return result;
}

// A segment with both ends drawn: along the longer axis every step, the
// other coordinate the nearest to the exact line, a tie going to the start.
void rasterise(const Segment& segment, Picture& picture, std::vector<int>& owner) {
    const long dx = segment.x2 - segment.x1, dy = segment.y2 - segment.y1;
    const long major = std::max(std::labs(dx), std::labs(dy));
    const long minor = std::min(std::labs(dx), std::labs(dy));
    const bool x_major = std::labs(dx) >= std::labs(dy);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    for (long i = 0; i <= major; ++i) {
        long offset = major == 0 ? 0 : i * minor / major;
        if (major != 0 && 2 * (i * minor % major) > major) ++offset;
        const long x = segment.x1 + sx * (x_major ? i : offset);
        const long y = segment.y1 + sy * (x_major ? offset : i);
        if (x < 0 || y < 0 || x >= W || y >= H) continue;
        picture.set(static_cast<int>(x), static_cast<int>(y), segment.colour);
        owner[static_cast<std::size_t>(y * W + x)] = segment.star;
    }
}

Picture render(const Frame& frame, std::vector<int>* owner_out = nullptr) {
    Picture picture = make_picture(W, H, 0);
    std::vector<int> owner(static_cast<std::size_t>(W) * H, -1);
    for (const Segment& segment : frame.segments) rasterise(segment, picture, owner);
    if (owner_out) *owner_out = std::move(owner);
    return picture;
}

int first_frame(const std::vector<Frame>& frames, bool (*wanted)(const Frame&)) {
    for (std::size_t f = 1; f < frames.size(); ++f)
        if (wanted(frames[f])) return static_cast<int>(f);
    return 0;
}
}  // namespace

TEST(StarBloom, FramesFollowTheReplayedStars) {
    constexpr int limit = 400;
    const std::vector<Frame> frames = replay(limit);
    // The frames where the edge cases first show: a star of 4 points (8
    // segments), one of 30 (60 segments), a colour that carries, a star that
    // stays at r1 equal to its threshold, and every star spawned.
    std::map<std::string, int> edge = {
        {"4 points", first_frame(frames, [](const Frame& f) { return f.points_drawn.contains(4); })},
        {"30 points", first_frame(frames, [](const Frame& f) { return f.points_drawn.contains(30); })},
        {"a carry", first_frame(frames, [](const Frame& f) { return !f.carrying_stars.empty(); })},
        {"a tie", first_frame(frames, [](const Frame& f) { return f.tie; })},
        {"all spawned", first_frame(frames, [](const Frame& f) { return f.all_spawned; })},
    };
    std::set<int> wanted = {1, 2, 3};
    for (auto& [what, f] : edge) {
        ASSERT_GT(f, 0) << "no frame up to " << limit << " shows " << what;
        wanted.insert(f);
    }
    EXPECT_LE(edge["all spawned"], 277);

    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_SEED", std::to_string(seed))
                                                      .set("TINYDESK_FLIPS", std::to_string(*wanted.rbegin()))
                                                      .set("TINYDESK_CAPTURE_FLIPS", flip_list(wanted)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, W, H, false);

    for (int f : wanted)
        expect_same_picture(run, read_png(run.flip_capture(f)), render(frames[f]), "frame-" + std::to_string(f));

    // The colour is one integer: the pixels of a star whose red part passes
    // 0xFF show it with the carry in green (0xFF gives red 0x10, green 0x12).
    const int carry_frame = edge["a carry"];
    std::vector<int> owner;
    render(frames[carry_frame], &owner);
    const Picture shown = read_png(run.flip_capture(carry_frame));
    const int star = frames[carry_frame].carrying_stars.front();
    Colour colour = 0;
    for (const Segment& segment : frames[carry_frame].segments)
        if (segment.star == star) colour = segment.colour;
    int seen = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (owner[static_cast<std::size_t>(y * W + x)] == star) {
                EXPECT_EQ(shown.at(x, y), colour) << "(" << x << ", " << y << ")";
                ++seen;
            }
    EXPECT_GT(seen, 0) << "the carrying star is hidden";
}

TEST(StarBloom, EscapeEndsItAfterTheNextFramesFlipAndDelay) {
    const std::vector<Frame> frames = replay(6);
    for (const char* script : {"at flip 5 key down 1\n", "at flip 5 key tap 1\n"}) {
        const RunResult run = expect_scripted_end(TINYDESK_PROGRAM,
                                                  Settings()
                                                      .set("TINYDESK_SEED", std::to_string(seed))
                                                      .set("TINYDESK_FLIPS", "20")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "6,7"),
                                                  {script, 6, "end"});
        expect_same_picture(run, read_png(run.final_capture()), render(frames[6]), "final");
    }
    // Each frame waits for a vertical blank, then sleeps 16 ms, less than the
    // 16.7 ms between blanks: flip 6 comes at the 6th blank (100 ms) and the
    // delay after it ends at 116 ms. A limit in between cuts that delay short,
    // so the program was still sleeping.
    RunResult cut = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_MS", "108")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "6")
                                                      .with_script("at flip 5 key down 1\n"));
    ASSERT_EQ(cut.exit_code, 0) << cut.describe();
    EXPECT_EQ(exit_reason(cut), "time limit");
    EXPECT_TRUE(std::filesystem::exists(cut.flip_capture(6)));
    // Escape pressed and let go between two examinations is missed.
    expect_scripted_ends(TINYDESK_PROGRAM, 10, {{"at flip 5 key down 1\nat flip 5 key up 1\n", 10, "flip limit"}});
}

TEST(StarBloom, WithoutItsScreenOrKeyboardItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen", "keyboard"});
}

// twinkle-starfield: the projection's worked values on stars of the first
// frame, and the first frames
// pixel for pixel from the seed's replayed draws (2 x 2 stars, stars that
// pass the viewer starting again at depth 2040); the close request and the
// missing window or screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;

namespace {
constexpr int S = 1020, N = 5100, far = 2040;

std::pair<int, int> project(int X, int Y, int Z) { return {X * 60 / Z + 510, -Y * 60 / Z + 510}; }

// A colour as a 32-bit screen stores it: bits 24 and up go into green.
Colour shown(std::int32_t colour) { return (colour & 0xFFFFFF) | ((colour >> 24) & 0xFF) << 8; }

// The stars as the seed places them, and the frames they make.
struct Field {
    std::vector<int> X, Y, Z;
    std::vector<int> owner;  // the star shown at each pixel of the last frame, -1 for none
    std::vector<Colour> colour;
    explicit Field(std::uint32_t seed) : X(N + 1), Y(N + 1), Z(N + 1), colour(N + 1) {
        tinydesk::random_seed(seed);
        for (int i = 0; i <= N; ++i) {
            Z[i] = tinydesk::random_int(far);
            X[i] = tinydesk::random_int(S * 10) - 5100;
            Y[i] = tinydesk::random_int(S * 10) - 5100;
        }
    }
    Picture frame() {
        Picture picture = make_picture(S, S, 0);
        owner.assign(S * S, -1);
        for (int i = 0; i <= N; ++i) {
            Z[i] -= 10;
            if (Z[i] < 10) Z[i] = far;
            const auto [sx, sy] = project(X[i], Y[i], Z[i]);
            colour[i] = shown(tinydesk::random_int(16777216));
            for (int y = sy; y <= sy + 1; ++y)
                for (int x = sx; x <= sx + 1; ++x)
                    if (x >= 0 && y >= 0 && x < S && y < S) {
                        picture.set(x, y, colour[i]);
                        owner[y * S + x] = i;
                    }
        }
        return picture;
    }
};

}  // namespace

TEST(TwinkleStarfield, StarsAtTheEdgesShowWhereTheWorkedProjectionPutsThem) {
    // At depth 2040 a star with X = 5100 lies at x = 660 and one with
    // X = -5100 at x = 360. Seeds are looked for that give such a star which
    // starts below depth 20, so that the first frame shows it at 2040, on top.
    struct Edge {
        int X, x;
    } edges[] = {{5100, 660}, {-5100, 360}};
    for (const Edge& edge : edges) {
        std::uint32_t seed = 0;
        int star = -1;
        Picture first;
        for (std::uint32_t candidate = 1; candidate <= 5000 && star < 0; ++candidate) {
            Field field(candidate);
            std::vector<int> starters;
            for (int i = 0; i <= N; ++i)
                if (field.X[i] == edge.X && field.Z[i] < 20) starters.push_back(i);
            if (starters.empty()) continue;
            first = field.frame();
            for (int i : starters) {
                const int y = project(field.X[i], field.Y[i], far).second;
                if (y >= 0 && y + 1 < S && field.owner[y * S + edge.x] == i && field.owner[(y + 1) * S + edge.x + 1] == i) {
                    seed = candidate;
                    star = i;
                    break;
                }
            }
        }
        ASSERT_GE(star, 0) << "no seed up to 5000 puts a star with X = " << edge.X << " on top at depth 2040";
        Field field(seed);
        const int y = project(field.X[star], field.Y[star], far).second;
        RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                          .set("TINYDESK_SEED", std::to_string(seed))
                                                          .set("TINYDESK_FLIPS", "1")
                                                          .set("TINYDESK_CAPTURE_FLIPS", "1"));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        const Picture frame = read_png(run.flip_capture(1));
        ASSERT_TRUE(frame.valid()) << run.describe();
        // Its 2 x 2 square in its own colour of the frame.
        const Colour colour = first.at(edge.x, y);
        for (int dy = 0; dy <= 1; ++dy)
            for (int dx = 0; dx <= 1; ++dx)
                EXPECT_EQ(frame.at(edge.x + dx, y + dy), colour)
                    << "seed " << seed << ", star " << star << " with X = " << edge.X;
    }
}

TEST(TwinkleStarfield, TheFirstFramesFollowTheSeedsStars) {
    const std::uint32_t seed = 7;
    Field field(seed);
    // Stars that start below depth 20 pass the viewer in the first frame.
    std::vector<int> passing;
    for (int i = 0; i <= N; ++i)
        if (field.Z[i] < 20) passing.push_back(i);
    ASSERT_FALSE(passing.empty()) << "the seed has no star that starts below depth 20";
    const Picture first = field.frame();
    // One of them as it shows, at depth 2040 with its own X and Y.
    int seen = -1;
    for (int i : passing) {
        EXPECT_EQ(field.Z[i], far);
        const auto [sx, sy] = project(field.X[i], field.Y[i], far);
        bool whole = true;
        for (int y = sy; y <= sy + 1; ++y)
            for (int x = sx; x <= sx + 1; ++x) whole = whole && field.owner[y * S + x] == i;
        if (whole) {
            seen = i;
            break;
        }
    }
    ASSERT_GE(seen, 0) << "every passing star is covered by a later one";
    const std::vector<int> after_first = field.owner;
    const Picture second = field.frame();

    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_SEED", std::to_string(seed))
                                                      .set("TINYDESK_FLIPS", "2")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1,2"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, S, S, true);

    const Picture frame = read_png(run.flip_capture(1));
    ASSERT_TRUE(frame.valid());
    const auto [sx, sy] = project(field.X[seen], field.Y[seen], far);
    const Colour star = first.at(sx, sy);
    EXPECT_EQ(frame.at(sx, sy), star) << "star " << seen << " at depth 2040";
    EXPECT_EQ(frame.at(sx + 1, sy + 1), star) << "star " << seen << " at depth 2040";
    // A 2 x 2 square: the pixels beside it belong to other stars or none.
    if (after_first[sy * S + sx + 2] == -1) {
        EXPECT_EQ(frame.at(sx + 2, sy), 0);
    }
    if (after_first[(sy + 2) * S + sx] == -1) {
        EXPECT_EQ(frame.at(sx, sy + 2), 0);
    }
    expect_same_picture(run, frame, first, "frame-1");
    expect_same_picture(run, read_png(run.flip_capture(2)), second, "frame-2");
}

TEST(TwinkleStarfield, OnlyTheCloseRequestEndsItAfterAFlip) {
    expect_scripted_ends(TINYDESK_PROGRAM, 4,
                         {
                             {"at flip 2 close\n", 2, "end"},
                             {"at flip 1 resize 500 500\nat flip 1 mouse move 10 10\nat flip 2 mouse down 2\n", 4,
                              "flip limit"},
                         });
}

TEST(TwinkleStarfield, WithoutItsWindowOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}

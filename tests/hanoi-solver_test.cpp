// hanoi-solver: the frames of the first moves, of the middle of the solution
// and of its end, every pixel against the position the classic recursive
// solution reaches after that many moves; 4095 moves and then the end; the
// close request after a move's frame; the window and screen it needs.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
constexpr int discs = 12;
constexpr int moves = 4095;

// Where every disc is: pegs[p] lists its discs from the bottom up.
using Position = std::array<std::vector<int>, 3>;

// The optimal solution, which is unique: n discs from one peg to another by
// way of the third.
void solve(int n, int from, int to, int via, std::vector<std::pair<int, int>>& out) {
    if (n == 0) return;
    solve(n - 1, from, via, to, out);
    out.push_back({from, to});
    solve(n - 1, via, to, from, out);
}

// The positions after each move, 1 to 4095.
std::vector<Position> positions() {
    std::vector<std::pair<int, int>> steps;
    solve(discs, 0, 2, 1, steps);
    Position now;
    for (int d = 1; d <= discs; ++d) now[0].push_back(d);
    std::vector<Position> after(1, now);
    for (const auto& [from, to] : steps) {
        const int disc = now[from].back();
        now[from].pop_back();
        now[to].push_back(disc);
        after.push_back(now);
    }
    return after;
}

const std::vector<Position>& solution() {
    static const std::vector<Position> all = positions();
    return all;
}

void fill(Picture& picture, int left, int top, int right, int bottom, Colour colour) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) picture.set(x, y, colour);
}

// A position as the frame shows it, in pixels, columns and rows inclusive.
Picture expected_frame(const Position& position) {
    Picture frame = make_picture(800, 680, 0);
    for (int p = 0; p < 3; ++p) {
        fill(frame, 260 * p + 6, 672, 260 * p + 262, 675, 0x004646);
        fill(frame, 260 * p + 134, 308, 260 * p + 135, 671, 0x00465D);
    }
    for (int p = 0; p < 3; ++p) {
        for (int l = 0; l < static_cast<int>(position[p].size()); ++l) {
            const int w = 10 * (position[p][l] - 1);
            fill(frame, 260 * p + w + 10, 642 - 30 * l, 260 * p + 259 - w, 670 - 30 * l, 182);
            fill(frame, 260 * p + w + 12, 644 - 30 * l, 260 * p + 257 - w, 668 - 30 * l, 234);
        }
    }
    return frame;
}

// The position a frame shows, read from its pixels: on each peg, level by
// level from the bottom, the disc whose inner box starts there (its inset
// tells which disc it is); an empty level ends the peg.
Position shown_position(const Picture& frame) {
    Position shown;
    for (int p = 0; p < 3; ++p) {
        for (int l = 0; l < discs; ++l) {
            const int row = 656 - 30 * l;
            int left = -1;
            for (int x = 260 * p + 12; x <= 260 * p + 134 && left < 0; ++x)
                if (frame.at(x, row) == 234) left = x;
            if (left < 0) break;
            shown[p].push_back((left - 260 * p - 12) / 10 + 1);
        }
    }
    return shown;
}

void expect_frame(const RunResult& run, int move) {
    const Picture expected = expected_frame(solution()[static_cast<std::size_t>(move)]);
    expect_same_picture(run, read_png(run.flip_capture(move)), expected, "move-" + std::to_string(move));
}

}  // namespace

TEST(HanoiSolver, TheFramesShowTheWorkedPositions) {
    const RunResult run =
        expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_CAPTURE_FLIPS", "1-4,4094-4096"), {"", moves, "end"});
    auto shown = [&](int move) { return shown_position(read_png(run.flip_capture(move))); };
    using Discs = std::vector<int>;
    // Move 1: disc 12 to peg 1, disc 11 on top of peg 0 at level 10.
    const Position first = shown(1);
    EXPECT_EQ(first[0], (Discs{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(first[1], (Discs{12}));
    EXPECT_TRUE(first[2].empty());
    // Move 2: disc 11 to peg 2; move 3: disc 12 onto it; move 4: disc 10 to peg 1.
    EXPECT_EQ(shown(2)[2], (Discs{11}));
    const Position third = shown(3);
    EXPECT_EQ(third[2], (Discs{11, 12}));
    EXPECT_TRUE(third[1].empty());
    EXPECT_EQ(shown(4)[1], (Discs{10}));
    // Before the last move disc 12 waits alone on peg 1; then the tower stands on peg 2.
    EXPECT_EQ(shown(4094)[1], (Discs{12}));
    const Position last = shown(moves);
    EXPECT_EQ(last[2], (Discs{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(last[0].empty());
    EXPECT_TRUE(last[1].empty());
}

TEST(HanoiSolver, EveryFrameShowsThePositionAfterItsMoveAndItEndsAfter4095) {
    // No move after the 4095th.
    const RunResult run = expect_scripted_end(
        TINYDESK_PROGRAM, Settings().set("TINYDESK_CAPTURE_FLIPS", "1-24,2040-2056,4084-4096"), {"", moves, "end"});
    expect_window(run, 800, 680, "0x00C80000");

    // Frame 1: disc 12 alone on peg 1 and disc 11 on top of peg 0 at level 10.
    const Picture first = read_png(run.flip_capture(1));
    EXPECT_EQ(first.at(390, 656), 234);  // disc 12's inner box
    EXPECT_EQ(first.at(380, 642), 182);  // its rim
    EXPECT_EQ(first.at(394, 620), 0x00465D);  // the rod above it
    EXPECT_EQ(first.at(135, 356), 234);  // disc 11 on peg 0, level 10
    EXPECT_EQ(first.at(135, 320), 0x00465D);

    for (int move = 1; move <= 24; ++move) expect_frame(run, move);
    for (int move = 2040; move <= 2056; ++move) expect_frame(run, move);
    for (int move = 4084; move <= moves; ++move) expect_frame(run, move);
    // The finished tower stays on view.
    const Picture last = read_png(run.final_capture());
    EXPECT_EQ(last.at(655, 656), 234);  // disc 1 at the bottom of peg 2
    EXPECT_EQ(last.at(655, 326), 234);  // disc 12 at level 11
}

TEST(HanoiSolver, EveryMoveIsLegal) {
    // Every frame: one disc moved from the top of a peg onto an empty peg or a
    // wider disc, and the tower ends on the right-hand peg.
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_CAPTURE_FLIPS", "all"),
                                              {"", moves, "end"});
    Position before;
    for (int d = 1; d <= discs; ++d) before[0].push_back(d);
    for (int move = 1; move <= moves; ++move) {
        const Position after = shown_position(read_png(run.flip_capture(move)));
        int from = -1, to = -1;
        for (int p = 0; p < 3; ++p) {
            if (after[p].size() + 1 == before[p].size()) from = p;
            if (after[p].size() == before[p].size() + 1) to = p;
        }
        ASSERT_TRUE(from >= 0 && to >= 0) << "move " << move << " moved no single disc";
        const int disc = before[from].back();
        ASSERT_EQ(after[to].back(), disc) << "move " << move;
        ASSERT_TRUE(before[to].empty() || before[to].back() < disc) << "move " << move << " put disc " << disc
                                                                    << " on a narrower one";
        Position expected = before;
        expected[from].pop_back();
        expected[to].push_back(disc);
        ASSERT_EQ(after, expected) << "move " << move << " changed more than one disc";
        before = after;
    }
    EXPECT_EQ(before[2], (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// Each move's frame is held 300 ms: the first flip comes at 1/61 s, every
// later one some 300 ms after the one before it, so 3000 ms show ten moves.
TEST(HanoiSolver, EachMoveIsHeld300Ms) {
    RunResult run = run_program(TINYDESK_PROGRAM,
                                Settings().set("TINYDESK_MS", "3000").set("TINYDESK_CAPTURE_FLIPS", "all"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "time limit");
    EXPECT_EQ(flips_captured(run), 10);
}

// The close request that comes with the second flip is taken after that
// move's pause (which ends near 617 ms), and no third move is made.
TEST(HanoiSolver, AClosedWindowEndsItAfterTheMovesFrameAndPause) {
    struct Case {
        const char* ms_limit;
        const char* reason;
    };
    for (const Case& c : {Case{"500", "time limit"}, Case{"700", "end"}}) {
        SCOPED_TRACE(c.ms_limit);
        const RunResult run =
            expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_MS", c.ms_limit), {"at flip 2 close\n", 2, c.reason});
        EXPECT_EQ(flips_captured(run), 2);
        expect_frame(run, 2);
    }
}

TEST(HanoiSolver, WithoutItsWindowOrScreenItMakesNoMove) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}

// console-breakout: the bricks and the start; the first move on pass 402; the
// first brick hit at (33, 10), scored on the next pass and gone; the paddle's
// stops at print columns 0 and 72; the paddle turning the ball only when it
// comes down, and the game over when it is not under the ball; Escape ending
// the pass it is read in. The loop never waits, so the script acts on
// console reads: one key read a pass, pass p is read p.
#include <gtest/gtest.h>

#include <string>

#include "checks.h"
#include "console_screen.h"
#include "headless_run.h"

using namespace tinydesk_test;

namespace {
constexpr int left = 0x25, right = 0x27;

std::string keys(int first_read, int count, int code) {
    std::string script;
    for (int read = first_read; read < first_read + count; ++read)
        script += "at read " + std::to_string(read) + " console key " + std::to_string(code) + "\n";
    return script;
}

std::string escape_at(int pass) { return "at read " + std::to_string(pass) + " console key 27 27\n"; }

// The screen at the end of the pass in which Escape is read.
ConsoleScreen play(const std::string& script, RunResult* ran = nullptr) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings().with_script(script));
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
    const ConsoleScreen screen = read_console_screen(run);
    if (ran) *ran = std::move(run);
    return screen;
}

std::string row(const ConsoleScreen& screen, int y) { return screen.text(0, y, 80); }

// Passes at which the ball makes its nth move (from 1).
int move_pass(int n) { return 402 + (n - 1) * 401; }
}  // namespace

TEST(ConsoleBreakout, SixRowsOfBricksThePaddleAndTheBallAtTheStart) {
    const ConsoleScreen screen = play(escape_at(1));
    const std::string bricks = std::string(10, ' ') + std::string(60, '=') + std::string(10, ' ');
    for (int y = 0; y <= 10; y += 2) EXPECT_EQ(row(screen, y).substr(y == 0 ? 10 : 0), bricks.substr(y == 0 ? 10 : 0)) << y;
    EXPECT_EQ(screen.text(0, 0, 10), "POINTS:0  ");
    EXPECT_EQ(screen.at(20, 23), "o");
    EXPECT_EQ(row(screen, 24), std::string(20, ' ') + " ------ " + std::string(52, ' '));
}

TEST(ConsoleBreakout, TheBallFirstMovesOnPass402) {
    EXPECT_EQ(play(escape_at(401)).at(20, 23), "o");
    const ConsoleScreen moved = play(escape_at(402));
    EXPECT_EQ(moved.at(20, 23), " ");
    EXPECT_EQ(moved.at(21, 22), "o");
}

TEST(ConsoleBreakout, TheFirstBrickHitIsAt33On10AndReversesOnlyTheRise) {
    // The 13th move, up and to the right from (21, 22), lands on a brick.
    const ConsoleScreen hit = play(escape_at(move_pass(13)));
    EXPECT_EQ(hit.at(33, 10), "o");
    EXPECT_EQ(hit.text(0, 0, 8), "POINTS:0");
    EXPECT_EQ(play(escape_at(move_pass(13) + 1)).text(0, 0, 8), "POINTS:1");
    // Then down and still to the right; the brick is gone, its neighbours stay.
    const ConsoleScreen after = play(escape_at(move_pass(14)));
    EXPECT_EQ(after.text(32, 10, 3), "= =");
    EXPECT_EQ(after.at(34, 11), "o");
    EXPECT_EQ(after.text(0, 0, 8), "POINTS:1");
}

TEST(ConsoleBreakout, ThePaddleStopsAtColumns0And72) {
    const ConsoleScreen leftmost = play(keys(1, 25, left) + escape_at(26));
    EXPECT_EQ(row(leftmost, 24), " ------ " + std::string(72, ' '));
    const ConsoleScreen rightmost = play(keys(1, 60, right) + escape_at(61));
    EXPECT_EQ(row(rightmost, 24), std::string(72, ' ') + " ------ ");
}

TEST(ConsoleBreakout, ThePaddleTurnsTheBallOnlyOnItsWayDown) {
    // From the brick the ball comes down to (47, 24) on its 27th move. With
    // the paddle at print column 44 its dashes stand under it: the ball goes
    // up again, and the passes it stays on the dashes change nothing more.
    const std::string to_44 = keys(1, 24, right);
    const ConsoleScreen on_paddle = play(to_44 + escape_at(move_pass(27)));
    EXPECT_EQ(on_paddle.at(47, 24), "o");
    const ConsoleScreen up_again = play(to_44 + escape_at(move_pass(28)));
    EXPECT_EQ(up_again.at(48, 23), "o");
    // The move blanked its cell on the paddle, printed before it this pass.
    EXPECT_EQ(up_again.text(44, 24, 8), " -- --- ");
    EXPECT_EQ(play(to_44 + escape_at(move_pass(28) + 1)).text(44, 24, 8), " ------ ");
}

TEST(ConsoleBreakout, ReadingThePaddleAgainWhileTheBallStaysOnItChangesNothing) {
    // The ball comes down onto the paddle at print column 45, which then moves
    // right twice: the ball stays on dashes for two passes, then on the
    // paddle's blank end. Only the first reading turns it.
    const int arrival = move_pass(27);
    const std::string script = keys(1, 25, right) + keys(arrival + 1, 2, right);
    const ConsoleScreen up_again = play(script + escape_at(move_pass(28)));
    EXPECT_EQ(up_again.at(48, 23), "o");
}

TEST(ConsoleBreakout, TheRightEdgeSendsTheBallBack) {
    // Up from the paddle at 44 to the brick at (61, 10) on move 41, down to the
    // paddle moved on to 70 on move 55, up to column 79 on move 59: the edge
    // test turns it on each of the 401 passes it stays there, so it leaves
    // to the left.
    const std::string script = keys(1, 24, right) + keys(12000, 26, right);
    const ConsoleScreen at_edge = play(script + escape_at(move_pass(59)));
    EXPECT_EQ(at_edge.at(79, 20), "o") << at_edge.shown();
    EXPECT_EQ(at_edge.text(0, 0, 8), "POINTS:2");
    EXPECT_EQ(play(script + escape_at(move_pass(60))).at(78, 19), "o");
}

TEST(ConsoleBreakout, BesideThePaddleTheBallFallsAndTheGameIsOver) {
    // The paddle left at column 20: shown on row 24, then below it.
    EXPECT_EQ(play(escape_at(move_pass(27))).at(47, 24), "o");
    RunResult run;
    const ConsoleScreen over = play("at read " + std::to_string(move_pass(28)) + " console line\n", &run);
    EXPECT_EQ(over.text(30, 11, 11), " GAME OVER ");
    EXPECT_EQ(over.at(47, 24), " ");
    // The game is over on that very move: it waits for Return, and an Escape
    // for the next pass is never read.
    RunResult waiting = run_program(TINYDESK_PROGRAM, Settings().with_script(escape_at(move_pass(28) + 1)));
    EXPECT_EQ(exit_reason(waiting), "endless wait");
    EXPECT_EQ(read_console_screen(waiting).text(30, 11, 11), " GAME OVER ");
}

TEST(ConsoleBreakout, WithoutItsConsoleItEndsBeforeTheLoop) {
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FAIL", "console"));
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
    EXPECT_EQ(run.first_event("console_open"), nullptr);
}

// digit-key-snake: frames against a model of the game played with the same
// keys and the same random numbers (the runtime's generator, seeded as the
// run is): the direction table, texts that turn nothing, reversing short
// snakes, growth after food, the self-collision end without a last frame,
// "0" ending it anywhere, and the close box doing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;

namespace {
constexpr Colour field = 0x00C000, body = 0x2D72D2, food = 0xFFFFFF;

using Cell = std::pair<int, int>;

// The game as its rules tell it.
struct Game {
    std::vector<Cell> snake;
    int dir = 0;
    Cell meal;
    bool over = false;

    explicit Game(std::uint32_t seed) {
        snake.push_back({32, 24});
        tinydesk::random_seed(seed);
        meal.first = tinydesk::random_int(61) + 1;
        meal.second = tinydesk::random_int(45) + 1;
    }

    // One frame with what was typed during it.
    void frame(const std::string& typed) {
        if (typed == "1") dir = 3;
        if (typed == "2") dir = 2;
        if (typed == "3") dir = 0;
        if (typed == "5") dir = 5;
        Cell carried = snake[0];
        for (std::size_t i = 1; i < snake.size(); ++i) std::swap(snake[i], carried);
        snake[0].first += static_cast<int>(std::nearbyint(std::cos(dir)));
        snake[0].second += static_cast<int>(std::nearbyint(std::sin(dir)));
        if (std::find(snake.begin() + 1, snake.end(), snake[0]) != snake.end()) {
            over = true;
            return;
        }
        if (snake[0] == meal) {
            snake.push_back(snake[0]);
            meal.first = tinydesk::random_int(61) + 1;
            meal.second = tinydesk::random_int(45) + 1;
        }
    }
};

int scan_code(char digit) { return digit == '0' ? 11 : 2 + (digit - '1'); }

// Keys typed in frame k are released after the frame before's flip, so they
// are tapped after flip k - 2 (seen down by frame k - 1, up by frame k).
std::string script_for(const std::map<int, std::string>& typed) {
    std::string script;
    for (const auto& [frame, text] : typed)
        for (char digit : text) script += "at flip " + std::to_string(frame - 2) + " key tap " + std::to_string(scan_code(digit)) + "\n";
    return script;
}

int distance(int x, int y, const Cell& cell) { return std::max(std::abs(x - 10 * cell.first), std::abs(y - 10 * cell.second)); }

// The pixels the discs decide without doubt: the middle of every disc, and
// the field well away from all of them.
void expect_frame(const Picture& picture, const Game& game, int frame) {
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            Colour want;
            const int to_food = distance(x, y, game.meal);
            int to_body = 1 << 30;
            for (const Cell& cell : game.snake) to_body = std::min(to_body, distance(x, y, cell));
            if (to_food <= 3) want = food;
            else if (to_food <= 7) continue;
            else if (to_body <= 3) want = body;
            else if (to_body > 7) want = field;
            else continue;
            if (picture.at(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "frame " << frame << " pixel (" << x << ", " << y << ") is " << std::hex
                              << picture.at(x, y) << " not " << want;
        }
    }
    EXPECT_EQ(wrong, 0) << "frame " << frame << ", head at " << game.snake[0].first << "," << game.snake[0].second;
}

// Plays the keys in the model and in the program with the same seed and
// compares every frame; answers the model after the last frame.
Game play(std::uint32_t seed, const std::map<int, std::string>& typed, int frames, RunResult* ran = nullptr) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_SEED", std::to_string(seed))
                                                      .set("TINYDESK_FLIPS", std::to_string(frames + 1))
                                                      .set("TINYDESK_CAPTURE_FLIPS", "all")
                                                      .with_script(script_for(typed)));
    Game game(seed);
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    for (int k = 1; k <= frames && !game.over; ++k) {
        const auto key = typed.find(k);
        game.frame(key == typed.end() ? "" : key->second);
        if (game.over) {
            EXPECT_FALSE(std::filesystem::exists(run.flip_capture(k))) << "the frame of the collision was shown";
            break;
        }
        expect_frame(read_png(run.flip_capture(k)), game, k);
        if (key != typed.end() && key->second == "0") {
            EXPECT_FALSE(std::filesystem::exists(run.flip_capture(k + 1))) << "it went on after 0";
            break;
        }
    }
    if (ran) *ran = std::move(run);
    return game;
}

// A seed whose food comes first at (x, 24) for some x in 36..50 and, where
// `twice`, next at a column further right on the same row.
std::uint32_t seed_with_food_ahead(bool twice) {
    for (std::uint32_t seed = 1; seed < 50'000'000; ++seed) {
        tinydesk::random_seed(seed);
        const int x1 = tinydesk::random_int(61) + 1, y1 = tinydesk::random_int(45) + 1;
        if (y1 != 24 || x1 < 36 || x1 > 50) continue;
        if (!twice) return seed;
        const int x2 = tinydesk::random_int(61) + 1, y2 = tinydesk::random_int(45) + 1;
        if (y2 == 24 && x2 > x1 + 1) return seed;
    }
    ADD_FAILURE() << "no such seed";
    return 1;
}
}  // namespace

TEST(DigitKeySnake, TheDigitsSteerByTheDirectionTableAndOtherTextsTurnNothing) {
    // Right from the start; then down, left, up, right; then "12", "4", "6",
    // "8" and "9", none of which turns; then "0".
    const std::map<int, std::string> typed = {{3, "2"}, {5, "1"}, {7, "5"}, {9, "3"},  {11, "12"},
                                              {12, "4"}, {13, "6"}, {14, "8"}, {15, "9"}, {16, "0"}};
    RunResult run;
    const Game game = play(1, typed, 16, &run);
    EXPECT_EQ(exit_reason(run), "end");
    EXPECT_EQ(game.dir, 0);
    expect_window(run, 640, 480, "0x00C80000", "Slither");
}

TEST(DigitKeySnake, AOneCellSnakeMayReverse) {
    // 33, 34, then back: 33, 32, 31, 30.
    const Game game = play(1, {{3, "1"}, {6, "0"}}, 6);
    EXPECT_FALSE(game.over);
    EXPECT_EQ(game.snake[0], Cell(30, 24));
}

TEST(DigitKeySnake, FoodMakesTheSnakeGrowAndATwoCellSnakeReversesThroughItself) {
    // The head reaches the food at (x, 24) in frame x - 32; the new cell shows
    // behind it from the next frame. Reversed, the two cells change places.
    const std::uint32_t seed = seed_with_food_ahead(false);
    const int eaten = Game(seed).meal.first - 32;
    const Game game = play(seed, {{eaten + 2, "1"}, {eaten + 5, "0"}}, eaten + 5);
    EXPECT_FALSE(game.over);
    EXPECT_EQ(game.snake.size(), 2u);
}

TEST(DigitKeySnake, AThreeCellSnakeThatReversesEndsTheGameWithoutShowingThatFrame) {
    const std::uint32_t seed = seed_with_food_ahead(true);
    Game ahead(seed);
    const int first = ahead.meal.first;
    for (int k = 1; k <= first - 32; ++k) ahead.frame("");
    const int second = ahead.meal.first - 32;  // the frame that eats the second food
    RunResult run;
    const Game game = play(seed, {{second + 2, "1"}}, second + 3, &run);
    EXPECT_TRUE(game.over);
    EXPECT_EQ(exit_reason(run), "end");
    EXPECT_TRUE(std::filesystem::exists(run.flip_capture(second + 1)));
    expect_frame(read_png(run.final_capture()), [&] {
        Game shown(seed);
        for (int k = 1; k <= second + 1; ++k) shown.frame("");
        return shown;
    }(), second + 1);
}

TEST(DigitKeySnake, ZeroEndsItEvenWithTheSnakeOutsideTheField) {
    // Right for 40 frames: the head leaves the field after column 63.
    RunResult run;
    const Game game = play(1, {{40, "0"}}, 40, &run);
    EXPECT_EQ(exit_reason(run), "end");
    EXPECT_GT(game.snake[0].first, 63);
}

TEST(DigitKeySnake, TheCloseBoxDoesNothing) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "5").with_script("at flip 1 close\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "flip limit");
}

TEST(DigitKeySnake, WithoutItsWindowScreenOrKeyboardItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen", "keyboard"});
}

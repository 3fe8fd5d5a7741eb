// midi-fractal-show: the show worked out here frame by frame (show time from
// the virtual clock, the frame counter, A, B, the line figure) against the
// captured frames: the first frames pixel for pixel with their noise, the
// phases at their boundaries across a wrap of the millisecond counter, the
// frames with A = 0, the end of the show; and the music, found or not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "scratch.h"
#include "tinydesk/arith.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;
namespace fs = std::filesystem;

namespace {
constexpr int width = 640, height = 480;
constexpr int K = 255;
const std::string midi_under_drive = "tinydesk/c/windows/media/onestop.mid";

// A direct write of a Colour shows as a drawn pixel does.
Colour shown(Colour colour) { return drawn_colour(colour); }

Colour inside_colour(int x, int y) { return (x ^ y) + 96 * 256 + ((x * y) / 740) * 65536; }

bool escapes(float cr, float ci, float start_i) {
    float zr = 0.0f, zi = start_i;
    for (int n = 1; n <= 24; ++n) {
        const float nr = static_cast<float>(static_cast<double>(zr) * zr - static_cast<double>(zi) * zi + cr);
        const float ni = static_cast<float>(static_cast<double>(zr) * 2.0 * zi + ci);
        if (static_cast<double>(nr) * nr + static_cast<double>(ni) * ni > 4.0) return true;
        zr = nr;
        zi = ni;
    }
    return false;
}

struct Line {
    int x1, y1, x2, y2;
};

// What the show holds when it draws frame k (from 1).
struct Frame {
    int k = 0;
    std::int32_t T = 0;
    float t = 0;
    int A = 0, B = 0;
    std::vector<Line> lines;  // the line figure, when drawn
    Colour line_colour = 0;
    bool text = false;  // "END"
    bool last = false;  // the show ends after it
};

// The show from a start at `clock_ms` on the virtual clock: a flip waits for
// the next vertical blank, one every 1000/60 ms of the clock; the millisecond
// counter is the clock's whole milliseconds, 32 bits wide.
std::vector<Frame> show(std::int64_t clock_ms, int frames) {
    constexpr std::int64_t ticks_per_ms = 3660, ticks_per_blank = 61000;
    const std::int64_t start_ticks = clock_ms * ticks_per_ms;
    const auto start = static_cast<std::uint32_t>(clock_ms);
    std::vector<Frame> all;
    float t = 0, f = 0;
    int B = 0, p = 0;
    for (int k = 1; k <= frames; ++k) {
        Frame frame;
        frame.k = k;
        const std::int64_t ticks = k == 1 ? start_ticks : (start_ticks / ticks_per_blank + k - 1) * ticks_per_blank;
        const auto now = static_cast<std::uint32_t>(ticks / ticks_per_ms);
        frame.T = static_cast<std::int32_t>(now - start) / 100;
        t = static_cast<float>(static_cast<double>(t) + 0.05f);
        frame.t = t;
        frame.A = tinydesk::round_to_int(std::sin(static_cast<double>(t)) * K);
        if (frame.T >= 0 && frame.T < 152) {
            B = tinydesk::round_to_int(std::cos(static_cast<double>(t)) * K);
        } else if (frame.T > 152 && frame.T < 393) {
            B = frame.A;
        }
        frame.B = B;  // the fractal's divisor in this frame
        if (frame.T > 393 && frame.T < 665) {
            frame.line_colour = tinydesk::round_to_int(static_cast<double>(K) * t * 4.0);
            const float cz = static_cast<float>(std::cos(static_cast<double>(f)));
            const float sz = static_cast<float>(std::sin(static_cast<double>(f)));
            for (int i = 0; i <= K; ++i) {
                Line line;
                line.x1 = tinydesk::round_to_int(p - 100.0 * std::sin(i + 100.0 * cz));
                line.x2 = tinydesk::round_to_int(K + p + p * std::sin(i + p * static_cast<double>(cz)));
                line.y1 = tinydesk::round_to_int(p - 100.0 * std::cos(i + 100.0 * sz));
                line.y2 = tinydesk::round_to_int(K + p * std::cos(i + p * static_cast<double>(sz)));
                B = line.y2;
                p = 150;
                frame.lines.push_back(line);
            }
            f = static_cast<float>(t / static_cast<double>(K));
        } else if (frame.T > 665 && frame.T < 826) {
            frame.text = true;
        }
        frame.last = frame.T > 826;
        all.push_back(frame);
        if (frame.last) break;
    }
    return all;
}

// The pixels of a line with both end points: one for each step along the
// longer axis, the other coordinate the nearest to the exact line, a tie
// going to the start's side; clipped to the screen.
void rasterise(const Line& line, Colour colour, std::map<std::pair<int, int>, Colour>& pixels) {
    const long long dx = static_cast<long long>(line.x2) - line.x1, dy = static_cast<long long>(line.y2) - line.y1;
    const long long steps = std::max(std::llabs(dx), std::llabs(dy));
    auto along = [&](long long start, long long delta, long long i) {
        if (steps == 0) return start;
        const long long twice = 2 * i * std::llabs(delta);
        long long offset = twice / (2 * steps);
        if (twice % (2 * steps) > steps) ++offset;
        return delta < 0 ? start - offset : start + offset;
    };
    for (long long i = 0; i <= steps; ++i) {
        const long long x = along(line.x1, dx, i), y = along(line.y1, dy, i);
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[{static_cast<int>(x), static_cast<int>(y)}] = colour;
    }
}

// A frame's random draws, in the order the show makes them: x, then y.
std::vector<int> noise_of_frame(std::uint32_t seed, int k) {
    tinydesk::random_seed(seed);
    for (long long skipped = 0; skipped < static_cast<long long>(k - 1) * width * height; ++skipped) tinydesk::random_int(64);
    std::vector<int> noise(width * height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) noise[y * width + x] = tinydesk::random_int(64);
    return noise;
}

bool noise_like(Colour colour) {
    const int blue = (colour >> 16) & 0xFF;
    return (colour & 0xFFFF) == 0 && blue >= 64 && blue <= 128;
}

// A frame as it must look when its noise is known: each pixel its noise or,
// when it does not escape, its inside colour, the line figure over both.
Picture expected_picture(const Frame& frame, const std::vector<int>& noise) {
    Picture picture = make_picture(width, height, 0);
    const float start_i = static_cast<float>(frame.t / 21.0);
    for (int y = 0; y < height; ++y) {
        const float ci = static_cast<float>(static_cast<double>(y - K) / frame.B);
        for (int x = 0; x < width; ++x) {
            const float cr = static_cast<float>(static_cast<double>(x - K) / frame.A);
            picture.set(x, y, escapes(cr, ci, start_i) ? shown((64 + noise[y * width + x]) << 16) : shown(inside_colour(x, y)));
        }
    }
    std::map<std::pair<int, int>, Colour> line_pixels;
    for (const Line& line : frame.lines) rasterise(line, frame.line_colour, line_pixels);
    for (const auto& [where, colour] : line_pixels) picture.set(where.first, where.second, shown(colour));
    return picture;
}

// Checks every pixel of a captured frame whose noise is not known: inside
// points in their colour, lines over them, "END" in colour A in its corner,
// everything else any blue of the noise.
void expect_frame_over_some_noise(const Picture& picture, const Frame& frame) {
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    std::map<std::pair<int, int>, Colour> line_pixels;
    for (const Line& line : frame.lines) rasterise(line, frame.line_colour, line_pixels);
    const float start_i = static_cast<float>(frame.t / 21.0);
    int wrong = 0, text_pixels = 0;
    for (int y = 0; y < height; ++y) {
        const float ci = static_cast<float>(static_cast<double>(y - K) / frame.B);
        for (int x = 0; x < width; ++x) {
            const float cr = static_cast<float>(static_cast<double>(x - K) / frame.A);
            const Colour actual = picture.at(x, y);
            bool right;
            if (auto on_line = line_pixels.find({x, y}); on_line != line_pixels.end()) {
                right = actual == shown(on_line->second);
            } else if (frame.text && x >= 255 && x < 255 + 64 && y >= 255 && y < 255 + 40 && actual == shown(frame.A)) {
                right = true;
                ++text_pixels;
            } else if (!escapes(cr, ci, start_i)) {
                right = actual == shown(inside_colour(x, y));
            } else {
                right = noise_like(actual);
            }
            if (!right && ++wrong <= 5) {
                ADD_FAILURE() << "frame " << frame.k << " (T " << frame.T << ", A " << frame.A << ", B " << frame.B
                              << "): pixel (" << x << ", " << y << ") is " << std::hex << actual;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "frame " << frame.k;
    if (frame.text) {
        EXPECT_GT(text_pixels, 20) << "frame " << frame.k << " shows no END";
    }
}

// A folder of its own for XDG_DATA_HOME, with or without the tune.
class DataHome {
public:
    explicit DataHome(bool with_tune) {
        // The run inherits this process's variables: only ours must name a data folder.
        unsetenv("XDG_DATA_HOME");
        if (!with_tune) return;
        fs::create_directories((folder_ / midi_under_drive).parent_path());
        // A type 0 MIDI file with one empty track.
        const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                       'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
        std::ofstream(folder_ / midi_under_drive, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    std::string tune() const { return (folder_ / midi_under_drive).string(); }
    std::string path() const { return folder_.path().string(); }

private:
    tinydesk_test::TemporaryFolder folder_{"media"};
};

// Two flips with that data folder, the second captured.
RunResult run_two_flips(const DataHome& data) {
    return run_program(TINYDESK_PROGRAM, Settings()
                                             .set("XDG_DATA_HOME", data.path())
                                             .set("TINYDESK_FLIPS", "2")
                                             .set("TINYDESK_CAPTURE_FLIPS", "2"));
}
}  // namespace

TEST(MidiFractalShow, TheFrameWithAZeroShowsTheWorkedInsideColourDownColumn255) {
    // A is 0 first in the 377th frame (t = 18.849998474121094): column 255
    // divides 0 by 0, never escapes and shows the inside colour from top to
    // bottom; at (255, 255) that is red 0, green 96, blue 87. (The worked
    // colours at (500, 400) and (639, 479) and the lines' colour at t = 40
    // belong to no frame of the show: no picture shows them.)
    DataHome data(false);
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("XDG_DATA_HOME", data.path())
                                                      .set("TINYDESK_FLIPS", "377")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "376,377"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const Picture frame = read_png(run.flip_capture(377));
    ASSERT_TRUE(frame.valid()) << run.describe();
    EXPECT_EQ(frame.at(255, 255), 0x576000);
    for (int y = 0; y < height; ++y) ASSERT_EQ(frame.at(255, y), shown(inside_colour(255, y))) << "row " << y;
    // The frame before has A = 4: its column 255 is noise in places.
    const Picture before = read_png(run.flip_capture(376));
    int inside = 0;
    for (int y = 0; y < height; ++y) inside += before.at(255, y) == shown(inside_colour(255, y));
    EXPECT_LT(inside, height);
}

TEST(MidiFractalShow, TheFirstFramesArePixelForPixelTheFractalOverItsNoise) {
    DataHome data(false);
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("XDG_DATA_HOME", data.path())
                                                      .set("TINYDESK_SEED", "7")
                                                      .set("TINYDESK_FLIPS", "258")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1,80,137,258"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, 640, 480, false);

    const std::vector<Frame> frames = show(0, 258);
    // The first frame: t = 0.05, A = 13, B = 255; frame 80 is mirrored on both axes.
    EXPECT_EQ(frames[0].t, 0.05f);
    EXPECT_EQ(frames[0].A, 13);
    EXPECT_EQ(frames[0].B, 255);
    EXPECT_LT(frames[79].A, 0);
    EXPECT_LT(frames[79].B, 0);
    const Picture first = read_png(run.flip_capture(1));
    EXPECT_EQ(first.at(255, 255), 0x576000);
    // With A = 13 the figure is narrow: 2 units left of the centre are 26 pixels.
    EXPECT_TRUE(noise_like(first.at(255 - 30, 255)));
    // Two points come out otherwise in frame 137 when the steps are taken in
    // single precision, and in frame 258 when they are not stored as f32.
    for (int k : {1, 80, 137, 258}) {
        expect_same_picture(run, read_png(run.flip_capture(k)), expected_picture(frames[k - 1], noise_of_frame(7, k)),
                            "frame-" + std::to_string(k));
    }
}

TEST(MidiFractalShow, ThePhasesFollowTheShowTimeAcrossAWrapOfTheCounter) {
    // The millisecond counter wraps 30 s into the show.
    const std::int64_t clock = 4294967296LL - 30000;
    const std::vector<Frame> frames = show(clock, 6000);
    ASSERT_TRUE(frames.back().last);
    const int last = frames.back().k;

    // The first and last frame of each T at the boundaries, and the frames with A = 0.
    std::map<std::int32_t, std::pair<int, int>> of_T;
    for (const Frame& frame : frames) {
        auto [found, inserted] = of_T.try_emplace(frame.T, frame.k, frame.k);
        found->second.second = frame.k;
    }
    std::set<int> flips;
    for (std::int32_t T : {393, 394, 664, 665, 666, 825, 826, 827}) {
        ASSERT_TRUE(of_T.contains(T)) << T;
        flips.insert(of_T[T].first);
        flips.insert(of_T[T].second);
    }
    EXPECT_EQ(of_T[827].first, last);
    // A is 0 first in the 377th frame, at t = 18.849998474121094 (the f32 sum of the steps).
    int first_zero = 0;
    for (const Frame& frame : frames) {
        if (frame.A != 0) continue;
        if (first_zero == 0) first_zero = frame.k;
        flips.insert(frame.k);
    }
    EXPECT_EQ(first_zero, 377);
    EXPECT_EQ(frames[376].t, 18.849998474121094f);
    // 377 and 754: B follows cos t, so only column 255 is inside; 1131: B = A = 0, row 255 as well.
    for (int k : {377, 754, 1131}) {
        ASSERT_EQ(frames[k - 1].A, 0) << k;
    }
    EXPECT_NE(frames[376].B, 0);
    EXPECT_EQ(frames[1130].B, 0);
    std::set<int> captured = flips;
    captured.insert(last + 1);

    // It ends by itself after the first frame with T above 826.
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM,
                                              Settings()
                                                  .set("TINYDESK_CLOCK", std::to_string(clock))
                                                  .set("TINYDESK_FLIPS", std::to_string(last + 20))
                                                  .set("TINYDESK_CAPTURE_FLIPS", flip_list(captured)),
                                              {"", last, "end"});

    for (int k : flips) {
        const Frame& frame = frames[k - 1];
        SCOPED_TRACE("frame " + std::to_string(k) + ", T " + std::to_string(frame.T));
        expect_frame_over_some_noise(read_png(run.flip_capture(k)), frame);
    }
    // With A = 0 and B not 0, column 255 is inside from top to bottom and all else is noise.
    const Picture zero = read_png(run.flip_capture(377));
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x == 255 ? zero.at(x, y) == shown(inside_colour(x, y)) : noise_like(zero.at(x, y));
            if (!right && ++wrong <= 5) ADD_FAILURE() << "frame 377: pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);

    // The line figure's first frame: the show's very first line runs from
    // (51, -100) to (255, 255), then lines 1 and 2 with p = 150 and f = 0.
    const Frame& first_lines = frames[of_T[394].first - 1];
    ASSERT_EQ(first_lines.lines.size(), 256u);
    const Line worked[] = {{51, -100, 255, 255}, {105, 96, 435, 336}, {51, 192, 545, 193}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first_lines.lines[i].x1, worked[i].x1) << "line " << i;
        EXPECT_EQ(first_lines.lines[i].y1, worked[i].y1) << "line " << i;
        EXPECT_EQ(first_lines.lines[i].x2, worked[i].x2) << "line " << i;
        EXPECT_EQ(first_lines.lines[i].y2, worked[i].y2) << "line " << i;
    }
    const Picture lined = read_png(run.flip_capture(first_lines.k));
    for (auto [x, y] : {std::pair{255, 255}, {105, 96}, {435, 336}, {51, 192}, {545, 193}}) {
        EXPECT_EQ(lined.at(x, y), shown(first_lines.line_colour)) << "(" << x << ", " << y << ")";
    }
    // From then on B is the last line's y2, between 105 and 405.
    for (int k : flips) {
        if (frames[k - 1].T >= 395) {
            EXPECT_GE(frames[k - 1].B, 105) << k;
            EXPECT_LE(frames[k - 1].B, 405) << k;
        }
    }
}

TEST(MidiFractalShow, WithoutTheTuneTheShowRunsSilently) {
    DataHome data(false);
    RunResult run = run_two_flips(data);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const LogEntry* load = run.first_event("movie_load");
    ASSERT_NE(load, nullptr) << run.describe();
    EXPECT_EQ(load->number("number"), 0);
    EXPECT_EQ(load->text("path"), data.tune());
    EXPECT_FALSE(load->flag("found"));
    EXPECT_EQ(run.first_event("movie_play"), nullptr);
    EXPECT_EQ(exit_reason(run), "flip limit");
    expect_same_picture(run, read_png(run.flip_capture(2)), expected_picture(show(0, 2)[1], noise_of_frame(1, 2)), "frame-2");
}

TEST(MidiFractalShow, TheTuneIsLoadedFirstAndPlayedOnceTheScreenIsOpen) {
    DataHome data(true);
    RunResult run = run_two_flips(data);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    std::vector<std::string> order;
    for (const LogEntry& entry : run.log) order.push_back(entry.event);
    EXPECT_EQ(order, (std::vector<std::string>{"movie_load", "screen_open", "movie_play", "exit"}));
    const LogEntry* load = run.first_event("movie_load");
    ASSERT_NE(load, nullptr) << run.describe();
    EXPECT_EQ(load->text("path"), data.tune());
    EXPECT_TRUE(load->flag("found"));
    ASSERT_NE(run.first_event("movie_play"), nullptr);
    EXPECT_EQ(run.first_event("movie_play")->number("number"), 0);
    // The music changes nothing on the screen.
    expect_same_picture(run, read_png(run.flip_capture(2)), expected_picture(show(0, 2)[1], noise_of_frame(1, 2)), "frame-2");
}

TEST(MidiFractalShow, WithoutItsScreenItEndsBeforeTheMusicStarts) {
    DataHome data(true);
    const RunResult run =
        expect_end_before_the_loop_without(TINYDESK_PROGRAM, "screen", Settings().set("XDG_DATA_HOME", data.path()));
    EXPECT_NE(run.first_event("movie_load"), nullptr);
    EXPECT_EQ(run.first_event("movie_play"), nullptr);
}

// roaming-webcam: where the frames put the window, read from the log's
// window moves: the 21 reference frames, frames shifted by whole rows and
// pixels drifting the window by a fixed step until the clamps stop it, all-
// zero frames, frames shorter than a whole one, a desktop smaller than the
// window; its ends on the close request and on Escape; and its ends without
// the library, its entry, its window or a camera.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "scratch.h"

using namespace tinydesk_test;
namespace fs = std::filesystem;

namespace {
constexpr std::size_t full = 320 * 240 * 3;
using Position = std::pair<std::int64_t, std::int64_t>;

// A frame of zero bytes with the block of pixels from (left, top), width x
// height, all bytes `value`.
std::string frame(std::size_t size, int left, int top, int width, int height, char value = 1) {
    std::string bytes(size, '\0');
    for (int row = top; row < top + height; ++row) {
        for (int column = left; column < left + width; ++column) {
            const std::size_t at = (static_cast<std::size_t>(row) * 320 + column) * 3;
            for (std::size_t k = 0; k < 3 && at + k < size; ++k) bytes[at + k] = value;
        }
    }
    return bytes;
}

// A folder of frames in name order; the camera repeats the last one.
class FrameFolder {
public:
    void add(const std::string& bytes, int copies = 1) {
        for (int k = 0; k < copies; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "%04d.raw", count_++);
            std::ofstream(folder_.path() / name, std::ios::binary) << bytes;
        }
    }
    std::string path() const { return folder_.path().string(); }

private:
    tinydesk_test::TemporaryFolder folder_{"frames"};
    int count_ = 0;
};

// Runs the tool on the frames until `ms` of virtual time.
RunResult run_on(const FrameFolder& frames, int ms, Settings settings = Settings()) {
    settings.set("TINYDESK_CAMERA", frames.path()).set("TINYDESK_MS", std::to_string(ms));
    return run_program(TINYDESK_PROGRAM, settings);
}

// Where each frame put the window.
std::vector<Position> placements(const RunResult& run) {
    std::vector<Position> all;
    for (const LogEntry* move : run.events("window_move")) all.emplace_back(move->number("x"), move->number("y"));
    return all;
}

// Twenty frames of one scene, the 21st of another (the reference), then the
// reference's block moved down by whole rows and right by one pixel: every
// sample's offset grows by 960 a row and 3, its quotient by 3 a row and its
// remainder by 3. The window rests through the 21 frames, then steps by
// (3 x rows, 3) every frame until the clamps at the desktop's size less the
// client size stop it.
TEST(RoamingWebcam, TheReferenceThenAFixedStepUntilTheClamps) {
    struct Case {
        const char* desktop;
        int width, height;
        int top, rows;  // the reference block's top row; how far it moves down
        int frames;
    };
    for (const Case& c : {Case{"1024x768x32", 1024, 768, 100, 2, 120}, Case{"4096x2048x32", 4096, 2048, 10, 100, 40}}) {
        FrameFolder frames;
        frames.add(frame(full, 200, 150, 30, 30, 9), 20);
        frames.add(frame(full, 10, c.top, 40, 20));
        frames.add(frame(full, 11, c.top + c.rows, 40, 20));
        const RunResult run = run_on(frames, 60 * c.frames, Settings().set("TINYDESK_DESKTOP", c.desktop));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        expect_window(run, 320, 240, "0x00CA0001", "");
        const std::vector<Position> seen = placements(run);
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(c.frames)) << run.describe();
        const Position start{c.width / 2 - 160, c.height / 2 - 120};
        for (std::size_t n = 1; n <= seen.size(); ++n) {
            const std::int64_t k = n <= 21 ? 0 : static_cast<std::int64_t>(n) - 21;
            const Position expected{std::min<std::int64_t>(start.first + 3 * c.rows * k, c.width - 320),
                                    std::min<std::int64_t>(start.second + 3 * k, c.height - 240)};
            ASSERT_EQ(seen[n - 1], expected) << c.desktop << ", frame " << n;
        }
        EXPECT_EQ(seen.back().first, c.width - 320) << c.desktop << ": never reached the clamp";
    }
}

TEST(RoamingWebcam, AStillSceneLeavesTheWindowAtRest) {
    FrameFolder frames;
    frames.add(frame(full, 100, 50, 60, 60, 77));
    const RunResult run = run_on(frames, 60 * 40);
    const std::vector<Position> seen = placements(run);
    ASSERT_EQ(seen.size(), 40u) << run.describe();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Position{352, 264}), 40);
}

// Weights that sum to 0: a NaN reference, a step of -2147483648, the window
// at the desktop's top-left corner.
TEST(RoamingWebcam, AllZeroFramesPutTheWindowAtTheCorner) {
    FrameFolder frames;
    frames.add(std::string(full, '\0'));
    const RunResult run = run_on(frames, 60 * 25);
    const std::vector<Position> seen = placements(run);
    ASSERT_EQ(seen.size(), 25u) << run.describe();
    for (std::size_t n = 1; n <= seen.size(); ++n)
        EXPECT_EQ(seen[n - 1], (n <= 21 ? Position{352, 264} : Position{0, 0})) << "frame " << n;
}

// Frames of 2000 valid bytes: a block in the first row, then the same a row
// lower (offsets 960 further: quotient 3 more), read no further than 2000.
TEST(RoamingWebcam, ShortFramesAreReadOnlyAsFarAsTheirBytes) {
    FrameFolder frames;
    frames.add(frame(2000, 10, 0, 40, 1), 21);
    frames.add(frame(2000, 10, 1, 40, 1));
    const RunResult run = run_on(frames, 60 * 30);
    const std::vector<Position> seen = placements(run);
    ASSERT_EQ(seen.size(), 30u) << run.describe();
    EXPECT_EQ(seen[20], (Position{352, 264}));
    for (std::size_t n = 22; n <= seen.size(); ++n)
        EXPECT_EQ(seen[n - 1], (Position{352 + 3 * (static_cast<std::int64_t>(n) - 21), 264})) << "frame " << n;
}

// Narrower than 320 and lower than 240: the upper bounds are negative, so a
// position below 0 becomes 0 and the next one the negative bound.
TEST(RoamingWebcam, ADesktopSmallerThanTheWindow) {
    FrameFolder frames;
    frames.add(frame(full, 100, 50, 60, 60));
    const RunResult run = run_on(frames, 60 * 6, Settings().set("TINYDESK_DESKTOP", "300x200x32"));
    const std::vector<Position> seen = placements(run);
    ASSERT_EQ(seen.size(), 6u) << run.describe();
    for (std::size_t n = 1; n <= seen.size(); ++n)
        EXPECT_EQ(seen[n - 1], (n % 2 == 1 ? Position{0, 0} : Position{-20, -40})) << "frame " << n;
}

TEST(RoamingWebcam, EndsOnTheCloseRequestAndOnEscapeAtTheNextEvent) {
    const RunResult closed = run_program(TINYDESK_PROGRAM, Settings().with_script("at ms 1000 close\n"));
    EXPECT_EQ(closed.exit_code, 0) << closed.describe();
    EXPECT_EQ(exit_reason(closed), "end");
    // Escape between two frames of the synthetic scene is seen after the next one.
    const RunResult escaped = run_program(TINYDESK_PROGRAM, Settings().with_script("at ms 500 key tap 1\n"));
    EXPECT_EQ(escaped.exit_code, 0) << escaped.describe();
    EXPECT_EQ(exit_reason(escaped), "end");
    const LogEntry* exit = escaped.first_event("exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->number("ms"), 540);
}

// Without a camera no frame comes: the window stays where it was opened,
// without a picture, and still ends on the close request.
TEST(RoamingWebcam, WithoutACameraTheWindowStays) {
    const RunResult run =
        run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FAIL", "camera").with_script("at ms 3000 close\n"));
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
    EXPECT_TRUE(run.events("window_move").empty());
    const LogEntry* connect = run.first_event("camera_connect");
    ASSERT_NE(connect, nullptr);
    EXPECT_FALSE(connect->flag("connected"));
    const LogEntry* exit = run.first_event("exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->number("ms"), 3000);
}

// Without the library, or its window, the tool ends before it waits.
TEST(RoamingWebcam, EndsAtOnceWithoutTheLibraryOrItsWindow) {
    for (const char* missing : {"library", "window"}) {
        const RunResult run = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FAIL", missing));
        EXPECT_EQ(run.exit_code, 0) << missing << "\n" << run.describe();
        EXPECT_EQ(exit_reason(run), "end") << missing;
        EXPECT_EQ(run.first_event("camera_connect"), nullptr) << missing << ": a capture window was made";
        const LogEntry* exit = run.first_event("exit");
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->number("ms"), 0) << missing;
    }
}

// A module by that name without the entry: refused, and the entry never called.
TEST(RoamingWebcam, EndsAtOnceWithoutTheEntry) {
    FrameFolder copy;
    const fs::path bin = fs::path(TINYDESK_PROGRAM).parent_path();
    const fs::path program = fs::path(copy.path()) / "roaming-webcam";
    fs::copy_file(TINYDESK_PROGRAM, program);
    fs::create_symlink(bin / "libtinydesk.so", fs::path(copy.path()) / "libtinydesk.so");
    fs::copy_file(bin / "tinydesk_probe.so", fs::path(copy.path()) / "avicap32.so");
    const RunResult run = run_program(program.string());
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
    const LogEntry* refused = run.first_event("library_refused");
    ASSERT_NE(refused, nullptr) << run.describe();
    EXPECT_EQ(refused->text("entry"), "capCreateCaptureWindowW");
    EXPECT_EQ(run.first_event("window_open"), nullptr);
}

}  // namespace

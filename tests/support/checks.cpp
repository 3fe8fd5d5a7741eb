#include "checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tinydesk_test {

void expect_same_picture(const RunResult& run, const Picture& actual, const Picture& expected, const std::string& what) {
    ASSERT_EQ(actual.width, expected.width) << what;
    ASSERT_EQ(actual.height, expected.height) << what;
    int wrong = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            if (actual.at(x, y) != expected.at(x, y) && ++wrong <= 5) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << actual.at(x, y)
                              << " not " << expected.at(x, y);
            }
        }
    }
    if (wrong > 0) {
        write_png(run.directory / ("expected-" + what + ".png"), expected);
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
    for (const char* missing : facilities) {
        RunResult run = run_program(program, Settings()
                                                 .set("TINYDESK_FAIL", missing)
                                                 .set("TINYDESK_FLIPS", "5")
                                                 .set("TINYDESK_CAPTURE_FLIPS", "all"));
        EXPECT_EQ(run.exit_code, 0) << missing << "\n" << run.describe();
        EXPECT_EQ(exit_reason(run), "end") << missing;
        EXPECT_FALSE(std::filesystem::exists(run.flip_capture(1))) << "a frame was shown without the " << missing;
    }
}

}  // namespace tinydesk_test

// picture-link: the address reaches the desktop's opener as one argument
// (a stand-in opener on PATH), the program ends at once without waiting for
// it, also when no opener is installed, and the headless log tells the
// request.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "scratch.h"

using namespace tinydesk_test;

namespace {
const std::string program = TINYDESK_PROGRAM;
const std::string address = "https://upload.wikimedia.org/wikipedia/commons/4/47/PNG_transparency_demonstration_1.png";

std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A stand-in xdg-open that notes its arguments one a line, then takes its
// time as a browser would (PATH holds nothing else: its tools are named whole).
std::filesystem::path stand_in_opener(const std::filesystem::path& noted) {
    const auto folder = scratch_folder("picture-link") / "bin";
    std::filesystem::create_directories(folder);
    const auto opener = folder / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexec >/dev/null 2>&1 </dev/null\nprintf '%s\\n' \"$@\" > '" << noted.string()
                          << ".part'\n/bin/mv '" << noted.string() << ".part' '" << noted.string() << "'\n/bin/sleep 5\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    return folder;
}

RunResult run_on_the_desktop(const std::string& path) {
    Settings settings = Settings().set("TINYDESK_BACKEND", "sdl").set("PATH", path).set("DISPLAY", "");
    settings.timeout_seconds = 4;
    return run_program(program, settings);
}

TEST(PictureLink, HandsTheAddressToTheOpenerAsOneArgumentAndEndsAtOnce) {
    const auto noted = scratch_folder("picture-link") / "arguments.txt";
    std::filesystem::remove(noted);
    const RunResult run = run_on_the_desktop(stand_in_opener(noted).string());
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    // The stand-in takes five seconds, longer than the run may: the program does not wait for it.
    EXPECT_FALSE(run.timed_out);
    for (int tries = 0; tries < 100 && !std::filesystem::exists(noted); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(lines_of(noted), std::vector<std::string>{address});
}

TEST(PictureLink, EndsSilentlyWithExitCodeZeroWithoutAnOpener) {
    const auto empty = scratch_folder("picture-link") / "empty";
    std::filesystem::create_directories(empty);
    const RunResult run = run_on_the_desktop(empty.string());
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(run.output_text, "");
}

TEST(PictureLink, TheHeadlessLogTellsTheRequest) {
    const RunResult run = run_program(program);
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    const auto requests = run.events("opener");
    ASSERT_EQ(requests.size(), 1u) << run.describe();
    EXPECT_EQ(requests[0]->text("address"), address);
    EXPECT_TRUE(requests[0]->flag("started"));
    EXPECT_EQ(exit_reason(run), "end");
    EXPECT_TRUE(run.events("window_open").empty());
}

}  // namespace

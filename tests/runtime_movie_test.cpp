// The movie facility, mostly on the headless backend: where a path leads and
// which paths are refused, what a missing file or a missing movie does, what
// the log tells, and the silence without a sound device.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "headless_run.h"
#include "journal.h"
#include "scratch.h"
#include "tinydesk/movie.h"
#include "tinydesk/program.h"

using tinydesk::DrawingVariant;
// Each test loads movies by Windows path and number, then reads the log back to see what the
// facility made of them. A movie_load entry carries the mapped path, empty when refused, and
// whether a file was found; a movie_play entry appears only for a movie that was made. The media
// folder comes from XDG_DATA_HOME or the home folder, which the fixture points into a scratch
// folder. movie_init must come before the loads, since without it they neither make a movie nor
// log anything.
const tinydesk::ProgramDescription tinydesk::program_description{"runtime_movie_test", "tests", DrawingVariant::none};

namespace tinydesk {
// Lets the tests run the facility's end routine themselves, in TearDown and in the middle of a
// test.
void release_movies();
}

namespace {
namespace fs = std::filesystem;
using namespace tinydesk;

// A fresh folder and log for each test; the facility starts headless and is
// released afterwards.
class Movies : public ::testing::Test {
protected:
    // The variables are set afresh for each test because several tests change or unset them and
    // the environment outlives a test. They must be in place before the test calls movie_init.
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        setenv("TINYDESK_BACKEND", "headless", 1);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("HOME", (folder_ / "home").c_str(), 1);
        journal_open((folder_ / "log.jsonl").string());
    }
    void TearDown() override {
        // The movies go while the backend can still be running, and the log closes last, so that
        // it is open for the whole ending.
        release_movies();
        stop_backend();
        journal_close();
    }

    void make_file(const fs::path& path) {
        fs::create_directories(path.parent_path());
        // Just the four-byte tag that opens a MIDI file, with no music after it: the headless
        // tests need a regular file to find, not one that can be heard.
        std::ofstream(path, std::ios::binary) << "MThd";
    }

    std::vector<tinydesk_test::LogEntry> log() {
        // Opened while the journal still has the file open, so this counts on each entry having
        // reached the file by the time its call returns.
        std::ifstream file(folder_ / "log.jsonl");
        std::vector<tinydesk_test::LogEntry> entries;
        std::string line, error;
        while (std::getline(file, line)) {
            tinydesk_test::LogEntry entry;
            // A line that fails to parse fails the test but is still added, so the entry counts
            // stay true to the file.
            EXPECT_TRUE(tinydesk_test::parse_log_line(line, entry, error)) << error;
            entries.push_back(entry);
        }
        return entries;
    }

    // The mapped path that movie_load logs for a path.
    std::string mapped(const Text& path) {
        // Reads the last entry, so the load must have logged one: before movie_init the result
        // would be empty or come from an earlier entry. Number 9 is reused by each call, which
        // replaces whatever was loaded there.
        movie_load(9, path);
        const auto entries = log();
        return entries.empty() ? "" : entries.back().text("path");
    }

    // Must stay declared before folder_, which is initialised from it; members are built in the
    // order of declaration.
    tinydesk_test::TemporaryFolder scratch_{"movie"};
    const fs::path folder_ = scratch_.path();
};

TEST_F(Movies, EveryPathLeadsUnderTheMediaFolder) {
    ASSERT_EQ(movie_init(), 1);
    const std::string media = (folder_ / "data").string() + "/tinydesk";
    const std::string home = (folder_ / "home").string();
    struct Case {
        const char* path;
        std::string expected;
    };
    // None of these files exist, since the path is logged whether or not a file is found. The
    // drive letter becomes a lower-case folder while the rest keeps its case, and empty and "."
    // parts drop out: c:\\media\.\tune.mid gives c/media/tune.mid. A drive without a slash, as in
    // e:tune.mid, counts from that drive's root.
    const std::vector<Case> cases = {
        {"c:\\windows\\media\\onestop.mid", media + "/c/windows/media/onestop.mid"},
        {"C:\\Windows\\Media\\OneStop.MID", media + "/c/Windows/Media/OneStop.MID"},
        {"d:/music/a.mid", media + "/d/music/a.mid"},
        {"e:tune.mid", media + "/e/tune.mid"},
        {"c:\\", media + "/c"},
        {"c:\\\\media\\.\\tune.mid", media + "/c/media/tune.mid"},
        {"media\\tune.mid", media + "/media/tune.mid"},
        {"tune.mid", media + "/tune.mid"},
        {"a..b\\...\\tune.mid", media + "/a..b/.../tune.mid"},  // only a whole ".." part is a step up
        // Refused: each would reach outside the media folder.
        {"c:\\..\\..\\etc\\passwd", ""},
        {"c:\\windows\\..\\tune.mid", ""},
        {"c:..\\tune.mid", ""},
        {"..\\tune.mid", ""},
        {"media/../../tune.mid", ""},
        {"media\\..", ""},
        {"/usr/share/tune.mid", ""},
        {"\\tune.mid", ""},
        {"\\\\server\\share\\tune.mid", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(mapped(c.path), c.expected) << c.path;
    // A text ends at its first NUL: what follows it names nothing.
    using namespace std::string_literals;
    // The s suffix keeps the characters after the NUL, which a plain literal would lose on
    // conversion. Here the ".." parts lie after the NUL and do not cause a refusal; in the next
    // line the ".." lies before it and does.
    EXPECT_EQ(mapped("c:\\a\0\\..\\.."s), media + "/c/a");
    EXPECT_EQ(mapped("c:\\..\0x"s), "");
    // Without an absolute XDG_DATA_HOME, the media folder is in the home folder.
    for (const char* data_home : {"", "relative/data"}) {
        // Changed after movie_init, so the variable has to be read at each load and not once at
        // the start.
        setenv("XDG_DATA_HOME", data_home, 1);
        EXPECT_EQ(mapped("c:\\windows\\media\\onestop.mid"), home + "/.local/share/tinydesk/c/windows/media/onestop.mid")
            << "XDG_DATA_HOME='" << data_home << "'";
    }
    // Unset is a case of its own, apart from the empty value tried above.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(mapped("c:\\a.mid"), home + "/.local/share/tinydesk/c/a.mid");
}

TEST_F(Movies, ARefusedPathMakesNoMovieEvenWhenItsFileIsThere) {
    // Files just outside the media folder, where a step up or a rooted path would find them.
    make_file(folder_ / "data/tune.mid");
    make_file(folder_ / "tune.mid");
    // This one is inside the media folder: c:\media\..\tune.mid would come down to it if the step
    // up were worked out, yet the path is refused for holding ".." at all.
    make_file(folder_ / "data/tinydesk/c/tune.mid");
    ASSERT_EQ(movie_init(), 1);
    // From data/tinydesk/c two steps up lead to data, where the first file waits.
    EXPECT_EQ(movie_load(0, "c:\\..\\..\\tune.mid"), 0u);
    EXPECT_EQ(movie_load(1, (folder_ / "tune.mid").string()), 0u);
    EXPECT_EQ(movie_load(2, "c:\\media\\..\\tune.mid"), 0u);
    movie_play(0, 0);
    movie_play(1, 0);
    movie_play(2, 0);
    const auto entries = log();
    // Three loads and nothing from the three plays, as no movie was made under those numbers.
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.event, "movie_load");
        EXPECT_EQ(entry.text("path"), "");
        EXPECT_FALSE(entry.flag("found"));
    }
}

TEST_F(Movies, ALinkThatLeadsOutOfTheMediaFolderMakesNoMovie) {
    const fs::path media = folder_ / "data/tinydesk";
    make_file(folder_ / "outside/media/onestop.mid");
    make_file(media / "c/inside.mid");
    fs::create_directories(media / "c/windows/media");
    fs::create_directories(media / "d");
    fs::create_symlink(folder_ / "outside/media/onestop.mid", media / "c/windows/media/onestop.mid");
    fs::create_symlink("/etc/passwd", media / "c/passwd.mid");
    // Here the link is a folder in the middle of the path, so looking only at the last part would
    // not notice that it leads out.
    fs::create_directory_symlink(folder_ / "outside", media / "d/linked");
    fs::create_symlink(media / "c/inside.mid", media / "c/alias.mid");
    ASSERT_EQ(movie_init(), 1);
    EXPECT_EQ(mapped("c:\\windows\\media\\onestop.mid"), "");
    EXPECT_EQ(mapped("c:\\passwd.mid"), "");
    EXPECT_EQ(mapped("d:\\linked\\media\\onestop.mid"), "");
    // A link that stays inside leads to its file.
    EXPECT_EQ(mapped("c:\\alias.mid"), fs::canonical(media / "c/inside.mid").string());
    EXPECT_NE(movie_load(0, "c:\\alias.mid"), 0u);
    EXPECT_EQ(movie_load(1, "c:\\passwd.mid"), 0u);
}

TEST_F(Movies, ARelativeHomeIsNotTheHomeFolder) {
    ASSERT_EQ(movie_init(), 1);
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "relative/home", 1);
    // With neither variable absolute, the home folder comes from the user's entry in the password
    // database.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->pw_dir[0], '/');
    EXPECT_EQ(mapped("c:\\a.mid"), std::string(user->pw_dir) + "/.local/share/tinydesk/c/a.mid");
}

TEST_F(Movies, AFileThatIsThereMakesAMovieThatPlays) {
    make_file(folder_ / "data/tinydesk/c/windows/media/onestop.mid");
    ASSERT_EQ(movie_init(), 1);
    EXPECT_NE(movie_load(0, "c:\\windows\\media\\onestop.mid"), 0u);
    movie_play(0, 0);
    const auto entries = log();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].event, "movie_load");
    EXPECT_EQ(entries[0].number("number"), 0);
    EXPECT_TRUE(entries[0].flag("found"));
    EXPECT_EQ(entries[1].event, "movie_play");
    EXPECT_EQ(entries[1].number("number"), 0);
}

TEST_F(Movies, AMissingFileMakesNoMovieAndPlayingItDoesNothing) {
    make_file(folder_ / "data/tinydesk/c/a.mid");
    // Exists and ends in .mid, so a check for mere existence would accept it.
    fs::create_directories(folder_ / "data/tinydesk/c/folder.mid");
    ASSERT_EQ(movie_init(), 1);
    EXPECT_EQ(movie_load(0, "c:\\missing.mid"), 0u);
    EXPECT_EQ(movie_load(1, "c:\\folder.mid"), 0u);  // a folder is no file
    movie_play(0, 0);
    movie_play(1, 0);
    movie_play(5, 0);  // never loaded
    const auto entries = log();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].flag("found"));
    EXPECT_FALSE(entries[1].flag("found"));
}

TEST_F(Movies, LoadingUnderANumberInUseFreesTheOldMovie) {
    make_file(folder_ / "data/tinydesk/c/a.mid");
    ASSERT_EQ(movie_init(), 1);
    EXPECT_NE(movie_load(3, "c:\\a.mid"), 0u);
    // The failed load still empties number 3, so the play that follows finds nothing instead of
    // the earlier movie.
    EXPECT_EQ(movie_load(3, "c:\\missing.mid"), 0u);
    movie_play(3, 0);
    for (const auto& entry : log()) EXPECT_NE(entry.event, "movie_play");
}

TEST_F(Movies, BeforeTheFacilityStartsThereAreNoMovies) {
    // The file is there, so the 0 can only come from the facility not having been started.
    make_file(folder_ / "data/tinydesk/c/a.mid");
    EXPECT_EQ(movie_load(0, "c:\\a.mid"), 0u);
    movie_play(0, 0);
    EXPECT_TRUE(log().empty());
}

TEST_F(Movies, TheEndRoutineForgetsEveryMovie) {
    make_file(folder_ / "data/tinydesk/c/a.mid");
    ASSERT_EQ(movie_init(), 1);
    EXPECT_NE(movie_load(0, "c:\\a.mid"), 0u);
    // TearDown calls this again, so the end routine has to bear being run twice.
    release_movies();
    movie_play(0, 0);
    for (const auto& entry : log()) EXPECT_NE(entry.event, "movie_play");
}
// Not headless: without a sound device the facility starts silent, says so
// once on standard error, and makes no movies; the program is not stopped.
TEST_F(Movies, WithoutASoundDeviceEveryMovieIsSilentAndSaidOnce) {
    make_file(folder_ / "data/tinydesk/c/a.mid");
    // Stops any running backend first, so that movie_init works under the settings made below.
    stop_backend();
    setenv("TINYDESK_BACKEND", "sdl", 1);
    // A driver name SDL does not know makes its audio fail to start even on a machine that has
    // sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(movie_init(), 0);
    EXPECT_EQ(movie_init(), 0);
    EXPECT_EQ(movie_load(0, "c:\\a.mid"), 0u);
    movie_play(0, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    // SetUp does not reset this variable, so it would otherwise carry over into later tests.
    unsetenv("SDL_AUDIODRIVER");
    setenv("TINYDESK_BACKEND", "headless", 1);
    // One newline for two starts, a load and a play: the message is not repeated by the second
    // movie_init or by using a movie.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
    EXPECT_TRUE(log().empty());
}
}  // namespace

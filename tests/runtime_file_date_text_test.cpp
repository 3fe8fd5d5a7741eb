// The file facility (line ends, lengths, refusals, replacing, the journal and
// the end routine's flush), the date facility (masks, the headless date that
// moves with the virtual clock) and the text operations the tools use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/script.h"
#include "journal.h"
#include "scratch.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

// Drives the file, date and text routines through their calls and compares exact bytes and values.
// Input files are made and results read back with standard streams, so the file routines are not
// used to check themselves. Open files are known by number, and those numbers, the journal and the
// backend are shared by the whole process, so tests close what they open. The headless date test
// restarts the backend after changing the environment, so that the new settings take hold.
const ProgramDescription tinydesk::program_description{"runtime_file_date_text_test", "tests", DrawingVariant::none};

namespace {
namespace fs = std::filesystem;

// Tests call this repeatedly, so a later call must keep what is there: other.txt is placed through
// it while out.txt is still to be read.
fs::path scratch_folder() { return tinydesk_test::scratch_folder("file-date-text"); }

// The stream is a temporary that closes at the end of its statement, so the bytes are in the file
// before the path is returned.
fs::path write_file(const std::string& name, const std::string& bytes) {
    const fs::path path = scratch_folder() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A missing file reads as "", just like an empty one.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every line file_read_line gives until file_at_end.
std::vector<std::string> lines_of(const std::string& bytes) {
    const fs::path path = write_file("lines.txt", bytes);
    EXPECT_NE(file_open_read(0, path.string()), 0u);
    // The bound of 100 lines makes a reader that never reports the end fail the comparison instead
    // of looping for ever.
    std::vector<std::string> lines;
    while (!file_at_end(0) && lines.size() < 100) lines.push_back(file_read_line(0));
    file_close(0);
    return lines;
}

using Lines = std::vector<std::string>;

TEST(File, LinesEndAtCrLfCrLfNulOrTheEnd) {
    const struct {
        // Texts holding a NUL are built with an explicit length, since the literal alone would
        // stop at the first NUL. In "\r\r\n" the first CR ends a line by itself and the CR LF pair
        // ends an empty one.
        std::string bytes;
        Lines lines;
    } cases[] = {
        {std::string("a\rb\nc\r\nd\0e", 10), {"a", "b", "c", "d", "e"}},
        {"", {}},
        {"no final end", {"no final end"}},
        {"one\n", {"one"}},
        {"one\n\n", {"one", ""}},
        {"\r\n\r\n", {"", ""}},
        {"cr then lf apart\r\r\n", {"cr then lf apart", ""}},
        {std::string("\0\0", 2), {"", ""}},
        {"  kept as they are \t\n", {"  kept as they are \t"}},
    };
    for (const auto& each : cases) EXPECT_EQ(lines_of(each.bytes), each.lines) << each.bytes;
}

TEST(File, LinesMayBeOfAnyLength) {
    const std::string long_line(3'000'000, 'x');
    // The second line has no line end, so a long line is tried both before an LF and before the
    // end of the file.
    EXPECT_EQ(lines_of(long_line + "\n" + long_line), (Lines{long_line, long_line}));
}

TEST(File, OnlyRegularFilesOpen) {
    const fs::path pipe = scratch_folder() / "pipe";
    // mkfifo fails if the name is taken, so the folder must not still hold a pipe from an earlier
    // run.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(file_open_read(1, (scratch_folder() / "missing").string()), 0u);
    for (const fs::path& path : {scratch_folder(), pipe, fs::path("/dev/null")}) {
        // A pipe without a writer or reader must not hold the program up.
        EXPECT_EQ(file_open_read(1, path.string()), 0u) << path;
        EXPECT_EQ(file_create(1, path.string()), 0u) << path;
        // After a refusal the number has no file and counts as at its end, so a loop reading until
        // the end stops at once.
        EXPECT_TRUE(file_at_end(1));
        EXPECT_EQ(file_read_line(1), "");
    }
    EXPECT_EQ(file_open_read(1, ""), 0u);
}

TEST(File, AReadErrorCountsAsTheEnd) {
    // /proc/self/mem is a regular file whose first byte cannot be read (EIO).
    ASSERT_NE(file_open_read(5, "/proc/self/mem"), 0u);
    // Opening succeeds, so the error first appears when a byte is fetched; it must end reading
    // loops too.
    EXPECT_TRUE(file_at_end(5));
    EXPECT_EQ(file_read_line(5), "");
    EXPECT_TRUE(file_at_end(5));
    file_close(5);
}

TEST(File, CreatingReplacesAndWritesBlocksOfTheGivenLength) {
    // The old content is longer than the five bytes written below, so any of it left behind would
    // show.
    const fs::path path = write_file("out.txt", "an older and longer content");
    ASSERT_NE(file_create(2, path.string()), 0u);
    EXPECT_EQ(file_write_block(2, "abcdef", 3), 3);
    EXPECT_EQ(file_write_block(2, "xy", 10), 2);  // never past the text
    EXPECT_EQ(file_write_block(2, "zzz", 0), 0);
    EXPECT_EQ(file_read_line(2), "");  // nothing is read from a file being written
    file_close(2);
    EXPECT_EQ(read_file(path), "abcxy");
    // A file made again under a used number closes the old one first.
    ASSERT_NE(file_create(2, path.string()), 0u);
    file_write_block(2, "first", 5);
    ASSERT_NE(file_create(2, (scratch_folder() / "other.txt").string()), 0u);
    // Read before number 2 is closed by hand: the bytes can be here only because the second
    // file_create closed the first file.
    EXPECT_EQ(read_file(path), "first");
    file_close(2);
    // Nothing open under a number: nothing happens.
    EXPECT_EQ(file_write_block(9, "lost", 4), 0);
    file_close(9);
}

TEST(File, EachFileWrittenIsJournalled) {
    const fs::path log = scratch_folder() / "log.jsonl";
    journal_open(log.string());
    const fs::path path = scratch_folder() / "journalled.txt";
    ASSERT_NE(file_create(3, path.string()), 0u);
    file_write_block(3, "12345", 5);
    file_close(3);
    ASSERT_NE(file_open_read(3, path.string()), 0u);
    file_close(3);  // a file read is not written
    // Closed before the log is read, so that its record is in the file.
    journal_close();
    // The whole log is compared, so a record for the file opened for reading would fail it. The
    // path goes in unescaped, which holds while it has no quotes or backslashes.
    EXPECT_EQ(read_file(log), "{\"event\":\"file_write\",\"number\":3,\"path\":\"" + path.string() +
                                  "\",\"bytes\":5,\"complete\":true}\n");
}

TEST(File, TheEndRoutineFlushesAndClosesOpenFiles) {
    const fs::path path = scratch_folder() / "flushed.txt";
    // The block runs in a child process, because ProgramEnd ends the process; the parent then
    // reads what the child left on disk.
    EXPECT_EXIT(
        {
            file_create(4, path.string());
            file_write_block(4, "kept", 4);
            ProgramEnd();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(path), "kept");
}

TEST(Date, MasksGiveTwoDigitFieldsAndAFourDigitYear) {
    const struct {
        std::int64_t date;
        // The four-letter year must be recognised before %yy, or %yyyy would give "26yy". Unknown
        // codes and a lone % are copied as they stand. The date -1 is the last second of 1969, so
        // division must round down, not towards zero.
        const char* mask;
        const char* text;
    } cases[] = {
        {1'767'225'600, "%dd/%mm/%yyyy", "01/01/2026"},
        {1'767'225'600, "%hh:%ii:%ss", "00:00:00"},
        {1'798'761'599, "%dd/%mm/%yyyy %hh:%ii:%ss", "31/12/2026 23:59:59"},
        {951'782'400 + 13 * 3600 + 5 * 60 + 9, "%dd/%mm/%yyyy %hh:%ii:%ss", "29/02/2000 13:05:09"},
        {0, "%yyyy-%mm-%dd", "1970-01-01"},
        {1'767'225'600, "%yy", "26"},
        {1'767'225'600, " Date: %dd % %x", " Date: 01 % %x"},
        {-1, "%yyyy %hh:%ii:%ss", "1969 23:59:59"},
    };
    for (const auto& each : cases) EXPECT_EQ(date_format(each.mask, each.date), each.text) << each.date;
}

TEST(Date, HeadlessTheDateStartsAtTinydeskDateAndMovesWithTheClock) {
    setenv("TINYDESK_BACKEND", "headless", 1);
    setenv("TINYDESK_CLOCK", "500", 1);
    setenv("TINYDESK_DATE", "1767225600", 1);
    stop_backend();
    start_backend();
    EXPECT_EQ(date_now(), 1'767'225'600);
    // Whole seconds are counted from the start, not from the clock's own marks: the clock goes
    // from 500 to 1499, past 1000, yet the date waits for the full 1000 milliseconds.
    runtime_delay(999);
    EXPECT_EQ(date_now(), 1'767'225'600);
    runtime_delay(1);
    EXPECT_EQ(date_now(), 1'767'225'601);
    runtime_delay(60'000);
    // 999 + 1 + 60,000 milliseconds make 61 seconds after midnight.
    EXPECT_EQ(date_format("%hh:%ii:%ss", date_now()), "00:01:01");
    unsetenv("TINYDESK_DATE");
    unsetenv("TINYDESK_CLOCK");
    stop_backend();
    start_backend();
    // With the variable unset the headless date has a fixed default, and the restart drops the 61
    // seconds gained before.
    EXPECT_EQ(date_format("%dd/%mm/%yyyy %hh:%ii:%ss", date_now()), "01/01/2026 00:00:00");
    stop_backend();
}

TEST(Date, ABadTinydeskDateIsRefused) {
    for (const char* bad : {"-1", "soon", "12x"}) {
        HeadlessSettings settings;
        std::string error;
        // The settings are read through a lookup function, so the real environment stays
        // untouched; null stands for an unset variable.
        const auto environment = [bad](const char* name) -> const char* {
            return std::string(name) == "TINYDESK_DATE" ? bad : nullptr;
        };
        EXPECT_FALSE(read_headless_settings(environment, settings, error)) << bad;
        EXPECT_NE(error.find("TINYDESK_DATE"), std::string::npos) << error;
    }
}

TEST(Text, TrimTakesSpacesOnly) {
    // A tab stops the trimming: " \t x" loses its first space and keeps the one after the tab.
    const std::pair<Text, Text> cases[] = {
        {"  a b  ", "a b"}, {"\ta\t", "\ta\t"}, {"   ", ""}, {"", ""}, {" \t x", "\t x"}};
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(text_trim(text), trimmed) << text;
}

TEST(Text, FindCountsFromOneAndAnswersZeroWhenNotFound) {
    const struct {
        Text text, what;
        // A start below 1 searches from the beginning, and one past the end finds nothing. From 3
        // in "a;b;c" the separator at 2 is passed over and the answer is 4, still counted from the
        // start of the text. An empty search text gives 0.
        int start, found;
    } cases[] = {
        {"a;b;c", ";", 1, 2}, {"a;b;c", ";", 2, 2}, {"a;b;c", ";", 3, 4}, {"a;b;c", ";", 5, 0},
        {"a;b;c", ";", 0, 2}, {"a;b;c", ";", -7, 2}, {"a;b;c", ";", 99, 0}, {"a;b;c", "", 1, 0},
        {"abab", "ab", 2, 3}, {"", "x", 1, 0},    {"x", "x", 1, 1},
    };
    for (const auto& each : cases)
        EXPECT_EQ(text_find(each.text, each.what, each.start), each.found) << each.text << " " << each.start;
}

TEST(Text, ReplaceGoesOnceFromLeftToRight) {
    const struct {
        // Replaced text is not searched again: four spaces are two pairs and become two spaces,
        // not one, and "a" to "aa" comes to an end. An empty search text changes nothing.
        Text text, what, with, result;
    } cases[] = {
        {"a    b", "  ", " ", "a  b"}, {"aaa", "a", "aa", "aaaaaa"}, {"abc", "", "x", "abc"},
        {"abc", "d", "x", "abc"},      {"a.b.c", ".", "", "abc"},    {"", "a", "b", ""},
    };
    for (const auto& each : cases) EXPECT_EQ(text_replace(each.text, each.what, each.with), each.result) << each.text;
}

TEST(Text, PadRightFillsOrCutsToTheLength) {
    EXPECT_EQ(text_pad_right("=", 60, "="), Text(60, '='));
    EXPECT_EQ(text_pad_right("ab", 4), "ab  ");
    EXPECT_EQ(text_pad_right("abcdef", 3, "x"), "abc");
    // An empty fill falls back to spaces, the same as leaving it out.
    EXPECT_EQ(text_pad_right("ab", 3, ""), "ab ");
    EXPECT_EQ(text_pad_right("ab", 0, "x"), "");
    // A negative length acts as 0.
    EXPECT_EQ(text_pad_right("ab", -2, "x"), "");
}

}  // namespace

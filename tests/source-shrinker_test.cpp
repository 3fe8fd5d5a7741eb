// source-shrinker: every worked case of its description, comparing the file
// written byte for byte and the message box's title and text; the stop at a
// long statement and at the twelfth line; inputs that are a folder, empty,
// without a last line end, with very long lines or other line ends; and the
// silent ends (cancelled, input or output not openable).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "checks.h"
#include "headless_run.h"
#include "scratch.h"

using namespace tinydesk_test;

namespace {
namespace fs = std::filesystem;

const std::string program = TINYDESK_PROGRAM;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Shrunk {
    RunResult run;
    fs::path input, output;
    bool box = false;  // a message box was shown
    std::string title, text;
};

// Runs the tool on a file of these bytes (or, with no bytes, on the path as
// it is) and collects its message box.
Shrunk shrink_path(const fs::path& input) {
    Shrunk shrunk;
    shrunk.input = input;
    shrunk.output = input.string() + "_SHRINK.GF";
    shrunk.run = run_program(program, Settings().with_script("at flip 0 answer file " + input.string() + "\n"));
    EXPECT_EQ(shrunk.run.exit_code, 0) << shrunk.run.describe();
    EXPECT_EQ(exit_reason(shrunk.run), "end") << shrunk.run.describe();
    const LogEntry* file = shrunk.run.first_event("requester");
    EXPECT_TRUE(file != nullptr && file->text("kind") == "file" && file->text("title") == "Load file" &&
                file->text("pattern") == "GF|*.gf|All|*.*")
        << shrunk.run.describe();
    for (const LogEntry* requester : shrunk.run.events("requester")) {
        if (requester->text("kind") != "message") continue;
        EXPECT_FALSE(shrunk.box) << "a second message box";
        shrunk.box = true;
        shrunk.title = requester->text("title");
        shrunk.text = requester->text("text");
    }
    return shrunk;
}

Shrunk shrink(const std::string& name, const std::string& bytes) {
    const fs::path input = scratch_folder("source-shrinker") / name;
    std::ofstream(input, std::ios::binary) << bytes;
    fs::remove(input.string() + "_SHRINK.GF");
    return shrink_path(input);
}

// The box and the file of a saved run: the packed text in both.
void expect_saved(const Shrunk& shrunk, const std::string& packed, int lines) {
    ASSERT_TRUE(shrunk.box) << shrunk.run.describe();
    EXPECT_EQ(shrunk.title, "Saved " + shrunk.input.string() + "_SHRINK.GF-" + std::to_string(lines) + " Lines");
    EXPECT_EQ(shrunk.text, packed);
    EXPECT_EQ(read_file(shrunk.output), packed);
    const LogEntry* written = shrunk.run.first_event("file_write");
    ASSERT_NE(written, nullptr) << shrunk.run.describe();
    EXPECT_EQ(written->text("path"), shrunk.output.string());
    EXPECT_EQ(written->number("bytes"), static_cast<std::int64_t>(packed.size()));
}

std::string repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

struct Case {
    const char* what;
    std::string input;
    std::string packed;
    int lines;
};

TEST(SourceShrinker, PacksStatementsAsItsWorkedCasesSay) {
    const Case cases[] = {
        {"three statements on one line", "a = 1\nb = 2\nc = 3\n", "a = 1:b = 2:c = 3", 1},
        {"79 + 1 + 1 is 81: no room on the first line", repeat('x', 79) + "\ny\n", repeat('x', 79) + "\ny", 2},
        {"80 on the first line", repeat('x', 78) + "\ny\n", repeat('x', 78) + ":y", 1},
        {"the leading line feed does not count: 79 and 1 do not share",
         repeat('a', 80) + "\n" + repeat('b', 79) + "\nc\n", repeat('a', 80) + "\n" + repeat('b', 79) + "\nc", 3},
        {"the leading line feed does not count: 78 and 1 share", repeat('a', 80) + "\n" + repeat('b', 78) + "\nc\n",
         repeat('a', 80) + "\n" + repeat('b', 78) + ":c", 2},
        {"a comment after the statement goes", "x = 1 ; the comment\ny = 2;another\n", "x = 1:y = 2", 1},
        {"a ';' inside the first quotes keeps the line whole", "print \"a;b\" ; kept\n", "print \"a;b\" ; kept", 1},
        {"a ';' inside the second quotes cuts there", "a \"x\" b \"c;d\"\n", "a \"x\" b \"c", 1},
        {"a ';' after a quote never closed cuts", "p \"abc;def\n", "p \"abc", 1},
        {"a ';' before the first quote cuts", "a ; \"b;c\"\n", "a", 1},
        {"runs of spaces become one, inside quotes too", "  a  =   \"x    y\"  \n", "a = \"x y\"", 1},
        {"tabs are neither trimmed nor squeezed", "\ta\t\tb  \t\n", "\ta\t\tb \t", 1},
        {"a ':' line disappears when joined", "a\n:\nb\n", "a:b", 1},
        {"a first ':' disappears too", ":\na\n", "a", 1},
        {"a ':' that does not fit starts a line", repeat('x', 79) + "\n:\n", repeat('x', 79) + "\n:", 2},
        {"only empty and comment lines", "\n   \n; comment\n  ;another\n\n", "", 1},
        {"an empty file", "", "", 1},
        {"no line end after the last line", "a\nb", "a:b", 1},
        {"CR, CR LF and NUL end lines too", std::string("a\rb\r\nc\0d", 8), "a:b:c:d", 1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        expect_saved(shrink("case.gf", each.input), each.packed, each.lines);
    }
}

TEST(SourceShrinker, ReadsLinesOfAnyLength) {
    // A statement with a comment of a hundred thousand characters, and one
    // line of a million spaces around a statement.
    const std::string input = "x = 1 ;" + repeat('c', 100'000) + "\n" + repeat(' ', 500'000) + "y" + repeat(' ', 500'000);
    expect_saved(shrink("long.gf", input), "x = 1:y", 1);
}

TEST(SourceShrinker, AStatementOverEightyCharactersStopsWithoutWriting) {
    for (const std::string& first : {repeat('x', 81), "a = \"" + repeat('s', 80) + "\" ; long"}) {
        const fs::path input = scratch_folder("source-shrinker") / "stop.gf";
        std::ofstream(input, std::ios::binary) << first << "\nb = 2\n";
        std::ofstream(input.string() + "_SHRINK.GF", std::ios::binary) << "an earlier run";
        const Shrunk shrunk = shrink_path(input);
        ASSERT_TRUE(shrunk.box);
        EXPECT_EQ(shrunk.title, "Stop at 0");
        EXPECT_EQ(shrunk.text, "");
        EXPECT_EQ(read_file(shrunk.output), "an earlier run");
        EXPECT_EQ(shrunk.run.first_event("file_write"), nullptr);
    }
    // Later on, the box shows the lines finished so far, not the one being built.
    const Shrunk later = shrink("later.gf", repeat('a', 80) + "\nb\nc\n" + repeat('d', 81) + "\n");
    EXPECT_EQ(later.title, "Stop at 1");
    EXPECT_EQ(later.text, repeat('a', 80));
    EXPECT_FALSE(fs::exists(later.output));
}

TEST(SourceShrinker, TwelveLinesAtMost) {
    // Twelve statements of 80 make twelve lines; a thirteenth stops the tool
    // with the first eleven.
    std::string twelve, packed;
    for (int n = 0; n < 12; ++n) {
        const std::string statement = repeat(static_cast<char>('a' + n), 80);
        twelve += statement + "\n";
        packed += (n > 0 ? "\n" : "") + statement;
    }
    expect_saved(shrink("twelve.gf", twelve), packed, 12);
    const Shrunk stopped = shrink("thirteen.gf", twelve + "m\n");
    ASSERT_TRUE(stopped.box);
    EXPECT_EQ(stopped.title, "Stop at 11");
    EXPECT_EQ(stopped.text, packed.substr(0, packed.rfind('\n')));
    EXPECT_FALSE(fs::exists(stopped.output));
}

TEST(SourceShrinker, TheOutputNameKeepsTheInputsExtensionAndReplacesAnOldFile) {
    const fs::path input = scratch_folder("source-shrinker") / "program.gf";
    std::ofstream(input, std::ios::binary) << "a\n";
    std::ofstream(input.string() + "_SHRINK.GF", std::ios::binary) << "a much longer file of an earlier run";
    const Shrunk shrunk = shrink_path(input);
    EXPECT_EQ(shrunk.output.filename(), "program.gf_SHRINK.GF");
    expect_saved(shrunk, "a", 1);
}

TEST(SourceShrinker, EndsSilentlyWhenThereIsNothingToOpen) {
    const fs::path folder = scratch_folder("source-shrinker") / "a-folder.gf";
    fs::create_directories(folder);
    const fs::path unwritable = scratch_folder("source-shrinker") / "blocked.gf";
    std::ofstream(unwritable, std::ios::binary) << "a\n";
    fs::create_directories(unwritable.string() + "_SHRINK.GF");  // a folder where the output goes
    for (const fs::path& input : {folder, scratch_folder("source-shrinker") / "missing.gf", unwritable}) {
        const Shrunk shrunk = shrink_path(input);
        EXPECT_FALSE(shrunk.box) << input;
        EXPECT_EQ(shrunk.run.first_event("file_write"), nullptr) << input;
    }
    // A cancelled requester answers an empty path, which opens nothing.
    const RunResult cancelled = run_program(program, Settings().with_script("at flip 0 answer file cancel\n"));
    EXPECT_EQ(cancelled.exit_code, 0);
    EXPECT_EQ(exit_reason(cancelled), "end");
    for (const LogEntry* requester : cancelled.events("requester")) EXPECT_EQ(requester->text("kind"), "file");
}

TEST(SourceShrinker, OpensItsBackdropWindowMaximised) {
    const Shrunk shrunk = shrink("window.gf", "a\n");
    expect_window(shrunk.run, 600, 400, "0x01CF0000", "Jab Shrinker");
}

}  // namespace

/*
 * Turns a run's final.txt into a grid of UTF-8 characters that tests query by column and row.
 * read_console_screen loads the file and split_utf8 cuts each line into cells; the ConsoleScreen
 * methods then use those rows alone. A malformed line gives an empty screen, while a wrong number
 * of lines still gives back the rows read. Problems are non-fatal gtest failures, so the calling
 * test goes on.
 */
#include "console_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tinydesk_test {

namespace {
// A line cut into its UTF-8 characters; false when it is not UTF-8.
bool split_utf8(const std::string& line, std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        // The lead byte gives the length: 0x41 is one byte, 0xC3 two, 0xE2 three. A stray
        // continuation byte (0x80) or a four-byte lead (0xF0) gives 0 and fails the line.
        const std::size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : 0;
        if (length == 0 || line.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return false;
        cells.push_back(line.substr(i, length));
        i += length;
    }
    return true;
}
}  // namespace

std::string ConsoleScreen::at(int x, int y) const {
    if (y < 0 || y >= static_cast<int>(rows.size()) || x < 0 || x >= static_cast<int>(rows[static_cast<std::size_t>(y)].size())) {
        ADD_FAILURE() << "cell (" << x << ", " << y << ") is outside the console";
        return {};
    }
    return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

std::string ConsoleScreen::text(int x, int y, int length) const {
    std::string out;
    // Each cell outside the grid adds its own failure and no text: on a full row, text(78, 0, 4)
    // returns two characters.
    for (int i = 0; i < length; ++i) out += at(x + i, y);
    return out;
}

int ConsoleScreen::count(const std::string& character) const {
    int found = 0;
    for (const auto& row : rows)
        for (const std::string& cell : row) found += cell == character;
    return found;
}

std::string ConsoleScreen::shown() const {
    std::string out;
    for (const auto& row : rows) {
        for (const std::string& cell : row) out += cell;
        out.push_back('\n');
    }
    return out;
}

ConsoleScreen read_console_screen(const RunResult& run) {
    ConsoleScreen screen;
    const std::filesystem::path path = run.capture_dir / "final.txt";
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "no " << path << "\n" << run.describe();
        return screen;
    }
    std::ostringstream whole;
    whole << file.rdbuf();
    std::istringstream lines(whole.str());
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> row;
        // The size counts characters, not bytes: 80 three-byte characters pass as 240 bytes.
        if (!split_utf8(line, row) || row.size() != 80) {
            ADD_FAILURE() << path << ": line " << screen.rows.size() + 1 << " is not 80 characters of UTF-8";
            return ConsoleScreen{};
        }
        screen.rows.push_back(std::move(row));
    }
    if (!screen.valid()) ADD_FAILURE() << path << " has " << screen.rows.size() << " lines, not 25";
    return screen;
}

}  // namespace tinydesk_test

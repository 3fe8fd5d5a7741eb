// The console's last picture, DIR/final.txt: 25 lines of 80 characters.
#pragma once

#include <string>
#include <vector>

#include "headless_run.h"

namespace tinydesk_test {

struct ConsoleScreen {
    // Each row's 80 cells, each cell its character in UTF-8.
    std::vector<std::vector<std::string>> rows;

    bool valid() const { return rows.size() == 25; }
    // A cell's character; outside the grid the test fails and "" comes back.
    std::string at(int x, int y) const;
    // `length` characters of row y from column x.
    std::string text(int x, int y, int length) const;
    // How many cells show the character.
    int count(const std::string& character) const;
    // The whole screen, for messages.
    std::string shown() const;
};

// Reads the run's final.txt; a missing or malformed file fails the test.
ConsoleScreen read_console_screen(const RunResult& run);

}  // namespace tinydesk_test

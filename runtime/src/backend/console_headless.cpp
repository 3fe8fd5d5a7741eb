#include "backend/console_headless.h"

#include "journal.h"

namespace tinydesk {

HeadlessConsole::HeadlessConsole(std::function<bool()> may_open, std::function<void(std::int64_t)> before_read,
                                 std::function<void()> wait)
    : may_open_(std::move(may_open)), before_read_(std::move(before_read)), wait_(std::move(wait)) {}

bool HeadlessConsole::open() {
    if (open_) return true;
    if (!may_open_()) return false;
    open_ = true;
    used_ = true;
    journal("console_open", {{"columns", ConsoleGrid::columns}, {"rows", ConsoleGrid::rows}});
    return true;
}

bool HeadlessConsole::read_key(ConsoleKey& key) {
    before_read_(++reads_);
    if (keys_.empty()) return false;
    key = keys_.front().key;
    keys_.pop_front();
    return true;
}

Text HeadlessConsole::read_line() {
    before_read_(++reads_);
    while (lines_.empty()) wait_();
    Text line = std::move(lines_.front().text);
    lines_.pop_front();
    // Typed text shows where it was typed; Return takes the cursor to the next row.
    grid_.print(line);
    grid_.print("\n");
    return line;
}

std::vector<int> HeadlessConsole::unread() const {
    std::vector<int> lines;
    for (const QueuedKey& key : keys_) lines.push_back(key.script_line);
    for (const QueuedLine& line : lines_) lines.push_back(line.script_line);
    return lines;
}

}  // namespace tinydesk

// The headless console: the cells and the cursor only, key events and lines
// fed by the script (`console key VK [CHAR]`, `console line TEXT`), and the
// console reads counted for the script's `at read N`.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "backend/console_device.h"

namespace tinydesk {

class HeadlessConsole final : public ConsoleDevice {
public:
    // before_read: called with the read's number (from 1) just before each key
    // or line read looks, to apply what the script has for it. wait: called
    // while a line read finds no line; it lets virtual time pass to the next
    // scripted action, or ends the run when none can come.
    HeadlessConsole(std::function<bool()> may_open, std::function<void(std::int64_t)> before_read,
                    std::function<void()> wait);

    bool open() override;
    void close() override { open_ = false; }
    bool is_open() const override { return open_; }
    const ConsoleGrid& grid() const override { return grid_; }
    bool move_cursor(int x, int y) override { return grid_.move_cursor(x, y); }
    void print(std::string_view bytes) override { grid_.print(bytes); }
    bool read_key(ConsoleKey& key) override;
    Text read_line() override;

    // From the script, with the script line that gave them.
    void queue_key(ConsoleKey key, int script_line) { keys_.push_back({key, script_line}); }
    void queue_line(Text line, int script_line) { lines_.push_back({std::move(line), script_line}); }
    // Whether it was ever opened: then its cells are the end's capture.
    bool used() const { return used_; }
    // The script lines of the key events and lines that were never read.
    std::vector<int> unread() const;

private:
    std::function<bool()> may_open_;
    std::function<void(std::int64_t)> before_read_;
    std::function<void()> wait_;
    ConsoleGrid grid_;
    struct QueuedKey {
        ConsoleKey key;
        int script_line;
    };
    struct QueuedLine {
        Text text;
        int script_line;
    };
    std::deque<QueuedKey> keys_;
    std::deque<QueuedLine> lines_;
    std::int64_t reads_ = 0;
    bool open_ = false;
    bool used_ = false;
};

}  // namespace tinydesk

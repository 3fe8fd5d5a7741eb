// The headless console: the cells and the cursor only, key events and lines
// fed by the script (`console key VK [CHAR]`, `console line TEXT`), and the
// console reads counted for the script's `at read N`.
#pragma once

#include <deque>
#include <functional>
#include <memory>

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

    // From the script.
    void queue_key(ConsoleKey key) { keys_.push_back(key); }
    void queue_line(Text line) { lines_.push_back(std::move(line)); }
    // Whether it was ever opened: then its cells are the end's capture.
    bool used() const { return used_; }
    // Key events and lines the script gave that were never read.
    std::size_t keys_unread() const { return keys_.size(); }
    std::size_t lines_unread() const { return lines_.size(); }

private:
    std::function<bool()> may_open_;
    std::function<void(std::int64_t)> before_read_;
    std::function<void()> wait_;
    ConsoleGrid grid_;
    std::deque<ConsoleKey> keys_;
    std::deque<Text> lines_;
    std::int64_t reads_ = 0;
    bool open_ = false;
    bool used_ = false;
};

}  // namespace tinydesk

// The console on the terminal the program runs in, through ncursesw: the 80 x
// 25 cells drawn at the terminal's top-left corner as the Unicode characters
// of their code-page-437 bytes, keys read without waiting, lines read with
// echo. The terminal is given back on every way out: the end routine, exit,
// Ctrl+C, a hang-up, a termination request and a crash signal.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <memory>
#include <string>

#include "backend/console_device.h"
#include "ending.h"
#include "signals.h"
#include "tinydesk/program.h"

namespace tinydesk {

namespace {

// ---------------------------------------------------------------------------
// Giving the terminal back from a signal handler: only async-signal-safe calls,
// with what they need saved when the terminal was taken.

volatile std::sig_atomic_t terminal_taken = 0;
termios saved_modes{};
char restore_text[256];
std::size_t restore_length = 0;

constexpr int watched_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous_actions[sizeof watched_signals / sizeof watched_signals[0]];

void give_terminal_back_now() {
    if (!terminal_taken) return;
    terminal_taken = 0;
    if (restore_length > 0) {
        [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, restore_text, restore_length);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

extern "C" void on_fatal_signal(int signal_number) {
    std::size_t i = 0;
    while (i + 1 < std::size(watched_signals) && watched_signals[i] != signal_number) ++i;
    const struct sigaction& before = previous_actions[i];
    const bool runtime_takes_it = (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL &&
                                  before.sa_handler != SIG_IGN;
    // Ctrl+C and SIGTERM end the program through its end routine, which gives
    // the terminal back with the rest; a second one ends it at once, so the
    // terminal goes back here first. Any other signal ends it here.
    if (!runtime_takes_it || ending_signal_pending()) give_terminal_back_now();
    if (runtime_takes_it) {
        before.sa_handler(signal_number);
        return;
    }
    // Whatever was to happen before: the default action ends the process.
    sigaction(signal_number, &before, nullptr);
    raise(signal_number);
}

void add_capability(const char* name) {
    const char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
    const std::size_t length = std::strlen(text);
    if (restore_length + length >= sizeof restore_text) return;
    std::memcpy(restore_text + restore_length, text, length);
    restore_length += length;
}

// Before the terminal is taken, so that ncurses keeps its own handlers out of
// the way (it would end the process with exit code 1).
void watch_signals() {
    restore_length = 0;
    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    for (std::size_t i = 0; i < std::size(watched_signals); ++i) sigaction(watched_signals[i], &action, &previous_actions[i]);
}

// What endwin would send: plain attributes, the cursor back, the main screen.
void note_restore_text() {
    add_capability("sgr0");
    add_capability("cnorm");
    add_capability("rmcup");
}

void unwatch_signals() {
    for (std::size_t i = 0; i < std::size(watched_signals); ++i) sigaction(watched_signals[i], &previous_actions[i], nullptr);
}

// The characters are written as UTF-8 whatever the user's locale says of
// them, when it says nothing better.
void choose_utf8() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// ---------------------------------------------------------------------------
// Keys: ncurses' codes and characters to Windows virtual keys (US layout)

int virtual_key_of_character(wint_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return static_cast<int>(c);
    switch (c) {
        case 27: return 0x1B;
        case '\r': case '\n': return 0x0D;
        case '\t': return 0x09;
        case 8: case 127: return 0x08;
        case ';': case ':': return 0xBA;
        case '=': case '+': return 0xBB;
        case ',': case '<': return 0xBC;
        case '-': case '_': return 0xBD;
        case '.': case '>': return 0xBE;
        case '/': case '?': return 0xBF;
        case '`': case '~': return 0xC0;
        case '[': case '{': return 0xDB;
        case '\\': case '|': return 0xDC;
        case ']': case '}': return 0xDD;
        case '\'': case '"': return 0xDE;
        case ')': return '0';
        case '!': return '1';
        case '@': return '2';
        case '#': return '3';
        case '$': return '4';
        case '%': return '5';
        case '^': return '6';
        case '&': return '7';
        case '*': return '8';
        case '(': return '9';
        default: return 0;
    }
}

bool key_of_code(wint_t code, ConsoleKey& key) {
    key.character = 0;
    switch (code) {
        case KEY_LEFT: key.virtual_key = 0x25; return true;
        case KEY_UP: key.virtual_key = 0x26; return true;
        case KEY_RIGHT: key.virtual_key = 0x27; return true;
        case KEY_DOWN: key.virtual_key = 0x28; return true;
        case KEY_PPAGE: key.virtual_key = 0x21; return true;
        case KEY_NPAGE: key.virtual_key = 0x22; return true;
        case KEY_END: key.virtual_key = 0x23; return true;
        case KEY_HOME: key.virtual_key = 0x24; return true;
        case KEY_IC: key.virtual_key = 0x2D; return true;
        case KEY_DC: key.virtual_key = 0x2E; return true;
        case KEY_ENTER: key = {0x0D, 13}; return true;
        case KEY_BACKSPACE: key = {0x08, 8}; return true;
        default: break;
    }
    if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(12))) {
        key.virtual_key = 0x70 + static_cast<int>(code - KEY_F(1));
        return true;
    }
    return false;
}

bool key_of_character(wint_t c, ConsoleKey& key) {
    const int byte = c == '\n' ? 13 : c == 127 ? 8 : cp437_byte(static_cast<char32_t>(c));
    if (byte < 0 && c >= 32) return false;
    key.virtual_key = virtual_key_of_character(c);
    key.character = byte < 0 ? static_cast<int>(c) : byte;
    return true;
}

bool is_return(int result, wint_t c) {
    return (result == OK && (c == '\r' || c == '\n')) || (result == KEY_CODE_YES && c == KEY_ENTER);
}

bool is_backspace(int result, wint_t c) {
    return (result == OK && (c == 8 || c == 127)) || (result == KEY_CODE_YES && c == KEY_BACKSPACE);
}

// ---------------------------------------------------------------------------
// The device

class TerminalConsole final : public ConsoleDevice {
public:
    ~TerminalConsole() override { close(); }

    bool open() override {
        if (open_) return true;
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
            std::fprintf(stderr, "tinydesk: %s is a console program and needs a terminal: its standard input or "
                                 "output is not one\n", program_description.name);
            return false;
        }
        choose_utf8();
        tcgetattr(STDIN_FILENO, &saved_modes);
        watch_signals();
        terminal_taken = 1;
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) {
            terminal_taken = 0;
            unwatch_signals();
            const char* term = std::getenv("TERM");
            std::fprintf(stderr, "tinydesk: the terminal cannot be used (TERM=%s)\n", term ? term : "");
            return false;
        }
        set_term(screen_);
        note_restore_text();
        static const bool at_exit = std::atexit(give_back_at_exit) == 0;
        (void)at_exit;
        cbreak();  // Ctrl+C still interrupts
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        set_escdelay(25);
        typing_waits(false);
        grid_.clear();
        open_ = true;
        wait_for_room();
        return true;
    }

    void close() override {
        if (!open_) return;
        open_ = false;
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
        terminal_taken = 0;
        unwatch_signals();
    }

    bool is_open() const override { return open_; }
    const ConsoleGrid& grid() const override { return grid_; }
    bool move_cursor(int x, int y) override { return grid_.move_cursor(x, y); }

    void print(std::string_view bytes) override {
        const int first = grid_.row * ConsoleGrid::columns + grid_.column;
        grid_.print(bytes);
        const int end = grid_.row * ConsoleGrid::columns + grid_.column;
        // A "\n" or "\r" can leave the cursor before where it started.
        show_cells(std::min(first, end), std::max(first + static_cast<int>(bytes.size()), end));
        refresh();
    }

    bool read_key(ConsoleKey& key) override {
        for (;;) {
            wint_t c = 0;
            int result = get_wch(&c);
            if (result == ERR) {
                // A console's key read is a round trip to the console: looking
                // at the terminal for up to 0.1 ms keeps loops that do nothing
                // else (console-breakout's) near their first pace.
                pollfd input{STDIN_FILENO, POLLIN, 0};
                const timespec look{0, 100'000};
                if (ppoll(&input, 1, &look, nullptr) <= 0) return false;
                result = get_wch(&c);
                if (result == ERR) return false;
            }
            if (result == KEY_CODE_YES && c == KEY_RESIZE) {
                wait_for_room();
                continue;
            }
            if (result == KEY_CODE_YES ? key_of_code(c, key) : key_of_character(c, key)) return true;
        }
    }

    Text read_line() override {
        Text line;
        typing_waits(true);
        for (;;) {
            wmove(stdscr, std::min(grid_.row, ConsoleGrid::rows - 1), grid_.column);
            refresh();
            wint_t c = 0;
            const int result = get_wch(&c);
            // A signal breaks the wait: Ctrl+C ends the program here.
            if (result == ERR) {
                end_if_signalled();
                continue;
            }
            if (result == KEY_CODE_YES && c == KEY_RESIZE) {
                wait_for_room();
                typing_waits(true);
                continue;
            }
            if (is_return(result, c)) break;
            if (is_backspace(result, c)) {
                if (!line.empty() && grid_.column > 0 && grid_.row < ConsoleGrid::rows) {
                    line.pop_back();
                    grid_.column -= 1;
                    const int column = grid_.column;
                    print(" ");
                    grid_.column = column;
                }
                continue;
            }
            ConsoleKey key;
            if (result == OK && key_of_character(c, key) && key.character >= 32) {
                line.push_back(static_cast<char>(key.character));
                print(Text(1, static_cast<char>(key.character)));
            }
        }
        print("\n");
        typing_waits(false);
        return line;
    }

private:
    static void give_back_at_exit() { give_terminal_back_now(); }

    // Key reads never wait; a line read waits, with the cursor shown where
    // the typing goes.
    void typing_waits(bool waits) {
        nodelay(stdscr, waits ? FALSE : TRUE);
        leaveok(stdscr, waits ? FALSE : TRUE);
        curs_set(waits ? 1 : 0);
    }

    static bool room() { return LINES >= ConsoleGrid::rows && COLS >= ConsoleGrid::columns; }

    // Cells first to end (not included), counted row after row.
    void show_cells(int first, int end) {
        if (!room()) return;
        end = std::min(end, ConsoleGrid::columns * ConsoleGrid::rows);
        for (int cell = std::max(first, 0); cell < end; ++cell) {
            const int x = cell % ConsoleGrid::columns, y = cell / ConsoleGrid::columns;
            const wchar_t character[2] = {static_cast<wchar_t>(cp437_character(grid_.at(x, y))), L'\0'};
            cchar_t shown;
            setcchar(&shown, character, A_NORMAL, 0, nullptr);
            mvwadd_wch(stdscr, y, x, &shown);
        }
    }

    // A terminal smaller than the console gets one line saying so until it
    // is made large enough; Escape ends the program instead.
    void wait_for_room() {
        if (!room()) {
            nodelay(stdscr, FALSE);
            wtimeout(stdscr, 250);
            while (!room()) {
                werase(stdscr);
                char message[160];
                std::snprintf(message, sizeof message,
                              "Needs 80 x 25, this is %d x %d: enlarge it or press Escape",
                              COLS, LINES);
                mvwaddnstr(stdscr, 0, 0, message, COLS);
                refresh();
                wint_t c = 0;
                const int result = get_wch(&c);
                if (result == OK && c == 27) end_program("end");
                if (result == ERR) end_if_signalled();
            }
            typing_waits(false);
        }
        werase(stdscr);
        show_cells(0, ConsoleGrid::columns * ConsoleGrid::rows);
        refresh();
    }

    SCREEN* screen_ = nullptr;
    ConsoleGrid grid_;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<ConsoleDevice> make_terminal_console() { return std::make_unique<TerminalConsole>(); }

}  // namespace tinydesk

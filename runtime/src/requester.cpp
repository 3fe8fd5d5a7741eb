// The colour requester. A run's queued answer comes first; headless there is
// nothing else to ask, so no answer is a cancel. On a desktop the desktop's own
// colour dialog is asked (zenity, else kdialog) and, where neither is
// installed, a small dialog of ours: a grid of swatches.
#include "tinydesk/requester.h"

#include "backend/backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "backend/answers.h"
#include "backend/script.h"
#include "journal.h"

namespace tinydesk {

// A queued answer: "cancel" or a number 0..0xFFFFFF (0xBBGGRR); anything else cancels.
Colour colour_from_queued_answer(const std::string& text) {
    if (text == "cancel") return -1;
    const auto value = parse_number(text);
    if (!value || *value < 0 || *value > 0xFFFFFF) return -1;
    return static_cast<Colour>(*value);
}

// What a dialog tool printed: "rgb(r,g,b)", "rgba(r,g,b,a)", "#rrggbb" or
// "#rrrrggggbbbb", as red lowest (0x00BBGGRR); -1 when it is none of those.
Colour colour_from_tool_answer(const std::string& text) {
    std::string answer = text;
    while (!answer.empty() && std::strchr(" \t\r\n", answer.back()) != nullptr) answer.pop_back();
    while (!answer.empty() && std::strchr(" \t\r\n", answer.front()) != nullptr) answer.erase(0, 1);
    int red = -1, green = -1, blue = -1, consumed = 0;
    double alpha = 0;
    if (std::sscanf(answer.c_str(), "rgb(%d,%d,%d)%n", &red, &green, &blue, &consumed) == 3 ||
        std::sscanf(answer.c_str(), "rgba(%d,%d,%d,%lf)%n", &red, &green, &blue, &alpha, &consumed) == 4) {
        if (consumed != static_cast<int>(answer.size())) return -1;
    } else if (answer.size() == 7 || answer.size() == 13) {
        if (answer[0] != '#' || answer.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return -1;
        // Each component is two or four digits; of four, the first two weigh.
        const std::size_t digits = (answer.size() - 1) / 3;
        auto component = [&](std::size_t which) {
            return static_cast<int>(std::strtol(answer.substr(1 + which * digits, 2).c_str(), nullptr, 16));
        };
        red = component(0);
        green = component(1);
        blue = component(2);
    } else {
        return -1;
    }
    for (const int value : {red, green, blue}) {
        if (value < 0 || value > 255) return -1;
    }
    return static_cast<Colour>(red | green << 8 | blue << 16);
}

namespace {
bool running_headless() { return backend().headless(); }

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Runs a tool with its arguments as they are (no shell) and answers what it
// printed, or nothing when it did not end with success (the user cancelled).
std::optional<std::string> run_tool(const std::vector<std::string>& arguments) {
    int output[2];
    if (pipe(output) != 0) return std::nullopt;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(output[0]);
        close(output[1]);
        return std::nullopt;
    }
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        // The toolkits' warnings are not ours to show.
        const int nowhere = ::open("/dev/null", O_WRONLY);
        if (nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(output[1]);
    std::string printed;
    char buffer[256];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got > 0) {
            printed.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return printed;
}

// Our own dialog: eight columns of six swatches, greys on top, then eight hues
// from light to dark. Black, the colour it starts from, is first.
constexpr int columns = 8, rows = 6, cell = 32, swatch = 26, margin = 8;

Colour swatch_colour(int row, int column) {
    if (row == 0) {
        const int grey = column * 255 / (columns - 1);
        return grey | grey << 8 | grey << 16;
    }
    static constexpr int hues[columns][3] = {{255, 0, 0},   {255, 128, 0}, {255, 255, 0}, {0, 192, 0},
                                             {0, 255, 255}, {0, 0, 255},   {128, 0, 255}, {255, 0, 255}};
    int component[3];
    for (int i = 0; i < 3; ++i) {
        const int full = hues[column][i];
        // Row 1 is the hue mixed half with white, rows 2 to 5 it at 100, 75, 50 and 25 per cent.
        component[i] = row == 1 ? (full + 255) / 2 : full * (6 - row) / 4;
    }
    return component[0] | component[1] << 8 | component[2] << 16;
}

void paint_dialog(SDL_Window* window, int selected) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 212, 208, 200));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const Colour colour = swatch_colour(row, column);
            const SDL_Rect frame{margin + column * cell, margin + row * cell, swatch + 4, swatch + 4};
            // The chosen swatch is ringed black and white, so that black and white both show it.
            if (row * columns + column == selected) {
                SDL_FillRect(surface, &frame, SDL_MapRGB(surface->format, 0, 0, 0));
                const SDL_Rect ring{frame.x + 1, frame.y + 1, swatch + 2, swatch + 2};
                SDL_FillRect(surface, &ring, SDL_MapRGB(surface->format, 255, 255, 255));
            } else {
                SDL_FillRect(surface, &frame, SDL_MapRGB(surface->format, 128, 128, 128));
            }
            const SDL_Rect inner{frame.x + 2, frame.y + 2, swatch, swatch};
            SDL_FillRect(surface, &inner,
                         SDL_MapRGB(surface->format, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        }
    }
    SDL_UpdateWindowSurface(window);
}

int swatch_at(int x, int y) {
    const int column = (x - margin) / cell, row = (y - margin) / cell;
    if (x < margin || y < margin || column >= columns || row >= rows) return -1;
    if ((x - margin) % cell >= swatch + 4 || (y - margin) % cell >= swatch + 4) return -1;
    return row * columns + column;
}

Colour own_dialog() {
    const bool started_here = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (started_here) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
        if (!set(x11) && !set(wayland) && !set(chosen)) return -1;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    }
    const int width = 2 * margin + (columns - 1) * cell + swatch + 4;
    const int height = 2 * margin + (rows - 1) * cell + swatch + 4;
    SDL_Window* window = SDL_CreateWindow("Colour", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    Colour answer = -1;
    if (window != nullptr) {
        const Uint32 id = SDL_GetWindowID(window);
        int selected = 0;
        bool done = false;
        // Whatever the program's own windows hear meanwhile is handed back afterwards.
        std::vector<SDL_Event> theirs;
        paint_dialog(window, selected);
        SDL_Event event;
        while (!done && SDL_WaitEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    theirs.push_back(event);
                    done = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.windowID != id) {
                        theirs.push_back(event);
                    } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                        done = true;
                    } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                        paint_dialog(window, selected);
                    }
                    break;
                case SDL_KEYDOWN: {
                    if (event.key.windowID != id) break;
                    const SDL_Keycode key = event.key.keysym.sym;
                    if (key == SDLK_ESCAPE) done = true;
                    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                        answer = swatch_colour(selected / columns, selected % columns);
                        done = true;
                    }
                    const int moves[4][3] = {{SDLK_LEFT, -1, 0}, {SDLK_RIGHT, 1, 0}, {SDLK_UP, 0, -1}, {SDLK_DOWN, 0, 1}};
                    for (const auto& move : moves) {
                        if (key != move[0]) continue;
                        const int column = (selected % columns + move[1] + columns) % columns;
                        const int row = (selected / columns + move[2] + rows) % rows;
                        selected = row * columns + column;
                        paint_dialog(window, selected);
                    }
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.windowID != id || event.button.button != SDL_BUTTON_LEFT) break;
                    if (const int picked = swatch_at(event.button.x, event.button.y); picked >= 0) {
                        answer = swatch_colour(picked / columns, picked % columns);
                        done = true;
                    }
                    break;
                default:
                    // Key, mouse and text events of the dialog itself are spent here.
                    if (event.type != SDL_KEYUP && event.type != SDL_MOUSEBUTTONUP && event.type != SDL_MOUSEMOTION &&
                        event.type != SDL_TEXTINPUT) {
                        theirs.push_back(event);
                    }
                    break;
            }
        }
        SDL_DestroyWindow(window);
        for (SDL_Event& kept : theirs) SDL_PushEvent(&kept);
    }
    if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return answer;
}

}  // namespace

// The desktop's colour dialog (zenity or kdialog), else our own.
Colour ask_the_desktop_for_a_colour() {
    if (on_path("zenity")) {
        const auto printed = run_tool({"zenity", "--color-selection", "--color=#000000"});
        return printed ? colour_from_tool_answer(*printed) : -1;
    }
    if (on_path("kdialog")) {
        const auto printed = run_tool({"kdialog", "--getcolor"});
        return printed ? colour_from_tool_answer(*printed) : -1;
    }
    return own_dialog();
}

Colour requester_colour() {
    Colour answer = -1;
    if (const auto queued = take_queued_answer("colour")) {
        answer = colour_from_queued_answer(*queued);
    } else if (!running_headless()) {
        answer = ask_the_desktop_for_a_colour();
    }
    journal("requester", {{"kind", "colour"}, {"answer", std::to_string(answer)}});
    return answer;
}

}  // namespace tinydesk

// The present of a 1024 x 768 32-bit full screen on the SDL backend
// (`present_bench runtime`), or the least SDL does for the same picture
// (`present_bench bare`): its window surface, one copy of the frame into it and
// the update. Run on an X display (bench/run starts Xvfb when there is none,
// and runs the two in turn, as the load of a shared machine comes and goes);
// prints the median wall and CPU time of a present, in ms.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"present_bench", "bench", DrawingVariant::context};

namespace {
constexpr int width = 1024, height = 768;
constexpr int rounds = 7, presents_a_round = 100;

double seconds_of(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Figures {
    double wall_ms, cpu_ms;  // a present, medians of the rounds
};

// `present` once for warming up, then the rounds.
template <typename Present>
Figures time_presents(Present present) {
    for (int k = 0; k < 10; ++k) present();
    std::vector<double> wall, cpu;
    for (int round = 0; round < rounds; ++round) {
        const double wall_start = seconds_of(CLOCK_MONOTONIC), cpu_start = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
        for (int k = 0; k < presents_a_round; ++k) present();
        wall.push_back((seconds_of(CLOCK_MONOTONIC) - wall_start) * 1000 / presents_a_round);
        cpu.push_back((seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu_start) * 1000 / presents_a_round);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[rounds / 2], cpu[rounds / 2]};
}

// A full-screen window of SDL's own, as the runtime makes it, and a frame
// copied into its surface row by row.
bool bare_sdl(Figures& figures) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the runtime asks
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    if (window == nullptr) return false;
    // Two frames shown in turn, as a flip shows the other of the screen's two buffers.
    std::vector<std::uint8_t> frames[2];
    for (auto& frame : frames) frame.assign(static_cast<std::size_t>(width) * height * 4, 0x40);
    int shown = 0;
    figures = time_presents([&] {
        const std::vector<std::uint8_t>& frame = frames[shown ^= 1];
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        const int rows = std::min(surface->h, height);
        const std::size_t row_bytes = static_cast<std::size_t>(std::min(surface->w, width)) * 4;
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch, frame.data() + y * width * 4, row_bytes);
        SDL_UpdateWindowSurface(window);
    });
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    if (argc < 2 || (!bare && std::strcmp(argv[1], "runtime") != 0)) {
        std::fprintf(stderr, "usage: present_bench bare|runtime\n");
        return 2;
    }
    if (bare) {
        Figures figures{};
        if (!bare_sdl(figures)) {
            std::printf("no display: %s\n", SDL_GetError());
            return 1;
        }
        std::printf("%.4f %.4f\n", figures.wall_ms, figures.cpu_ms);
        return 0;
    }
    ProgramStart();
    screen_init();
    if (screen_open(width, height, 32, "") == 0) return 1;
    screen_clear(0x404040);
    // Mode 0: shown at once, no vertical blank waited for.
    const Figures figures = time_presents([] { screen_flip(0); });
    std::printf("%.4f %.4f\n", figures.wall_ms, figures.cpu_ms);
    ProgramEnd();
}

#include "tinydesk/program.h"

#include <cstdio>
#include <cstdlib>

#include "backend/backend.h"
#include "draw_state.h"
#include "ending.h"
#include "engine_screen.h"
#include "journal.h"
#include "signals.h"
#include "shared.h"
#include "timer.h"
#include "window_record.h"

namespace tinydesk {

namespace {
bool started = false;
bool ending_now = false;
int exit_code = 0;  // 3 once an output has failed

// What is on view when the program ends: the screen's picture, else the
// first window's.
const PixelBuffer* last_picture_on_view();
}  // namespace

void ProgramStart() {
    if (started) return;
    started = true;
    draw_select_variant(program_description.variant);
    take_ending_signals();
    start_backend();
}

void end_program(const char* reason) {
    if (ending_now) std::_Exit(exit_code);
    ending_now = true;
    if (started) {
        backend().ending(last_picture_on_view());
        journal("exit", {{"reason", reason}, {"code", exit_code}, {"ms", static_cast<std::int64_t>(backend().now() / ticks_per_ms)}});
    }
    release_wave_out();
    release_drawing();
    release_timers();
    release_files();
    release_gadgets();
    close_all_windows();
    release_screen();
    release_movies();
    release_console();
    release_sprites3d();
    release_sprites();
    release_images();
    release_fonts();
    release_memory();
    // Last: what the facilities released above may still have called into a module.
    release_engine3d();
    release_libraries();
    journal_close();
    if (started) stop_backend();
    std::fflush(nullptr);
    std::exit(exit_code);
}

void output_failed(const std::string& message) {
    std::fprintf(stderr, "tinydesk: %s\n", message.c_str());
    exit_code = 3;
    if (!ending_now) end_program("output failed");
}

void ProgramEnd() { end_program("end"); }

void runtime_delay(int ms) {
    if (ms < 0) ms = 0;
    // What a drawing on a window has changed so far shows during the pause.
    draw_show_window_changes();
    auto& clock = backend();
    clock.sleep_until(clock.now() + static_cast<Ticks>(ms) * ticks_per_ms);
}

namespace {
const PixelBuffer* last_picture_on_view() {
    if (const PixelBuffer* screen = screen_picture_on_view()) return screen;
    if (WindowRecord* window = first_window()) return &window->client;
    return nullptr;
}
}  // namespace

}  // namespace tinydesk

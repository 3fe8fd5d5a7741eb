// Checks that many program tests make.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "headless_run.h"
#include "picture.h"

namespace tinydesk_test {

// Every pixel of a captured picture against the expected one. The first few
// differences are reported; on any, the expected picture and both side by
// side are kept in the run's folder (expected-WHAT.png, compare-WHAT.png).
void expect_same_picture(const RunResult& run, const Picture& actual, const Picture& expected, const std::string& what);

// Why the run ended, from its log ("end", "flip limit", ...); empty, and a
// failure, without an exit entry.
std::string exit_reason(const RunResult& run);

// Without each of these facilities (TINYDESK_FAIL) the program ends through
// its end routine, exit code 0, before it shows a frame.
void expect_ends_before_its_loop_without(const std::string& program, std::initializer_list<const char*> facilities);
// The same, each run starting from these settings (a script answering a
// dialog that comes first, say).
void expect_ends_before_its_loop_without(const std::string& program, std::initializer_list<const char*> facilities,
                                         const Settings& settings);
// The same for one facility, its run given back for further checks.
RunResult expect_end_before_the_loop_without(const std::string& program, const std::string& facility,
                                             const Settings& settings = Settings());

// How a run should end: the script it is given, the last flip it shows and
// the exit's reason ("end", "flip limit", ...).
struct ScriptedEnd {
    std::string script;
    int last_flip = 0;
    std::string reason;
};

// Runs the program with the settings and the script, every flip captured
// unless the settings name the flips (they must then include the last flip
// and the one after), and expects exit code 0, the reason, a capture of the
// last flip and none of the next. The run is given back for further checks.
RunResult expect_scripted_end(const std::string& program, Settings settings, const ScriptedEnd& end);

// Each case in a run of its own, at most `flips` flips long.
void expect_scripted_ends(const std::string& program, int flips, std::initializer_list<ScriptedEnd> cases);

// The run opened a window of that size with these flags ("0x00C80001").
void expect_window(const RunResult& run, int width, int height, const std::string& flags);
// The same, with that title.
void expect_window(const RunResult& run, int width, int height, const std::string& flags, const std::string& title);
// The run opened a screen of that size, in a window or full.
void expect_screen(const RunResult& run, int width, int height, bool windowed);

// How many flips were captured one after another from the first.
int flips_captured(const RunResult& run);

// "1,2,40": the flips as a TINYDESK_CAPTURE_FLIPS list, in their order.
template <class Flips>
std::string flip_list(const Flips& flips) {
    std::string list;
    for (int flip : flips) list += (list.empty() ? "" : ",") + std::to_string(flip);
    return list;
}

// The colour a pixel drawn in `colour` shows: red from bits 0-7, green from
// bits 8-15 and 24-31, blue from bits 16-23; a negative value has red 255.
Colour drawn_colour(Colour colour);

// The headless desktop's own picture at (x, y): red = x mod 256, green =
// y mod 256, blue = 16 times the 256 x 256 tile's number (four tiles a row).
Colour desktop_test_pattern(int x, int y);

// A picture written as a PNG file in the temporary folder (a desktop for
// TINYDESK_DESKTOP_IMAGE), removed again when this goes.
class TemporaryPng {
public:
    TemporaryPng(const std::string& name, const Picture& picture);
    ~TemporaryPng();
    TemporaryPng(const TemporaryPng&) = delete;
    TemporaryPng& operator=(const TemporaryPng&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A width x height picture whose pixels all differ from their neighbours, so
// that a copy shows which pixel went where.
Picture scattered_picture(int width, int height);

// A W x H screen, black but for a source_width x source_height picture
// zoomed to width x height with its top-left corner at (x, y), as a 3D sprite
// shows it: each pixel shows the source pixel under its centre.
Picture zoomed_over_black(const std::function<Colour(int, int)>& source, int source_width, int source_height, int W,
                          int H, int x, int y, int width, int height);

// The stretch-mandelbrot figures: true when none of the 32 steps from z = 0
// escapes (|z|^2 > 4, NaN never does), z held in single precision.
bool stays_in_mandelbrot(float cr, float ci);

// Filled circles as the two drawing variants draw them, for expected
// pictures; pixels off the picture are left out. The context variant's disc is
// 2r + 1 pixels across: a pixel is in when its centre lies strictly inside the
// circle of diameter 2r + 1 around the centre pixel's centre.
void context_disc(Picture& picture, int cx, int cy, int r, Colour colour);
// The single-state variant's is 2r across: the pixels whose centres lie
// strictly inside the circle of radius r around (cx + 1/2, cy + 1/2).
void single_state_disc(Picture& picture, int cx, int cy, int r, Colour colour);

// A line from (x1, y1) to (x2, y2) as draw_segment draws it: one pixel a step
// along the longer axis, the other coordinate the nearest to the exact line, a
// tie going to the start's side; the end point only when `with_end` (the
// single-state variant). Pixels off the picture are left out.
void segment(Picture& picture, int x1, int y1, int x2, int y2, Colour colour, bool with_end);

}  // namespace tinydesk_test

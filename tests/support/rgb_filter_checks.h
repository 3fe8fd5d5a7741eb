// What the tests of the two RGB filter builds share: test pictures written as
// Windows bitmaps, the script lines that load and move the sliders, and the
// checks of a filtered picture and of the window's controls.
#pragma once

#include <filesystem>
#include <string>

#include "headless_run.h"
#include "picture.h"

namespace tinydesk_test {

// The gadgets' numbers: the sliders of blue, green and red, the button and
// the picture control.
constexpr int blue_slider = 0, green_slider = 1, red_slider = 2, load_button = 3, picture_control = 5;

// Writes the picture as a bottom-up Windows bitmap of 24 or 32 bits (the
// fourth byte 0x80 in every pixel).
void write_bmp(const std::filesystem::path& path, const Picture& picture, int bits);

// A width x height picture whose red runs with x, green with y and blue with
// x + y, so every value of every channel is in it.
Picture channel_sweep(int width, int height);

// Script lines: the button pressed at event call `event` (its answer given
// now: answers go in the order the requesters open), and the three sliders
// set at that call.
std::string load_at(int event, const std::string& answer);
std::string levels_at(int event, int blue, int green, int red);

// The picture on view at the end (the picture control's 600 x 400 at the
// window's top-left) against `original` with each channel scaled by its
// level: the integer nearest to old x level / 255.
void expect_filtered(const RunResult& run, const Picture& original, int blue, int green, int red,
                     const std::string& what);
// The 600 x 400 at the top-left of the last picture.
Picture picture_on_view(const RunResult& run);
// No picture on view: the control's area is all of the window's face.
void expect_no_picture(const RunResult& run, const std::string& what);

// The window of 800 x 400 with its title, and the controls where the tool
// puts them: three sliders of 20 x 255 from y 95 at x 660, 690 and 720, their
// thumbs at the bottom (state 1) unless moved, and the button at (650, 40),
// 100 x 20.
void expect_window_and_controls(const RunResult& run, const std::string& title);

}  // namespace tinydesk_test

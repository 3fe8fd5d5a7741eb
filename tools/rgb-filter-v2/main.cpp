// Desktop tools: rgb-filter-v2
//
// An RGB channel filter, "Chroma v2": a window with a picture on the left and
// three upright sliders (red, green, blue) and a "Load" button on the right.
// The button asks for an image file (a Windows bitmap or a JPEG), which is
// stretched to 600 x 400 and shown. Every slider movement then makes a fresh
// copy of the loaded picture, scales each pixel's blue, green and red by the
// level of its slider (1 to 255, where 255 keeps the value) and shows the
// copy, so the result depends only on the three current levels. A cancelled
// requester keeps the picture on view. The tool ends when its window is
// closed.

#include <algorithm>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
// The picture's size, and the level that keeps a channel as it is.
constexpr int picture_width = 600, picture_height = 400;
constexpr int picture_pixels = picture_width * picture_height;
constexpr int level_maximum = 255;

// Gadgets: the sliders of blue, green and red, the button, the picture control.
constexpr int load_button = 3, picture_control = 5;

Array<std::int32_t> level;  // 0 blue, 1 green, 2 red (element 3 unused)
std::int32_t channel;       // the channel being computed
std::int32_t packed;        // the pixel's new value
WindowEvent event;
int item;
Text path;
std::int32_t loaded;  // set once a non-empty path was chosen
win32::BITMAP header;
std::uint8_t* pixel;
int pixel_size;

// Scales every pixel of a fresh copy of the loaded picture by the levels.
void filter_pass() {
    for (int n = 0; n <= 2; ++n) level[n] = gadget_get_state(n);
    const Handle copy = image_copy(0, 1);
    // Our BITMAP holds a 64-bit address: the whole record is asked for.
    if (win32::GetObjectA(copy, sizeof header, &header) == 0) return;
    pixel = static_cast<std::uint8_t*>(header.bmBits);
    pixel_size = header.bmBitsPixel / 8;
    // Loaded pictures have three or four bytes a pixel; the pass never
    // reaches past the copy's own pixels.
    if (pixel_size != 3 && pixel_size != 4) return;
    const int pixels = std::min<std::int64_t>(picture_pixels, std::int64_t{header.bmWidth} * header.bmHeight);
    for (int i = 0; i < pixels; ++i) {
        packed = 0;
        for (int n = 0; n <= 2; ++n) {
            // Real arithmetic in double precision, stored as f32, then rounded.
            const float scaled = static_cast<float>(pixel[n] / 255.0 * level[n]);
            channel = round_to_int(scaled);
            packed += channel << (8 * n);
        }
        // The packed value goes back over the pixel's own bytes: at 32 bits
        // the fourth byte becomes 0.
        for (int b = 0; b < pixel_size; ++b) pixel[b] = static_cast<std::uint8_t>(packed >> (8 * b));
        pixel += pixel_size;
    }
    gadget_set_state(picture_control, static_cast<std::intptr_t>(copy));
}

// The button: a chosen file is loaded, stretched and shown.
void load_picture() {
    path = requester_open_file("Load Img", "", "", 0);
    if (path.empty()) return;
    if (image_load(0, path) != 0) {
        const Handle handle = image_resize(0, picture_width, picture_height, image_resize_raw);
        gadget_create_image(picture_control, 0, 0, 600, 600, handle);
    }
    loaded = 1;
}
}  // namespace

int main() {
    ProgramStart();

    // The window is the one start-up result tested: its close request is the only exit.
    if (window_open(0, 0, 0, 800, 400, "Chroma v2", 0x00C80001) == 0) ProgramEnd();
    // The levels are written by every pass: without them the tool cannot run.
    if (!runtime_array_alloc(level, 3)) ProgramEnd();
    image_register_jpeg_decoder();
    for (int n = 0; n <= 2; ++n) gadget_create_trackbar(n, 720 - 30 * n, 95, 20, level_maximum, 1, level_maximum, 2);
    gadget_create_button(load_button, 650, 40, 100, 20, "Load");

    // Polls without waiting, as the tool always did.
    do {
        event = event_poll();
        if (event == event_gadget) {
            item = event_get_item();
            if (item == load_button) {
                load_picture();
            } else if (loaded != 0 && image_get_handle(0) != 0) {
                filter_pass();
            }
        }
    } while (event != event_close);

    ProgramEnd();
}

// Gadgets: the track bar's states and thumb, its notifications for drags,
// clicks on the track, keys and the end of each movement; buttons' clicks;
// picture controls that show what they were handed and nothing of a freed
// image; the script's `gadget N state V` and mouse actions; and the pictures
// the gadgets leave in their window.
#include <gtest/gtest.h>

#include <string>

#include "gadget_input.h"
#include "image_record.h"
#include "in_child.h"
#include "tinydesk/tinydesk.h"
#include "window_record.h"

using namespace tinydesk;
using tinydesk_test::note;
using tinydesk_test::run_in_child;

const ProgramDescription tinydesk::program_description{"runtime_gadget_test", "tests", DrawingVariant::context};

namespace {

// Every event waiting, as "13100:N" for a gadget's and the bare number otherwise.
std::string events_waiting() {
    std::string seen;
    for (WindowEvent event; (event = event_poll()) != event_none;) {
        seen += (seen.empty() ? "" : " ") + std::to_string(event);
        if (event == event_gadget) seen += ":" + std::to_string(event_get_item());
    }
    return seen;
}

// The colour at (x, y) of window 0's client area, as 0xRRGGBB.
std::uint32_t client_pixel(int x, int y) { return load_pixel(find_window(0)->client.at(x, y)); }

// The rows of the client area at column x where the pixel is the thumb's blue.
std::string thumb_rows(int x) {
    int first = -1, last = -1;
    const PixelBuffer& client = find_window(0)->client;
    for (int y = 0; y < client.height; ++y) {
        const std::uint32_t pixel = load_pixel(client.at(x, y));
        if (pixel == 0x007AD9 || pixel == 0x005A9E) {
            if (first < 0) first = y;
            last = y;
        }
    }
    return std::to_string(first) + "-" + std::to_string(last);
}

// Notes "LABEL [events] VALUE": the events waiting, then the value as it is after them.
template <class Value>
void note_after(const std::string& label, const std::string& rest, Value value) {
    const std::string seen = events_waiting();
    note(label + seen + rest + value());
}

constexpr int bar_x = 720, bar_y = 95;

void open_with_bar() {
    window_open(0, 0, 0, 800, 400, "bars", 0x00C80001);
    gadget_create_trackbar(0, bar_x, bar_y, 20, 255, 1, 255, trackbar_vertical);
}

TEST(Trackbars, StartAtTheBottomReadingTheMinimumAndGrowUpwards) {
    const auto run = run_in_child({}, "", [] {
        open_with_bar();
        note("start " + std::to_string(gadget_get_state(0)) + " thumb " + thumb_rows(bar_x + 10));
        for (const int state : {255, 128, 0, 1000, 2}) {
            gadget_set_state(0, state);
            note(std::to_string(state) + " -> " + std::to_string(gadget_get_state(0)) + " thumb " +
                 thumb_rows(bar_x + 10));
        }
        note("events [" + events_waiting() + "]");
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    // 244 pixels of travel over 254 steps; the thumb is 11 pixels long.
    EXPECT_EQ(run.notes,
              "start 1 thumb 339-349\n"
              "255 -> 255 thumb 95-105\n"
              "128 -> 128 thumb 217-227\n"
              "0 -> 1 thumb 339-349\n"
              "1000 -> 255 thumb 95-105\n"
              "2 -> 2 thumb 338-348\n"
              "events []\n");
}

TEST(Trackbars, TellEveryStepOfADragAClickOnTheTrackKeysAndTheEndOfEachMovement) {
    const auto run = run_in_child({}, "", [] {
        open_with_bar();
        WindowRecord& window = *find_window(0);
        // The thumb taken at its middle, dragged up four pixels one at a time.
        gadgets_button(window, button::left, true, bar_x + 10, 344);
        note_after("press [", "] ", [] { return std::to_string(gadget_get_state(0)); });
        for (int y = 343; y >= 340; --y) gadgets_pointer_moved(window, bar_x + 10, y);
        note_after("drag [", "] ", [] { return std::to_string(gadget_get_state(0)); });
        gadgets_pointer_moved(window, bar_x + 10, 340);  // no step: nothing to tell
        gadgets_pointer_moved(window, bar_x + 10, -500);  // far above the window: the top
        note_after("top [", "] ", [] { return std::to_string(gadget_get_state(0)); });
        gadgets_button(window, button::left, false, bar_x + 10, -500);
        note_after("release [", "] ", [] { return std::to_string(gadget_get_state(0)); });
        // Below the thumb, a click pages down by a fifth of the range.
        gadgets_button(window, button::left, true, bar_x + 10, 300);
        note_after("page [", "] ", [] { return std::to_string(gadget_get_state(0)); });
        gadgets_button(window, button::left, false, bar_x + 10, 300);
        note("release [" + events_waiting() + "]");
        // The bar has the keyboard now.
        gadgets_key(window, scancode::up, true);
        note_after("up [", "] ", [] { return std::to_string(gadget_get_state(0)); });
        gadgets_key(window, scancode::up, false);
        note("key released [" + events_waiting() + "]");
        gadgets_key(window, scancode::end, true);
        gadgets_key(window, scancode::page_up, true);
        note_after("end, page up [", "] ", [] { return std::to_string(gadget_get_state(0)); });
        gadgets_key(window, scancode::space, true);
        note("space [" + events_waiting() + "]");
        // A right click, and a click beside every gadget, tell nothing.
        gadgets_button(window, button::right, true, bar_x + 10, 300);
        gadgets_button(window, button::left, true, 10, 10);
        gadgets_button(window, button::left, false, 10, 10);
        note_after("elsewhere [", "] ", [] { return std::to_string(gadget_get_state(0)); });
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes,
              "press [] 1\n"
              "drag [13100:0 13100:0 13100:0 13100:0] 5\n"
              "top [13100:0] 255\n"
              "release [13100:0] 255\n"
              "page [13100:0] 205\n"
              "release [13100:0]\n"
              "up [13100:0] 206\n"
              "key released [13100:0]\n"
              "end, page up [13100:0 13100:0] 51\n"
              "space []\n"
              "elsewhere [] 51\n");
}

TEST(Buttons, AClickIsAPressAndAReleaseOverTheButton) {
    const auto run = run_in_child({}, "", [] {
        window_open(0, 0, 0, 800, 400, "buttons", 0x00C80001);
        gadget_create_button(3, 650, 40, 100, 20, "Load");
        WindowRecord& window = *find_window(0);
        note("face " + std::to_string(client_pixel(0, 0)) + " button " + std::to_string(client_pixel(651, 41)) +
             " border " + std::to_string(client_pixel(650, 40)));
        gadgets_button(window, button::left, true, 700, 50);
        note("pressed " + std::to_string(client_pixel(651, 41)) + " [" + events_waiting() + "]");
        gadgets_button(window, button::left, false, 749, 59);
        note_after("clicked [", "] ", [] { return std::to_string(client_pixel(651, 41)); });
        gadgets_button(window, button::left, true, 700, 50);
        gadgets_pointer_moved(window, 700, 60);
        note("left " + std::to_string(client_pixel(651, 41)));
        gadgets_button(window, button::left, false, 700, 60);
        note("let go beside it [" + events_waiting() + "]");
        gadgets_key(window, scancode::space, true);
        gadgets_key(window, scancode::enter, true);
        gadgets_key(window, scancode::up, true);
        note_after("keys [", "] state ", [] { return std::to_string(gadget_get_state(3)); });
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes,
              "face 15790320 button 14803425 border 11382189\n"
              "pressed 13427959 []\n"
              "clicked [13100:3] 14803425\n"
              "left 14803425\n"
              "let go beside it []\n"
              "keys [13100:3 13100:3] state 0\n");
}

TEST(PictureControls, ShowTheirPictureAsHandedOverAndNothingOfAFreedImage) {
    const auto run = run_in_child({}, "", [] {
        window_open(0, 0, 0, 800, 400, "pictures", 0x00C80001);
        const Handle image = image_create(0, 4, 2, 24);
        PixelBuffer& picture = *image_picture(0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) store_pixel(picture.at(x, y), 0x010000u * (x + 1) + 0x000100u * (y + 1));
        gadget_create_image(5, 10, 20, 600, 600, image);
        note("shown " + std::to_string(client_pixel(10, 20)) + " " + std::to_string(client_pixel(13, 21)) +
             " beside " + std::to_string(client_pixel(14, 20)));
        // Drawn into afterwards, the image changes nothing on view until it is handed over again.
        store_pixel(picture.at(0, 0), 0xABCDEF);
        note("kept " + std::to_string(client_pixel(10, 20)));
        gadget_set_state(5, static_cast<std::intptr_t>(image));
        note("again " + std::to_string(client_pixel(10, 20)));
        WindowRecord& window = *find_window(0);
        gadgets_button(window, button::left, true, 300, 300);
        gadgets_pointer_moved(window, 301, 300);
        gadgets_pointer_moved(window, 302, 300);
        gadgets_button(window, button::left, false, 302, 300);
        note("click, drag [" + events_waiting() + "]");
        image_create(0, 8, 8);  // frees the image on view
        note_after("freed [", "] ", [] { return std::to_string(client_pixel(10, 20)); });
        // Made again under its number, smaller: the old one's area is the window's face again.
        gadget_create_image(5, 0, 0, 5, 5, image_get_handle(0));
        note("made again " + std::to_string(client_pixel(0, 0)) + " " + std::to_string(client_pixel(300, 300)));
        gadget_set_state(5, 0);
        note("none " + std::to_string(client_pixel(0, 0)));
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes,
              "shown 65792 262656 beside 15790320\n"
              "kept 65792\n"
              "again 11259375\n"
              "click, drag [13100:5 13100:5]\n"
              "freed [] 15790320\n"
              "made again 0 15790320\n"
              "none 15790320\n");
}

TEST(Gadgets, GoIntoTheWindowOpenedLastThatTakesGadgets) {
    const auto run = run_in_child({}, "", [] {
        note("no window " + std::to_string(gadget_create_button(0, 0, 0, 10, 10, "x")));
        window_open(0, 0, 0, 100, 100, "first");
        window_open(1, 0, 0, 100, 100, "no gadgets", window_default | window_no_gadget_list);
        note("made " + std::to_string(gadget_create_button(0, 0, 0, 10, 10, "x") != 0));
        note("first " + std::to_string(client_pixel(1, 1)) + " second " +
             std::to_string(load_pixel(find_window(1)->client.at(1, 1))));
        gadgets_button(*find_window(0), button::left, true, 5, 5);
        gadgets_button(*find_window(0), button::left, false, 5, 5);
        note("[" + events_waiting() + "]");
        // Its window closed, a gadget is gone.
        gadget_create_trackbar(2, 0, 20, 20, 50, 0, 10, 0);
        gadget_set_state(2, 7);
        window_open(0, 0, 0, 100, 100, "again");
        note("state " + std::to_string(gadget_get_state(2)));
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes, "no window 0\nmade 1\nfirst 14803425 second 0\n[13100:0]\nstate 0\n");
}

TEST(Gadgets, TheScriptSetsStatesAndDrivesTheMouse) {
    const auto run = run_in_child({},
                                  "at ms 5 gadget 0 state 200\n"
                                  "at ms 5 gadget 3 state 9\n"
                                  "at ms 5 gadget 0 state 999\n"
                                  "at ms 15 gadget 7 state 1\n"
                                  "at ms 25 mouse move 700 50\n"
                                  "at ms 25 mouse down 1\n"
                                  "at ms 25 mouse up 1\n"
                                  "at ms 35 mouse move 730 100\n"
                                  "at ms 35 mouse down 1\n"
                                  "at ms 35 mouse move 730 90\n"
                                  "at ms 35 mouse up 1\n"
                                  "at ms 45 key tap 208\n",
                                  [] {
                                      open_with_bar();
                                      gadget_create_button(3, 650, 40, 100, 20, "Load");
                                      for (int step = 1; step <= 5; ++step) {
                                          runtime_delay(10);
                                          std::string seen;
                                          for (WindowEvent event; (event = event_poll()) != event_none;)
                                              seen += " " + std::to_string(event_get_item()) + "=" +
                                                      std::to_string(gadget_get_state(event_get_item()));
                                          note(std::to_string(step) + ":" + seen);
                                      }
                                  });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    // A state is kept within the range; a button keeps none. The thumb, at the
    // top, taken and pulled further up stays there: only the end is told.
    EXPECT_EQ(run.notes,
              "1: 0=255 3=0 0=255\n"
              "2:\n"
              "3: 3=0\n"
              "4: 0=255\n"
              "5: 0=254 0=254\n");
    const auto unused = run.events("script_unused");
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_EQ(unused[0]->number("line"), 4);
    EXPECT_EQ(unused[0]->text("action"), "gadget");
    EXPECT_EQ(unused[0]->text("reason"), "no gadget of that number");
}

}  // namespace

// The gadget facility. Gadgets are painted into their window's client
// picture in the order they were made, each over its own rectangle, in a
// plain flat look: a light grey window, grey buttons with a thin border, a
// slim track with a blue thumb. What a user does to them (from the backend's
// mouse and keys, or the headless script) queues their events.
#include "tinydesk/gadget.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "font.h"
#include "ending.h"
#include "gadget_input.h"
#include "handles.h"
#include "shared.h"
#include "numbered_table.h"
#include "window_record.h"

namespace tinydesk {

namespace {

// Keeps numbered buttons, picture controls and track bars, each tied to a window by handle, and
// draws them straight into that window's client picture. Creation goes through one path that frees
// the number's old gadget, stores the new one, notes its place in the making order and paints it.
// Mouse and key input is turned into position changes, posted events and repaints, with the
// pressed, dragged and focused state held apart from the gadgets, per window. Lookups by number
// drop a gadget whose window has closed. The making order must list exactly the numbers the table
// holds, because painting and hit testing dereference its entries unchecked.
enum class GadgetKind { button, image, trackbar };

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    // Left and top edges are inside, right and bottom are not: x = 10 with w = 5 covers 10 to 14,
    // so two rectangles side by side never both claim a pixel.
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
};

// Rectangles that do not meet give a width or height of 0, not a negative one, so the painting
// loops simply run no times.
Rect intersection(const Rect& a, const Rect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

struct Gadget {
    GadgetKind kind = GadgetKind::button;
    int number = 0;
    Handle handle = 0;
    Handle window = 0;  // the window's handle: a window opened again under its number has none of these
    Rect area;
    Text text;
    // Track bars.
    int minimum = 0, maximum = 0, position = 0;
    bool vertical = false;
    // Picture controls: the image shown, and its picture as handed over.
    Handle image = 0;
    PixelBuffer picture;
};

// What the mouse and keyboard are doing in one window.
struct WindowInput {
    // -1 in this field and the next means no gadget. It survives the release of the mouse and a
    // click on empty ground, and changes when a button or track bar is clicked or the gadget goes.
    int keyboard = -1;  // the gadget that has the keyboard
    int held = -1;      // the gadget a held left button went down on
    bool dragging = false;
    bool moved = false;  // the pointer moved since the button went down
    int grab = 0;        // where on the thumb it was taken, along the track
    // Whether the pointer is over the held button. A press sets it true, and the pointer crossing
    // the edge flips it.
    bool inside = false;
};

// Declared ahead of its body because the table below takes it as its callback.
void forget_gadget(int number, Gadget& gadget);
NumberedTable<Gadget> gadgets(forget_gadget);
std::vector<int> making_order;  // gadgets are painted in the order they were made
// Keyed by window handle, not number, so a window opened again under an old number starts with no
// focus and nothing held.
std::map<Handle, WindowInput> inputs;
// Windows already given the dialog face, so that filling happens once for each and does not wipe
// later contents.
std::set<Handle> windows_with_gadgets;
bool ending = false;  // the end routine frees them all: nothing is painted

// The look.
constexpr std::uint32_t face = 0xF0F0F0, ink = 0x000000;
constexpr std::uint32_t button_face = 0xE1E1E1, button_border = 0xADADAD;
constexpr std::uint32_t button_pressed = 0xCCE4F7, button_pressed_border = 0x005499, focus_border = 0x0078D7;
constexpr std::uint32_t track_face = 0xE7EAEA, track_border = 0xD6D6D6;
constexpr std::uint32_t thumb = 0x007AD9, thumb_held = 0x005A9E;
constexpr int thumb_length = 11, track_thickness = 4;

// ---------------------------------------------------------------------------
// Painting into the client picture, cut to `clip`

void fill(PixelBuffer& picture, const Rect& rect, const Rect& clip, std::uint32_t pixel) {
    // Cutting to the picture's own bounds as well as the clip is what keeps the pixel writes in
    // range for gadgets placed partly or wholly outside the window.
    const Rect cut = intersection(intersection(rect, clip), {0, 0, picture.width, picture.height});
    for (int y = cut.y; y < cut.y + cut.h; ++y)
        for (int x = cut.x; x < cut.x + cut.w; ++x) store_pixel(picture.at(x, y), pixel);
}

// Draws four strips one pixel thick just inside the rectangle, so a border never spills onto a
// neighbour.
void outline(PixelBuffer& picture, const Rect& rect, const Rect& clip, std::uint32_t pixel) {
    fill(picture, {rect.x, rect.y, rect.w, 1}, clip, pixel);
    fill(picture, {rect.x, rect.y + rect.h - 1, rect.w, 1}, clip, pixel);
    fill(picture, {rect.x, rect.y, 1, rect.h}, clip, pixel);
    fill(picture, {rect.x + rect.w - 1, rect.y, 1, rect.h}, clip, pixel);
}

void caption(PixelBuffer& picture, const Rect& rect, const Rect& clip, const Text& text) {
    Font* font = system_font();
    if (font == nullptr) return;
    const Rect cut = intersection(intersection(rect, clip), {0, 0, picture.width, picture.height});
    const int width = measure_text_in(*font, text);
    // Text wider than the rectangle makes this offset negative: a text of 120 in a width of 100
    // starts 10 pixels to the left, and the cut trims both ends alike.
    int pen = rect.x + (rect.w - width) / 2;
    // Centres the whole line height, then steps down to the baseline. With ascender 12, descender
    // -3 and a height of 25, the line is 15 high, starts 5 down and has its baseline at 17.
    const int baseline = rect.y + (rect.h - font->line_height()) / 2 + font->ascender();
    for (const char c : text) {
        const Glyph& glyph = font->glyph(static_cast<unsigned char>(c));
        for (int row = 0; row < glyph.rows; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                const int x = pen + glyph.left + column, y = baseline - glyph.top + row;
                // Coverage is stored row by row. The test against the cut is needed for each
                // pixel, since a glyph may reach past the rectangle or the picture.
                if (glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column] && cut.contains(x, y))
                    store_pixel(picture.at(x, y), ink);
            }
        }
        pen += glyph.advance;
    }
}

// The thumb's rectangle at the bar's position.
Rect thumb_of(const Gadget& bar) {
    const Rect& a = bar.area;
    // At least 1, as it divides below: a bar whose minimum equals its maximum keeps its thumb at
    // offset 0.
    const int range = std::max(1, bar.maximum - bar.minimum);
    const int travel = std::max(0, (bar.vertical ? a.h : a.w) - thumb_length);
    // Upright, the maximum is at the top.
    const int steps = bar.vertical ? bar.maximum - bar.position : bar.position - bar.minimum;
    // Rounds to the nearest pixel by doubling and adding half the divisor. For 2 steps of a range
    // of 3 over a travel of 100: (2 * 100 * 2 + 3) / 6 = 67, where plain division would give 66.
    // The product is taken in 64 bits.
    const int offset = static_cast<int>((static_cast<std::int64_t>(steps) * travel * 2 + range) / (2 * range));
    // One pixel is left free on each long side, so the thumb does not cover the focus border
    // there.
    if (bar.vertical) return {a.x + 1, a.y + offset, a.w - 2, thumb_length};
    return {a.x + offset, a.y + 1, thumb_length, a.h - 2};
}

void paint_trackbar(PixelBuffer& picture, const Gadget& bar, const Rect& clip, bool held, bool has_keyboard) {
    const Rect& a = bar.area;
    // Painting the face first wipes the thumb from its former place; the track, the thumb and the
    // focus border then go on top in that order.
    fill(picture, a, clip, face);
    // The track runs between the thumb's middle pixel at either end of its travel. A bar 111 wide
    // has a track from 5 to 105, and the thumb, 11 long with offsets 0 to 100, has its middle at 5
    // to 105.
    const Rect track = bar.vertical
                           ? Rect{a.x + (a.w - track_thickness) / 2, a.y + thumb_length / 2, track_thickness,
                                  a.h - thumb_length + 1}
                           : Rect{a.x + thumb_length / 2, a.y + (a.h - track_thickness) / 2, a.w - thumb_length + 1,
                                  track_thickness};
    fill(picture, track, clip, track_face);
    outline(picture, track, clip, track_border);
    const Rect knob = thumb_of(bar);
    fill(picture, knob, clip, held ? thumb_held : thumb);
    if (has_keyboard) outline(picture, a, clip, focus_border);
}

void paint_button(PixelBuffer& picture, const Gadget& button, const Rect& clip, bool pressed, bool has_keyboard) {
    fill(picture, button.area, clip, pressed ? button_pressed : button_face);
    // The pressed border wins over the focus border when a button is both.
    outline(picture, button.area, clip, pressed ? button_pressed_border : has_keyboard ? focus_border : button_border);
    caption(picture, button.area, clip, button.text);
}

// The image sits unscaled at the control's top-left corner. A larger one is cut at the control's
// edges, and a smaller one leaves the face colour showing around it.
void paint_image(PixelBuffer& picture, const Gadget& control, const Rect& clip) {
    fill(picture, control.area, clip, face);
    const PixelBuffer& shown = control.picture;
    const Rect cut = intersection(intersection(control.area, clip), {0, 0, picture.width, picture.height});
    const Rect covered = intersection(cut, {control.area.x, control.area.y, shown.width, shown.height});
    for (int y = covered.y; y < covered.y + covered.h; ++y) {
        // The source starts at the same offset into the image as the covered part has into the
        // control, so a partial repaint lines up with what is already there. It is read only
        // inside the loop, so an empty picture is never indexed.
        const std::uint8_t* from = shown.at(covered.x - control.area.x, y - control.area.y);
        for (int x = covered.x; x < covered.x + covered.w; ++x, from += shown.bytes_per_pixel)
            store_pixel(picture.at(x, y), load_pixel(from));
    }
}

// nullptr once the window has closed; callers rely on this to skip painting and events.
WindowRecord* window_of(const Gadget& gadget) { return find_window_by_handle(gadget.window); }

// Paints the window's gadgets over `clip` and shows the window.
void repaint(WindowRecord& window, const Rect& clip) {
    // Indexing creates a default entry for a window not seen before. References that callers hold
    // into this map stay valid, as std::map does not move its entries on insertion.
    const WindowInput& input = inputs[window.handle];
    for (const int number : making_order) {
        const Gadget& gadget = *gadgets.find(number);
        // Any gadget touching the clip is painted again, not just the one that changed, so
        // overlapping gadgets keep their stacking.
        if (gadget.window != window.handle || intersection(gadget.area, clip).empty()) continue;
        // A held button looks pressed only with the pointer over it; a track bar needs no such
        // test, and its thumb darkens only during a drag.
        const bool held = input.held == number && (gadget.kind != GadgetKind::button || input.inside);
        const bool has_keyboard = input.keyboard == number;
        switch (gadget.kind) {
            case GadgetKind::button: paint_button(window.client, gadget, clip, held, has_keyboard); break;
            case GadgetKind::image: paint_image(window.client, gadget, clip); break;
            case GadgetKind::trackbar: paint_trackbar(window.client, gadget, clip, held && input.dragging, has_keyboard); break;
        }
    }
    // Done even when no gadget met the clip, because a caller may have filled the background just
    // before, as happens when a gadget goes.
    window_changed(window);
}

void repaint(const Gadget& gadget) {
    if (WindowRecord* window = window_of(gadget)) repaint(*window, gadget.area);
}

// ---------------------------------------------------------------------------
// Making and finding

// The window opened last that takes gadgets.
WindowRecord* gadget_window() {
    const std::vector<WindowRecord*> windows = all_windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (!((*window)->flags & window_no_gadget_list)) return *window;
    }
    return nullptr;
}

// A gadget going: nothing holds it any more, and its rectangle is painted
// over with the window's face.
void forget_gadget(int number, Gadget& gadget) {
    // Must come before the repaint below, which would otherwise look up and paint the gadget that
    // is going.
    std::erase(making_order, number);
    for (auto& [window, input] : inputs) {
        if (input.keyboard == number) input.keyboard = -1;
        if (input.held == number) input.held = -1;
    }
    // A closed window gives nullptr here, so its gadgets are dropped without painting.
    if (WindowRecord* window = ending ? nullptr : window_of(gadget)) {
        // Wipes the area first; the repaint then restores other gadgets that overlapped it.
        fill(window->client, gadget.area, gadget.area, face);
        repaint(*window, gadget.area);
    }
}

// Every lookup by a number from outside comes through here. It may free the gadget, which also
// clears any held or keyboard entry naming it.
Gadget* find_gadget(int number) {
    Gadget* gadget = gadgets.find(number);
    // A gadget whose window has closed has gone with it.
    if (gadget != nullptr && window_of(*gadget) == nullptr) {
        gadgets.free(number);
        return nullptr;
    }
    return gadget;
}

Handle add_gadget(Gadget gadget) {
    // Runs before the checks, so a creation that then fails still removes the gadget that had this
    // number. It also keeps the number from standing twice in the making order.
    gadgets.free(gadget.number);
    WindowRecord* window = gadget_window();
    // Negative sizes are refused; a size of 0 is accepted, and such a gadget is neither painted
    // nor hit.
    if (window == nullptr || gadget.area.w < 0 || gadget.area.h < 0) return 0;
    // A window that holds gadgets has the face colour of a dialog.
    if (windows_with_gadgets.insert(window->handle).second) {
        fill(window->client, {0, 0, window->width, window->height}, {0, 0, window->width, window->height}, face);
    }
    gadget.window = window->handle;
    gadget.handle = new_handle();
    // The gadget is moved from here, so the lines below use the stored one. The number is a plain
    // int and reads the same whether it or the move is evaluated first.
    const Gadget& made = gadgets.put(gadget.number, std::make_unique<Gadget>(std::move(gadget)));
    making_order.push_back(made.number);
    repaint(made);
    return made.handle;
}

// Clears before looking up, so a handle of 0 or of no image leaves the control with handle 0 and
// an empty picture, never a mix of old and new.
void show_image(Gadget& control, Handle image) {
    control.image = 0;
    control.picture = PixelBuffer{};
    if (const PixelBuffer* picture = image != 0 ? image_picture_by_handle(image) : nullptr) {
        control.image = image;
        control.picture = *picture;
    }
}

// ---------------------------------------------------------------------------
// Track bar movements

void notify(const Gadget& gadget) {
    if (WindowRecord* window = window_of(gadget)) post_window_event(*window, event_gadget, gadget.number);
}

// A fifth of the range, at least 1 so that a page always counts: 0 to 100 gives 20, 0 to 3 gives
// 1.
int page_of(const Gadget& bar) { return std::max(1, (bar.maximum - bar.minimum) / 5); }

// Moves the bar to a position (kept in range); answers whether it moved.
bool move_to(Gadget& bar, std::int64_t position) {
    // Clamped in 64 bits before narrowing, so a target far outside int still lands on the nearer
    // end. The clamp needs minimum <= maximum, which creation ensures by sorting them.
    const int kept = static_cast<int>(std::clamp<std::int64_t>(position, bar.minimum, bar.maximum));
    if (kept == bar.position) return false;
    bar.position = kept;
    return true;
}

// The position whose thumb starts at `along` (pixels from the bar's top or left).
std::int64_t position_at(const Gadget& bar, int along) {
    const int range = bar.maximum - bar.minimum;
    // At least 1 because it divides below, for a bar no longer than its thumb.
    const int travel = std::max(1, (bar.vertical ? bar.area.h : bar.area.w) - thumb_length);
    const std::int64_t steps = (static_cast<std::int64_t>(along) * range * 2 + travel) / (2 * travel);
    return bar.vertical ? bar.maximum - steps : bar.minimum + steps;
}

int along(const Gadget& bar, int x, int y) { return bar.vertical ? y - bar.area.y : x - bar.area.x; }

void key_on_trackbar(Gadget& bar, int scan_code) {
    // Up and Right raise the state, as the thumb moves up or right.
    std::int64_t target = bar.position;
    switch (scan_code) {
        case scancode::up:
        case scancode::right: target += 1; break;
        case scancode::down:
        case scancode::left: target -= 1; break;
        case scancode::page_up: target += page_of(bar); break;
        case scancode::page_down: target -= page_of(bar); break;
        // Home means the left or top end and End the opposite one. On an upright bar the top is
        // the maximum, so the two swap values.
        case scancode::home: target = bar.vertical ? bar.maximum : bar.minimum; break;
        case scancode::end: target = bar.vertical ? bar.minimum : bar.maximum; break;
        default: return;
    }
    // The answer is ignored on purpose of the event: a key pressed at the end of the range still
    // gives one, though the position stays.
    move_to(bar, target);
    notify(bar);
    repaint(bar);
}

// Must name the same keys as the switch above: a key missing here never reaches it, and one
// missing there would give an event on release alone.
bool trackbar_key(int scan_code) {
    return scan_code == scancode::up || scan_code == scancode::down || scan_code == scancode::left ||
           scan_code == scancode::right || scan_code == scancode::page_up || scan_code == scancode::page_down ||
           scan_code == scancode::home || scan_code == scancode::end;
}

}  // namespace

Handle gadget_create_button(int number, int x, int y, int width, int height, const Text& text, int flags) {
    (void)flags;
    Gadget button;
    button.kind = GadgetKind::button;
    button.number = number;
    button.area = {x, y, width, height};
    button.text = text;
    return add_gadget(std::move(button));
}

Handle gadget_create_image(int number, int x, int y, int width, int height, Handle image, int flags) {
    (void)flags;
    Gadget control;
    control.kind = GadgetKind::image;
    control.number = number;
    control.area = {x, y, width, height};
    // Taken before the gadget is added, so its first painting already shows the image.
    show_image(control, image);
    return add_gadget(std::move(control));
}

Handle gadget_create_trackbar(int number, int x, int y, int width, int height, int minimum, int maximum, int flags) {
    Gadget bar;
    bar.kind = GadgetKind::trackbar;
    bar.number = number;
    bar.area = {x, y, width, height};
    // The limits may come in either order: 100 and 0 make a bar from 0 to 100.
    bar.minimum = std::min(minimum, maximum);
    bar.maximum = std::max(minimum, maximum);
    bar.position = bar.minimum;
    bar.vertical = (flags & trackbar_vertical) != 0;
    return add_gadget(std::move(bar));
}

int gadget_get_state(int number) {
    const Gadget* gadget = find_gadget(number);
    // 0 also stands for a missing gadget or one of another kind, so it cannot be told from a track
    // bar at position 0.
    return gadget != nullptr && gadget->kind == GadgetKind::trackbar ? gadget->position : 0;
}

// The state is a position for a track bar and an image handle for a picture control; a button
// ignores it. No event is posted, unlike a change by the user or the script.
void gadget_set_state(int number, std::intptr_t state) {
    Gadget* gadget = find_gadget(number);
    if (gadget == nullptr) return;
    if (gadget->kind == GadgetKind::trackbar) {
        // Repaints only on a real move, while a picture control below is painted again even for
        // the same handle.
        if (move_to(*gadget, state)) repaint(*gadget);
    } else if (gadget->kind == GadgetKind::image) {
        show_image(*gadget, static_cast<Handle>(state));
        repaint(*gadget);
    }
}

void gadgets_pointer_moved(WindowRecord& window, int x, int y) {
    WindowInput& input = inputs[window.handle];
    // Movement matters only while a gadget is held, and it goes to that gadget even when the
    // pointer has left its area.
    Gadget* gadget = input.held >= 0 ? find_gadget(input.held) : nullptr;
    if (gadget == nullptr) return;
    const bool first_move = !input.moved;
    input.moved = true;
    switch (gadget->kind) {
        case GadgetKind::button: {
            // A button shows pressed only while the pointer is over it.
            const bool inside = gadget->area.contains(x, y);
            if (inside != input.inside) {
                input.inside = inside;
                repaint(*gadget);
            }
            break;
        }
        case GadgetKind::image:
            // One event for the whole drag: later movements find the moved flag already set.
            if (first_move) notify(*gadget);  // a drag begins
            break;
        case GadgetKind::trackbar:
            // Every step of the thumb is told.
            if (input.dragging && move_to(*gadget, position_at(*gadget, along(*gadget, x, y) - input.grab))) {
                notify(*gadget);
                repaint(*gadget);
            }
            break;
    }
}

void gadgets_button(WindowRecord& window, int button, bool down, int x, int y) {
    if (button != button::left) return;
    WindowInput& input = inputs[window.handle];
    if (down) {
        Gadget* hit = nullptr;
        // Walks from the newest gadget back, the reverse of painting, so the one seen on top gets
        // the click.
        for (auto number = making_order.rbegin(); number != making_order.rend(); ++number) {
            Gadget& gadget = *gadgets.find(*number);
            if (gadget.window == window.handle && gadget.area.contains(x, y)) {
                hit = &gadget;
                break;
            }
        }
        // Remembered before it is overwritten, so the gadget losing the keyboard can be painted
        // again without its focus border.
        const int had_keyboard = input.keyboard;
        input.held = hit ? hit->number : -1;
        input.moved = false;
        input.dragging = false;
        input.inside = true;
        if (hit == nullptr) return;
        // Picture controls never take the keyboard; clicking one leaves it where it was.
        if (hit->kind != GadgetKind::image) input.keyboard = hit->number;
        if (had_keyboard >= 0 && had_keyboard != input.keyboard) {
            if (const Gadget* before = find_gadget(had_keyboard)) repaint(*before);
        }
        switch (hit->kind) {
            // A button gives nothing on the press; its event waits for a release over it.
            case GadgetKind::button: break;
            case GadgetKind::image: notify(*hit); break;
            case GadgetKind::trackbar: {
                const Rect knob = thumb_of(*hit);
                if (knob.contains(x, y)) {
                    input.dragging = true;
                    input.grab = hit->vertical ? y - knob.y : x - knob.x;
                } else {
                    // A click on the track moves a page towards it.
                    const bool before_thumb = hit->vertical ? y < knob.y : x < knob.x;
                    const int page = page_of(*hit);
                    // The comparison picks the sign for both directions. On a level bar a click
                    // left of the thumb lowers the position, so 0 to 100 at 50 goes to 30; on an
                    // upright bar a click above the thumb raises it, to 70.
                    move_to(*hit, static_cast<std::int64_t>(hit->position) +
                                      ((before_thumb == hit->vertical) ? page : -page));
                    notify(*hit);
                }
                break;
            }
        }
        repaint(*hit);
        return;
    }
    Gadget* gadget = input.held >= 0 ? find_gadget(input.held) : nullptr;
    // Cleared before the repaint at the end, so the gadget is drawn released.
    input.held = -1;
    if (gadget == nullptr) return;
    // Letting go outside the button cancels the click: no event is given.
    if (gadget->kind == GadgetKind::button && gadget->area.contains(x, y)) notify(*gadget);
    // The end of a movement of the thumb is told too.
    if (gadget->kind == GadgetKind::trackbar) notify(*gadget);
    input.dragging = false;
    repaint(*gadget);
}

void gadgets_key(WindowRecord& window, int scan_code, bool down) {
    const WindowInput& input = inputs[window.handle];
    Gadget* gadget = input.keyboard >= 0 ? find_gadget(input.keyboard) : nullptr;
    if (gadget == nullptr) return;
    // Both directions of the key are let in, so holding a key gives an event for each press
    // received and one more on release.
    if (gadget->kind == GadgetKind::trackbar && trackbar_key(scan_code)) {
        // A key going down moves the thumb; its release ends the movement.
        if (down) key_on_trackbar(*gadget, scan_code);
        else notify(*gadget);
    } else if (gadget->kind == GadgetKind::button && down &&
               (scan_code == scancode::space || scan_code == scancode::enter)) {
        notify(*gadget);
    }
}

bool gadget_script_state(int number, int state) {
    Gadget* gadget = find_gadget(number);
    if (gadget == nullptr) return false;
    if (gadget->kind == GadgetKind::trackbar && move_to(*gadget, state)) repaint(*gadget);
    // Given even when the state did not change or the gadget is not a track bar, so a script can
    // click a button this way.
    notify(*gadget);
    return true;
}

void gadgets_follow_images() {
    // Walks the table directly and must not free a gadget on the way. The lookup by number could
    // do so, but the repaint merely does nothing for a closed window.
    for (const auto& [number, held] : gadgets) {
        Gadget& gadget = *held;
        if (gadget.kind != GadgetKind::image || gadget.image == 0) continue;
        if (image_picture_by_handle(gadget.image) != nullptr) continue;
        // Sets the handle to 0, so the next call skips this control instead of painting it again.
        show_image(gadget, 0);
        repaint(gadget);
    }
}

void release_gadgets() {
    // Set before the gadgets are freed, so that dropping each one does not paint its window.
    ending = true;
    gadgets.free_all();
    inputs.clear();
    windows_with_gadgets.clear();
    // Lowered again so gadgets made afterwards paint over their neighbours' removal as usual; with
    // the set of windows cleared, a window's next gadget also fills its face anew.
    ending = false;
}

}  // namespace tinydesk

// The runtime's own dialogs, for desktops without a dialog tool: drawn with
// SDL on a window surface in a plain grey look, written with the system font,
// and worked with the mouse and the keyboard. Each runs its own event loop
// until it is answered; whatever the program's windows hear meanwhile is
// handed back to them afterwards.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "backend/dialogs.h"
#include "backend/sdl_devices.h"
#include "font.h"
#include "signals.h"

namespace tinydesk {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Painting

struct Rgb {
    Uint8 r, g, b;
};
constexpr Rgb face{212, 208, 200}, shadow{128, 128, 128}, light{255, 255, 255}, ink{0, 0, 0};
constexpr Rgb field{255, 255, 255}, chosen{10, 36, 106};

// Borrows the surface of the window and frees nothing. run_dialog makes a new one for each
// repaint, so no pointer outlives a surface that SDL has replaced.
struct Painter {
    SDL_Surface* surface;

    // Pixel values depend on the surface's format, so a colour has to pass through here before put
    // copies its raw bytes.
    Uint32 map(Rgb c) const { return SDL_MapRGB(surface->format, c.r, c.g, c.b); }
    void fill(const SDL_Rect& rect, Rgb c) const { SDL_FillRect(surface, &rect, map(c)); }
    // A sunken or raised edge one pixel wide around the rectangle's inside.
    void frame(const SDL_Rect& rect, bool sunken) const {
        // The light is taken to fall from the top left: a raised edge is bright there and dark at
        // the bottom right, and a sunken one is the reverse.
        const Rgb top_left = sunken ? shadow : light, bottom_right = sunken ? light : shadow;
        fill({rect.x, rect.y, rect.w, 1}, top_left);
        fill({rect.x, rect.y, 1, rect.h}, top_left);
        // Drawn after the top and left edges, so the two corners where the colours meet take the
        // bottom-right colour.
        fill({rect.x, rect.y + rect.h - 1, rect.w, 1}, bottom_right);
        fill({rect.x + rect.w - 1, rect.y, 1, rect.h}, bottom_right);
    }
    void button(const SDL_Rect& rect, const std::string& label) const {
        fill(rect, face);
        // The black outline lies one pixel outside the rectangle, so a button needs that much free
        // room around it. Filling the face again on top leaves just the ring.
        fill({rect.x - 1, rect.y - 1, rect.w + 2, rect.h + 2}, ink);
        fill(rect, face);
        frame(rect, false);
        const int width = text_width(label);
        text(rect.x + (rect.w - width) / 2, rect.y + (rect.h - line_height()) / 2, label, ink, rect.x + rect.w);
    }

    static int line_height() {
        Font* font = system_font();
        // Without a font no text is drawn, but layouts still get a usable row height.
        return font ? font->line_height() : 16;
    }

    // UTF-8 text with its top-left corner at (x, y), cut at x = right.
    void text(int x, int y, const std::string& utf8, Rgb colour, int right) const {
        Font* font = system_font();
        // put writes straight into the pixels, which SDL allows only while a surface that needs
        // locking is locked. Nothing between here and the unlock may return early, or the surface
        // would stay locked.
        if (font == nullptr || SDL_LockSurface(surface) != 0) return;
        const Uint32 pixel = map(colour);
        // The caller gives the top of the line, while glyphs are placed from the baseline, which
        // lies the font's ascent further down.
        const int baseline = y + font->ascender();
        for_each_glyph(*font, utf8, [&](const Glyph& glyph) {
            for (int row = 0; row < glyph.rows; ++row) {
                const int py = baseline - glyph.top + row;
                // SDL's own clipping does not apply to direct pixel writes, so rows and columns
                // outside the surface have to be dropped here, negative positions included.
                if (py < 0 || py >= surface->h) continue;
                for (int column = 0; column < glyph.width; ++column) {
                    const int px = x + glyph.left + column;
                    if (px < 0 || px >= surface->w || px >= right) continue;
                    // Coverage is used as yes or no: a pixel that is covered at all gets the full
                    // colour, with no blending into the background.
                    if (!glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column]) continue;
                    put(px, py, pixel);
                }
            }
            // x is the method's own copy, changed through the lambda's reference, and so carries
            // the pen position from one glyph to the next.
            x += glyph.advance;
        });
        SDL_UnlockSurface(surface);
    }

    static int text_width(const std::string& utf8) {
        Font* font = system_font();
        if (font == nullptr) return 0;
        // Adds up the same advances that text moves by, so a measured width agrees with what is
        // drawn. Wrapping, centring and the shortening of long paths rely on that. Without a font
        // every width is 0 and nothing is wrapped.
        int width = 0;
        for_each_glyph(*font, utf8, [&](const Glyph& glyph) { width += glyph.advance; });
        return width;
    }

    // Checks no bounds: the caller must have clipped the position and must hold the surface's
    // lock.
    void put(int x, int y, Uint32 pixel) const {
        // The pitch is the length of a row in bytes, padding included, so it can be more than
        // width times pixel size.
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        const int bytes = surface->format->BytesPerPixel;
        if (bytes == 4) std::memcpy(row + x * 4, &pixel, 4);
        else if (bytes == 2) { const auto p = static_cast<Uint16>(pixel); std::memcpy(row + x * 2, &p, 2); }
        else if (bytes == 3) std::memcpy(row + x * 3, &pixel, 3);
    }

    // The glyphs of UTF-8 text; a byte that starts no valid sequence stands for itself.
    static void for_each_glyph(Font& font, const std::string& utf8, const std::function<void(const Glyph&)>& use) {
        for (std::size_t i = 0; i < utf8.size();) {
            const auto byte = static_cast<unsigned char>(utf8[i]);
            if (byte < 0x80) {
                use(font.glyph(byte));
                ++i;
                continue;
            }
            // The lead byte tells the length of the sequence. A stray continuation byte (0x80 to
            // 0xBF) gets length 1, which the validity test below then turns down.
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
            // four. E2 82 AC thus starts as 2, becomes 0x82 with the second byte and 0x20AC with
            // the third.
            std::uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
            // A sequence cut off by the end of the text is turned down before its missing bytes
            // could be read.
            bool valid = length > 1 && i + length <= utf8.size();
            for (int k = 1; valid && k < length; ++k) {
                const auto next = static_cast<unsigned char>(utf8[i + k]);
                valid = (next & 0xC0) == 0x80;
                code = code << 6 | (next & 0x3F);
            }
            if (!valid) {
                code = byte;
                // Only the one bad byte is used up, so reading resumes at the very next byte and a
                // good character after it is not lost.
                i += 1;
            } else {
                i += static_cast<std::size_t>(length);
            }
            use(font.glyph_of_code_point(code));
        }
    }
};

// ---------------------------------------------------------------------------
// A dialog window and its loop

// Starts SDL's video for a dialog where the program has not; false without a
// display that shows something (a dialog nobody can see would wait for ever).
bool start_video(bool& started_here) {
    // Remembered so that run_dialog shuts video down again only when it was started for this
    // dialog. A program with windows of its own keeps its video.
    started_here = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (!started_here) return true;
    return start_sdl_video().empty();
}

// What a dialog does with its window's events; `done` ends the loop.
struct DialogHandler {
    // Has to be set, as it is called without a test. The callbacks below may be left empty, and
    // their events then do nothing.
    std::function<void(Painter&)> paint;
    std::function<void(const SDL_KeyboardEvent&)> key;
    std::function<void(const SDL_MouseButtonEvent&)> click;
    std::function<void(const SDL_MouseWheelEvent&)> wheel;
    // Setting this also turns SDL's text input on for as long as the dialog is open.
    std::function<void(const char*)> typed;
    // Called just before `done` is set when the dialog ends from outside: by its close box, by a
    // quit event or by an ending signal.
    std::function<void()> close;
    // Callbacks set this on the handler that run_dialog was given. The loop tests it after each
    // event and does not repaint once it is set.
    bool done = false;
};

// Runs one dialog window of the size and title (Windows-1252) until it is done.
// False when the window could not be shown.
bool run_dialog(const Text& title, int width, int height, DialogHandler& handler) {
    bool started_here = false;
    if (!start_video(started_here)) return false;
    SDL_Window* window = SDL_CreateWindow(utf8_from_text(title).c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (window == nullptr) {
        if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_RaiseWindow(window);
    const bool typing = static_cast<bool>(handler.typed);
    if (typing) SDL_StartTextInput();
    const Uint32 id = SDL_GetWindowID(window);
    auto repaint = [&] {
        // Fetched anew for each paint because SDL may replace a window's surface. The window owns
        // it, so it is not freed here. If there is none, this paint is left out.
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr) return;
        Painter painter{surface};
        painter.fill({0, 0, surface->w, surface->h}, face);
        handler.paint(painter);
        SDL_UpdateWindowSurface(window);
    };
    // Events that are not the dialog's, in the order they arrived. They are held back until the
    // loop has ended, since pushing them at once would bring them straight back into this loop.
    std::vector<SDL_Event> theirs;
    repaint();
    SDL_Event event;
    while (!handler.done) {
        // Looked at every tenth of a second: Ctrl+C or SIGTERM closes the
        // dialog as cancelled, and the program's end routine follows.
        if (!SDL_WaitEventTimeout(&event, 100)) {
            // Reached when a wait ran out without an event.
            if (ending_signal_pending()) {
                if (handler.close) handler.close();
                handler.done = true;
            }
            continue;
        }
        bool changed = false;
        switch (event.type) {
            case SDL_QUIT:
                // Kept as well as acted on: the quit ends this dialog, and the program still gets
                // to hear of it afterwards.
                theirs.push_back(event);
                if (handler.close) handler.close();
                handler.done = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID != id) {
                    theirs.push_back(event);
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    if (handler.close) handler.close();
                    handler.done = true;
                } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    // Another window or the desktop may have spoilt the picture, so it is painted
                    // again although nothing in the dialog changed.
                    changed = true;
                }
                break;
            case SDL_KEYDOWN:
                // A press in another window is neither handled nor kept. That is what makes the
                // dialog modal: the program does not receive such input later.
                if (event.key.windowID == id && handler.key) {
                    handler.key(event.key);
                    changed = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.windowID == id && handler.click) {
                    handler.click(event.button);
                    changed = true;
                }
                break;
            case SDL_MOUSEWHEEL:
                if (event.wheel.windowID == id && handler.wheel) {
                    handler.wheel(event.wheel);
                    changed = true;
                }
                break;
            case SDL_TEXTINPUT:
                if (event.text.windowID == id && handler.typed) {
                    handler.typed(event.text.text);
                    changed = true;
                }
                break;
            default:
                // Key, mouse and text events of the dialog itself are spent here.
                if (event.type != SDL_KEYUP && event.type != SDL_MOUSEBUTTONUP && event.type != SDL_MOUSEMOTION &&
                    event.type != SDL_TEXTEDITING && event.type != SDL_KEYMAPCHANGED) {
                    theirs.push_back(event);
                }
                break;
        }
        // One repaint after an event that may have changed something is enough. Once done, the
        // window is about to go and needs none.
        if (changed && !handler.done) repaint();
    }
    // Typed characters come from key releases in the program's windows.
    if (typing) SDL_StopTextInput();
    SDL_DestroyWindow(window);
    // Pushed back in their old order, now that this loop no longer reads the queue.
    for (SDL_Event& kept : theirs) SDL_PushEvent(&kept);
    if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // True says that the dialog was shown, not that it was answered: a cancelled one returns true
    // as well, and the caller tells the two apart by its own answer.
    return true;
}

bool inside(const SDL_Rect& rect, int x, int y) {
    // The right and bottom edges are outside: a rectangle at x = 8 that is 80 wide takes 8 to 87.
    // Rectangles that touch therefore never both claim a click.
    return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

bool is_return(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

// ---------------------------------------------------------------------------
// Colour: eight columns of six swatches, greys on top, then eight hues from
// light to dark. Black, the colour it starts from, is first.

constexpr int columns = 8, rows = 6, cell = 32, swatch = 26, margin = 8;

Colour swatch_colour(int row, int column) {
    if (row == 0) {
        // Spreads the columns evenly from black to white: 0, 36, 72, 109, 145, 182, 218 and 255.
        const int grey = column * 255 / (columns - 1);
        return grey | grey << 8 | grey << 16;
    }
    // Red, green and blue of each column's hue at full strength.
    static constexpr int hues[columns][3] = {{255, 0, 0},   {255, 128, 0}, {255, 255, 0}, {0, 192, 0},
                                             {0, 255, 255}, {0, 0, 255},   {128, 0, 255}, {255, 0, 255}};
    int component[3];
    for (int i = 0; i < 3; ++i) {
        const int full = hues[column][i];
        // Row 1 is the hue mixed half with white, rows 2 to 5 it at 100, 75, 50 and 25 per cent.
        component[i] = row == 1 ? (full + 255) / 2 : full * (6 - row) / 4;
    }
    // Red goes into the lowest byte, as in 0x00BBGGRR. The orange column (255, 128, 0) in row 3 is
    // taken at three quarters, giving 191, 96, 0 and so 0x0060BF.
    return component[0] | component[1] << 8 | component[2] << 16;
}

int swatch_at(int x, int y) {
    const int column = (x - margin) / cell, row = (y - margin) / cell;
    // The test for positions before the margin is needed because division rounds towards zero: x =
    // 5 gives (5 - 8) / 32 = 0, which would pass for column 0.
    if (x < margin || y < margin || column >= columns || row >= rows) return -1;
    // A framed swatch takes 30 of its cell's 32 pixels. x = 37 is the last pixel of column 0,
    // while 38 and 39 fall in the gap and pick nothing.
    if ((x - margin) % cell >= swatch + 4 || (y - margin) % cell >= swatch + 4) return -1;
    return row * columns + column;
}

Colour own_colour_dialog() {
    // Counts the swatches row by row, so dividing by `columns` gives the row and the remainder
    // gives the column. 0 is black.
    int selected = 0;
    // Stays at -1 unless Return or a click picks a swatch, so Escape and the close box come out as
    // cancelled.
    Colour answer = -1;
    DialogHandler handler;
    handler.paint = [&](Painter& painter) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const Colour colour = swatch_colour(row, column);
                const SDL_Rect frame{margin + column * cell, margin + row * cell, swatch + 4, swatch + 4};
                // The chosen swatch is ringed black and white, so that black and white both show it.
                if (row * columns + column == selected) {
                    // Black fills the whole 30-pixel square, white the 28 inside it, and the
                    // swatch the inner 26, which leaves two rings one pixel wide.
                    painter.fill(frame, ink);
                    painter.fill({frame.x + 1, frame.y + 1, swatch + 2, swatch + 2}, light);
                } else {
                    painter.fill(frame, shadow);
                }
                painter.fill({frame.x + 2, frame.y + 2, swatch, swatch},
                             {static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
                              static_cast<Uint8>((colour >> 16) & 0xFF)});
            }
        }
    };
    handler.key = [&](const SDL_KeyboardEvent& event) {
        const SDL_Keycode key = event.keysym.sym;
        if (key == SDLK_ESCAPE) handler.done = true;
        if (is_return(key)) {
            answer = swatch_colour(selected / columns, selected % columns);
            handler.done = true;
        }
        // An arrow key with its step in columns and in rows.
        const int moves[4][3] = {{SDLK_LEFT, -1, 0}, {SDLK_RIGHT, 1, 0}, {SDLK_UP, 0, -1}, {SDLK_DOWN, 0, 1}};
        for (const auto& move : moves) {
            if (key != move[0]) continue;
            // Adding the count before taking the remainder keeps the value from going negative, so
            // the selection wraps: left from column 0 gives (0 - 1 + 8) % 8 = 7.
            const int column = (selected % columns + move[1] + columns) % columns;
            const int row = (selected / columns + move[2] + rows) % rows;
            selected = row * columns + column;
        }
    };
    handler.click = [&](const SDL_MouseButtonEvent& press) {
        if (press.button != SDL_BUTTON_LEFT) return;
        // A click answers at once, without moving the selection first. One in a gap or in the
        // margin leaves the dialog open.
        if (const int picked = swatch_at(press.x, press.y); picked >= 0) {
            answer = swatch_colour(picked / columns, picked % columns);
            handler.done = true;
        }
    };
    // The last column is counted without the gap after it, so both margins look alike: 16 + 7 * 32
    // + 30 = 270 wide, and by the same rule 206 high.
    const int width = 2 * margin + (columns - 1) * cell + swatch + 4;
    const int height = 2 * margin + (rows - 1) * cell + swatch + 4;
    if (!run_dialog("Colour", width, height, handler)) return -1;
    return answer;
}

// ---------------------------------------------------------------------------
// Message: the text in lines that fit, and one OK button.

std::vector<std::string> wrapped_lines(const std::string& utf8, int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test includes the end of the text, so an empty text still gives one empty line, and a
    // text that ends in a line break gives an empty last line.
    while (start <= utf8.size()) {
        std::size_t end = utf8.find_first_of("\r\n", start);
        if (end == std::string::npos) end = utf8.size();
        const std::string paragraph = utf8.substr(start, end - start);
        // Words are added while they fit; a word too long for a line is cut anywhere.
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            std::size_t next = paragraph.find(' ', at);
            // A word keeps the space after it, so runs of spaces survive and the space counts
            // towards the width.
            next = next == std::string::npos ? paragraph.size() : next + 1;
            const std::string word = paragraph.substr(at, next - at);
            // With nothing on the line yet there is nothing to push out, and an overlong word goes
            // on to the cutting below.
            if (!line.empty() && Painter::text_width(line + word) > width) {
                lines.push_back(line);
                line.clear();
            }
            line += word;
            // Stopping at a single byte guarantees an end, even where the width is too small for
            // one character.
            while (Painter::text_width(line) > width && line.size() > 1) {
                std::size_t cut = line.size() - 1;
                while (cut > 1 && Painter::text_width(line.substr(0, cut)) > width) --cut;
                while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
                // The cut was first moved back until the piece fits, then further back past UTF-8
                // continuation bytes so that no character is split. It is at least 1, so each
                // round shortens the line.
                lines.push_back(line.substr(0, cut));
                line.erase(0, cut);
            }
            at = next;
        }
        // What is left of the paragraph. For a blank line this is empty, which keeps the blank
        // line in the message.
        lines.push_back(line);
        // CR LF counts as one line end. In "a\r\nb" the end moves on to the LF and the next
        // paragraph starts at b; otherwise an empty line would come between the two.
        if (end < utf8.size() && utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

MessageAnswer own_message_box(const Text& title, const Text& text) {
    constexpr int widest = 560, pad = 16, button_width = 80, button_height = 24;
    // Wrapped to 560 - 2 * 16 = 528 pixels, so that text and padding together stay within the
    // widest box.
    const std::vector<std::string> lines = wrapped_lines(utf8_from_text(text), widest - 2 * pad);
    int text_width = 0;
    for (const std::string& line : lines) text_width = std::max(text_width, Painter::text_width(line));
    const int line_height = Painter::line_height();
    // Long texts are cut to what fits on a small screen.
    const int shown = std::min(static_cast<int>(lines.size()), 30);
    // The caption shows the whole title where it can, beside the frame's buttons.
    const int title_width = std::min(Painter::text_width(utf8_from_text(title)) + 120, widest);
    // The widest of three needs: the text with its padding, the title, and a minimum that leaves
    // the button room.
    const int width = std::max({text_width + 2 * pad, title_width, 240});
    // Padding above the text, between text and button, and below the button. One line of 16 pixels
    // gives 16 + 16 + 16 + 24 + 16 = 88.
    const int height = pad + shown * line_height + pad + button_height + pad;
    // Placed from the bottom edge. Painting and click testing share this rectangle, so the button
    // reacts exactly where it is seen.
    const SDL_Rect ok{(width - button_width) / 2, height - pad - button_height, button_width, button_height};
    DialogHandler handler;
    handler.paint = [&](Painter& painter) {
        for (int i = 0; i < shown; ++i) painter.text(pad, pad + i * line_height, lines[i], ink, width - pad);
        painter.button(ok, "OK");
    };
    handler.key = [&](const SDL_KeyboardEvent& event) {
        const SDL_Keycode key = event.keysym.sym;
        // With a single button, Escape has nothing else to mean, so it dismisses the box just as
        // Return does.
        if (is_return(key) || key == SDLK_SPACE || key == SDLK_ESCAPE) handler.done = true;
    };
    handler.click = [&](const SDL_MouseButtonEvent& press) {
        if (press.button == SDL_BUTTON_LEFT && inside(ok, press.x, press.y)) handler.done = true;
    };
    // The close box dismisses a box of one button as that button does.
    return run_dialog(title, width, height, handler) ? MessageAnswer::ok : MessageAnswer::cancelled;
}

// ---------------------------------------------------------------------------
// Open file: the folder's sub-folders and the files that pass the chosen
// filter, a file name field that takes typed names and paths, the filter, and
// Open and Cancel.

class FileDialog {
public:
    FileDialog(const Text& default_file, const Text& pattern, int first_filter)
        : filters_(parse_file_pattern(pattern)) {
        // An index outside the list leaves the first filter chosen. The filters keep their order
        // here, unlike for the desktop's tools, because this dialog can start at any of them.
        if (first_filter > 0 && first_filter < static_cast<int>(filters_.size()))
            filter_ = static_cast<std::size_t>(first_filter);
        std::error_code failure;
        // The error-code forms are used so that a missing or unreadable folder leads to a test
        // that fails, not to an exception out of the dialog.
        folder_ = fs::current_path(failure);
        if (!default_file.empty()) {
            const fs::path start = fs::absolute(fs::path(default_file), failure);
            if (fs::is_directory(start, failure)) {
                folder_ = start;
            } else {
                // For a file, the dialog starts in its folder if that exists, and the name is
                // filled in either way. "/data/new.gf" shows /data with new.gf in the name field,
                // whether or not the file is there.
                if (fs::is_directory(start.parent_path(), failure)) folder_ = start.parent_path();
                name_ = start.filename().string();
            }
        }
        folder_ = folder_.lexically_normal();
        // Comes last because the listing depends on both the folder and the filter chosen above.
        read_folder();
    }

    Text run(const Text& title) {
        DialogHandler handler;
        // The callbacks refer to this dialog and to the local handler. Both outlive run_dialog,
        // which does not return before its loop has ended.
        handler.paint = [&](Painter& painter) { paint(painter); };
        handler.key = [&](const SDL_KeyboardEvent& event) { key(event, handler); };
        handler.click = [&](const SDL_MouseButtonEvent& press) { click(press, handler); };
        // A positive wheel step means turning away from the user, which moves the view three rows
        // towards the top.
        handler.wheel = [&](const SDL_MouseWheelEvent& wheel) { scroll(wheel.y > 0 ? -3 : wheel.y < 0 ? 3 : 0); };
        handler.typed = [&](const char* text) {
            // Typed text goes to the end of the name, as there is no cursor to move. A complaint
            // about the previous name is cleared with it.
            name_ += text;
            note_.clear();
        };
        if (!run_dialog(title, width, height, handler)) return {};
        // Still empty when the dialog was cancelled, since open alone sets it.
        return answer_;
    }

private:
    static constexpr int width = 520, height = 384, pad = 8, row_height = 18;
    // Fourteen rows of 18 pixels plus an inset of 2 above and below, 256 in all. The 14 must agree
    // with visible_rows, and the inset with the 2 that click and paint use.
    static constexpr SDL_Rect list{pad, 30, width - 2 * pad, 14 * row_height + 4};
    static constexpr SDL_Rect name_field{96, 296, width - 96 - pad, 22};
    static constexpr SDL_Rect filter_box{96, 324, 256, 22};
    // Ends 8 pixels before Cancel begins: 520 - 160 - 8 - 8 = 344, and 344 + 80 + 8 = 432.
    static constexpr SDL_Rect open_button{width - 2 * 80 - pad - 8, 352, 80, 24};
    static constexpr SDL_Rect cancel_button{width - 80 - pad, 352, 80, 24};
    static constexpr int visible_rows = 14;

    void read_folder() {
        // Needed after each change of folder or filter, because the selection and the scroll
        // position belong to the old entries. The name field is left alone, so a typed name
        // survives a change of filter.
        FolderListing listing = list_folder(folder_, filters_.empty() ? nullptr : &filters_[filter_]);
        entries_ = std::move(listing.entries);
        note_ = listing.readable ? "" : "This folder cannot be read.";
        // Keeps the rule that the selection is either -1 or a valid index.
        selected_ = entries_.empty() ? -1 : 0;
        top_ = 0;
    }

    void enter(const fs::path& folder) {
        folder_ = folder.lexically_normal();
        // A normalised path may end in a slash: "/a/b/c/.." becomes "/a/b/". Its parent_path is
        // "/a/b", the same folder, so going up would seem to do nothing. The root also has no file
        // name and must be left as it is.
        if (folder_.filename().empty() && folder_ != folder_.root_path()) folder_ = folder_.parent_path();
        // A name typed for the old folder would otherwise take precedence over the selection in
        // the new one.
        name_.clear();
        read_folder();
    }

    // Opens what the name field or, with it empty, the selected entry names.
    void open(DialogHandler& handler) {
        fs::path target;
        if (!name_.empty()) {
            target = fs::path(name_).is_absolute() ? fs::path(name_) : folder_ / name_;
        } else if (selected_ >= 0) {
            const FolderEntry& entry = entries_[static_cast<std::size_t>(selected_)];
            // Going up is worked out from the path's text, so after entering a folder through a
            // symbolic link ".." leads back to where the link was listed.
            target = entry.name == ".." ? folder_.parent_path() : folder_ / entry.name;
        } else {
            return;
        }
        std::error_code failure;
        if (fs::is_directory(target, failure)) {
            // Naming a folder, by typing or by selecting, moves into it and keeps the dialog open.
            // Only a regular file can be the answer.
            enter(target);
        } else if (fs::is_regular_file(target, failure)) {
            answer_ = target.lexically_normal().string();
            handler.done = true;
        } else {
            // Also reached for things that exist but are neither folder nor regular file. The
            // dialog stays open so that the name can be corrected.
            note_ = "No such file.";
        }
    }

    void select(int index) {
        if (entries_.empty()) return;
        // Callers may overshoot and rely on this: page up from entry 3 asks for -11 and gets 0.
        selected_ = std::clamp(index, 0, static_cast<int>(entries_.size()) - 1);
        if (selected_ < top_) top_ = selected_;
        // The view moves just far enough to show the selection: from top 0, selecting entry 14
        // gives top 1. The line before does the same upwards.
        if (selected_ >= top_ + visible_rows) top_ = selected_ - visible_rows + 1;
        const FolderEntry& entry = entries_[static_cast<std::size_t>(selected_)];
        // A folder leaves the name empty, which makes open fall back on the selected entry. A
        // file's name is copied into the field, where it can be edited.
        name_ = entry.folder ? "" : entry.name;
        note_.clear();
    }

    void scroll(int rows) {
        // The last position that still fills the list: 6 for 20 entries, and 0 when they all fit.
        // The selection stays put and may scroll out of view.
        const int last_top = std::max(0, static_cast<int>(entries_.size()) - visible_rows);
        top_ = std::clamp(top_ + rows, 0, last_top);
    }

    void next_filter() {
        if (filters_.size() < 2) return;
        // Wraps from the last filter to the first, so a single key or click reaches them all.
        filter_ = (filter_ + 1) % filters_.size();
        read_folder();
    }

    void key(const SDL_KeyboardEvent& event, DialogHandler& handler) {
        switch (event.keysym.sym) {
            case SDLK_ESCAPE: handler.done = true; break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: open(handler); break;
            case SDLK_UP: select(selected_ - 1); break;
            case SDLK_DOWN: select(selected_ + 1); break;
            case SDLK_PAGEUP: select(selected_ - visible_rows); break;
            case SDLK_PAGEDOWN: select(selected_ + visible_rows); break;
            case SDLK_HOME: select(0); break;
            // In an empty folder this asks for -1, which select ignores.
            case SDLK_END: select(static_cast<int>(entries_.size()) - 1); break;
            case SDLK_TAB: next_filter(); break;
            case SDLK_BACKSPACE:
                // Backspace edits the name; with no name left it goes up a folder.
                if (name_.empty()) {
                    // The root is its own parent, so this just reads the root again there.
                    enter(folder_.parent_path());
                } else {
                    do name_.pop_back();
                    while (!name_.empty() && (static_cast<unsigned char>(name_.back()) & 0xC0) == 0x80);
                }
                break;
            default: break;
        }
    }

    void click(const SDL_MouseButtonEvent& press, DialogHandler& handler) {
        if (press.button != SDL_BUTTON_LEFT) return;
        if (inside(list, press.x, press.y)) {
            // Undoes the row layout of paint: with top 5, a click at y = 70 gives 5 + (70 - 30 -
            // 2) / 18 = 7. The two must change together.
            const int index = top_ + (press.y - list.y - 2) / row_height;
            // The empty space below the last entry selects nothing.
            if (index < 0 || index >= static_cast<int>(entries_.size())) return;
            select(index);
            if (press.clicks >= 2) {
                // select has just put a file's name here. Clearing it makes open take the entry
                // that was clicked.
                name_.clear();
                open(handler);
            }
        } else if (inside(filter_box, press.x, press.y)) {
            next_filter();
        } else if (inside(open_button, press.x, press.y)) {
            open(handler);
        } else if (inside(cancel_button, press.x, press.y)) {
            handler.done = true;
        }
    }

    void paint(Painter& painter) const {
        // Centres the text in its row. It is negative for a font taller than the row, which then
        // reaches over both edges evenly.
        const int text_dy = (row_height - Painter::line_height()) / 2;
        // The folder's path; a long one shows its end.
        std::string where = folder_.string();
        const int room = width - 2 * pad - 56;
        while (where.size() > 1 && Painter::text_width("..." + where) > room) where.erase(0, 1);
        // A difference from the folder's full path shows that the front was cut off, and only then
        // are the dots added.
        if (where != folder_.string()) where = "..." + where;
        painter.text(pad, 8, "Folder:", ink, width);
        painter.text(pad + 56, 8, where, ink, width - pad);

        painter.fill(list, field);
        painter.frame(list, true);
        for (int row = 0; row < visible_rows; ++row) {
            const int index = top_ + row;
            if (index >= static_cast<int>(entries_.size())) break;
            const FolderEntry& entry = entries_[static_cast<std::size_t>(index)];
            const int y = list.y + 2 + row * row_height;
            const bool on = index == selected_;
            if (on) painter.fill({list.x + 2, y, list.w - 4, row_height}, chosen);
            const std::string label = entry.folder ? "[" + entry.name + "]" : entry.name;
            // The text stops 10 pixels before the list's edge, clear of the scroll mark, which
            // begins 8 pixels before it.
            painter.text(list.x + 6, y + text_dy, label, on ? light : ink, list.x + list.w - 10);
        }
        // Where the rows on view lie among all of them.
        if (static_cast<int>(entries_.size()) > visible_rows) {
            const int track = list.h - 4;
            // The mark's share of the track is the visible share of the entries, but at least 8
            // pixels so that it can be seen in long folders. With 28 entries it is 252 * 14 / 28 =
            // 126.
            const int size = std::max(8, track * visible_rows / static_cast<int>(entries_.size()));
            // Maps the scroll range onto the free part of the track: with 28 entries the last top,
            // 14, gives 126 * 14 / 14 = 126, and the mark ends exactly at the bottom.
            const int at = (track - size) * top_ / std::max(1, static_cast<int>(entries_.size()) - visible_rows);
            painter.fill({list.x + list.w - 8, list.y + 2 + at, 6, size}, shadow);
        }

        painter.text(pad, name_field.y + 4, "File name:", ink, name_field.x);
        painter.fill(name_field, field);
        painter.frame(name_field, true);
        std::string shown = name_;
        while (!shown.empty() && Painter::text_width(shown + "|") > name_field.w - 8) shown.erase(0, 1);
        // The bar stands for the cursor. A long name loses its front, so that the end, where
        // typing happens, stays in view.
        painter.text(name_field.x + 4, name_field.y + 4, shown + "|", ink, name_field.x + name_field.w - 2);

        painter.text(pad, filter_box.y + 4, "Type:", ink, filter_box.x);
        painter.fill(filter_box, field);
        painter.frame(filter_box, true);
        // Matches read_folder, which passes no filter when the pattern gave none.
        std::string type = "All files";
        if (!filters_.empty()) {
            const FileFilter& filter = filters_[filter_];
            std::string globs;
            for (const std::string& glob : filter.patterns) globs += (globs.empty() ? "" : ";") + glob;
            type = utf8_from_text(filter.name) + " (" + globs + ")";
            // Hints that a click on the box leads to another filter.
            if (filters_.size() > 1) type += "  >";
        }
        painter.text(filter_box.x + 4, filter_box.y + 4, type, ink, filter_box.x + filter_box.w - 4);

        // Shares the filter's row and gets what is left to its right, from x = 360 to 512. Longer
        // notes are cut there.
        if (!note_.empty()) painter.text(filter_box.x + filter_box.w + 8, filter_box.y + 4, note_, ink, width - pad);
        painter.button(open_button, "Open");
        painter.button(cancel_button, "Cancel");
    }

    std::vector<FileFilter> filters_;
    // An index into filters_, without meaning while that is empty, so its users test for that
    // first.
    std::size_t filter_ = 0;
    fs::path folder_;
    std::vector<FolderEntry> entries_;
    int selected_ = -1;
    // The entry shown in the list's first row.
    int top_ = 0;
    // What the name field holds. When it is not empty, open uses it and ignores the selection.
    std::string name_;
    std::string note_;
    Text answer_;
};

class OwnDialogs final : public DialogDevice {
public:
    Colour choose_colour() override { return own_colour_dialog(); }
    Text open_file(const Text& title, const Text& default_file, const Text& pattern, int first_filter) override {
        // Made afresh for each call, so neither folder nor filter is remembered from one dialog to
        // the next.
        return FileDialog(default_file, pattern, first_filter).run(title);
    }
    MessageAnswer message(const Text& title, const Text& text) override { return own_message_box(title, text); }
};

}  // namespace

std::unique_ptr<DialogDevice> make_own_dialogs() { return std::make_unique<OwnDialogs>(); }

}  // namespace tinydesk

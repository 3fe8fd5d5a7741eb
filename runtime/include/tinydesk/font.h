// Font facility: numbered fonts by face, size in points and style.
//
// A face name is looked up through fontconfig, so "Arial" and "arial" give a
// face with the same metrics (Liberation Sans on Debian); a name the machine
// does not know gives fontconfig's nearest sans face. Sizes are points on a
// display of 96 dots per inch, the resolution the programs were made on: the
// em of a 16-point font is 21 pixels high, of a 50-point one 67 (points * 96 / 72,
// rounded to nearest). Glyphs are drawn in black and white, never smoothed, so
// a text is made only of its front colour and what lay under it.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Style flags of font_load; other bits are ignored.
constexpr int font_bold = 0x100;
constexpr int font_italic = 0x200;

constexpr int font_dots_per_inch = 96;

// The em height in pixels of a font of that many points.
constexpr int font_pixels_for_points(int points) { return (points * font_dots_per_inch + 36) / 72; }

// Loads font `number` (freeing an old font of that number first): face, size
// in points, style flags. Answers its handle, or 0 when no face of that size
// can be opened (a size below 1, or no fonts on the machine).
Handle font_load(int number, const Text& face, int points, int flags = 0);

// The handle of font `number`, 0 when there is none; draw_set_font takes it.
Handle font_get_handle(int number);

}  // namespace tinydesk

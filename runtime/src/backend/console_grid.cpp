// The console's cells: code page 437 bytes, the cursor and how printing
// places bytes; the page's characters and their UTF-8 form.
#include <string>
#include <string_view>

#include "backend/console_device.h"

namespace tinydesk {

namespace {
// What bytes 1 to 31 and 127 show on a console (its graphic characters, not
// control codes), and bytes 128 to 255.
constexpr std::u32string_view low_characters = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view high_characters =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(low_characters.size() == 31 && high_characters.size() == 128);
}  // namespace

char32_t cp437_character(std::uint8_t byte) {
    if (byte == 0) return U' ';
    if (byte < 32) return low_characters[byte - 1u];
    if (byte == 127) return U'\u2302';
    if (byte < 128) return byte;
    return high_characters[byte - 128u];
}

int cp437_byte(char32_t character) {
    if (character >= 32 && character < 127) return static_cast<int>(character);
    for (int byte = 1; byte < 256; ++byte) {
        if (byte >= 32 && byte < 127) continue;
        if (cp437_character(static_cast<std::uint8_t>(byte)) == character) return byte;
    }
    return -1;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void ConsoleGrid::clear() {
    cells.fill(' ');
    column = 0;
    row = 0;
}

bool ConsoleGrid::move_cursor(int x, int y) {
    if (!inside(x, y)) return false;
    column = x;
    row = y;
    return true;
}

void ConsoleGrid::print(std::string_view bytes) {
    for (const char c : bytes) {
        if (row >= rows) return;
        if (c == '\n') {
            column = 0;
            ++row;
            continue;
        }
        if (c == '\r') {
            column = 0;
            continue;
        }
        cells[static_cast<std::size_t>(row * columns + column)] = static_cast<std::uint8_t>(c);
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
}

std::string ConsoleGrid::utf8() const {
    std::string text;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) append_utf8(text, cp437_character(at(x, y)));
        text.push_back('\n');
    }
    return text;
}

}  // namespace tinydesk

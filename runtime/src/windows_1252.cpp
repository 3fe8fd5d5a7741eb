/*
 * Turns Windows-1252 bytes into Unicode code points and writes those as UTF-8. Table entries are
 * 16 bits wide, so three bytes are enough for each character.
 */
#include "windows_1252.h"

namespace tinydesk {

namespace {
// The bytes 0x80 to 0x9F; zero marks the five the code page leaves out.
constexpr std::uint16_t windows_1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
}  // namespace

// Bytes outside the table's range equal their code point, and its zero entries fall through the
// same way: 0x80 gives 0x20AC, 0x81 stays 0x81.
std::uint32_t code_point_of_byte(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && windows_1252_high[byte - 0x80] != 0) return windows_1252_high[byte - 0x80];
    return byte;
}

std::string utf8_from_text(const Text& text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, 0xE9 would otherwise turn negative and miss the table's range
        // checks.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) break;
        const std::uint32_t code = code_point_of_byte(byte);
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace tinydesk

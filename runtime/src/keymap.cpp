// The US layout: what each scan code types and which virtual key it is.
#include <array>

#include "input.h"

namespace tinydesk {

namespace {
// What one key means. A zero stands for no character or no virtual key, and scan codes the table
// never sets keep all three zeros.
struct KeyMeaning {
    char plain = 0;
    char shifted = 0;
    int virtual_key = 0;
};

// Runs while compiling, since its result initialises a constexpr array; an index outside the 256
// entries would therefore stop the build.
constexpr std::array<KeyMeaning, 256> make_key_meanings() {
    std::array<KeyMeaning, 256> m{};
    auto set = [&m](int scan, char plain, char shifted, int vk) { m[static_cast<std::size_t>(scan)] = {plain, shifted, vk}; };
    set(1, 27, 27, 0x1B);  // Escape types its own character
    const char* digits = "1234567890";
    const char* digits_shifted = "!@#$%^&*()";
    // The digit's own character code is its virtual key. At i = 9, scan code 11 gets '0', ')' and
    // 0x30.
    for (int i = 0; i < 10; ++i) set(2 + i, digits[i], digits_shifted[i], digits[i]);
    set(12, '-', '_', 0xBD);
    set(13, '=', '+', 0xBB);
    set(14, 0, 0, 0x08);  // Backspace types nothing
    set(15, '\t', '\t', 0x09);
    const char* row1 = "qwertyuiop";
    // Subtracting 32 turns a lower-case ASCII letter into its capital, which is also its virtual
    // key: 'q' is 113, 'Q' is 81.
    for (int i = 0; i < 10; ++i) set(16 + i, row1[i], static_cast<char>(row1[i] - 32), row1[i] - 32);
    set(26, '[', '{', 0xDB);
    set(27, ']', '}', 0xDD);
    set(28, 0, 0, 0x0D);  // Return types nothing
    set(29, 0, 0, 0x11);
    const char* row2 = "asdfghjkl";
    for (int i = 0; i < 9; ++i) set(30 + i, row2[i], static_cast<char>(row2[i] - 32), row2[i] - 32);
    set(39, ';', ':', 0xBA);
    set(40, '\'', '"', 0xDE);
    set(41, '`', '~', 0xC0);
    set(42, 0, 0, 0x10);
    set(43, '\\', '|', 0xDC);
    const char* row3 = "zxcvbnm";
    for (int i = 0; i < 7; ++i) set(44 + i, row3[i], static_cast<char>(row3[i] - 32), row3[i] - 32);
    set(51, ',', '<', 0xBC);
    set(52, '.', '>', 0xBE);
    set(53, '/', '?', 0xBF);
    set(54, 0, 0, 0x10);
    set(55, '*', '*', 0x6A);
    set(56, 0, 0, 0x12);
    set(57, ' ', ' ', 0x20);
    // Scan codes 59 to 68 give 0x70 to 0x79; 87 and 88 carry on with 0x7A and 0x7B.
    for (int i = 0; i < 10; ++i) set(59 + i, 0, 0, 0x70 + i);  // F1 to F10
    // The keypad types its digits whatever Shift says.
    const int keypad_scan[] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
    // The list is ordered by digit because the scan codes are not: at i = 7, scan code 71 gets '7'
    // and 0x67.
    for (int i = 0; i < 10; ++i) set(keypad_scan[i], static_cast<char>('0' + i), static_cast<char>('0' + i), 0x60 + i);
    set(74, '-', '-', 0x6D);
    set(78, '+', '+', 0x6B);
    set(83, '.', '.', 0x6E);
    set(87, 0, 0, 0x7A);
    set(88, 0, 0, 0x7B);
    set(156, 0, 0, 0x0D);
    set(157, 0, 0, 0x11);
    set(181, '/', '/', 0x6F);
    set(184, 0, 0, 0x12);
    set(199, 0, 0, 0x24);
    set(200, 0, 0, 0x26);
    set(201, 0, 0, 0x21);
    set(203, 0, 0, 0x25);
    set(205, 0, 0, 0x27);
    set(207, 0, 0, 0x23);
    set(208, 0, 0, 0x28);
    set(209, 0, 0, 0x22);
    set(210, 0, 0, 0x2D);
    set(211, 0, 0, 0x2E);
    return m;
}

constexpr std::array<KeyMeaning, 256> key_meanings = make_key_meanings();
}  // namespace

int virtual_key_of(int scan_code) {
    if (scan_code < 0 || scan_code > 255) return 0;
    return key_meanings[static_cast<std::size_t>(scan_code)].virtual_key;
}

char character_of(int scan_code, bool shift) {
    if (scan_code < 0 || scan_code > 255) return 0;
    // Shift alone picks the column: scan code 30 types 'a' or 'A', while scan code 71 has '7' in
    // both.
    const KeyMeaning& meaning = key_meanings[static_cast<std::size_t>(scan_code)];
    return shift ? meaning.shifted : meaning.plain;
}

}  // namespace tinydesk

/*
 * Text helpers that convert, cut, search, replace and pad, each working only on its arguments with
 * no shared state. Positions and field numbers count from 1, and a request that cannot be met
 * gives 0 or an empty text instead of an error.
 */
#include "tinydesk/text.h"

#include <cctype>
#include <cstdio>

namespace tinydesk {

void text_assign(Text& text, const Text& value) { text = value; }

bool text_equal(const Text& a, const Text& b) { return a == b; }

Text text_from_int(std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters and a terminator.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    return digits;
}

// Reading stops at the first character that is not a digit, so "12ab" gives 12 and a text without
// leading digits gives 0.
std::int32_t text_to_int(const Text& text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::uint32_t value = 0;  // wraps like a 32-bit integer
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        // Unsigned arithmetic keeps the overflow defined: "4294967295" comes out as -1.
        value = value * 10u + static_cast<std::uint32_t>(text[at++] - '0');
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

Text text_field(const Text& text, int index, const Text& separator) {
    if (index < 1) return {};
    // An empty separator would be found at every position without moving forward, so the whole
    // text counts as field 1.
    if (separator.empty()) return index == 1 ? text : Text{};
    std::size_t start = 0;
    // For field 3 of "a,b,,d", start moves to 2 and then 4, where the next separator stands, so
    // the field is empty.
    for (int field = 1; field < index; ++field) {
        const std::size_t found = text.find(separator, start);
        if (found == Text::npos) return {};
        start = found + separator.size();
    }
    const std::size_t end = text.find(separator, start);
    return text.substr(start, end == Text::npos ? Text::npos : end - start);
}

Text text_bin(std::int64_t value) {
    // A negative value is shown in two's complement, so -1 gives 64 ones.
    auto bits = static_cast<std::uint64_t>(value);
    if (bits == 0) return "0";
    Text digits;
    for (; bits != 0; bits >>= 1) digits.insert(digits.begin(), (bits & 1) ? '1' : '0');
    return digits;
}

Text text_left(const Text& text, int count) {
    if (count <= 0) return {};
    return text.substr(0, static_cast<std::size_t>(count));
}

Text text_right(const Text& text, int count) {
    if (count <= 0) return {};
    const auto n = static_cast<std::size_t>(count);
    return n >= text.size() ? text : text.substr(text.size() - n);
}

int text_len(const Text& text) { return static_cast<int>(text.size()); }

// Only spaces are trimmed; tabs and line ends stay.
Text text_trim(const Text& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == Text::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int text_find(const Text& text, const Text& what, int start) {
    if (what.empty()) return 0;
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    // A start beyond the end finds nothing.
    const std::size_t found = from > text.size() ? Text::npos : text.find(what, from);
    return found == Text::npos ? 0 : static_cast<int>(found) + 1;
}

Text text_replace(const Text& text, const Text& what, const Text& with) {
    if (what.empty()) return text;
    Text result;
    std::size_t at = 0;
    // The search resumes behind the match in the source, so inserted text is never searched again:
    // replacing "aa" in "aaa" by "b" gives "ba".
    for (std::size_t found; (found = text.find(what, at)) != Text::npos; at = found + what.size())
        result.append(text, at, found - at).append(with);
    return result.append(text, at, Text::npos);
}

// The result has exactly `length` characters: a longer text is cut, and only the first character
// of `pad` is used.
Text text_pad_right(const Text& text, int length, const Text& pad) {
    if (length <= 0) return {};
    const auto size = static_cast<std::size_t>(length);
    if (text.size() >= size) return text.substr(0, size);
    return text + Text(size - text.size(), pad.empty() ? ' ' : pad[0]);
}

}  // namespace tinydesk

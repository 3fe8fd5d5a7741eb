// Text facility: single-byte texts and their operations.
#pragma once

#include <cstdint>

#include "tinydesk/types.h"

namespace tinydesk {

void text_assign(Text& text, const Text& value);
bool text_equal(const Text& a, const Text& b);

// Decimal digits of a value.
Text text_from_int(std::int64_t value);

// The leading decimal integer of a text ("+1" and "-1" included), 0 when none.
std::int32_t text_to_int(const Text& text);

// Field `index` (from 1) of a text cut at `separator`; empty past the last.
Text text_field(const Text& text, int index, const Text& separator);

// Base-2 digits of a value, without leading zeros ("0" for 0).
Text text_bin(std::int64_t value);

Text text_left(const Text& text, int count);
Text text_right(const Text& text, int count);
int text_len(const Text& text);
// The text cut or filled on the right to `length` bytes, filled with the
// first byte of `fill` (a space when it is empty).
Text text_pad_right(const Text& text, int length, const Text& fill = " ");

}  // namespace tinydesk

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

// The text without its leading and trailing spaces; tabs and other blanks stay.
Text text_trim(const Text& text);

// Where `what` first stands in the text at or after position `start` (the
// first character is 1; a start below 1 counts as 1). 0 when it does not, or
// when `what` is empty.
int text_find(const Text& text, const Text& what, int start = 1);

// Every `what` replaced by `with`, from left to right, a replacement never
// read again; an empty `what` changes nothing.
Text text_replace(const Text& text, const Text& what, const Text& with);

// The text cut or padded on the right to `length` characters, padding with
// the first character of `pad` (a space when it is empty).
Text text_pad_right(const Text& text, int length, const Text& pad = " ");

}  // namespace tinydesk

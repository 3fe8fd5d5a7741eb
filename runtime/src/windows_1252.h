// Texts are Windows-1252 bytes (Text); the desktop, fonts and the log speak
// Unicode. The one table between them.
#pragma once

#include <cstdint>
#include <string>

#include "tinydesk/types.h"

namespace tinydesk {

// The Unicode code point of a Windows-1252 byte. The five bytes the code page
// leaves undefined stand for the control characters of the same number, as
// Windows has them.
std::uint32_t code_point_of_byte(unsigned char byte);

// Windows-1252 text as UTF-8, ending at the text's first NUL.
std::string utf8_from_text(const Text& text);

}  // namespace tinydesk

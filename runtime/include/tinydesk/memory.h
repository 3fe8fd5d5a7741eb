// Memory facility: zero-filled blocks of bytes, read and written a byte or a
// 16-bit word at a time by address.
#pragma once

#include <cstdint>

namespace tinydesk {

// A new block of `size` bytes, every byte 0. A block that cannot be had (no
// memory, or a size below 1) ends the program through the end routine, with
// one line on standard error: the answer is never null.
std::uint8_t* memory_alloc(std::int64_t size);
// Frees a block by the address memory_alloc gave; any other address does
// nothing. The end routine frees every block left.
void memory_free(std::uint8_t* block);
// The byte at the address, 0 when it lies in no block.
int memory_read_byte(const std::uint8_t* address);
// Stores the low 8 bits of the value; nothing when the address lies in no block.
void memory_write_byte(std::uint8_t* address, int value);
// Stores the low 16 bits of the value, low byte first; nothing when the two
// bytes do not both lie in one block.
void memory_write_word(std::uint8_t* address, int value);

}  // namespace tinydesk

// Memory facility: zero-filled blocks of bytes reached by address.
#pragma once

#include <cstdint>

namespace tinydesk {

// An address inside a block: the block's start plus an offset.
using Address = std::uintptr_t;

// A block of `size` zero bytes: its address, or 0 when it cannot be had
// (a size below 1, or not enough memory).
Address memory_alloc(std::int64_t size);

// Frees the block that starts at the address; any other address does nothing.
void memory_free(Address block);

// The byte at the address (0..255); 0 outside every block.
int memory_read_byte(Address address);

// The low 8 bits of the value at the address, the low 16 bits of it little-
// endian at the address and the one after. Writes that would reach outside
// every block do nothing.
void memory_write_byte(Address address, int value);
void memory_write_word(Address address, int value);

}  // namespace tinydesk

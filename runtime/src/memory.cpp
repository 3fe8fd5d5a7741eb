#include "tinydesk/memory.h"

#include <cstdlib>
#include <map>

#include "backend/backend.h"
#include "ending.h"

namespace tinydesk {

namespace {
std::map<Address, std::size_t> blocks;  // start -> size
// Programs write a block word after word: the last block found is tried first.
Address last_start = 0;
std::size_t last_size = 0;

// The start of the block holding [address, address + length), or 0.
Address block_holding(Address address, std::size_t length) {
    if (address - last_start < last_size && last_size - (address - last_start) >= length) return last_start;
    auto found = blocks.upper_bound(address);
    if (found == blocks.begin()) return 0;
    --found;
    const std::size_t offset = address - found->first;
    if (offset >= found->second || found->second - offset < length) return 0;
    last_start = found->first;
    last_size = found->second;
    return last_start;
}
}  // namespace

Address memory_alloc(std::int64_t size) {
    if (size < 1 || !backend().may_start("memory")) return 0;
    void* block = std::calloc(static_cast<std::size_t>(size), 1);
    if (block == nullptr) return 0;
    const auto start = reinterpret_cast<Address>(block);
    blocks[start] = static_cast<std::size_t>(size);
    return start;
}

void memory_free(Address block) {
    const auto found = blocks.find(block);
    if (found == blocks.end()) return;
    if (last_start == block) last_start = last_size = 0;
    blocks.erase(found);
    std::free(reinterpret_cast<void*>(block));
}

int memory_read_byte(Address address) {
    if (block_holding(address, 1) == 0) return 0;
    return *reinterpret_cast<const unsigned char*>(address);
}

void memory_write_byte(Address address, int value) {
    if (block_holding(address, 1) == 0) return;
    *reinterpret_cast<unsigned char*>(address) = static_cast<unsigned char>(value);
}

void memory_write_word(Address address, int value) {
    if (block_holding(address, 2) == 0) return;
    auto* at = reinterpret_cast<unsigned char*>(address);
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

// The end routine's step: every block still allocated is freed.
void release_memory() {
    while (!blocks.empty()) memory_free(blocks.begin()->first);
}

}  // namespace tinydesk

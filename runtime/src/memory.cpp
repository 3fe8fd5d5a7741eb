#include "tinydesk/memory.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <new>

#include "backend/backend.h"
#include "ending.h"
#include "journal.h"

namespace tinydesk {

namespace {
struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};
// By address, so that an address can be found in the block holding it.
std::map<std::uintptr_t, Block> blocks;
// The block found last: programs write a block's bytes one after another.
std::uintptr_t last_start = 0;
std::size_t last_size = 0;

// Whether `count` bytes from the address lie in one block.
bool in_a_block(const std::uint8_t* address, std::size_t count) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (at - last_start >= last_size || count > last_size - (at - last_start)) {
        auto found = blocks.upper_bound(at);
        if (found == blocks.begin()) return false;
        --found;
        last_start = found->first;
        last_size = found->second.size;
    }
    const std::uintptr_t offset = at - last_start;
    return offset < last_size && count <= last_size - offset;
}
}  // namespace

std::uint8_t* memory_alloc(std::int64_t size) {
    std::uint8_t* bytes = nullptr;
    if (size > 0 && backend().may_start("memory") && static_cast<std::uint64_t>(size) <= SIZE_MAX)
        bytes = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]();
    if (bytes == nullptr) {
        // Programs write through their blocks without looking: going on would crash.
        std::fprintf(stderr, "tinydesk: a memory block of %lld bytes cannot be had; the program ends\n",
                     static_cast<long long>(size));
        journal("memory_refused", {{"size", size}});
        end_program("out of memory");
    }
    blocks[reinterpret_cast<std::uintptr_t>(bytes)] = Block{std::unique_ptr<std::uint8_t[]>(bytes), static_cast<std::size_t>(size)};
    return bytes;
}

void memory_free(std::uint8_t* block) {
    if (blocks.erase(reinterpret_cast<std::uintptr_t>(block)) != 0) last_size = 0;
}

int memory_read_byte(const std::uint8_t* address) {
    return in_a_block(address, 1) ? *address : 0;
}

void memory_write_byte(std::uint8_t* address, int value) {
    if (in_a_block(address, 1)) *address = static_cast<std::uint8_t>(value);
}

void memory_write_word(std::uint8_t* address, int value) {
    if (!in_a_block(address, 2)) return;
    address[0] = static_cast<std::uint8_t>(value);
    address[1] = static_cast<std::uint8_t>(static_cast<unsigned>(value) >> 8);
}

void release_memory() {
    blocks.clear();
    last_size = 0;
}

}  // namespace tinydesk

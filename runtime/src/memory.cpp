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

// Programs write a block word after word: the block found last is tried
// first (tangent-tone writes 6.6 million words into one block).
std::uintptr_t last_start = 0;
std::size_t last_size = 0;
const Block* last_found = nullptr;

// Whether [at, at + count) lies in the block. An address below the start
// wraps to a huge offset and fails the first test.
inline bool holds(std::uintptr_t start, std::size_t size, std::uintptr_t at, std::size_t count) {
    return at - start <= size - count && count <= size;
}

// The block that holds `count` bytes from the address, or nullptr, looked up.
[[gnu::noinline]] const Block* find_block_holding(std::uintptr_t at, std::size_t count) {
    auto found = blocks.upper_bound(at);
    if (found == blocks.begin()) return nullptr;
    --found;
    if (!holds(found->first, found->second.size, at, count)) return nullptr;
    last_start = found->first;
    last_size = found->second.size;
    last_found = &found->second;
    return last_found;
}

// The same, the block found last tried first.
inline const Block* block_holding(const std::uint8_t* address, std::size_t count) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (last_found != nullptr && holds(last_start, last_size, at, count)) return last_found;
    return find_block_holding(at, count);
}

void forget_last_found() {
    last_start = 0;
    last_size = 0;
    last_found = nullptr;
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
    if (blocks.erase(reinterpret_cast<std::uintptr_t>(block)) != 0) forget_last_found();
}

int memory_read_byte(const std::uint8_t* address) {
    return block_holding(address, 1) != nullptr ? *address : 0;
}

void memory_write_byte(std::uint8_t* address, int value) {
    if (block_holding(address, 1) != nullptr) *address = static_cast<std::uint8_t>(value);
}

void memory_write_word(std::uint8_t* address, int value) {
    if (block_holding(address, 2) == nullptr) return;
    address[0] = static_cast<std::uint8_t>(value);
    address[1] = static_cast<std::uint8_t>(static_cast<unsigned>(value) >> 8);
}

void release_memory() {
    blocks.clear();
    forget_last_found();
}

}  // namespace tinydesk

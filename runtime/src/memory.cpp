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

// The block that holds `count` bytes from the address, or nullptr.
const Block* block_holding(const std::uint8_t* address, std::size_t count) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    auto found = blocks.upper_bound(at);
    if (found == blocks.begin()) return nullptr;
    --found;
    const std::uintptr_t offset = at - found->first;
    return offset < found->second.size && count <= found->second.size - offset ? &found->second : nullptr;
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

void memory_free(std::uint8_t* block) { blocks.erase(reinterpret_cast<std::uintptr_t>(block)); }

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

void release_memory() { blocks.clear(); }

}  // namespace tinydesk

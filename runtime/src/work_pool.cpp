#include "work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <immintrin.h>

namespace tinydesk {

namespace {

using Work = std::function<void(int, int)>;

// Ranges this small are not worth waking a worker for; more of them than
// threads lets a thread that finishes early take another.
constexpr int pieces_per_thread = 4;

// What a thread needs to work on one call's ranges, copied while the pool's
// lock is held, so a thread that wakes late never mixes two calls.
struct Job {
    const Work* work = nullptr;
    int count = 0;
    int pieces = 0;
    std::uint32_t generation = 0;

    int first_of(int piece) const { return static_cast<int>(static_cast<long long>(count) * piece / pieces); }
};

class WorkPool {
public:
    WorkPool() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        threads = static_cast<int>(cores);
        done = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(threads) * pieces_per_thread);
        for (unsigned k = 1; k < cores; ++k) std::thread([this] { serve(); }).detach();
    }

    void run(int count, const Work& work, const Work* then) {
        const int pieces = std::min(count, threads * pieces_per_thread);
        if (threads == 1 || pieces <= 1) {
            work(0, count);
            if (then) (*then)(0, count);
            return;
        }
        Job current;
        {
            std::lock_guard<std::mutex> hold(lock);
            for (int piece = 0; piece < pieces; ++piece) done[piece].store(false, std::memory_order_relaxed);
            job = {&work, count, pieces, job.generation + 1};
            pieces_done = 0;
            next_ticket.store(ticket(job.generation, 0), std::memory_order_release);
            current = job;
        }
        // One worker woken here, and it wakes the others (see serve): each
        // wake costs the waker a system call, and the caller has ranges to plot.
        wake.notify_one();
        int mine = 0;
        if (then) {
            // Each range in its turn: work on it if no one has taken it yet
            // (the ranges are taken in order), or wait for the thread that has.
            for (int piece = 0; piece < pieces; ++piece) {
                for (int spins = 1; !done[piece].load(std::memory_order_acquire); ++spins) {
                    if (next_piece() <= piece && take_piece(current)) {
                        ++mine;
                    } else if (spins % 64 != 0) {
                        _mm_pause();
                    } else {
                        std::this_thread::yield();  // the thread it waits for may want this core
                    }
                }
                (*then)(current.first_of(piece), current.first_of(piece + 1));
            }
        } else {
            while (take_piece(current)) ++mine;
        }
        std::unique_lock<std::mutex> hold(lock);
        pieces_done += mine;
        finished.wait(hold, [&] { return pieces_done == pieces; });
        job.work = nullptr;
    }

private:
    // The call's generation and the next range not yet taken, in one word:
    // a thread still holding an earlier call can never take a range of this one.
    static std::uint64_t ticket(std::uint32_t generation, int piece) {
        return static_cast<std::uint64_t>(generation) << 32 | static_cast<std::uint32_t>(piece);
    }

    int next_piece() const { return static_cast<int>(next_ticket.load(std::memory_order_relaxed) & 0xffffffffu); }
    // The same for a call a thread holds: past its last range once the pool has moved on.
    int next_piece_of(const Job& current) const {
        const std::uint64_t seen = next_ticket.load(std::memory_order_relaxed);
        return seen >> 32 == current.generation ? static_cast<int>(seen & 0xffffffffu) : current.pieces;
    }

    // Works one range of the call not yet taken; false when none is left or
    // the call is no longer the pool's.
    bool take_piece(const Job& current) {
        std::uint64_t seen = next_ticket.load(std::memory_order_acquire);
        int piece;
        do {
            piece = static_cast<int>(seen & 0xffffffffu);
            if (seen >> 32 != current.generation || piece >= current.pieces) return false;
        } while (!next_ticket.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel));
        (*current.work)(current.first_of(piece), current.first_of(piece + 1));
        done[piece].store(true, std::memory_order_release);
        return true;
    }

    void serve() {
        std::uint32_t seen = 0;
        for (;;) {
            Job current;
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [&] { return job.generation != seen && job.work != nullptr; });
                current = job;
                seen = job.generation;
            }
            // Two more for each one woken while ranges are left: all are up
            // within a few wakes' time, none of them waiting for one waker.
            if (next_piece_of(current) < current.pieces) {
                wake.notify_one();
                wake.notify_one();
            }
            int mine = 0;
            while (take_piece(current)) ++mine;
            if (mine == 0) continue;
            // The call cannot have ended: it waits for these ranges.
            std::lock_guard<std::mutex> hold(lock);
            pieces_done += mine;
            if (pieces_done == job.pieces) finished.notify_one();
        }
    }

    int threads = 1;
    std::mutex lock;
    std::condition_variable wake, finished;
    Job job;  // the call being worked on; its work is null between calls
    int pieces_done = 0;
    std::atomic<std::uint64_t> next_ticket{0};
    std::unique_ptr<std::atomic<bool>[]> done;  // each range's work finished
};

WorkPool& pool() {
    // Never destroyed: its threads wait for work until the process ends.
    static WorkPool* const the_pool = new WorkPool;
    return *the_pool;
}

}  // namespace

void share_out(int count, const Work& work) {
    if (count <= 0) return;
    pool().run(count, work, nullptr);
}

void share_out(int count, const Work& work, const Work& then) {
    if (count <= 0) return;
    pool().run(count, work, &then);
}

}  // namespace tinydesk

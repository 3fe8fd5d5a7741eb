#include "work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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
        {
            std::lock_guard<std::mutex> hold(lock);
            job = &work;
            job_count = count;
            job_pieces = pieces;
            for (int piece = 0; piece < pieces; ++piece) done[piece].store(false, std::memory_order_relaxed);
            next_piece.store(0);
            pieces_done = 0;
            ++generation;
        }
        wake.notify_all();
        int mine = 0;
        if (then) {
            // Each range in its turn: work on it if no one has taken it yet
            // (the ranges are taken in order), or wait for the thread that has.
            for (int piece = 0; piece < pieces; ++piece) {
                for (int spins = 1; !done[piece].load(std::memory_order_acquire); ++spins) {
                    if (next_piece.load(std::memory_order_relaxed) <= piece && take_piece()) {
                        ++mine;
                    } else if (spins % 64 != 0) {
                        _mm_pause();
                    } else {
                        std::this_thread::yield();  // the thread it waits for may want this core
                    }
                }
                (*then)(first_of(piece), first_of(piece + 1));
            }
        } else {
            while (take_piece()) ++mine;
        }
        std::unique_lock<std::mutex> hold(lock);
        pieces_done += mine;
        finished.wait(hold, [&] { return pieces_done == job_pieces; });
        job = nullptr;
    }

private:
    int first_of(int piece) const {
        return static_cast<int>(static_cast<long long>(job_count) * piece / job_pieces);
    }

    // Works one range not yet taken; false when none is left.
    bool take_piece() {
        if (next_piece.load(std::memory_order_relaxed) >= job_pieces) return false;
        const int piece = next_piece.fetch_add(1);
        if (piece >= job_pieces) return false;
        (*job)(first_of(piece), first_of(piece + 1));
        done[piece].store(true, std::memory_order_release);
        return true;
    }

    void serve() {
        unsigned seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [&] { return generation != seen && job != nullptr; });
                seen = generation;
            }
            int mine = 0;
            while (take_piece()) ++mine;
            std::lock_guard<std::mutex> hold(lock);
            pieces_done += mine;
            if (pieces_done == job_pieces) finished.notify_one();
        }
    }

    int threads = 1;
    std::mutex lock;
    std::condition_variable wake, finished;
    const Work* job = nullptr;
    int job_count = 0;
    int job_pieces = 0;
    std::atomic<int> next_piece{0};
    std::unique_ptr<std::atomic<bool>[]> done;  // each range's work finished
    int pieces_done = 0;
    unsigned generation = 0;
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

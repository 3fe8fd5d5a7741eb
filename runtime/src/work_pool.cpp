#include "work_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tinydesk {

namespace {

// Ranges this small are not worth waking a worker for.
constexpr int pieces_per_thread = 4;

class WorkPool {
public:
    WorkPool() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned k = 1; k < cores; ++k) std::thread([this] { serve(); }).detach();
        threads = static_cast<int>(cores);
    }

    void run(int count, const std::function<void(int, int)>& work) {
        const int pieces = std::min(count, threads * pieces_per_thread);
        if (threads == 1 || pieces <= 1) {
            work(0, count);
            return;
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            job = &work;
            job_count = count;
            job_pieces = pieces;
            next_piece.store(0);
            pieces_done = 0;
            ++generation;
        }
        wake.notify_all();
        const int mine = take_pieces();
        std::unique_lock<std::mutex> hold(lock);
        pieces_done += mine;
        finished.wait(hold, [&] { return pieces_done == job_pieces; });
        job = nullptr;
    }

private:
    int take_pieces() {
        int done = 0;
        for (;;) {
            const int piece = next_piece.fetch_add(1);
            if (piece >= job_pieces) return done;
            const long long first = static_cast<long long>(job_count) * piece / job_pieces;
            const long long end = static_cast<long long>(job_count) * (piece + 1) / job_pieces;
            (*job)(static_cast<int>(first), static_cast<int>(end));
            ++done;
        }
    }

    void serve() {
        unsigned seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [&] { return generation != seen && job != nullptr; });
                seen = generation;
            }
            const int mine = take_pieces();
            std::lock_guard<std::mutex> hold(lock);
            pieces_done += mine;
            if (pieces_done == job_pieces) finished.notify_one();
        }
    }

    int threads = 1;
    std::mutex lock;
    std::condition_variable wake, finished;
    const std::function<void(int, int)>* job = nullptr;
    int job_count = 0;
    int job_pieces = 0;
    std::atomic<int> next_piece{0};
    int pieces_done = 0;
    unsigned generation = 0;
};

}  // namespace

void share_out(int count, const std::function<void(int first, int end)>& work) {
    if (count <= 0) return;
    // Never destroyed: its threads wait for work until the process ends.
    static WorkPool* pool = new WorkPool;
    pool->run(count, work);
}

}  // namespace tinydesk

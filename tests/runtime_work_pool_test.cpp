// Work shared out among the cores: every index worked once, the plot's ranges
// in order after their work, over many calls in quick succession (a thread
// that wakes late for one call must never take part of the next).
#include <gtest/gtest.h>

#include <vector>

#include "tinydesk/program.h"
#include "work_pool.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_work_pool_test", "tests", DrawingVariant::none};

TEST(WorkPool, ManyCallsInARowEachWorkEveryIndexOnceAndThenInOrder) {
    for (int call = 0; call < 20000; ++call) {
        const int count = 1 + call % 97;
        std::vector<int> worked(count, 0);
        const auto work = [&](int first, int end) {
            for (int k = first; k < end; ++k) ++worked[k];
        };
        if (call % 2 == 0) {
            share_out(count, work);
        } else {
            int next = 0;
            share_out(count, work, [&](int first, int end) {
                ASSERT_EQ(first, next) << "call " << call;
                ASSERT_LT(first, end);
                for (int k = first; k < end; ++k) ASSERT_EQ(worked[k], 1) << "call " << call << " index " << k;
                next = end;
            });
            ASSERT_EQ(next, count) << "call " << call;
        }
        for (int k = 0; k < count; ++k) ASSERT_EQ(worked[k], 1) << "call " << call << " index " << k;
    }
}

TEST(WorkPool, NothingToShare) {
    bool called = false;
    share_out(0, [&](int, int) { called = true; });
    share_out(-3, [&](int, int) { called = true; }, [&](int, int) { called = true; });
    EXPECT_FALSE(called);
}

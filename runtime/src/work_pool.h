// Work shared out among the processor's cores.
#pragma once

#include <functional>

namespace tinydesk {

// Calls work(first, end) for ranges that together cover 0..count, on the
// calling thread and on worker threads started once, and returns when all
// are done. The ranges are independent: the work must not depend on which
// thread does which.
void share_out(int count, const std::function<void(int first, int end)>& work);

// The same, and then(first, end) on the calling thread for the same ranges
// in order, each as soon as its work is done, while the later ranges are
// still being worked on.
void share_out(int count, const std::function<void(int first, int end)>& work,
               const std::function<void(int first, int end)>& then);

}  // namespace tinydesk

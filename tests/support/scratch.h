// A folder of the test process's own for files its tests write.
#pragma once

#include <filesystem>
#include <string>

namespace tinydesk_test {

// TMPDIR/tinydesk-NAME-PID, made on the first call and the same afterwards.
std::filesystem::path scratch_folder(const std::string& name);

}  // namespace tinydesk_test

#include "scratch.h"

#include <unistd.h>

namespace tinydesk_test {

std::filesystem::path scratch_folder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tinydesk-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace tinydesk_test

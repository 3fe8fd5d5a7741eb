/*
 * Makes folders under the system's temporary directory, either named by process number and left in
 * place, or unique and deleted with their owner.
 */
#include "scratch.h"

#include <stdlib.h>
#include <unistd.h>

namespace tinydesk_test {

std::filesystem::path scratch_folder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tinydesk-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

TemporaryFolder::TemporaryFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("tinydesk-" + name + "-XXXXXX")).string();
    // mkdtemp writes the unique name over the X's in pattern itself.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace tinydesk_test

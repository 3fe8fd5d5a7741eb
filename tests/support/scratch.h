// A folder of the test process's own for files its tests write.
#pragma once

#include <filesystem>
#include <string>

namespace tinydesk_test {

// TMPDIR/tinydesk-NAME-PID, made on the first call and the same afterwards.
std::filesystem::path scratch_folder(const std::string& name);

// A fresh folder, TMPDIR/tinydesk-NAME-XXXXXX, removed with all it holds when
// the object goes (an empty path when none could be made).
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& name);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace tinydesk_test

#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tinydesk {

std::FILE* open_regular_file(const Text& path, bool writing) {
    // O_NONBLOCK lets the open of a pipe return at once; it is taken off again
    // once the file is known to be a regular one.
    const int flags = writing ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    const int descriptor = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    std::FILE* stream = fdopen(descriptor, writing ? "wb" : "rb");
    if (stream == nullptr) ::close(descriptor);
    return stream;
}

}  // namespace tinydesk

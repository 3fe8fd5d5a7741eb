// Images saved as files: PNG through libpng and zlib.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "image_record.h"
#include "journal.h"
#include "png_write.h"
#include "tinydesk/image.h"

namespace tinydesk {

namespace {
bool png_registered = false;

// The file is written beside its final name and then put in its place, so an
// old file of that name (or a link by that name) is replaced, never written
// through, and a failed write leaves it as it was.
bool save_png(const PixelBuffer& picture, const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return false;
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        close(descriptor);
        std::remove(temporary.c_str());
        return false;
    }
    bool written = write_png_to(file, picture, {9, true, true});
    // The new file gets the permissions any file the program creates would get.
    const mode_t mask = umask(0);
    umask(mask);
    written = fchmod(fileno(file), 0666 & ~mask) == 0 && written;
    written = std::fclose(file) == 0 && written;
    written = written && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) std::remove(temporary.c_str());
    return written;
}
}  // namespace

void image_register_png_encoder() { png_registered = true; }

int image_save(int number, const Text& path, int format) {
    const PixelBuffer* picture = image_picture(number);
    if (picture == nullptr || picture->empty() || path.empty()) return 0;
    if (format != image_format_png || !png_registered) return 0;
    if (!save_png(*picture, path)) return 0;
    journal("file_written", {{"path", path}, {"format", "png"}});
    return 1;
}

}  // namespace tinydesk

/*
 * Plays camera frames in virtual time, either read from a folder up front or drawn on demand. load
 * fills frames_ once; after that connect and start set the deadline next_, which next_due reports
 * and take_frame tests against the clock. taken_ picks the frame and goes back to 0 at each
 * disconnect, so a new connection begins the sequence again. start has no effect before a
 * successful connect.
 */
#include "backend/headless_camera.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "journal.h"
#include "png_write.h"

namespace tinydesk {

namespace {

// A file shorter than a full frame is accepted and gives a shorter frame; only one above the limit
// is refused.
bool read_raw(const std::filesystem::path& path, std::vector<std::uint8_t>& frame, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read '" + path.string() + "'";
        return false;
    }
    frame.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (frame.size() > camera_frame_bytes) {
        error = "'" + path.string() + "' holds more than 320 x 240 x 3 bytes";
        return false;
    }
    return true;
}

// The picture's pixels as blue, green, red, rows top down, cut to 320 x 240.
bool read_picture(const std::filesystem::path& path, std::vector<std::uint8_t>& frame, std::string& error) {
    PixelBuffer picture;
    if (!read_png(path.string(), picture, error)) {
        error = "cannot read '" + path.string() + "': " + error;
        return false;
    }
    const int width = std::min(picture.width, camera_width);
    const int height = std::min(picture.height, camera_height);
    frame.clear();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel = picture.at(x, y);
            frame.insert(frame.end(), pixel, pixel + 3);
        }
    }
    return true;
}

}  // namespace

bool HeadlessCamera::load(const std::string& folder, std::string& error) {
    frames_.clear();
    if (folder.empty()) return true;
    std::error_code failure;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // A folder that cannot be opened gives an end iterator, so the loop above runs no times and
    // the reason is found here.
    if (failure) {
        error = "TINYDESK_CAMERA: cannot read the folder '" + folder + "': " + failure.message();
        return false;
    }
    // Directory order is unspecified, so sorting makes runs repeatable. Names compare as text:
    // frame10.png comes before frame2.png.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::vector<std::uint8_t> frame;
        const bool png = file.extension() == ".png" || file.extension() == ".PNG";
        if (!(png ? read_picture(file, frame, error) : read_raw(file, frame, error))) {
            error = "TINYDESK_CAMERA: " + error;
            return false;
        }
        frames_.push_back(std::move(frame));
    }
    if (frames_.empty()) {
        error = "TINYDESK_CAMERA: the folder '" + folder + "' holds no frames";
        return false;
    }
    return true;
}

bool HeadlessCamera::connect(int index) {
    disconnect();
    connected_ = !failing_ && index == 0;
    journal("camera_connect", {{"index", index}, {"connected", connected_}});
    return connected_;
}

void HeadlessCamera::start(int period_ms) {
    if (!connected_) return;
    // A period of 0 would read as no preview, and a negative one could not move next_ past the
    // clock in take_frame.
    period_ = static_cast<Ticks>(std::max(period_ms, 1)) * ticks_per_ms;
    next_ = clock_() + period_;
}

Ticks HeadlessCamera::next_due() { return connected_ && period_ > 0 ? next_ : no_deadline; }

bool HeadlessCamera::take_frame(std::vector<std::uint8_t>& frame) {
    // With a period of 100 ms and next_ at 100, a look at 350 gives one frame and moves next_ to
    // 400.
    if (!connected_ || period_ == 0 || clock_() < next_) return false;
    // One frame for each wake-up; periods slept through are skipped.
    while (next_ <= clock_()) next_ += period_;
    if (frames_.empty()) {
        synthetic_frame(taken_, frame);
    } else {
        frame = frames_[static_cast<std::size_t>(std::min<std::int64_t>(taken_, static_cast<std::int64_t>(frames_.size()) - 1))];
    }
    ++taken_;
    return true;
}

void HeadlessCamera::disconnect() {
    // Silent when nothing is connected, so the call at the top of connect logs only a connection
    // it really ends.
    if (connected_) journal("camera_disconnect", {{"frames", taken_}});
    connected_ = false;
    period_ = 0;
    taken_ = 0;
}

void HeadlessCamera::synthetic_frame(std::int64_t number, std::vector<std::uint8_t>& frame) const {
    frame.assign(camera_frame_bytes, 40);
    // The left edge wraps at 280: frame 69 starts at 276 and frame 70 at 0, so the square stays
    // inside the row.
    const int left = static_cast<int>(number * 4 % (camera_width - 40));
    for (int y = 100; y < 140; ++y) {
        std::fill_n(frame.begin() + (static_cast<std::ptrdiff_t>(y) * camera_width + left) * 3, 40 * 3, 255);
    }
}

}  // namespace tinydesk

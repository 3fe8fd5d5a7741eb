// The capture device: frames of 320 x 240 pixels, 3 bytes a pixel in the
// order blue, green, red, rows top down, at a pace the program sets. What a
// backend supplies for the video-capture module.
#pragma once

#include <cstdint>
#include <vector>

#include "backend/backend.h"

namespace tinydesk {

constexpr int camera_width = 320;
constexpr int camera_height = 240;
constexpr std::size_t camera_frame_bytes = camera_width * camera_height * 3;

class CameraDevice {
public:
    virtual ~CameraDevice() = default;

    // Connects capture driver `index` (0: the first): false when there is no
    // such device or it cannot give 320 x 240 frames; the log says why.
    virtual bool connect(int index) = 0;
    // From now on a frame is due every period_ms milliseconds.
    virtual void start(int period_ms) = 0;
    // When the next frame is due; no_deadline when none will come.
    virtual Ticks next_due() = 0;
    // Called once the clock has reached next_due(): the frame's valid bytes
    // (at most camera_frame_bytes) in `frame`, or false when no frame came.
    // A device that is lost on the way says so in the log and gives no more.
    virtual bool take_frame(std::vector<std::uint8_t>& frame) = 0;
    virtual void disconnect() = 0;
};

}  // namespace tinydesk

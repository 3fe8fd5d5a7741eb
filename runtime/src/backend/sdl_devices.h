// The real devices that the SDL backend hands out, each in a source of its own.
#pragma once

#include <functional>
#include <memory>

#include "backend/camera.h"
#include "backend/v4l2_capture.h"
#include "backend/wave_out.h"

namespace tinydesk {

std::unique_ptr<WaveOutDevice> make_sdl_wave_out();
// Capture driver N is /dev/videoN through `io` (nullptr: libv4l2's own calls),
// a frame taken each period by `clock`.
std::unique_ptr<CameraDevice> make_v4l2_camera(std::function<Ticks()> clock, std::unique_ptr<V4l2Io> io = nullptr);

}  // namespace tinydesk

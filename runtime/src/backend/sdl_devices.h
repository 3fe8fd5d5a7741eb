// The real devices that the SDL backend hands out, each in a source of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/camera.h"
#include "backend/v4l2_capture.h"
#include "backend/wave_out.h"

namespace tinydesk {

std::unique_ptr<WaveOutDevice> make_sdl_wave_out();

// Starts SDL's video on a display that shows something (X11, or Wayland when
// WAYLAND_DISPLAY is set; a driver that shows nothing only when the user
// chose it with SDL_VIDEODRIVER); answers why it cannot, empty once started.
std::string start_sdl_video();

// Keeps the sound library's own error lines off standard error.
void quiet_sound_library();
// Capture driver N is /dev/videoN through `io` (nullptr: libv4l2's own calls),
// a frame taken each period by `clock`.
std::unique_ptr<CameraDevice> make_v4l2_camera(std::function<Ticks()> clock, std::unique_ptr<V4l2Io> io = nullptr);

}  // namespace tinydesk

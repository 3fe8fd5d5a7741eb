// The real devices that the SDL backend hands out, each in a source of its own.
#pragma once

#include <functional>
#include <memory>

#include "backend/camera.h"
#include "backend/wave_out.h"

namespace tinydesk {

std::unique_ptr<WaveOutDevice> make_sdl_wave_out();
std::unique_ptr<CameraDevice> make_v4l2_camera(std::function<Ticks()> clock);

}  // namespace tinydesk

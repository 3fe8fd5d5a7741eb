// The real devices that the SDL backend hands out, each in a source of its own.
#pragma once

#include <memory>

#include "backend/wave_out.h"

namespace tinydesk {

std::unique_ptr<WaveOutDevice> make_sdl_wave_out();

}  // namespace tinydesk

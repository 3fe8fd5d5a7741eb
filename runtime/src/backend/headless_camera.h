// The capture device on the headless backend: frames in virtual time, one
// every period from the moment the preview starts. With TINYDESK_CAMERA=DIR
// they are the folder's files in name order (a .png file's pixels, any other
// file's raw bytes, at most 320 x 240 x 3 of them), the last one again once
// the folder is used up; otherwise a synthetic scene: a white 40 x 40 square
// crossing a dark grey field, 4 pixels further right each frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/camera.h"

namespace tinydesk {

class HeadlessCamera final : public CameraDevice {
public:
    // `failing`: no driver connects (TINYDESK_FAIL=camera).
    HeadlessCamera(bool failing, std::function<Ticks()> clock) : failing_(failing), clock_(std::move(clock)) {}

    // Reads the folder's frames (empty: the synthetic scene); false, with
    // the reason, when one cannot be read.
    bool load(const std::string& folder, std::string& error);

    bool connect(int index) override;
    void start(int period_ms) override;
    Ticks next_due() override;
    bool take_frame(std::vector<std::uint8_t>& frame) override;
    void disconnect() override;

private:
    void synthetic_frame(std::int64_t number, std::vector<std::uint8_t>& frame) const;

    bool failing_;
    std::function<Ticks()> clock_;
    std::vector<std::vector<std::uint8_t>> frames_;  // from the folder
    bool connected_ = false;
    Ticks period_ = 0;  // 0: not previewing
    Ticks next_ = 0;
    std::int64_t taken_ = 0;
};

}  // namespace tinydesk

// The capture device of the SDL backend: /dev/videoN through libv4l2, a
// frame taken each period, the newest one the camera has filled.
#include <cstdio>
#include <functional>
#include <string>

#include "backend/sdl_devices.h"
#include "backend/v4l2_capture.h"
#include "journal.h"

namespace tinydesk {

namespace {

class V4l2Camera final : public CameraDevice {
public:
    V4l2Camera(std::function<Ticks()> clock, std::unique_ptr<V4l2Io> io)
        : io_(std::move(io)), capture_(*io_), clock_(std::move(clock)) {}

    // A negative index never reaches the device, but the old connection is dropped either way. The
    // stream runs once this succeeds, yet no frame is due until start sets a period.
    bool connect(int index) override {
        disconnect();
        const std::string path = "/dev/video" + std::to_string(index);
        const std::string why = index >= 0 ? capture_.connect(path) : "no capture driver " + std::to_string(index);
        journal("camera_connect", {{"index", index}, {"connected", why.empty()}});
        if (!why.empty()) {
            std::fprintf(stderr, "tinydesk: no camera: %s\n", why.c_str());
            return false;
        }
        return true;
    }

    // A period of zero or less becomes 1 ms, because take_frame steps by it and reads 0 as not
    // started.
    void start(int period_ms) override {
        if (!capture_.streaming()) return;
        period_ = static_cast<Ticks>(period_ms > 0 ? period_ms : 1) * ticks_per_ms;
        next_ = clock_() + period_;
    }

    Ticks next_due() override { return capture_.streaming() && period_ > 0 ? next_ : no_deadline; }

    bool take_frame(std::vector<std::uint8_t>& frame) override {
        if (!capture_.streaming() || period_ == 0) return false;
        const Ticks now = clock_();
        // Missed periods are skipped, not made up, and the rhythm is kept: with a period of 40,
        // next_ at 100 and now at 190, next_ moves to 220 and one frame is taken.
        if (now < next_) return false;
        while (next_ <= now) next_ += period_;
        const bool taken = capture_.newest_frame(frame);
        // The stream can end after a frame was already copied, so the loss is told here while
        // taken may still be true.
        if (!capture_.lost().empty() && !told_lost_) {
            told_lost_ = true;
            journal("camera_lost", {{"why", capture_.lost()}});
            std::fprintf(stderr, "tinydesk: the camera is gone: %s\n", capture_.lost().c_str());
        }
        return taken;
    }

    void disconnect() override {
        capture_.disconnect();
        period_ = 0;
        told_lost_ = false;
    }

private:
    // Declared before capture_, which holds a reference to it and still calls through it in its
    // destructor; members are destroyed in reverse order.
    std::unique_ptr<V4l2Io> io_;
    V4l2Capture capture_;
    std::function<Ticks()> clock_;
    Ticks period_ = 0;
    Ticks next_ = 0;
    bool told_lost_ = false;
};

}  // namespace

std::unique_ptr<CameraDevice> make_v4l2_camera(std::function<Ticks()> clock, std::unique_ptr<V4l2Io> io) {
    return std::make_unique<V4l2Camera>(std::move(clock), io ? std::move(io) : make_libv4l2_io());
}

}  // namespace tinydesk

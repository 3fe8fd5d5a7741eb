// Frames from a V4L2 capture device through libv4l2, which converts whatever
// the camera sends into the 320 x 240 BGR24 frames asked for. The calls into
// the device go through V4l2Io, so that a test can play the device's part.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tinydesk {

// The device calls the capture makes; each answers as its libv4l2 call does
// (-1 or nullptr with errno set on failure).
class V4l2Io {
public:
    virtual ~V4l2Io() = default;
    virtual int open(const char* path) = 0;  // read-write, non-blocking
    virtual int close(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual void* map(int fd, std::size_t length, std::int64_t offset) = 0;
    virtual int unmap(void* address, std::size_t length) = 0;
};

// The real device calls: v4l2_open, v4l2_ioctl, v4l2_mmap and their kin.
std::unique_ptr<V4l2Io> make_libv4l2_io();

// One streaming capture: connect, then the newest frame whenever asked.
class V4l2Capture {
public:
    explicit V4l2Capture(V4l2Io& io) : io_(io) {}
    ~V4l2Capture() { disconnect(); }
    V4l2Capture(const V4l2Capture&) = delete;
    V4l2Capture& operator=(const V4l2Capture&) = delete;

    // Opens the device, asks for 320 x 240 BGR24, maps its buffers, queues
    // them and starts the stream. Answers why it could not (empty: streaming);
    // whatever was opened on the way is closed again.
    std::string connect(const std::string& path);
    // Takes every frame the device has filled since the last call and keeps
    // the newest in `frame` (its used bytes): false when none had come. A
    // failure other than "nothing yet" ends the stream: lost() says why.
    bool newest_frame(std::vector<std::uint8_t>& frame);
    const std::string& lost() const { return lost_; }
    bool streaming() const { return fd_ >= 0 && lost_.empty(); }
    // Stops the stream, unmaps the buffers and closes the device.
    void disconnect();

private:
    struct Mapped {
        void* address = nullptr;
        std::size_t length = 0;
    };
    std::string fail(const std::string& why);

    V4l2Io& io_;
    int fd_ = -1;
    bool stream_on_ = false;
    std::vector<Mapped> buffers_;
    std::string lost_;
};

}  // namespace tinydesk

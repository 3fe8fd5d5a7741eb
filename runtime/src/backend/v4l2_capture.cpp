/*
 * Streams frames from a video device through memory-mapped buffers shared with the driver.
 * Connecting negotiates the format, maps and queues the buffers and starts the stream; each
 * request for a frame then drains the filled buffers, copies out their bytes and queues them
 * again. The device calls go through an interface whose default implementation here forwards to
 * libv4l2. An error while connecting closes everything again, while an error during streaming only
 * records a reason, which stops further frames until the next connect.
 */
#include "backend/v4l2_capture.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "backend/camera.h"

namespace tinydesk {

namespace {

// A few buffers: the device fills one while we read another.
constexpr unsigned buffer_count = 4;

class Libv4l2Io final : public V4l2Io {
public:
    // Non-blocking, so that asking for a buffer when none is filled fails with EAGAIN instead of
    // waiting; newest_frame ends its loop on that.
    int open(const char* path) override { return v4l2_open(path, O_RDWR | O_NONBLOCK); }
    int close(int fd) override { return v4l2_close(fd); }
    int ioctl(int fd, unsigned long request, void* argument) override {
        int result;
        // A signal may interrupt the call before the device has answered.
        do {
            result = v4l2_ioctl(fd, request, argument);
        } while (result == -1 && errno == EINTR);
        return result;
    }
    void* map(int fd, std::size_t length, std::int64_t offset) override {
        void* address = v4l2_mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
        // MAP_FAILED is not a null pointer, so it is turned into the nullptr that callers test
        // for.
        return address == MAP_FAILED ? nullptr : address;
    }
    int unmap(void* address, std::size_t length) override { return v4l2_munmap(address, length); }
};

std::string error_text(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<V4l2Io> make_libv4l2_io() { return std::make_unique<Libv4l2Io>(); }

// The reason is built before this runs, so the calls made while disconnecting cannot change the
// errno text in it.
std::string V4l2Capture::fail(const std::string& why) {
    disconnect();
    return why;
}

std::string V4l2Capture::connect(const std::string& path) {
    disconnect();
    lost_.clear();
    fd_ = io_.open(path.c_str());
    if (fd_ < 0) return fail(path + ": " + std::strerror(errno));

    v4l2_capability capability{};
    if (io_.ioctl(fd_, VIDIOC_QUERYCAP, &capability) != 0) return fail(error_text("VIDIOC_QUERYCAP"));
    // When the driver fills device_caps, those describe the opened node; capabilities covers the
    // whole physical device, which may have other nodes.
    const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                                 : capability.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE)) return fail(path + " is not a video capture device");
    if (!(caps & V4L2_CAP_STREAMING)) return fail(path + " cannot stream");

    // libv4l2 converts the camera's own format, and scales where it must.
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = camera_width;
    format.fmt.pix.height = camera_height;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (io_.ioctl(fd_, VIDIOC_S_FMT, &format) != 0) return fail(error_text("VIDIOC_S_FMT"));
    const v4l2_pix_format& got = format.fmt.pix;
    // A driver may adjust the format and still report success, so the answer is compared with the
    // request. Rows must be packed at three bytes a pixel, because newest_frame copies a buffer as
    // one block; a row length of 0 is accepted as not stated.
    if (got.width != camera_width || got.height != camera_height || got.pixelformat != V4L2_PIX_FMT_BGR24 ||
        (got.bytesperline != 0 && got.bytesperline != camera_width * 3)) {
        return fail("the device refuses 320 x 240 BGR24 frames");
    }

    v4l2_requestbuffers request{};
    request.count = buffer_count;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (io_.ioctl(fd_, VIDIOC_REQBUFS, &request) != 0) return fail(error_text("VIDIOC_REQBUFS"));
    if (request.count == 0) return fail("the device gives no buffers");
    // The driver may grant more or fewer buffers than asked for, so the count it wrote back is
    // used.
    for (unsigned index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (io_.ioctl(fd_, VIDIOC_QUERYBUF, &buffer) != 0) return fail(error_text("VIDIOC_QUERYBUF"));
        void* address = io_.map(fd_, buffer.length, buffer.m.offset);
        if (address == nullptr) return fail(error_text("mmap"));
        // Recorded before queueing, so that a failure there still unmaps it. Its position equals
        // the driver's index, which newest_frame uses to find it.
        buffers_.push_back({address, buffer.length});
        if (io_.ioctl(fd_, VIDIOC_QBUF, &buffer) != 0) return fail(error_text("VIDIOC_QBUF"));
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (io_.ioctl(fd_, VIDIOC_STREAMON, &type) != 0) return fail(error_text("VIDIOC_STREAMON"));
    stream_on_ = true;
    return {};
}

bool V4l2Capture::newest_frame(std::vector<std::uint8_t>& frame) {
    if (!streaming()) return false;
    bool taken = false;
    // Filled buffers come out oldest first, each overwriting the last: with three waiting, the
    // third stays in frame and the fourth request ends with EAGAIN, returning true.
    for (;;) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (io_.ioctl(fd_, VIDIOC_DQBUF, &buffer) != 0) {
            if (errno == EAGAIN) return taken;
            // Unplugged, or the driver gave up: no more frames.
            lost_ = error_text("VIDIOC_DQBUF");
            return taken;
        }
        if (buffer.index >= buffers_.size()) {
            lost_ = "the device answered with a buffer it does not have";
            return taken;
        }
        // Never more than the buffer holds, nor more than a frame.
        const Mapped& mapped = buffers_[buffer.index];
        const std::size_t used = std::min<std::size_t>({buffer.bytesused, mapped.length, camera_frame_bytes});
        // A buffer marked as damaged is not copied but is still queued again below, or the device
        // would have one fewer to fill.
        if (!(buffer.flags & V4L2_BUF_FLAG_ERROR)) {
            const auto* bytes = static_cast<const std::uint8_t*>(mapped.address);
            frame.assign(bytes, bytes + used);
            taken = true;
        }
        // Only after the copy: once queued, the buffer belongs to the device, which may write over
        // it.
        if (io_.ioctl(fd_, VIDIOC_QBUF, &buffer) != 0) {
            lost_ = error_text("VIDIOC_QBUF");
            return taken;
        }
    }
}

// Does nothing when already closed, so connect, fail and the destructor can all call it. The
// stream stops before its buffers are unmapped, and the descriptor closes last. The reason in
// lost_ is kept until the next connect.
void V4l2Capture::disconnect() {
    if (fd_ < 0) return;
    if (stream_on_) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        io_.ioctl(fd_, VIDIOC_STREAMOFF, &type);
        stream_on_ = false;
    }
    for (const Mapped& mapped : buffers_) io_.unmap(mapped.address, mapped.length);
    buffers_.clear();
    io_.close(fd_);
    fd_ = -1;
}

}  // namespace tinydesk

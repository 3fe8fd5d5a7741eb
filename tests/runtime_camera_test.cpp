// The capture device: the V4L2 capture sequence driven by a fake device
// (open, format, buffers, stream on, dequeue, stream off, and a device that
// is missing, refuses the format or vanishes while streaming), and the
// headless camera's frames in virtual time, from a folder or its own scene.
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "backend/camera.h"
#include "backend/headless_camera.h"
#include "backend/sdl_devices.h"
#include "backend/v4l2_capture.h"
#include "scratch.h"
#include "tinydesk/program.h"

using tinydesk::DrawingVariant;
// Defined outside the unnamed namespace, because it is the definition of a variable that the
// tinydesk namespace declares.
const tinydesk::ProgramDescription tinydesk::program_description{"runtime_camera_test", "tests", DrawingVariant::none};

namespace {
namespace fs = std::filesystem;
using namespace tinydesk;

constexpr std::size_t full = camera_frame_bytes;
// The distance between the offsets that QUERYBUF hands out. It lets map turn an offset back into a
// buffer index: 0x200000 / 0x100000 is buffer 2.
constexpr std::int64_t buffer_spacing = 0x100000;

// A capture device that answers as a V4L2 driver behind libv4l2 does, and
// keeps a list of the calls made to it.
class FakeDevice final : public V4l2Io {
public:
    // What the device is like.
    bool present = true;
    // Both bits are set for a usable device; the failure cases below drop one at a time.
    std::uint32_t capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::uint32_t format = V4L2_PIX_FMT_BGR24;
    std::uint32_t width = 320, height = 240;
    unsigned buffer_count = 4;
    // 0 refuses nothing. Kept as an int, so the request is cast to int as well before they are
    // compared: codes with the top bit set turn negative on both sides alike.
    int fail_request = 0;       // an ioctl request that fails with EIO
    int vanish = 0;             // errno of every dequeue once set

    // What happened.
    std::vector<std::string> calls;
    // Raised by open and map, lowered by close and unmap. Back at 0 means that the capture gave
    // back what it took.
    int open_files = 0;
    int maps = 0;
    bool streaming = false;

    // The camera fills the next queued buffer with `bytes`, `used` of them valid.
    void fill(std::uint8_t value, std::uint32_t used, std::uint32_t flags = 0) {
        // A failed ASSERT leaves only this method; the calling test goes on, marked as failed.
        ASSERT_FALSE(queued_.empty()) << "no buffer queued";
        // The set is sorted, so the lowest queued index is filled first, whatever the order of
        // queueing. The buffer then leaves queued_ and can be filled again only after another
        // QBUF, which is how a buffer not given back would show.
        const unsigned index = *queued_.begin();
        queued_.erase(queued_.begin());
        std::fill(memory_[index].begin(), memory_[index].end(), value);
        filled_.push_back({index, used, flags});
    }

    int open(const char* path) override {
        calls.push_back(std::string("open ") + path);
        if (!present) {
            errno = ENOENT;
            return -1;
        }
        ++open_files;
        // An arbitrary descriptor; the other calls check that they get this same number back.
        return 7;
    }
    int close(int fd) override {
        calls.push_back("close");
        EXPECT_EQ(fd, 7);
        --open_files;
        return 0;
    }
    void* map(int fd, std::size_t length, std::int64_t offset) override {
        calls.push_back("map " + std::to_string(offset / buffer_spacing));
        EXPECT_EQ(fd, 7);
        const auto index = static_cast<std::size_t>(offset / buffer_spacing);
        // The length must be the one QUERYBUF reported and the offset must belong to a requested
        // buffer, else the map fails with a null pointer. The memory stays owned by memory_, so
        // unmap frees nothing and only counts.
        if (index >= memory_.size() || length != memory_[index].size()) return nullptr;
        ++maps;
        return memory_[index].data();
    }
    int unmap(void*, std::size_t) override {
        calls.push_back("unmap");
        --maps;
        return 0;
    }

    int ioctl(int fd, unsigned long request, void* argument) override {
        EXPECT_EQ(fd, 7);
        // Tested before the switch, so a refused request changes nothing in the device and is
        // listed as "refused" instead of by its name.
        if (static_cast<int>(request) == fail_request && fail_request != 0) {
            calls.push_back("refused");
            errno = EIO;
            return -1;
        }
        switch (request) {
            case VIDIOC_QUERYCAP: {
                calls.push_back("QUERYCAP");
                auto* caps = static_cast<v4l2_capability*>(argument);
                caps->capabilities = capabilities;
                return 0;
            }
            case VIDIOC_S_FMT: {
                auto* asked = static_cast<v4l2_format*>(argument);
                calls.push_back("S_FMT " + std::to_string(asked->fmt.pix.width) + "x" +
                                std::to_string(asked->fmt.pix.height) +
                                (asked->fmt.pix.pixelformat == V4L2_PIX_FMT_BGR24 ? " BGR24" : " other"));
                // The answer overwrites the request in the same struct and still reports success,
                // as a V4L2 driver may. The capture has to read the struct back to notice another
                // size or format.
                asked->fmt.pix.width = width;
                asked->fmt.pix.height = height;
                asked->fmt.pix.pixelformat = format;
                asked->fmt.pix.bytesperline = width * 3;
                return 0;
            }
            case VIDIOC_REQBUFS: {
                auto* request_buffers = static_cast<v4l2_requestbuffers*>(argument);
                calls.push_back("REQBUFS " + std::to_string(request_buffers->count));
                EXPECT_EQ(request_buffers->memory, V4L2_MEMORY_MMAP);
                // The driver may grant another number than was asked for, even 0. Each buffer is
                // 4096 bytes larger than a frame, so a test can report more valid bytes than a
                // frame holds.
                request_buffers->count = buffer_count;
                memory_.assign(buffer_count, std::vector<std::uint8_t>(full + 4096));
                return 0;
            }
            case VIDIOC_QUERYBUF: {
                auto* buffer = static_cast<v4l2_buffer*>(argument);
                calls.push_back("QUERYBUF " + std::to_string(buffer->index));
                buffer->length = static_cast<std::uint32_t>(memory_.at(buffer->index).size());
                buffer->m.offset = static_cast<std::uint32_t>(buffer->index * buffer_spacing);
                return 0;
            }
            case VIDIOC_QBUF: {
                auto* buffer = static_cast<v4l2_buffer*>(argument);
                calls.push_back("QBUF " + std::to_string(buffer->index));
                queued_.insert(buffer->index);
                return 0;
            }
            case VIDIOC_DQBUF: {
                calls.push_back("DQBUF");
                // Comes before the look at filled_, so a device that has vanished gives up no
                // frame, not even one already filled.
                if (vanish != 0) {
                    errno = vanish;
                    return -1;
                }
                if (!streaming || filled_.empty()) {
                    // The answer of a non-blocking device with no frame ready. It ends a drain of
                    // the queue and is no loss of the device, unlike the errno in vanish.
                    errno = EAGAIN;
                    return -1;
                }
                auto* buffer = static_cast<v4l2_buffer*>(argument);
                buffer->index = filled_.front().index;
                buffer->bytesused = filled_.front().used;
                buffer->flags = filled_.front().flags;
                filled_.pop_front();
                return 0;
            }
            case VIDIOC_STREAMON:
                calls.push_back("STREAMON");
                streaming = true;
                return 0;
            case VIDIOC_STREAMOFF:
                calls.push_back("STREAMOFF");
                streaming = false;
                return 0;
            default:
                // A request the fake does not know leaves a mark in the list, so an added ioctl
                // makes the comparisons of calls fail.
                calls.push_back("unknown");
                errno = EINVAL;
                return -1;
        }
    }

private:
    struct Filled {
        unsigned index;
        std::uint32_t used, flags;
    };
    // One block per buffer, found by the buffer's index. REQBUFS replaces them all, which would
    // leave earlier mapped pointers dangling.
    std::vector<std::vector<std::uint8_t>> memory_;
    // Buffers handed to the device and not filled yet.
    std::set<unsigned> queued_;
    // Filled buffers in the order of filling, the oldest dequeued first.
    std::deque<Filled> filled_;
};

// The exact order of a good connect with four buffers: each one is queried, mapped and queued
// before the next, and the stream starts only when all are queued.
const std::vector<std::string> connect_calls = {
    "open /dev/video0", "QUERYCAP", "S_FMT 320x240 BGR24", "REQBUFS 4", "QUERYBUF 0", "map 0", "QBUF 0",
    "QUERYBUF 1",       "map 1",    "QBUF 1",              "QUERYBUF 2", "map 2",     "QBUF 2", "QUERYBUF 3",
    "map 3",            "QBUF 3",   "STREAMON"};

TEST(V4l2Capture, ConnectFramesAndDisconnect) {
    FakeDevice device;
    V4l2Capture capture(device);
    ASSERT_EQ(capture.connect("/dev/video0"), "");
    EXPECT_EQ(device.calls, connect_calls);
    EXPECT_TRUE(capture.streaming());

    std::vector<std::uint8_t> frame;
    device.calls.clear();
    // The dequeue gets EAGAIN here, which means no new frame rather than a failure.
    EXPECT_FALSE(capture.newest_frame(frame)) << "nothing filled yet";
    EXPECT_EQ(device.calls, (std::vector<std::string>{"DQBUF"}));

    // Two frames came since the last look: the newer one is kept, both go back.
    device.fill(11, full);
    device.fill(22, full);
    device.calls.clear();
    ASSERT_TRUE(capture.newest_frame(frame));
    // The fills went to buffers 0 and 1. Each is queued again before the next dequeue, and the
    // fifth call, answered with EAGAIN, tells the capture that it has reached the newest.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"DQBUF", "QBUF 0", "DQBUF", "QBUF 1", "DQBUF"}));
    ASSERT_EQ(frame.size(), full);
    EXPECT_EQ(frame.front(), 22);
    EXPECT_EQ(frame.back(), 22);

    // Only the used bytes, never more than a frame, and no frame marked bad.
    struct Case {
        std::uint32_t used, flags;
        bool taken;
        std::size_t size;
    };
    // 1000 valid bytes give a frame of 1000; full + 4096 are cut to full; a buffer with the error
    // flag gives no frame, however many bytes it claims.
    for (const Case& c : {Case{1000, 0, true, 1000}, Case{full + 4096, 0, true, full},
                          Case{full, V4L2_BUF_FLAG_ERROR, false, 0}}) {
        // Emptied first, so that size 0 after the bad buffer shows that nothing was written, not
        // even a frame left from the case before.
        frame.clear();
        device.fill(33, c.used, c.flags);
        EXPECT_EQ(capture.newest_frame(frame), c.taken) << c.used;
        EXPECT_EQ(frame.size(), c.size) << c.used;
    }

    device.calls.clear();
    capture.disconnect();
    // The order matters: the stream stops before its buffers are unmapped, and the descriptor is
    // closed last.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"STREAMOFF", "unmap", "unmap", "unmap", "unmap", "close"}));
    EXPECT_FALSE(device.streaming);
    EXPECT_EQ(device.open_files, 0);
    EXPECT_EQ(device.maps, 0);
    EXPECT_FALSE(capture.newest_frame(frame));
}

TEST(V4l2Capture, DevicesThatCannotStream) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. It changes
        // the device before connect sees it.
        void (*make)(FakeDevice&);
        const char* why;  // a part of the reason given
    };
    // The cases follow the order of connect, so each one stops it a step later or at another check
    // of the same step, with more to undo each time.
    const Case cases[] = {
        {"no device", [](FakeDevice& d) { d.present = false; }, "/dev/video0"},
        {"not a capture device", [](FakeDevice& d) { d.capabilities = V4L2_CAP_STREAMING; }, "not a video capture"},
        {"no streaming", [](FakeDevice& d) { d.capabilities = V4L2_CAP_VIDEO_CAPTURE; }, "cannot stream"},
        {"another format", [](FakeDevice& d) { d.format = V4L2_PIX_FMT_YUYV; }, "refuses"},
        {"another size", [](FakeDevice& d) { d.width = 640, d.height = 480; }, "refuses"},
        {"format refused", [](FakeDevice& d) { d.fail_request = static_cast<int>(VIDIOC_S_FMT); }, "VIDIOC_S_FMT"},
        {"no buffers", [](FakeDevice& d) { d.buffer_count = 0; }, "no buffers"},
        {"a buffer refused", [](FakeDevice& d) { d.fail_request = static_cast<int>(VIDIOC_QBUF); }, "VIDIOC_QBUF"},
        {"no stream", [](FakeDevice& d) { d.fail_request = static_cast<int>(VIDIOC_STREAMON); }, "VIDIOC_STREAMON"},
    };
    for (const Case& c : cases) {
        FakeDevice device;
        c.make(device);
        V4l2Capture capture(device);
        const std::string why = capture.connect("/dev/video0");
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        EXPECT_FALSE(capture.streaming()) << c.what;
        // A connect that fails part way must undo its own steps. When QBUF is refused, buffer 0 is
        // already mapped; when STREAMON is refused, all four are.
        EXPECT_EQ(device.open_files, 0) << c.what << ": left open";
        EXPECT_EQ(device.maps, 0) << c.what << ": left mapped";
        std::vector<std::uint8_t> frame;
        EXPECT_FALSE(capture.newest_frame(frame)) << c.what;
    }
}

TEST(V4l2Capture, ADeviceThatVanishesGivesNoMoreFrames) {
    FakeDevice device;
    V4l2Capture capture(device);
    ASSERT_EQ(capture.connect("/dev/video0"), "");
    std::vector<std::uint8_t> frame;
    device.fill(5, full);
    ASSERT_TRUE(capture.newest_frame(frame));
    // One good frame came first, so the loss happens in a running stream and not at connect.
    device.vanish = ENODEV;
    EXPECT_FALSE(capture.newest_frame(frame));
    EXPECT_NE(capture.lost().find("VIDIOC_DQBUF"), std::string::npos) << capture.lost();
    EXPECT_FALSE(capture.streaming());
    // Cleared so that the next check sees only calls made after the loss.
    device.calls.clear();
    EXPECT_FALSE(capture.newest_frame(frame));
    EXPECT_TRUE(device.calls.empty()) << "asked a lost device again";
    // Disconnecting after a loss must still leave nothing open or mapped.
    capture.disconnect();
    EXPECT_EQ(device.open_files, 0);
    EXPECT_EQ(device.maps, 0);
}

// The real side's camera over the fake device: a frame each period, the
// newest one, and none once the device is gone.
TEST(V4l2Camera, TakesTheNewestFrameEachPeriod) {
    auto owned = std::make_unique<FakeDevice>();
    // Taken before the pointer is moved into the camera, since owned is null afterwards. The test
    // steers the device through this reference while the camera owns it.
    FakeDevice& device = *owned;
    std::int64_t ms = 1000;
    // The clock reads ms by reference, so the test moves time just by assigning to it; the camera
    // counts in ticks, hence the factor.
    auto camera = make_v4l2_camera([&ms] { return ms * ticks_per_ms; }, std::move(owned));
    EXPECT_FALSE(camera->connect(-1));
    ASSERT_TRUE(camera->connect(0));
    EXPECT_EQ(device.calls.front(), "open /dev/video0");
    EXPECT_EQ(camera->next_due(), no_deadline) << "before the preview starts";
    camera->start(60);
    // The first frame is due one whole period after the start: 1000 + 60.
    EXPECT_EQ(camera->next_due(), 1060 * ticks_per_ms);
    std::vector<std::uint8_t> frame;
    ms = 1059;
    device.calls.clear();
    EXPECT_FALSE(camera->take_frame(frame));
    EXPECT_TRUE(device.calls.empty()) << "the device asked before the frame was due";
    ms = 1060;
    EXPECT_FALSE(camera->take_frame(frame)) << "nothing filled yet";
    // An empty period is used up all the same: the due time moves on to 1120 instead of asking
    // again at once.
    EXPECT_EQ(camera->next_due(), 1120 * ticks_per_ms);
    device.fill(1, full);
    device.fill(2, full);
    ms = 1190;  // a period slept through is skipped
    ASSERT_TRUE(camera->take_frame(frame));
    EXPECT_EQ(frame.front(), 2);
    // Due times stay on the grid laid at the start. From 1120 the next ones are 1180, already past
    // at 1190, and 1240; counting from the time of the call would give 1250.
    EXPECT_EQ(camera->next_due(), 1240 * ticks_per_ms);
    device.vanish = ENODEV;
    ms = 1240;
    EXPECT_FALSE(camera->take_frame(frame));
    EXPECT_EQ(camera->next_due(), no_deadline) << "frames still due from a lost device";
    camera->disconnect();
    EXPECT_EQ(device.open_files, 0);
    EXPECT_EQ(device.maps, 0);
}

// The headless camera, its clock in milliseconds set by the test.
class HeadlessFrames : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test writes its files
        // to an empty path.
        ASSERT_FALSE(folder_.empty());
    }
    void write(const std::string& name, std::size_t size, char value) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a load reads it.
        std::ofstream(folder_ / name, std::ios::binary) << std::string(size, value);
    }
    HeadlessCamera camera(bool failing = false) {
        // The clock captures the fixture and reads ms_ at each call, so a change of ms_ reaches
        // cameras already made.
        return HeadlessCamera(failing, [this] { return ms_ * ticks_per_ms; });
    }

    tinydesk_test::TemporaryFolder scratch_{"camera"};
    // Must stay declared after scratch_: members are initialised in the order of declaration, and
    // this one reads the folder's path.
    const fs::path folder_ = scratch_.path();
    std::int64_t ms_ = 1000;
};

TEST_F(HeadlessFrames, FramesFromAFolderEveryPeriod) {
    // Written out of name order, so that frames taken in order of creation would fail the test.
    write("b.raw", full, 2);
    write("a.raw", full, 1);
    write("c.raw", 100, 3);
    HeadlessCamera frames = camera();
    std::string error;
    ASSERT_TRUE(frames.load(folder_.string(), error)) << error;
    EXPECT_EQ(frames.next_due(), no_deadline) << "before connecting";
    EXPECT_FALSE(frames.connect(1)) << "only driver 0";
    ASSERT_TRUE(frames.connect(0));
    EXPECT_EQ(frames.next_due(), no_deadline) << "before the preview starts";
    frames.start(60);
    EXPECT_EQ(frames.next_due(), 1060 * ticks_per_ms);
    std::vector<std::uint8_t> frame;
    ms_ = 1059;
    // One millisecond early gives nothing.
    EXPECT_FALSE(frames.take_frame(frame));
    // In name order, the last again once they are used up.
    const std::vector<std::pair<std::size_t, int>> expected = {{full, 1}, {full, 2}, {100, 3}, {100, 3}};
    for (const auto& [size, value] : expected) {
        // Jumps straight to the due time, so each turn of the loop takes exactly one frame.
        ms_ = frames.next_due() / ticks_per_ms;
        ASSERT_TRUE(frames.take_frame(frame));
        ASSERT_EQ(frame.size(), size);
        EXPECT_EQ(frame[0], value);
        // The clock has not moved since the frame was taken, so the next one is not due yet.
        EXPECT_FALSE(frames.take_frame(frame)) << "one frame a period";
    }
    // Four frames were taken, at 1060, 1120, 1180 and 1240.
    EXPECT_EQ(frames.next_due(), 1300 * ticks_per_ms);
    frames.disconnect();
    EXPECT_EQ(frames.next_due(), no_deadline);
}

TEST_F(HeadlessFrames, FoldersThatCannotBeRead) {
    std::string error;
    HeadlessCamera frames = camera();
    EXPECT_FALSE(frames.load(folder_.string(), error)) << "empty";
    EXPECT_NE(error.find("no frames"), std::string::npos) << error;
    // One byte over a whole frame is the smallest size that must be refused; a shorter file, like
    // the 100 bytes above, is accepted.
    write("big.raw", full + 1, 0);
    EXPECT_FALSE(frames.load(folder_.string(), error));
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
    // Removed so that the next failure can come only from bad.png.
    fs::remove(folder_ / "big.raw");
    write("bad.png", 10, 0);
    EXPECT_FALSE(frames.load(folder_.string(), error));
    // The message has to name the file, so that a user can find it in the folder.
    EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
}

TEST_F(HeadlessFrames, TheSyntheticSceneAndAFailingCamera) {
    HeadlessCamera frames = camera();
    std::string error;
    ASSERT_TRUE(frames.load("", error));
    ASSERT_TRUE(frames.connect(0));
    frames.start(60);
    std::vector<std::uint8_t> first, second;
    ms_ += 60;
    ASSERT_TRUE(frames.take_frame(first));
    ms_ += 60;
    ASSERT_TRUE(frames.take_frame(second));
    ASSERT_EQ(first.size(), full);
    // Two frames one period apart have to differ; a scene that stood still would pass the size
    // check alone.
    EXPECT_NE(first, second) << "the scene moves";
    HeadlessCamera failing = camera(true);
    EXPECT_FALSE(failing.connect(0));
    // Starting after a refused connect is allowed and has no effect: no frame ever becomes due.
    failing.start(60);
    EXPECT_EQ(failing.next_due(), no_deadline);
}

}  // namespace

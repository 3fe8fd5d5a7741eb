// Fuzz target: JPEG files through libjpeg. A picture that comes back is read
// whole, so that a size that does not match its bytes shows.
#include "fuzz_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tinydesk::PixelBuffer picture;
    if (tinydesk::decode_jpeg({data, size}, picture)) tinydesk_fuzz::read_whole(picture);
    return 0;
}

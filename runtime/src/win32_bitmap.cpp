// GetObjectA for the runtime's images.
#include <cstring>

#include "shared.h"
#include "tinydesk/win32.h"

namespace win32 {

int GetObjectA(HGDIOBJ object, int size, void* record) {
    tinydesk::PixelBuffer* picture = tinydesk::image_picture_by_handle(object);
    // A shorter record would cut the pixel address in two.
    if (picture == nullptr || record == nullptr || size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP bitmap{};
    bitmap.bmType = 0;
    bitmap.bmWidth = picture->width;
    bitmap.bmHeight = picture->height;
    bitmap.bmWidthBytes = picture->pitch;
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = static_cast<WORD>(picture->bytes_per_pixel * 8);
    bitmap.bmBits = picture->bytes.data();
    std::memcpy(record, &bitmap, sizeof bitmap);
    return static_cast<int>(sizeof bitmap);
}

}  // namespace win32

// JPEG files through libjpeg-turbo: the whole file from memory, decoded into
// 24-bit rows of blue, green and red. libjpeg's own error handler calls exit();
// ours jumps back here and the file is refused. Warnings (data ending early,
// stray bytes) are counted and the picture decoded so far is kept, as the
// library fills the rest with grey.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "image_decode.h"

namespace tinydesk {

namespace {

// A progressive file may hold any number of scans, each a pass over the
// whole picture; past this many the file is refused rather than ground on.
constexpr int most_scans = 256;

struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Failure*>(info->err)->back, 1);
}

// Messages are not shown: a damaged file is the user's, not ours to report.
void keep_quiet(j_common_ptr info, int level) {
    if (level < 0) ++info->err->num_warnings;
}

void watch_scans(j_common_ptr info) {
    auto* decoding = reinterpret_cast<j_decompress_ptr>(info);
    if (decoding->input_scan_number > most_scans) fail(info);
}

// The steps that may jump back; nothing here owns memory outside `info`.
bool decode(jpeg_decompress_struct& info, FileBytes bytes, PixelBuffer& picture) {
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (!picture_size_allowed(info.image_width, info.image_height)) return false;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || !picture.reset(static_cast<int>(info.output_width),
                                                      static_cast<int>(info.output_height), 3))
        return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.at(0, static_cast<int>(info.output_scanline));
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool decode_jpeg(FileBytes bytes, PixelBuffer& picture) {
    picture.reset(0, 0);
    if (bytes.empty()) return false;
    jpeg_decompress_struct info{};
    Failure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = fail;
    failure.manager.emit_message = keep_quiet;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = watch_scans;
    bool decoded = false;
    if (setjmp(failure.back) == 0) {
        jpeg_create_decompress(&info);
        info.progress = &progress;
        decoded = decode(info, bytes, picture);
    }
    jpeg_destroy_decompress(&info);
    if (!decoded) picture.reset(0, 0);
    return decoded;
}

}  // namespace tinydesk

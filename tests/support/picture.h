// Pictures that runs captured, read back for checking.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tinydesk_test {

// 0x00BBGGRR, as the programs give colours.
using Colour = std::int32_t;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // red, green, blue, row after row

    bool valid() const { return width > 0 && height > 0; }
    // The pixel's colour; outside the picture the test fails and -1 comes back.
    Colour at(int x, int y) const;
    void set(int x, int y, Colour colour);
};

// Reads a PNG file; an unreadable file fails the test and gives an empty picture.
Picture read_png(const std::filesystem::path& path);

// Writes the picture as an 8-bit RGB PNG file (a desktop image for a run, or
// a picture kept for a failed comparison). False when it cannot.
bool write_png(const std::filesystem::path& path, const Picture& picture);

// A width x height picture of one colour.
Picture make_picture(int width, int height, Colour colour);

}  // namespace tinydesk_test

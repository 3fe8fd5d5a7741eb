// Windows bitmaps: every header kind (OS/2 1.x and 2.x, the 40-byte header and
// its v2 to v5 successors), 1, 2, 4 and 8 bits through a palette, 16 and 32
// bits through bit fields, 24 bits as they are, RLE8 and RLE4, bottom-up and
// top-down rows. A field that cannot be right (planes, bit count, compression,
// sizes) refuses the file; pixels the file does not reach are refused for
// plain rows and left black for RLE, which may stop early.
#include <algorithm>
#include <array>
#include <bit>

#include "image_decode.h"

namespace tinydesk {

namespace {

constexpr std::size_t file_header_size = 14;

enum Compression : std::uint32_t { plain = 0, rle8 = 1, rle4 = 2, bitfields = 3, alpha_bitfields = 6 };

// One colour channel of a 16- or 32-bit pixel, widened to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    static Channel of(std::uint32_t mask) {
        if (mask == 0) return {};
        const int shift = std::countr_zero(mask);
        return {mask, shift, 32 - std::countl_zero(mask) - shift};
    }
    std::uint8_t read(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
        // Fewer bits: the value's share of its range, cut to a whole step, so
        // that all ones is 255 (a 5-bit 4 is 32).
        return static_cast<std::uint8_t>(value * 255 / ((1u << bits) - 1));
    }
};

struct Dib {
    std::int64_t width = 0, height = 0;
    bool top_down = false;
    int bits = 0;
    std::uint32_t compression = plain;
    Channel red, green, blue, alpha;
    std::array<std::array<std::uint8_t, 3>, 256> palette{};  // blue, green, red; unlisted entries black
    std::size_t pixels = 0;                                  // where the colour bits start
};

bool known_header_size(std::uint32_t size) {
    switch (size) {
        case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124: return true;
        default: return false;
    }
}

// Reads the header at `at` and what follows it up to the pixels. `pixels` is
// the file's own offset of the colour bits, or 0 when they follow the palette.
bool read_dib_header(const ByteReader& file, std::size_t at, std::size_t pixels, bool icon, Dib& dib) {
    if (!file.has(at, 4)) return false;
    const std::uint32_t header_size = file.u32(at);
    if (!known_header_size(header_size) || !file.has(at, header_size)) return false;
    const bool os2_v1 = header_size == 12;
    const bool os2_v2 = header_size == 16 || header_size == 64;
    std::uint32_t colours_used = 0;
    int planes = 0;
    if (os2_v1) {
        dib.width = file.u16(at + 4);
        dib.height = file.u16(at + 6);
        planes = file.u16(at + 8);
        dib.bits = file.u16(at + 10);
    } else {
        dib.width = file.s32(at + 4);
        dib.height = file.s32(at + 8);
        planes = file.u16(at + 12);
        dib.bits = file.u16(at + 14);
        if (header_size >= 20) dib.compression = file.u32(at + 16);
        if (header_size >= 36) colours_used = file.u32(at + 32);
    }
    if (planes != 1) return false;
    if (dib.height < 0) {
        dib.top_down = true;
        dib.height = -dib.height;
    }
    if (icon) dib.height /= 2;  // the colour bits, then the AND mask, each this high
    if (!picture_size_allowed(dib.width, dib.height)) return false;

    // Which compression goes with which bit count; OS/2 2.x numbers 3 and 4
    // differently (Huffman, RLE24) and neither is read here.
    switch (dib.compression) {
        case plain:
            if (dib.bits != 1 && dib.bits != 2 && dib.bits != 4 && dib.bits != 8 && dib.bits != 16 &&
                dib.bits != 24 && dib.bits != 32)
                return false;
            break;
        case rle8: if (dib.bits != 8 || dib.top_down) return false; break;
        case rle4: if (dib.bits != 4 || dib.top_down) return false; break;
        case bitfields:
        case alpha_bitfields:
            if (os2_v2 || (dib.bits != 16 && dib.bits != 32)) return false;
            break;
        default: return false;
    }

    // Bit fields: inside a v2-and-later header, else right after the header.
    std::size_t after_header = at + header_size;
    if (dib.compression == bitfields || dib.compression == alpha_bitfields) {
        std::size_t masks = at + 40;
        if (header_size < 52) {
            masks = after_header;
            after_header += dib.compression == alpha_bitfields ? 16 : 12;
            if (!file.has(masks, after_header - masks)) return false;
        }
        dib.red = Channel::of(file.u32(masks));
        dib.green = Channel::of(file.u32(masks + 4));
        dib.blue = Channel::of(file.u32(masks + 8));
        if (dib.compression == alpha_bitfields) dib.alpha = Channel::of(file.u32(masks + 12));
        else if (header_size >= 56) dib.alpha = Channel::of(file.u32(at + 52));
    } else if (dib.bits == 16) {
        dib.red = Channel::of(0x7C00);
        dib.green = Channel::of(0x03E0);
        dib.blue = Channel::of(0x001F);
    } else {
        dib.red = Channel::of(0xFF0000);
        dib.green = Channel::of(0xFF00);
        dib.blue = Channel::of(0xFF);
        // An icon's 32-bit colours carry their alpha in the fourth byte.
        if (icon && dib.bits == 32) dib.alpha = Channel::of(0xFF000000u);
    }

    // The palette: as many entries as the header says (all of them for 0),
    // never more than 256 nor past the colour bits.
    const std::size_t entry_size = os2_v1 ? 3 : 4;
    std::size_t after_palette = after_header;
    if (dib.bits <= 8) {
        if (colours_used > 256) return false;
        std::size_t count = colours_used != 0 ? colours_used : std::size_t{1} << dib.bits;
        if (pixels > after_header) count = std::min(count, (pixels - after_header) / entry_size);
        if (!file.has(after_header, count * entry_size)) return false;
        for (std::size_t entry = 0; entry < count; ++entry) {
            const std::size_t where = after_header + entry * entry_size;
            dib.palette[entry] = {file.bytes[where], file.bytes[where + 1], file.bytes[where + 2]};
        }
        after_palette += count * entry_size;
    }
    dib.pixels = pixels != 0 ? pixels : after_palette;
    return file.has(dib.pixels, 0);
}

std::int64_t row_bytes(std::int64_t width, int bits) { return (width * bits + 31) / 32 * 4; }

// The row of the picture that the file's row `row` fills.
int picture_row(const Dib& dib, std::int64_t row) {
    return static_cast<int>(dib.top_down ? row : dib.height - 1 - row);
}

void put_colour(std::uint8_t* out, const std::array<std::uint8_t, 3>& colour) {
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
}

void decode_plain_rows(const ByteReader& file, const Dib& dib, PixelBuffer& picture) {
    const std::int64_t stride = row_bytes(dib.width, dib.bits);
    const int out_bytes = picture.bytes_per_pixel;
    for (std::int64_t row = 0; row < dib.height; ++row) {
        const std::uint8_t* in = file.bytes.data() + dib.pixels + row * stride;
        std::uint8_t* out = picture.at(0, picture_row(dib, row));
        for (std::int64_t x = 0; x < dib.width; ++x, out += out_bytes) {
            if (dib.bits <= 8) {
                const std::int64_t bit = x * dib.bits;
                const int shift = 8 - dib.bits - static_cast<int>(bit % 8);
                const unsigned index = (in[bit / 8] >> shift) & ((1u << dib.bits) - 1);
                put_colour(out, dib.palette[index]);
                continue;
            }
            if (dib.bits == 24) {
                out[0] = in[x * 3];
                out[1] = in[x * 3 + 1];
                out[2] = in[x * 3 + 2];
                continue;
            }
            const std::uint32_t pixel = dib.bits == 16 ? static_cast<std::uint32_t>(in[x * 2] | in[x * 2 + 1] << 8)
                                                       : ByteReader{{in + x * 4, 4}}.u32(0);
            out[0] = dib.blue.read(pixel);
            out[1] = dib.green.read(pixel);
            out[2] = dib.red.read(pixel);
            if (out_bytes == 4) out[3] = dib.alpha.read(pixel);
        }
    }
}

// RLE8 and RLE4: runs, end of line, end of picture, a jump, and absolute
// stretches padded to 16 bits. Runs past the right edge are cut; the decoding
// ends with its data, at the end-of-picture mark or above the top row.
void decode_rle_rows(const ByteReader& file, const Dib& dib, PixelBuffer& picture) {
    const bool four = dib.compression == rle4;
    std::size_t at = dib.pixels;
    std::int64_t x = 0, row = 0;
    auto put = [&](unsigned index) {
        if (x < dib.width && row < dib.height) put_colour(picture.at(static_cast<int>(x), picture_row(dib, row)), dib.palette[index]);
        ++x;
    };
    while (row < dib.height && file.has(at, 2)) {
        const unsigned count = file.bytes[at];
        const unsigned value = file.bytes[at + 1];
        at += 2;
        if (count > 0) {
            for (unsigned n = 0; n < count && x < dib.width; ++n) put(four ? (n % 2 == 0 ? value >> 4 : value & 15) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of picture
            break;
        } else if (value == 2) {  // a jump right and up
            if (!file.has(at, 2)) break;
            x += file.bytes[at];
            row += file.bytes[at + 1];
            at += 2;
        } else {  // `value` pixels as they are
            const std::size_t data = four ? (value + 1) / 2 : value;
            if (!file.has(at, data)) break;
            for (unsigned n = 0; n < value; ++n) {
                const unsigned byte = file.bytes[at + (four ? n / 2 : n)];
                put(four ? (n % 2 == 0 ? byte >> 4 : byte & 15) : byte);
            }
            at += data + (data & 1);
        }
    }
}

bool decode_dib(const ByteReader& file, const Dib& dib, int out_bytes, PixelBuffer& picture) {
    if (dib.compression == plain || dib.compression == bitfields || dib.compression == alpha_bitfields) {
        const std::int64_t needed = row_bytes(dib.width, dib.bits) * dib.height;
        if (!file.has(dib.pixels, static_cast<std::size_t>(needed))) return false;
    }
    if (!picture.reset(static_cast<int>(dib.width), static_cast<int>(dib.height), out_bytes)) return false;
    if (dib.compression == rle8 || dib.compression == rle4) decode_rle_rows(file, dib, picture);
    else decode_plain_rows(file, dib, picture);
    return true;
}

void refuse(PixelBuffer& picture) { picture.reset(0, 0); }

}  // namespace

bool decode_bmp(FileBytes bytes, PixelBuffer& picture) {
    const ByteReader file{bytes};
    Dib dib;
    if (!file.has(0, file_header_size) || bytes[0] != 'B' || bytes[1] != 'M' ||
        !read_dib_header(file, file_header_size, file.u32(10), false, dib) ||
        !decode_dib(file, dib, dib.bits == 32 ? 4 : 3, picture)) {
        refuse(picture);
        return false;
    }
    return true;
}

bool decode_icon_bitmap(FileBytes bytes, PixelBuffer& picture) {
    const ByteReader file{bytes};
    Dib dib;
    if (!read_dib_header(file, 0, 0, true, dib) || dib.compression == rle8 || dib.compression == rle4 ||
        !decode_dib(file, dib, 4, picture)) {
        refuse(picture);
        return false;
    }
    // Alpha: a 32-bit entry's own when it has any, else the AND mask (a set
    // bit is a see-through pixel). Without the mask every pixel shows.
    bool own_alpha = false;
    if (dib.bits == 32) {
        for (std::size_t at = 3; at < picture.bytes.size() && !own_alpha; at += 4) own_alpha = picture.bytes[at] != 0;
    }
    if (own_alpha) return true;
    const std::int64_t colour_bytes = row_bytes(dib.width, dib.bits) * dib.height;
    const std::int64_t mask_stride = row_bytes(dib.width, 1);
    const std::size_t mask = dib.pixels + static_cast<std::size_t>(colour_bytes);
    const bool has_mask = file.has(mask, static_cast<std::size_t>(mask_stride * dib.height));
    for (std::int64_t row = 0; row < dib.height; ++row) {
        std::uint8_t* out = picture.at(0, picture_row(dib, row));
        for (std::int64_t x = 0; x < dib.width; ++x, out += 4) {
            const bool see_through =
                has_mask && (bytes[mask + static_cast<std::size_t>(row * mask_stride + x / 8)] >> (7 - x % 8) & 1) != 0;
            out[3] = see_through ? 0 : 255;
        }
    }
    return true;
}

}  // namespace tinydesk

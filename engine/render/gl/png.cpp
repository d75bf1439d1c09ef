/*
 * Encodes and decodes PNG images in memory, with zlib doing the compression and checksums, and can
 * shrink an image by averaging blocks. Writing goes from RGBA pixels to filtered rows, one
 * deflated IDAT chunk, then a temporary file renamed onto the target. Reading walks the chunks,
 * inflates the joined IDAT data, undoes the row filters and widens RGB to RGBA. Both directions
 * share the signature and the Paeth predictor, so a change to either affects files already
 * written.
 */
#include "engine/render/gl/png.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace fl {

namespace {

// PNG integers are big-endian, so the highest byte goes first whatever the machine's own order:
// 0x01020304 is appended as 01 02 03 04.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
uint32_t get32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

// Appends length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data, which is why `start` is taken after the length is written. An empty chunk such as
// IEND therefore takes 12 bytes.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. With a=10,
// b=20, c=12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties must go to a, then
// b, then c, or encoder and decoder would disagree.
int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

}  // namespace

RgbaImage shrunk(const RgbaImage& img, int factor) {
    // Besides small factors, this returns a copy of the input when a side is shorter than one
    // block, which would give a zero size, or when the buffer does not match the dimensions the
    // loops index by.
    if (factor < 2 || img.width < factor || img.height < factor || img.pixels.size() != size_t(img.width) * img.height * 4) return img;
    RgbaImage out;
    out.width = img.width / factor, out.height = img.height / factor;
    out.pixels.resize(size_t(out.width) * out.height * 4);
    const int n = factor * factor;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx) sum += img.pixels[(size_t(y * factor + dy) * img.width + size_t(x * factor + dx)) * 4 + size_t(c)];
                // Adding half the divisor rounds to nearest: at factor 2 a sum of 10 gives (10 +
                // 2) / 4 = 3, where plain division would give 2.
                out.pixels[(size_t(y) * out.width + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + n / 2) / n);
            }
    return out;
}

bool writePng(const std::string& path, const RgbaImage& img) {
    if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * img.height * 4) {
        logError("render", str("png: refusing to write an empty or inconsistent ", img.width, "x", img.height, " image to ", path));
        return false;
    }
    // An opaque image is stored as RGB; each row takes the filter that leaves it smallest
    // (smallest sum of the filtered bytes as signed values), as most PNG writers choose.
    bool opaque = true;
    // Stops at the first alpha below 255, since one such pixel is enough to need the fourth
    // channel.
    for (size_t i = 3; i < img.pixels.size() && opaque; i += 4) opaque = img.pixels[i] == 255;
    const int bpp = opaque ? 3 : 4;
    const size_t stride = size_t(img.width) * size_t(bpp);
    std::vector<uint8_t> rows(stride * size_t(img.height));
    // Copies the first `bpp` bytes of each pixel, so at 3 the alpha byte is dropped and the rows
    // become tightly packed.
    for (size_t p = 0, o = 0; p < img.pixels.size(); p += 4, o += size_t(bpp))
        std::memcpy(&rows[o], &img.pixels[p], size_t(bpp));
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * size_t(img.height));
    std::vector<uint8_t> best(stride), trial(stride);
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* row = &rows[size_t(y) * stride];
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        long bestScore = -1;
        int bestFilter = 0;
        for (int f = 0; f < 5; ++f) {
            long score = 0;
            for (size_t i = 0; i < stride; ++i) {
                // Neighbours are whole pixels away, hence `bpp` and not 1, and count as zero
                // outside the image. They come from the unfiltered rows because the reader
                // predicts from bytes it has already restored.
                const int a = i >= size_t(bpp) ? row[i - size_t(bpp)] : 0, b = up ? up[i] : 0,
                          c = up && i >= size_t(bpp) ? up[i - size_t(bpp)] : 0;
                const int predicted = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : paeth(a, b, c);
                // The difference wraps modulo 256, which the reader's addition undoes: 5 predicted
                // as 250 is stored as 11, and 11 + 250 = 261 wraps back to 5. As a signed byte,
                // 255 scores 1, so small negative errors stay cheap.
                trial[i] = static_cast<uint8_t>(row[i] - predicted);
                score += std::abs(static_cast<int8_t>(trial[i]));
            }
            // Swapping keeps the winning bytes without a copy; the old ones left in `trial` are
            // overwritten by the next filter. A tie keeps the lower filter number.
            if (bestScore < 0 || score < bestScore) bestScore = score, bestFilter = f, best.swap(trial);
        }
        raw.push_back(static_cast<uint8_t>(bestFilter));
        raw.insert(raw.end(), best.begin(), best.end());
    }
    // Holds the buffer's capacity going into compress2 and the bytes really used coming out, hence
    // the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        logError("render", "png: compression failed for " + path);
        return false;
    }
    packed.resize(packedSize);

    std::vector<uint8_t> file(kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(img.width));
    put32(header, static_cast<uint32_t>(img.height));
    header.insert(header.end(), {8, uint8_t(opaque ? 2 : 6), 0, 0, 0});  // 8 bits, RGB or RGBA, deflate, adaptive filters, no interlace
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});

    // Written beside the target and renamed, so a full disk never leaves a truncated PNG behind.
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            logError("render", "png: cannot open " + path + " for writing");
            return false;
        }
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        // Closing flushes what is still buffered, so the state is tested after it; a disk that
        // fills during the flush would otherwise go unnoticed.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            logError("render", "png: writing " + path + " failed");
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        logError("render", "png: cannot move the image into place at " + path);
        return false;
    }
    return true;
}

std::optional<RgbaImage> readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logError("render", "png: cannot open " + path);
        return std::nullopt;
    }
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (f.size() < 8 || std::memcmp(f.data(), kSignature, 8) != 0) {
        logError("render", "png: " + path + " is not a PNG file");
        return std::nullopt;
    }
    RgbaImage img;
    int colorType = -1;
    std::vector<uint8_t> packed;
    // Twelve bytes is the smallest chunk: length, type and CRC around no data. That bound also
    // keeps the subtraction below from wrapping under zero.
    for (size_t p = 8; p + 12 <= f.size();) {
        uint32_t len = get32(&f[p]);
        // A chunk claiming more data than the file holds ends the walk; the checks on header and
        // inflated size then decide whether what was gathered is enough.
        if (len > f.size() - p - 12) break;
        const char* type = reinterpret_cast<const char*>(&f[p + 4]);
        const uint8_t* data = &f[p + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && len >= 13) {
            img.width = static_cast<int>(get32(data));
            img.height = static_cast<int>(get32(data + 4));
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) {
                logError("render", "png: " + path + " is not an 8-bit non-interlaced RGB or RGBA image");
                return std::nullopt;
            }
            colorType = data[9];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // Encoders may split one zlib stream over several IDAT chunks, so the pieces are
            // joined in file order before inflating.
            packed.insert(packed.end(), data, data + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        p += 12 + len;
    }
    // A colour type still at -1 means no IHDR was found, and sizes beyond the int range turn
    // negative and fail here too. The 16384 cap limits what a header can make the code allocate:
    // at most 65537 * 16384 bytes of raw rows, which still fits 32 bits.
    if (colorType < 0 || img.width <= 0 || img.height <= 0 || img.width > 16384 || img.height > 16384) {
        logError("render", "png: " + path + " has no usable header");
        return std::nullopt;
    }
    const int bpp = colorType == 6 ? 4 : 3;
    const size_t stride = size_t(img.width) * bpp;
    uLongf rawSize = static_cast<uLongf>((stride + 1) * img.height);
    std::vector<uint8_t> raw(rawSize);
    // The header fixes the exact inflated size, one filter byte plus `stride` per row. Longer data
    // makes uncompress fail, and shorter data is caught by comparing `rawSize`.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || rawSize != raw.size()) {
        logError("render", "png: " + path + " has damaged image data");
        return std::nullopt;
    }
    std::vector<uint8_t> rows(stride * img.height);
    for (int y = 0; y < img.height; ++y) {
        uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* src = &raw[y * (stride + 1) + 1];
        uint8_t* dst = &rows[y * stride];
        // Points into the restored rows, not the filtered input, so rows have to be processed from
        // top to bottom and bytes from left to right.
        const uint8_t* up = y > 0 ? &rows[(y - 1) * stride] : nullptr;
        for (size_t x = 0; x < stride; ++x) {
            int a = x >= size_t(bpp) ? dst[x - bpp] : 0, b = up ? up[x] : 0, c = (up && x >= size_t(bpp)) ? up[x - bpp] : 0;
            int v = src[x];
            switch (filter) {
                case 0: break;
                case 1: v += a; break;
                case 2: v += b; break;
                case 3: v += (a + b) / 2; break;
                case 4: v += paeth(a, b, c); break;
                default: logError("render", "png: " + path + " uses an unknown row filter"); return std::nullopt;
            }
            dst[x] = static_cast<uint8_t>(v);
        }
    }
    img.pixels.resize(size_t(img.width) * img.height * 4);
    for (size_t i = 0, n = size_t(img.width) * img.height; i < n; ++i)
        for (int k = 0; k < 4; ++k) img.pixels[i * 4 + k] = k < bpp ? rows[i * bpp + k] : 255;
    return img;
}

}  // namespace fl

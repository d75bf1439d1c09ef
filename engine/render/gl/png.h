#pragma once
// PNG files of 8-bit RGBA images: the screenshot writer, and a reader for our own files (tests).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fl {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width × height × 4, rows top to bottom
};

// Writes the image to `path` as given (no shell, no expansion). False with one log line ("render")
// when the image is empty or inconsistent, or the file cannot be written; a failed write leaves no
// partial file behind under that name.
bool writePng(const std::string& path, const RgbaImage& image);

// The image `factor` times smaller each way, each pixel the average of its block (a factor under
// 2 gives it back as it is; a size that does not divide drops the last rows and columns).
RgbaImage shrunk(const RgbaImage& image, int factor);

// Reads an 8-bit, non-interlaced RGB or RGBA PNG (what writePng and most tools make); nullopt
// with one log line for anything else or a damaged file.
std::optional<RgbaImage> readPng(const std::string& path);

}  // namespace fl

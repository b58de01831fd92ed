// Bounds on the pictures any reader decodes. A launcher picture is at most
// 255 x 255; sources may be photos, so the limits are generous, but a file
// cannot make a reader allocate more than about 64 MiB per 32-bit plane.
#pragma once

#include <stdint.h>

constexpr int32_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t(1) << 24;

inline bool PictureSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}
